// tst_mainframe.cpp: the main window: menus, toolbar, keys, prompts without tooltips, caption,
// fixed size, the closing question, the bars, the form, the About box and the start-up paths.
#include <QAction>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "app/commands.h"
#include "app_fixture.h"
#include "modal_answerer.h"

// A menu as "title: text=id | - | text=id".
static QString dumpMenu(QMenu *menu)
{
    QStringList items;
    // An action without data dumps as "text=0", because toInt() of an empty QVariant is 0. A menu
    // entry that is not tied to a command therefore shows up as a mismatch. A title and an
    // action's text keep their "&" marks, so the access keys are compared too.
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->text() + "=" + QString::number(a->data().toInt()));
    return menu->title() + ": " + items.join(" | ");
}

// The toolbar as command identifiers, "|" for a separator.
static QString dumpToolBar(QToolBar *bar)
{
    QStringList items;
    for (QAction *a : bar->actions())
        items << (a->isSeparator() ? QStringLiteral("|") : QString::number(a->data().toInt()));
    return items.join(' ');
}

// Every test, and every row of a data-driven one, gets a newly started application between init()
// and cleanup(). The tests reach the commands by identifier, through t.command() and
// commandAction(). Where a modal box is expected, its answer is queued in a ModalAnswerer before
// the step that opens it, since that step does not return until the box is closed.
class TestMainFrame : public QObject {
    Q_OBJECT
    AppUnderTest t;
    // One folder serves all the tests and is deleted with the test object. Files written by one
    // test are still there for the next, so each test uses a name of its own. "missing.qel" and
    // "gone.qel" must never be created here, because their tests need files that do not exist.
    QTemporaryDir files;

private slots:
    // When this check fails, Qt Test does not run the test function, so no test works with a
    // half-started window.
    void init() { QVERIFY(t.start()); }
    // This also runs after a failed test and after missingCommandLineFileEndsWithoutWindow(),
    // whose own start() returned false, so stop() has to cope with a start that did not succeed.
    void cleanup() { t.stop(); }

    void menusHoldTheirCommands()
    {
        QList<QMenu *> menus;
        // Menus are taken in menu bar order, so the indexes below also check the order in which
        // the menus stand.
        for (QAction *a : t.frame->menuBar()->actions())
            menus << a->menu();
        QCOMPARE(menus.size(), 4);  // the analyses' menu (tst_analyses) stands third
        // QMenu draws the part of an action's text after the tab in its shortcut column. It
        // belongs to text() and so appears in the dump.
        QCOMPARE(dumpMenu(menus[0]), QString::fromUtf8(
                     "&Plik: &Otwórz...\tCtrl+O=57601 | Zapisz j&ako...=57604 | - | Wyjście=57665"));
        QCOMPARE(dumpMenu(menus[1]),
                 QString::fromUtf8("&Widok: P&asek narzędzi=59392 | Pasek stanu=59393"));
        QCOMPARE(menus[2]->title(), QStringLiteral("&Analiza"));
        QCOMPARE(dumpMenu(menus[3]), QString::fromUtf8("Pomo&c: O programie...=57664"));
        // Both bars are shown at the start, so both check marks must be set before any command was
        // given.
        QVERIFY(menus[1]->actions()[0]->isChecked());
        QVERIFY(menus[1]->actions()[1]->isChecked());
    }

    void toolBarHasFiveButtonsOfThirtyTwoPixels()
    {
        QToolBar *bar = t.frame->toolBar();
        QCOMPARE(dumpToolBar(bar), QStringLiteral("57601 57604 | 32773 32772 | 57664"));
        QCOMPARE(bar->iconSize(), QSize(32, 32));
        QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
        QVERIFY(bar->isMovable() && bar->isFloatable());
        QCOMPARE(t.frame->toolBarArea(bar), Qt::TopToolBarArea);
        QSet<qint64> images;
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            // QIcon does not enlarge a smaller picture to the size asked for, so an icon drawn for
            // 16 pixels would fail the size check.
            QImage image = a->icon().pixmap(32, 32).toImage();
            QCOMPARE(image.size(), QSize(32, 32));
            images << image.cacheKey();
            // A command such as 57601 stands in a menu as well as on the toolbar. Its picture must
            // appear on the button only.
            QVERIFY(!a->isIconVisibleInMenu());
            // The corner pixel stands for the background. An image passes if the pixel at (16, 16)
            // or the one at (8, 8) differs from it, so a drawing that misses one of the two points
            // is still accepted.
            QVERIFY2(image.pixelColor(16, 16) != image.pixelColor(0, 0) ||
                         image.pixelColor(8, 8) != image.pixelColor(0, 0),
                     "an empty image");
        }
        QCOMPARE(images.size(), 5);
        QCOMPARE(t.frame->commandAction(ID_SHOW_CORRECTED)->isCheckable(), true);
    }

    void keysAreBound_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        // Qt Test requires the streamed value to have exactly the type of its column, hence int()
        // around the identifiers.
        QTest::newRow("new") << int(ID_FILE_NEW) << "Ctrl+N" << true;
        QTest::newRow("open") << int(ID_FILE_OPEN) << "Ctrl+O" << true;
        QTest::newRow("save") << int(ID_FILE_SAVE) << "Ctrl+S" << true;
        // The two pane commands keep their keys but stay disabled, so the keys do nothing.
        QTest::newRow("next pane") << int(ID_NEXT_PANE) << "F6" << false;
        QTest::newRow("previous pane") << int(ID_PREV_PANE) << "Shift+F6" << false;
    }
    void keysAreBound()
    {
        QFETCH(int, id);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QAction *action = t.frame->commandAction(id);
        // Stops here for an unknown identifier, before the null pointer would be used below.
        QVERIFY(action);
        QCOMPARE(action->shortcut(), QKeySequence(key));
        QCOMPARE(action->isEnabled(), enabled);
        QVERIFY(t.frame->actions().contains(action));  // active wherever the focus is
    }

    void promptsAreThePolishTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("prompt");
        // The int parameter gives each identifier the type of the "id" column, and fromUtf8()
        // decodes the Polish letters of the prompts.
        auto row = [](const char *name, int id, const char *prompt) {
            QTest::newRow(name) << id << QString::fromUtf8(prompt);
        };
        row("open", ID_FILE_OPEN, "Otworzenie pliku z gramatyka");
        row("save", ID_FILE_SAVE, "Zapisanie gramatyki do pliku");
        row("save as", ID_FILE_SAVE_AS, "Zapisanie gramatyki do pliku z podaniem jego nazwy");
        row("about", ID_APP_ABOUT, "Informacje o programie, autorze i prawach autorskich");
        row("exit", ID_APP_EXIT, "Zakończenie programu");
        row("toolbar", ID_VIEW_TOOLBAR, "Włącza / wyłącza pasek narzędzi");
        row("status bar", ID_VIEW_STATUS_BAR, "Włącza / wyłącza pasek stanu");
        row("show corrected", ID_SHOW_CORRECTED,
            "Pokazanie poprawionej gramatyki, o ile to możliwe");
        row("check", ID_CHECK_GRAMMAR,
            "Uruchomienie procesu sprawdzania poprawności podanej gramatyki oraz wyznaczenie "
            "wyrazów pierwszych i następnych");
    }
    void promptsAreThePolishTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, prompt);
        QCOMPARE(t.frame->commandAction(id)->statusTip(), prompt);
    }

    // Resting on a button shows its prompt instead of "Ready", and no tooltip; leaving it
    // brings "Ready" back.
    void buttonShowsPromptAndNoToolTip()
    {
        // The window has to be on screen: isVisible() is false for each child of a hidden window,
        // which would make the checks of the "Ready" label meaningless.
        t.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
        // The status bar's labels carry their identifier, in decimal, as object name. The message
        // pane is the one named after ID_SEPARATOR.
        auto *ready = t.frame->statusBar()->findChild<QLabel *>(QString::number(ID_SEPARATOR));
        QCOMPARE(ready->text(), QStringLiteral("Ready"));
        QWidget *button = t.frame->toolBar()->widgetForAction(
            t.frame->commandAction(ID_CHECK_GRAMMAR));
        // The events are sent straight to the button rather than by moving the pointer, so the
        // outcome does not depend on where the real pointer rests. On Enter a widget sends its
        // status tip up to the window, and on Leave an empty one.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(t.frame->statusBar()->currentMessage(),
                 t.frame->commandAction(ID_CHECK_GRAMMAR)->statusTip());
        // QStatusBar hides its normal widgets while a temporary message is shown. The label must
        // therefore be gone, not just covered.
        QVERIFY(!ready->isVisible());
        // An action without a tooltip of its own offers its text as one, so a tooltip would appear
        // here unless the window suppressed it.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QVERIFY(!QToolTip::isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCOMPARE(t.frame->statusBar()->currentMessage(), QString());
        QVERIFY(ready->isVisible());
    }

    void highlightedMenuItemShowsItsPrompt()
    {
        t.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
        QMenu *file = t.frame->menuBar()->actions()[0]->menu();
        file->popup(t.frame->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // Making the item active highlights it as the arrow keys would, without triggering the
        // command. No file dialog opens.
        file->setActiveAction(t.frame->commandAction(ID_FILE_SAVE_AS));
        QCOMPARE(t.frame->statusBar()->currentMessage(),
                 QString::fromUtf8("Zapisanie gramatyki do pliku z podaniem jego nazwy"));
        // An open popup grabs mouse and keyboard, so it is closed before cleanup() stops the
        // application.
        file->close();
    }

    void statusBarHasMessageAndLockPanes()
    {
        QStatusBar *bar = t.frame->statusBar();
        QVERIFY(!bar->isSizeGripEnabled());
        // The lock panes are found like the "Ready" label, by their identifier as object name.
        for (int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})
            QVERIFY2(bar->findChild<QLabel *>(QString::number(id)), qPrintable(QString::number(id)));
    }

    void captionFollowsTheDocument()
    {
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - Untitled"));
        QString path = files.filePath("expr.qel");
        QVERIFY(writeFile(path, "E ::= a\r\n"));
        QVERIFY(t.app->openDocumentFile(path));
        // The caption shows the file name alone, although the document was opened by its full
        // path.
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - expr.qel"));
        t.frame->show();
        // Shortcuts fire in the active window only, so being exposed is not enough for the Ctrl+N
        // below.
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        QTest::keyClick(t.frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - Untitled"));
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("E ::= a\r\n"));  // no pane changes
        // New resets the caption and nothing else: the path of the opened grammar is kept along
        // with its text.
        QCOMPARE(t.view->m_strSourcePath, path);
    }

    void commandLineFileIsLoaded()
    {
        // init() has already started the application without arguments, so that one is stopped
        // before a second start with a command line.
        t.stop();
        QString path = files.filePath("start.qel");
        // The mixed line ends, LF and then CR LF, show that loading keeps each one as it is in the
        // file.
        QVERIFY(writeFile(path, "S ::= a\nB ::= b\r\n"));
        QVERIFY(t.start({QStringLiteral("qel"), path}));
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - start.qel"));
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("S ::= a\nB ::= b\r\n"));
        QCOMPARE(t.view->m_strSourcePath, path);
        // Nothing in this test calls show(), so the start itself must have shown the window.
        QVERIFY(t.frame->isVisible());
    }

    void missingCommandLineFileEndsWithoutWindow()
    {
        t.stop();
        QString path = files.filePath("missing.qel");
        ModalAnswerer answers;
        // The box comes up inside start(), so its answer has to be queued before that call.
        answers.answerBox(QMessageBox::Ok);
        QVERIFY(!t.start({QStringLiteral("qel"), path}));
        QVERIFY(answers.allAnswered());
        QVERIFY(answers.boxes[0].text.contains(path));
        // The frame object exists even after a failed start, and it must never have become
        // visible.
        QVERIFY(!t.frame->isVisible());
    }

    void droppedFileIsLoadedAndABadOneReported()
    {
        QString path = files.filePath("dropped.qel");
        QVERIFY(writeFile(path, "A ::= b\r\n"));
        // Sends the two events of a drop directly to the window and returns whether the first, the
        // drag entering, was accepted. The drop is sent in either case. Its success is judged by
        // the caption and the input pane.
        auto drop = [this](const QString &file) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(t.frame, &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(t.frame, &drop);
            return enter.isAccepted();
        };
        QVERIFY(t.frame->acceptDrops());
        QVERIFY(drop(path));
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - dropped.qel"));
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("A ::= b\r\n"));
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        drop(files.filePath("gone.qel"));
        QVERIFY(answers.allAnswered());
        // A failed drop leaves the earlier document in place, both its name and its text.
        QCOMPARE(t.frame->windowTitle(), QStringLiteral("Qel - dropped.qel"));
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("A ::= b\r\n"));
    }

    void windowHasFixedSizeWithoutMaximize()
    {
        t.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
        // frameGeometry() includes the title bar and borders, so 710 by 493 is the outer size and
        // not that of the contents.
        QCOMPARE(t.frame->frameGeometry().size(), QSize(710, 493));
        QVERIFY(!(t.frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        QPoint origin = t.frame->pos();
        t.frame->resize(900, 700);
        t.frame->move(origin + QPoint(20, 10));
        // The window system may carry out the move later, hence the retry. Once the new position
        // has arrived, the resize requested before it has had its chance too, and the size can be
        // compared.
        QTRY_COMPARE(t.frame->pos(), origin + QPoint(20, 10));
        QCOMPARE(t.frame->frameGeometry().size(), QSize(710, 493));
        t.frame->showMaximized();
        // Running the event loop for a moment lets a maximized size arrive, if one were to be
        // applied. Comparing at once could pass too early.
        QTest::qWait(20);
        QCOMPARE(t.frame->frameGeometry().size(), QSize(710, 493));
    }

    void closingAsksFirst_data()
    {
        // The four rows pair both ways of closing with both answers, since the two ways must ask
        // the same question and obey the answer alike.
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<bool>("yes");
        QTest::newRow("close button, no") << false << false;
        QTest::newRow("close button, yes") << false << true;
        QTest::newRow("Wyjście, no") << true << false;
        QTest::newRow("Wyjście, yes") << true << true;
    }
    void closingAsksFirst()
    {
        QFETCH(bool, byExit);
        QFETCH(bool, yes);
        t.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
        // Unsaved text and a switched-on corrected view give the closing something to disturb. The
        // last checks show that neither changes, whichever answer is given.
        t.view->m_editInput->setBytes("S ::= a");
        t.command(ID_SHOW_CORRECTED);
        ModalAnswerer answers;
        answers.answerBox(yes ? QMessageBox::Yes : QMessageBox::No);
        if (byExit)
            t.command(ID_APP_EXIT);
        else
            t.frame->close();
        QVERIFY(answers.allAnswered());
        const SeenBox &box = answers.boxes[0];
        QCOMPARE(box.caption, QStringLiteral("Pytanie"));
        QCOMPARE(box.text, QString::fromUtf8("Czy na pewno chcesz zakończyć program?"));
        QCOMPARE(box.buttons, QStringList({QStringLiteral("&Tak"), QStringLiteral("&Nie")}));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.parent, t.frame);
        // With "No" the window stays open and with "Yes" it is hidden. In the row "close button,
        // yes" the expected visibility is thus false.
        QCOMPARE(t.frame->isVisible(), !yes);
        QCOMPARE(answers.boxes.size(), 1);  // no question about saving
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("S ::= a"));
        QCOMPARE(t.view->m_bShowCorrected, 1);
    }

    void barsHideWithoutResizingTheWindow_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("toolbar") << int(ID_VIEW_TOOLBAR);
        QTest::newRow("status bar") << int(ID_VIEW_STATUS_BAR);
    }
    void barsHideWithoutResizingTheWindow()
    {
        QFETCH(int, id);
        t.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
        QWidget *bar = id == ID_VIEW_TOOLBAR ? static_cast<QWidget *>(t.frame->toolBar())
                                             : t.frame->statusBar();
        QSize window = t.frame->frameGeometry().size();
        // The window keeps its size, so the height a hidden bar frees can only go to the form. A
        // growing form is the sign that the layout was redone.
        int formHeight = t.view->height();
        t.command(id);
        // The layout is recalculated by a later event, so the height is polled. The checks after
        // it rely on that having happened.
        QTRY_VERIFY(t.view->height() > formHeight);
        QVERIFY(!bar->isVisible());
        QVERIFY(!t.frame->commandAction(id)->isChecked());
        QCOMPARE(t.frame->frameGeometry().size(), window);
        // The same command given again brings the bar and its check mark back.
        t.command(id);
        QVERIFY(bar->isVisible());
        QVERIFY(t.frame->commandAction(id)->isChecked());
    }

    void formHasThreePanesAtTheirPlaces()
    {
        QStringList captions;
        // findChildren() returns the boxes in the order they were added to the form, so the joined
        // string checks their order as well as their titles and left edges.
        for (QGroupBox *g : t.view->findChildren<QGroupBox *>())
            captions << g->title() + "@" + QString::number(g->x());
        QCOMPARE(captions.join(", "), QString::fromUtf8("Gramatyka wejściowa@11, Gramatyka "
                                                        "poprawiona@239, Symbole pierwsze i "
                                                        "następne@467"));
        // The panes are not evenly spaced: they start at 23, 252 and 479, which is 229 and then
        // 227 pixels apart. One position cannot be worked out from the others.
        QCOMPARE(t.view->m_editInput->geometry(), QRect(23, 36, 197, 325));
        QCOMPARE(t.view->m_editCorrected->geometry(), QRect(252, 36, 197, 325));
        QCOMPARE(t.view->m_editSets->geometry(), QRect(479, 36, 197, 325));
        QCOMPARE(t.view->m_editInput->font().pointSize(), 8);
        QVERIFY(!t.view->m_editInput->isReadOnly());
        QVERIFY(t.view->m_editCorrected->isReadOnly() && t.view->m_editSets->isReadOnly());
        for (CPaneEdit *pane : {t.view->m_editInput, t.view->m_editCorrected, t.view->m_editSets}) {
            QVERIFY(pane->toPlainText().isEmpty());
            QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
            // The scroll bars are hidden, but a pane still scrolls with its cursor.
            QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
        QVERIFY(!t.frame->commandAction(ID_SHOW_CORRECTED)->isChecked());
    }

    void tabMovesBetweenTheReadOnlyPanesOnly()
    {
        t.frame->show();
        // focusWidget() is null while no window of the application is active, so the window is
        // activated before any key is sent to it.
        QApplication::setActiveWindow(t.frame);
        QVERIFY(QTest::qWaitForWindowActive(t.frame));
        t.view->m_editCorrected->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t.view->m_editSets);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The second Tab goes from the sets back to the corrected grammar and skips the input
        // pane.
        QCOMPARE(QApplication::focusWidget(), t.view->m_editCorrected);
        // Mouse events of a text edit belong to its viewport. The click shows that the input pane,
        // though left out of the Tab order, still takes the focus.
        QTest::mouseClick(t.view->m_editInput->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), t.view->m_editInput);
    }

    void aboutBoxShowsPictureVersionAndClose_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"button", "enter", "escape", "close"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void aboutBoxShowsPictureVersionAndClose()
    {
        QFETCH(QString, how);
        t.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.frame));
        QString caption, version;
        QSize picture;
        bool defaultClose = false, modalToFrame = false;
        ModalAnswerer answers;
        // This runs while the box is open, and t.command() below returns only after it has closed.
        // The findings are copied into locals and compared afterwards, because a failing QVERIFY
        // in here would only leave the lambda, with the box still open.
        answers.answerWith([&](QWidget *box) {
            caption = box->windowTitle();
            modalToFrame = box->parentWidget() == t.frame && box->isModal();
            for (QLabel *label : box->findChildren<QLabel *>()) {
                // A label without a picture has a null pixmap, and that tells the version text
                // from the picture.
                if (!label->pixmap().isNull())
                    picture = label->pixmap().size();
                else
                    version = label->text();
            }
            auto *close = box->findChild<QPushButton *>();
            defaultClose = close && close->isDefault() && close->text() == "Zamknij";
            // Enter works through the default button, while Escape and close() bypass the button,
            // so each way needs its own row.
            if (how == "button")
                close->click();
            else if (how == "enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (how == "escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        t.command(ID_APP_ABOUT);
        QVERIFY(answers.allAnswered());
        QCOMPARE(caption, QStringLiteral("O programie"));
        QCOMPARE(version, QStringLiteral("Qel Wersja 1.0"));
        QCOMPARE(picture, QSize(109, 80));
        QVERIFY(defaultClose);
        QVERIFY(modalToFrame);
        // Closing the About box must not close the main window with it.
        QVERIFY(t.frame->isVisible());
    }
};

// The class with Q_OBJECT is defined in a source file instead of a header, so its moc output has
// to be included after it.
QEL_TEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
