#include "tools/datagen/Cards.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>

#include "tools/datagen/ImageFiles.h"

namespace datagen {

const char* const kSuitLetters[4] = {"D", "H", "C", "S"};
const char* const kRankTexts[13] = {"A", "2", "3",  "4", "5", "6", "7",
                                    "8", "9", "10", "J", "Q", "K"};

namespace {

// Element names of the aisleriot themes, in the game's suit order.
const char* const kSvgSuits[4] = {"diamond", "heart", "club", "spade"};
const int kSvgRows[4] = {1, 2, 0, 3};
const char* const kSvgRanks[13] = {"1", "2", "3",  "4",    "5",     "6",   "7",
                                   "8", "9", "10", "jack", "queen", "king"};

Canvas fromCairo(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Cairo keeps premultiplied ARGB in native words.
            uint32_t p = row[x];
            uint8_t a = uint8_t(p >> 24);
            uint8_t* o = &rgba[(size_t(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) {
                uint32_t c = (p >> (16 - 8 * k)) & 0xFF;
                o[k] = a ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0;
            }
            o[3] = a;
        }
    }
    return Canvas::fromRgba8(w, h, rgba.data());
}

// The themes lay the cards out on a grid of 13 columns (ace to king) and 5
// rows (clubs, diamonds, hearts, spades, then the jokers and the back). A card
// is drawn in its place in the whole document with the view moved onto its
// cell: the themes' own boxes of court cards are not reliable, the grid is.
struct DeckLayout {
    double width = 0, height = 0;
    double cellWidth() const { return width / 13; }
    double cellHeight() const { return height / 5; }
};

struct GridCell {
    int column, row;
};

bool renderElement(RsvgHandle* handle, const DeckLayout& layout, const std::string& id,
                   GridCell cell, Canvas& out) {
    std::string ref = "#" + id;
    RsvgRectangle page{0, 0, layout.width, layout.height};
    GError* error = nullptr;
    bool ok = rsvg_handle_has_sub(handle, ref.c_str());
    cairo_surface_t* surface = nullptr;
    if (ok) {
        double cw = layout.cellWidth(), ch = layout.cellHeight();
        double col = cell.column, row = cell.row;
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCardWidth, kCardHeight);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kCardWidth / cw, kCardHeight / ch);
        cairo_translate(cr, -col * cw, -row * ch);
        ok = rsvg_handle_render_layer(handle, cr, ref.c_str(), &page, &error);
        cairo_destroy(cr);
    }
    if (!ok) {
        std::fprintf(stderr, "datagen: card %s: %s\n", id.c_str(),
                     error ? error->message : "not rendered");
    } else {
        out = fromCairo(surface);
    }
    if (error) {
        g_error_free(error);
    }
    if (surface) {
        cairo_surface_destroy(surface);
    }
    return ok;
}

}  // namespace

bool renderDeck(const std::string& svgPath, Deck& deck) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svgPath.c_str(), &error);
    if (!handle) {
        std::fprintf(stderr, "datagen: cannot read %s: %s\n", svgPath.c_str(),
                     error ? error->message : "?");
        if (error) {
            g_error_free(error);
        }
        return false;
    }
    DeckLayout layout;
    gdouble w = 0, h = 0;
    bool ok = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    layout.width = w;
    layout.height = h;
    deck.faces.assign(4, std::vector<Canvas>(13));
    for (int s = 0; s < 4; ++s) {
        for (int r = 0; r < 13; ++r) {
            ok = renderElement(handle, layout, std::string(kSvgSuits[s]) + "_" + kSvgRanks[r],
                               {r, kSvgRows[s]}, deck.faces[s][r]) &&
                 ok;
        }
    }
    ok = renderElement(handle, layout, "joker_red", {1, 4}, deck.joker) && ok;
    g_object_unref(handle);
    return ok;
}

bool writeDeckFaces(const std::string& outDir, const std::string& prefix, const Deck& deck) {
    bool ok = true;
    for (int s = 0; s < 4; ++s) {
        for (int r = 0; r < 13; ++r) {
            ok = writePng(outDir + "/" + prefix + kSuitLetters[s] + kRankTexts[r] + ".png",
                          deck.faces[s][r]) &&
                 ok;
        }
    }
    return ok;
}

namespace {

const float kW = float(kCardWidth), kH = float(kCardHeight);

// The white card with its rounded corners and a thin grey edge.
void cardBlank(Canvas& c) {
    c.fill(roundedRectSdf(0, 0, kW, kH, 12), rgb(0x9A9A9A));
    c.fill(roundedRectSdf(1.5f, 1.5f, kW - 1.5f, kH - 1.5f, 11), rgb(0xFFFFFF));
}

// A lattice of diamonds in two shades, the classic back pattern.
void latticeBack(Canvas& c, uint32_t dark, uint32_t light, uint32_t accent) {
    Sdf panel = roundedRectSdf(10, 10, kW - 10, kH - 10, 7);
    Colour d = rgb(dark), l = rgb(light), a = rgb(accent);
    c.fillShaded(panel, [&](float x, float y) {
        float u = (x - kW / 2) / 14.0f, v = (y - kH / 2) / 14.0f;
        float p = std::fabs(std::fmod(std::fabs(u + v), 2.0f) - 1.0f);
        float q = std::fabs(std::fmod(std::fabs(u - v), 2.0f) - 1.0f);
        float m = std::min(p, q);
        Colour base = m < 0.12f ? l : d;
        float ring = std::fabs(std::hypot(p - 0.5f, q - 0.5f) - 0.22f);
        return ring < 0.06f ? a : base;
    });
    c.fill(ringSdf(roundedRectSdf(16, 16, kW - 16, kH - 16, 5), 1.5f), rgb(light));
    // The medallion in the middle.
    c.fill(ellipseSdf(kW / 2, kH / 2, 38, 54), rgb(light));
    c.fill(ellipseSdf(kW / 2, kH / 2, 33, 49), rgb(dark));
    c.fill(ringSdf(ellipseSdf(kW / 2, kH / 2, 27, 43), 1.2f), rgb(accent));
    // A four-leaf rosette of the suits' shapes in the medallion.
    for (int i = 0; i < 4; ++i) {
        float ang = float(i) * 1.5707963f;
        c.fill(circleSdf(kW / 2 + 11 * std::cos(ang), kH / 2 + 15 * std::sin(ang), 8), rgb(light));
    }
    c.fill(circleSdf(kW / 2, kH / 2, 6), rgb(accent));
}

// Abstract art in the manner of a Bauhaus tile print: square tiles in two
// deep tones, each with a quarter disc swung from one corner in a warm
// colour and a smaller one in cream, arranged mirror-wise about the centre so
// the back reads the same either way up, round a medallion like the lattice
// backs'. Each pixel is the mean of 4 x 4 samples, so the arcs stay smooth.
void abstractBack(Canvas& c) {
    Sdf panel = roundedRectSdf(10, 10, kW - 10, kH - 10, 7);
    const Colour navy = rgb(0x25214F), teal = rgb(0x14787A), coral = rgb(0xE9573F);
    const Colour gold = rgb(0xF2B63D), cream = rgb(0xF6EEDC);
    const float tile = 20;
    auto pattern = [&](float x, float y) {
        float u = std::fabs(x - kW / 2) / tile + 0.5f, v = std::fabs(y - kH / 2) / tile + 0.5f;
        int iu = int(u), iv = int(v);
        float fu = u - float(iu), fv = v - float(iv);
        bool dark = (iu + iv) % 2 == 0;
        // Which corner the discs swing from: a fixed shuffle of the four.
        int corner = (iu * 3 + iv * 5 + (iu * iv) % 3) % 4;
        float d = std::hypot(fu - float(corner & 1), fv - float((corner >> 1) & 1));
        if (d < 0.42f) {
            return cream;
        }
        if (d < 0.86f) {
            return dark ? coral : gold;
        }
        return dark ? navy : teal;
    };
    c.fillShaded(panel, [&](float x, float y) {
        float r = 0, g = 0, b = 0;
        for (int sy = 0; sy < 4; ++sy) {
            for (int sx = 0; sx < 4; ++sx) {
                Colour s = pattern(x - 0.375f + 0.25f * float(sx), y - 0.375f + 0.25f * float(sy));
                r += s.r;
                g += s.g;
                b += s.b;
            }
        }
        return Colour{r / 16, g / 16, b / 16, 1};
    });
    c.fill(ringSdf(roundedRectSdf(16, 16, kW - 16, kH - 16, 5), 1.5f), cream);
    // The medallion: cream rim, navy field, gold ring and a sun of four discs.
    c.fill(ellipseSdf(kW / 2, kH / 2, 38, 54), cream);
    c.fill(ellipseSdf(kW / 2, kH / 2, 33, 49), navy);
    c.fill(ringSdf(ellipseSdf(kW / 2, kH / 2, 27, 43), 1.2f), gold);
    for (int i = 0; i < 4; ++i) {
        float ang = float(i) * 1.5707963f;
        c.fill(circleSdf(kW / 2 + 11 * std::cos(ang), kH / 2 + 15 * std::sin(ang), 8),
               i % 2 ? teal : coral);
    }
    c.fill(circleSdf(kW / 2, kH / 2, 6), gold);
}

void parkBack(Canvas& c) {
    Sdf panel = roundedRectSdf(10, 10, kW - 10, kH - 10, 7);
    Colour skyTop = rgb(0x4A90D9), skyLow = rgb(0xBFE3F5);
    Colour grass = rgb(0x5DA130), grassDark = rgb(0x3F7A22);
    float horizon = kH * 0.55f;
    c.fillShaded(panel, [&](float x, float y) {
        if (y < horizon + 8 * std::sin(x / 23.0f)) {
            return mix(skyTop, skyLow, y / horizon);
        }
        float shade = valueNoise(x, y, 9, 77);
        return mix(grass, grassDark, shade * 0.6f);
    });
    Canvas scene(kCardWidth, kCardHeight);
    scene.fill(circleSdf(kW * 0.74f, kH * 0.17f, 14), rgb(0xFFF3B0));
    // Clouds.
    for (float cx : {40.0f, 62.0f, 54.0f}) {
        scene.fill(circleSdf(cx, kH * 0.2f + (cx - 50) * 0.2f, 11), rgb(0xFFFFFF, 0.9f));
    }
    // A path winding to the horizon.
    scene.fill(polygonSdf({{kW * 0.47f, horizon + 4},
                           {kW * 0.53f, horizon + 4},
                           {kW * 0.75f, kH - 10},
                           {kW * 0.32f, kH - 10}}),
               rgb(0xD9C49A));
    // Trees: trunks and round crowns, the nearer ones larger.
    struct Tree {
        float x, y, s;
    };
    for (Tree t : {Tree{28, 150, 0.7f}, Tree{120, 146, 0.65f}, Tree{134, 190, 1.0f},
                   Tree{30, 205, 1.15f}, Tree{82, 142, 0.45f}}) {
        scene.fill(roundedRectSdf(t.x - 3 * t.s, t.y - 4, t.x + 3 * t.s, t.y + 22 * t.s, 1),
                   rgb(0x6B4226));
        scene.fill(circleSdf(t.x, t.y - 8 * t.s, 16 * t.s), rgb(0x2E6B1F));
        scene.fill(circleSdf(t.x - 6 * t.s, t.y - 12 * t.s, 9 * t.s), rgb(0x3C8A2A));
    }
    // A bench beside the path.
    scene.fill(roundedRectSdf(84, 196, 112, 200, 1), rgb(0x7A4B2A));
    scene.fill(roundedRectSdf(86, 200, 89, 208, 0.5f), rgb(0x4A2E1A));
    scene.fill(roundedRectSdf(107, 200, 110, 208, 0.5f), rgb(0x4A2E1A));
    Canvas clipped(kCardWidth, kCardHeight);
    clipped.fillShaded(panel, [&](float x, float y) {
        const float* p =
            scene.at(std::min(int(x), kCardWidth - 1), std::min(int(y), kCardHeight - 1));
        return p[3] > 0 ? Colour{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]} : Colour{0, 0, 0, 0};
    });
    c.draw(clipped, 0, 0, kW, kH);
    c.fill(ringSdf(panel, 1.0f), rgb(0x2F4F2F));
}

}  // namespace

Canvas drawCardBack(int number) {
    Canvas c(kCardWidth, kCardHeight);
    cardBlank(c);
    switch (number) {
        case 1:  // blue
            latticeBack(c, 0x1F4E9C, 0x6FA3E8, 0xE8F0FF);
            break;
        case 2:  // abstract art
            abstractBack(c);
            break;
        case 3:  // orange
            latticeBack(c, 0xC9560E, 0xF7A35C, 0xFFF0DC);
            break;
        case 4:  // green
            latticeBack(c, 0x1E6B34, 0x6CC283, 0xEAF8EC);
            break;
        case 6:  // park
            parkBack(c);
            break;
        case 7:  // pink
            latticeBack(c, 0xC2407E, 0xF3A5CB, 0xFFEFF6);
            break;
        default:  // 8: yellow
            latticeBack(c, 0xC79A00, 0xFFE066, 0xFFFBE6);
            break;
    }
    return c;
}

bool writeCardExtras(const std::string& outDir, const Deck& firstDeck) {
    bool ok = true;
    for (int n : {1, 2, 3, 4, 6, 7, 8}) {
        char name[32];
        std::snprintf(name, sizeof name, "/cardBack%02d.png", n);
        ok = writePng(outDir + name, drawCardBack(n)) && ok;
    }
    ok = writePng(outDir + "/cardWC.png", firstDeck.joker) && ok;

    // The empty pile's outline: drawn adding its colour to the table, so black
    // is invisible and only the light outline and corner marks show.
    Canvas slot(kCardWidth, kCardHeight, {0, 0, 0, 1});
    slot.fill(ringSdf(roundedRectSdf(5, 5, kW - 5, kH - 5, 11), 2.0f), rgb(0x8C8C8C));
    slot.fill(ringSdf(circleSdf(kW / 2, kH / 2, 26), 2.0f), rgb(0x4C4C4C));
    slot.fill(roundedRectSdf(kW / 2 - 14, kH / 2 - 2, kW / 2 + 14, kH / 2 + 2, 1), rgb(0x4C4C4C));
    slot.fill(roundedRectSdf(kW / 2 - 2, kH / 2 - 14, kW / 2 + 2, kH / 2 + 14, 1), rgb(0x4C4C4C));
    ok = writePng(outDir + "/cardSlotGeneric.png", slot) && ok;

    // Owner colours, laid over a face to show who moved the card last: a
    // strong rim and a light tint.
    struct Owner {
        const char* name;
        uint32_t colour;
    };
    for (Owner o : {Owner{"Red", 0xE02424}, Owner{"Blue", 0x2563EB}, Owner{"Yellow", 0xF5C518},
                    Owner{"Green", 0x16A34A}, Owner{"Dealer", 0xB0B7C3}}) {
        Canvas c(kCardWidth, kCardHeight);
        c.fill(roundedRectSdf(0, 0, kW, kH, 12), rgb(o.colour, 0.28f));
        c.fill(ringSdf(roundedRectSdf(4, 4, kW - 4, kH - 4, 10), 4.0f), rgb(o.colour, 0.95f));
        ok = writePng(outDir + "/cardColor" + o.name + ".png", c) && ok;
    }
    return ok;
}

}  // namespace datagen
