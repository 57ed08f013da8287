#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The generator's synthesiser: a handful of instruments rendered straight
// into a mono track at the files' sample rate. Everything is computed from
// the arguments and one fixed noise sequence, so a build always writes the
// same bytes.
namespace synth {

inline constexpr int kRate = 22050;

// A mono buffer the instruments add into. A looping track wraps what sounds
// past its end around to its start, so a music loop's tails ring on into its
// next pass without a seam.
class Track {
public:
    Track(double seconds, bool loops);
    void add(long frame, float value);
    size_t frames() const { return samples.size(); }
    double seconds() const { return static_cast<double>(samples.size()) / kRate; }
    float peak() const;
    void scale(float factor);
    std::vector<float> samples;

private:
    bool loops;
};

double noteHz(double midiNote);

// Percussion. `at` is in seconds from the track's start.
void kick(Track& t, double at, float gain);
void snare(Track& t, double at, float gain);
void clap(Track& t, double at, float gain);
void hat(Track& t, double at, float gain, bool open);
void crash(Track& t, double at, float gain);
void tom(Track& t, double at, double midiNote, float gain);

// Pitched instruments; `length` is how long the note is held.
void bass(Track& t, double at, double note, double length, float gain);
void pluck(Track& t, double at, double note, float gain, float brightness = 0.5f);
void bell(Track& t, double at, double note, float gain, double decay = 0.8);
void electricPiano(Track& t, double at, double note, double length, float gain);
void pad(Track& t, double at, double note, double length, float gain);
void lead(Track& t, double at, double note, double length, float gain);
void brass(Track& t, double at, double note, double length, float gain);

// Effects building blocks.
// Noise through a band that moves from one centre to another.
void noiseSweep(Track& t, double at, double length, double fromHz, double toHz, float gain,
                double attack = 0.005);
// A sine whose pitch glides from one frequency to another, with a short
// attack and an exponential decay.
void glide(Track& t, double at, double length, double fromHz, double toHz, float gain,
           double decay);
// A buzzy tone (band-limited saw) with a vowel-like filter moving down.
void groanVoice(Track& t, double at, double length, double fromHz, double toHz, float gain);
void tick(Track& t, double at, float gain, double pitchHz);
// Noise rising in pitch and loudness, cut short at its end: the lead-in to
// a new groove.
void riser(Track& t, double at, double length, float gain);

// Scales the track so its loudest sample reaches `target`, and converts it
// to 16-bit samples.
std::vector<int16_t> finish(Track& t, float target);
std::vector<int16_t> toPcm(const Track& t);

}  // namespace synth
