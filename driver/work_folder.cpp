// work_folder.cpp: the private folder of "qel.tmp", the file's creation in it, and the one
// loop that writes a text whole, for every file the shells write.
#include "driver/work_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

WorkFolder::WorkFolder(const char *prefix)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {  // mkdtemp makes it with mode 0700
        error_ = errno;
        return;
    }
    folder_ = pattern;
    file_ = folder_ + "/qel.tmp";
}

WorkFolder::~WorkFolder()
{
    remove();
}

void WorkFolder::remove() noexcept
{
    if (folder_.empty() || removed_)
        return;
    removed_ = true;
    unlink(file_.c_str());
    rmdir(folder_.c_str());
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int create_new_file(const std::string &path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return -1;
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
