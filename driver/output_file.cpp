// output_file.cpp: the results written through an own descriptor, into a device, FIFO or file in
// place, or as an unnamed temporary file that takes the name once it is whole.
#include "driver/output_file.h"

#include "driver/ending_signals.h"
#include "driver/work_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#if __has_include(<linux/fs.h>)  // not in the page's build, which writes no files
#include <linux/fs.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

// ==== names ====

static std::string folder_of(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

static std::string base_of(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor that `path` names when it is one of this process's own (a name in
// /proc/PID/fd or /proc/PID/task/TID/fd of this process, however the folder is reached:
// /dev/fd, /proc/self/fd, /proc/thread-self/fd); -1 otherwise.
static int own_descriptor(const std::string &path)
{
    const std::string base = base_of(path);
    if (base.empty() || base.size() > 9 || base.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    char real[PATH_MAX];
    if (!realpath(folder_of(path).c_str(), real))
        return -1;
    const std::string own = "/proc/" + std::to_string(getpid());  // then "/fd" or "/task/TID/fd"
    const std::string folder = real;
    if (folder.size() < own.size() + 3 || folder.compare(0, own.size(), own) != 0 ||
        folder.compare(folder.size() - 3, 3, "/fd") != 0)
        return -1;
    const std::string middle = folder.substr(own.size(), folder.size() - 3 - own.size());
    if (!middle.empty() && (middle.compare(0, 6, "/task/") != 0 || middle.size() == 6 ||
                            middle.find_first_not_of("0123456789", 6) != std::string::npos))
        return -1;
    return std::atoi(base.c_str());
}

// Follows symbolic links from `path` to the name that they end at, which need not exist yet, or
// to one of the process's own descriptors (`own`, else -1), whose link shows no path to follow.
static bool follow_links(std::string &path, int &own)
{
    for (int hops = 0; hops < 40; ++hops) {
        if ((own = own_descriptor(path)) >= 0)
            return true;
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

// ==== temporary names ====
// A temporary file's name is made and removed with the ending signals held, and is kept for the
// cleanup while it exists.

// linkat through /proc, since AT_EMPTY_PATH needs a privilege that a user lacks.
static int link_descriptor(int fd, const std::string &name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Keeps the name just made for the cleanup; when it cannot be kept, the name goes again.
static bool keep_for_cleanup(const std::string &name)
{
    if (cleanup_file(name))
        return true;
    unlink(name.c_str());
    errno = ENAMETOOLONG;
    return false;
}

// A new file from `pattern` ("…XXXXXX"); its descriptor, or -1 with errno.
static int make_temp_file(std::string &pattern)
{
    EndingSignalsHeld held;
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0 && !keep_for_cleanup(pattern)) {
        close(fd);
        return -1;
    }
    return fd;
}

// The unnamed file `fd` named from `pattern` ("…XXXXXX"); 0, or -1 with errno.
static int link_temp_file(int fd, std::string &pattern)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ std::random_device{}());
    const std::size_t x = pattern.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = x; i < pattern.size(); ++i)
            pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
        EndingSignalsHeld held;
        if (link_descriptor(fd, pattern) == 0)
            return keep_for_cleanup(pattern) ? 0 : -1;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// The named temporary file takes `target`'s place; 0, or -1 with errno (it is then still there).
static int commit_temp_file(const std::string &name, const std::string &target)
{
    EndingSignalsHeld held;
    int done = rename(name.c_str(), target.c_str());
    if (done == 0)
        forget_cleanup_file();
    return done;
}

static void discard_temp_file()
{
    EndingSignalsHeld held;
    remove_cleanup_file();
}

// ==== choosing the way ====

// A folder whose names may be added but never removed or replaced (chattr +a, +i).
static bool folder_keeps_its_names(const std::string &folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool keeps = false;
#ifdef FS_IOC_GETFLAGS
    long flags = 0;
    keeps = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#endif
    close(fd);
    return keeps;
}

// Whether a file put in the place of `st` would lose what the user relies on.
static bool replacement_loses(const std::string &target, const struct stat &st)
{
    return st.st_nlink > 1 || (geteuid() != 0 && st.st_uid != geteuid()) ||
           folder_keeps_its_names(folder_of(target));
}

bool OutputFile::open(const std::string &name)
{
    if (name.empty()) {
        kind_ = Kind::Own;
        fd_ = STDOUT_FILENO;
        return true;
    }
    std::string target = name;
    int own = -1;
    if (!follow_links(target, own))
        return false;
    if (own >= 0) {
        if (fcntl(own, F_GETFL) < 0)
            return false;  // EBADF: the descriptor is not open
        kind_ = Kind::Own;
        fd_ = own;
        return true;
    }
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !S_ISREG(st.st_mode))  // written as the user asked, never replaced
        return open_direct(target);
    if (!exists)
        return open_replacement(target, nullptr);
    // The user must be allowed to write FILE itself, not only its folder.
    int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (probe < 0)
        return false;
    close(probe);
    if (!replacement_loses(target, st) && open_replacement(target, &st))
        return true;
    return open_in_place(target);  // also where no temporary file can be made or made alike
}

bool OutputFile::open_direct(const std::string &target)
{
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    fd_ = ::open(target.c_str(), flags | (wait_for_reader_ ? 0 : O_NONBLOCK));
    if (fd_ < 0)
        return false;
    kind_ = Kind::Direct;
    struct stat st;
    if (fstat(fd_, &st) != 0 || S_ISREG(st.st_mode)) {  // a regular file put there meanwhile
        errno = EAGAIN;
        return false;
    }
    if (!wait_for_reader_ && fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)
        return false;
    return true;
}

bool OutputFile::open_in_place(const std::string &target)
{
    fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return false;
    kind_ = Kind::InPlace;
    return true;
}

// The unnamed file in `target`'s folder, with the mode, owner and group that the old file has
// (`old`) or a new file would get; false when it cannot be made so.
bool OutputFile::open_replacement(const std::string &target, const struct stat *old)
{
    const std::string folder = folder_of(target);
    // Linking the unnamed file in goes through /proc; without it the file is named at once.
    const bool unnamed = access("/proc/self/fd", X_OK) == 0;
    errno = EOPNOTSUPP;
#ifdef O_TMPFILE
    if (unnamed)
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);  // umask applies
#endif
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        temp_name_ = folder + "/." + base_of(target) + ".XXXXXX";
        fd_ = make_temp_file(temp_name_);
        if (fd_ < 0) {
            temp_name_.clear();
            return false;
        }
        mode_t mask = umask(0);
        umask(mask);
        if (!old && fchmod(fd_, 0666 & ~mask) != 0) {
            drop_replacement();
            return false;
        }
    }
    if (fd_ < 0)
        return false;
    kind_ = Kind::Replacement;
    target_ = target;
    target_exists_ = old != nullptr;
    struct stat mine;
    if (old && (fstat(fd_, &mine) != 0 ||
                ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
                 fchown(fd_, old->st_uid, old->st_gid) != 0) ||
                fchmod(fd_, old->st_mode & 07777) != 0)) {
        drop_replacement();
        return false;
    }
    return true;
}

// ==== writing ====

bool OutputFile::write(std::string_view bytes)
{
    return write_all(fd_, bytes);
}

// Gives the whole replacement its name: linked in as a new file, or named and renamed over the
// old one. False with errno, the old file as it was and no name of the replacement left.
bool OutputFile::put_in_place()
{
    if (temp_name_.empty()) {
        if (!target_exists_ && link_descriptor(fd_, target_) == 0)
            return true;
        if (target_exists_ || errno == EEXIST) {  // replaced, also a file made there meanwhile
            temp_name_ = folder_of(target_) + "/." + base_of(target_) + ".XXXXXX";
            if (link_temp_file(fd_, temp_name_) != 0) {
                temp_name_.clear();
                return false;
            }
        } else {
            return false;
        }
    }
    if (commit_temp_file(temp_name_, target_) != 0)
        return false;
    temp_name_.clear();
    return true;
}

bool OutputFile::finish()
{
    const Kind kind = kind_;
    if (kind == Kind::Own)
        return kind_ = Kind::None, true;
    bool ok = kind == Kind::Direct || fsync(fd_) == 0;
    int saved = errno;
    if (ok && kind == Kind::Replacement && !put_in_place())
        ok = false, saved = errno;
    if (close(fd_) != 0 && ok)
        ok = false, saved = errno;
    fd_ = -1;
    if (!temp_name_.empty()) {
        discard_temp_file();
        temp_name_.clear();
    }
    kind_ = Kind::None;
    if (!ok) {
        errno = saved;
        return false;
    }
    if (kind == Kind::Replacement) {  // the new name on the disk too
        int folder = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }
    return true;
}

void OutputFile::drop_replacement()
{
    int saved = errno;
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!temp_name_.empty())
        discard_temp_file();
    temp_name_.clear();
    kind_ = Kind::None;
    errno = saved;
}

OutputFile::~OutputFile()
{
    if (kind_ == Kind::Own)
        return;
    if (kind_ == Kind::Replacement) {
        drop_replacement();
        return;
    }
    if (fd_ >= 0)
        close(fd_);
}
