// output.cpp: the results written to standard output, straight into a device or FIFO, or into
// a temporary file that replaces FILE by rename once it is whole.
#include "cli/output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/cleanup.h"
#include "driver/work_folder.h"

// Follows symbolic links from `path` to the name that they end at, which need not exist yet.
static bool follow_links(std::string &path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n < 0)
            return errno == EINVAL || errno == ENOENT;  // not a link, or nothing there yet
        if (n == static_cast<ssize_t>(sizeof target)) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(target, static_cast<std::size_t>(n));
        std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = path.substr(0, slash + 1) + next;
        path = next;
    }
    errno = ELOOP;
    return false;
}

static std::string folder_of(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool OutputFile::open(const std::string &name)
{
    if (name.empty()) {
        fd_ = STDOUT_FILENO;
        return true;
    }
    std::string target = name;
    if (!follow_links(target))
        return false;
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !S_ISREG(st.st_mode)) {  // written as the user asked, never replaced
        fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0;
    }
    if (exists) {  // the user must be allowed to write FILE itself, not only its folder
        int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0)
            return false;
        close(probe);
    }
    mode_t mask = umask(0);
    umask(mask);
    return open_replacement(target, exists ? st.st_mode & 07777 : 0666 & ~mask);
}

// The temporary file beside `target`, with the mode that FILE has or a new file would get.
bool OutputFile::open_replacement(const std::string &target, unsigned mode)
{
    std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder_of(target) + "/." + base + ".XXXXXX";
    fd_ = make_temp_output(pattern);
    if (fd_ < 0)
        return false;
    temporary_ = true;
    target_ = target;
    if (fchmod(fd_, mode) != 0) {
        int saved = errno;
        discard_temp_output();
        errno = saved;
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view bytes)
{
    return write_all(fd_, bytes);
}

bool OutputFile::finish()
{
    int fd = fd_;
    fd_ = -1;
    if (!temporary_)
        return fd == STDOUT_FILENO || close(fd) == 0;
    bool ok = fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok)
        ok = false, saved = errno;
    if (ok && commit_temp_output(target_) != 0)
        ok = false, saved = errno;
    temporary_ = false;
    if (!ok) {
        discard_temp_output();
        errno = saved;
        return false;
    }
    int folder = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {  // the rename on the disk too
        fsync(folder);
        close(folder);
    }
    return true;
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0 && fd_ != STDOUT_FILENO)
        close(fd_);
    if (temporary_)
        discard_temp_output();
}
