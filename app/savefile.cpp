// savefile.cpp: the Save results command's file, written through the driver's OutputFile, which
// never waits for a FIFO's reader here, so that the window does not freeze.
#include "app/savefile.h"

#include <QFile>

#include "driver/output_file.h"

bool writeResultsFile(const QString &path, const std::string &bytes)
{
    if (path.isEmpty())
        return false;  // the empty name is standard output for qel-cli; the window has none
    OutputFile out(false);
    const QByteArray name = QFile::encodeName(path);
    return out.open(name.toStdString()) && out.write(bytes) && out.finish();
}
