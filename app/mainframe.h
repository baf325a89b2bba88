// mainframe.h: the main window: menu bar, toolbar and status bar around the form view, a fixed
// size of 710 x 493 pixels, the closing question, and the routing of commands by identifier.
#pragma once
#include <QHash>
#include <QMainWindow>

#include "app/commands.h"

class CAnalyses;
class CQelDoc;
class CQelView;
class QLabel;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    CMainFrame(CQelDoc *document, CCmdTarget *application);

    CQelView *view() const { return m_pView; }
    CAnalyses *analyses() const { return m_pAnalyses; }
    QToolBar *toolBar() const { return m_wndToolBar; }
    QAction *commandAction(int id) const { return m_actions.value(id); }
    void routeCommand(int id);  // view, document, frame, application: the first that handles it
    void updateCommandUI();     // buttons and menu ticks from the targets' state
    void setSessionEnding() { m_bSessionEnding = true; }

    bool onCmdMsg(int id) override;
    int commandCheck(int id) const override;
    QMenu *createPopupMenu() override;

    static constexpr int FRAME_WIDTH = 710;   // the whole window, frame included
    static constexpr int FRAME_HEIGHT = 493;

signals:
    void fileDropped(const QString &path);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static const CommandEntry<CMainFrame> kCommandTable[];  // command identifier -> handler
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void onViewToolbar();
    void onViewStatusBar();
    void onAnalysisTextbook();
    void onAnalysisSentence();
    void onAnalysisLr();
    void onAnalysisTransform();
    void onAnalysisEpsilon();
    void updateCaption();
    void updateIndicators();
    void applyFixedSize();

    QStatusBar *m_wndStatusBar = nullptr;  // message pane and the three lock indicators
    QToolBar *m_wndToolBar = nullptr;      // five buttons of 32 x 32 pixels
    CQelDoc *m_pDocument;                  // the single document, not owned
    CCmdTarget *m_pApplication;            // last target of every command, not owned
    CQelView *m_pView = nullptr;           // the form, owned as the central widget
    CAnalyses *m_pAnalyses = nullptr;      // the "Analiza" menu's windows, owned
    QHash<int, QAction *> m_actions;       // one action per command identifier
    QLabel *m_indicators[3] = {};          // CAP, NUM, SCRL
    bool m_bSessionEnding = false;         // closing for the end of the session: no question
};
