// tst_analyses.cpp: the "Analiza" menu and its windows after a Check: the textbook window's sets,
// LL(1) cells and conflicts, the sentence window's verdicts and trees, each report saved as
// qel-cli writes it, a large grammar analysed while the window stays responsive, results of an
// earlier Check dropped, "Przerwij", the pictures' zoom and export, the keyboard.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/analyses.h"
#include "app/clitask.h"
#include "app/commands.h"
#include "app/graphview.h"
#include "app/lrwindow.h"
#include "app/gridmodel.h"
#include "app/sentencewindow.h"
#include "app/textbookwindow.h"
#include "app/transformwindow.h"
#include <QListWidget>
#include "app_fixture.h"
#include "modal_answerer.h"

// Drives the analysis windows through the running application and compares what they show with
// known sets, tables and trees, or with the output of qel-cli run directly on the same grammar.
// The usual path is check(), which loads a grammar and runs a Check, then a menu command that
// opens a window, then shown(), which waits for the result. Results arrive through the event loop,
// so a window must not be read before shown() returns true. The application is new for every test
// and data row, while the folder for saved files is shared. The grammars below are chosen for
// their defects: this one is left-recursive in E and T.
static const QByteArray kExpression = "E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n";
// Its correction gives E' ::= a E' | ε, whose FOLLOW holds a: a FIRST/FOLLOW conflict.
static const QByteArray kFirstFollow = "S ::= E a\r\nE ::= E a | b\r\n";
// Three a's already have two trees, (a a) a and a (a a), which the sentence test counts.
static const QByteArray kAmbiguous = "S ::= S S | a\r\n";

// A grammar of `rules` rules in a chain, each with two alternatives.
static QByteArray chainGrammar(int rules)
{
    // Bijective base 26 with the lowest letter first, so no two rules share a name: 0 gives "Na",
    // 25 gives "Nz", 26 gives "Naa" and 27 gives "Nba". The --n in the loop is what makes "a"
    // count as a digit of its own instead of a leading zero.
    auto name = [](int i) {
        QByteArray s = "N";
        for (int n = i + 1; n > 0; n /= 26)
            s += char('a' + --n % 26);
        return s;
    };
    QByteArray text;
    // Each rule refers to the next and the last one ends in the terminal y, so every nonterminal
    // is defined and reachable. Two rules give "Na ::= x Nb | z" and "Nb ::= x y | z".
    for (int i = 0; i < rules; ++i)
        text += name(i) + " ::= x " + (i + 1 < rules ? name(i + 1) : QByteArray("y")) + " | z\r\n";
    return text;
}

// QtTest runs the private slots as tests, with init() and cleanup() around each one and around
// each data row. Window pointers belong to the application of the moment and must be fetched again
// after t.stop() and t.start().
class TestAnalyses : public QObject {
    Q_OBJECT
    AppUnderTest t;
    // Lives as long as the test object, so files of earlier tests are still there; tests use
    // different file names, or the data tag, to keep apart.
    QTemporaryDir files;

    // Asks the current frame on each call, because some tests restart the application and a stored
    // pointer would then dangle.
    CAnalyses *analyses() const { return t.frame->analyses(); }

    // The input pane set to `text` and checked, its box answered.
    void check(const QByteArray &text)
    {
        // Replaces the whole pane, so repeated calls in one test do not add up.
        t.view->m_editInput->setBytes(text);
        // The answer has to be queued before the command: the box blocks inside trigger(), and
        // only the answerer's timer, running in the box's own event loop, can close it.
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        t.command(ID_CHECK_GRAMMAR);
    }
    // Waits for the window to show a result.
    static bool shown(CAnalysisWindow *w, int ms = 60000)
    {
        // The spy exists before busy() is asked, so a result cannot slip in between. A window that
        // is not busy returns true at once, which also holds for one whose run was aborted; the
        // caller must know that a run was started. Otherwise wait() runs the event loop and gives
        // false after `ms`.
        QSignalSpy spy(w, &CAnalysisWindow::analysisShown);
        return !w->busy() ? true : spy.wait(ms);
    }
    // Opens the window by its menu command and waits for its result. Null means no window or no
    // result in time, so callers verify the pointer before using it.
    CTextbookWindow *textbook()
    {
        t.command(ID_ANALYSIS_TEXTBOOK);
        CTextbookWindow *w = analyses()->textbookWindow();
        return w && shown(w) ? w : nullptr;
    }
    // Finds a cell by its row and column names, so tests do not depend on the order of the grid.
    static QString cell(CGridView *grid, const QString &row, const QString &column,
                        CellMark *mark = nullptr, QString *tip = nullptr)
    {
        const GridData &d = grid->grid()->grid();
        const int r = d.rowNames.indexOf(row), c = d.columns.indexOf(column);
        const GridCell *x = grid->grid()->cell(r, c);
        // Both outputs are written even when there is no cell, so a value from an earlier call
        // never lingers in the caller's variable.
        if (mark)
            *mark = x ? x->mark : CellMark::None;
        if (tip)
            *tip = x ? x->tip : QString();
        return x ? x->text : QStringLiteral("<none>");
    }
    // Runs qel-cli with the grammar on standard input, which the trailing "-" asks for, and
    // returns standard output only. A run that prints nothing gives an empty array.
    static QByteArray cli(const QStringList &arguments, const QByteArray &grammar)
    {
        QProcess p;
        p.start(QStringLiteral(QEL_CLI), arguments + QStringList{QStringLiteral("-")});
        p.write(grammar);
        // Ends the input; without it a program reading to the end of standard input would keep
        // waiting until the timeout.
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    }

private slots:
    // Runs once, before the first init(). The windows' tasks and cli() then use the same
    // executable, so a difference in a report comes from how the window calls it or handles its
    // output.
    void initTestCase() { CCliTask::setProgram(QStringLiteral(QEL_CLI)); }
    void init() { QVERIFY(t.start()); }
    void cleanup() { t.stop(); }

    void menuHasTheAnalyses()
    {
        // Positions count from 0, so this is the third menu of the bar.
        QMenu *menu = t.frame->menuBar()->actions().value(2)->menu();
        QCOMPARE(menu->title(), QStringLiteral("&Analiza"));
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({QString::fromUtf8("Analiza &podręcznikowa\tCtrl+T"),
                                     QString::fromUtf8("Sprawdź &zdanie…\tCtrl+D"),
                                     QString::fromUtf8("Analiza &LR…\tCtrl+L"),
                                     QString::fromUtf8("P&rzekształcenia…"), "-",
                                     QString::fromUtf8("Znak słowa pustego…")}));
        for (QAction *a : menu->actions())
            QVERIFY(a->isSeparator() || !a->statusTip().isEmpty());
        // The text after the tab in a menu item is only displayed; the working shortcut is a
        // separate property and has to be checked on its own.
        QCOMPARE(t.frame->commandAction(ID_ANALYSIS_TEXTBOOK)->shortcut(), QKeySequence("Ctrl+T"));
        QCOMPARE(t.frame->commandAction(ID_ANALYSIS_SENTENCE)->shortcut(), QKeySequence("Ctrl+D"));
        QCOMPARE(t.frame->commandAction(ID_ANALYSIS_LR)->shortcut(), QKeySequence("Ctrl+L"));
    }

    void keysOpenTheWindows()
    {
        check(kExpression);
        // Shortcuts reach only the active window. Each analysis window that opens can take the
        // activation, so the frame is activated again before each key.
        t.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QTest::keyClick(t.frame, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(analyses()->textbookWindow() && analyses()->textbookWindow()->isVisible());
        t.frame->activateWindow();
        QTest::keyClick(t.frame, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(analyses()->sentenceWindow() && analyses()->sentenceWindow()->isVisible());
        t.frame->activateWindow();
        QTest::keyClick(t.frame, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(analyses()->lrWindow() && analyses()->lrWindow()->isVisible());
    }

    void textbookShowsSetsCellsAndConflicts()
    {
        QString path = files.filePath(QStringLiteral("wyrazenie.qel"));
        QVERIFY(writeFile(path, kExpression));
        // init() has already started an application without a file; it is replaced by one given
        // the path, so that the window title can carry the file's name.
        t.stop();
        QVERIFY(t.start({QStringLiteral("qel"), path}));
        check(t.view->m_editInput->bytes());
        CTextbookWindow *w = textbook();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Analiza podręcznikowa - wyrazenie.qel"));
        // Index 0 is the grammar as typed and index 1 the corrected one; the calls to grid() and
        // shapeText() below use the same indices.
        QCOMPARE(w->grammarCount(), 2);
        QCOMPARE(w->grammarTitle(1), QString::fromUtf8("Gramatyka poprawiona"));
        // Worked out for the corrected grammar. T is followed by E', which starts with + or is
        // empty, so FOLLOW(T) is + together with FOLLOW(E), that is ) and the end marker. F adds *
        // from T' in the same way.
        const char *const follow[][2] = {{"E", "{ ), ⊣ }"}, {"E'", "{ ), ⊣ }"}, {"T", "{ +, ), ⊣ }"},
                                         {"T'", "{ +, ), ⊣ }"}, {"F", "{ +, *, ), ⊣ }"}};
        // Only the start is compared, because the cell can go on with a note on how Qel's own set
        // differs.
        for (const auto &[a, set] : follow)
            QVERIFY2(cell(w->grid(1, CTextbookWindow::Sets), a, "FOLLOW").startsWith(QString::fromUtf8(set)), a);
        QCOMPARE(cell(w->grid(1, CTextbookWindow::Sets), "E'", QString::fromUtf8("Daje ε")), "tak");
        // Qel's FOLLOW lines lack the end marker: marked, with the reason.
        CellMark mark;
        QString tip;
        QVERIFY(cell(w->grid(0, CTextbookWindow::Sets), "E", "FOLLOW", &mark, &tip)
                    .contains(QString::fromUtf8("Qel: brakuje ⊣")));
        QCOMPARE(mark, CellMark::Differs);
        QVERIFY(tip.contains(QString::fromUtf8("zbiory następne Qel nie zawierają znacznika końca")));
        // The input grammar's FIRST/FIRST conflict, both alternatives in the cell.
        QCOMPARE(cell(w->grid(0, CTextbookWindow::Table), "E", "(", &mark, &tip),
                 QString::fromUtf8("1: E → E + T / 2: E → T"));
        QCOMPARE(mark, CellMark::Conflict);
        QVERIFY(tip.startsWith(QStringLiteral("Konflikt FIRST/FIRST")));
        // E' can be empty and the end marker is in FOLLOW(E'), so the empty alternative stands
        // here alone and without a conflict.
        QCOMPARE(cell(w->grid(1, CTextbookWindow::Table), "E'", QString::fromUtf8("⊣"), &mark),
                 QString::fromUtf8("E' → ε"));
        QCOMPARE(mark, CellMark::None);
        // E and T each have two alternatives that can both start with ( or a: two rows times two
        // columns gives four conflicts. F has none.
        QCOMPARE(w->grid(0, CTextbookWindow::Conflicts)->grid()->rowCount(), 4);
        QVERIFY(w->shapeText(0).contains(QString::fromUtf8("E: E → E (bezpośrednia; poprawianie ją usunęło)")));
        QVERIFY(w->shapeText(1).contains(QString::fromUtf8("Gramatyka jest LL(1).")));

        // The window is still open and takes up the new Check by itself; no menu command is needed
        // before waiting.
        check(kFirstFollow);
        QVERIFY(shown(w));
        QCOMPARE(cell(w->grid(1, CTextbookWindow::Table), "E'", "a", &mark, &tip),
                 QString::fromUtf8("1: E' → a E' / 2: E' → ε"));
        QCOMPARE(mark, CellMark::Conflict);
        QVERIFY(tip.startsWith(QStringLiteral("Konflikt FIRST/FOLLOW")));
    }

    void textbookReportIsQelCliOutput_data()
    {
        QTest::addColumn<QByteArray>("grammar");
        QTest::addColumn<QString>("epsilon");
        QTest::newRow("expression") << kExpression << QString();
        // This grammar needs no correction, so the window offers a single grammar instead of two.
        QTest::newRow("unchanged") << QByteArray("S ::= a S | b\r\n") << QString();
        QTest::newRow("empty word named") << QByteArray("S ::= A a | b\r\nA ::= a | eps\r\n")
                                          << QStringLiteral("eps");
    }
    void textbookReportIsQelCliOutput()
    {
        QFETCH(QByteArray, grammar);
        QFETCH(QString, epsilon);
        // Set before the Check so that the analysis already runs with it. The empty string of the
        // other rows goes with leaving out --epsilon in the command below.
        analyses()->setEpsilon(epsilon);
        check(grammar);
        CTextbookWindow *w = textbook();
        QVERIFY(w);
        // Only the expression row contains "E ::=", and only that grammar is changed by the
        // correction.
        QCOMPARE(w->grammarCount(), grammar.contains("E ::=") ? 2 : 1);
        const QString saved = files.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".txt");
        ModalAnswerer answers;
        // Queued before Ctrl+S, because the file dialog blocks until it is answered.
        answers.answerFileDialog(saved);
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.fileDialogs.value(0).filters, QStringList{QStringLiteral("raport (*.txt)")});
        QStringList args{QStringLiteral("--textbook")};
        if (!epsilon.isEmpty())
            args << QStringLiteral("--epsilon") << epsilon;
        const QByteArray expected = cli(args, grammar);
        // Guards the comparison below: a failed qel-cli run would give an empty array, which an
        // empty report would match.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readFile(saved), expected);
    }

    void sentenceVerdictsAndTrees_data()
    {
        QTest::addColumn<QByteArray>("grammar");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("input");
        QTest::addColumn<bool>("derived");
        QTest::addColumn<int>("trees");
        QTest::addColumn<QString>("verdict");
        // The expected places are line and column counted from 1: in "a + + a" the second plus is
        // the fifth character, and so is b in "a + b".
        QTest::newRow("accepted") << kExpression << "a + a * a" << false << true << 1
                                  << QString::fromUtf8("zdanie zaakceptowane");
        QTest::newRow("rejected") << kExpression << "a + + a" << false << false << 0
                                  << QString::fromUtf8("miejsce 1:5: zdanie nie jest wyprowadzalne");
        // Forty a's joined by plus signs make 79 symbols, enough for the report to shorten its
        // list of steps.
        QTest::newRow("long") << kExpression << QStringList(QList<QString>(40, "a")).join(" + ")
                              << false << true << 1 << QString::fromUtf8("zdanie zaakceptowane");
        QTest::newRow("not a terminal") << kExpression << "a + b" << false << false << 0
                                        << QString::fromUtf8("miejsce 1:5: „b” nie jest symbolem terminalnym");
        QTest::newRow("ambiguous") << kAmbiguous << "a a a" << true << true << 2
                                   << QString::fromUtf8("więcej niż jedno drzewo");
    }
    void sentenceVerdictsAndTrees()
    {
        QFETCH(QByteArray, grammar);
        QFETCH(QString, sentence);
        QFETCH(bool, input);
        QFETCH(bool, derived);
        QFETCH(int, trees);
        QFETCH(QString, verdict);
        check(grammar);
        t.command(ID_ANALYSIS_SENTENCE);
        CSentenceWindow *w = analyses()->sentenceWindow();
        QVERIFY(w);
        // The order differs from the LR window, where index 0 is the input grammar.
        QCOMPARE(w->grammarChoice()->currentIndex(), 0);  // the corrected grammar by default
        w->trySentence(sentence, input);
        QVERIFY(shown(w));
        QCOMPARE(w->derived(), derived);
        QCOMPARE(w->treeCount(), trees);
        QVERIFY2(w->verdictText().contains(verdict), qPrintable(w->verdictText()));
        QCOMPARE(w->tree()->hasPicture(), derived);
        if (trees == 2)
            QVERIFY(w->tree()->svg().contains("drzewo 2"));
        const GridData &steps = w->steps()->grid()->grid();
        QCOMPARE(steps.columns, QStringList({"Stos", QString::fromUtf8("Wejście"), "Akcja"}));
        // A rejected sentence still has steps up to its error; only a symbol that is no terminal
        // leaves the list empty, since parsing cannot begin.
        QCOMPARE(steps.rows.empty(), QByteArray(QTest::currentDataTag()) == "not a terminal");
        const bool cut = QByteArray(QTest::currentDataTag()) == "long";
        // The closing step is checked only for sentences derived with the corrected grammar whose
        // steps are listed in full.
        if (derived && !input && !cut)
            QCOMPARE(steps.rows.back().back().text, QStringLiteral("akceptacja"));
        if (cut)  // the steps the report leaves out, in a row of their own
            QVERIFY(std::any_of(steps.rows.begin(), steps.rows.end(), [](const auto &row) {
                return row.size() == 3 && row[0].text == QString::fromUtf8("…") &&
                       row[2].text.startsWith(QString::fromUtf8("pominięto kroków"));
            }));

        const QString saved = files.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".txt");
        // Writes straight to the path, without the file dialog that Ctrl+S opens.
        QVERIFY(w->saveReport(saved));
        QStringList args{QStringLiteral("--parse"), sentence, QStringLiteral("--parse-with"),
                         input ? QStringLiteral("input") : QStringLiteral("corrected")};
        QCOMPARE(readFile(saved), cli(args, grammar));
    }

    void lrWindowShowsStatesTableAndAutomaton()
    {
        QString path = files.filePath(QStringLiteral("lr.qel"));
        QVERIFY(writeFile(path, kExpression));
        t.stop();
        QVERIFY(t.start({QStringLiteral("qel"), path}));
        check(t.view->m_editInput->bytes());
        t.command(ID_ANALYSIS_LR);
        CLrWindow *w = analyses()->lrWindow();
        QVERIFY(w && shown(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Analiza LR - lr.qel"));
        QCOMPARE(w->kindChoice()->currentText(), QStringLiteral("LALR(1)"));
        QCOMPARE(w->grammarChoice()->currentIndex(), 0);
        // The expression grammar has twelve states, numbered from 0, so state 11 is the last one.
        QVERIFY(w->statesText().contains(QStringLiteral("Stan 11")));
        QVERIFY(w->summaryText().contains(QStringLiteral("Gramatyka jest LALR(1).")));
        QVERIFY(w->automaton()->hasPicture());
        // Entries read as shift to state 5, accept, reduce by production 2, and, in the column of
        // a nonterminal, the state to go to.
        QCOMPARE(cell(w->table(), "0", "a"), QStringLiteral("s5"));
        QCOMPARE(cell(w->table(), "1", QString::fromUtf8("⊣")), QStringLiteral("acc"));
        QCOMPARE(cell(w->table(), "2", "+"), QString::fromUtf8("r2 (E → T)"));
        QCOMPARE(cell(w->table(), "0", "E"), QStringLiteral("1"));
        // Ctrl+S writes what qel-cli --lr lalr1 FILE writes.
        const QString saved = files.filePath(QStringLiteral("lr.txt"));
        ModalAnswerer answers;
        answers.answerFileDialog(saved);
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.allAnswered());
        // No --grammar is passed, so this comparison also relies on qel-cli taking the input
        // grammar by default, as the window does.
        QProcess p;
        p.start(QStringLiteral(QEL_CLI), {QStringLiteral("--lr"), QStringLiteral("lalr1"), path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(readFile(saved), p.readAllStandardOutput());
        // LR(0): the shift-reduce conflict of state 2 under *, with its explanation.
        w->kindChoice()->setCurrentIndex(0);
        QVERIFY(shown(w));
        CellMark mark;
        // State 2 holds E → T and T → T * F with the dot after T. LR(0) reduces under every
        // terminal, which collides with the shift of *; LALR(1) reduces only under the lookaheads
        // +, ) and the end marker.
        QCOMPARE(cell(w->table(), "2", "*", &mark), QString::fromUtf8("s7 / r2 (E → T)"));
        QCOMPARE(mark, CellMark::Conflict);
        QVERIFY(w->conflictsText().contains(QString::fromUtf8("przy *: przesunięcie-redukcja")));
    }

    void lrReportIsQelCliOutput_data()
    {
        // The numbers are positions in the window's two lists: kinds run LR(0), SLR(1), LALR(1),
        // LR(1), and grammars run input, corrected.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("grammar");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("lr0 input") << 0 << 0 << QStringList{"--lr", "lr0", "--grammar", "input"};
        QTest::newRow("slr1 corrected") << 1 << 1 << QStringList{"--lr", "slr1", "--grammar", "corrected"};
        QTest::newRow("lr1 corrected") << 3 << 1 << QStringList{"--lr", "lr1", "--grammar", "corrected"};
    }
    void lrReportIsQelCliOutput()
    {
        QFETCH(int, kind);
        QFETCH(int, grammar);
        QFETCH(QStringList, arguments);
        check(kAmbiguous);
        t.command(ID_ANALYSIS_LR);
        CLrWindow *w = analyses()->lrWindow();
        // Lets the run started by opening the window finish first, so that the wait below cannot
        // be satisfied by its result.
        QVERIFY(shown(w));
        w->kindChoice()->setCurrentIndex(kind);
        w->grammarChoice()->setCurrentIndex(grammar);
        QVERIFY(shown(w));
        // Shows that both choices reached the command line before the report is compared;
        // otherwise a result for the earlier choice would be harder to recognise.
        QCOMPARE(w->arguments(), arguments);
        QCOMPARE(w->report(), cli(arguments, kAmbiguous));
    }

    void transformationStepsAndTheirResult()
    {
        check(kExpression);
        t.command(ID_ANALYSIS_TRANSFORM);
        CTransformWindow *w = analyses()->transformWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Przekształcenia - Untitled"));
        w->setSteps({"useless", "left-recursion"});
        w->onTransform();
        QVERIFY(shown(w));
        QStringList titles;
        for (int i = 0; i < w->sections()->count(); ++i)
            titles << w->sections()->item(i)->text();
        // One section for each of the two steps, plus the textbook analysis of the final grammar.
        QCOMPARE(titles, QStringList({"Krok 1: useless", "Krok 2: left-recursion",
                                      QString::fromUtf8("Wynik: analiza podręcznikowa")}));
        // No symbol is useless here, so the first step leaves the rule as it was. The second turns
        // E ::= E + T | T into a rule for E and a tail EPrim that repeats + T or ends.
        QVERIFY(w->sectionText(0).contains("E ::= E + T | T"));
        QVERIFY(w->sectionText(1).contains("EPrim ::= + T EPrim | eps"));
        const QStringList args{"--transform", "useless,left-recursion"};
        QCOMPARE(w->report(), cli(args, kExpression));
        // The report and the result differ by --readable; the result is the text that
        // insertResult() puts into the pane.
        QCOMPARE(w->result(), cli(args + QStringList{"--readable"}, kExpression));

        // The pane holds typed text that no file holds: the question comes first.
        {
            // Each answerer has its own block, so its timer and its record of seen boxes are gone
            // before the next question.
            ModalAnswerer answers;
            answers.answerBox(QMessageBox::No);
            QVERIFY(!w->insertResult());
            QCOMPARE(answers.boxes.value(0).caption, QStringLiteral("Pytanie"));
            QCOMPARE(t.view->m_editInput->bytes(), kExpression);
        }
        {
            ModalAnswerer answers;
            answers.answerBox(QMessageBox::Yes);
            QVERIFY(w->insertResult());
            QCOMPARE(t.view->m_editInput->bytes(), w->result());
        }
    }

    void transformationResultReplacesAnOpenedFileWithoutAsking()
    {
        QString path = files.filePath(QStringLiteral("t.qel"));
        QVERIFY(writeFile(path, kFirstFollow));
        // Opened from a file, the pane holds exactly what the file holds, and check() sets the
        // same bytes again. Nothing would be lost, hence no question.
        t.stop();
        QVERIFY(t.start({QStringLiteral("qel"), path}));
        check(t.view->m_editInput->bytes());
        t.command(ID_ANALYSIS_TRANSFORM);
        CTransformWindow *w = analyses()->transformWindow();
        w->setSteps({"ll1"});
        w->onTransform();
        QVERIFY(shown(w));
        ModalAnswerer answers;
        // Would close and name any modal widget, so an empty unexpected() afterwards means that
        // none was met.
        answers.expectNone();
        QVERIFY(w->insertResult());
        QCOMPARE(answers.unexpected(), QString());
        QCOMPARE(t.view->m_editInput->bytes(), cli({"--transform", "ll1", "--readable"}, kFirstFollow));
    }

    void largeGrammarLeavesTheWindowResponsive()
    {
        check(chainGrammar(20000));
        // The timer ticks on the window's own thread, so the count grows only while that thread is
        // free to handle events. An analysis done there would hold the ticks back.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(5);
        t.command(ID_ANALYSIS_TEXTBOOK);
        CTextbookWindow *w = analyses()->textbookWindow();
        // Still busy right after the command returns, which shows that the command did not wait
        // for the analysis.
        QVERIFY(w->busy());
        QVERIFY(shown(w, 110000));
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QCOMPARE(w->grid(0, CTextbookWindow::Sets)->grid()->rowCount(), 20000);
    }

    void abortStopsTheRun()
    {
        check(chainGrammar(20000));
        t.command(ID_ANALYSIS_TEXTBOOK);
        CTextbookWindow *w = analyses()->textbookWindow();
        QVERIFY(w->busy());
        // Created after the start and before the abort, with no event loop in between, so it would
        // catch any result of this run.
        QSignalSpy shownSpy(w, &CAnalysisWindow::analysisShown);
        w->abort();
        QVERIFY(!w->busy());
        QCOMPARE(w->statusText(), QString::fromUtf8("Analizę przerwano."));
        // Gives a late result time to arrive; the count must stay at 0 even so.
        QTest::qWait(300);
        QCOMPARE(shownSpy.count(), 0);
        // Closed while it works, the window ends its run, and starts again when shown.
        check(chainGrammar(20001));
        // The new Check alone started the open window again. One rule more than before lets the
        // final row count tell this grammar from the aborted one.
        QVERIFY(w->busy());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible() && !w->busy());
        // The same window object is shown again, so `w` stays valid.
        t.command(ID_ANALYSIS_TEXTBOOK);
        QVERIFY(w->busy());
        QVERIFY(shown(w, 110000));
        QCOMPARE(w->grid(0, CTextbookWindow::Sets)->grid()->rowCount(), 20001);
    }

    void resultOfAnEarlierCheckIsDropped()
    {
        check(kExpression);
        CTextbookWindow *w = textbook();
        QVERIFY(w);
        // Taken before the second Check; the result built from it below therefore belongs to the
        // earlier one.
        const quint64 first = analyses()->serial();
        // The same pair the window works from, the JSON form and then the plain report, but made
        // from the first grammar.
        QList<CliOutput> old{{0, cli({"--textbook", "--json"}, kExpression), {}},
                             {0, cli({"--textbook"}, kExpression), {}}};
        check("S ::= a S | b\r\n");
        QSignalSpy dropped(w, &CAnalysisWindow::analysisDropped);
        // Carries the current request number with the old serial, so it is the serial that must
        // cause the drop.
        w->deliver(w->request(), first, old);  // comes after the new Check
        QCOMPARE(dropped.count(), 1);
        QVERIFY(shown(w));
        QCOMPARE(w->grammarCount(), 1);
        QCOMPARE(w->shownSerial(), analyses()->serial());
        QCOMPARE(w->report(), cli({"--textbook"}, "S ::= a S | b\r\n"));
        // Editing the input pane afterwards says whose analysis is shown.
        QLabel *stale = nullptr;
        // The label has no accessor and is found by its text; findChildren() returns hidden labels
        // too.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text().contains(QString::fromUtf8("zmieniła się od ostatniego sprawdzenia")))
                stale = l;
        // isHidden() tells whether the label itself was hidden, whatever the state of its window.
        QVERIFY(stale && stale->isHidden());
        t.view->m_editInput->insertPlainText(QStringLiteral("x"));
        QVERIFY(!stale->isHidden());
    }

    void keyboardCopyAndEscape()
    {
        check(kExpression);
        CTextbookWindow *w = textbook();
        QVERIFY(w);
        CGridView *grid = w->grid(1, CTextbookWindow::Sets);
        // Covers rows 0 and 1 and columns 1 and 2, the FIRST and FOLLOW sets of E and E'. The copy
        // separates columns by a tab and ends each row with a newline.
        grid->selectionModel()->select(QItemSelection(grid->model()->index(0, 1), grid->model()->index(1, 2)),
                                       QItemSelectionModel::Select);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QString::fromUtf8("{ (, a }\t{ ), ⊣ }   Qel: brakuje ⊣\n{ +, ε }\t{ ), ⊣ }   Qel: brakuje ⊣\n"));
        // Every control of both windows takes the focus from Tab.
        t.command(ID_ANALYSIS_SENTENCE);
        t.command(ID_ANALYSIS_LR);
        t.command(ID_ANALYSIS_TRANSFORM);
        const QList<QWidget *> windows = {w, analyses()->sentenceWindow(), analyses()->lrWindow(),
                                          analyses()->transformWindow()};
        // Goes through all descendants, including those on tabs not in front. The focus policy is
        // a set of bits, so strong and wheel focus pass as well as plain Tab focus.
        for (QWidget *window : windows)
            for (QWidget *c : window->findChildren<QWidget *>())
                if (qobject_cast<QPushButton *>(c) || qobject_cast<QLineEdit *>(c) ||
                    qobject_cast<QComboBox *>(c) || qobject_cast<CGridView *>(c) ||
                    qobject_cast<QTabBar *>(c) || qobject_cast<QPlainTextEdit *>(c) ||
                    qobject_cast<CGraphCanvas *>(c) || qobject_cast<QListWidget *>(c))
                    QVERIFY2(c->focusPolicy() & Qt::TabFocus, c->metaObject()->className());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void pictureZoomsFitsAndExports()
    {
        check(kExpression);
        t.command(ID_ANALYSIS_SENTENCE);
        CSentenceWindow *w = analyses()->sentenceWindow();
        w->trySentence(QStringLiteral("a * a"), false);
        QVERIFY(shown(w));
        CGraphView *tree = w->tree();
        QVERIFY(tree->hasPicture());
        // Starts from scale 1, because the scale of a freshly shown picture is not known here and
        // the figures below depend on it.
        tree->canvas()->resetTransform();
        tree->zoomBy(1);
        QCOMPARE(tree->zoom(), 1.25);
        // The picture's tab must be in front before its canvas can take the focus and the keys.
        w->findChild<QTabWidget *>()->setCurrentWidget(tree);
        tree->canvas()->setFocus();
        QTest::keyClick(tree->canvas(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(tree->canvas(), Qt::Key_Minus, Qt::ControlModifier);
        // One step is a factor of 1.25, so two steps down from 1.25 give 1 and then 0.8.
        QCOMPARE(tree->zoom(), 1.25 / 1.25 / 1.25);
        // An angle of 120 is one notch of a common wheel. With Ctrl it zooms one step up, from 0.8
        // back to 1. It is sent to the viewport, where a scroll area receives its wheel events.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree->canvas()->viewport(), &wheel);
        QCOMPARE(tree->zoom(), 1.0);
        tree->fitToWindow();
        const QString svg = files.filePath(QStringLiteral("drzewo.svg"));
        const QString png = files.filePath(QStringLiteral("drzewo.png"));
        QVERIFY(tree->exportSvg(svg) && tree->exportPng(png));
        QCOMPARE(readFile(svg), tree->svg());
        QVERIFY(readFile(svg).contains("<svg"));
        QVERIFY(!QImage(png).isNull());
        // A graph Graphviz cannot read gives its reason, not a picture.
        QString why;
        // The brace is never closed, so the text does not parse; the result is empty and the
        // reason goes to `why`.
        QVERIFY(layoutDotAsSvg("digraph {", &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }
};

// The test class is defined in this source file, so the generated moc code has to be included
// after it.
QEL_TEST_MAIN(TestAnalyses)
#include "tst_analyses.moc"
