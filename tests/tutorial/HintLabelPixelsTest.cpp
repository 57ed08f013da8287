#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "client/CLIPlayer.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/gfx/GfxMath.h"
#include "tests/support/GlTestDevice.h"
#include "tests/support/LessonHarness.h"

namespace {

// The game's window and view: 60 degrees high, the window's aspect.
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr float kFieldOfView = 1.0471976f;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF404040u;

struct Rgb {
    int r, g, b;
};

Rgb pixel(const gfx::Image& image, uint32_t x, uint32_t y) {
    const uint32_t argb = image.at(x, y);
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

bool isInk(const Rgb& c) {
    return c.r + c.g + c.b > 0;
}

// A hint label drawn alone on a plain window through the GL device, by the
// client game of a tutorial table in the overview (camera slot 0), with the
// table light on and the dark ambient light the game keeps between its
// draws. The labels show their English texts.
class HintLabelPixels : public LessonHarness {
protected:
    HintLabelPixels() : LessonHarness(glTestDevice(kWidth, kHeight)) {
        // The English texts again, in place of the keys the harness shows.
        gResourceManager->openResourceFile();
    }

    bool startTable(GameType type) {
        if (&resources.device() == &resources.recording()) {
            ADD_FAILURE() << "no GL context: the offscreen driver with EGL and Mesa is needed";
            return false;
        }
        game->oneTimeSceneInit();
        if (!startGame(type, 2)) {
            return false;
        }
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        return true;
    }

    gfx::Image draw(TextBubbleObject& label, uint32_t background) {
        gfx::RenderDevice& device = resources.device();
        device.clear(gfx::clear::kTarget | gfx::clear::kDepth, background, 1.0f, 0);
        device.beginScene();
        device.setRenderState(gfx::RenderState::Lighting, true);
        device.setRenderState(gfx::RenderState::Ambient, kBlack);
        device.setTransform(
            gfx::TransformKind::Projection,
            gfx::perspectiveFovLH(kFieldOfView, float(kWidth) / float(kHeight), 1, 3500));
        camera.update();
        label.render(&device);
        device.endScene();
        gfx::Image image;
        EXPECT_TRUE(device.readBackBuffer(image));
        return image;
    }
};

}  // namespace

// A label's text takes the label's colour along its whole length, on either
// side of the table light (over the middle of the table) and however its
// glyphs' normals face it: each fifth of the text has pixels of the full
// colour. (The white glyphs are outlined in black; their insides carry the
// colour.) The text's pixels are those that change when the label is drawn
// again without its text: the arrow stays the same. The window is grey so
// that a dark text shows.
TEST_F(HintLabelPixels, LabelTextsShowTheirOwnColourFromEndToEnd) {
    ASSERT_TRUE(startTable(GameType::Klondike));
    struct Case {
        const char16_t* key;
        CLIStack* pile;
        Rgb colour;
    };
    const Case cases[] = {
        {u"tutorial.clickAndDrag", tableau(0, 3), {0, 255, 0}},
        {u"tutorial.toHere", common(1), {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TString(c.key).toUtf8());
        TextBubbleObject* label = nullptr;
        tutorial().showHint(gResourceManager->getText(c.key), label, c.pile, -1, 0, -1);
        ASSERT_NE(label, nullptr);
        const gfx::Image withText = draw(*label, kGrey);
        const TString shown = label->getText();
        label->setText(TString());
        const gfx::Image arrowOnly = draw(*label, kGrey);
        label->setText(shown);
        label->dead = true;
        ASSERT_EQ(withText.width, kWidth);

        uint32_t left = kWidth, right = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                if (withText.at(x, y) != arrowOnly.at(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_LT(left + 40, right) << "no text drawn";
        constexpr int kParts = 5;
        int fullColour[kParts] = {};
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = left; x <= right; ++x) {
                if (withText.at(x, y) == arrowOnly.at(x, y)) {
                    continue;
                }
                const Rgb p = pixel(withText, x, y);
                const bool full = std::abs(p.r - c.colour.r) < 60 &&
                                  std::abs(p.g - c.colour.g) < 60 &&
                                  std::abs(p.b - c.colour.b) < 60;
                fullColour[(x - left) * kParts / (right - left + 1)] += full;
            }
        }
        for (int part = 0; part < kParts; ++part) {
            EXPECT_GT(fullColour[part], 10)
                << "fifth " << part << " of the text, x " << left << " to " << right;
        }
    }
}

// The frog label stands whole in the window wherever the frog sits on its
// path, from the start at the table's left edge to the finish: its text and
// arrow draw, and no pixel of them touches the window's border.
TEST_F(HintLabelPixels, TheFrogLabelShowsWholeAlongThePath) {
    ASSERT_TRUE(startTable(GameType::SpeedFrog));
    CLIPlayer* local = player(0);
    ASSERT_NE(local->getFrog(), nullptr);
    for (const uint32_t step : {0u, 3u, 5u, 9u, 19u, 29u, 45u}) {
        SCOPED_TRACE(step);
        local->setProgress(step, true);
        tutorial().placeFrogLabel(0);
        TextBubbleObject* label = tutorial().getFrogLabel();
        ASSERT_NE(label, nullptr);
        const gfx::Image image = draw(*label, kBlack);
        ASSERT_EQ(image.width, kWidth);

        int ink = 0, onBorder = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                if (!isInk(pixel(image, x, y))) {
                    continue;
                }
                ++ink;
                onBorder += x < 2 || y < 2 || x + 2 >= kWidth || y + 2 >= kHeight;
            }
        }
        EXPECT_GT(ink, 200);
        EXPECT_EQ(onBorder, 0);
    }
}
