// tst_privatefolder.cpp: where the window keeps "qel.tmp": a folder of its own per process, that
// leaves the working folder alone, keeps two windows checking side by side apart, is reported
// when it cannot be made, and is gone after every way the program ends.
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/commands.h"
#include "app/privatefolder.h"
#include "app_fixture.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "modal_answerer.h"

static QString folderPath() { return QString::fromStdString(privateFolderPath()); }

// This test's mkdtemp: the real one, and, when armed, SIGTERM sent by another thread just after
// the folder is made, before mkdtemp returns to the window's code.
static std::atomic<int> g_mkdtempStep{0};  // 1 armed, 2 folder made, 3 signal sent

extern "C" char *mkdtemp(char *pattern)
{
    using Real = char *(*)(char *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mkdtemp"));
    char *made = real(pattern);
    int armed = 1;
    if (made && g_mkdtempStep.compare_exchange_strong(armed, 2)) {
        while (g_mkdtempStep.load() != 3)
            std::this_thread::yield();
        ::usleep(50000);  // the handler has run in the other thread by now
    }
    return made;
}

// A grammar of `rules` rules whose names all begin with `letter`, so that no two grammars of
// different letters give the same sets.
static QByteArray grammarOf(char letter, int rules)
{
    QByteArray g;
    for (int i = 0; i < rules; ++i) {
        QByteArray name(1, letter);
        for (int n = i; n > 0; n /= 26)
            name += char('a' + n % 26);
        g += name + " ::= " + name + " a | b " + name + "\r\n";
    }
    return g;
}

// Entries of a folder whose names match `pattern`, hidden ones included.
static QStringList entries(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot |
                                                 QDir::Hidden | QDir::System);
}

class TestPrivateFolder : public QObject {
    Q_OBJECT
    AppUnderTest t;

    // The Check command with its box answered: the box's caption and text.
    QString check()
    {
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        t.command(ID_CHECK_GRAMMAR);
        SeenBox box = answers.boxes.value(0, SeenBox{});
        return box.caption + ": " + box.text;
    }
    static QString accepted()
    {
        return QString::fromUtf8(CAPTION_INFORMATION) + ": " + QString::fromUtf8(MSG_CHECK_OK);
    }

private slots:
    void init() { QVERIFY(t.start()); }
    void cleanup() { t.stop(); }

    // The folder is made at start-up, under $TMPDIR, for this user only.
    void folderIsPrivate()
    {
        QString folder = folderPath();
        QVERIFY(!folder.isEmpty());
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(st.st_uid, geteuid());
    }

    // A "qel.tmp" in the working folder (here a link to someone's file) and a working folder
    // that cannot be written are no concern of Check.
    void checkLeavesTheWorkingFolderAlone()
    {
        QTemporaryDir place;
        QString work = place.filePath("work");
        QVERIFY(QDir().mkpath(work));
        QVERIFY(writeFile(place.filePath("theirs"), "their bytes"));
        QVERIFY(QFile::link(place.filePath("theirs"), work + "/qel.tmp"));
        QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString before = QDir::currentPath();
        QDir::setCurrent(work);
        t.view->m_editInput->setBytes("S ::= a S | b\r\n");
        QString answer = check();
        QDir::setCurrent(before);
        QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        QCOMPARE(answer, accepted());
        QCOMPARE(readFile(place.filePath("theirs")), QByteArray("their bytes"));
        QCOMPARE(entries(work), QStringList{"qel.tmp"});
        QCOMPARE(readFile(folderPath() + "/qel.tmp"), QByteArray("S ::= a S | b\r\n"));
    }

    // No folder can be made: Check says so and changes no pane; once one can, Check works again.
    void noFolderIsReported()
    {
        QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", "/nonexistent/qel-test");
        removePrivateFolder();
        t.view->m_editInput->setBytes("S ::= a\r\n");
        t.view->m_editSets->setBytes("earlier sets");
        QString answer = check();
        qputenv("TMPDIR", tmpdir);
        QCOMPARE(answer, QString::fromUtf8(CAPTION_ERROR) + ": " +
                             QString::fromUtf8("Nie można utworzyć folderu na plik tymczasowy "
                                               "qel.tmp w /nonexistent/qel-test (") +
                             QString::fromLocal8Bit(strerror(ENOENT)) + ").");
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray("earlier sets"));
        QCOMPARE(check(), accepted());
        QVERIFY(QFileInfo(folderPath()).isDir());
    }

    // A folder removed from outside (a cleaner of /tmp) is made again by the next check.
    void folderRemovedFromOutsideIsMadeAgain()
    {
        QString old = folderPath();
        QVERIFY(QDir(old).removeRecursively());
        t.view->m_editInput->setBytes("S ::= a\r\n");
        QCOMPARE(check(), accepted());
        QVERIFY(QFileInfo(folderPath() + "/qel.tmp").isFile());
    }

    // Every way out of the program removes the folder, with the "qel.tmp" of a check in it. A
    // quit (Qt's, or the Exit command) closes the window, which asks its question first; at the
    // end of the session it does not.
    void folderGoneAfterEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"application ended", "quit", "exit command", "session end"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void folderGoneAfterEveryWayOut()
    {
        QFETCH(QString, way);
        t.view->m_editInput->setBytes("S ::= a\r\n");
        QCOMPARE(check(), accepted());
        QString folder = folderPath();
        QVERIFY(QFileInfo(folder + "/qel.tmp").isFile());
        if (way == "application ended") {
            t.stop();
        } else {
            ModalAnswerer answers;
            if (way == "session end") {
                answers.expectNone();
                t.app->onSessionEnding();
            } else {
                answers.answerBox(QMessageBox::Yes);
            }
            QApplication::setQuitOnLastWindowClosed(true);
            QTimer::singleShot(0, qApp, [this, way] {
                if (way == "exit command")
                    t.command(ID_APP_EXIT);
                else
                    QCoreApplication::quit();
            });
            QApplication::exec();
            QApplication::setQuitOnLastWindowClosed(false);
            QCOMPARE(answers.unexpected(), QString());
            QVERIFY(answers.allAnswered() || way == "session end");
            QVERIFY(!t.frame->isVisible());
        }
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    }

    // Two windows checking at the same time in the same working folder each get their own
    // results. The second window is this test run again in another process.
    void twoWindowsCheckSideBySide()
    {
        const int rounds = 150;
        QString shared = qEnvironmentVariable("QEL_SIDE_BY_SIDE");
        bool second = !shared.isEmpty();
        QTemporaryDir place;
        if (!second)
            shared = place.path();
        QString before = QDir::currentPath();
        QDir::setCurrent(shared);
        t.view->m_editInput->setBytes(grammarOf(second ? 'B' : 'A', 3000));
        QCOMPARE(check(), accepted());
        QByteArray alone = t.view->m_editSets->bytes();  // the results of a check by itself
        QProcess other;
        if (second) {
            std::puts("ready");
            std::fflush(stdout);
        } else {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QEL_SIDE_BY_SIDE", shared);
            other.setProcessEnvironment(env);
            other.setProcessChannelMode(QProcess::MergedChannels);
            other.start(QCoreApplication::applicationFilePath(), {"twoWindowsCheckSideBySide"});
            QByteArray said;
            while (!said.contains("ready\n") && other.waitForReadyRead(30000))
                said += other.readAll();
            QVERIFY2(said.contains("ready\n"), said.constData());
        }
        int mixed = 0;
        for (int i = 0; i < rounds; ++i)
            mixed += check() != accepted() || t.view->m_editSets->bytes() != alone;
        QDir::setCurrent(before);
        QCOMPARE(mixed, 0);
        QCOMPARE(entries(shared), QStringList());  // nothing of either window in the shared folder
        if (!second) {
            QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
            QByteArray out = other.readAll();
            QVERIFY2(other.exitCode() == 0, out.constData());
        }
    }

    // The program itself, ended by a signal: its folder is gone and the signal ended it.
    void signalRemovesTheFolder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
    }
    void signalRemovesTheFolder()
    {
        QFETCH(int, signal);
#ifndef QEL_WINDOW
        QSKIP("qel is not built");
#else
        QTemporaryDir tmp;
        QProcess qel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        qel.setProcessEnvironment(env);
        qel.setChildProcessModifier([] {  // SIGQUIT's core is not wanted here
            struct rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
        });
        qel.start(QStringLiteral(QEL_WINDOW), {});
        QVERIFY(qel.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(entries(tmp.path(), "qel.*").size(), 1, 10000);
        QString folder = tmp.filePath(entries(tmp.path(), "qel.*").constFirst());
        QVERIFY(writeFile(folder + "/qel.tmp", "S ::= a\r\n"));  // as a check leaves it
        QCOMPARE(::kill(pid_t(qel.processId()), signal), 0);
        QVERIFY(qel.waitForFinished(10000));
        QCOMPARE(qel.exitStatus(), QProcess::CrashExit);
        QCOMPARE(entries(tmp.path(), "qel.*"), QStringList());  // Qt may keep a runtime folder
#endif
    }

    // SIGTERM while the folder is being made, taken by a thread other than the one making it:
    // the signal waits until the folder is registered, and the folder is removed.
    void signalWhileTheFolderIsMadeRemovesIt()
    {
        QTemporaryDir tmp;
        removePrivateFolder();  // the window's own; the child makes one afresh
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", tmp.path().toLocal8Bit().constData(), 1);
            removePrivateFolderAtExit();  // installed at the window's start already
            std::thread other([] {  // started before the folder: SIGTERM is not blocked here
                while (g_mkdtempStep.load() != 2)
                    std::this_thread::yield();
                ::kill(::getpid(), SIGTERM);
                g_mkdtempStep = 3;
                for (;;)
                    ::pause();
            });
            other.detach();
            g_mkdtempStep = 1;
            int error = 0;
            ensurePrivateFolder(Analyzer::instance(), error);
            ::_exit(0);  // the signal ended the process before this
        }
        QVERIFY(pid > 0);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM, qPrintable(QString::number(status)));
        QCOMPARE(entries(tmp.path(), "qel.*"), QStringList());
    }
};

QEL_TEST_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
