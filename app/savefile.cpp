// savefile.cpp: the two ways a results file is written: through QSaveFile for regular files, and
// with plain POSIX writes into a device node or a FIFO. Called by the form view's Save results.
#include "app/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>

#include "driver/work_folder.h"

// Replaces the regular file at `path` (a link is followed) once every byte is written.
static bool replaceWhole(const QString &path, const std::string &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit();
}

// Writes into the device or FIFO already standing at `name`. Opened without waiting, so that a
// FIFO with no reader fails at once instead of freezing the window; then written blocking.
static bool writeInto(const QByteArray &name, const std::string &bytes)
{
    int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) &&
              ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && write_all(fd, bytes);
    return ::close(fd) == 0 && ok;
}

bool writeResultsFile(const QString &path, const std::string &bytes)
{
    QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)  // a new file, or a link to one, else unreachable
        return errno == ENOENT && replaceWhole(path, bytes);
    if (S_ISREG(st.st_mode))
        return replaceWhole(path, bytes);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode))
        return writeInto(name, bytes);
    return false;
}
