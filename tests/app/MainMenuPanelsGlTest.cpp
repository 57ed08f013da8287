#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/gfx/Image.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ResourceScope.h"
#include "ui/OVButton.h"
#include "ui/OVDropDown.h"
#include "ui/OVImage.h"
#include "ui/OVLabel.h"
#include "ui/OVMenu.h"
#include "ui/OVMenuItem.h"
#include "ui/OVPanel.h"
#include "ui/OVTextBox.h"

namespace {

// The game's own application, keeping a copy of the frame it drew when asked.
class CapturingApp : public GameApp {
public:
    int32_t render() override {
        const int32_t result = GameApp::render();
        if (capture && getDevice()) {
            captured = getDevice()->readBackBuffer(frame);
        }
        return result;
    }
    bool capture = false;
    bool captured = false;
    gfx::Image frame;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb rgbOf(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

int distance(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool inside(const UIRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// What stands out from the ground (the colour most of the pixels have) of a
// box of a frame, leaving out the box's outline and the controls in it.
struct Figure {
    int pixels = 0;
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    Rgb mean;
    int height() const { return pixels ? bottom - top + 1 : 0; }
};

std::ostream& operator<<(std::ostream& out, const Figure& f) {
    return out << f.pixels << " pixels in x " << f.left << " to " << f.right << ", y " << f.top
               << " to " << f.bottom << ", mean colour " << f.mean.r << "," << f.mean.g << ","
               << f.mean.b;
}

Figure figureIn(const gfx::Image& frame, const UIRect& box, const std::vector<UIRect>& controls) {
    constexpr int kOutline = 2;
    auto counted = [&](int x, int y) {
        if (x < box.left + kOutline || x > box.right - kOutline || y < box.top + kOutline ||
            y > box.bottom - kOutline || x < 0 || y < 0 || x >= static_cast<int>(frame.width) ||
            y >= static_cast<int>(frame.height)) {
            return false;
        }
        return std::none_of(controls.begin(), controls.end(),
                            [&](const UIRect& c) { return inside(c, x, y); });
    };
    std::map<uint32_t, int> colours;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            if (counted(x, y)) {
                ++colours[frame.at(x, y) & 0xFFFFFFu];
            }
        }
    }
    Figure f;
    if (colours.empty()) {
        return f;
    }
    const Rgb ground = rgbOf(std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                                 return a.second < b.second;
                             })->first);
    long sum[3] = {0, 0, 0};
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const Rgb c = rgbOf(frame.at(x, y));
            if (!counted(x, y) || distance(c, ground) < 24) {
                continue;
            }
            ++f.pixels;
            f.left = std::min(f.left, x);
            f.right = std::max(f.right, x);
            f.top = std::min(f.top, y);
            f.bottom = std::max(f.bottom, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    }
    if (f.pixels) {
        f.mean = {static_cast<int>(sum[0] / f.pixels), static_cast<int>(sum[1] / f.pixels),
                  static_cast<int>(sum[2] / f.pixels)};
    }
    return f;
}

// The pixels of the box (outside the controls) that two frames draw differently.
int changedPixels(const gfx::Image& a, const gfx::Image& b, const UIRect& box,
                  const std::vector<UIRect>& controls) {
    int changed = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const bool control = std::any_of(controls.begin(), controls.end(),
                                             [&](const UIRect& c) { return inside(c, x, y); });
            changed += !control && distance(rgbOf(a.at(x, y)), rgbOf(b.at(x, y))) >= 24;
        }
    }
    return changed;
}

// The whole application in an offscreen window, started as the program
// starts it, at the main menu.
class MainMenuPanelsGl : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The characters come from the model pool as the program fills it.
        scope.manager().setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
        app = std::make_unique<CapturingApp>();
        ASSERT_GE(app->create(), 0);
        ASSERT_TRUE(runUntil([&] { return menuShown(); }));
        menu = app->getRootWidget()->getMainMenu();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override { app.reset(); }

    template <class Condition>
    bool runUntil(Condition done, int passes = 200000) {
        return runLoopUntil(*app, done, passes);
    }
    bool menuShown() {
        OVScreenManager* root = app->getRootWidget();
        return app->isInterfaceStarted() && root && root->getSwitchState() == eSwitchIdle &&
               root->getCurrentScreen() == root->getMainMenuScreen();
    }
    // Runs `passes` frames and hands back the last one drawn.
    gfx::Image frames(int passes) {
        app->captured = false;
        for (int i = 0; i < passes; ++i) {
            app->capture = i + 1 == passes;
            EXPECT_TRUE(app->runOnce());
        }
        app->capture = false;
        EXPECT_TRUE(app->captured);
        return app->frame;
    }
    // Presses the menu item with the text of `key`.
    void choose(const char16_t* key) {
        OVMenu* items = menu->getMenu();
        for (int i = 0; items->item(i); ++i) {
            if (items->item(i)->caption == gResourceManager->getText(key)) {
                items->item(i)->fireOnClick();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << TString(key).toUtf8();
    }
    // Walks the drop-down to the key as the arrow keys do, each step reported.
    static void chooseKey(OVDropDown* list, int key) {
        list->chooseFirst();
        for (int step = 0; step < 10 && list->selectedKey != key; ++step) {
            list->chooseNext();
        }
        ASSERT_EQ(list->selectedKey, key);
    }

    ResourceScope scope;
    std::unique_ptr<CapturingApp> app;
    OVScreenMainMenu* menu = nullptr;  // owned by the application's widgets
};

}  // namespace

// Options from the main menu shows the chosen character in the character box
// (right of its two lists), each of the four in its own colours, and the
// chosen animation: fallen, the figure lies much lower than it stands.
TEST_F(MainMenuPanelsGl, OptionsShowsTheChosenCharacterInItsBox) {
    choose(u"mainMenu.options");
    OptionsDlg* options = menu->getOptionsDlg();
    ASSERT_TRUE(runUntil([&] { return options->visible && options->childrenVisible; }));
    OVDropDown* characters = options->getCharacterList();
    OVDropDown* animations = options->getAnimationList();
    const UIRect box = options->getCharacterPanel()->rect;
    const std::vector<UIRect> controls = {options->getCharacterLabel()->rect, characters->rect,
                                          animations->rect};
    constexpr int kStatic = 1, kFall = 3;

    std::vector<gfx::Image> shown;
    std::vector<Figure> figures;
    for (int character = 1; character <= 4; ++character) {
        SCOPED_TRACE(character);
        chooseKey(characters, character);
        chooseKey(animations, kStatic);
        shown.push_back(frames(3));
        figures.push_back(figureIn(shown.back(), box, controls));
        EXPECT_GT(figures.back().pixels, 1000) << figures.back();
        EXPECT_GT(figures.back().height(), (box.bottom - box.top) / 2) << figures.back();
    }
    // Each figure differs from every other in a good part of its pixels.
    for (size_t a = 0; a < shown.size(); ++a) {
        for (size_t b = a + 1; b < shown.size(); ++b) {
            const int changed = changedPixels(shown[a], shown[b], box, controls);
            EXPECT_GT(changed * 4, std::min(figures[a].pixels, figures[b].pixels))
                << "characters " << a + 1 << " and " << b + 1 << " differ in " << changed
                << " pixels\n"
                << figures[a] << "\n"
                << figures[b];
        }
    }

    chooseKey(characters, 1);
    chooseKey(animations, kStatic);
    const Figure standing = figureIn(frames(3), box, controls);
    chooseKey(animations, kFall);
    ASSERT_NE(options->getPreview(), nullptr);
    const SkinnedMeshModel* model = options->getPreview()->getSkinnedModel();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(runUntil([&] { return !model->isAnimating(); }, 5000));
    const Figure fallen = figureIn(frames(2), box, controls);
    EXPECT_GT(fallen.pixels, 300) << fallen;
    EXPECT_LT(fallen.height() * 2, standing.height())
        << "standing " << standing << "\nfallen " << fallen;
}

// Each play mode's picture lies over the right part of the description, and
// each game choice panel's picture beside it; neither changes a pixel of the
// description's text as the text alone draws it. The text's pixels are those
// that change when the description is hidden (with the picture hidden too);
// the Play button, which sits inside the play panel's description
// rectangle, is left out.
TEST_F(MainMenuPanelsGl, PanelPicturesLeaveTheWholeDescriptionReadable) {
    auto check = [&](OVImage* picture, OVTextBox* description, const UIRect& button) {
        const gfx::Image whole = frames(2);
        picture->hide();
        const gfx::Image textAlone = frames(2);
        description->hide();
        const gfx::Image bare = frames(2);
        description->show();
        picture->show();

        const UIRect area = description->rect;
        int textPixels = 0, hidden = 0;
        int firstHiddenX = INT32_MAX;
        for (int y = area.top; y <= area.bottom; ++y) {
            for (int x = area.left; x <= area.right; ++x) {
                if (inside(button, x, y) ||
                    distance(rgbOf(textAlone.at(x, y)), rgbOf(bare.at(x, y))) < 24) {
                    continue;
                }
                ++textPixels;
                if (distance(rgbOf(whole.at(x, y)), rgbOf(textAlone.at(x, y))) > 6) {
                    ++hidden;
                    firstHiddenX = std::min(firstHiddenX, x);
                }
            }
        }
        EXPECT_GT(textPixels, 500);
        EXPECT_EQ(hidden, 0) << "text pixels the picture changes, from x " << firstHiddenX
                             << " (the picture starts at x " << picture->rect.left << ")";
    };

    struct Mode {
        const char16_t* item;
        int mode;
    };
    for (const Mode& m : {Mode{u"mainMenu.playTrellane", PlayNowDlg::ePlayNowModeTrellane},
                          Mode{u"mainMenu.playSolitaire", PlayNowDlg::ePlayNowModeSolitaire}}) {
        SCOPED_TRACE(TString(m.item).toUtf8());
        choose(m.item);
        PlayNowDlg* panel = menu->getPlayNowDlg();
        ASSERT_TRUE(runUntil([&] {
            return panel->visible && panel->childrenVisible && panel->getMode() == m.mode;
        }));
        check(panel->getPicture(), panel->getDescriptionBox(), panel->getPlayButton()->rect);
    }

    struct Game {
        const char16_t* item;
        int gameType;
    };
    choose(u"mainMenu.chooseGame");
    for (const Game& g :
         {Game{u"chooseGame.playTraditional", 0}, Game{u"chooseGame.playGolf", 3},
          Game{u"chooseGame.play13InMiddle", 2}, Game{u"chooseGame.playFreecell", 1},
          Game{u"chooseGame.playSpeedFrog", 4}}) {
        SCOPED_TRACE(TString(g.item).toUtf8());
        choose(g.item);
        ChooseGameDlg* panel = menu->getChooseGameDlg();
        ASSERT_TRUE(runUntil([&] {
            return panel->visible && panel->childrenVisible && panel->getGameType() == g.gameType;
        }));
        check(panel->getPicture(), panel->getDescriptionBox(), panel->getPlayButton()->rect);
    }
}
