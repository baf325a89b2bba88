// tst_paneedit.cpp: the panes' byte fidelity through code page 1250: every byte value, the three
// line-end forms, characters outside the code page, typed and pasted line breaks, the clipboard,
// and the input pane's stop at its visible height.
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "app/codepage.h"
#include "app_fixture.h"

// Checks the pane from both sides: setBytes() and bytes() as loading and saving use them, and keys
// and clipboard as a user does. Loaded line ends are kept exactly, while typed and pasted ones
// become CR LF.
class TestPaneEdit : public QObject {
    Q_OBJECT
    AppUnderTest t;
    // Belongs to the running application's view, so it is set again by init() and is not valid
    // after cleanup().
    CPaneEdit *input = nullptr;

    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(input, key, modifiers);
    }
    // Types characters that have no key of their own, as an input method would deliver them.
    void typeText(const QString &text)
    {
        // One event is sent per UTF-16 unit, so a character outside the basic plane would arrive
        // as two halves. The emoji below is pasted instead.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(input, &press);
        }
    }

private slots:
    void init()
    {
        QVERIFY(t.start());
        input = t.view->m_editInput;
        QApplication::setActiveWindow(t.frame);
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        input->setFocus();
    }
    void cleanup() { t.stop(); }

    void everyNonZeroByteRoundTrips()
    {
        QByteArray all;
        // Zero is left out. In this sequence LF (10) comes before CR (13), so the two never form a
        // pair.
        for (int b = 1; b < 256; ++b)
            all += char(b);
        input->setBytes(all);
        QCOMPARE(input->bytes(), all);
        // Code page 1250 assigns no character to these five bytes, yet they must come back
        // unchanged and not as question marks.
        for (char undefined : {'\x81', '\x83', '\x88', '\x90', '\x98'}) {
            input->setBytes(QByteArray(1, undefined) + "x");
            QCOMPARE(input->bytes(), QByteArray(1, undefined) + "x");
        }
    }

    void lineEndsComeBackAsLoaded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");  // as the pane shows them
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << 3;
        QTest::newRow("LF") << QByteArray("a\nb\n") << 3;
        QTest::newRow("CR alone stays on its line") << QByteArray("a\rb") << 1;
        // Read as CR, CR LF, LF, CR LF, CR. The three breaks with an LF give four lines, and the
        // two lone CRs add none.
        QTest::newRow("mixed") << QByteArray("\r\r\n\n\r\n\r") << 4;
        QTest::newRow("LF then CR LF") << QByteArray("a\n\r\nb") << 3;
        QTest::newRow("CR then LF apart") << QByteArray("a\r\r\nb\n\n") << 4;
    }
    void lineEndsComeBackAsLoaded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        input->setBytes(bytes);
        QCOMPARE(input->bytes(), bytes);
        QCOMPARE(input->lineCount(), lines);
        // Each lone CR is held in the document as PANE_BREAK_CR. For "mixed" that is four CRs less
        // two CR LF pairs, so two.
        QCOMPARE(input->document()->toRawText().count(QChar(PANE_BREAK_CR)), bytes.count('\r') -
                                                                                 bytes.count("\r\n"));
    }

    void charactersOutsideTheCodePageBecomeQuestionMarks()
    {
        typeText(QString::fromUtf8("łĄ€Ā→ß"));
        QCOMPARE(input->bytes(), QByteArray("\xb3\xa5\x80??\xdf"));
        // The emoji takes two UTF-16 units but must give one question mark.
        QApplication::clipboard()->setText(QString::fromUtf8("x😀y\u21b5z"));
        input->paste();
        QCOMPARE(input->bytes(), QByteArray("\xb3\xa5\x80??\xdfx?y?z"));
    }

    void typedLineBreaksAreCrLf()
    {
        QTest::keyClicks(input, "a");
        type(Qt::Key_Return);
        QTest::keyClicks(input, "b");
        type(Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(input, "c");
        // QPlainTextEdit normally answers Shift+Enter with a line separator inside the block. Here
        // it must be an ordinary CR LF.
        type(Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(input, "d");
        QCOMPARE(input->bytes(), QByteArray("a\r\nb\r\nc\r\nd"));
    }

    void pastedLineBreaksAreTypedOnes()
    {
        // All four kinds of break become CR LF. A lone CR breaks the line when pasted, unlike one
        // loaded by setBytes().
        QApplication::clipboard()->setText("x\ny\r\nz\rw\u2028v");
        input->paste();
        QCOMPARE(input->bytes(), QByteArray("x\r\ny\r\nz\r\nw\r\nv"));
    }

    void copyGivesPlainLineEnds()
    {
        input->setBytes("a\r\nb\nc\rd");
        input->selectAll();
        input->copy();
        // CR LF and LF both leave as a plain LF, while the lone CR stays a CR.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a\nb\nc\rd"));
    }

    void longLinesScrollSidewaysWithoutWrapping()
    {
        QTest::keyClicks(input, QString(200, u'a'));
        QCOMPARE(input->lineCount(), 1);
        // The hidden scroll bar still holds the position, so a value above 0 proves that the view
        // followed the cursor.
        QVERIFY(input->horizontalScrollBar()->value() > 0);
        QVERIFY(!input->horizontalScrollBar()->isVisible());
    }

    // Enter is refused once the next line would not fit; a loaded text may be longer.
    void inputPaneStopsAtItsVisibleHeight()
    {
        // The limit depends on the font's line height, so it is asked for and only checked to be
        // plausible.
        int fit = input->visibleLines();
        QVERIFY2(fit >= 20 && fit <= 26, qPrintable(QString::number(fit)));
        // This makes fit - 1 lines: with fit = 24, 22 breaks and a last "x" give 23. The first
        // Enter fills the pane and the later ones must be refused.
        input->setBytes(QByteArray("x\r\n").repeated(fit - 2) + "x");
        input->moveCursor(QTextCursor::End);
        type(Qt::Key_Return);
        QCOMPARE(input->lineCount(), fit);
        type(Qt::Key_Return);
        type(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(input->lineCount(), fit);
        QApplication::clipboard()->setText("a\nb");
        input->paste();
        QCOMPARE(input->lineCount(), fit);
        QTest::keyClicks(input, "yz");  // typing within the lines goes on
        // The last line was empty before "yz" was typed, so the refused paste left not even its
        // "a" behind.
        QVERIFY(input->bytes().endsWith("\r\nyz"));
        QByteArray longer = QByteArray("x\r\n").repeated(fit + 10);
        // Loading is not limited: these fit + 10 breaks give more lines than the pane can show.
        input->setBytes(longer);
        QCOMPARE(input->bytes(), longer);
        QCOMPARE(t.view->m_editCorrected->visibleLines(), fit);
    }
};

QEL_TEST_MAIN(TestPaneEdit)
#include "tst_paneedit.moc"
