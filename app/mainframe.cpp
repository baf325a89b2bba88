// mainframe.cpp: the main window's actions, menus, toolbar and status bar, its fixed size and
// closing question, and the routing of a command identifier to the first target that has it.
#include "app/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include "app/analyses.h"
#include "app/lockkeys.h"
#include "app/qeldoc.h"
#include "app/qelview.h"

// One command of the window: its menu text, status prompt, key and toolbar image.
struct CommandInfo {
    int id;              // command identifier
    const char *text;    // menu text, "\t" before the key hint; empty for keys and buttons only
    const char *prompt;  // status-bar prompt, or null
    const char *key;     // accelerator in portable form, or null
    int image;           // image of the toolbar strip, or -1
    bool checkable;      // shown pressed or ticked while its state is on
};

// Each row becomes one QAction, stored in m_actions under its id, so an id may appear only once: a
// second row would replace the first in the hash. A new row puts the command in no menu and on no
// toolbar. createMenus and kToolbarButtons do that by id.
static const CommandInfo kCommands[] = {
    {ID_FILE_NEW, "", nullptr, "Ctrl+N", -1, false},
    {ID_FILE_OPEN, "&Otwórz...\tCtrl+O", "Otworzenie pliku z gramatyka", "Ctrl+O", 0, false},
    {ID_FILE_SAVE, "", "Zapisanie gramatyki do pliku", "Ctrl+S", -1, false},
    {ID_FILE_SAVE_AS, "Zapisz j&ako...", "Zapisanie gramatyki do pliku z podaniem jego nazwy",
     nullptr, 1, false},
    {ID_CHECK_GRAMMAR, "",
     "Uruchomienie procesu sprawdzania poprawności podanej gramatyki oraz wyznaczenie wyrazów "
     "pierwszych i następnych",
     nullptr, 2, false},
    {ID_SHOW_CORRECTED, "", "Pokazanie poprawionej gramatyki, o ile to możliwe", nullptr, 3, true},
    {ID_APP_ABOUT, "O programie...", "Informacje o programie, autorze i prawach autorskich",
     nullptr, 4, false},
    {ID_APP_EXIT, "Wyjście", "Zakończenie programu", nullptr, -1, false},
    {ID_VIEW_TOOLBAR, "P&asek narzędzi", "Włącza / wyłącza pasek narzędzi", nullptr, -1, true},
    {ID_VIEW_STATUS_BAR, "Pasek stanu", "Włącza / wyłącza pasek stanu", nullptr, -1, true},
    {ID_ANALYSIS_TEXTBOOK, "Analiza &podręcznikowa\tCtrl+T",
     "Analiza podręcznikowa sprawdzonej gramatyki: zbiory pierwsze i następne, tablica i konflikty "
     "LL(1)",
     "Ctrl+T", -1, false},
    {ID_ANALYSIS_SENTENCE, "Sprawdź &zdanie…\tCtrl+D",
     "Sprawdzenie, czy sprawdzona gramatyka wyprowadza podane zdanie, z drzewem wyprowadzenia",
     "Ctrl+D", -1, false},
    {ID_ANALYSIS_LR, "Analiza &LR…\tCtrl+L",
     "Automat, tablica ACTION/GOTO i konflikty analizy wstępującej sprawdzonej gramatyki",
     "Ctrl+L", -1, false},
    {ID_ANALYSIS_TRANSFORM, "P&rzekształcenia…",
     "Przekształcenia sprawdzonej gramatyki krok po kroku, z gramatyką po każdym kroku", nullptr,
     -1, false},
    {ID_ANALYSIS_EPSILON, "Znak słowa pustego…",
     "Nazwa symbolu oznaczającego słowo puste w oknach analiz", nullptr, -1, false},
    {ID_NEXT_PANE, "", nullptr, "F6", -1, false},
    {ID_PREV_PANE, "", nullptr, "Shift+F6", -1, false},
};

// Toolbar buttons in order; 0 stands for a separator.
static const int kToolbarButtons[] = {ID_FILE_OPEN,      ID_FILE_SAVE_AS, 0, ID_CHECK_GRAMMAR,
                                      ID_SHOW_CORRECTED, 0,               ID_APP_ABOUT};

// Only the frame's own commands. An id that is not here, such as ID_APP_EXIT, is refused by
// onCmdMsg, and routeCommand then offers it to the application.
const CommandEntry<CMainFrame> CMainFrame::kCommandTable[] = {
    {ID_VIEW_TOOLBAR, &CMainFrame::onViewToolbar},
    {ID_VIEW_STATUS_BAR, &CMainFrame::onViewStatusBar},
    {ID_ANALYSIS_TEXTBOOK, &CMainFrame::onAnalysisTextbook},
    {ID_ANALYSIS_SENTENCE, &CMainFrame::onAnalysisSentence},
    {ID_ANALYSIS_LR, &CMainFrame::onAnalysisLr},
    {ID_ANALYSIS_TRANSFORM, &CMainFrame::onAnalysisTransform},
    {ID_ANALYSIS_EPSILON, &CMainFrame::onAnalysisEpsilon},
};

// The images are compiled into the static library, whose resources are registered by hand.
static void initResources()
{
    // The macro has to be expanded outside any namespace, which is why it sits in a free function.
    // Without the call the linker may drop the resource data from a static library, and the
    // ":/res" paths would find nothing.
    Q_INIT_RESOURCE(qel);
}

// The window flags leave out the maximize button, since the window has one size. The order of the
// body matters: resources come before the icon, the view before the CAnalyses that receives it,
// the actions before the menus and toolbar that look them up, and both bars before
// updateCommandUI, whose call to commandCheck dereferences them. The document must not be null,
// while a null application is skipped when commands are routed.
CMainFrame::CMainFrame(CQelDoc *document, CCmdTarget *application)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_pDocument(document), m_pApplication(application)
{
    initResources();
    setObjectName(QString::number(IDR_MAINFRAME));
    QIcon icon(QStringLiteral(":/res/qel-32.png"));
    icon.addFile(QStringLiteral(":/res/qel-16.png"));
    setWindowIcon(icon);
    m_pView = new CQelView(this);
    setCentralWidget(m_pView);
    m_pAnalyses = new CAnalyses(m_pView, m_pDocument, this);
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    // A provisional size: the frame's extents are not known yet, so the client area gets the full
    // 710 x 493 until applyFixedSize takes the frame off.
    setFixedSize(FRAME_WIDTH, FRAME_HEIGHT);
    connect(m_pDocument, &CQelDoc::titleChanged, this, &CMainFrame::updateCaption);
    qApp->installEventFilter(this);  // lock keys change while any of our windows has the keyboard
    updateCaption();
    updateCommandUI();
}

// ==== actions, menus, toolbar, status bar ====

void CMainFrame::createActions()
{
    for (const CommandInfo &info : kCommands) {
        auto *action = new QAction(QString::fromUtf8(info.text), this);
        // updateCommandUI reads the identifier back from here to ask the targets for the action's
        // state.
        action->setData(info.id);
        action->setObjectName(QString::number(info.id));
        if (info.prompt)
            action->setStatusTip(QString::fromUtf8(info.prompt));
        if (info.key)
            action->setShortcut(QKeySequence(QString::fromLatin1(info.key)));
        action->setCheckable(info.checkable);
        action->setEnabled(info.id != ID_NEXT_PANE && info.id != ID_PREV_PANE);  // no split panes
        // Qt flips a checkable action before it emits triggered. routeCommand ends with
        // updateCommandUI, which sets the tick back to the state the targets report, so a command
        // that changed nothing leaves no wrong tick.
        connect(action, &QAction::triggered, this, [this, id = info.id] { routeCommand(id); });
        addAction(action);  // keys work wherever the focus is in the window
        m_actions.insert(info.id, action);
    }
}

// ID_FILE_NEW and ID_FILE_SAVE have no entry here. Their keys still work because createActions
// adds the actions to the window itself.
void CMainFrame::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Plik"));
    file->addAction(m_actions.value(ID_FILE_OPEN));
    file->addAction(m_actions.value(ID_FILE_SAVE_AS));
    file->addSeparator();
    file->addAction(m_actions.value(ID_APP_EXIT));
    QMenu *view = menuBar()->addMenu(QStringLiteral("&Widok"));
    view->addAction(m_actions.value(ID_VIEW_TOOLBAR));
    view->addAction(m_actions.value(ID_VIEW_STATUS_BAR));
    QMenu *analysis = menuBar()->addMenu(QStringLiteral("&Analiza"));
    analysis->addAction(m_actions.value(ID_ANALYSIS_TEXTBOOK));
    analysis->addAction(m_actions.value(ID_ANALYSIS_SENTENCE));
    analysis->addAction(m_actions.value(ID_ANALYSIS_LR));
    analysis->addAction(m_actions.value(ID_ANALYSIS_TRANSFORM));
    analysis->addSeparator();
    analysis->addAction(m_actions.value(ID_ANALYSIS_EPSILON));
    QMenu *help = menuBar()->addMenu(QStringLiteral("Pomo&c"));
    help->addAction(m_actions.value(ID_APP_ABOUT));
}

void CMainFrame::createToolBar()
{
    QPixmap strip(QStringLiteral(":/res/toolbar.png"));
    for (const CommandInfo &info : kCommands) {
        if (info.image < 0)
            continue;
        QAction *action = m_actions.value(info.id);
        // The strip holds square images side by side, so image 2 is cut from x = 64 to 95. The
        // highest index in kCommands is 4, which needs a strip at least 160 pixels wide.
        action->setIcon(QIcon(strip.copy(info.image * 32, 0, 32, 32)));
        action->setIconVisibleInMenu(false);  // the images belong to the toolbar only
    }
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QString::number(ID_VIEW_TOOLBAR));
    m_wndToolBar->setIconSize(QSize(32, 32));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : kToolbarButtons) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        m_wndToolBar->addAction(m_actions.value(id));
        // The button exists only once addAction has made it, so this has to come second. An id in
        // kToolbarButtons that has no row in kCommands would give a null action and a null button
        // here.
        m_wndToolBar->widgetForAction(m_actions.value(id))->installEventFilter(this);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    // The toolbar's visibility can change without its command being run, so the menu tick is
    // refreshed on the change itself.
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::updateCommandUI);
}

void CMainFrame::createStatusBar()
{
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QString::number(ID_VIEW_STATUS_BAR));
    m_wndStatusBar->setSizeGripEnabled(false);
    auto *message = new QLabel(QStringLiteral("Ready"), m_wndStatusBar);
    message->setObjectName(QString::number(ID_SEPARATOR));
    // The stretch of 1 gives this pane all the width the indicators leave. Status prompts cover it
    // while they show, but do not cover the permanent widgets added below.
    m_wndStatusBar->addWidget(message, 1);
    const char *const names[] = {"CAP", "NUM", "SCRL"};
    const int ids[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 3; ++i) {
        m_indicators[i] = new QLabel(m_wndStatusBar);
        m_indicators[i]->setObjectName(QString::number(ids[i]));
        m_indicators[i]->setAlignment(Qt::AlignCenter);
        m_indicators[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The width is reserved for the full name plus 10 pixels, because the label is empty while
        // its key is off and would otherwise shrink and shift its neighbours.
        m_indicators[i]->setMinimumWidth(fontMetrics().horizontalAdvance(names[i]) + 10);
        m_wndStatusBar->addPermanentWidget(m_indicators[i]);
    }
    setStatusBar(m_wndStatusBar);
    updateIndicators();
}

// QMainWindow asks for this menu on a right click on its bars; with null, none appears.
QMenu *CMainFrame::createPopupMenu()
{
    return nullptr;  // the bars are shown and hidden through "Widok" only
}

// ==== commands ====

void CMainFrame::routeCommand(int id)
{
    // The order is the priority: the first target whose onCmdMsg returns true ends the search, so
    // a command handled by the view never reaches the later ones.
    CCmdTarget *targets[] = {m_pView, m_pDocument, this, m_pApplication};
    for (CCmdTarget *target : targets) {
        if (target && target->onCmdMsg(id))
            break;
    }
    // Runs even when no target took the command, because Qt may already have flipped the action's
    // tick.
    updateCommandUI();
}

void CMainFrame::updateCommandUI()
{
    // The same order as in routeCommand, so that the state comes from the target that would get
    // the command first.
    CCmdTarget *targets[] = {m_pView, m_pDocument, this, m_pApplication};
    // as_const keeps the loop from detaching, and so copying, the shared hash.
    for (QAction *action : std::as_const(m_actions)) {
        if (!action->isCheckable())
            continue;
        for (CCmdTarget *target : targets) {
            // A negative answer means the command is not this target's, 0 means off and a positive
            // value on. If no target answers, the tick stays as it was.
            int state = target ? target->commandCheck(action->data().toInt()) : -1;
            if (state >= 0) {
                // setChecked emits toggled but not triggered, so refreshing a tick does not run
                // its command again.
                action->setChecked(state != 0);
                break;
            }
        }
    }
}

bool CMainFrame::onCmdMsg(int id)
{
    return dispatchCommand(this, kCommandTable, id);
}

// isHidden() tells whether the bar itself was hidden. isVisible() would also be false while the
// window is not yet shown, and the constructor's updateCommandUI would then clear both ticks.
int CMainFrame::commandCheck(int id) const
{
    if (id == ID_VIEW_TOOLBAR)
        return !m_wndToolBar->isHidden();
    if (id == ID_VIEW_STATUS_BAR)
        return !m_wndStatusBar->isHidden();
    return -1;
}

void CMainFrame::onViewToolbar()
{
    m_wndToolBar->setVisible(m_wndToolBar->isHidden());
}

void CMainFrame::onViewStatusBar()
{
    m_wndStatusBar->setVisible(m_wndStatusBar->isHidden());
}

// This handler and the four below only pass the command on. m_pAnalyses is made in the constructor
// before the actions, so it is set by the time a command can arrive.
void CMainFrame::onAnalysisTextbook()
{
    m_pAnalyses->showTextbook();
}

void CMainFrame::onAnalysisSentence()
{
    m_pAnalyses->showSentence();
}

void CMainFrame::onAnalysisLr()
{
    m_pAnalyses->showLr();
}

void CMainFrame::onAnalysisTransform()
{
    m_pAnalyses->showTransform();
}

void CMainFrame::onAnalysisEpsilon()
{
    m_pAnalyses->askEpsilon();
}

void CMainFrame::updateCaption()
{
    setWindowTitle(QStringLiteral("Qel - ") + m_pDocument->title());
}

// ==== window behaviour ====

// Makes the whole window, the window manager's frame included, 710 x 493 pixels; the frame's
// extents are known only once the window is shown and may arrive later.
void CMainFrame::applyFixedSize()
{
    // The difference is what the window manager adds. A frame adding 8 pixels in width and 33 in
    // height leaves a client area of 702 x 460; while no frame is reported the difference is zero.
    QSize frame = frameGeometry().size() - geometry().size();
    QSize client(FRAME_WIDTH - frame.width(), FRAME_HEIGHT - frame.height());
    // Setting the size can cause further events that lead back here. The comparison ends that
    // cycle once the size and both limits are right.
    if (client != size() || minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
}

bool CMainFrame::event(QEvent *event)
{
    bool result = QMainWindow::event(event);
    switch (event->type()) {
    // Points at which the frame's extents may have become known or changed since the last
    // computation.
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
        applyFixedSize();
        break;
    default:
        break;
    }
    return result;
}

// A window manager may still offer to maximize the window; it goes back to its one size.
void CMainFrame::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only the maximized bit is cleared, so a minimized state survives. The change brings another
    // WindowStateChange, which finds the bit clear and stops.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // Set through setSessionEnding when the desktop session ends; a question here would hold up
    // the logout.
    if (m_bSessionEnding) {
        event->accept();
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pytanie"),
                    QStringLiteral("Czy na pewno chcesz zakończyć program?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    // Enter answers yes by default. Escape counts as No, the only button with a rejecting role, so
    // the window stays open. ID_APP_EXIT calls close() and therefore comes through this question
    // too.
    if (box.exec() == QMessageBox::Yes)
        event->accept();
    else
        event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // One local file among the dragged URLs is enough. Plain text has no URLs and is refused.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    // Only the first local file is opened: of a web link, a.qel and b.qel, the signal carries
    // a.qel. CQelApp connects it to openDocumentFile, which may show a message box before this
    // handler returns.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            emit fileDropped(url.toLocalFile());
            return;
        }
    }
}

void CMainFrame::updateIndicators()
{
    LockKeys keys;
    // When the state cannot be read, all three labels go blank, and the short-circuit below keeps
    // keys from being looked at. The label indices follow the order in createStatusBar.
    bool known = readLockKeys(keys);
    m_indicators[0]->setText(known && keys.caps ? QStringLiteral("CAP") : QString());
    m_indicators[1]->setText(known && keys.num ? QStringLiteral("NUM") : QString());
    m_indicators[2]->setText(known && keys.scroll ? QStringLiteral("SCRL") : QString());
}

static bool isLockKey(int key)
{
    return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}

// Swallows the toolbar buttons' tooltips; follows the lock keys on every key and activation.
bool CMainFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // Returning true stops the event. The filter sits on the whole application, so the parent
        // test is what spares the tooltips of other widgets.
        return watched != this && watched->parent() == m_wndToolBar;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key event reaches the native window object first and then the widgets, possibly
        // several in turn. Testing for the window object refreshes the labels once per key instead
        // of at every step.
        if (watched->isWindowType() && isLockKey(static_cast<QKeyEvent *>(event)->key()))
            updateIndicators();
        // False lets the key go on to its receiver.
        return false;
    // The lock keys may have been switched while another program had the keyboard.
    case QEvent::ApplicationActivate:
        updateIndicators();
        return false;
    default:
        return false;
    }
}
