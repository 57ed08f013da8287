#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/audio/AudioPathConfig.h"
#include "platform/audio/AudioSegment.h"

namespace plat {

/*
================================================================================
AudioLoader

Finds sound files in its search folder, decodes them and keeps what it loaded,
so that one file name always gives the same segment object until it is
released from the cache.

A file is recognised by its content, not its name: a RIFF WAVE file and one of
our music segments both load as a segment whatever they are called. A file
that cannot be read or is not a sound is refused: null (or false), with a log
line naming the file and the reason. Safe to call from several threads.

  plat::AudioLoader loader;
  loader.setSearchDirectory(plat::dataDirectory());
  std::shared_ptr<plat::AudioSegment> click = loader.loadSegment("click.wav");
================================================================================
*/
class AudioLoader {
public:
    // Changing the folder keeps the segments already cached.
    void setSearchDirectory(const std::string& directory);
    std::string searchDirectory() const;

    std::shared_ptr<AudioSegment> loadSegment(const std::string& fileName);
    bool loadPathConfig(const std::string& fileName, AudioPathConfig& out);

    // Forgets the cached segment of that file; holders keep theirs.
    void releaseFromCache(const std::string& fileName);
    size_t cachedCount() const;

    // Decodes a wave file or a music segment held in memory.
    static std::shared_ptr<AudioSegment> decodeSegment(std::span<const uint8_t> bytes,
                                                       const std::string& name, std::string& error);

private:
    std::string pathOf(const std::string& fileName) const;

    mutable std::mutex lock;
    std::string directory;
    std::map<std::string, std::shared_ptr<AudioSegment>, std::less<>> cache;
};

}  // namespace plat
