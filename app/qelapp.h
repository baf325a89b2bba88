// qelapp.h: the application object: start-up (settings, translation, the document, the main
// window and the command line) and the commands About, New document and Exit.
#pragma once
#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <memory>

#include "app/commands.h"

class CMainFrame;
class CQelDoc;

class CQelApp : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CQelApp();
    ~CQelApp() override;

    // Start-up; `arguments` as QCoreApplication::arguments() gives them. False when the program
    // is to end at once (the file on the command line cannot be opened).
    bool initInstance(const QStringList &arguments);
    bool openDocumentFile(const QString &path);  // a file named or dropped: loaded as Open does

    CMainFrame *mainFrame() const { return m_pMainWnd.get(); }
    CQelDoc *document() const { return m_pDocument.get(); }
    bool onCmdMsg(int id) override;
    void onSessionEnding();  // the desktop asks the program to end with the session

private:
    static const CommandEntry<CQelApp> kCommandTable[];  // command identifier -> handler
    void onAppAbout();
    void onFileNew();
    void onAppExit();

    std::unique_ptr<CQelDoc> m_pDocument;     // the single document
    std::unique_ptr<CMainFrame> m_pMainWnd;   // the main window with the form view
    QTranslator m_translator;                 // Qt's own texts in Polish
};
