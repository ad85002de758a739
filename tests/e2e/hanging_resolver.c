// SPDX-License-Identifier: GPL-3.0-or-later
// A name server that never answers, for the tests: preloaded into a program (LD_PRELOAD) or
// linked into a test, it makes every lookup of a name under the reserved .test and .example
// domains hang ZONVEX_HANG_SECONDS seconds (20 when unset) and then fail, as a dead name
// server or a captive portal does; a name under them whose first label is "unknown" fails at
// once, as a name that does not exist. Every other lookup goes to the C library's. Each name
// that hangs is written as a line to the file ZONVEX_HANG_LOG names, if set.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

static int Hangs(const char* name) {
    if (!name) return 0;
    const size_t length = strlen(name);
    static const char* const suffixes[] = {".test", ".example"};
    for (size_t i = 0; i < sizeof suffixes / sizeof *suffixes; ++i) {
        const size_t n = strlen(suffixes[i]);
        if (length >= n && strcasecmp(name + length - n, suffixes[i]) == 0) return 1;
    }
    return 0;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result) {
    if (Hangs(node) && strncasecmp(node, "unknown.", 8) == 0) return EAI_NONAME;
    if (Hangs(node)) {
        const char* log = getenv("ZONVEX_HANG_LOG");
        const int fd = log ? open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
        if (fd >= 0) {
            if (write(fd, node, strlen(node)) >= 0 && write(fd, "\n", 1) >= 0) {
            }
            close(fd);
        }
        const char* seconds = getenv("ZONVEX_HANG_SECONDS");
        struct timespec left = {seconds ? atoi(seconds) : 20, 0};
        while (nanosleep(&left, &left) != 0) {
        }
        return EAI_AGAIN;
    }
    typedef int (*Lookup)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static Lookup next;
    if (!next) next = (Lookup)dlsym(RTLD_NEXT, "getaddrinfo");
    return next ? next(node, service, hints, result) : EAI_FAIL;
}
