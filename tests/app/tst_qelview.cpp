// tst_qelview.cpp: the commands Open, Check, Show corrected and Save results, with their dialogs
// and boxes answered as a user would; the results file byte for byte, and against qel-cli.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDirIterator>
#include <csignal>
#include <thread>
#include <QKeyEvent>
#include <QProcess>

#include "app/commands.h"
#include "app/privatefolder.h"
#include "app_fixture.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/run_limits.h"
#include "engine/model/storage.h"
#include "modal_answerer.h"

// Each heading is 69 bytes long, so the three take 207. With the ten CR LF breaks that a save puts
// around them (20 bytes), a results file of three empty panes has 227 bytes, the number several
// tests below compare sizes with. Changing the length of a heading changes that number.
static const QByteArray HEAD_INPUT =
    "------------------------ Gramatyka wejsciowa ------------------------";
static const QByteArray HEAD_CORRECTED =
    "--- Gramatyka poprawiona wraz z symbolami pierwszymi i nastepnymi ---";
static const QByteArray HEAD_SETS =
    "-- Wyznaczone symbole pierwsze i nastepne dla gramatyki wejsciowej --";

// QEL_EXAMPLES has to be a string literal given by the build, because the "/" is joined to it at
// compile time.
static QByteArray examples(const char *name)
{
    return readFile(QStringLiteral(QEL_EXAMPLES "/") + name);
}

// The file type of what stands at `path` (a link followed), or 0 when nothing does.
static mode_t fileType(const QString &path)
{
    // Because the link is followed, a caller that also needs to know whether the name itself is a
    // link has to ask separately, as saveWritesIntoDevicesAndFifos does with isSymLink().
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Reads a FIFO from a thread until its last writer has gone, or until it has `most` bytes and
// leaves. A write end held by the reader itself keeps the first read from seeing the end before
// the window has opened the FIFO.
struct FifoReader {
    // The thread closes this end itself when it stops reading. From then on the FIFO has no
    // reader, which is what makes a writer fail in the case of a reader that leaves early.
    int fd = -1;          // read end
    int keepOpen = -1;    // the reader's own write end, closed by finish()
    // The thread appends here without a lock, so the bytes may be looked at only after finish()
    // has joined it.
    QByteArray bytes;     // everything read
    std::thread thread;

    // Returns false, with no thread started, when an end cannot be opened. With `most` left at -1
    // the thread reads up to the end of the FIFO.
    bool start(const QString &path, qsizetype most = -1)
    {
        QByteArray name = QFile::encodeName(path);
        // The order matters: a non-blocking open for reading succeeds with no writer present,
        // while a non-blocking open for writing fails unless a reader already has the FIFO open.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        keepOpen = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        // Clearing the flags takes O_NONBLOCK off again, so that the thread's reads wait for data
        // instead of failing while the FIFO is empty.
        if (fd < 0 || keepOpen < 0 || ::fcntl(fd, F_SETFL, 0) != 0)
            return false;
        // The limit is tested before a read, not within it. With `most` at 100, a first read that
        // brings 4096 bytes is kept whole and the loop ends after it, so `bytes` can be longer
        // than `most`.
        thread = std::thread([this, most] {
            char buffer[4096];
            for (ssize_t n; (most < 0 || bytes.size() < most) &&
                            (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, n);
            ::close(fd);
        });
        return true;
    }
    // The reader's own write end must be closed before the join: while it is open, read() waits
    // for more data and does not report the end, and the join would wait with it. It may also be
    // called when start() was not, as in the device cases: the close of -1 merely fails and there
    // is no thread to join. A started reader has to be finished before it is destroyed, since
    // destroying a joinable std::thread ends the program.
    QByteArray finish()
    {
        ::close(keepOpen);
        if (thread.joinable())
            thread.join();
        return bytes;
    }
};

// Bytes that another writer adds to the grammar file's end (or cuts off it, when negative) just
// before Open reads it and just after.
static qint64 g_growsBefore, g_growsAfter;

// Kept apart from its caller because QVERIFY leaves the function with a plain return, which does
// not compile in a function that returns a QByteArray. The second QFile closes on return, so its
// bytes have reached the file before the caller goes on. Zero leaves the file alone.
static void changeFile(const QString &path, qint64 by)
{
    QFile file(path);
    if (by > 0)
        QVERIFY(file.open(QIODevice::Append) && file.write(QByteArray(by, 'a')) == by);
    else if (by < 0)
        QVERIFY(file.resize(file.size() + by));
}

// Open's read of the grammar file, with the file changed around it.
static QByteArray readWhileTheFileChanges(QFile &file, qint64 most)
{
    // The size change is complete before the read starts, so with growsBefore at 9 an 18-byte file
    // has 27 bytes when it is read.
    changeFile(file.fileName(), g_growsBefore);
    QByteArray bytes = file.read(most);
    changeFile(file.fileName(), g_growsAfter);
    return bytes;
}

// Qt Test runs init() and cleanup() around every case and data row, so each one gets a freshly
// started window, while `files` lives as long as this object and is shared. A test puts bytes into
// the panes, queues its answers in a ModalAnswerer, gives a command and then looks at the panes,
// the boxes seen and the files written. The queue comes first because a modal box or dialog holds
// the command until it is answered.
class TestQelView : public QObject {
    Q_OBJECT
    AppUnderTest t;
    // One folder serves the whole run, so files of earlier cases are still there in later ones.
    // Tests that look for stray temporaries in it therefore filter the listing by name.
    QTemporaryDir files;
    // Taken when the object is built, before a test has put its own function in place, so
    // cleanup() can restore the real read.
    decltype(CQelView::readGrammarBytes) realRead = CQelView::readGrammarBytes;

    // Needs no window, so a _data function may call it too, although those run before init().
    QString file(const char *name, const QByteArray &bytes)
    {
        QString path = files.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        return path;
    }
    // The Check command with its box answered; the box, or an empty caption when none came.
    SeenBox check()
    {
        // The default SeenBox in the result has an empty caption and text, so a test that compares
        // either with a message fails when no box came, instead of reading past the end of an
        // empty list.
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        t.command(ID_CHECK_GRAMMAR);
        return answers.boxes.value(0, SeenBox{});
    }
    // A failed QVERIFY here returns to the calling test, which goes on; Qt Test still counts the
    // test as failed.
    void openByDialog(const QString &path)
    {
        ModalAnswerer answers;
        answers.answerFileDialog(path);
        t.command(ID_FILE_OPEN);
        QVERIFY(answers.allAnswered());
    }
    // Opens `path` by the Open command's member or from the command line, expecting it refused
    // with one box, answered OK, and no other modal widget; `box` is what that box showed.
    void openRefused(const QString &path, bool commandLine, SeenBox &box)
    {
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        // One box is answered and anything modal after it is unexpected, so a second box about the
        // same file makes the test fail.
        answers.expectNone();
        if (commandLine) {
            // The window from init() has to go before another is started with arguments. A false
            // result from start() still leaves a view behind: the callers read its panes and
            // m_strSourcePath afterwards, and find the panes empty, as the text set earlier
            // belonged to the stopped window.
            t.stop();
            QVERIFY(!t.start({QStringLiteral("qel"), path}));
        } else {
            QVERIFY(!t.view->openGrammar(path));
        }
        // Gives the event loop time to show a late second box; without it the check below could
        // pass too early.
        QTest::qWait(30);
        QCOMPARE(answers.unexpected(), QString());
        QCOMPARE(answers.boxes.size(), 1);
        box = answers.boxes[0];
    }
    // The file through which Check hands over the bytes of the input pane. Tests compare it with
    // the pane, or put a folder in its place to make Check fail.
    static QString tempPath() { return QString::fromStdString(privateFolderPath()) + "/qel.tmp"; }
    QByteArray tempFile() const { return readFile(tempPath()); }

private slots:
    void init()
    {
        // Starting anew for each case means the corrected grammar is switched off, the source path
        // is empty and the panes hold nothing from the case before.
        QVERIFY(t.start());
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
    }
    void cleanup()
    {
        // These resets stand here and not at the end of the tests that need them, because a failed
        // QCOMPARE or QVERIFY returns from the test at once, while cleanup() still runs.
        model_alloc_fail_at(0);
        CQelView::readGrammarBytes = realRead;
        t.stop();
    }

    // ==== Open ====

    void openLoadsTheFileAndNothingElse()
    {
        // The sets pane and the corrected pane are given known contents first, with the corrected
        // grammar switched on, so that the end of the test can tell whether Open touched them.
        t.view->m_editSets->setBytes("earlier sets");
        t.command(ID_SHOW_CORRECTED);
        QByteArray corrected = t.view->m_editCorrected->bytes();
        QString path = file("g.qel", "S ::= a\r\nB ::= b\n");
        ModalAnswerer answers;
        answers.answerFileDialog(path);
        t.command(ID_FILE_OPEN);
        QVERIFY(answers.allAnswered());
        const SeenFileDialog &dialog = answers.fileDialogs[0];
        QCOMPARE(dialog.filters, QStringList{QString::fromUtf8("pliki z gramatyką (*.qel)")});
        QCOMPARE(dialog.defaultSuffix, QStringLiteral("qel"));
        QCOMPARE(dialog.mode, QFileDialog::AcceptOpen);
        QCOMPARE(dialog.fileMode, QFileDialog::ExistingFile);
        // The two lines end differently, CR LF and LF, and both ends must come back from the pane
        // unchanged.
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("S ::= a\r\nB ::= b\n"));
        QCOMPARE(t.view->m_strSourcePath, path);
        // Opening a grammar records its path in the view but does not name the window after it.
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - Untitled"));
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray("earlier sets"));
        QCOMPARE(t.view->m_editCorrected->bytes(), corrected);
        QCOMPARE(t.view->m_bShowCorrected, 1);
    }

    void openCancelledChangesNothing()
    {
        t.view->m_editInput->setBytes("typed");
        ModalAnswerer answers;
        // A null path makes the answerer cancel the dialog instead of choosing a file.
        answers.answerFileDialog(QString());
        t.command(ID_FILE_OPEN);
        QVERIFY(answers.allAnswered());
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("typed"));
        QCOMPARE(t.view->m_strSourcePath, QString());
        // Qt's file dialog keeps its history in a settings file; the program writes none.
        QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
        // This holds only if XDG_CONFIG_HOME names a folder that was empty when the test began.
        QCOMPARE(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A file that cannot be read ends the command silently; its path is recorded all the same.
    void openUnreadableIsSilent()
    {
        t.view->m_editInput->setBytes("typed");
        ModalAnswerer answers;
        answers.expectNone();
        // missing, a folder, a file whose read fails (EIO at offset 0)
        for (const QString &path : {files.filePath("missing.qel"), files.path(),
                                    QStringLiteral("/proc/self/mem")}) {
            QVERIFY(!t.view->openGrammar(path));
            // The path is compared after every attempt, so it has to be recorded even though
            // openGrammar() returned false.
            QCOMPARE(t.view->m_strSourcePath, path);
        }
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("typed"));
        QTest::qWait(30);
        QCOMPARE(answers.unexpected(), QString());
    }

    void zeroByteEndsTheText()
    {
        // The length is given explicitly because QByteArray would otherwise stop at the first zero
        // of the literal, and the file would have nothing after it to cut off.
        QVERIFY(t.view->openGrammar(file("zero.qel", QByteArray("S ::= a\r\n\0B ::= b\r\n", 20))));
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("S ::= a\r\n"));
    }

    // A file over the input limit is refused with a box and loads nothing, from the Open
    // command and from the command line (one box, not a second about opening).
    void openRefusesAFileOverTheLimit_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("Open command") << false;
        QTest::newRow("command line") << true;
    }
    void openRefusesAFileOverTheLimit()
    {
        QFETCH(bool, commandLine);
        QString path = file("huge.qel", "S ::= a\r\n");
        // One byte over the limit is the smallest size that must be refused.
        QVERIFY(QFile::resize(path, qint64(kDefaultInputLimit) + 1));  // sparse: costs no disk
        t.view->m_editInput->setBytes("typed");
        SeenBox box;
        openRefused(path, commandLine, box);
        QCOMPARE(box.caption, QString::fromUtf8(CAPTION_ERROR));
        QCOMPARE(box.text,
                 QString::fromUtf8("Plik %1 jest większy niż %2 bajtów, ile program może "
                                   "wczytać.")
                     .arg(path).arg(kDefaultInputLimit));
        // In the command-line case the window was restarted, so "typed" is gone with the old one
        // and an empty pane shows that nothing was loaded.
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray(commandLine ? "" : "typed"));
        QCOMPARE(t.view->m_strSourcePath, path);
    }

    // A file that changes size while it is read is refused with a box and loads nothing, from
    // the Open command and from the command line (one box, not a second about opening); the
    // panes and the document stay as they were.
    void openRefusesAFileThatChangesSize_data()
    {
        QTest::addColumn<qint64>("growsBefore");
        QTest::addColumn<qint64>("growsAfter");
        QTest::addColumn<bool>("commandLine");
        // The file written below has 18 bytes. The rows make it 27 or 14 before the read, or 27
        // after a read of the unchanged file.
        QTest::newRow("grows before the read") << qint64(9) << qint64(0) << false;
        QTest::newRow("shrinks before the read") << qint64(-4) << qint64(0) << false;
        QTest::newRow("grows after the read") << qint64(0) << qint64(9) << false;
        // The file has 18 bytes, 27 during the read and 18 again afterwards, so comparing its size
        // before and after would not notice the change.
        QTest::newRow("grows, then back to its size") << qint64(9) << qint64(-9) << false;
        QTest::newRow("command line") << qint64(9) << qint64(0) << true;
    }
    void openRefusesAFileThatChangesSize()
    {
        QFETCH(qint64, growsBefore);
        QFETCH(qint64, growsAfter);
        QFETCH(bool, commandLine);
        QString path = file("moving.qel", "S ::= a\r\nB ::= b\r\n");
        t.view->m_editInput->setBytes("typed");
        t.view->m_editSets->setBytes("earlier sets");
        // The replaced read takes no argument for the changes, so they reach it through these
        // globals, which have to be set before the file is opened.
        g_growsBefore = growsBefore;
        g_growsAfter = growsAfter;
        // Stays in force until cleanup() puts the real read back, and so also covers the window
        // that openRefused() restarts for the command-line row.
        CQelView::readGrammarBytes = readWhileTheFileChanges;
        SeenBox box;
        openRefused(path, commandLine, box);
        QCOMPARE(box.caption, QString::fromUtf8(CAPTION_ERROR));
        QCOMPARE(box.text,
                 QString::fromUtf8("Plik %1 zmienił rozmiar podczas wczytywania.").arg(path));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray(commandLine ? "" : "typed"));
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray(commandLine ? "" : "earlier sets"));
        // The title must not take the name of a refused file, although m_strSourcePath does keep
        // its path.
        QVERIFY(!t.frame->windowTitle().contains(QStringLiteral("moving")));
        QCOMPARE(t.view->m_strSourcePath, path);
    }

    // ==== Check ====

    void checkAnswersEachResult_data()
    {
        QTest::addColumn<QByteArray>("grammar");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("setsChange");
        auto row = [](const char *name, const QByteArray &g, const char *caption,
                      const char *text, bool sets) {
            QTest::newRow(name) << g << QString::fromUtf8(caption) << QString::fromUtf8(text)
                                << sets;
        };
        // Only an accepted grammar replaces the contents of the sets pane; the two rejected ones
        // must leave the earlier text there.
        row("accepted", "E ::= E + T | T\r\nT ::= a\r\n", CAPTION_INFORMATION, MSG_CHECK_OK, true);
        row("syntax error", "E ::= | a\r\n", CAPTION_ERROR, MSG_SYNTAX_ERROR, false);
        row("duplicate rule", "S ::= a\r\nS ::= b\r\n", CAPTION_ERROR, MSG_DUPLICATE_RULE, false);
    }
    void checkAnswersEachResult()
    {
        QFETCH(QByteArray, grammar);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, setsChange);
        t.view->m_editSets->setBytes("earlier sets");
        t.view->m_editCorrected->setBytes("earlier corrected");
        t.view->m_editInput->setBytes(grammar);
        QByteArray setsWhenShown;
        ModalAnswerer answers;
        // A handler of its own is used instead of answerBox() because the sets pane has to be read
        // while the box is still up. That shows the pane is filled before the user sees the
        // answer, not after OK.
        answers.answerWith([&](QWidget *w) {
            setsWhenShown = t.view->m_editSets->bytes();
            // The casts rely on the modal widget being a QMessageBox. The button texts are added
            // afterwards, one by one, so the list stays empty at this point.
            answers.boxes << SeenBox{w->windowTitle(), static_cast<QMessageBox *>(w)->text(),
                                     {}, static_cast<QMessageBox *>(w)->icon(), w->parentWidget()};
            for (QAbstractButton *b : static_cast<QMessageBox *>(w)->buttons())
                answers.boxes.last().buttons << b->text();
            static_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
        });
        t.command(ID_CHECK_GRAMMAR);
        QVERIFY(answers.allAnswered());
        const SeenBox &box = answers.boxes[0];
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.text, text);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.parent, t.frame);
        // The analyzer is a single shared object that still holds the result of the Check just
        // made, so the expected text is taken from it rather than written out here.
        QByteArray sets = setsChange ? QByteArray::fromStdString(Analyzer::instance()->get_sets_text())
                                     : QByteArray("earlier sets");
        QCOMPARE(setsWhenShown, sets);
        QCOMPARE(t.view->m_editSets->bytes(), sets);
        // Check does not refresh the corrected pane, even for an accepted grammar; that takes the
        // Show corrected command.
        QCOMPARE(t.view->m_editCorrected->bytes(), QByteArray("earlier corrected"));
        QCOMPARE(t.view->m_editInput->bytes(), grammar);
    }

    void checkSendsThePaneBytesToRun()
    {
        // Typing goes to the widget with the focus, and a pane gets that only in an active window.
        QApplication::setActiveWindow(t.frame);
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        t.view->m_editInput->setBytes("A ::= a\nB ::= b\rc\r\n");
        t.view->m_editInput->setFocus();
        t.view->m_editInput->moveCursor(QTextCursor::End);
        QTest::keyClicks(t.view->m_editInput, QStringLiteral("C ::= "));
        // The letter travels only in the event's text, with an unknown key code, since it is not a
        // Latin-1 character that keyClicks() could type.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ł"));
        QApplication::sendEvent(t.view->m_editInput, &letter);
        QTest::keyClick(t.view->m_editInput, Qt::Key_Return);
        check();
        // Typed and loaded text are held to different rules: the lone LF and CR set from bytes
        // stay as they were, while the typed Return becomes CR LF. The typed letter becomes the
        // single byte 0xb3, its code in ISO 8859-2 and Windows-1250.
        QCOMPARE(tempFile(), QByteArray("A ::= a\nB ::= b\rc\r\nC ::= \xb3\r\n"));
    }

    void emptyPaneAfterOpeningAnEmptyFileIsAnError()
    {
        // Goes through the dialog so that the pane is empty because of an opened file, not because
        // nothing has been put in it yet.
        openByDialog(file("empty.qel", ""));
        QCOMPARE(check().text, QString::fromUtf8(MSG_SYNTAX_ERROR));
    }

    // After the box, the input pane has the focus with the token where reading stopped selected.
    void rejectionSelectsTheStoppingToken_data()
    {
        QTest::addColumn<QByteArray>("grammar");
        QTest::addColumn<int>("start");  // in pane characters
        QTest::addColumn<QString>("selected");
        // A line break counts as one character in the pane, even CR LF. The first line has 7
        // characters and its break 1, and "T ::= " has 6 more, so the bar stands at 14, though its
        // byte offset is 15.
        QTest::newRow("CR LF lines") << QByteArray("S ::= a\r\nT ::= | b\r\n") << 14 << "|";
        QTest::newRow("LF lines") << QByteArray("S ::= a\nT ::= b c ::= d\n") << 18 << "::=";
        // The two 0xb3 bytes are letters that reading skips but the pane shows, so they count: 8
        // for the first line, then two letters and a space, give 11.
        QTest::newRow("skipped letters before") << QByteArray("S ::= a\r\n\xb3\xb3 ::= b\r\n") << 11 << "::=";
        // A lone CR is one character as well: 7 + 1 for the CR, 1 for "b", 1 for the CR LF and 6
        // for "C ::= " make 16.
        QTest::newRow("lone CR before") << QByteArray("A ::= a\rb\r\nC ::= | d\n") << 16 << "|";
        // A line end: the caret before the break, nothing selected.
        QTest::newRow("line end too early") << QByteArray("S ::= a |\r\nT ::= b\r\n") << 9 << "";
        QTest::newRow("lone LF too early") << QByteArray("S ::= a |\nT ::= b\n") << 9 << "";
        // Reading stops at the end here, so the caret stands after the last character: 8 for the
        // first line and 9 for "T ::= b |" make 17.
        QTest::newRow("end of the text") << QByteArray("S ::= a\r\nT ::= b |") << 17 << "";
        // For a repeated rule the selection is the name at its second definition, two lines of 8
        // characters in, not the first "S" at 0.
        QTest::newRow("duplicate rule") << QByteArray("S ::= a\r\nT ::= b\r\nS ::= c\r\n") << 16 << "S";
    }
    void rejectionSelectsTheStoppingToken()
    {
        QFETCH(QByteArray, grammar);
        QFETCH(int, start);
        QFETCH(QString, selected);
        QApplication::setActiveWindow(t.frame);
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        // The focus is put on another pane first; otherwise the input pane might have had it
        // already and the test would prove nothing.
        t.view->m_editSets->setFocus();
        t.view->m_editInput->setBytes(grammar);
        QCOMPARE(check().caption, QString::fromUtf8(CAPTION_ERROR));
        // focusWidget() tells which widget the window would give the focus to and is right at
        // once, while hasFocus() also needs the window to be active again after the box closes,
        // which may take some turns of the event loop.
        QCOMPARE(t.frame->focusWidget(), t.view->m_editInput);
        QTRY_VERIFY(t.view->m_editInput->hasFocus());
        QTextCursor cursor = t.view->m_editInput->textCursor();
        QCOMPARE(cursor.selectionStart(), start);
        QCOMPARE(cursor.selectedText(), selected);
        // Selecting the token must not alter the text or its line ends.
        QCOMPARE(t.view->m_editInput->bytes(), grammar);
    }

    void fileErrorIsSilent()
    {
        // A file left by an earlier Check would make the mkdir fail. The result is not looked at,
        // as there may be no such file.
        QFile::remove(tempPath());
        QVERIFY(QDir().mkdir(tempPath()));  // cannot be replaced by a file
        t.view->m_editInput->setBytes("S ::= a\r\n");
        t.view->m_editSets->setBytes("earlier sets");
        ModalAnswerer answers;
        answers.expectNone();
        t.command(ID_CHECK_GRAMMAR);
        QTest::qWait(30);
        // The folder is removed before the comparisons, because a failed one returns at once and
        // the folder would then break Check in the tests that follow.
        QDir().rmdir(tempPath());
        QCOMPARE(answers.unexpected(), QString());
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray("earlier sets"));
    }

    void storageRunningOutIsReported()
    {
        t.view->m_editInput->setBytes("E ::= E + T | T\r\nT ::= a\r\n");
        t.view->m_editSets->setBytes("earlier sets");
        // Set last, directly before the Check, so that filling the panes is not affected.
        // cleanup() sets it back to 0.
        model_alloc_fail_at(1);
        SeenBox box = check();
        QCOMPARE(box.caption, QString::fromUtf8(CAPTION_ERROR));
        QCOMPARE(box.text, QString::fromUtf8(MSG_NO_MEMORY));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray("earlier sets"));
    }

    // ==== Show corrected grammar ====

    void showCorrectedSwitchesThePane()
    {
        t.view->m_editInput->setBytes(examples("expression.qel"));
        check();
        // Taken from the analyzer before the pane is switched on, so the pane is compared with the
        // result of the Check and not with itself.
        QByteArray corrected = QByteArray::fromStdString(Analyzer::instance()->get_corrected_text());
        QVERIFY(corrected.startsWith("E ::= "));
        t.command(ID_SHOW_CORRECTED);
        QCOMPARE(t.view->m_editCorrected->bytes(), corrected);
        QVERIFY(t.frame->commandAction(ID_SHOW_CORRECTED)->isChecked());
        t.command(ID_SHOW_CORRECTED);
        // The same command switches the correction off again, and that empties the pane instead of
        // hiding its text.
        QCOMPARE(t.view->m_editCorrected->bytes(), QByteArray());
        QVERIFY(!t.frame->commandAction(ID_SHOW_CORRECTED)->isChecked());
    }

    void paneKeepsEarlierCorrectionUntilSwitchedAgain()
    {
        t.view->m_editInput->setBytes(examples("expression.qel"));
        check();
        t.command(ID_SHOW_CORRECTED);
        QByteArray first = t.view->m_editCorrected->bytes();
        t.view->m_editInput->setBytes(examples("left-factoring.qel"));
        check();
        // The second Check has changed the analyzer's result, but the pane keeps the text it got
        // when it was switched on.
        QCOMPARE(t.view->m_editCorrected->bytes(), first);
        // The first command switches the pane off and clears it, the second switches it on and
        // fetches the new correction; a single one would leave the pane empty.
        t.command(ID_SHOW_CORRECTED);
        t.command(ID_SHOW_CORRECTED);
        QByteArray second = t.view->m_editCorrected->bytes();
        QVERIFY(second.startsWith("S ::= a"));
        QVERIFY(second != first);
    }

    // ==== Save results ====

    void saveWritesTheLayout_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("corrected");
        QTest::addColumn<QByteArray>("sets");
        QTest::newRow("three empty panes") << QByteArray() << QByteArray() << QByteArray();
        // No break is added after the input, so the second heading follows "S ::= a" on the same
        // line. The size is 227 + 7 + 4 + 14 = 252 bytes.
        QTest::newRow("no final line break") << QByteArray("S ::= a") << QByteArray("brak")
                                             << QByteArray("pierw(S) = a\r\n");
        // Line ends in the panes are written as they are, not turned into CR LF: 13 bytes of input
        // and 1 of sets make 241.
        QTest::newRow("every line end") << QByteArray("A ::= a\rb\nc\r\n") << QByteArray()
                                        << QByteArray("x");
    }
    void saveWritesTheLayout()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, corrected);
        QFETCH(QByteArray, sets);
        t.view->m_editInput->setBytes(input);
        t.view->m_editCorrected->setBytes(corrected);
        t.view->m_editSets->setBytes(sets);
        QString path = files.filePath("results.txt");
        ModalAnswerer answers;
        answers.answerFileDialog(path);
        t.command(ID_FILE_SAVE_AS);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.fileDialogs[0].filters,
                 QStringList{QStringLiteral("pliki z wynikami (*.txt)")});
        QCOMPARE(answers.fileDialogs[0].defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(answers.fileDialogs[0].mode, QFileDialog::AcceptSave);
        // Only the headings and the breaks around them are fixed. Nothing follows the sets, so the
        // file ends with the last byte of that pane.
        QByteArray expected = HEAD_INPUT + "\r\n\r\n\r\n" + input + HEAD_CORRECTED + "\r\n\r\n" +
                              corrected + "\r\n\r\n\r\n" + HEAD_SETS + "\r\n\r\n" + sets;
        QByteArray written = readFile(path);
        QCOMPARE(written, expected);
        // Guards against a change of the layout that is made in the headings above and in the
        // program alike, which the comparison with `expected` alone would let through.
        QCOMPARE(written.size(), 227 + input.size() + corrected.size() + sets.size());
        QCOMPARE(t.view->m_editInput->bytes(), input);
    }

    void saveReplacesAnExistingFileWithoutAsking()
    {
        // The old contents are longer than the 227 new bytes, so a save that wrote over them
        // without cutting the file would leave a tail and a larger size.
        QString path = file("old.txt", "old results that are much longer than the new ones "
                                       + QByteArray(400, 'x'));
        ModalAnswerer answers;
        answers.answerFileDialog(path);
        answers.expectNone();
        t.frame->commandAction(ID_FILE_SAVE)->trigger();  // Ctrl+S leads to the same command
        QTest::qWait(30);
        QCOMPARE(answers.unexpected(), QString());
        QVERIFY(answers.fileDialogs[0].options & QFileDialog::DontConfirmOverwrite);
        QCOMPARE(readFile(path).size(), 227);
    }

    // A save that fails says so and leaves what stood at the name as it was.
    void saveFailureIsReportedAndKeepsTheOldFile()
    {
        QTemporaryDir place;
        QString folder = place.filePath("taken");
        // The folder inside makes the target non-empty, so a rename cannot replace it, and gives
        // the end of the test something to look for.
        QVERIFY(QDir().mkpath(folder + "/inside"));
        QString loop = place.filePath("loop.txt");  // a link to itself: nothing to write to
        QVERIFY(QFile::link(loop, loop));
        // Three ways to fail: the name is a folder, its parent folder is missing, and a link that
        // leads back to itself cannot be resolved.
        const QString targets[] = {folder, place.filePath("no-such-folder/results.txt"), loop};
        for (const QString &target : targets) {
            ModalAnswerer answers;
            answers.answerBox(QMessageBox::Ok);
            QVERIFY(!t.view->saveResults(target));
            QVERIFY(answers.allAnswered());
            QCOMPARE(answers.boxes[0].caption, QString::fromUtf8(CAPTION_ERROR));
            QCOMPARE(answers.boxes[0].text, QString::fromUtf8(MSG_SAVE_FAILED));
            QCOMPARE(answers.boxes[0].icon, QMessageBox::NoIcon);
        }
        QVERIFY(QFileInfo(folder + "/inside").isDir());
        QCOMPARE(QFileInfo(loop).symLinkTarget(), loop);
        QCOMPARE(QDir(place.path()).entryList(QDir::Files), QStringList());  // no stray temporary
    }

    void saveIntoReadOnlyFileFails()
    {
        if (geteuid() == 0) {  // root writes into anything: the case runs again as nobody
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            // The child is this same program asked for this one case. It no longer runs as root,
            // so it passes over this branch and does the real check below. The name of the
            // function is written out here and in the expected output, so renaming it means
            // changing both.
            child.start(QStringLiteral("setpriv"),
                        {"--reuid=65534", "--regid=65534", "--clear-groups",
                         QCoreApplication::applicationFilePath(), "saveIntoReadOnlyFileFails"});
            if (!child.waitForStarted())
                QSKIP("root may write into a read-only file, and setpriv is missing");
            QVERIFY(child.waitForFinished(60000));
            QByteArray out = child.readAll();
            QVERIFY2(child.exitCode() == 0, out.constData());
            // The exit code alone is not enough: a skipped case also ends with 0.
            QVERIFY2(out.contains("PASS   : TestQelView::saveIntoReadOnlyFileFails()"),
                     out.constData());
            return;
        }
        QString path = file("locked.txt", "kept");
        // Write access to the folder would be enough to rename a new file over this one, so the
        // save has to respect the permissions of the file itself.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        QVERIFY(!t.view->saveResults(path));
        QCOMPARE(readFile(path), QByteArray("kept"));
        QCOMPARE(answers.boxes.value(0).text, QString::fromUtf8(MSG_SAVE_FAILED));
    }

    // A device or a FIFO, named or reached through a link, is written into and stays what it
    // was; one that takes no bytes (a full device, a FIFO nobody reads or whose reader leaves
    // early) is a reported failure.
    void saveWritesIntoDevicesAndFifos_data()
    {
        QTest::addColumn<QString>("target");  // "null", "full", "fifo" or "fifo without reader"
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("saved");
        for (bool link : {false, true}) {
            // Every target is tried both by its own name and through a link, ten rows in all.
            const char *via = link ? " through a link" : "";
            QTest::addRow("null device%s", via) << "null" << link << true;
            QTest::addRow("full device%s", via) << "full" << link << false;
            QTest::addRow("fifo%s", via) << "fifo" << link << true;
            QTest::addRow("fifo without reader%s", via) << "fifo without reader" << link << false;
            QTest::addRow("fifo whose reader leaves%s", via) << "fifo whose reader leaves" << link
                                                             << false;
        }
    }
    void saveWritesIntoDevicesAndFifos()
    {
        QFETCH(QString, target);
        QFETCH(bool, throughLink);
        QFETCH(bool, saved);
        QTemporaryDir place;
        QString node = place.filePath("node");
        mode_t type = target.startsWith("fifo") ? S_IFIFO : S_IFCHR;
        if (type == S_IFIFO) {
            QCOMPARE(::mkfifo(QFile::encodeName(node).constData(), 0600), 0);
        } else if (geteuid() == 0) {  // nodes of its own, so that no fault can harm the system's
            // Major 1 with minor 3 or 7 is Linux's null or full device. They are made inside the
            // temporary folder, so a save that replaced the node would not touch the ones in /dev.
            dev_t device = makedev(1, target == "null" ? 3 : 7);
            QCOMPARE(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, device), 0);
        } else {
            node = "/dev/" + target;
        }
        QString path = throughLink ? place.filePath("link.txt") : node;
        if (throughLink)
            QVERIFY(QFile::link(node, path));
        QByteArray input;
        // A line has 60 bytes besides its number, so the text comes to 190,890 bytes, against the
        // 65,536 a Linux pipe holds by default. The save cannot finish unless somebody reads
        // meanwhile.
        for (int i = 0; i < 3000; ++i)  // more than a pipe holds
            input += "S ::= a b c d e f g h i j k l m n o p q r s t u v w x y z " +
                     QByteArray::number(i) + "\r\n";
        t.view->m_editInput->setBytes(input);
        FifoReader reader;
        // The reader must be there before the save begins. For "fifo without reader" it is left
        // out on purpose, and the save must report a failure instead of waiting for one.
        if (target == "fifo" || target == "fifo whose reader leaves")
            QVERIFY(reader.start(node, target == "fifo" ? -1 : 100));
        ModalAnswerer answers;
        if (saved)
            answers.expectNone();
        else
            answers.answerBox(QMessageBox::Ok);
        QCOMPARE(t.view->saveResults(path), saved);
        QTest::qWait(saved ? 30 : 0);
        // Called in the device cases too, where the reader was not started. For "fifo" it waits
        // until the thread has read everything, so the bytes can be compared.
        QByteArray read = reader.finish();
        // The five breaks in a row are the two after the heading and the three that follow the
        // empty corrected pane. For the reader that leaves early the bytes are not compared, as
        // their number depends on the timing.
        if (target == "fifo")
            QCOMPARE(read, HEAD_INPUT + "\r\n\r\n\r\n" + input + HEAD_CORRECTED +
                                      "\r\n\r\n\r\n\r\n\r\n" + HEAD_SETS + "\r\n\r\n");
        QCOMPARE(answers.unexpected(), QString());
        QCOMPARE(answers.boxes.value(0).text,
                 saved ? QString() : QString::fromUtf8(MSG_SAVE_FAILED));
        // A save that renamed a new file over the node would turn it into a regular file; the next
        // line checks the same for the link.
        QCOMPARE(fileType(node), type);
        QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
        // QDir::System is what makes the listing include FIFOs and device nodes.
        QDir::Filters all = QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System;
        QCOMPARE(QDir(place.path()).entryList(all).size(), throughLink ? 2 : 1);  // no temporary
    }

    // A save that fails part-way (here at a file-size limit) leaves the old file whole.
    void saveFailingPartWayKeepsTheOldFile()
    {
        QString path = file("kept.txt", "old results\r\n");
        // 65,536 bytes of input against a limit of 4096, so the write is cut short after it has
        // begun.
        t.view->m_editInput->setBytes(QByteArray(64 * 1024, 'a'));
        struct rlimit old;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        // Only the soft limit is lowered; the hard one stays, so that a process without privileges
        // may raise the limit again afterwards.
        small.rlim_cur = 4096;
        // By default SIGXFSZ ends the process. With the signal ignored, the write that passes the
        // limit returns an error that the save can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        // The result is kept and checked only after the limit and the handler are back, since a
        // failed QVERIFY would return and leave both in force for the rest of the run.
        bool saved = t.view->saveResults(path);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!saved);
        QCOMPARE(answers.boxes.value(0).text, QString::fromUtf8(MSG_SAVE_FAILED));
        QCOMPARE(readFile(path), QByteArray("old results\r\n"));
        QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files).filter("kept"),
                 QStringList{"kept.txt"});  // no temporary left beside it
    }

    // The last step of a save failing (every rename and link fails, in a child run of this
    // case) is a reported failure, never a success, and leaves the old file and no stray name.
    void saveReportsAFailedLastStep()
    {
#ifndef QEL_FAILING_RENAME
        QSKIP("the library that makes renames fail is not built");
#else
        // The variable tells the two runs apart: the parent finds it unset and starts the child,
        // and the child finds it set and does the test. Without it the child would start children
        // of its own.
        if (!qEnvironmentVariableIsSet("QEL_RENAMES_FAIL")) {
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QEL_RENAMES_FAIL", "1");
            env.insert("LD_PRELOAD", QEL_FAILING_RENAME);
            // AddressSanitizer refuses to start when a preloaded library comes before its runtime,
            // so that check is turned off for the child. The option is appended after a colon to
            // keep those already set.
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {"saveReportsAFailedLastStep"});
            QVERIFY(child.waitForFinished(60000));
            QByteArray out = child.readAll();
            QVERIFY2(child.exitCode() == 0, out.constData());
            // Looks for the PASS line because a child that skipped the case would also exit with
            // 0.
            QVERIFY2(out.contains("PASS   : TestQelView::saveReportsAFailedLastStep()"), out.constData());
            return;
        }
        QString path = file("kept.txt", "old results\r\n");
        // Covers both a name that exists, whose old contents must survive, and a new one, which
        // must not appear.
        for (const QString &target : {path, files.filePath("new.txt")}) {
            ModalAnswerer answers;
            answers.answerBox(QMessageBox::Ok);
            QVERIFY(!t.view->saveResults(target));
            QCOMPARE(answers.boxes.value(0).text, QString::fromUtf8(MSG_SAVE_FAILED));
        }
        QCOMPARE(readFile(path), QByteArray("old results\r\n"));
        QVERIFY(!QFileInfo::exists(files.filePath("new.txt")));
        // QDir::Hidden makes the listing show temporaries whose names begin with a dot. The filter
        // by name leaves out files of other tests in the shared folder.
        QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden).filter("kept"),
                 QStringList{"kept.txt"});
        QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden).filter("new"), QStringList());
#endif
    }

    // In a folder that allows appending only (root's chattr +a), an existing file is saved in
    // place and a new one made; a save that fails there leaves no name that the folder would
    // keep for ever.
    void saveInAnAppendOnlyFolder()
    {
        QString folder = files.filePath("append");
        QVERIFY(QDir().mkpath(folder));
        QString old = folder + "/old.txt";
        QFile f(old);
        // The old file is made before the folder becomes append-only, and closed so that its 3
        // bytes are on disk when the save replaces them.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
        f.close();
        // In such a folder names can be added but not removed or renamed, so writing a temporary
        // and renaming it does not work there. The attempt can fail even for root, as not every
        // file system has the attribute.
        if (geteuid() != 0 || QProcess::execute("chattr", {"+a", folder}) != 0)
            QSKIP("no append-only folder can be made here");
        const bool savedOld = t.view->saveResults(old);
        const bool savedNew = t.view->saveResults(folder + "/new.txt");
        // The third save is made to fail part-way by the same file-size limit as in
        // saveFailingPartWayKeepsTheOldFile, this time for a name that does not exist yet.
        t.view->m_editInput->setBytes(QByteArray(64 * 1024, 'a'));
        struct rlimit limit;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        struct rlimit small = limit;
        small.rlim_cur = 4096;
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        const bool savedLong = t.view->saveResults(folder + "/long.txt");
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        // The names are read while the folder is still append-only, and the attribute is taken off
        // before the results are checked; otherwise a failed check would leave a folder that the
        // temporary directory cannot delete.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(QProcess::execute("chattr", {"-a", folder}), 0);
        QVERIFY(savedOld);
        QVERIFY(savedNew);
        QVERIFY(!savedLong);
        // The first two saves ran with empty panes, hence 227 bytes in place of the old 3.
        QCOMPARE(readFile(old).size(), 227);
        // "long.txt" must be missing, and so must any temporary, since in this folder neither
        // could have been removed again.
        QCOMPARE(names, (QStringList{"new.txt", "old.txt"}));
    }

    // Through a link to a regular file, the file is replaced and the link stays a link.
    void saveThroughALinkReplacesItsTarget()
    {
        QString target = file("target.txt", "old");
        QString link = files.filePath("link-to-target.txt");
        QVERIFY(QFile::link(target, link));
        QVERIFY(t.view->saveResults(link));
        // Renaming a new file over the path that was given would have replaced the link itself and
        // left the target with its old contents.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(target).size(), 227);
    }

    // Opening any file without zero bytes and saving at once writes exactly its bytes.
    void openAndSaveKeepEveryByte()
    {
        // Zero is left out because it ends the text on opening. The 255 other byte values are
        // followed by 6 bytes that mix CR LF, LF and CR next to one another, 261 in total.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        all += "\r\n\n\r\r\n";
        QVERIFY(t.view->openGrammar(file("bytes.qel", all)));
        QString path = files.filePath("bytes.txt");
        QVERIFY(t.view->saveResults(path));
        // The input starts after the first heading and its three breaks, at 69 + 6 = 75.
        QCOMPARE(readFile(path).mid(HEAD_INPUT.size() + 6, all.size()), all);
        // What Check thinks of these bytes does not matter here, so its box is not looked at; the
        // test is about the bytes it passed on.
        check();
        QCOMPARE(tempFile(), all);
    }

    // ==== end to end ====

    // Open, Check, switch the corrected grammar on, Save: the file is what qel-cli writes.
    void savedFileMatchesQelCli_data()
    {
        QTest::addColumn<QString>("grammar");
        // A new example file becomes a row by itself. It has to be a grammar that Check accepts,
        // because the test requires the information box.
        QDirIterator it(QStringLiteral(QEL_EXAMPLES), {QStringLiteral("*.qel")});
        while (it.hasNext()) {
            QString path = it.next();
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
        }
        // Has LF, CR LF and a lone CR at the very end, so the window and qel-cli have to agree on
        // all three line ends.
        QTest::newRow("mixed line ends") << file("mixed.qel", "S ::= a B\nB ::= b | c\r\nC ::= S\r");
    }
    void savedFileMatchesQelCli()
    {
        QFETCH(QString, grammar);
        openByDialog(grammar);
        QCOMPARE(check().caption, QString::fromUtf8(CAPTION_INFORMATION));
        // A new window starts with the correction switched off, so one command is enough to fill
        // the pane.
        t.command(ID_SHOW_CORRECTED);
        QString saved = files.filePath("saved.txt");
        ModalAnswerer answers;
        answers.answerFileDialog(saved);
        t.command(ID_FILE_SAVE_AS);
        QVERIFY(answers.allAnswered());
#ifndef QEL_CLI
        // The skip comes after the save, so the part with the window is tested even where qel-cli
        // has not been built.
        QSKIP("qel-cli is not built");
#else
        QProcess cli;
        cli.start(QStringLiteral(QEL_CLI), {grammar});
        QVERIFY(cli.waitForFinished(10000));
        QCOMPARE(cli.exitCode(), 0);
        // Compares raw bytes, so headings, line breaks and the encoding of letters have to agree
        // as well as the results.
        QCOMPARE(readFile(saved), cli.readAllStandardOutput());
#endif
    }
};

// The class is declared in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included below; without it the program would not link.
QEL_TEST_MAIN(TestQelView)
#include "tst_qelview.moc"
