// main.cpp: qel, the window: the application object starts up, then Qt's event loop runs.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/qelapp.h"

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("Użycie: qel [PLIK]\n"
                   "Otwiera okno programu Qel, z gramatyką z PLIKU (*.qel), jeśli go podano.\n",
                   stdout);
        return 0;
    }
    QApplication application(argc, argv);
    CQelApp theApp;
    if (!theApp.initInstance(QCoreApplication::arguments()))
        return 1;
    return QApplication::exec();
}
