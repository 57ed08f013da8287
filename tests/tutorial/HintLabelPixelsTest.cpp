#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "client/CLIPlayer.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/gfx/GfxMath.h"
#include "tests/support/GlTestDevice.h"
#include "tests/support/LessonHarness.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/ScriptedLesson.h"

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

// The drawn pixels of a picture on black, those of them on the window's
// border (the outer two rows and columns) and the rectangle they fill.
struct Ink {
    int drawn = 0;
    int onBorder = 0;
    uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
};

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
    return out << ink.drawn << " pixels in x " << ink.left << " to " << ink.right << ", y "
               << ink.top << " to " << ink.bottom << ", " << ink.onBorder << " on the border";
}

Ink inkOf(const gfx::Image& image) {
    Ink ink;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            if (isInk(pixel(image, x, y))) {
                ++ink.drawn;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.onBorder += x < 2 || y < 2 || x + 2 >= image.width || y + 2 >= image.height;
            }
        }
    }
    return ink;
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

    bool startTable(GameType type, int32_t players = 2) {
        if (&resources.device() == &resources.recording()) {
            ADD_FAILURE() << "no GL context: the offscreen driver with EGL and Mesa is needed";
            return false;
        }
        game->oneTimeSceneInit();
        if (!startGame(type, players)) {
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
        const Ink ink = inkOf(image);
        EXPECT_GT(ink.drawn, 200) << ink;
        EXPECT_EQ(ink.onBorder, 0) << ink;
    }
}

namespace {

struct Tutorial {
    const char* name;
    GameType type;
    int32_t players;
};

void PrintTo(const Tutorial& tutorial, std::ostream* out) {
    *out << tutorial.name;
}

// Every tutorial played lesson by lesson, step by step, as a learner plays
// it: each step's action (from its finishing script, or else from its
// labels) is taken through the table input; a computer player's card is
// waited for. Lessons without a script are skipped after their start.
class TutorialLabelPixels : public HintLabelPixels, public testing::WithParamInterface<Tutorial> {
protected:
    // Every live label alone on black: it draws, and no pixel of it
    // touches the window's border.
    void expectLabelsInWindow(const std::string& where) {
        for (TextBubbleObject* label : liveLabels()) {
            const gfx::Vec3& at = label->getPosition();
            SCOPED_TRACE(where + ": " + label->getText().toUtf8() + " at x " +
                         std::to_string(at.x) + ", y " + std::to_string(at.y) + ", z " +
                         std::to_string(at.z));
            const Ink ink = inkOf(draw(*label, kBlack));
            EXPECT_GT(ink.drawn, 200) << ink;
            EXPECT_EQ(ink.onBorder, 0) << ink;
        }
    }

    // The step's action: the first move, deal or reload of its finishing
    // script, or, for a step that scripts none, what its labels show.
    bool playStep(const ScriptedLesson& scripted) {
        const lesson::Step& step = scripted.stepAt(scripted.step);
        if (step.wait > 0) {
            return waitForNextStep();
        }
        for (const lesson::ScriptOp& op : step.finish) {
            switch (op.kind) {
                case lesson::ScriptOp::Kind::Deal:
                case lesson::ScriptOp::Kind::Reload:
                    return clickStock();
                case lesson::ScriptOp::Kind::Move: {
                    if (op.from.seat != 0) {
                        return waitForNextStep();
                    }
                    CLIStack* source = scripted.pile(op.from);
                    CLIStack* dest = scripted.pile(op.to);
                    if (!source || !dest) {
                        return false;
                    }
                    const int32_t from =
                        op.position < 0 ? source->getNumCards() + op.position : op.position;
                    return drag(source, from, dest);
                }
                default:
                    break;
            }
        }
        return playByLabels(scripted, step);
    }

    // The stock clicked, or the card label A points at carried to label B's
    // pile, else to a pile of the kind the step expects that takes it, else
    // (a card clicked in Golf) to the waste.
    bool playByLabels(const ScriptedLesson& scripted, const lesson::Step& step) {
        if (step.expect.action == lesson::Action::StockClick) {
            return clickStock();
        }
        CLIStack* source = scripted.pile(step.hintA.pile);
        if (!step.hintA.key || !source) {
            return false;
        }
        int32_t from = step.hintA.offset;
        if (step.hintA.base == lesson::At::Count) {
            from += source->getNumCards();
        }
        std::vector<CLIStack*> dests;
        if (step.hintB.key) {
            dests.push_back(scripted.pile(step.hintB.pile));
        } else if (step.expect.destKind) {
            const int32_t first = std::max(step.expect.destIndex, 0);
            const int32_t last = step.expect.destIndex < 0 ? 15 : first;
            for (int32_t i = first; i <= last; ++i) {
                dests.push_back(scripted.pile({*step.expect.destKind, i, 0}));
            }
        } else {
            dests.push_back(scripted.pile({PileKind::Waste, 0, 0}));
        }
        for (CLIStack* dest : dests) {
            if (dest && drag(source, from, dest)) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

// No hint label of any step of a tutorial is cut by the window's edge in
// the overview the lessons use.
TEST_P(TutorialLabelPixels, EveryStepsLabelsShowWhole) {
    const Tutorial& tut = GetParam();
    ASSERT_TRUE(startTable(tut.type, tut.players));
    beginTutorial(lessonsOf(tut.type));
    startLesson();
    const size_t lessons = lessonsOf(tut.type).size();
    for (size_t l = 0; l < lessons; ++l) {
        const std::string name = std::string(tut.name) + " lesson " + std::to_string(l + 1);
        auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
        if (!scripted) {
            expectLabelsInWindow(name);
            skipLesson();
        } else {
            for (int32_t s = 1; s <= scripted->stepCount(); ++s) {
                ASSERT_EQ(scripted->step, s) << name;
                expectLabelsInWindow(name + " step " + std::to_string(s));
                ASSERT_TRUE(playStep(*scripted)) << name << " step " << s;
            }
            frame();
            ASSERT_TRUE(scripted->isComplete) << name;
            pressContinue();
        }
        if (l + 1 < lessons) {
            startLesson();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tutorials, TutorialLabelPixels,
                         testing::Values(Tutorial{"Klondike", GameType::Klondike, 3},
                                         Tutorial{"Freecell", GameType::Freecell, 3},
                                         Tutorial{"Thirteen", GameType::Thirteen, 3},
                                         Tutorial{"Golf", GameType::Golf, 1},
                                         Tutorial{"SpeedFrog", GameType::SpeedFrog, 3}),
                         [](const testing::TestParamInfo<Tutorial>& param) {
                             return std::string(param.param.name);
                         });
