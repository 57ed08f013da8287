/*
 * Wraps one loaded segment for playing. The constructor gives the segment a private audio path
 * when its data carries a path configuration. play sends the sound to the caller's path, or to
 * that private one when none is given. The destructor takes the file out of the loader's cache and
 * releases the path. play refuses to start anything until download has succeeded.
 */
#include "engine/SoundSegment.h"

SoundSegment::SoundSegment(plat::AudioPerformance& perf, plat::AudioLoader& load,
                           std::shared_ptr<plat::AudioSegment> seg)
    : performance(perf), loader(load), segment(std::move(seg)) {
    if (segment && segment->data().pathConfig) {
        ownPath = performance.createPath(*segment->data().pathConfig);
    }
}

SoundSegment::~SoundSegment() {
    if (segment) {
        loader.releaseFromCache(segment->name());
    }
    if (ownPath != plat::kNoAudioPath) {
        performance.releasePath(ownPath);
    }
}

SoundResult SoundSegment::play(uint32_t flags, plat::AudioPathId path) {
    // This check comes before the segment check. A null segment is never marked by download, so
    // play on it reports notDownloaded.
    if (!downloaded) {
        return SoundResult::notDownloaded;
    }
    if (!segment) {
        return SoundResult::notInitialised;
    }
    // The fallback can itself be kNoAudioPath when the segment carried no path configuration.
    const plat::AudioPathId target = path != plat::kNoAudioPath ? path : ownPath;
    return performance.play(segment, flags, target) ? SoundResult::ok : SoundResult::failed;
}

SoundResult SoundSegment::download() {
    if (!segment) {
        return SoundResult::notInitialised;
    }
    downloaded = true;
    return SoundResult::ok;
}

void SoundSegment::stop() {
    if (segment) {
        performance.stopSegment(*segment);
    }
}

void SoundSegment::setRepeats(int count) {
    if (segment) {
        segment->setRepeats(count);
    }
}
