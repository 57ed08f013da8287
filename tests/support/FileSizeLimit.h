#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

// While it lives, no file this process writes can grow past the given size:
// a write beyond it fails (EFBIG) instead of raising SIGXFSZ. Tests use it to
// make a save fail at its write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes) {
        held = ::getrlimit(RLIMIT_FSIZE, &previous) == 0;
        oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit capped{static_cast<rlim_t>(bytes), previous.rlim_max};
        held = held && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeLimit() {
        if (held) {
            ::setrlimit(RLIMIT_FSIZE, &previous);
        }
        ::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return held; }

private:
    rlimit previous{};
    void (*oldHandler)(int) = SIG_DFL;
    bool held = false;
};
