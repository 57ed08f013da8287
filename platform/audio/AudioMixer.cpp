/*
 * Mixes every voice into interleaved float stereo under one mutex, with time kept in `now`, the
 * count of output frames mixed. play() places a voice's start on the current primary's beat grid
 * and, for a new primary, cancels or ends earlier primaries. Stops set a stop frame, so a voice
 * already heard fades out instead of vanishing. mix() sums each voice through mixVoice(), which
 * resamples, applies path and velocity gain, runs the fade and the repeats. It then drops finished
 * voices and advances `now`.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/PlatformLog.h"
#include "platform/audio/SdlAudioOutput.h"

namespace plat {

namespace {
constexpr float kMinMasterTempo = 0.01f;
constexpr float kMaxMasterTempo = 100.0f;

int clampVolume(int volume) {
    return std::clamp(volume, AudioPathConfig::kSilentVolume, 0);
}

// Hundredths of a decibel to an amplitude factor; the bottom of the range is
// silence rather than a faint -96 dB.
float volumeGain(int volume) {
    if (volume <= AudioPathConfig::kSilentVolume) {
        return 0.0f;
    }
    // Dividing hundredths of a decibel by 2000 gives dB/20: -600 gives 10^-0.3, about 0.501, and
    // -2000 gives 0.1.
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Loudness follows velocity squared (40 log10(v / 127) dB), the curve
// synthesizers use for note velocity, so a hook that plays notes at 0.75 of
// their velocity plays the segment at 0.5625 of its amplitude.
float velocityGain(const VelocityHook& hook, int noteVelocity) {
    if (!hook) {
        return 1.0f;
    }
    // The answer is held to 0..127 and divided by the rendered velocity, which validate() requires
    // to be 1..127; rendered 100 with an answer of 200 plays at 127, a ratio of 1.27 and a gain
    // near 1.61.
    const int played = std::clamp(hook(noteVelocity), 0, 127);
    const float ratio = static_cast<float>(played) / static_cast<float>(noteVelocity);
    return ratio * ratio;
}
}  // namespace

// The output rate is held to the same 1000..192000 range that segments must use; the output stays
// unopened until startOutput().
AudioMixer::AudioMixer(int outputRate, std::unique_ptr<AudioOutput> out)
    : rate(std::clamp(outputRate, SegmentData::kMinSampleRate, SegmentData::kMaxSampleRate)),
      output(std::move(out)) {}

AudioMixer::~AudioMixer() {
    stopOutput();
}

bool AudioMixer::startOutput() {
    if (!output) {
        output = std::make_unique<SdlAudioOutput>();
    }
    if (output->open(*this)) {
        return true;
    }
    logLine("AudioMixer::startOutput--> no sound device, playing silently");
    // The null output takes the failed one's place, so stopOutput() still has something to close,
    // and mix() can still be called directly.
    output = std::make_unique<NullAudioOutput>();
    return false;
}

void AudioMixer::stopOutput() {
    // Not under the lock: closing waits for a pull, and a pull takes the lock.
    if (output) {
        output->close();
    }
}

AudioPathId AudioMixer::createPath(const AudioPathConfig& config) {
    std::lock_guard<std::mutex> hold(lock);
    // Ids count up from 1 and are never reused, so a released id names no later path.
    if (paths.size() >= kMaxPaths) {
        logLine("AudioMixer::createPath--> too many audio paths");
        return kNoAudioPath;
    }
    Path path;
    path.id = nextPathId++;
    path.volume = clampVolume(config.volume);
    path.gain = volumeGain(path.volume);
    paths.push_back(path);
    return path.id;
}

void AudioMixer::releasePath(AudioPathId id) {
    std::lock_guard<std::mutex> hold(lock);
    std::erase_if(voices, [id](const Voice& v) { return v.path == id; });
    std::erase_if(paths, [id](const Path& p) { return p.id == id; });
}

bool AudioMixer::setPathVolume(AudioPathId id, int volume) {
    std::lock_guard<std::mutex> hold(lock);
    for (Path& p : paths) {
        if (p.id == id) {
            p.volume = clampVolume(volume);
            p.gain = volumeGain(p.volume);
            return true;
        }
    }
    return false;
}

std::optional<int> AudioMixer::pathVolume(AudioPathId id) const {
    std::lock_guard<std::mutex> hold(lock);
    if (const Path* p = findPath(id)) {
        return p->volume;
    }
    return std::nullopt;
}

const AudioMixer::Path* AudioMixer::findPath(AudioPathId id) const {
    for (const Path& p : paths) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

double AudioMixer::sourceStep(const SegmentData& sound) const {
    // Source frames consumed per output frame: a 22050 Hz sound at a 44100 Hz output steps 0.5,
    // and 1.0 under a master tempo of 2.
    return static_cast<double>(sound.sampleRate) / rate * tempoFactor;
}

const AudioMixer::Voice* AudioMixer::timingPrimary() const {
    // Some primaries are passed over: those finished, those fading and those past their stop
    // frame. Of the rest, the sounding one that started last wins, else the waiting one that
    // starts first.
    const Voice* sounding = nullptr;
    const Voice* pending = nullptr;
    for (const Voice& v : voices) {
        if (!v.primary || v.finished || v.fadeLeft >= 0 || v.stopAt <= now) {
            continue;
        }
        if (v.start <= now) {
            if (!sounding || v.start >= sounding->start) {
                sounding = &v;
            }
        } else if (!pending || v.start < pending->start) {
            pending = &v;
        }
    }
    return sounding ? sounding : pending;
}

uint64_t AudioMixer::startFrameFor(const AudioSegment& segment, uint32_t flags) const {
    AudioBoundary boundary = AudioBoundary::Immediate;
    // Measure wins over beat when both flags are set, and with kAudioPlayOnDefault a segment's own
    // non-immediate boundary overrides both.
    if (flags & kAudioPlayOnMeasure) {
        boundary = AudioBoundary::Measure;
    } else if (flags & kAudioPlayOnBeat) {
        boundary = AudioBoundary::Beat;
    }
    if ((flags & kAudioPlayOnDefault) &&
        segment.data().defaultBoundary != AudioBoundary::Immediate) {
        boundary = segment.data().defaultBoundary;
    }
    if (boundary == AudioBoundary::Immediate) {
        return now;
    }
    const Voice* primary = timingPrimary();
    if (!primary) {
        return now;
    }
    if (primary->start > now) {
        // It has not begun yet: its first beat is the next one.
        return primary->start;
    }
    const SegmentData& timing = primary->segment->data();
    // 22050 Hz at 120 beats a minute gives 11025 source frames per beat; position counts within
    // the current pass, so a repeating primary's grid restarts each pass.
    const double sourcePerBeat = timing.sampleRate * 60.0 / timing.tempo;
    const double unit = boundary == AudioBoundary::Beat ? 1.0 : timing.beatsPerMeasure;
    const double beat = primary->position / sourcePerBeat;
    // A start requested right on a boundary (to within rounding) takes it.
    const double next = std::ceil(beat / unit - 1e-6) * unit;
    // At beat 2.5 of a 4-beat measure with 11025 frames a beat and a step of 0.5, next is 4 and
    // the wait is 1.5 beats. That is 16537.5 source frames, or 33075 output frames.
    const double wait = (next - beat) * sourcePerBeat / sourceStep(timing);
    return now + static_cast<uint64_t>(std::llround(std::max(0.0, wait)));
}

bool AudioMixer::play(const std::shared_ptr<AudioSegment>& segment, uint32_t flags,
                      AudioPathId path) {
    std::lock_guard<std::mutex> hold(lock);
    if (!segment || !findPath(path)) {
        return false;
    }
    dropFinished();
    if (voices.size() >= kMaxVoices) {
        logLine("AudioMixer::play--> too many sounds at once, [%s] dropped",
                segment->name().c_str());
        return false;
    }
    Voice voice;
    voice.segment = segment;
    voice.path = path;
    voice.primary = (flags & kAudioPlaySecondary) == 0;
    // The start is placed before older primaries are ended, so it follows the grid of the primary
    // playing now.
    voice.start = startFrameFor(*segment, flags);
    // The repeat count and hook are copied here, so a later setRepeats() or setVelocityHook()
    // leaves this voice as it is.
    voice.passesLeft = segment->repeats();
    voice.hook = segment->velocityHook();
    if (voice.primary) {
        // The newest request wins: a primary still waiting at or after this
        // start never plays; the one sounding ends where this one begins.
        for (Voice& v : voices) {
            if (!v.primary || v.finished) {
                continue;
            }
            if (v.start >= voice.start) {
                v.finished = true;
            } else {
                v.stopAt = std::min(v.stopAt, voice.start);
            }
        }
        dropFinished();
    }
    voices.push_back(std::move(voice));
    return true;
}

void AudioMixer::stopVoice(Voice& v) {
    // A voice starting at or after now has had no frame mixed, so it is removed outright. One
    // already heard fades from now, or from an earlier stop frame already set.
    if (v.start >= now) {
        // Not heard yet: nothing to fade.
        v.finished = true;
    } else {
        v.stopAt = std::min(v.stopAt, now);
    }
}

void AudioMixer::stopSegment(const AudioSegment& segment) {
    std::lock_guard<std::mutex> hold(lock);
    for (Voice& v : voices) {
        if (v.segment.get() == &segment) {
            stopVoice(v);
        }
    }
    dropFinished();
}

void AudioMixer::stopPath(AudioPathId path) {
    std::lock_guard<std::mutex> hold(lock);
    for (Voice& v : voices) {
        if (v.path == path) {
            stopVoice(v);
        }
    }
    dropFinished();
}

void AudioMixer::stopAll() {
    std::lock_guard<std::mutex> hold(lock);
    for (Voice& v : voices) {
        stopVoice(v);
    }
    dropFinished();
}

bool AudioMixer::setMasterTempo(float factor) {
    if (!std::isfinite(factor) || factor < kMinMasterTempo || factor > kMaxMasterTempo) {
        logLine("AudioMixer::setMasterTempo--> factor out of range [%f]", factor);
        return false;
    }
    std::lock_guard<std::mutex> hold(lock);
    tempoFactor = factor;
    return true;
}

uint64_t AudioMixer::framesMixed() const {
    std::lock_guard<std::mutex> hold(lock);
    return now;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard<std::mutex> hold(lock);
    size_t count = 0;
    for (const Voice& v : voices) {
        count += v.finished ? 0 : 1;
    }
    return count;
}

void AudioMixer::dropFinished() {
    // Erasing moves voices, so no Voice pointer, such as timingPrimary()'s result, may be held
    // across this.
    std::erase_if(voices, [](const Voice& v) { return v.finished; });
}

void AudioMixer::mixVoice(Voice& v, float* out, size_t frames) {
    if (v.start >= now + frames) {
        return;
    }
    const Path* path = findPath(v.path);
    if (!path) {
        v.finished = true;
        return;
    }
    const SegmentData& sound = v.segment->data();
    // Dividing by 32768 brings 16-bit samples into -1..1 before the path and velocity gains apply.
    const float gain = path->gain * velocityGain(v.hook, sound.noteVelocity) / 32768.0f;
    const double step = sourceStep(sound);
    const size_t length = sound.frames();
    const size_t channels = static_cast<size_t>(sound.channels);
    const int16_t* samples = sound.samples.data();
    // A voice starting inside the block begins at its offset: a start at now + 100 leaves frames
    // 0..99 untouched.
    for (size_t i = v.start > now ? static_cast<size_t>(v.start - now) : 0; i < frames; ++i) {
        if (v.fadeLeft < 0 && now + i >= v.stopAt) {
            // The fade scales by 128/128 down to 1/128 over kStopFadeFrames frames, and the voice
            // ends on the frame after.
            v.fadeLeft = kStopFadeFrames;
        }
        float g = gain;
        if (v.fadeLeft >= 0) {
            if (v.fadeLeft == 0) {
                v.finished = true;
                return;
            }
            g *= static_cast<float>(v.fadeLeft) / kStopFadeFrames;
            --v.fadeLeft;
        }
        const size_t at = static_cast<size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(at));
        // The frame after the last one is the first again while it repeats.
        const size_t after = at + 1 < length ? at + 1 : (v.passesLeft != 0 ? 0 : at);
        const int16_t* a = samples + at * channels;
        const int16_t* b = samples + after * channels;
        const float left = a[0] + (b[0] - a[0]) * frac;
        const float right = channels == 2 ? a[1] + (b[1] - a[1]) * frac : left;
        out[2 * i] += left * g;
        out[2 * i + 1] += right * g;
        v.position += step;
        // A loop, since a step longer than the sound can pass its end more than once. A count of
        // -1 never counts down, so that voice repeats for ever.
        while (v.position >= static_cast<double>(length)) {
            if (v.passesLeft == 0) {
                v.finished = true;
                return;
            }
            if (v.passesLeft > 0) {
                --v.passesLeft;
            }
            v.position -= static_cast<double>(length);
        }
    }
}

void AudioMixer::mix(float* out, size_t frames) {
    std::lock_guard<std::mutex> hold(lock);
    std::fill(out, out + frames * kOutputChannels, 0.0f);
    for (Voice& v : voices) {
        mixVoice(v, out, frames);
    }
    dropFinished();
    now += frames;
    for (size_t i = 0; i < frames * kOutputChannels; ++i) {
        // Summed voices can exceed full scale, so each sample is clipped to -1..1.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace plat
