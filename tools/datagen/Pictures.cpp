/*
 * Generates the interface's pictures procedurally and writes each one as a PNG, JPEG or BMP file
 * into the output directory. Each public write function builds its Canvas images from
 * signed-distance shapes, gradients and noise, using helpers in anonymous namespaces. Card faces
 * come from the caller's Deck, and text comes from a TextRenderer the function creates for itself.
 * Every save is written as `ok = write(...) && ok`, so the write runs even after an earlier
 * failure and one bad file never stops the rest. The result is false if the font library failed to
 * start or any file failed. Suits and ranks passed to face, drawFan and column count from 1.
 */
#include "tools/datagen/Pictures.h"

#include <cmath>

#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Text.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

// The interface's own colours: frames and thumbs, highlights, selection.
const uint32_t kFrame = 0x004966;
const uint32_t kFrameLight = 0x105E7D;
const uint32_t kSelection = 0x49ACDE;

// Scales the card canvas so its kCardWidth pixels span width. The card is centred on (cx, cy) and
// turned by angle, the same radians that drawFan feeds to sin and cos.
void drawCard(Canvas& c, const Canvas& card, float cx, float cy, float width, float angle) {
    c.drawRotated(card, cx, cy, width / float(kCardWidth), angle);
}

// Precondition: suit and rank count from 1, as every call here passes them (suits 1 to 4, ranks 1
// to 13); the subtraction turns them into array indexes.
const Canvas& face(const Deck& d, int suit, int rank) {
    return d.faces[size_t(suit - 1)][size_t(rank - 1)];
}

// A fan of cards held in a hand, centred on (cx, cy).
void drawFan(Canvas& c, const Deck& d, float cx, float cy, float width,
             std::initializer_list<std::pair<int, int>> cards, float spread) {
    // The angles are symmetric about zero. With 4 cards and a spread of 0.28, i = 0 gets -0.42 and
    // i = 3 gets +0.42.
    int n = int(cards.size()), i = 0;
    for (auto [suit, rank] : cards) {
        float a = (float(i) - float(n - 1) / 2) * spread;
        // Cards sit on an arc of radius r about a pivot r below (cx, cy). A card at angle 0 lands
        // exactly on (cx, cy), and the outer cards drop lower.
        float r = width * 1.1f;
        drawCard(c, face(d, suit, rank), cx + std::sin(a) * r, cy - std::cos(a) * r + r, width, a);
        ++i;
    }
}

Sdf triangle(Vec2 a, Vec2 b, Vec2 c) {
    return polygonSdf({a, b, c});
}

// ------------------------------------------------------------- controls

Canvas cursorArrow() {
    // The fills paint over one another in order: the white body covers part of the wider black
    // ring, and the narrower ring is then laid over the body's edge.
    Canvas c(32, 32);
    // The tip is the hot spot at (5, 5).
    std::vector<Vec2> arrow = {{5, 5},   {5, 24},     {9.5f, 20}, {13, 27.5f},
                               {16, 26}, {12.5f, 19}, {18.5f, 19}};
    c.fill(ringSdf(polygonSdf(arrow), 1.1f), rgb(0x000000));
    c.fill(polygonSdf(arrow), rgb(0xFFFFFF));
    c.fill(ringSdf(polygonSdf(arrow), 0.6f), rgb(0x000000));
    return c;
}

Canvas cursorIBeam() {
    Canvas c(32, 32);
    // Centred on the hot spot (15, 17).
    auto beam = [&](const Colour& col, float grow) {
        c.fill(roundedRectSdf(14 - grow, 8 - grow, 17 + grow, 27 + grow, 0.5f), col);
        c.fill(roundedRectSdf(11 - grow, 7 - grow, 20 + grow, 9 + grow, 0.5f), col);
        c.fill(roundedRectSdf(11 - grow, 26 - grow, 20 + grow, 28 + grow, 0.5f), col);
    };
    beam(rgb(0xFFFFFF), 1);
    beam(rgb(0x000000), 0);
    return c;
}

// pressed swaps the gradient's ends so the button looks sunk. t runs from 0 at y = 2 to 1 at y = h
// - 2 (26 / 26 here).
Canvas menuButton(uint32_t top, uint32_t bottom, uint32_t border, bool pressed) {
    const int w = 96, h = 28;
    Canvas c(w, h);
    c.fill(roundedRectSdf(0, 0, w, h, 5), rgb(border));
    c.fillShaded(roundedRectSdf(2, 2, w - 2, h - 2, 4), [&](float, float y) {
        float t = (y - 2) / float(h - 4);
        return mix(rgb(pressed ? bottom : top), rgb(pressed ? top : bottom), t);
    });
    // A sheen over the upper half.
    c.fill(roundedRectSdf(4, 3, w - 4, h / 2.0f, 3), rgb(0xFFFFFF, pressed ? 0.05f : 0.16f));
    return c;
}

// The vertices are inset half a pixel, so the triangle's edges fall inside the canvas. Its tip
// sits at mid height on the right side.
Canvas rightArrow(int w, int h) {
    Canvas c(w, h);
    c.fill(triangle({0.5f, 0.5f}, {float(w) - 0.5f, h / 2.0f}, {0.5f, float(h) - 0.5f}),
           rgb(0xFFFFFF));
    return c;
}

Canvas scrollArrow(uint32_t bg, uint32_t arrow, bool up, float arrowAlpha = 1) {
    Canvas c(18, 19);
    c.fill(roundedRectSdf(0, 0, 18, 19, 2), rgb(0x012C3D));
    c.fill(roundedRectSdf(1, 1, 17, 18, 1.5f), rgb(bg));
    // For up, the base lies at y = 12.5 and the tip at 6, pointing up; for down, the base lies at
    // 6.5 and the tip at 13.
    Vec2 a{4.5f, up ? 12.5f : 6.5f}, b{13.5f, up ? 12.5f : 6.5f}, t{9, up ? 6.0f : 13.0f};
    c.fill(triangle(a, b, t), rgb(arrow, arrowAlpha));
    return c;
}

Canvas checkBox(bool checked) {
    // The opaque white ground matters because both check boxes are saved as JPEG, which keeps no
    // alpha.
    Canvas c(18, 19, rgb(0xFFFFFF));
    c.fill(ringSdf(roundedRectSdf(1, 1, 17, 18, 2), 1.0f), rgb(kFrame));
    c.fill(roundedRectSdf(3, 3, 15, 16, 1), rgb(0xEEF4F7));
    if (checked) {
        std::vector<Vec2> tick = {{4, 10},    {6.5f, 7.5f}, {8, 10},
                                  {13, 3.5f}, {15, 5.5f},   {8, 14.5f}};
        c.fill(polygonSdf(tick), rgb(0x1B7F3A));
    }
    return c;
}

// Dotted white border: only edge pixels whose x + y is even are set. Rows 0 and 24 get x = 0, 2,
// ..., 22, column 0 gets even y, and column 23 gets odd y.
Canvas stipple() {
    Canvas c(24, 25);
    for (int x = 0; x < 24; ++x) {
        for (int y : {0, 24}) {
            if ((x + y) % 2 == 0) {
                c.blend(x, y, rgb(0xFFFFFF), 1);
            }
        }
    }
    for (int y = 0; y < 25; ++y) {
        for (int x : {0, 23}) {
            if ((x + y) % 2 == 0) {
                c.blend(x, y, rgb(0xFFFFFF), 1);
            }
        }
    }
    return c;
}

// question picks a round icon with "?"; otherwise the icon is a triangle with "!". Both gradients
// run from the top to y = 50, the canvas height.
Canvas roundIcon(bool question, TextRenderer& text) {
    Canvas c(50, 50);
    if (question) {
        c.fill(circleSdf(25, 25, 23.5f), rgb(0x0D47A1));
        c.fillShaded(circleSdf(25, 25, 21.5f),
                     [](float, float y) { return mix(rgb(0x64B5F6), rgb(0x1565C0), y / 50); });
        text.drawCentred(c, Face::SansBold, 34, 25, 37, "?", rgb(0xFFFFFF));
    } else {
        std::vector<Vec2> tri = {{25, 3}, {48, 45}, {2, 45}};
        c.fill(ringSdf(polygonSdf(tri), 2.5f), rgb(0x8D6E00));
        c.fillShaded(polygonSdf(tri),
                     [](float, float y) { return mix(rgb(0xFFE082), rgb(0xFFB300), y / 50); });
        text.drawCentred(c, Face::SansBold, 28, 25, 41, "!", rgb(0x3E2723));
    }
    return c;
}

Canvas globe() {
    Canvas c(99, 74);
    float cx = 49, cy = 37, r = 34;
    // The drop shadow is a copy of the disc, moved 3 pixels down and right, at a quarter opacity.
    c.fill(circleSdf(cx + 3, cy + 3, r), rgb(0x000000, 0.25f));
    c.fillShaded(circleSdf(cx, cy, r), [&](float x, float y) {
        // Distance from a point 10 pixels up and left of the centre, divided by the diameter, so
        // the light side sits top left. The value is clamped to 1.
        float d = std::hypot(x - cx + 10, y - cy + 10) / (2 * r);
        return mix(rgb(0x81D4FA), rgb(0x0277BD), std::min(1.0f, d));
    });
    // Continents as soft blobs, then the grid of a globe over them.
    Canvas land(99, 74);
    for (auto [x, y, rad] : {std::tuple{36.f, 28.f, 11.f},
                             {44.f, 40.f, 8.f},
                             {62.f, 30.f, 9.f},
                             {65.f, 47.f, 7.f},
                             {30.f, 45.f, 6.f}}) {
        land.fill(circleSdf(x, y, rad), rgb(0x43A047));
    }
    // The land canvas is sampled only inside the disc, clipping the blobs to the globe. Its pixels
    // are read as premultiplied: colour is divided by alpha, and empty pixels give a fully clear
    // colour.
    c.fillShaded(circleSdf(cx, cy, r - 1), [&](float x, float y) {
        const float* p = land.at(int(x), int(y));
        return p[3] > 0 ? Colour{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]} : Colour{0, 0, 0, 0};
    });
    for (int i = -2; i <= 2; ++i) {
        // Latitudes at -1, -0.5, 0, 0.5 and 1 radian. For i = 2, the line's centre is y = 37 -
        // 34·sin 1 ≈ 8.4 and its half-width is 34·cos 1 ≈ 18.4.
        float lat = float(i) * 0.5f;
        float y = cy - r * std::sin(lat), rx = r * std::cos(lat);
        Sdf inside = circleSdf(cx, cy, r - 1);
        Sdf latitude = ringSdf(ellipseSdf(cx, y, rx, 2.5f + std::fabs(float(i))), 0.5f);
        // The meridian's horizontal radius grows with |i|. At i = 0 it is 0.5, a near-vertical
        // line; at |i| = 2 it is about 27.7.
        Sdf meridian = ringSdf(ellipseSdf(cx, cy, std::fabs(float(i)) * r / 2.5f + 0.5f, r), 0.5f);
        // The max of two signed distances is their intersection, which keeps each grid line inside
        // the disc.
        c.fill([&](float x, float yy) { return std::max(latitude(x, yy), inside(x, yy)); },
               rgb(0xFFFFFF, 0.5f));
        c.fill([&](float x, float yy) { return std::max(meridian(x, yy), inside(x, yy)); },
               rgb(0xFFFFFF, 0.5f));
    }
    c.fill(ringSdf(circleSdf(cx, cy, r), 0.8f), rgb(0x01579B));
    return c;
}

}  // namespace

// ok starts from the font library's state, so a failed start is reported even if every file is
// written.
bool writeControlPictures(const std::string& outDir) {
    TextRenderer text;
    bool ok = text.ok();
    ok = writePng(outDir + "/ArrowCursor.png", cursorArrow()) && ok;
    ok = writePng(outDir + "/IBeamCursor.png", cursorIBeam()) && ok;
    Canvas notSet(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // An 8-pixel checkerboard: the colour flips whenever x/8 + y/8 changes parity.
            notSet.blend(x, y, rgb(((x / 8 + y / 8) % 2) ? 0xFF00FF : 0x404040), 1);
        }
    }
    ok = writePng(outDir + "/TextureNotSet.png", notSet) && ok;
    ok =
        writePng(outDir + "/menubuttonnormal.png", menuButton(0x2B7FA8, kFrame, 0x012C3D, false)) &&
        ok;
    ok = writePng(outDir + "/menubuttonhighlight.png",
                  menuButton(0x6CC4EC, kSelection, 0x0B4A63, false)) &&
         ok;
    ok = writePng(outDir + "/menubuttonpressed.png",
                  menuButton(0x1B6A8C, 0x003A52, 0x012C3D, true)) &&
         ok;
    ok = writePng(outDir + "/buttonArrowR1.png", rightArrow(8, 16)) && ok;
    ok = writePng(outDir + "/buttonArrowR2.png", rightArrow(4, 8)) && ok;
    ok = writeJpeg(outDir + "/checkboxNotCheckedN.jpg", checkBox(false), 95) && ok;
    ok = writeJpeg(outDir + "/checkboxCheckedN.jpg", checkBox(true), 95) && ok;
    ok = writePng(outDir + "/checkboxStipple.png", stipple()) && ok;
    // Each state yields an Up and a Down file, named "dropdown" + name + "Up.png" or "Down.png".
    struct ArrowState {
        const char* name;
        uint32_t bg, arrow;
        float alpha;
    };
    for (ArrowState s : {ArrowState{"normal", kFrame, 0xFFFFFF, 1},
                         ArrowState{"highlight", kSelection, 0xFFFFFF, 1},
                         ArrowState{"normalPressed", 0x003246, 0xBFD8E2, 1},
                         ArrowState{"Disabled", 0x6F7F86, 0xC8C8C8, 0.7f}}) {
        ok = writePng(outDir + "/dropdown" + s.name + "Up.png",
                      scrollArrow(s.bg, s.arrow, true, s.alpha)) &&
             ok;
        ok = writePng(outDir + "/dropdown" + s.name + "Down.png",
                      scrollArrow(s.bg, s.arrow, false, s.alpha)) &&
             ok;
    }
    Canvas dropArrow(12, 7);
    dropArrow.fill(triangle({0.5f, 0.5f}, {11.5f, 0.5f}, {6, 6.5f}), rgb(0xFFFFFF));
    ok = writePng(outDir + "/dropdownnormalDownArrow.png", dropArrow) && ok;
    ok = writePng(outDir + "/question.png", roundIcon(true, text)) && ok;
    ok = writePng(outDir + "/exclamation.png", roundIcon(false, text)) && ok;
    ok = writePng(outDir + "/globeicon.png", globe()) && ok;
    return ok;
}

// --------------------------------------------------------- loading screen

bool writeLoadingPictures(const std::string& outDir, const Deck& deck) {
    // The files loading2 to loading8 are the separate layers of the loading screen.
    TextRenderer text;
    bool ok = text.ok();
    // The bar's track and the frame 6 pixels round it.
    Canvas track(176, 16);
    track.fillShaded(roundedRectSdf(0, 0, 176, 16, 4),
                     [](float, float y) { return mix(rgb(0x9FB3BC), rgb(0xD9E3E8), y / 16); });
    ok = writePng(outDir + "/loading2.png", track) && ok;
    Canvas frame(188, 28);
    frame.fill(ringSdf(roundedRectSdf(1.5f, 1.5f, 186.5f, 26.5f, 8), 2.5f), rgb(kFrame));
    frame.fill(ringSdf(roundedRectSdf(4.5f, 4.5f, 183.5f, 23.5f, 5), 1.0f), rgb(kFrameLight, 0.8f));
    ok = writePng(outDir + "/loading3.png", frame) && ok;
    // The fill scrolls sideways: its stripes repeat every 16 pixels, which divides its width.
    Canvas fill(176, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 176; ++x) {
            // Diagonal bands 8 pixels wide. Along any row the pattern repeats every 16 pixels, and
            // 176 = 11 × 16.
            bool stripe = ((x + y) / 8) % 2 == 0;
            Colour col = stripe ? rgb(0x43A047) : rgb(0x7CB342);
            // Only the top 5 rows are lightened, by a quarter toward white, as a highlight.
            col = mix(col, rgb(0xFFFFFF), y < 5 ? 0.25f : 0.0f);
            fill.blend(x, y, col, 1);
        }
    }
    ok = writePng(outDir + "/loading4.png", fill) && ok;
    Canvas caption(177, 8);
    // Dots every 6 pixels, centred at x + 3. That gives 30 dots, and the last centre, 177, lies on
    // the right edge.
    for (int x = 0; x < 177; x += 6) {
        caption.fill(circleSdf(float(x) + 3, 4, 1.6f), rgb(kFrameLight, 0.8f));
    }
    ok = writePng(outDir + "/loading5.png", caption) && ok;
    Canvas marker(10, 9);
    marker.fill(triangle({0.5f, 0.5f}, {9.5f, 0.5f}, {5, 8.5f}), rgb(0xF57C00));
    ok = writePng(outDir + "/loading6.png", marker) && ok;

    // The logo: a fan of aces over the game's name, the outer cards' corners
    // six pixels inside the picture's sides.
    Canvas logo(125, 257);
    // Four aces centred on x = 62.5, the logo's middle.
    drawFan(logo, deck, 62.5f, 80, 46, {{4, 1}, {2, 1}, {3, 1}, {1, 1}}, 0.28f);
    text.drawOutlined(logo, Face::SerifBoldItalic, 30, 62, 190, "Trellane", rgb(0x2E7D32),
                      rgb(0xFFFFFF), 2);
    text.drawOutlined(logo, Face::SerifBoldItalic, 30, 62, 224, "Tables", rgb(0x2E7D32),
                      rgb(0xFFFFFF), 2);
    ok = writePng(outDir + "/loading7.png", logo) && ok;
    Canvas strip(219, 16);
    text.drawCentred(strip, Face::SansBold, 11, 109.5f, 12, "Shuffling the decks...",
                     rgb(0x37474F));
    ok = writePng(outDir + "/loading8.png", strip) && ok;
    return ok;
}

// ---------------------------------------------------- screens and panels

namespace {

// Each cloud takes its own seed, so the two clouds differ.
Canvas cloud(int w, int h, uint32_t seed) {
    Canvas c(w, h);
    Noise n(seed);
    // Puffs along an arc, blurred into one soft cloud. The highest puff keeps
    // clear of the top edge by more than the blur's reach, so every edge of
    // the picture stays see-through and the cloud has no flat side.
    for (int i = 0; i < 14; ++i) {
        // t runs from 0 to 1 over the 14 puffs. The sines peak at t = 0.5, so the middle puffs sit
        // highest (0.44 h) and are largest.
        float t = float(i) / 13.0f;
        float x = w * (0.15f + 0.7f * t);
        float y = h * (0.64f - 0.2f * std::sin(kPi * t)) + (n.unit() - 0.5f) * h * 0.08f;
        float r = h * (0.16f + 0.12f * std::sin(kPi * t)) * (0.85f + 0.25f * n.unit());
        c.fill(circleSdf(x, y, r), rgb(0xFFFFFF));
    }
    c.fill(ellipseSdf(w * 0.5f, h * 0.68f, w * 0.38f, h * 0.16f), rgb(0xFFFFFF));
    // The blur radius is h / 30, at least 2: 7 for the 213-high cloud, 2 for the 89-high one.
    c.blur(std::max(2, h / 30));
    // Shade the underside a little.
    Canvas shade(w, h);
    shade.fillShaded(roundedRectSdf(0, h * 0.55f, float(w), float(h), 0), [&](float, float y) {
        // The tint's alpha ramps from 0 at 0.55 h to 0.35 at the bottom.
        return rgb(0x90A4AE, 0.35f * (y / h - 0.55f) / 0.45f);
    });
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* p = c.at(x, y);
            const float* s = shade.at(x, y);
            // Tint only where there is cloud.
            for (int k = 0; k < 3; ++k) {
                // Premultiplied over-compositing of the tint, with the tint's colour scaled by the
                // cloud's own alpha. Alpha stays untouched, so clear pixels stay clear.
                p[k] = p[k] * (1 - s[3]) + s[k] * p[3];
            }
        }
    }
    return c;
}

Canvas mainBackground(const Deck& deck, TextRenderer& text) {
    Canvas c(1024, 768);
    c.verticalGradient(rgb(0x5B9BD5), rgb(0xD6ECF8));
    // Rolling hills and a green card table in the foreground.
    for (int x = 0; x < 1024; ++x) {
        // Each column's hill top is a base of 430 rows plus two sines of different periods. The
        // green below it darkens over 120 rows.
        float hill = 430 + 30 * std::sin(float(x) / 170.0f) + 14 * std::sin(float(x) / 61.0f + 2);
        for (int y = int(hill); y < 768; ++y) {
            c.blend(x, y, mix(rgb(0x8BC34A), rgb(0x558B2F), std::min(1.0f, float(y - hill) / 120)),
                    1);
        }
    }
    // The table's ellipse is centred below the 768-row canvas, so only its top shows. Its top is
    // 830 - 260 = 570, which is where this gradient starts; at the last row t = 197 / 200.
    c.fillShaded(ellipseSdf(660, 830, 620, 260),
                 [](float, float y) { return mix(rgb(0x6D3B1F), rgb(0x4E2813), (y - 570) / 200); });
    // The felt is a smaller ellipse inside the wood, leaving a wooden rim of about 26 pixels at
    // the top.
    c.fillShaded(ellipseSdf(660, 840, 596, 244), [](float x, float y) {
        float v = valueNoise(x, y, 6, 3);
        return mix(rgb(0x2E7D32), rgb(0x357F38), v);
    });
    // A five-card fan, with two loose cards left and right of it.
    drawFan(c, deck, 700, 640, 92, {{2, 1}, {4, 13}, {1, 12}, {3, 11}, {2, 10}}, 0.22f);
    drawCard(c, face(deck, 4, 1), 470, 700, 80, -0.35f);
    drawCard(c, face(deck, 1, 7), 920, 690, 80, 0.4f);
    text.drawOutlined(c, Face::SerifBoldItalic, 84, 300, 118, "Trellane Tables", rgb(0xFFD54F),
                      rgb(0x1B3A57), 4);
    return c;
}

Canvas lobbyBackground() {
    Canvas c(1024, 768);
    // The rectangle runs 10 pixels past every edge, so no anti-aliased border shows. The shade
    // darkens with distance from (760, 300) and reaches its end 900 pixels away.
    c.fillShaded(roundedRectSdf(-10, -10, 1034, 778, 0), [](float x, float y) {
        float d = std::hypot(x - 760, y - 300) / 900;
        return mix(rgb(0x1C6E8C), rgb(0x062A3A), std::min(1.0f, d));
    });
    // A large faint globe on the right with its lines of latitude and longitude.
    float cx = 770, cy = 330, r = 300;
    c.fill(circleSdf(cx, cy, r), rgb(0xFFFFFF, 0.05f));
    for (int i = -4; i <= 4; ++i) {
        // Nine latitude and nine meridian ellipses, 0.33 radian apart, all at low opacity.
        float lat = float(i) * 0.33f;
        c.fill(ringSdf(ellipseSdf(cx, cy - r * std::sin(lat), r * std::cos(lat) + 0.5f,
                                  14 + 6 * std::fabs(float(i))),
                       1.0f),
               rgb(0xFFFFFF, 0.08f));
        c.fill(ringSdf(ellipseSdf(cx, cy, std::fabs(float(i)) * r / 4.5f + 1, r), 1.0f),
               rgb(0xFFFFFF, 0.08f));
    }
    c.fill(ringSdf(circleSdf(cx, cy, r), 1.5f), rgb(0xFFFFFF, 0.15f));
    return c;
}

// Translucent seat highlight laid on the table under a player's cards.
Canvas playerBox(uint32_t colour) {
    // A translucent fill inside a stronger ring, in the colour given.
    Canvas c(128, 256);
    c.fill(roundedRectSdf(2, 2, 126, 254, 12), rgb(colour, 0.22f));
    c.fill(ringSdf(roundedRectSdf(5, 5, 123, 251, 10), 3.0f), rgb(colour, 0.9f));
    return c;
}

}  // namespace

// Writes the full-screen backgrounds, clouds, seat boxes, HUD and score panels, particle sprites
// and tutorial arrow.
bool writeScreenPictures(const std::string& outDir, const Deck& deck) {
    TextRenderer text;
    bool ok = text.ok();
    ok = writeJpeg(outDir + "/Trellane.jpg", mainBackground(deck, text), 88) && ok;
    ok = writeJpeg(outDir + "/bgdInet.jpg", lobbyBackground(), 88) && ok;
    ok = writePng(outDir + "/cloud3.png", cloud(400, 213, 3)) && ok;
    ok = writePng(outDir + "/cloud4.png", cloud(243, 89, 4)) && ok;
    ok = writePng(outDir + "/PlayerBoxBlue.png", playerBox(0x42A5F5)) && ok;
    ok = writePng(outDir + "/PlayerBoxYellow.png", playerBox(0xFFEB3B)) && ok;
    ok = writePng(outDir + "/PlayerBoxGreen.png", playerBox(0x66BB6A)) && ok;

    // Head-up display: the strip in rows 0..17 and the player-list row in
    // rows 62..79 of a 128 x 128 picture; the rest repeats the panel's look.
    Canvas hud(128, 128);
    // Fills rows top to bottom with a vertical gradient at 0.85 alpha, then draws a light line on
    // its last row.
    auto band = [&](int top, int bottom, uint32_t a, uint32_t b) {
        hud.fillShaded(roundedRectSdf(0, float(top), 128, float(bottom), 0), [&](float, float y) {
            return mix(rgb(a, 0.85f), rgb(b, 0.85f), (y - top) / float(bottom - top));
        });
        hud.fillRect(0, bottom - 1, 128, bottom, rgb(0x8FD3F0, 0.9f));
    };
    band(0, 18, 0x1F6F8F, 0x0B3A4D);
    // Bands start at rows 18, 36, ..., 126. The last one is cut at row 128 by the min.
    for (int row = 18; row < 128; row += 18) {
        band(row, std::min(128, row + 18), 0x0E4258, 0x062736);
    }
    // This band is drawn last, over the regular bands, because its rows 62 to 79 do not line up
    // with their 18-row spacing.
    band(62, 80, 0x0E4258, 0x062736);
    ok = writePng(outDir + "/ingamehud.png", hud) && ok;

    // Score panels: a title band (rows 0..34) drawn at the top and as the
    // footer, and a row band (rows 36..47) repeated once per line.
    Canvas panel(256, 128);
    // The title band is 35 rows high with a ring inside it; the rest of the canvas is the row
    // area, edged by 2-pixel side lines.
    panel.fillShaded(roundedRectSdf(0, 0, 256, 35, 0), [](float, float y) {
        return mix(rgb(0x2F8FB8, 0.92f), rgb(0x0B3A4D, 0.92f), y / 35);
    });
    panel.fill(ringSdf(roundedRectSdf(1.5f, 1.5f, 254.5f, 33.5f, 3), 1.0f), rgb(0xFFD54F, 0.9f));
    panel.fillShaded(roundedRectSdf(0, 35, 256, 128, 0), [](float, float y) {
        return mix(rgb(0x0A2F3F, 0.85f), rgb(0x062736, 0.85f), (y - 35) / 93);
    });
    panel.fillRect(0, 35, 2, 128, rgb(0xFFD54F, 0.9f));
    panel.fillRect(254, 35, 256, 128, rgb(0xFFD54F, 0.9f));
    ok = writePng(outDir + "/highscore.png", panel) && ok;

    // Particle sprites: a white glow and a grey puff of smoke.
    Canvas spark(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distance from the pixel's centre to the canvas centre, in units of half the canvas:
            // 0 in the middle, 1 at the edge's midpoint.
            float r = std::hypot(float(x) + 0.5f - 16, float(y) + 0.5f - 16) / 16;
            float v = std::clamp(1 - r, 0.0f, 1.0f);
            spark.blend(x, y, rgb(0xFFFFFF), 1);
            // The white ground is darkened by 1 - v², so brightness falls off as v². The 24-bit
            // BMP keeps no alpha, so brightness alone carries the glow.
            spark.blend(x, y, rgb(0x000000), 1 - v * v);
        }
    }
    ok = writeBmp24(outDir + "/particle.bmp", spark) && ok;
    // The same image is saved under both capitalisations of its name.
    ok = writeBmp24(outDir + "/Particle.bmp", spark) && ok;
    Canvas smoke(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float r = std::hypot(float(x) + 0.5f - 16, float(y) + 0.5f - 16) / 16;
            // The radial falloff is scaled by 0.6 plus 0.4 times noise, which breaks up the puff.
            float v = std::clamp(1 - r, 0.0f, 1.0f) *
                      (0.6f + 0.4f * valueNoise(float(x), float(y), 5, 9));
            smoke.blend(x, y, rgb(0x000000), 1);
            smoke.blend(x, y, rgb(0xD0D0D0), v);
        }
    }
    ok = writeBmp24(outDir + "/smoke.particle.bmp", smoke) && ok;

    // The tutorial's pointing arrow: a bright band that reads on the felt.
    Canvas arrow(64, 64);
    arrow.fillShaded(roundedRectSdf(-1, -1, 65, 65, 0), [](float x, float y) {
        // The stripes run diagonally, with two full periods as x + y goes through 64. The shade
        // also fades, its weight dropping from 1 at the top to 0.5 at the bottom.
        float stripe = 0.5f + 0.5f * std::sin((x + y) / 64 * 2 * kPi * 2);
        return mix(rgb(0xFFB300), rgb(0xFFEE58), stripe * (1 - y / 128));
    });
    ok = writeJpeg(outDir + "/pointingArrow.jpg", arrow) && ok;
    return ok;
}

// ------------------------------------------------ game choice pictures

namespace {

// The shape reaches one pixel past every edge. The felt darkens with the square of the normalised
// distance from the centre: halfway to a corner gives a quarter.
Canvas feltPicture(int w, int h) {
    Canvas c(w, h);
    c.fillShaded(roundedRectSdf(-1, -1, float(w) + 1, float(h) + 1, 0), [&](float x, float y) {
        float v = valueNoise(x, y, 5, 17);
        float edge = std::hypot(x - w / 2.0f, y - h / 2.0f) / std::hypot(w / 2.0f, h / 2.0f);
        return mix(mix(rgb(0x2E7D32), rgb(0x388E3C), v), rgb(0x1B5E20), edge * edge);
    });
    return c;
}

// Draws hidden backs, each half a step below the last, then the shown cards a full step apart
// below them. For w = 26 the step is 7.28, so back i sits at y + 3.64 i.
void column(Canvas& c, const Deck& d, float x, float y, float w, int hidden,
            std::initializer_list<std::pair<int, int>> shown) {
    float step = w * 0.28f;
    Canvas back = drawCardBack(1);
    for (int i = 0; i < hidden; ++i) {
        drawCard(c, back, x, y + float(i) * step * 0.5f, w, 0);
    }
    float top = y + float(hidden) * step * 0.5f;
    int i = 0;
    for (auto [s, r] : shown) {
        drawCard(c, face(d, s, r), x, top + float(i++) * step, w, 0);
    }
}

// A cartoon frog's head for the Speed Frog picture.
void frogHead(Canvas& c, float cx, float cy, float s) {
    c.fill(ellipseSdf(cx, cy, 26 * s, 18 * s), rgb(0x66BB33));
    for (float side : {-1.0f, 1.0f}) {
        c.fill(circleSdf(cx + side * 13 * s, cy - 14 * s, 9 * s), rgb(0x66BB33));
        c.fill(circleSdf(cx + side * 13 * s, cy - 14 * s, 6 * s), rgb(0xFFFFFF));
        c.fill(circleSdf(cx + side * 13 * s, cy - 13 * s, 3 * s), rgb(0x111111));
    }
    c.fill(ringSdf(ellipseSdf(cx, cy + 4 * s, 14 * s, 6 * s), 1.2f * s), rgb(0x2E5B14));
    c.fillRect(int(cx - 16 * s), int(cy - 2 * s), int(cx + 16 * s), int(cy + 4 * s), rgb(0x66BB33));
}

// How far into the play pictures (mode 1 and mode 2) the play panel's
// description reaches on a window 1024 pixels wide (the picture of mode 1 starts
// 187 pixels into the panel, that of mode 2 224 pixels, and the description
// ends 344 pixels in), with a margin.
constexpr float kPlayPictureClear = 344 - 187 + 18;
// These come to 175 and 136 columns.
constexpr float kSoloPictureClear = 344 - 224 + 16;

// Faces of the four characters, for the quick-start pictures.
void characterFace(Canvas& c, int kind, float cx, float cy, float s) {
    // Any kind above 2 takes the last skin colour, but only kind 3 gets the ears and muzzle.
    uint32_t skin = kind == 0 ? 0x4CAF50 : kind == 1 ? 0xF2C6A0 : kind == 2 ? 0xC68642 : 0xF28C28;
    if (kind == 3) {
        // The ears are drawn before the head, so the head covers their inner corners; kind 0's jaw
        // below is layered the same way.
        for (float side : {-1.0f, 1.0f}) {
            c.fill(triangle({cx + side * 12 * s, cy - 30 * s}, {cx + side * 32 * s, cy - 8 * s},
                            {cx + side * 4 * s, cy - 14 * s}),
                   rgb(skin));
        }
    }
    if (kind == 0) {
        c.fill(ellipseSdf(cx, cy + 12 * s, 20 * s, 13 * s), rgb(skin));
    }
    c.fill(circleSdf(cx, cy, 26 * s), rgb(skin));
    if (kind == 1) {
        for (int i = 0; i < 5; ++i) {
            float x = cx + (float(i) - 2) * 6 * s;
            c.fill(triangle({x - 5 * s, cy - 20 * s}, {x + 5 * s, cy - 20 * s}, {x, cy - 44 * s}),
                   rgb(0xFF2E93));
        }
    } else if (kind == 2) {
        c.fill(ellipseSdf(cx, cy - 16 * s, 25 * s, 12 * s), rgb(0xF4D03F));
    } else if (kind == 3) {
        c.fill(ellipseSdf(cx, cy + 8 * s, 12 * s, 8 * s), rgb(0xFFF3E0));
    }
    for (float side : {-1.0f, 1.0f}) {
        c.fill(ellipseSdf(cx + side * 9 * s, cy - 2 * s, 6 * s, 7 * s), rgb(0xFFFFFF));
        c.fill(circleSdf(cx + side * 9 * s, cy - 1 * s, 3 * s), rgb(0x111111));
    }
    c.fill(ringSdf(ellipseSdf(cx, cy + 12 * s, 9 * s, 4 * s), 1.2f * s), rgb(0x3E2723));
    c.fillRect(int(cx - 11 * s), int(cy + 6 * s), int(cx + 11 * s), int(cy + 11 * s), rgb(skin));
}

}  // namespace

// Writes the game-choice thumbnails and the two quick-start pictures, which share the same card
// helpers.
bool writeGamePictures(const std::string& outDir, const Deck& d) {
    TextRenderer text;
    bool ok = text.ok();
    // Card width in the 200 x 139 pictures; every card keeps a few pixels of
    // felt between it and the frame.
    const float w = 26;
    const float topRow = 26;  // centre of a top row: 5 pixels below the frame
    {
        Canvas c = feltPicture(200, 139);
        // Stock and waste over the first two columns, the foundations over
        // the last four.
        drawCard(c, drawCardBack(1), 18, topRow, w, 0);
        // The columns are 27.5 pixels apart from x = 18. The last centre is 18 + 6 × 27.5 = 183,
        // so a 26-wide card ends at 196 in the 200-wide picture.
        drawCard(c, face(d, 2, 9), 45.5f, topRow, w, 0);
        for (int i = 0; i < 4; ++i) {
            drawCard(c, face(d, i + 1, 1), 18 + float(i + 3) * 27.5f, topRow, w, 0);
        }
        for (int i = 0; i < 7; ++i) {
            // Column i holds i backs and one face, rank 13 - i: a king alone on the left, a seven
            // under six backs on the right.
            column(c, d, 18 + float(i) * 27.5f, 72, w, i, {{(i % 4) + 1, 13 - i}});
        }
        ok = writePng(outDir + "/gmklondike3.png", c) && ok;
    }
    {
        Canvas c = feltPicture(200, 139);
        for (int i = 0; i < 4; ++i) {
            // Four outlined free cells on the left, and the four aces as foundations from x = 112
            // in 24-pixel steps.
            c.fill(ringSdf(roundedRectSdf(6 + float(i) * 24, 7, 28 + float(i) * 24, 41, 3), 0.8f),
                   rgb(0xFFFFFF, 0.6f));
            drawCard(c, face(d, 4 - i, 1), 112 + float(i) * 24, 24, 22, 0);
        }
        for (int i = 0; i < 8; ++i) {
            column(c, d, 14 + float(i) * 24.5f, 64, 22, 0,
                   {{(i % 4) + 1, 12 - i},
                    {((i + 1) % 4) + 1, 9 - (i % 5)},
                    {((i + 2) % 4) + 1, 5 + (i % 3)}});
        }
        ok = writePng(outDir + "/gmfreecell3.png", c) && ok;
    }
    {
        Canvas c = feltPicture(200, 139);
        drawFan(c, d, 100, 58, 30, {{1, 13}, {3, 13}, {2, 13}}, 0.3f);
        text.drawOutlined(c, Face::HeavySans, 26, 100, 70, "13", rgb(0xFFD54F), rgb(0x1B3A57), 2);
        for (int i = 0; i < 4; ++i) {
            // Two columns on each side of the central fan: x = 22 and 52, then 118 and 148, each
            // shifted by 8.
            float x = i < 2 ? 22 + float(i) * 30 : 118 + float(i - 2) * 30;
            column(c, d, x + 8, 100, w, 0, {{(i % 4) + 1, 6 + i}});
        }
        ok = writePng(outDir + "/gmthirteen3.png", c) && ok;
    }
    {
        Canvas c = feltPicture(200, 139);
        // Seven columns of two faces, their ranks spread by multiplying i by 3 and 5 mod 13, over
        // a stock and a waste card below.
        for (int i = 0; i < 7; ++i) {
            column(c, d, 18 + float(i) * 27.5f, topRow, w, 0,
                   {{(i % 4) + 1, (i * 3) % 13 + 1}, {((i + 2) % 4) + 1, (i * 5) % 13 + 1}});
        }
        drawCard(c, drawCardBack(1), 70, 110, w, 0);
        drawCard(c, face(d, 1, 5), 110, 110, w, 0);
        ok = writePng(outDir + "/gmgolf1.png", c) && ok;
    }
    {
        Canvas c = feltPicture(200, 139);
        // Lily pads leading to the frog, and the shared deck.
        for (int i = 0; i < 6; ++i) {
            // Lily pads alternate between two heights, leading across to the frog's head on the
            // right.
            c.fill(ellipseSdf(20 + float(i) * 26, 110 - float(i % 2) * 8, 11, 6), rgb(0x7CB342));
        }
        frogHead(c, 150, 92, 0.9f);
        drawFan(c, d, 62, 30, 28, {{3, 1}, {2, 2}, {4, 3}}, 0.28f);
        ok = writePng(outDir + "/gmspeedfrog3.png", c) && ok;
    }
    {
        // Play Trellane: the four characters at a card table, cut out on a
        // clear ground. The play panel lays this picture over the right part
        // of its description, so its left kPlayPictureClear columns stay
        // clear and the description reads through them.
        Canvas c(494, 347);
        // The centre of the columns right of the clear strip: (175 + 494) / 2 = 334.5.
        const float middle = (kPlayPictureClear + 494) / 2.0f;
        // The panel's title bar runs across rows 31 to 57; the picture's
        // content starts below it.
        text.drawOutlined(c, Face::SerifBoldItalic, 44, middle, 106, "Trellane", rgb(0xFFD54F),
                          rgb(0x1B3A57), 3);
        for (int k = 0; k < 4; ++k) {
            // Faces at x = 222, 297, 372 and 447. The odd-numbered ones are raised 14 pixels so
            // the row looks staggered.
            characterFace(c, k, 222 + float(k) * 75, 212 + (k % 2 ? -14.0f : 0.0f), 1.15f);
        }
        c.fill(ellipseSdf(middle + 4, 302, 150, 42), rgb(0x000000, 0.25f));
        c.fill(ellipseSdf(middle, 296, 150, 44), rgb(0x5D3A1A));
        c.fillShaded(ellipseSdf(middle, 294, 142, 38), [](float x, float y) {
            return mix(rgb(0x2E7D32), rgb(0x357F38), valueNoise(x, y, 6, 5));
        });
        drawFan(c, d, middle, 272, 52, {{2, 1}, {4, 1}, {1, 1}, {3, 1}}, 0.3f);
        ok = writePng(outDir + "/treli_char_lf_menu.png", c) && ok;
    }
    {
        // Play Solitaire: the lizard beside a Klondike layout, cut out on a
        // clear ground; as above, the left kSoloPictureClear columns lie over
        // the description and stay clear.
        Canvas c(415, 323);
        const float cardWidth = 32, step = 38;
        // 136 + 4 + 16 = 156. The seventh column's centre is 156 + 6 × 38 = 384, so its card ends
        // at 400 in the 415-wide picture.
        const float first = kSoloPictureClear + 4 + cardWidth / 2;
        // The panel's title bar runs across rows 27 to 53; the cards start below it.
        drawCard(c, drawCardBack(1), first, 92, cardWidth, 0);
        for (int i = 0; i < 4; ++i) {
            drawCard(c, face(d, i + 1, 1), first + float(i + 3) * step, 92, cardWidth, 0);
        }
        for (int i = 0; i < 7; ++i) {
            column(c, d, first + float(i) * step, 152, cardWidth, i,
                   {{((i + 1) % 4) + 1, 13 - i}, {(i % 4) + 1, 12 - i}});
        }
        c.fill(ellipseSdf(352, 310, 46, 8), rgb(0x000000, 0.25f));
        characterFace(c, 0, 350, 268, 1.4f);
        ok = writePng(outDir + "/lizard_solo2.png", c) && ok;
    }
    return ok;
}

}  // namespace datagen
