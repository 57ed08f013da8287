/*
 * Loads sound files: names are resolved against a search directory, read whole up to a size limit,
 * identified by their RIFF form and decoded into shared segments cached by file name. The mutex
 * guards only the directory and the cache. Reading and decoding run without it, so a slow file
 * does not hold up other threads.
 */
#include "platform/audio/AudioLoader.h"

#include <vector>

#include "platform/FileSystem.h"
#include "platform/PlatformLog.h"
#include "platform/audio/RiffFile.h"
#include "platform/audio/SegmentFile.h"
#include "platform/audio/WaveFile.h"

namespace plat {

namespace {
// Far above any sound the game ships; keeps a stray huge file from being read.
constexpr size_t kMaxSoundFileBytes = 32u * 1024u * 1024u;
}  // namespace

void AudioLoader::setSearchDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> hold(lock);
    directory = dir;
}

std::string AudioLoader::searchDirectory() const {
    std::lock_guard<std::mutex> hold(lock);
    return directory;
}

// Joins with exactly one slash: "data" or "data/" with "click.wav" both give "data/click.wav". An
// empty directory leaves the name as given.
std::string AudioLoader::pathOf(const std::string& fileName) const {
    std::lock_guard<std::mutex> hold(lock);
    if (directory.empty()) {
        return fileName;
    }
    return directory.back() == '/' ? directory + fileName : directory + "/" + fileName;
}

std::shared_ptr<AudioSegment> AudioLoader::decodeSegment(std::span<const uint8_t> bytes,
                                                         const std::string& name,
                                                         std::string& error) {
    // The form tag in the RIFF header picks the decoder, not the file name. The resulting segment
    // is named with the given name.
    const std::string form = RiffFile::peekForm(bytes);
    SegmentData sound;
    bool decoded = false;
    if (form == "WAVE") {
        decoded = WaveFile::decode(bytes, sound, error);
    } else if (form == "TTSG") {
        decoded = SegmentFile::decode(bytes, sound, error);
    } else {
        error = "neither a wave file nor a music segment";
    }
    if (!decoded) {
        return nullptr;
    }
    return std::make_shared<AudioSegment>(name, std::move(sound));
}

std::shared_ptr<AudioSegment> AudioLoader::loadSegment(const std::string& fileName) {
    {
        std::lock_guard<std::mutex> hold(lock);
        // The cache is keyed by the bare file name, so after the directory changes, the same name
        // still returns the segment loaded from the old folder.
        const auto it = cache.find(fileName);
        if (it != cache.end()) {
            return it->second;
        }
    }
    const std::string path = pathOf(fileName);
    std::vector<uint8_t> bytes;
    // Failures are not cached, so a later call reads the file again.
    if (!readWholeFile(path, bytes, kMaxSoundFileBytes)) {
        logLine("AudioLoader::loadSegment--> cannot read [%s]", path.c_str());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<AudioSegment> segment = decodeSegment(bytes, fileName, error);
    if (!segment) {
        logLine("AudioLoader::loadSegment--> refused [%s]: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(lock);
    // Another thread may have loaded the same file meanwhile; keep the first.
    const auto [it, added] = cache.emplace(fileName, std::move(segment));
    return it->second;
}

// Path configurations are read and decoded on every call; they are never cached.
bool AudioLoader::loadPathConfig(const std::string& fileName, AudioPathConfig& out) {
    const std::string path = pathOf(fileName);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, kMaxSoundFileBytes)) {
        logLine("AudioLoader::loadPathConfig--> cannot read [%s]", path.c_str());
        return false;
    }
    std::string error;
    if (!AudioPathConfig::decode(bytes, out, error)) {
        logLine("AudioLoader::loadPathConfig--> refused [%s]: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Erasing a name that is not cached does nothing.
void AudioLoader::releaseFromCache(const std::string& fileName) {
    std::lock_guard<std::mutex> hold(lock);
    cache.erase(fileName);
}

size_t AudioLoader::cachedCount() const {
    std::lock_guard<std::mutex> hold(lock);
    return cache.size();
}

}  // namespace plat
