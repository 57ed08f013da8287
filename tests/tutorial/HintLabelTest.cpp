/*
 * Checks where the tutorial's hint labels point and stand, what colour they take and when they are
 * refused, all through the lesson harness on a started table. Each test starts a game, then calls
 * show, which hands the tutorial's showHint one shared handle, so every call re-points or replaces
 * the same label. Expected points are built from the piles' own card positions plus fixed offsets.
 * Labels near the window's sides are checked against the camera's overview edges at the text's
 * height and depth. The frog label is instead placed and refreshed by the tutorial itself as the
 * frog moves.
 */
#include <gtest/gtest.h>

#include "client/CLIPlayer.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/TextBubbleObject.h"
#include "rules/CMNPlayer.h"
#include "tests/support/LessonHarness.h"

namespace {

// Looks up the resource text for a key, so expected texts match whatever the resource manager
// returns for it.
TString text(const char16_t* key) {
    return gResourceManager->getText(key);
}

// The card's position in the scene; the pile's card at that index is taken to be a CLICard.
gfx::Vec3 cardAt(const CLIStack& pile, int32_t index) {
    return dynamic_cast<const CLICard*>(pile.getCard(index))->getPosition();
}

// Each axis is checked on its own within a thousandth, and the trace names which point failed.
void expectNear(const gfx::Vec3& actual, const gfx::Vec3& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

enum class Side { Left, Right };

// Near a side of the window a label's text, which centred over its bubble's
// place would run out of the window in the overview, moves in until it
// starts (or ends) just inside that side, and no further. The bubble keeps
// its height and depth.
void expectTextMovedIn(const TextBubbleObject& label, const gfx::Vec3& place, Side side,
                       const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(label.device, nullptr);
    const gfx::Vec3& at = label.getPosition();
    const gfx::Vec3& offset = label.getTextOffset();
    // The text offset's x is minus half the text's width, so the text runs from at.x - halfWidth
    // to at.x + halfWidth.
    const float halfWidth = -offset.x;
    ASSERT_GT(halfWidth, 0.0f);
    const gfx::SurfaceDesc window = label.device->backBufferDesc();
    float left = 0, right = 0;
    // The visible x range of the overview at the text's height and the bubble's depth, which
    // bounds where the text may lie.
    ASSERT_TRUE(GameCamera::overviewEdges(window.width, window.height, place.y + offset.y, place.z,
                                          0.0f, left, right));
    // The moved text may sit at most this far inside the edge, so a label pushed well past the
    // edge fails.
    constexpr float kNoFurther = 20.0f;
    if (side == Side::Left) {
        // Guards the case itself: if the centred text already fitted, there would be nothing to
        // move in.
        ASSERT_LT(place.x - halfWidth, left) << "centred, the text would show whole";
        EXPECT_GT(at.x - halfWidth, left);
        EXPECT_LT(at.x - halfWidth, left + kNoFurther);
    } else {
        ASSERT_GT(place.x + halfWidth, right) << "centred, the text would show whole";
        EXPECT_LT(at.x + halfWidth, right);
        EXPECT_GT(at.x + halfWidth, right - kNoFurther);
    }
    EXPECT_NEAR(at.y, place.y, 1e-3f);
    EXPECT_NEAR(at.z, place.z, 1e-3f);
}

// Checks red, green and alpha of the text and red and green of the arrow; blue is not looked at.
bool isGreen(const TextBubbleObject& label) {
    return label.textColor[0] == 0.0f && label.textColor[1] == 1.0f && label.textColor[3] == 1.0f &&
           label.arrow.color[1] == 1.0f && label.arrow.color[0] == 0.0f;
}

bool isRed(const TextBubbleObject& label) {
    return label.textColor[0] == 1.0f && label.textColor[1] == 0.0f && label.textColor[3] == 1.0f &&
           label.arrow.color[0] == 1.0f && label.arrow.color[1] == 0.0f;
}

class HintLabels : public LessonHarness {
protected:
    // area and wasteFan go straight to showHint; area 0 with a pile points at a card, while a null
    // pile needs an area.
    TextBubbleObject* show(const char16_t* key, CLIStack* pile, int32_t index, int32_t area = 0,
                           int32_t wasteFan = -1) {
        tutorial().showHint(text(key), handle, pile, index, area, wasteFan);
        return handle;
    }

    // Shared across calls so showHint reuses one label; it may be null after a refused hint.
    TextBubbleObject* handle = nullptr;
};

}  // namespace

TEST_F(HintLabels, CardHintsPointAtTheCardAndStandBesideItByPileKind) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    CLIStack* t = tableau(0, 3);
    const gfx::Vec3 top = cardAt(*t, t->getNumCards() - 1);

    TextBubbleObject* label = show(u"tutorial.clickAndDrag", t, -1);
    ASSERT_NE(label, nullptr);
    // The arrow aims 30 units in front of the card in z, and a tableau bubble stands at the target
    // plus 70 in y and 70 in z.
    const gfx::Vec3 target{top.x, top.y, top.z + 30};
    expectNear(label->getTargetPoint(), target, "tableau top card");
    expectNear(label->getPosition(), {target.x, target.y + 70, target.z + 70}, "tableau bubble");
    EXPECT_TRUE(isGreen(*label));
    EXPECT_EQ(label->getText(), text(u"tutorial.clickAndDrag"));

    // A card below the top, then an index beyond the top card, which means the top card too
    // when it is n - 1.
    const gfx::Vec3 second = cardAt(*t, 1);
    expectNear(show(u"tutorial.clickAndDrag", t, 1)->getTargetPoint(),
               {second.x, second.y, second.z + 30}, "card at index 1");
    expectNear(show(u"tutorial.clickAndDrag", t, t->getNumCards() - 1)->getTargetPoint(), target,
               "index n - 1");

    // Re-pointing through the same handle keeps one label.
    EXPECT_EQ(liveLabels().size(), 1u);

    CLIStack* s = stock(0);
    const gfx::Vec3 stockTop = cardAt(*s, s->getNumCards() - 1);
    label = show(u"tutorial.clickStock", s, -1);
    expectNear(label->getTargetPoint(), {stockTop.x, stockTop.y, stockTop.z + 30}, "stock");
    // Stock bubble: target plus 30 in x, 100 in y and 1 in z; centred there, its text would run
    // out of the window's left side.
    expectTextMovedIn(*label, {stockTop.x + 30, stockTop.y + 100, stockTop.z + 31}, Side::Left,
                      "stock bubble");

    CLIStack* last = tableau(0, 6);
    const gfx::Vec3 lastTop = cardAt(*last, last->getNumCards() - 1);
    label = show(u"tutorial.clickAndDrag", last, -1);
    expectNear(label->getTargetPoint(), {lastTop.x, lastTop.y, lastTop.z + 30}, "last tableau");
    // Same tableau offsets as above (70 in y, 30 + 70 in z from the card), but this last pile's
    // text overflows on the right.
    expectTextMovedIn(*label, {lastTop.x, lastTop.y + 70, lastTop.z + 100}, Side::Right,
                      "last tableau bubble");

    label = show(u"tutorial.toHere", common(0), -1);
    EXPECT_TRUE(isRed(*label));
    const gfx::Vec3 target0 = label->getTargetPoint();
    // A common pile's bubble stands 100 above the target and 1 in front of it, with no lean in x.
    expectNear(label->getPosition(), {target0.x, target0.y + 100, target0.z + 1}, "common bubble");
    EXPECT_EQ(liveLabels().size(), 1u);
}

TEST_F(HintLabels, EmptyPilesAndPlacesBeyondTheTop) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    CLIStack* w = waste(0);
    ASSERT_TRUE(w->isEmpty());
    // With no cards, -1 aims at the pile's base card and 0 at the place its first card would lie.
    const gfx::Vec3 placeholder = dynamic_cast<CLICard*>(w->getBaseCard())->getPosition();
    expectNear(show(u"tutorial.toHere", w, -1)->getTargetPoint(),
               {placeholder.x, placeholder.y, placeholder.z + 30}, "-1 on an empty pile");
    gfx::Vec3 first;
    w->getFirstCardPosition(first);
    expectNear(show(u"tutorial.toHere", w, 0)->getTargetPoint(), {first.x, first.y, first.z + 30},
               "0 on an empty pile");

    // Three cards on the waste; index 3 is where the next card would lie,
    // and on a waste the fan decides x.
    game->setState(GameState::Playing);
    game->dealFromStock(game->getLocalPlayer(), false);
    ASSERT_TRUE(settle());
    ASSERT_EQ(w->getNumCards(), 3);
    const gfx::Vec3 top = cardAt(*w, 2);
    gfx::Vec3 step;
    // The pile's own step from card 3 of 4 gives the y and z of the next card's place beyond the
    // top.
    w->getCardOffset(step, 3, 4, true);
    TextBubbleObject* label = show(u"tutorial.toHere", w, 3, 0, 3);
    // With fan 3, x is the waste's x plus 30; with fan 0 it is the waste's x itself.
    expectNear(label->getTargetPoint(),
               {w->getPosition().x + 30, top.y + step.y, top.z + step.z + 30},
               "beyond the waste's top with fan 3");
    label = show(u"tutorial.toHere", w, 3, 0, 0);
    EXPECT_NEAR(label->getTargetPoint().x, w->getPosition().x, 1e-3f);
}

TEST_F(HintLabels, FreeCellAndFrogStackBubblesLeanByTheirIndex) {
    ASSERT_TRUE(startGame(GameType::Freecell, 2));
    CLIStack* cell = dynamic_cast<CLIStack*>(game->getPlayer(0)->getFreeCell(1));
    ASSERT_NE(cell, nullptr);
    TextBubbleObject* label = show(u"tutorial.toHere", cell, -1);
    // Free cell 1 leans its bubble 30 right of the target; the frog stack at index 3 leans 70
    // left.
    EXPECT_NEAR(label->getPosition().x, label->getTargetPoint().x + 30, 1e-3f);
    EXPECT_NEAR(label->getPosition().y, label->getTargetPoint().y + 100, 1e-3f);

    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    // Without this, show would hand the dropped label back to showHint through the handle.
    handle = nullptr;  // the new table dropped the old label
    CLIStack* frogStack = dynamic_cast<CLIStack*>(game->getSpeedFrogCommonStack(3));
    ASSERT_NE(frogStack, nullptr);
    label = show(u"tutorial.toHere", frogStack, -1);
    EXPECT_NEAR(label->getPosition().x, label->getTargetPoint().x - 70, 1e-3f);
}

TEST_F(HintLabels, AreaHintsAndTextsThatAreNoHint) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    TextBubbleObject* label = show(u"tutorial.clickAreaAndHold", nullptr, 0, 1);
    ASSERT_NE(label, nullptr);
    // Areas have fixed targets on the table; area 2 lies 140 to the right of area 1.
    expectNear(label->getTargetPoint(), {-480, 10, 250}, "area 1");
    // The bubble place is the target plus 100 in y and minus 20 in z, far enough left that the
    // text moves in.
    expectTextMovedIn(*label, {-480, 110, 230}, Side::Left, "area 1 bubble");
    label = show(u"tutorial.clickAreaAndHold", nullptr, 0, 2);
    expectNear(label->getTargetPoint(), {-340, 10, 250}, "area 2");

    // Refused with a log line: no area 3, no hint text, no pile.
    EXPECT_EQ(show(u"tutorial.clickAreaAndHold", nullptr, 0, 3), nullptr);
    EXPECT_EQ(show(u"lesson.tryAgain", tableau(0, 0), -1), nullptr);
    EXPECT_EQ(show(u"tutorial.doubleClick", nullptr, -1), nullptr);
    // A refused hint also leaves no label behind, including the area 2 label the handle held
    // before.
    EXPECT_TRUE(liveLabels().empty());
}

TEST_F(HintLabels, TheFrogLabelFollowsTheFrog) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    FrogObject* frog = player(0)->getFrog();
    ASSERT_NE(frog, nullptr);
    tutorial().placeFrogLabel(0);
    TextBubbleObject* label = tutorial().getFrogLabel();
    ASSERT_NE(label, nullptr);
    const gfx::Vec3 at = frog->getPosition();
    // Arrow at the frog plus 5 on each axis; bubble place at plus 5, 25 and 105.
    expectNear(label->getTargetPoint(), {at.x + 5, at.y + 5, at.z + 5}, "frog arrow");
    // At the start of the path, on the window's left edge, the text moves in.
    expectTextMovedIn(*label, {at.x + 5, at.y + 25, at.z + 105}, Side::Left, "frog bubble");
    // The label carries the key in brackets, not a looked-up text.
    EXPECT_EQ(label->getText(), u"[tutorial.yourFrog]");
    EXPECT_TRUE(isGreen(*label));

    tutorial().updateTutorial(0.0);
    EXPECT_EQ(tutorial().getFrogLabel(), label) << "the frog has not moved";
    frog->setPosition(at.x + 40, at.y, at.z);
    tutorial().updateTutorial(0.0);
    // A moved frog gets a new label, the old one is marked dead, and the new arrow follows: 40
    // moved plus 5 gives at.x + 45.
    ASSERT_NE(tutorial().getFrogLabel(), label);
    EXPECT_TRUE(label->dead);
    EXPECT_NEAR(tutorial().getFrogLabel()->getTargetPoint().x, at.x + 45, 1e-3f);
    // Mid-table the text stands centred over its bubble's place.
    frog->setPosition(0, at.y, at.z);
    tutorial().updateTutorial(0.0);
    // At x 0 the bubble stands at the frog plus 5, with no move in.
    expectNear(tutorial().getFrogLabel()->getPosition(), {5, at.y + 25, at.z + 105},
               "mid-table frog bubble");

    // Turning the tutorial off drops the frog label and leaves no live label.
    tutorial().setTutorialState(eTutorialOff);
    EXPECT_EQ(tutorial().getFrogLabel(), nullptr);
    EXPECT_TRUE(liveLabels().empty());
}
