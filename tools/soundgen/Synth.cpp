/*
 * Renders the instruments that the header declares as sample loops adding into a Track. Most
 * voices share the same shape: convert `at` to a start frame, then add one computed value per
 * frame for a fixed or length-derived duration. They are built from private pieces: a shared noise
 * generator, a band-limited saw, a state-variable filter and two envelope shapes. Every noisy
 * voice draws from one global noise state, so rendering the same calls in a different order gives
 * different bytes. A finished track goes through finish, which normalises its peak and converts it
 * to 16-bit samples.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kRate;

// One fixed noise sequence for the whole run: each call continues it, so the
// output depends only on the order of the calls.
uint32_t gNoiseState = 0x1234567u;
// The state is advanced by a multiply-add that wraps modulo 2^32. Its top 24 bits are then mapped
// onto [-1, 1): (state >> 8) runs from 0 to 2^24 - 1, scaling by 2/2^24 gives [0, 2), and
// subtracting 1 shifts that to [-1, 1).
float noise() {
    gNoiseState = gNoiseState * 1664525u + 1013904223u;
    return static_cast<float>(gNoiseState >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

long frameAt(double seconds) {
    // Rounds to the nearest frame, so 0.1 s becomes 2205 frames and 0.04 s becomes 882.
    return std::lround(seconds * kRate);
}

// Removes the step of a naive sawtooth at its wrap (polyBLEP), which keeps
// the high notes from aliasing at our modest sample rate.
double polyBlep(double phase, double dt) {
    // The correction only applies within one step (dt) of the wrap on either side and is 0
    // elsewhere. At 440 Hz, dt is about 0.02, so only about 4% of each cycle is touched.
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

struct Saw {
    double phase = 0.0;
    double next(double hz) {
        const double dt = hz * kDt;
        // The value is taken from the phase before it advances, so the first sample of a new Saw
        // is -1 minus the correction.
        const double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
        return v;
    }
};

// A state-variable filter; the cutoff is kept where this form stays stable.
struct Filter {
    // Each instrument creates its own Filter, so these states persist only across the frames of
    // one note.
    double low = 0.0, band = 0.0;
    double lowPass(double in, double cutoff, double damping) {
        run(in, cutoff, damping);
        return low;
    }
    double bandPass(double in, double cutoff, double damping) {
        run(in, cutoff, damping);
        return band;
    }
    void run(double in, double cutoff, double damping) {
        // The upper clamp is 22050 / 6 = 3675 Hz. A sweep asked for a higher centre, such as the
        // riser near its end, stays at 3675.
        const double fc = std::clamp(cutoff, 20.0, kRate / 6.0);
        const double f = 2.0 * std::sin(kPi * fc * kDt);
        // The order matters: low uses the previous band, high uses the new low, and band is
        // updated last from high.
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
    }
};

double attackDecay(double t, double attack, double decay) {
    if (t < attack) {
        // This ramp reaches 1 exactly at t = attack, where the exponential also starts at 1, so
        // the curve has no step.
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// Held notes: attack, sustain level, release after `length`.
double held(double t, double length, double attack, double release) {
    const double rise = t < attack ? t / attack : 1.0;
    if (t <= length) {
        return rise;
    }
    // Release is measured from `length`, scaled by whatever level the attack had reached. A note
    // shorter than its attack therefore releases from below 1.
    return rise * std::exp(-(t - length) / release);
}
}  // namespace

Track::Track(double seconds, bool loop)
    : samples(static_cast<size_t>(std::max(1L, frameAt(seconds)))), loops(loop) {}

void Track::add(long frame, float value) {
    const long n = static_cast<long>(samples.size());
    if (loops) {
        // C++ `%` keeps the sign of the dividend. With n = 100, frame 205 becomes 5, while -3
        // stays -3 and is then moved up to 97.
        frame %= n;
        if (frame < 0) {
            frame += n;
        }
    } else if (frame < 0 || frame >= n) {
        return;
    }
    samples[static_cast<size_t>(frame)] += value;
}

float Track::peak() const {
    // A silent track returns 0, which finish relies on to skip scaling.
    float p = 0.0f;
    for (float s : samples) {
        p = std::max(p, std::fabs(s));
    }
    return p;
}

void Track::scale(float factor) {
    for (float& s : samples) {
        s *= factor;
    }
}

double noteHz(double midiNote) {
    // MIDI note 69 gives 440 Hz and each semitone multiplies by 2^(1/12), so note 60 gives about
    // 261.6 Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

void kick(Track& tr, double at, float gain) {
    const long start = frameAt(at);
    double phase = 0.0;
    for (long i = 0; i < frameAt(0.35); ++i) {
        const double t = i * kDt;
        // The pitch falls from 120 Hz towards 45 Hz. Summing the phase rather than using hz * t
        // keeps the waveform continuous while the pitch changes.
        const double hz = 45.0 + 75.0 * std::exp(-t / 0.03);
        phase += hz * kDt;
        double v = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.11);
        if (t < 0.004) {
            // A noise click fades out over the first 4 ms, roughly 88 frames.
            v += 0.4 * noise() * (1.0 - t / 0.004);
        }
        tr.add(start + i, static_cast<float>(v * gain));
    }
}

void snare(Track& tr, double at, float gain) {
    const long start = frameAt(at);
    Filter f;
    for (long i = 0; i < frameAt(0.25); ++i) {
        const double t = i * kDt;
        const double body = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.045);
        const double rattle = f.bandPass(noise(), 3200.0, 0.8) * std::exp(-t / 0.09);
        tr.add(start + i, static_cast<float>((0.5 * body + 0.9 * rattle) * gain));
    }
}

void clap(Track& tr, double at, float gain) {
    const long start = frameAt(at);
    Filter f;
    for (long i = 0; i < frameAt(0.3); ++i) {
        const double t = i * kDt;
        // Three quick hands, then the room.
        double env = std::exp(-t / 0.07);
        // Each hand adds an 8 ms linear spike on top of the decaying room envelope, starting 11 ms
        // apart.
        for (double hit : {0.0, 0.011, 0.022}) {
            if (t >= hit && t < hit + 0.008) {
                env += 0.8 * (1.0 - (t - hit) / 0.008);
            }
        }
        tr.add(start + i, static_cast<float>(f.bandPass(noise(), 1400.0, 0.6) * env * gain));
    }
}

void hat(Track& tr, double at, float gain, bool open) {
    const long start = frameAt(at);
    const double decay = open ? 0.16 : 0.025;
    float last = 0.0f;
    for (long i = 0; i < frameAt(open ? 0.6 : 0.1); ++i) {
        const double t = i * kDt;
        const float n = noise();
        const float high = n - last;  // first difference: the top of the spectrum only
        last = n;
        tr.add(start + i, static_cast<float>(high * 0.5 * std::exp(-t / decay) * gain));
    }
}

void crash(Track& tr, double at, float gain) {
    const long start = frameAt(at);
    float last = 0.0f;
    for (long i = 0; i < frameAt(2.0); ++i) {
        const double t = i * kDt;
        const float n = noise();
        // Subtracting only 0.6 of the previous sample tilts the noise towards the highs less
        // steeply than the hat's full difference.
        const float high = n - 0.6f * last;
        last = n;
        tr.add(start + i, static_cast<float>(high * 0.5 * attackDecay(t, 0.002, 0.55) * gain));
    }
}

void tom(Track& tr, double at, double note, float gain) {
    const long start = frameAt(at);
    const double base = noteHz(note);
    double phase = 0.0;
    for (long i = 0; i < frameAt(0.4); ++i) {
        const double t = i * kDt;
        // The pitch starts at 1.5 times the base and settles to the base within about a tenth of a
        // second.
        phase += base * (1.0 + 0.5 * std::exp(-t / 0.04)) * kDt;
        tr.add(start + i,
               static_cast<float>(std::sin(2.0 * kPi * phase) * std::exp(-t / 0.14) * gain));
    }
}

void bass(Track& tr, double at, double note, double length, float gain) {
    const long start = frameAt(at);
    const double hz = noteHz(note);
    Saw a, b;
    Filter f;
    // Rendering runs 0.15 s past `length` so the 40 ms release can ring out.
    for (long i = 0; i < frameAt(length + 0.15); ++i) {
        const double t = i * kDt;
        const double raw =
            0.6 * a.next(hz) + 0.4 * b.next(hz * 1.004) + 0.5 * std::sin(2.0 * kPi * hz * t);
        // The cutoff starts at 1350 Hz and closes to 250 Hz, giving each note a bright onset.
        const double cutoff = 250.0 + 1100.0 * std::exp(-t / 0.08);
        const double v = f.lowPass(raw, cutoff, 0.7) * held(t, length, 0.004, 0.04);
        tr.add(start + i, static_cast<float>(v * gain));
    }
}

void pluck(Track& tr, double at, double note, float gain, float brightness) {
    // Karplus-Strong: a burst of noise circulating in a delay line the length
    // of one period, softened a little on every pass.
    const long start = frameAt(at);
    const double hz = noteHz(note);
    // The period is truncated, so note 69 gives 22050 / 440 = 50.1, a period of 50 and a pitch of
    // 441 Hz. The minimum of 2 keeps `next` distinct from the current index.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
    std::vector<float> line(period);
    Filter f;
    for (float& s : line) {
        // The brightness sets the burst's cutoff: 0.5 gives 2800 Hz. Filling the line uses one
        // noise value per slot of the shared sequence.
        s = static_cast<float>(f.lowPass(noise(), 800.0 + 4000.0 * brightness, 1.0));
    }
    const float keep = 0.996f;
    size_t at2 = 0;
    for (long i = 0; i < frameAt(1.2); ++i) {
        const size_t next = (at2 + 1) % period;
        const float out = line[at2];
        // Averaging neighbours lowpasses the loop on every pass, and 0.996 makes it lose energy,
        // so higher partials die first.
        line[at2] = keep * 0.5f * (line[at2] + line[next]);
        at2 = next;
        const double t = i * kDt;
        tr.add(start + i, static_cast<float>(out * gain * std::exp(-t / 0.5)));
    }
}

void bell(Track& tr, double at, double note, float gain, double decay) {
    const long start = frameAt(at);
    const double hz = noteHz(note);
    // Rendering runs for four decay constants, by which time the envelope is below 2%.
    for (long i = 0; i < frameAt(decay * 4.0); ++i) {
        const double t = i * kDt;
        const double index = 2.2 * std::exp(-t / (decay * 0.4));
        // The modulator runs at 3.5 times the carrier, a non-integer ratio. Its depth falls from
        // 2.2, so the tone grows purer as it fades.
        const double v = std::sin(2.0 * kPi * hz * t + index * std::sin(2.0 * kPi * hz * 3.5 * t));
        tr.add(start + i, static_cast<float>(v * attackDecay(t, 0.002, decay) * gain));
    }
}

void electricPiano(Track& tr, double at, double note, double length, float gain) {
    const long start = frameAt(at);
    const double hz = noteHz(note);
    for (long i = 0; i < frameAt(length + 0.6); ++i) {
        const double t = i * kDt;
        const double index = 1.4 * std::exp(-t / 0.25);
        const double v = std::sin(2.0 * kPi * hz * t + index * std::sin(2.0 * kPi * hz * t));
        // The second factor decays from 1 towards 0.55, so held notes soften after their strike.
        const double env = held(t, length, 0.003, 0.25) * (0.55 + 0.45 * std::exp(-t / 0.6));
        tr.add(start + i, static_cast<float>(v * env * gain));
    }
}

void pad(Track& tr, double at, double note, double length, float gain) {
    const long start = frameAt(at);
    const double hz = noteHz(note);
    Saw voices[3];
    Filter f;
    const double detune[3] = {0.994, 1.0, 1.006};
    for (long i = 0; i < frameAt(length + 0.8); ++i) {
        const double t = i * kDt;
        double raw = 0.0;
        for (int v = 0; v < 3; ++v) {
            // The three voices are detuned by ±0.6% and averaged, so the sum stays within the
            // range of one saw.
            raw += voices[v].next(hz * detune[v]);
        }
        const double v = f.lowPass(raw / 3.0, 900.0, 1.2) * held(t, length, 0.35, 0.4);
        tr.add(start + i, static_cast<float>(v * gain));
    }
}

void lead(Track& tr, double at, double note, double length, float gain) {
    const long start = frameAt(at);
    const double hz = noteHz(note);
    Saw a;
    Filter f;
    for (long i = 0; i < frameAt(length + 0.2); ++i) {
        const double t = i * kDt;
        // The vibrato is ±0.4% at 5.5 Hz and fades in linearly over the first 0.2 s.
        const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.2);
        const double cutoff = 1400.0 + 1600.0 * std::exp(-t / 0.15);
        const double v = f.lowPass(a.next(hz * vibrato), cutoff, 0.5) * held(t, length, 0.01, 0.08);
        tr.add(start + i, static_cast<float>(v * gain));
    }
}

void brass(Track& tr, double at, double note, double length, float gain) {
    const long start = frameAt(at);
    const double hz = noteHz(note);
    Saw a, b;
    Filter f;
    for (long i = 0; i < frameAt(length + 0.3); ++i) {
        const double t = i * kDt;
        const double swell = std::min(1.0, t / 0.06);
        // The cutoff opens from 500 Hz over 60 ms and then relaxes to about 70% of its peak
        // opening.
        const double cutoff = 500.0 + 2200.0 * swell * (0.7 + 0.3 * std::exp(-t / 0.3));
        const double raw = 0.5 * a.next(hz) + 0.5 * b.next(hz * 1.003);
        const double v = f.lowPass(raw, cutoff, 0.6) * held(t, length, 0.03, 0.12);
        tr.add(start + i, static_cast<float>(v * gain));
    }
}

void noiseSweep(Track& tr, double at, double length, double fromHz, double toHz, float gain,
                double attack) {
    const long start = frameAt(at);
    Filter f;
    const long n = frameAt(length);
    for (long i = 0; i < n; ++i) {
        const double t = i * kDt;
        const double x = static_cast<double>(i) / n;
        // The centre moves exponentially: with fromHz 200 and toHz 3200, the halfway point is 200
        // × 16^0.5 = 800 Hz. fromHz must not be zero.
        const double centre = fromHz * std::pow(toHz / fromHz, x);
        // The quadratic fade reaches nearly zero on the last frame, so a cut-off sweep ends
        // without a click.
        const double env = std::min(1.0, t / attack) * (1.0 - x) * (1.0 - x);
        tr.add(start + i, static_cast<float>(f.bandPass(noise(), centre, 0.5) * env * gain));
    }
}

void glide(Track& tr, double at, double length, double fromHz, double toHz, float gain,
           double decay) {
    const long start = frameAt(at);
    const long n = frameAt(length);
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double t = i * kDt;
        const double x = static_cast<double>(i) / n;
        phase += fromHz * std::pow(toHz / fromHz, x) * kDt;
        // The last 10 ms (about 220 frames) ramp linearly to zero, whatever decay is passed.
        const double fadeOut = std::min(1.0, (n - i) / (0.01 * kRate));
        const double v = std::sin(2.0 * kPi * phase) * attackDecay(t, 0.003, decay) * fadeOut;
        tr.add(start + i, static_cast<float>(v * gain));
    }
}

void groanVoice(Track& tr, double at, double length, double fromHz, double toHz, float gain) {
    const long start = frameAt(at);
    const long n = frameAt(length);
    Saw a;
    Filter formant1, formant2;
    for (long i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        const double hz = fromHz * std::pow(toHz / fromHz, x);
        const double raw = a.next(hz);
        // "aah" sliding to "ooh".
        const double v = formant1.bandPass(raw, 750.0 - 400.0 * x, 0.3) +
                         0.5 * formant2.bandPass(raw, 1200.0 - 450.0 * x, 0.3);
        // The sound fades in over the first 8% of its length and out over the last 25%, both
        // measured as fractions of `length` rather than in seconds.
        const double env = std::min(1.0, x / 0.08) * std::min(1.0, (1.0 - x) / 0.25);
        tr.add(start + i, static_cast<float>(v * env * gain));
    }
}

void tick(Track& tr, double at, float gain, double pitchHz) {
    const long start = frameAt(at);
    Filter f;
    for (long i = 0; i < frameAt(0.04); ++i) {
        const double t = i * kDt;
        const double v =
            0.6 * f.bandPass(noise(), pitchHz * 2.0, 0.4) + std::sin(2.0 * kPi * pitchHz * t);
        tr.add(start + i, static_cast<float>(v * std::exp(-t / 0.006) * gain));
    }
}

void riser(Track& tr, double at, double length, float gain) {
    const long start = frameAt(at);
    const long n = frameAt(length);
    Filter f;
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        // The band rises from 300 to 3600 Hz while the tone rises from 220 to 880 Hz.
        const double centre = 300.0 * std::pow(12.0, x);
        phase += (220.0 + 660.0 * x * x) * kDt;
        const double tone = 0.25 * std::sin(2.0 * kPi * phase);
        const double env = x * x * std::min(1.0, (n - i) / (0.03 * kRate));
        tr.add(start + i,
               static_cast<float>((f.bandPass(noise(), centre, 0.4) + tone) * env * gain));
    }
}

std::vector<int16_t> toPcm(const Track& t) {
    std::vector<int16_t> pcm(t.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] =
            static_cast<int16_t>(std::lround(std::clamp(t.samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

std::vector<int16_t> finish(Track& t, float target) {
    const float p = t.peak();
    // Scaling happens before conversion, so the peak sample lands exactly on `target`. A silent
    // track is converted unchanged to avoid dividing by zero.
    if (p > 0.0f) {
        t.scale(target / p);
    }
    return toPcm(t);
}

}  // namespace synth
