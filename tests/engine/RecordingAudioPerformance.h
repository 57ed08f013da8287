#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPerformance.h"

// A performance that plays nothing and writes down every call, as text the
// tests compare with: "play SegMenu.sgt default music", "stop seg1groove1.sgt",
// "stopPath effects", "volume music -183". The calls go to a list the test
// holds, so they can be read after the sound manager destroyed the recorder.
class RecordingAudioPerformance final : public plat::AudioPerformance {
public:
    using Calls = std::vector<std::string>;

    RecordingAudioPerformance(std::shared_ptr<Calls> recorded, bool opens)
        : calls(std::move(recorded)), outputOpens(opens) {}

    bool startOutput() override;
    void stopOutput() override;
    plat::AudioPathId createPath(const plat::AudioPathConfig& config) override;
    void releasePath(plat::AudioPathId path) override;
    bool setPathVolume(plat::AudioPathId path, int volume) override;
    bool play(const std::shared_ptr<plat::AudioSegment>& segment, uint32_t flags,
              plat::AudioPathId path) override;
    void stopSegment(const plat::AudioSegment& segment) override;
    void stopPath(plat::AudioPathId path) override;
    void stopAll() override;
    bool setMasterTempo(float factor) override;

    // Paths are named by the order they were made: "music", then "effects".
    static std::string pathName(plat::AudioPathId path);
    static std::string flagNames(uint32_t flags);

    std::vector<plat::AudioPathConfig> pathConfigs;
    std::shared_ptr<plat::AudioSegment> lastPlayed;

private:
    void record(std::string call) { calls->push_back(std::move(call)); }

    const std::shared_ptr<Calls> calls;
    bool outputOpens;
    plat::AudioPathId nextPath = 1;
};
