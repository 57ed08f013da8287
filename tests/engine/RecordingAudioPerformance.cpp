/*
 * Each AudioPerformance call is turned into a line of text and appended to the shared list, with
 * path ids and play flags converted to readable names. Calls that return a result report success,
 * except startOutput, which returns the value given to the constructor, and setPathVolume, which
 * checks the path id.
 */
#include "tests/engine/RecordingAudioPerformance.h"

bool RecordingAudioPerformance::startOutput() {
    record("startOutput");
    // Tests set this flag to false to simulate audio output that fails to open.
    return outputOpens;
}

void RecordingAudioPerformance::stopOutput() {
    record("stopOutput");
}

// Path ids are handed out in creation order starting at 1, so the first path is named "music" and
// the second "effects"; every config is kept for tests to inspect.
plat::AudioPathId RecordingAudioPerformance::createPath(const plat::AudioPathConfig& config) {
    pathConfigs.push_back(config);
    record("createPath " + pathName(nextPath));
    return nextPath++;
}

void RecordingAudioPerformance::releasePath(plat::AudioPathId path) {
    record("releasePath " + pathName(path));
}

bool RecordingAudioPerformance::setPathVolume(plat::AudioPathId path, int volume) {
    record("volume " + pathName(path) + " " + std::to_string(volume));
    // Only ids that createPath has already handed out count as success; 0 and ids not yet created
    // fail.
    return path != plat::kNoAudioPath && path < nextPath;
}

bool RecordingAudioPerformance::play(const std::shared_ptr<plat::AudioSegment>& segment,
                                     uint32_t flags, plat::AudioPathId path) {
    // Keeping the last segment holds it alive after the caller drops its own reference.
    lastPlayed = segment;
    record("play " + segment->name() + " " + flagNames(flags) + " " + pathName(path));
    return true;
}

void RecordingAudioPerformance::stopSegment(const plat::AudioSegment& segment) {
    record("stop " + segment.name());
}

void RecordingAudioPerformance::stopPath(plat::AudioPathId path) {
    record("stopPath " + pathName(path));
}

void RecordingAudioPerformance::stopAll() {
    record("stopAll");
}

bool RecordingAudioPerformance::setMasterTempo(float factor) {
    record("tempo " + std::to_string(factor));
    return true;
}

std::string RecordingAudioPerformance::pathName(plat::AudioPathId path) {
    switch (path) {
        case 0:
            return "none";
        case 1:
            return "music";
        case 2:
            return "effects";
        default:
            return "path" + std::to_string(path);
    }
}

// Known bits are listed in a fixed order and joined with "+", for example secondary plus measure
// gives "secondary+measure"; bits without a name are left out, and "now" means no named bit was
// set.
std::string RecordingAudioPerformance::flagNames(uint32_t flags) {
    std::string names;
    const auto add = [&](uint32_t bit, const char* name) {
        if (flags & bit) {
            names += names.empty() ? name : std::string("+") + name;
        }
    };
    add(plat::kAudioPlaySecondary, "secondary");
    add(plat::kAudioPlayOnDefault, "default");
    add(plat::kAudioPlayOnBeat, "beat");
    add(plat::kAudioPlayOnMeasure, "measure");
    return names.empty() ? "now" : names;
}
