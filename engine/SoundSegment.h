#pragma once

#include <cstdint>
#include <memory>

#include "engine/SoundTypes.h"
#include "platform/audio/AudioLoader.h"
#include "platform/audio/AudioPerformance.h"

/*
================================================================================
SoundSegment

One loaded sound file of the sound manager's table: the segment, the
performance that plays it and the loader that cached it. A segment that
carries its own audio-path configuration gets a path of its own, used when
play() is given none.

play() refuses a segment that was never downloaded. The destructor takes the
file out of the loader's cache and releases the segment's own path; a play
still sounding keeps its sound data alive until it ends.
================================================================================
*/
class SoundSegment {
public:
    SoundSegment(plat::AudioPerformance& performance, plat::AudioLoader& loader,
                 std::shared_ptr<plat::AudioSegment> segment);
    ~SoundSegment();
    SoundSegment(const SoundSegment&) = delete;
    SoundSegment& operator=(const SoundSegment&) = delete;

    SoundResult play(uint32_t flags, plat::AudioPathId path);
    // Prepares the segment for playing. Our segments are decoded into memory
    // when they load, so this only marks them ready.
    SoundResult download();
    void stop();
    // Stays set for every later play.
    void setRepeats(int count);

    plat::AudioSegment& getSegment() const { return *segment; }
    plat::AudioPathId getOwnPath() const { return ownPath; }
    bool isDownloaded() const { return downloaded; }

private:
    plat::AudioPerformance& performance;
    plat::AudioLoader& loader;
    const std::shared_ptr<plat::AudioSegment> segment;
    plat::AudioPathId ownPath = plat::kNoAudioPath;
    bool downloaded = false;
};
