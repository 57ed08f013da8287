/*
 * Installs a global sound manager whose audio performance outputs nothing and appends each played
 * segment's name to a log shared with the recorder, which reads that log through played().
 */
#include "tests/support/SoundRecorder.h"

#include "engine/SoundManager.h"
#include "platform/audio/AudioPerformance.h"
#include "platform/audio/AudioSegment.h"

namespace {

class PlayRecorder final : public plat::AudioPerformance {
public:
    // The performance and the recorder share the log, so it stays alive whichever of them goes
    // first.
    explicit PlayRecorder(std::shared_ptr<std::vector<std::string>> log) : plays(std::move(log)) {}
    bool startOutput() override { return true; }
    void stopOutput() override {}
    // Paths get ids 1, 2, 3, ... in creation order.
    plat::AudioPathId createPath(const plat::AudioPathConfig&) override { return nextPath++; }
    void releasePath(plat::AudioPathId) override {}
    bool setPathVolume(plat::AudioPathId, int) override { return true; }
    bool play(const std::shared_ptr<plat::AudioSegment>& segment, uint32_t,
              plat::AudioPathId) override {
        plays->push_back(segment->name());
        return true;
    }
    void stopSegment(const plat::AudioSegment&) override {}
    void stopPath(plat::AudioPathId) override {}
    void stopAll() override {}
    bool setMasterTempo(float) override { return true; }

private:
    std::shared_ptr<std::vector<std::string>> plays;
    plat::AudioPathId nextPath = 1;
};

}  // namespace

SoundRecorder::SoundRecorder() : plays(std::make_shared<std::vector<std::string>>()) {
    gSoundManager = std::make_unique<SoundManager>();
    gSoundManager->init(std::make_unique<PlayRecorder>(plays));
    gSoundManager->loadSounds();
    // Drops any names logged while the sounds loaded, so a test sees only its own plays.
    plays->clear();
}

SoundRecorder::~SoundRecorder() {
    gSoundManager.reset();
}
