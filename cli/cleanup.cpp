// cleanup.cpp: qel-cli's cleanup installed: the shells' one cleanup (driver/ending_signals.cpp),
// which also removes -o's temporary file (driver/output_file.cpp) while it has a name.
#include "cli/cleanup.h"

#include <signal.h>

void install_cleanup()
{
    signal(SIGXFSZ, SIG_IGN);
    install_ending_cleanup();
}
