// The textures the meshes name: the table's felt and wood, the Speed Frog
// table's lily pads, the sky and the stopwatch face.

#include <cmath>
#include <string>

#include "tools/datagen/Canvas.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Models.h"
#include "tools/datagen/Text.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

// Tiles seamlessly: the noise lattice repeats with the picture.
Canvas felt() {
    const int n = 256;
    Canvas c(n, n);
    Colour base = rgb(0x2E7B32), dark = rgb(0x28702D), light = rgb(0x348538);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Cell size times period is 32 x 8 = 256 and 4 x 64 = 256, the picture's width, which
            // makes the texture tile.
            float coarse = valueNoise(float(x), float(y), 32, 11, n / 32);
            float fine = valueNoise(float(x), float(y), 4, 12, n / 4);
            float v = 0.6f * coarse + 0.4f * fine;
            // For v from 0 to 1, the lower half blends dark into base and the upper half blends
            // base into light. For example, v = 0.75 lands halfway between base and light.
            Colour col = v < 0.5f ? mix(dark, base, v * 2) : mix(base, light, (v - 0.5f) * 2);
            c.blend(x, y, col, 1);
        }
    }
    return c;
}

Canvas wood() {
    const int n = 256;
    Canvas c(n, n);
    Colour a = rgb(0x6D3B1F), b = rgb(0x8E5431), d = rgb(0x4E2813);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float warp = valueNoise(float(x), float(y), 64, 21, n / 64) * 6;
            // Nine whole sine periods fit the picture's height, so the grain bands wrap. The warp,
            // at most 6 x 4 = 24 pixels, bends them. The warp and streak lattices also span 256
            // (64 x 4, 8 x 32).
            float grain = std::sin((float(y) + warp * 4) / float(n) * 2 * kPi * 9);
            float streak = valueNoise(float(x), float(y), 8, 22, n / 8);
            Colour col = mix(a, b, 0.5f + 0.5f * grain);
            // Streaks darken the grain by up to 35% towards d.
            col = mix(col, d, streak * 0.35f);
            c.blend(x, y, col, 1);
        }
    }
    return c;
}

Canvas lilyPad() {
    Canvas c(64, 64);
    // A round leaf with its notch, veins and a drop of shade at the rim.
    Sdf leaf = circleSdf(32, 32, 29);
    Sdf notch = polygonSdf({{32, 32}, {70, 20}, {70, 30}});
    // max(leaf, -notch) keeps the points inside the disc and outside the triangle. The triangle
    // reaches past the picture's edge, so it cuts a wedge from the centre through the rim.
    c.fillShaded([&](float x, float y) { return std::max(leaf(x, y), -notch(x, y)); },
                 [](float x, float y) {
                     // r is 1 at the rim, and squaring it keeps the shade mostly near the edge.
                     float r = std::hypot(x - 32, y - 32) / 29;
                     return mix(rgb(0x7CB342), rgb(0x33691E), r * r);
                 });
    // The vein angles run from 0.6 to 5.4 radians. This leaves out the gap around angle 0, where
    // the notch lies.
    for (int i = 0; i < 7; ++i) {
        float a = 0.6f + float(i) * 0.8f;
        c.fill(polygonSdf({{32, 32}, {32 + 26 * std::cos(a), 32 + 26 * std::sin(a)}}),
               rgb(0xAED581, 0.7f));
    }
    return c;
}

Canvas skySide() {
    Canvas c(512, 512);
    c.verticalGradient(rgb(0x3F7FCF), rgb(0xCFE8F7));
    // Clouds near the horizon, distant hills below it.
    Canvas clouds(512, 512);
    for (int y = 80; y < 250; ++y) {
        for (int x = 0; x < 512; ++x) {
            float v = valueNoise(float(x), float(y) * 2.5f, 40, 31, 512 / 40 + 1) * 0.7f +
                      valueNoise(float(x), float(y) * 2.5f, 12, 32) * 0.3f;
            // Noise below 0.55 stays clear, and noise from about 0.88 upward is full cloud. The
            // sine fades the band to nothing at rows 80 and 250 and peaks at row 165.
            float a =
                std::clamp((v - 0.55f) * 3.0f, 0.0f, 1.0f) * std::sin(kPi * float(y - 80) / 170.0f);
            clouds.blend(x, y, rgb(0xFFFFFF), a);
        }
    }
    c.draw(clouds, 0, 0, 512, 512);
    for (int x = 0; x < 512; ++x) {
        // Low hills just under the horizon, which is the middle of the picture.
        float hill = 262 + 7 * std::sin(float(x) / 512 * 2 * kPi * 3) +
                     4 * std::sin(float(x) / 512 * 2 * kPi * 7 + 1);
        for (int y = int(hill); y < 512; ++y) {
            // Green darkens from the hill line down to 200 pixels below it, then stays constant.
            float t = float(y - int(hill)) / 200.0f;
            c.blend(x, y, mix(rgb(0x6A9F58), rgb(0x3B6B2A), std::min(1.0f, t)), 1);
        }
    }
    return c;
}

Canvas skyTop() {
    Canvas c(256, 256);
    // The shape overhangs every edge, so it covers the whole picture. 181 is about half the
    // diagonal (128 x 1.414), so r reaches 1 in the corners.
    c.fillShaded(roundedRectSdf(-10, -10, 266, 266, 0), [](float x, float y) {
        float r = std::hypot(x - 128, y - 128) / 181;
        return mix(rgb(0x2F6DBF), rgb(0x3F7FCF), r);
    });
    return c;
}

Canvas skyBottom() {
    Canvas c(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // A cell size of 16 with a period of 16 covers 256 pixels, so the ground tiles.
            float v = valueNoise(float(x), float(y), 16, 41, 16);
            c.blend(x, y, mix(rgb(0x35602A), rgb(0x4A7A35), v), 1);
        }
    }
    return c;
}

Canvas clockFace() {
    Canvas c(128, 128);
    c.fill(circleSdf(64, 64, 62), rgb(0xFAFAF5));
    c.fill(ringSdf(circleSdf(64, 64, 60), 1.5f), rgb(0x37474F));
    for (int i = 0; i < 60; ++i) {
        // Angles run clockwise from twelve, since x uses sin and y uses minus cos. For example, i
        // = 15 puts p1 at (121, 64), which is three o'clock.
        float a = float(i) / 60 * 2 * kPi;
        // Every fifth tick starts further in, at 47 instead of 53, and is thicker. All ticks end
        // at radius 57.
        float inner = i % 5 == 0 ? 47 : 53;
        float w = i % 5 == 0 ? 1.6f : 0.7f;
        Vec2 p0{64 + inner * std::sin(a), 64 - inner * std::cos(a)};
        Vec2 p1{64 + 57 * std::sin(a), 64 - 57 * std::cos(a)};
        // (cos a, sin a) is perpendicular to the tick's direction (sin a, -cos a). Offsetting both
        // ends by it gives a bar 2w wide.
        float nx = std::cos(a) * w, ny = std::sin(a) * w;
        c.fill(polygonSdf({{p0.x - nx, p0.y - ny},
                           {p1.x - nx, p1.y - ny},
                           {p1.x + nx, p1.y + ny},
                           {p0.x + nx, p0.y + ny}}),
               rgb(i % 5 == 0 ? 0xC62828 : 0x37474F));
    }
    // The hand at twelve, where a shot clock starts.
    c.fill(polygonSdf({{62, 64}, {66, 64}, {65, 18}, {63, 18}}), rgb(0xC62828));
    // The hub is drawn after the hand so that it covers the hand's base.
    c.fill(circleSdf(64, 64, 4), rgb(0x37474F));
    return c;
}

}  // namespace

bool writeModelTextures(const std::string& outDir) {
    // Each later write sits left of "&& ok", so it still runs after an earlier failure, and the
    // result is false if any write failed.
    bool ok = writeJpeg(outDir + "/tableFelt.jpg", felt());
    ok = writeJpeg(outDir + "/tableWood.jpg", wood()) && ok;
    ok = writePng(outDir + "/frogLilyPad.png", lilyPad()) && ok;
    ok = writeJpeg(outDir + "/skyboxSide.jpg", skySide()) && ok;
    ok = writeJpeg(outDir + "/skyboxTop.jpg", skyTop()) && ok;
    ok = writeJpeg(outDir + "/skyboxBottom.jpg", skyBottom()) && ok;
    ok = writePng(outDir + "/shotclockFace.png", clockFace()) && ok;
    return ok;
}

}  // namespace datagen
