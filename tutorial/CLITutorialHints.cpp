// The tutorial's hint labels on the table and the goal texts of the lessons.

#include <array>

#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/TextBubbleObject.h"
#include "tutorial/CLITutorial.h"

namespace {

// Gives the text of a key from the resource manager, or an empty TString while there is no
// resource manager.
TString text(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

// Gives the name of the card with that rank and suit from the resource manager (rank 1 to 13, suit
// 1 to 4, as the class documents), or an empty TString while there is no resource manager.
TString cardName(int32_t rank, int32_t suit) {
    return gResourceManager ? gResourceManager->getRankOfSuitName(rank, suit) : TString();
}

// A Card hint's arrow points at a card slot of a pile. An Area hint points at fixed screen area 1
// or 2 and needs no pile.
enum class HintKind { Card, Area };

// One hint a lesson may show: its text key, what its arrow points at, and whether colour paints
// the label red instead of green.
struct HintKey {
    const char16_t* key;
    HintKind kind;
    bool red;
};

// The hints a lesson may show; showHint knows them by their texts.
constexpr std::array<HintKey, 11> kHintKeys{{
    {u"tutorial.clickCard", HintKind::Card, false},
    {u"tutorial.clickCardAndWin", HintKind::Card, false},
    {u"tutorial.doubleClick", HintKind::Card, false},
    {u"tutorial.doubleClickAndWin", HintKind::Card, false},
    {u"tutorial.clickStock", HintKind::Card, false},
    {u"tutorial.clickStockToReload", HintKind::Card, false},
    {u"tutorial.clickAndDrag", HintKind::Card, false},
    {u"tutorial.waitForPlayer", HintKind::Card, false},
    {u"tutorial.toHere", HintKind::Card, true},
    {u"tutorial.toHereForWin", HintKind::Card, true},
    {u"tutorial.clickAreaAndHold", HintKind::Area, false},
}};

// Matches the localised text, not the key, because showHint receives the text the lesson already
// fetched. Each key's text is fetched again and compared in table order, and the first match wins.
// Gives nullptr when nothing matches, which showHint logs before dropping the hint.
const HintKey* findHint(const TString& hintText) {
    for (const HintKey& hint : kHintKeys) {
        if (text(hint.key) == hintText) {
            return &hint;
        }
    }
    return nullptr;
}

// Gives the text and the arrow the same opaque colour: (1, 0, 0, 1) for red hints and (0, 1, 0, 1)
// for the others. All four components of both arrays are written.
void colour(TextBubbleObject& label, bool red) {
    const float rgba[4] = {red ? 1.0f : 0.0f, red ? 0.0f : 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        label.textColor[i] = rgba[i];
        label.arrow.color[i] = rgba[i];
    }
}

// A card that is not a CLICard has no scene position here, so the origin is used for it.
gfx::Vec3 positionOf(const CMNCard* card) {
    const auto* shown = dynamic_cast<const CLICard*>(card);
    return shown ? shown->getPosition() : gfx::Vec3{};
}

// Where a card hint's arrow points: the card at the index (the top card for
// -1 or beyond it), or where a card with that index would lie.
gfx::Vec3 cardHintTarget(CLIStack& pile, int32_t cardIndex, int32_t wasteFan) {
    const int32_t count = pile.getNumCards();
    gfx::Vec3 at;
    // On a pile with cards, the index picks the card. An index of -1, or one at or past the top,
    // uses the top card: with 5 cards, index 2 gives card 2, and index 4 or 9 gives card 4.
    if (count >= 1) {
        const bool top = cardIndex < 0 || cardIndex >= count - 1;
        at = positionOf(top ? pile.getTopCard() : pile.getCard(cardIndex));
    } else {
        // An empty pile uses its base card when it has one, and the pile's own position otherwise.
        CMNCard* placeholder = pile.getBaseCard();
        at = placeholder ? positionOf(placeholder) : pile.getPosition();
    }
    // An index at or past the count means the slot where a new card would land. Index 0 on an
    // empty pile takes the pile's first-card position; -1 on an empty pile never gets here. A
    // larger index adds one card step to the top card: 3 cards and index 3 gives card 2 plus the
    // step from slot 3 to slot 4.
    if (cardIndex >= count) {
        if (cardIndex <= 0) {
            pile.getFirstCardPosition(at);
        } else {
            gfx::Vec3 step;
            pile.getCardOffset(step, cardIndex, cardIndex + 1, true);
            // On a waste pile the x comes from the fan instead. A fan of 3 gives the pile's x plus
            // 30 (2 × 15); a fan of 0 or 1 gives the pile's x. Only y and z take the step.
            if (pile.pileKind() == PileKind::Waste) {
                const float x =
                    wasteFan > 0 ? pile.getPosition().x + static_cast<float>(wasteFan - 1) * 15.0f
                                 : pile.getPosition().x;
                at = {x, at.y + step.y, at.z + step.z};
            } else {
                at = {at.x + step.x, at.y + step.y, at.z + step.z};
            }
        }
    }
    // Every card target, whichever branch chose it, is moved 30 units along z.
    at.z += 30.0f;
    return at;
}

// The bubble of a card hint, placed by the kind of pile (and the pile's
// index among the piles of its kind) so that it does not cover the row.
gfx::Vec3 cardHintBubble(const CLIStack& pile, const gfx::Vec3& at) {
    // The index orders piles of the same kind. Only free cells (below 3) and SpeedFrogCommon piles
    // (below 4) use it; higher indexes get no shift.
    const int32_t index = pile.getIndex();
    switch (pile.pileKind()) {
        case PileKind::Stock:
            // The bubble is 100 units above the target in y and 1 unit further in z. The stock's
            // bubble is also shifted 30 units right.
            return {at.x + 30.0f, at.y + 100.0f, at.z + 1.0f};
        case PileKind::Waste:
        case PileKind::GolfWaste:
        case PileKind::SpiderStock:
        case PileKind::Common:
            return {at.x, at.y + 100.0f, at.z + 1.0f};
        case PileKind::FreeCell: {
            // Free cells 0, 1 and 2 shift right by 50, 30 and 10. For example, free cell 1 puts
            // the bubble at the target's x plus 30.
            constexpr float kShift[3] = {50.0f, 30.0f, 10.0f};
            const float shift = index < 3 ? kShift[index] : 0.0f;
            return {at.x + shift, at.y + 100.0f, at.z + 1.0f};
        }
        case PileKind::SpeedFrogCommon: {
            // SpeedFrogCommon piles 0 to 3 shift left by 10, 30, 50 and 70.
            constexpr float kShift[4] = {-10.0f, -30.0f, -50.0f, -70.0f};
            const float shift = index < 4 ? kShift[index] : 0.0f;
            return {at.x + shift, at.y + 100.0f, at.z + 1.0f};
        }
        default:
            // Any other pile kind lifts the bubble 70 units in y and 70 units in z, with no
            // sideways shift.
            return {at.x, at.y + 70.0f, at.z + 70.0f};
    }
}

// A share of the window's half width that a label's text keeps from the
// window's sides.
constexpr float kTextMargin = 0.02f;

// A text laid out centred over a bubble near a side of the window runs out
// of it there in the overview the lessons use: over the stock, the first
// free cell, Freecell's first tableau and the left screen area on the left,
// over the last tableau on the right. Such a text moves in until it starts
// (or ends) just inside that side; the bubble keeps its height and the arrow
// its target.
void keepTextInView(TextBubbleObject& label) {
    // Without a render device the window size is unknown, so the label stays where it was shown.
    if (!label.device) {
        return;
    }
    const gfx::Vec3 at = label.getPosition();
    const gfx::Vec3& offset = label.getTextOffset();
    const gfx::SurfaceDesc window = label.device->backBufferDesc();
    float left = 0, right = 0;
    // overviewEdges gives the visible x range at the text's height and depth, inset by
    // kTextMargin. When it reports false, the label is left as it is.
    if (!GameCamera::overviewEdges(window.width, window.height, at.y + offset.y, at.z, kTextMargin,
                                   left, right)) {
        return;
    }
    // The text offset's x is taken as minus half the text's width, so the text is centred on the
    // label's x. For example, a label at x 0 with offset -120 and a left edge of -100 fails 0 -
    // 120 < -100, so it moves to x 20. Only x changes.
    const float halfWidth = -offset.x;
    if (at.x - halfWidth < left) {
        label.setPosition(left + halfWidth, at.y, at.z);
    } else if (at.x + halfWidth > right) {
        label.setPosition(right - halfWidth, at.y, at.z);
    }
}

}  // namespace

// A null label, or no client game, does nothing. Otherwise the label is only marked dead, and the
// handle that held it is not touched here.
void CLITutorial::killLabel(TextBubbleObject* label) {
    if (label && game && game->isInScene(label)) {
        label->dead = true;
    }
}

void CLITutorial::showHint(const TString& hintText, TextBubbleObject*& handle, CLIStack* pile,
                           int32_t cardIndex, int32_t area, int32_t wasteFan) {
    // The old label is removed before any check. Every early return below therefore leaves the
    // handle null: the old label is gone, or only recorded while a move is pending.
    removeHint(handle);
    const HintKey* hint = findHint(hintText);
    if (!hint) {
        gLog.logMessage(eLogLevelInfo, u"CLITutorial::showHint--> [%ls] is no hint text",
                        hintText.c_str());
        return;
    }
    if (!game) {
        gLog.logMessage(eLogLevelInfo, u"CLITutorial::showHint--> no client game");
        return;
    }
    gfx::Vec3 target;
    gfx::Vec3 bubble;
    if (hint->kind == HintKind::Area) {
        if (area != 1 && area != 2) {
            gLog.logMessage(eLogLevelInfo, u"CLITutorial::showHint--> no screen area [%d]", area);
            return;
        }
        // Area 1 and area 2 differ only in x. The bubble sits 100 units above the target in y and
        // 20 units lower in z.
        target = {area == 1 ? -480.0f : -340.0f, 10.0f, 250.0f};
        bubble = {target.x, target.y + 100.0f, target.z - 20.0f};
    } else {
        if (!pile) {
            gLog.logMessage(eLogLevelInfo, u"CLITutorial::showHint--> no pile for [%ls]",
                            hintText.c_str());
            return;
        }
        target = cardHintTarget(*pile, cardIndex, wasteFan);
        bubble = cardHintBubble(*pile, target);
    }
    // The label is moved into view before its target is set and its arrow rebuilt, so the arrow
    // starts from the bubble's final place and still ends at the target.
    TextBubbleObject* label = game->showTextBubble(hintText, bubble, nullptr);
    keepTextInView(*label);
    label->setTargetPoint(target);
    label->updateArrow();
    colour(*label, hint->red);
    // While a move check is running, the new label is recorded under this handle, so a refused
    // move can remove it again and bring back the one it replaced.
    if (pendingOpen) {
        labelChange(handle).made.push_back(label);
    }
    handle = label;
}

void CLITutorial::removeHint(TextBubbleObject*& handle) {
    // A null handle means no label is shown, and nothing is recorded.
    if (!handle) {
        return;
    }
    if (pendingOpen) {
        // Kept until the rules judge the move: a refusal brings it back.
        labelChange(handle);
    } else {
        killLabel(handle);
    }
    // The handle is cleared in both cases. While a move is pending, the label stays in the scene
    // until the move is judged.
    handle = nullptr;
}

// The seat must hold a CLIPlayer with a frog. Otherwise the call logs and keeps any frog label
// already shown.
void CLITutorial::placeFrogLabel(int32_t playerIndex) {
    const CLIPlayer* player =
        game ? dynamic_cast<const CLIPlayer*>(game->getPlayer(playerIndex)) : nullptr;
    const FrogObject* frog = player ? player->getFrog() : nullptr;
    if (!frog) {
        gLog.logMessage(eLogLevelInfo, u"CLITutorial::placeFrogLabel--> player [%d] has no frog",
                        playerIndex);
        return;
    }
    const gfx::Vec3 at = frog->getPosition();
    // Stores where the frog stood when the label was placed; this label's target and bubble are
    // measured from that point.
    frogLabelAnchor = at;
    // The arrow ends 5 units off the frog in each axis. The bubble is 20 units above that target
    // in y and 100 units further in z.
    const gfx::Vec3 target{at.x + 5.0f, at.y + 5.0f, at.z + 5.0f};
    const gfx::Vec3 bubble{at.x + 5.0f, at.y + 25.0f, at.z + 105.0f};
    // The previous frog label is removed only once a frog was found, so a failed call keeps the
    // previous label.
    removeFrogLabel();
    frogLabel = game->showTextBubble(text(u"tutorial.yourFrog"), bubble, nullptr);
    // The path starts at the window's left edge in the overview.
    keepTextInView(*frogLabel);
    frogLabel->setTargetPoint(target);
    frogLabel->updateArrow();
    colour(*frogLabel, false);
}

// The label belongs to the scene. It is marked dead only while the scene still holds it, and the
// pointer is dropped either way.
void CLITutorial::removeFrogLabel() {
    killLabel(frogLabel);
    frogLabel = nullptr;
}

// --- Goal texts ---------------------------------------------------------------------------------

TString CLITutorial::goalWithCards(const char16_t* key,
                                   std::initializer_list<int32_t> cards) const {
    // The cards fill these tokens in order, one card per token, for at most five cards.
    static constexpr const char16_t* kCardTokens[] = {
        u"%*%firstRankOfSuit%*%", u"%*%secondRankOfSuit%*%", u"%*%thirdRankOfSuit%*%",
        u"%*%fourthRankOfSuit%*%", u"%*%fifthRankOfSuit%*%"};
    TString goal = text(key);
    size_t token = 0;
    // Reads the list two values at a time as rank then suit. A trailing odd value is ignored, and
    // so is any pair after the fifth. For example, {3, 2, 5, 4} puts cardName(3, 2) into the first
    // token and cardName(5, 4) into the second.
    for (auto card = cards.begin(); card != cards.end() && card + 1 != cards.end(); card += 2) {
        if (token < std::size(kCardTokens)) {
            replaceToken(goal, kCardTokens[token++], cardName(*card, *(card + 1)));
        }
    }
    return goal;
}

namespace {

// One-card goals use the single token %*%rankOfSuit%*% instead of the numbered tokens.
TString goalWithOneCard(const char16_t* key, int32_t rank, int32_t suit) {
    TString goal = text(key);
    replaceToken(goal, u"%*%rankOfSuit%*%", cardName(rank, suit));
    return goal;
}

}  // namespace

TString CLITutorial::goalDoubleClickOnAce(int32_t suit) const {
    TString goal = text(u"lesson.doubleClickOnAce");
    // The rank is fixed at 1, the ace; only the suit comes from the caller.
    replaceToken(goal, u"%*%aceOfSuit%*%", cardName(1, suit));
    return goal;
}

TString CLITutorial::goalDoubleClickOnCard(int32_t rank1, int32_t suit1, int32_t rank2,
                                           int32_t suit2) const {
    return goalWithCards(u"lesson.doubleClickOnCard", {rank1, suit1, rank2, suit2});
}

TString CLITutorial::goalDoubleClickAndWin(int32_t rank1, int32_t suit1, int32_t rank2,
                                           int32_t suit2) const {
    return goalWithCards(u"lesson.doubleClickAndWin", {rank1, suit1, rank2, suit2});
}

TString CLITutorial::goalClickOnStockMultipleTimes(int32_t count) const {
    TString goal = text(u"lesson.clickOnStockMultipleTimes");
    // The count is written as decimal text by intToTString. No range is checked here.
    replaceToken(goal, u"%*%numTwoOrGreater%*%", intToTString(count));
    return goal;
}

TString CLITutorial::goalClickOnCardToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                            int32_t suit2) const {
    return goalWithCards(u"lesson.clickOnCardToOther", {rank1, suit1, rank2, suit2});
}

TString CLITutorial::goalClickOnCardToOtherForWin(int32_t rank1, int32_t suit1, int32_t rank2,
                                                  int32_t suit2) const {
    return goalWithCards(u"lesson.clickOnCardToOtherForWin", {rank1, suit1, rank2, suit2});
}

TString CLITutorial::goalDragCardToFreeCell(int32_t rank, int32_t suit) const {
    return goalWithOneCard(u"lesson.dragCardToFreeCell", rank, suit);
}

TString CLITutorial::goalDragCardToEmptyTab(int32_t rank, int32_t suit) const {
    return goalWithOneCard(u"lesson.dragCardToEmptyTab", rank, suit);
}

TString CLITutorial::goalDragThreeCardsToEmptyTab(int32_t rank1, int32_t suit1, int32_t rank2,
                                                  int32_t suit2, int32_t rank3,
                                                  int32_t suit3) const {
    return goalWithCards(u"lesson.dragThreeCardsToEmptyTab",
                         {rank1, suit1, rank2, suit2, rank3, suit3});
}

TString CLITutorial::goalDragCardToEmptyTabAndWin(int32_t rank, int32_t suit) const {
    return goalWithOneCard(u"lesson.dragCardToEmptyTabAndWin", rank, suit);
}

TString CLITutorial::goalDragOneCardToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                            int32_t suit2) const {
    return goalWithCards(u"lesson.dragOneCardToOther", {rank1, suit1, rank2, suit2});
}

TString CLITutorial::goalDragCardForSquares(int32_t rank1, int32_t suit1, int32_t rank2,
                                            int32_t suit2, int32_t squares) const {
    // Exactly one square takes the one-square text with two cards. Any other count, including 0 or
    // a negative number, takes the two-or-more text with the number and both cards filled in.
    if (squares == 1) {
        return goalWithCards(u"lesson.dragCardFor1Square", {rank1, suit1, rank2, suit2});
    }
    TString goal = text(u"lesson.dragCardFor2OrMoreSquares");
    replaceToken(goal, u"%*%numTwoOrGreater%*%", intToTString(squares));
    replaceToken(goal, u"%*%firstRankOfSuit%*%", cardName(rank1, suit1));
    replaceToken(goal, u"%*%secondRankOfSuit%*%", cardName(rank2, suit2));
    return goal;
}

TString CLITutorial::goalDragCardForFinishLine(int32_t rank1, int32_t suit1, int32_t rank2,
                                               int32_t suit2) const {
    return goalWithCards(u"lesson.dragCardForFinishLine", {rank1, suit1, rank2, suit2});
}

TString CLITutorial::goalDragCardToInterruptSeries(int32_t rank1, int32_t suit1, int32_t rank2,
                                                   int32_t suit2, const TString& playerName) const {
    // The cards are filled in first, then the player name goes into its own token.
    TString goal = goalWithCards(u"lesson.dragCardToInterruptSeries", {rank1, suit1, rank2, suit2});
    replaceToken(goal, u"%*%playerName%*%", playerName);
    return goal;
}

TString CLITutorial::goalWaitForPlayer(const TString& playerName, int32_t rank1, int32_t suit1,
                                       int32_t rank2, int32_t suit2) const {
    // The player name and both cards are filled in directly. The order does not matter, because
    // each goes into a different token.
    TString goal = text(u"lesson.waitForPlayer");
    replaceToken(goal, u"%*%playerName%*%", playerName);
    replaceToken(goal, u"%*%firstRankOfSuit%*%", cardName(rank1, suit1));
    replaceToken(goal, u"%*%secondRankOfSuit%*%", cardName(rank2, suit2));
    return goal;
}

TString CLITutorial::goalClickOverPlayer(const TString& playerName) const {
    TString goal = text(u"lesson.clickOverPlayer");
    replaceToken(goal, u"%*%playerName%*%", playerName);
    return goal;
}

TString CLITutorial::goalHoldForSeconds(int32_t seconds) const {
    // One second has its own text, which has no number. Any other value fills in the number.
    if (seconds == 1) {
        return text(u"lesson.holdForOneSecond");
    }
    TString goal = text(u"lesson.holdForTwoOrMoreSeconds");
    replaceToken(goal, u"%*%numTwoOrGreater%*%", intToTString(seconds));
    return goal;
}

TString CLITutorial::goalDragTwoCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                             int32_t suit2, int32_t rank3, int32_t suit3) const {
    // Three cards fill the first three numbered tokens.
    return goalWithCards(u"lesson.dragTwoCardsToOther", {rank1, suit1, rank2, suit2, rank3, suit3});
}

TString CLITutorial::goalDragThreeCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                               int32_t suit2, int32_t rank3, int32_t suit3,
                                               int32_t rank4, int32_t suit4) const {
    // Four cards fill the first four numbered tokens; the fifth token stays as the text has it.
    return goalWithCards(u"lesson.dragThreeCardsToOther",
                         {rank1, suit1, rank2, suit2, rank3, suit3, rank4, suit4});
}

TString CLITutorial::goalDragFourCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                              int32_t suit2, int32_t rank3, int32_t suit3,
                                              int32_t rank4, int32_t suit4, int32_t rank5,
                                              int32_t suit5) const {
    // Five cards fill all five numbered tokens, the most goalWithCards supports.
    return goalWithCards(u"lesson.dragFourCardsToOther",
                         {rank1, suit1, rank2, suit2, rank3, suit3, rank4, suit4, rank5, suit5});
}

TString CLITutorial::goalDragOverFourCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                                  int32_t suit2, int32_t rank3, int32_t suit3,
                                                  int32_t rank4, int32_t suit4) const {
    return goalWithCards(u"dragOverFourCardsToOther",
                         {rank1, suit1, rank2, suit2, rank3, suit3, rank4, suit4});
}
