// qelapp.cpp: start-up of the window and the application's commands. Settings are kept under
// "Local AppWizard-Generated Applications"/"Qel" and nothing is ever written there.
#include "app/qelapp.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <csignal>

#include "app/aboutbox.h"
#include "app/mainframe.h"
#include "app/privatefolder.h"
#include "app/qeldoc.h"
#include "app/qelview.h"
#include "driver/analyzer.h"

const CommandEntry<CQelApp> CQelApp::kCommandTable[] = {
    {ID_APP_ABOUT, &CQelApp::onAppAbout},
    {ID_FILE_NEW, &CQelApp::onFileNew},
    {ID_APP_EXIT, &CQelApp::onAppExit},
};

CQelApp::CQelApp() = default;

CQelApp::~CQelApp()
{
    QCoreApplication::removeTranslator(&m_translator);
    removePrivateFolder();
}

// Names the settings and points them where nothing can be created, so that no settings file
// (Qt's file dialog keeps one of its own) is ever written.
static void setUpSettings()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Qel"));
    const QString nowhere = QStringLiteral("/dev/null/qel");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool CQelApp::initInstance(const QStringList &arguments)
{
    setUpSettings();
    std::signal(SIGPIPE, SIG_IGN);  // a FIFO whose reader has gone fails a save, not the program
    removePrivateFolderAtExit();  // before the folder is made, so that no signal can leave it
    int folderError = 0;  // a folder that cannot be made now is tried again, and reported, by Check
    ensurePrivateFolder(Analyzer::instance(), folderError);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &removePrivateFolder);
    if (m_translator.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_translator);
    m_pDocument = std::make_unique<CQelDoc>();
    m_pMainWnd = std::make_unique<CMainFrame>(m_pDocument.get(), this);
    connect(m_pMainWnd.get(), &CMainFrame::fileDropped, this, &CQelApp::openDocumentFile);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &CQelApp::onSessionEnding);
    QStringList files = arguments.mid(1);
    if (files.size() > 1) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Qel"),
                        QStringLiteral("Użycie: qel [PLIK]"), QMessageBox::Ok);
        box.exec();
        return false;
    }
    if (files.isEmpty()) {
        m_pDocument->onNewDocument();
        m_pMainWnd->view()->onInitialUpdate();
    } else if (!openDocumentFile(files.constFirst())) {
        return false;
    }
    m_pMainWnd->show();
    m_pMainWnd->setAcceptDrops(true);
    return true;
}

bool CQelApp::openDocumentFile(const QString &path)
{
    CQelView *view = m_pMainWnd->view();
    bool reported = false;  // the view has said why already (too large, or changed size while read)
    if (view->openGrammar(path, &reported)) {
        m_pDocument->onOpenDocument(path);
        view->onInitialUpdate();
        return true;
    }
    if (!reported) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Qel"),
                        QStringLiteral("Nie można otworzyć pliku %1.")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Ok, m_pMainWnd->isVisible() ? m_pMainWnd.get() : nullptr);
        box.exec();
    }
    return false;
}

bool CQelApp::onCmdMsg(int id)
{
    return dispatchCommand(this, kCommandTable, id);
}

void CQelApp::onAppAbout()
{
    CAboutBox about(m_pMainWnd.get());
    about.exec();
}

void CQelApp::onFileNew()
{
    m_pDocument->onNewDocument();
    m_pMainWnd->view()->onInitialUpdate();
}

// The desktop session is ending: the window is to close without its question, and the process
// may be ended without a quit, so its folder goes now (a check made after all makes a new one).
void CQelApp::onSessionEnding()
{
    m_pMainWnd->setSessionEnding();
    removePrivateFolder();
}

void CQelApp::onAppExit()
{
    m_pMainWnd->close();
}
