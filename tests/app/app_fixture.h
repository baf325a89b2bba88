// app_fixture.h: what the window's tests share: a main() that gives each test binary its own
// current folder (where "qel.tmp" goes) and settings folder, the application started as qel
// starts it, and small helpers for files.
#pragma once
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/mainframe.h"
#include "app/paneedit.h"
#include "app/qelapp.h"
#include "app/qeldoc.h"
#include "app/qelview.h"

// Runs the test object in a fresh current folder with an empty settings folder of its own.
#define QEL_TEST_MAIN(TestObject)                                                 \
    int main(int argc, char **argv)                                               \
    {                                                                             \
        QTemporaryDir home;                                                       \
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());      \
        QDir().mkpath(home.path() + "/work");                                     \
        QDir::setCurrent(home.path() + "/work");                                  \
        QApplication app(argc, argv);                                             \
        QApplication::setQuitOnLastWindowClosed(false);                           \
        TestObject test;                                                          \
        return QTest::qExec(&test, argc, argv);                                   \
    }

// Writes `bytes` to `path`; false when it cannot.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The application as qel starts it without arguments.
struct AppUnderTest {
    std::unique_ptr<CQelApp> app;
    CMainFrame *frame = nullptr;
    CQelView *view = nullptr;

    bool start(const QStringList &arguments = {QStringLiteral("qel")})
    {
        app = std::make_unique<CQelApp>();
        bool started = app->initInstance(arguments);
        frame = app->mainFrame();
        view = frame ? frame->view() : nullptr;
        if (view)  // the machine's free memory of the moment plays no part (tst_nomemory sets it)
            view->m_memInfoPath = "/nonexistent/meminfo";
        return started;
    }
    void stop()
    {
        app.reset();
        frame = nullptr;
        view = nullptr;
    }
    void command(int id) { frame->commandAction(id)->trigger(); }
};
