#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Paths are UTF-8. The int results follow the C run time: 0 on success.
int renameFile(const std::string& from, const std::string& to);
int removeFile(const std::string& path);

bool fileExists(const std::string& path);
// Creates the directory and its missing parents with the given mode.
bool ensureDirectory(const std::string& path, unsigned mode = 0700);

// Reads the whole file; false when it cannot be opened or read, or is larger
// than maxBytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out,
                   size_t maxBytes = 64u * 1024u * 1024u);

// Replaces the file so that a crash at any moment leaves either the old or the
// new content: the data goes to a temporary file beside it, is flushed to disk,
// and is renamed over the old file. False (with the old file untouched) when
// any step fails. The temporary ("<name>.tmp.<pid>.<unique>") is created
// exclusively under a fresh name, so nothing planted beside the file (a
// symbolic link included) is written through. Temporaries of the same file
// left by a process that died mid-write are removed first.
bool writeFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode = 0600);

// Removes the temporaries writeFileAtomic left beside the file when their
// writer died before its rename: only regular files under the temporary names
// of this file whose process is gone. Other names, and the temporaries of a
// process still running, are never touched.
void removeStaleTemporaries(const std::string& path);

std::string parentDirectory(const std::string& path);

}  // namespace plat
