// leak_check.h: whether this build of qel-cli checks for leaks at its end. Built with
// AddressSanitizer, whose leak check looks for blocks that nothing points to, qel-cli releases
// what it made as the window does, so that the check covers the release too; otherwise the
// process's end gives the memory of its last records back at once.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QEL_CLI_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QEL_CLI_CHECKS_LEAKS 1
#endif
#endif
#ifndef QEL_CLI_CHECKS_LEAKS
#define QEL_CLI_CHECKS_LEAKS 0
#endif
