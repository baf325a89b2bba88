/* failing_fsync.c: preloaded into qel-cli by a test, so that the disk seems to fail to keep
   what was written: every fsync fails with EIO, as it does on a failing or full disk. */
#include <errno.h>

int fsync(int fd)
{
    (void)fd;
    errno = EIO;
    return -1;
}
