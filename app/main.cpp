// main.cpp: qel, the window: the application object starts up, then Qt's event loop runs.
#include <QApplication>

#include "app/qelapp.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    CQelApp theApp;
    if (!theApp.initInstance(QCoreApplication::arguments()))
        return 1;
    return QApplication::exec();
}
