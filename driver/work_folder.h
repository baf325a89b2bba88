// work_folder.h: the private folder in which one process keeps its "qel.tmp", shared by the
// window and qel-cli. The folder is made with mkdtemp under $TMPDIR (else /tmp), mode 0700, so
// that two processes, two users or an unwritable working folder never meet; "qel.tmp" is made
// in it afresh for every run with O_EXCL | O_NOFOLLOW, never written through an existing name.
#pragma once
#include <string>
#include <string_view>

class WorkFolder {
public:
    // Makes the folder; ok() says whether that worked, error() the errno when it did not.
    explicit WorkFolder(const char *prefix = "qel");
    ~WorkFolder();  // remove()
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool ok() const { return !folder_.empty(); }
    int error() const { return error_; }
    const std::string &path() const { return folder_; }  // empty when not made
    const std::string &temp_file() const { return file_; }  // path() + "/qel.tmp"

    // Removes "qel.tmp" and the folder; nothing once removed. Does not allocate and calls only
    // unlink and rmdir, so that a signal handler may call it.
    void remove() noexcept;

private:
    std::string folder_;  // the folder made, or empty
    std::string file_;    // "qel.tmp" in it
    int error_ = 0;       // errno of a failed mkdtemp
    volatile bool removed_ = false;
};

// Makes `path` as a new, empty file for writing (mode 0600), after removing a file that an
// earlier run left at that name. O_EXCL | O_NOFOLLOW: a name that some other file takes again
// meanwhile (a link, a FIFO, another user's file) is never opened. -1 with errno on failure.
int create_new_file(const std::string &path);

// Writes all of `bytes` to `fd`, again after an interruption (EINTR) and after a short write;
// false, with errno (EIO where a write took nothing without saying why), when it cannot.
bool write_all(int fd, std::string_view bytes);
