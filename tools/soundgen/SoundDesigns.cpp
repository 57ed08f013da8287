/*
 * Designs every sound file the game loads and returns each one as a name and its encoded bytes.
 * Each sound is drawn into a synth Track by the voice functions (kick, bell, glide and the rest),
 * brought to a target peak and turned into 16-bit mono PCM at the synth rate. One-shot effects are
 * encoded as WAV; music, stingers and jingles are encoded as segments that carry tempo, four beats
 * per measure and a repeat count. designAllSounds gathers the music first, then the effects, then
 * one audiopath file.
 */
#include "tools/soundgen/SoundDesigns.h"

#include <array>
#include <functional>

#include "platform/audio/AudioPathConfig.h"
#include "platform/audio/SegmentFile.h"
#include "platform/audio/WaveFile.h"
#include "tools/soundgen/Synth.h"

using namespace synth;

namespace {

// Target peaks per kind of sound, handed to finish or used as the style gain; effects are loudest
// and stingers, which play over music, are quietest.
constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.7f;
constexpr float kStingerPeak = 0.6f;

// Every file is mono at the synth's kRate, whatever its kind.
plat::SegmentData pcmOf(std::vector<int16_t> pcm) {
    plat::SegmentData d;
    d.sampleRate = kRate;
    d.channels = 1;
    d.samples = std::move(pcm);
    return d;
}

// Effects use a Track whose second argument is false, as every one-shot sound here does; only the
// grooves, menu and extra track pass true.
SoundFile wave(const char* name, double seconds, const std::function<void(Track&)>& draw) {
    Track t(seconds, false);
    draw(t);
    return {name, plat::WaveFile::encode(pcmOf(finish(t, kEffectPeak)))};
}

// repeats is 0 for the one-shot stingers and jingles and kRepeatForever for the looping music.
SoundFile segment(const char* name, Track& t, float peak, double tempo, int repeats) {
    plat::SegmentData d = pcmOf(finish(t, peak));
    d.tempo = static_cast<float>(tempo);
    d.beatsPerMeasure = 4;
    d.repeats = repeats;
    return {name, plat::SegmentFile::encode(d)};
}

// ----------------------------------------------------------------------------
// Grooves. Each style is one loop of four measures in one key and tempo,
// written four times with rising intensity: the same chords and bar lines, so
// the game can move from any level to any other on a measure boundary.

struct Note {
    // Position within the measure, in beats.
    double beat;
    // A MIDI note number, except in groove's bass line, where it is a semitone offset from the
    // measure's root.
    double midi;
    // Duration in beats.
    double length;
};

struct Style {
    double bpm;
    std::array<int, 4> roots;                  // bass notes per measure
    std::array<std::array<int, 3>, 4> chords;  // mid-register triads per measure
    std::array<std::vector<Note>, 4> melody;   // the top level's lead, per measure
    // Chooses between the two drum, bass and instrument sets inside groove.
    bool fourOnTheFloor;
};

// 116 bpm with broken kicks, snare and electric piano.
const Style kStyleA = {
    116.0,
    {45, 41, 48, 43},  // A minor: Am F C G
    {{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}},
    {{
        {{0, 76, 1}, {1, 72, 0.5}, {1.5, 74, 0.5}, {2, 76, 1.5}, {3.5, 79, 0.5}},
        {{0, 72, 1}, {1, 69, 0.5}, {1.5, 72, 0.5}, {2, 74, 1.5}, {3.5, 72, 0.5}},
        {{0, 76, 1}, {1, 79, 0.5}, {1.5, 76, 0.5}, {2, 72, 1.5}, {3.5, 74, 0.5}},
        {{0, 74, 1.5}, {1.5, 71, 0.5}, {2, 67, 1}, {3, 74, 0.5}, {3.5, 76, 0.5}},
    }},
    false,
};

// 128 bpm with a kick on every beat, claps, off-beat bass and brass.
const Style kStyleB = {
    128.0,
    {38, 34, 41, 36},  // D minor: Dm Bb F C
    {{{62, 65, 69}, {62, 65, 70}, {60, 65, 69}, {60, 64, 67}}},
    {{
        {{0, 74, 1}, {1, 77, 0.5}, {1.5, 76, 0.5}, {2, 74, 1}, {3, 69, 1}},
        {{0, 70, 1.5}, {1.5, 74, 0.5}, {2, 77, 1}, {3, 74, 1}},
        {{0, 72, 1}, {1, 77, 0.5}, {1.5, 81, 0.5}, {2, 79, 1}, {3, 77, 1}},
        {{0, 76, 1.5}, {1.5, 72, 0.5}, {2, 67, 1}, {3, 76, 0.5}, {3.5, 79, 0.5}},
    }},
    true,
};

// Builds one intensity level, from 1 to 4, of a style; each level adds parts to those of the level
// below. At 116 bpm a beat is 60/116 ≈ 0.517 s, the loop lasts 16 beats ≈ 8.28 s, and at(2) in
// measure 1 is 4×0.517 + 2×0.517 ≈ 3.10 s.
Track groove(const Style& s, int level) {
    const double beat = 60.0 / s.bpm;
    // Sixteen beats make the four 4/4 measures that every level shares, so the levels line up bar
    // for bar.
    Track t(16 * beat, true);
    for (int m = 0; m < 4; ++m) {
        const double bar = m * 4 * beat;
        auto at = [&](double b) { return bar + b * beat; };
        const int root = s.roots[m];
        const auto& chord = s.chords[m];

        // Drums.
        if (s.fourOnTheFloor) {
            for (int b = 0; b < 4; ++b) {
                kick(t, at(b), 0.9f);
            }
        } else {
            for (double b : {0.0, 1.5, 2.0}) {
                kick(t, at(b), 0.9f);
            }
        }
        if (level >= 3) {
            kick(t, at(3.75), 0.6f);
        }
        if (level >= 2) {
            for (double b : {1.0, 3.0}) {
                if (s.fourOnTheFloor) {
                    clap(t, at(b), 0.5f);
                } else {
                    snare(t, at(b), 0.55f);
                }
            }
        }
        if (level >= 3 && !s.fourOnTheFloor) {
            clap(t, at(3), 0.3f);
        }
        // Levels 3 and 4 use sixteenth hats, 16 per measure; lower levels use eighths, 8 per
        // measure.
        const double hatStep = level >= 3 ? 0.25 : 0.5;
        for (double b = 0; b < 4; b += hatStep) {
            // Beats step by 0.25 or 0.5, which are exact in binary, so the test for an exact
            // half-beat fraction is reliable.
            const bool offBeat = b - static_cast<int>(b) == 0.5;
            if (s.fourOnTheFloor && level >= 2 && offBeat) {
                hat(t, at(b), 0.3f, true);
            } else {
                hat(t, at(b), offBeat ? 0.28f : 0.18f, false);
            }
        }
        if (level >= 4) {
            if (!s.fourOnTheFloor) {
                hat(t, at(3.5), 0.3f, true);
            }
            if (m == 0) {
                crash(t, at(0), 0.35f);
            }
            if (m == 3) {
                // A snare roll on the last beat of the loop, with volume rising 0.2, 0.25, 0.3,
                // 0.35.
                for (double b = 3.0; b < 4.0; b += 0.25) {
                    snare(t, at(b), 0.2f + 0.2f * static_cast<float>(b - 3.0));
                }
            }
        }

        // Bass.
        if (s.fourOnTheFloor) {
            // Off-beat bass at beats 0.5, 1.5, 2.5 and 3.5; from level 3 the last one jumps an
            // octave.
            for (double b = 0.5; b < 4; b += 1.0) {
                bass(t, at(b), root + (level >= 3 && b == 3.5 ? 12 : 0), 0.35 * beat, 0.5f);
            }
            if (level >= 2) {
                bass(t, at(0), root, 0.25 * beat, 0.35f);
            }
        } else if (level == 1) {
            bass(t, at(0), root, 1.4 * beat, 0.55f);
            bass(t, at(2), root, 0.9 * beat, 0.5f);
            bass(t, at(3.5), root + 12, 0.4 * beat, 0.4f);
        } else {
            // Offsets from the root: with root 45 the line plays 45, 45, 57, 45, 52, 57.
            const Note line[] = {{0, 0, 0.4}, {0.75, 0, 0.2}, {1.5, 12, 0.3},
                                 {2, 0, 0.4}, {2.75, 7, 0.2}, {3.5, 12, 0.3}};
            for (const Note& n : line) {
                bass(t, at(n.beat), root + n.midi, n.length * beat, 0.5f);
            }
        }

        // Harmony.
        for (int note : chord) {
            // Pads drop from 0.1 to 0.07 once the arpeggio comes in at level 3.
            pad(t, at(0), note, 3.6 * beat, level >= 3 ? 0.07f : 0.1f);
        }
        if (level >= 2) {
            for (double b : {1.5, 3.5}) {
                for (int note : chord) {
                    if (s.fourOnTheFloor) {
                        pluck(t, at(b), note, 0.16f, 0.7f);
                    } else {
                        electricPiano(t, at(b), note, 0.3 * beat, 0.09f);
                    }
                }
            }
        }
        if (level >= 3) {
            // Arpeggio over the chord, an octave up, in sixteenths.
            for (int i = 0; i < 16; ++i) {
                // The note cycles through the triad, up one octave for i%6 of 0 to 2 and two
                // octaves for 3 to 5. With chord {57,60,64}, i=0 gives 69, i=3 gives 81, i=5 gives
                // 88 and i=6 returns to 69.
                const int note = chord[i % 3] + 12 + (i % 6 >= 3 ? 12 : 0);
                if (s.fourOnTheFloor) {
                    lead(t, at(i * 0.25), note, 0.15 * beat, 0.06f);
                } else {
                    pluck(t, at(i * 0.25), note, 0.1f, 0.8f);
                }
            }
        }
        if (level >= 4) {
            for (const Note& n : s.melody[m]) {
                if (s.fourOnTheFloor) {
                    // Melody notes sound for 90% of their written length, leaving a short gap
                    // before the next one.
                    brass(t, at(n.beat), n.midi, n.length * beat * 0.9, 0.17f);
                } else {
                    lead(t, at(n.beat), n.midi, n.length * beat * 0.9, 0.15f);
                }
            }
        }
    }
    return t;
}

// names must hold the file names for levels 1 to 4, in that order.
void addGrooves(std::vector<SoundFile>& out, const Style& s, const char* const names[4]) {
    // One gain for the whole style, so the levels keep their loudness order.
    std::array<Track, 4> levels = {groove(s, 1), groove(s, 2), groove(s, 3), groove(s, 4)};
    float loudest = 0.0f;
    for (const Track& t : levels) {
        loudest = std::max(loudest, t.peak());
    }
    for (int i = 0; i < 4; ++i) {
        // Every level gets the gain that brings the loudest level to kMusicPeak, so quieter levels
        // stay quieter.
        levels[i].scale(kMusicPeak / loudest);
        plat::SegmentData d = pcmOf(toPcm(levels[i]));
        d.tempo = static_cast<float>(s.bpm);
        d.beatsPerMeasure = 4;
        // Grooves loop until the game changes level or style.
        d.repeats = plat::SegmentData::kRepeatForever;
        out.push_back({names[i], plat::SegmentFile::encode(d)});
    }
}

// ----------------------------------------------------------------------------
// Other music.

SoundFile menuMusic() {
    const double bpm = 92.0;
    const double beat = 60.0 / bpm;
    // 32 beats at 92 bpm make eight measures, which run through the four chords twice.
    Track t(32 * beat, true);
    const int roots[4] = {45, 41, 48, 43};
    const std::array<int, 4> chords[4] = {
        {57, 60, 64, 67}, {53, 57, 60, 64}, {60, 64, 67, 71}, {55, 59, 62, 64}};
    const Note tune[8] = {{0, 76, 1.5}, {2, 72, 1}, {0, 72, 1.5}, {2, 69, 1},
                          {0, 71, 1.5}, {2, 67, 1}, {0, 74, 2},   {2.5, 76, 1}};
    for (int m = 0; m < 8; ++m) {
        const double bar = m * 4 * beat;
        auto at = [&](double b) { return bar + b * beat; };
        const int c = m % 4;
        for (int note : chords[c]) {
            electricPiano(t, at(0), note, 1.5 * beat, 0.1f);
            electricPiano(t, at(2.5), note, 1.2 * beat, 0.07f);
            pad(t, at(0), note, 3.6 * beat, 0.05f);
        }
        bass(t, at(0), roots[c], 1.8 * beat, 0.45f);
        bass(t, at(2), roots[c] + 7, 1.4 * beat, 0.35f);
        kick(t, at(0), 0.6f);
        kick(t, at(2.5), 0.45f);
        for (double b = 0; b < 4; b += 0.5) {
            hat(t, at(b), 0.1f, false);
        }
        // The tune sounds only in measures 4 to 7; the entries for measures 0 to 3 are used only
        // as an echo 1.5 beats later and five semitones lower, laid under the later measures.
        if (m >= 4) {
            bell(t, at(tune[m].beat), tune[m].midi, 0.14f, 0.7);
            bell(t, at(tune[m - 4].beat + 1.5), tune[m - 4].midi - 5, 0.08f, 0.5);
        }
    }
    return segment("SegMenu.sgt", t, kMusicPeak, bpm, plat::SegmentData::kRepeatForever);
}

SoundFile extraTrack() {
    const double bpm = 80.0;
    const double beat = 60.0 / bpm;
    // Four measures at 80 bpm alternate the two chords, with the bell motif on the off-beats at (i
    // + 0.5) beats.
    Track t(16 * beat, true);
    const std::array<int, 4> chords[2] = {{50, 57, 64, 65}, {46, 53, 57, 62}};
    const int motif[2][4] = {{74, 76, 69, 72}, {70, 74, 72, 69}};
    for (int m = 0; m < 4; ++m) {
        const double bar = m * 4 * beat;
        for (int note : chords[m % 2]) {
            pad(t, bar, note, 3.8 * beat, 0.12f);
        }
        for (int i = 0; i < 4; ++i) {
            bell(t, bar + (i + 0.5) * beat, motif[m % 2][i], 0.1f, 0.9);
        }
    }
    return segment("SegExtraTrack.sgt", t, kMusicPeak, bpm, plat::SegmentData::kRepeatForever);
}

SoundFile carryOver() {
    // Starts at once, wherever the music is, and leads into the next bar: no
    // rhythm of its own (not even a closing cymbal, which would land off the
    // bar line), so it fits both grooves' tempos and any wait.
    Track t(1.9, false);
    // The riser ends at 1.8 s, just inside the 1.9 s track.
    riser(t, 0.0, 1.8, 0.8f);
    // 120 bpm is only the tempo stored in the file; the sound itself has no beat.
    return segment("SegCarryOver.sgt", t, kStingerPeak, 120.0, 0);
}

// A one-shot segment at the music peak with a nominal 120 bpm.
SoundFile jingle(const char* name, double seconds, const std::function<void(Track&)>& draw) {
    Track t(seconds, false);
    draw(t);
    return segment(name, t, kMusicPeak, 120.0, 0);
}

// Stingers: a few notes of A minor pentatonic, which sits in both grooves'
// keys, laid over the music on the next beat. The local player's are bright
// and rise; the others' are softer and fall.
SoundFile stinger(const char* name, const std::vector<int>& notes, bool bright) {
    // Notes start 90 ms apart inside a 1.4 s track.
    Track t(1.4, false);
    const double step = 0.09;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (bright) {
            // Bright stingers pair a bell on the note with a pluck an octave below; soft ones
            // reverse this, with a quieter bell.
            bell(t, i * step, notes[i], 0.5f, 0.35);
            pluck(t, i * step, notes[i] - 12, 0.25f, 0.8f);
        } else {
            pluck(t, i * step, notes[i], 0.45f, 0.35f);
            bell(t, i * step, notes[i] - 12, 0.12f, 0.25);
        }
    }
    return segment(name, t, kStingerPeak, 120.0, 0);
}

SoundFile newLowStinger() {
    // The 13 In The Middle layer: a deep toll whose loudness the game ties to
    // the intensity, so its notes are written at velocity 100.
    Track t(1.6, false);
    bell(t, 0.0, 45, 0.5f, 0.6);
    bell(t, 0.0, 57, 0.25f, 0.4);
    tom(t, 0.0, 33, 0.6f);
    plat::SegmentData d = pcmOf(finish(t, kStingerPeak));
    // The only file here that sets a note velocity.
    d.noteVelocity = 100;
    return {"Seg13imnewlow.sgt", plat::SegmentFile::encode(d)};
}

void addMusic(std::vector<SoundFile>& out) {
    static const char* const kGroove1[4] = {"seg1groove1.sgt", "seg1groove2.sgt", "seg1groove3.sgt",
                                            "seg1groove4.sgt"};
    static const char* const kGroove2[4] = {"seg2groove1.sgt", "seg2groove2.sgt", "seg2groove3.sgt",
                                            "seg2groove4.sgt"};
    addGrooves(out, kStyleA, kGroove1);
    addGrooves(out, kStyleB, kGroove2);
    out.push_back(menuMusic());
    out.push_back(extraTrack());
    out.push_back(carryOver());
    out.push_back(newLowStinger());

    // Five rising triads for the local player and five falling ones for the others, matched by
    // index to the names below.
    const std::vector<int> youPlay[5] = {
        {69, 72, 76}, {72, 74, 79}, {76, 79, 81}, {74, 76, 81}, {79, 81, 84}};
    const std::vector<int> theyPlay[5] = {
        {64, 62, 57}, {67, 64, 60}, {69, 67, 64}, {62, 60, 57}, {72, 69, 67}};
    const char* const youNames[5] = {"segyouplay1.sgt", "segyouplay2.sgt", "segyouplay3.sgt",
                                     "segyouplay4.sgt", "segyouplay5.sgt"};
    const char* const theyNames[5] = {"segtheyplay1.sgt", "segtheyplay2.sgt", "segtheyplay3.sgt",
                                      "segtheyplay4.sgt", "segtheyplay5.sgt"};
    for (int i = 0; i < 5; ++i) {
        out.push_back(stinger(youNames[i], youPlay[i], true));
        out.push_back(stinger(theyNames[i], theyPlay[i], false));
    }

    out.push_back(jingle("SegYouWin.sgt", 3.2, [](Track& t) {
        const Note fanfare[] = {{0, 69, 0.2}, {0.25, 73, 0.2}, {0.5, 76, 0.2}, {0.75, 81, 1.6}};
        for (const Note& n : fanfare) {
            // Onsets are beat × 0.5 and lengths come out unchanged (× 0.5 × 2), so the notes start
            // at 0, 0.125, 0.25 and 0.375 s, and the chord, crash and kick land with the last
            // note.
            brass(t, n.beat * 0.5, n.midi, n.length * 0.5 * 2, 0.3f);
        }
        for (int note : {57, 64, 69, 73}) {
            brass(t, 0.375, note, 1.4, 0.15f);
        }
        crash(t, 0.375, 0.3f);
        kick(t, 0.375, 0.7f);
        for (int i = 0; i < 6; ++i) {
            // Bells at 81, 85 and 89, played twice, 0.15 s apart from 0.6 s.
            bell(t, 0.6 + i * 0.15, 81 + (i % 3) * 4, 0.12f, 0.4);
        }
    }));
    out.push_back(jingle("SegHighscore.sgt", 4.0, [](Track& t) {
        const int run[] = {57, 61, 64, 69, 73, 76, 81, 85};
        for (int i = 0; i < 8; ++i) {
            bell(t, i * 0.1, run[i], 0.3f, 0.5);
            pluck(t, i * 0.1, run[i] - 12, 0.2f, 0.7f);
        }
        for (int note : {57, 61, 64, 69}) {
            brass(t, 0.85, note, 1.8, 0.14f);
            pad(t, 0.85, note + 12, 2.0, 0.1f);
        }
        crash(t, 0.85, 0.3f);
        kick(t, 0.85, 0.7f);
        for (int i = 0; i < 8; ++i) {
            // (i*5)%9 for i = 0..7 gives 0, 5, 1, 6, 2, 7, 3, 8, so the sparkle notes are 81, 86,
            // 82, 87, 83, 88, 84, 89.
            bell(t, 1.2 + i * 0.22, 81 + ((i * 5) % 9), 0.1f, 0.5);
        }
    }));
    out.push_back(jingle("SegYouLose.sgt", 3.6, [](Track& t) {
        const Note fall[] = {
            {0, 64, 0.4}, {0.45, 62, 0.4}, {0.9, 60, 0.4}, {1.35, 59, 0.4}, {1.8, 57, 1.4}};
        for (const Note& n : fall) {
            lead(t, n.beat, n.midi, n.length, 0.22f);
        }
        for (int note : {45, 52, 57, 60}) {
            pad(t, 1.8, note, 1.2, 0.12f);
        }
        tom(t, 1.8, 38, 0.4f);
    }));
    Track hover(0.12, false);
    // A 0.1 s glide from 1320 to 1480 Hz, encoded as a segment at the low peak 0.3.
    glide(hover, 0.0, 0.1, 1320.0, 1480.0, 1.0f, 0.02);
    out.push_back(segment("SegMouseOver.sgt", hover, 0.3f, 120.0, 0));
}

// ----------------------------------------------------------------------------
// Effects.

void addEffects(std::vector<SoundFile>& out) {
    out.push_back(wave("explosion2.wav", 0.7, [](Track& t) {
        // Each effect is a WAV at kEffectPeak; these two explosions differ in length, pitch range
        // and the added bell.
        glide(t, 0.0, 0.5, 140.0, 40.0, 0.9f, 0.15);
        noiseSweep(t, 0.0, 0.65, 3000.0, 200.0, 1.0f);
        bell(t, 0.02, 88, 0.12f, 0.15);
    }));
    out.push_back(wave("explosion3.wav", 0.6, [](Track& t) {
        glide(t, 0.0, 0.45, 110.0, 35.0, 0.9f, 0.13);
        noiseSweep(t, 0.0, 0.55, 1800.0, 150.0, 0.9f);
    }));
    out.push_back(wave("itemappear.wav", 0.5, [](Track& t) {
        for (int i = 0; i < 5; ++i) {
            bell(t, i * 0.05, 76 + i * 3, 0.3f, 0.12);
        }
    }));
    out.push_back(wave("pausein.wav", 0.35, [](Track& t) {
        bell(t, 0.0, 69, 0.4f, 0.12);
        bell(t, 0.09, 76, 0.4f, 0.18);
    }));
    out.push_back(wave("pauseout.wav", 0.35, [](Track& t) {
        bell(t, 0.0, 76, 0.4f, 0.12);
        bell(t, 0.09, 69, 0.4f, 0.18);
    }));
    out.push_back(wave("switchAction.wav", 0.15,
                       [](Track& t) { noiseSweep(t, 0.0, 0.12, 900.0, 2500.0, 0.6f); }));
    out.push_back(wave("switchActionLocal.wav", 0.15, [](Track& t) {
        noiseSweep(t, 0.0, 0.12, 1400.0, 3600.0, 0.8f);
        tick(t, 0.0, 0.3f, 1800.0);
    }));
    out.push_back(wave("bounce.wav", 0.35, [](Track& t) {
        glide(t, 0.0, 0.3, 520.0, 180.0, 0.8f, 0.12);
        glide(t, 0.0, 0.3, 1040.0, 360.0, 0.2f, 0.06);
    }));
    out.push_back(wave("CountdownBeep.wav", 0.2,
                       [](Track& t) { glide(t, 0.0, 0.18, 880.0, 880.0, 0.7f, 0.08); }));
    out.push_back(wave("countdownGo.wav", 0.6, [](Track& t) {
        // Three steady tones at once, 1760, 1318.5 and 880 Hz, each lasting 0.55 s.
        glide(t, 0.0, 0.55, 1760.0, 1760.0, 0.5f, 0.2);
        glide(t, 0.0, 0.55, 1318.5, 1318.5, 0.4f, 0.2);
        glide(t, 0.0, 0.55, 880.0, 880.0, 0.4f, 0.2);
    }));
    out.push_back(wave("modalFlash.wav", 0.25, [](Track& t) {
        glide(t, 0.0, 0.06, 660.0, 640.0, 0.6f, 0.03);
        // Two identical 60–80 ms blips, 0.1 s apart.
        glide(t, 0.1, 0.08, 660.0, 640.0, 0.6f, 0.03);
    }));
    out.push_back(wave("click.wav", 0.05, [](Track& t) { tick(t, 0.0, 0.8f, 2000.0); }));
    out.push_back(wave("PointsReward.wav", 0.5, [](Track& t) {
        bell(t, 0.0, 83, 0.4f, 0.1);
        bell(t, 0.08, 88, 0.5f, 0.2);
    }));
    out.push_back(wave("WorryBack.wav", 2.0, [](Track& t) {
        // A low pulse of a minor second, beating against itself.
        for (int i = 0; i < 4; ++i) {
            // Four pulses half a second apart fill the two seconds.
            pad(t, i * 0.5, 40, 0.3, 0.5f);
            pad(t, i * 0.5, 41, 0.3, 0.4f);
            kick(t, i * 0.5, 0.3f);
        }
    }));
    out.push_back(wave("played13.wav", 0.6, [](Track& t) {
        for (int note : {69, 73, 76, 81}) {
            bell(t, 0.0, note, 0.3f, 0.25);
        }
    }));
    out.push_back(
        wave("groan.wav", 0.7, [](Track& t) { groanVoice(t, 0.0, 0.65, 150.0, 95.0, 1.0f); }));
    out.push_back(wave("sfTheyPlay.wav", 0.4, [](Track& t) {
        pluck(t, 0.0, 57, 0.6f, 0.3f);
        noiseSweep(t, 0.0, 0.2, 2000.0, 600.0, 0.3f);
    }));
    out.push_back(wave("TimedPlayFromSpeedFrogToWaste.wav", 0.3, [](Track& t) {
        noiseSweep(t, 0.0, 0.1, 2500.0, 1200.0, 0.6f);
        glide(t, 0.03, 0.22, 300.0, 220.0, 0.5f, 0.08);
    }));
    out.push_back(wave("UI_QuestionDialog.wav", 0.4, [](Track& t) {
        bell(t, 0.0, 72, 0.4f, 0.12);
        bell(t, 0.12, 79, 0.45f, 0.2);
    }));
    out.push_back(wave("UI_Error.wav", 0.4, [](Track& t) {
        brass(t, 0.0, 50, 0.12, 0.5f);
        brass(t, 0.16, 46, 0.16, 0.5f);
    }));
    out.push_back(wave("ClockTickLoop.wav", 1.0, [](Track& t) {
        // A higher tick at 0 s and a lower one at 0.5 s in a one-second file.
        tick(t, 0.0, 0.7f, 1500.0);
        tick(t, 0.5, 0.6f, 1100.0);
    }));
    out.push_back(wave("PlaceCard.wav", 0.15, [](Track& t) {
        // The local version of the place sound sweeps from higher frequencies and is louder than
        // the other players'.
        noiseSweep(t, 0.0, 0.08, 1200.0, 500.0, 0.7f, 0.001);
        glide(t, 0.0, 0.08, 180.0, 120.0, 0.4f, 0.03);
    }));
    out.push_back(wave("PlaceCardLocal.wav", 0.15, [](Track& t) {
        noiseSweep(t, 0.0, 0.09, 2200.0, 700.0, 0.8f, 0.001);
        glide(t, 0.0, 0.08, 200.0, 130.0, 0.5f, 0.03);
    }));
    out.push_back(wave("ResetStock.wav", 0.45, [](Track& t) {
        for (int i = 0; i < 12; ++i) {
            // Twelve ticks 30 ms apart, rising from 1400 to 2060 Hz and from 0.35 to 0.57 in
            // level.
            tick(t, i * 0.03, 0.35f + 0.02f * i, 1400.0 + 60.0 * i);
        }
    }));
    out.push_back(wave("LiftUpCard.wav", 0.15,
                       [](Track& t) { noiseSweep(t, 0.0, 0.12, 800.0, 3000.0, 0.6f, 0.03); }));
}

}  // namespace

std::vector<SoundFile> designAllSounds() {
    // Music comes first, then effects, then the audiopath; the caller receives the files in that
    // order.
    std::vector<SoundFile> out;
    addMusic(out);
    addEffects(out);
    plat::AudioPathConfig musicPath;
    // The audiopath file is a default-constructed AudioPathConfig, encoded with nothing changed.
    out.push_back({"Audiopath1.aud", musicPath.encode()});
    return out;
}
