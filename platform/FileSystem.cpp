/*
 * Thin POSIX wrappers for paths and files, plus a writer that replaces a file atomically.
 * writeFileAtomic first sweeps dead writers' temporaries with removeStaleTemporaries, then writes
 * a mkostemp file beside the target, flushes it, renames it over the target and syncs the
 * directory. temporaryOwner ties a directory entry back to the process id embedded in its name, so
 * the sweep removes only the leftovers of writers that are gone. parentDirectory feeds
 * ensureDirectory's recursion, the sweep and the directory sync.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace plat {

int renameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int removeFile(const std::string& path) {
    return std::remove(path.c_str());
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool ensureDirectory(const std::string& path, unsigned mode) {
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    // An existing path answers by its type alone, so a regular file standing at path gives false
    // and nothing is created.
    if (::stat(path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    const std::string parent = parentDirectory(path);
    // Parents are made first through recursion; the parent != path test stops it at "/", whose
    // parent is itself, and a relative name without a slash has an empty parent and stops there.
    if (!parent.empty() && parent != path && !ensureDirectory(parent, mode)) {
        return false;
    }
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) {
        return true;
    }
    // Another thread or process may create the directory between stat and mkdir; EEXIST is then
    // success as long as what stands there now is a directory.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentDirectory(const std::string& path) {
    size_t end = path.size();
    // Trailing slashes are skipped before the search, so "/a/b/" gives "/a", "/a" gives "/", and a
    // bare "name" gives the empty string.
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    const size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) {
        return std::string();
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            // A read interrupted by a signal is retried rather than treated as a failure.
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        // The cap is checked before each append, so out never grows past maxBytes; on any failure
        // it is cleared below, so a caller never sees partial content.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (!ok) {
        out.clear();
    }
    return ok;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp.";

bool allDigits(std::string_view text) {
    // At most nine digits, so the stol in temporaryOwner cannot overflow a long, and empty text is
    // never read as a process id.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in the name of one of writeFileAtomic's temporaries of the
// file named base ("<base>.tmp.<pid>.<six letters or digits>", or the
// "<base>.tmp<pid>" of earlier versions); 0 for any other name.
long temporaryOwner(std::string_view base, std::string_view name) {
    // Example: base "settings" and name "settings.tmp.4242.Ab3xYz" leave rest "4242.Ab3xYz"; the
    // dot is at 4 with six letters or digits after it, so "4242" gives 4242. The name
    // "settings.tmp77" gives 77, and "settings.tmp.4242" without a suffix gives 0.
    if (name.size() <= base.size() || name.substr(0, base.size()) != base) {
        return 0;
    }
    std::string_view rest = name.substr(base.size());
    if (rest.substr(0, kTemporaryMark.size()) == kTemporaryMark) {
        rest.remove_prefix(kTemporaryMark.size());
        const size_t dot = rest.find('.');
        // Exactly six characters after the pid, the length mkostemp fills in for the six X's.
        if (dot == std::string_view::npos || rest.size() - dot - 1 != 6) {
            return 0;
        }
        const std::string_view unique = rest.substr(dot + 1);
        if (!std::all_of(unique.begin(), unique.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
            return 0;
        }
        rest = rest.substr(0, dot);
    } else if (rest.substr(0, 4) == ".tmp") {
        rest.remove_prefix(4);
    } else {
        return 0;
    }
    return allDigits(rest) ? std::stol(std::string(rest)) : 0;
}

bool writeAll(int fd, const uint8_t* p, size_t size) {
    // write may take only part of the buffer, so the loop advances by what was written until
    // nothing is left.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool writeFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode) {
    removeStaleTemporaries(path);
    // A fresh, unique name created exclusively: a file or link planted under
    // a guessed name can neither be written through nor take the rename.
    std::string temp = path + std::string(kTemporaryMark) + std::to_string(::getpid()) + ".XXXXXX";
    // mkostemp rewrites the X's inside temp itself, so temp then holds the real name used by the
    // rename and unlink below.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size);
    // mkostemp creates the file with mode 0600; fchmod sets the requested mode before the rename
    // makes the file visible under path.
    ok = ok && ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    ok = ok && ::fsync(fd) == 0;
    // close is evaluated first and unconditionally, so the descriptor is released even after a
    // failed write, and a failing close also fails the save.
    ok = (::close(fd) == 0) && ok;
    // On any failure the temporary is removed and path is left untouched.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = parentDirectory(path);
    // A path without a slash lives in the current directory; a failed directory sync is ignored
    // because the rename has already taken place.
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string dirPath = parentDirectory(path);
    // The bare file name, compared against each directory entry: "/x/settings" gives "settings",
    // and so does "/settings", whose directory is "/".
    const std::string base = path.substr(dirPath.empty() ? 0 : path.rfind('/') + 1);
    DIR* dir = ::opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir) {
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const long owner = temporaryOwner(base, name);
        // This process's own temporaries may belong to a save running on another thread, so they
        // are skipped.
        if (owner <= 0 || owner == self) {
            continue;
        }
        // Only a writer that is gone leaves its temporary behind for good;
        // another process's save in flight is left alone.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        // Checked without following links and relative to the open directory, so only a regular
        // file in that directory is unlinked, never a link or a subdirectory.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace plat
