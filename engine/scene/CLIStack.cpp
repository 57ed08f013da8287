/*
 * Gives the rules' card pile a place on the 3D table. It keeps its CLICard cards, its placeholder
 * base card and each card's offset from the card below in step with the rules' adds, removes and
 * splits. Each card's step comes from the pile kind's fan vectors, the face of the card below, the
 * small-scale spacing and the waste's fanned count. layoutCards and addCard place cards on the
 * card below or slide them there, and each card then follows that card in its own update. A press
 * picks a card by ray and, by pile kind, deals, plays or lifts a hand for the scene game to carry.
 * Releasing or double-clicking that hand passes it to the scene game's animated moves, and a
 * pending-move queue and a pausable change clock track the pile's timing.
 */
#include "engine/scene/CLIStack.h"

#include <algorithm>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneGame.h"
#include "engine/scene/SceneTutorial.h"
#include "platform/window/WindowMessages.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"

using gfx::Vec3;

namespace {

// How a pile fans its cards: the step from one card to the next, by the face
// of the card below, before scaling.
struct FanVectors {
    // Step used when the card below lies face up.
    Vec3 faceUp;
    // Step used when the card below lies face down.
    Vec3 faceDown;
};

enum class FanRule : uint8_t {
    Default,
    Tableau,
    Waste,  // only the fanned top cards step sideways
    GolfWaste,
    SpeedFrogCommon,
    Middle,
};

// Plain piles only rise 1 unit per card.
constexpr FanVectors kDefaultFan{{0, 1, 0}, {0, 1, 0}};
// Tableau cards step towards -z: 15.2 below a face-up card but only 5 below a face-down one, so
// hidden cards pack tighter.
constexpr FanVectors kTableauFan{{0, 1, -15.2f}, {0, 1, -5}};
// Waste cards step 15 along +x, but only within the fanned top cards; see getCardOffset.
constexpr FanVectors kWasteFan{{15, 1, 0}, {15, 1, 0}};
constexpr FanVectors kGolfWasteFan{{13, 1, 0}, {13, 1, 0}};
// On this pile only a face-down card below makes the next card step 20 along x; below a face-up
// card the next card only rises.
constexpr FanVectors kSpeedFrogCommonFan{{0, 1, 0}, {20, 1, 0}};
constexpr FanVectors kMiddleFan{{0, 1, -3}, {0, 1, -3}};

// Several tableau kinds share one fan; any kind not listed falls to the plain rising pile.
FanRule fanRuleFor(PileKind kind) {
    switch (kind) {
        case PileKind::Tableau:
        case PileKind::GolfTableau:
        case PileKind::SpeedFrogTableau:
        case PileKind::SpiderTableau:
            return FanRule::Tableau;
        case PileKind::Waste:
            return FanRule::Waste;
        case PileKind::Thirteen:
            return FanRule::Middle;
        case PileKind::GolfWaste:
            return FanRule::GolfWaste;
        case PileKind::SpeedFrogCommon:
            return FanRule::SpeedFrogCommon;
        default:
            return FanRule::Default;
    }
}

// Default, and any value not listed, gives the plain rise.
const FanVectors& fanVectorsFor(FanRule rule) {
    switch (rule) {
        case FanRule::Tableau:
            return kTableauFan;
        case FanRule::Waste:
            return kWasteFan;
        case FanRule::GolfWaste:
            return kGolfWasteFan;
        case FanRule::SpeedFrogCommon:
            return kSpeedFrogCommonFan;
        case FanRule::Middle:
            return kMiddleFan;
        case FanRule::Default:
            break;
    }
    return kDefaultFan;
}

// How close the cards of a small pile lie, by kind.
float smallSpacingFor(PileKind kind) {
    // Multiplies the fan steps of a pile whose placeholder is at the small scale; kinds not listed
    // use 0.1.
    switch (kind) {
        case PileKind::Tableau:
        case PileKind::Thirteen:
        case PileKind::GolfTableau:
        case PileKind::SpeedFrogTableau:
            return 0.4f;
        case PileKind::Waste:
        case PileKind::GolfWaste:
        case PileKind::SpeedFrogCommon:
            return 0.2f;
        default:
            return 0.1f;
    }
}

// What a press on a pile of the kind does.
enum class PressRule : uint8_t {
    Nothing,
    StockClick,
    LiftFromFaceUp,  // the picked card and everything above it
    LiftTop,
    GolfPlay,
    SpiderDeal,
};

// Kinds not listed ignore presses.
PressRule pressRuleFor(PileKind kind) {
    switch (kind) {
        case PileKind::Stock:
            return PressRule::StockClick;
        case PileKind::Tableau:
        case PileKind::FreeCell:
        case PileKind::SpeedFrogTableau:
        case PileKind::SpiderTableau:
            return PressRule::LiftFromFaceUp;
        case PileKind::Common:
        case PileKind::Waste:
        case PileKind::Thirteen:
            return PressRule::LiftTop;
        case PileKind::GolfTableau:
            return PressRule::GolfPlay;
        case PileKind::SpiderStock:
            return PressRule::SpiderDeal;
        default:
            return PressRule::Nothing;
    }
}

// A small pile's cards rise this much each (0.1 × the card's unit height).
const float kSmallRise = 0.1f * 1.0f;

// Squared, because it is only compared; the order matches that of real distances.
float squaredDistance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Plays nothing when there is no sound manager.
void playPlaceCardSound() {
    if (gSoundManager) {
        gSoundManager->playEffect(eSoundPlaceCardLocal);
    }
}

}  // namespace

CLIStack::CLIStack() {
    // Marks the object as a pile for the scene.
    SceneObject::kind = eSceneObjectStack;
}

CLIStack::~CLIStack() {
    pendingMoveIds.clear();
}

// --- Access ------------------------------------------------------------------------------------

CLICard* CLIStack::cardAt(int32_t at) const {
    // Null for a slot out of range or for a card that is not a table card.
    return dynamic_cast<CLICard*>(getCardAt(at));
}

CLICard* CLIStack::topCard() const {
    return dynamic_cast<CLICard*>(getTopCard());
}

CLIStack* CLIStack::sourcePile() const {
    return dynamic_cast<CLIStack*>(getSourceStack());
}

bool CLIStack::isLockedPile(const CMNCardStack* pile) const {
    const CLIStack* visual = dynamic_cast<const CLIStack*>(pile);
    // A pile that is not a table pile never counts as locked.
    return visual != nullptr && visual->locked;
}

// --- The rules' pile ----------------------------------------------------------------------------

void CLIStack::placeOnBelow(CLICard& card, CLICard* below, const Vec3& offset) {
    // Sets only the link and both offsets, not the position or any slide. The target equals the
    // offset, so the card's rest check in update sees no parent move.
    card.parentCard = below;
    card.parentOffset = offset;
    card.slideTargetOffset = offset;
}

void CLIStack::addCard(CMNCard* card) {
    // A card that is not a table card only joins the rules' pile.
    CLICard* visual = dynamic_cast<CLICard*>(card);
    if (visual == nullptr) {
        CMNCardStack::addCard(card);
        return;
    }
    // The card takes this pile's scale before it is placed: a card given the
    // small scale while it sits on another rescales its offset, and the offset
    // worked out here is at this pile's scale already.
    visual->setScale(scale);
    Vec3 at;
    CLICard* below = topCard();
    if (below == nullptr) {
        // The first card has no parent, so it cannot follow a card that left the pile.
        getFirstCardPosition(at);
        visual->clearPlacement();
    } else {
        Vec3 offset;
        // at -1 means the slot just above the top, so this is the single step from the current top
        // card.
        getCardOffset(offset, -1, -1, true);
        at = below->position + offset;
        placeOnBelow(*visual, below, offset);
    }
    // Once more through the slot, so the roll matches the face.
    visual->setFaceUp(visual->isFaceUp());
    CMNCardStack::addCard(card);
    // Each card added to the waste widens its fan by one, up to kMaxFanned and the card count.
    if (pileKind() == PileKind::Waste) {
        ++fannedCount;
        clampFannedCount();
    }
    // The position is set after the rules' add, when the pile holds the card.
    visual->setPosition(at.x, at.y, at.z);
}

CMNCard* CLIStack::removeTopCard(bool adjustFan) {
    // A card leaving the pile no longer follows the card it lay on.
    CMNCard* card = CMNCardStack::removeTopCard(adjustFan);
    if (card == nullptr) {
        return nullptr;
    }
    if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
        visual->clearPlacement();
    }
    // The fan narrows only when the caller asks for it.
    if (adjustFan && pileKind() == PileKind::Waste) {
        --fannedCount;
        clampFannedCount();
    }
    return card;
}

std::unique_ptr<CMNCardStack> CLIStack::splitAt(int32_t at) {
    // The rules' split makes the hand; on the waste the fan narrows by one whatever the split
    // size.
    std::unique_ptr<CMNCardStack> hand = CMNCardStack::splitAt(at);
    if (pileKind() == PileKind::Waste) {
        --fannedCount;
        clampFannedCount();
    }
    return hand;
}

bool CLIStack::canAccept(CMNCardStack& hand) {
    // A hand lifted from this pile can always be dropped back on it, even where the rules would
    // refuse the cards.
    if (hand.getSourceStack() == this) {
        return true;
    }
    return CMNCardStack::canAccept(hand);
}

void CLIStack::setGame(CMNGameInstance* newGame) {
    CMNCardStack::setGame(newGame);
    SceneObject::game = dynamic_cast<SceneGame*>(newGame);
}

void CLIStack::setID(int32_t value) {
    CMNCardStack::setID(value);
    objectId = value;
}

CMNCard* CLIStack::createCard() {
    CMNCard* card = CMNCardStack::createCard();
    if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
        // New cards share this pile's device, camera, particles and scale.
        visual->device = device;
        visual->camera = camera;
        visual->particles = particles;
        visual->setScale(scale);
    }
    return card;
}

std::unique_ptr<CMNCardStack> CLIStack::createStack(int32_t at) {
    std::unique_ptr<CMNCardStack> stack = CMNCardStack::createStack(at);
    CLIStack* visual = dynamic_cast<CLIStack*>(stack.get());
    if (visual == nullptr) {
        return stack;
    }
    // A lifted hand gets id -1 and starts at the card where the pile was split, or at the pile's
    // position when that slot is empty.
    visual->setID(-1);
    visual->device = device;
    visual->camera = camera;
    visual->particles = particles;
    const CLICard* card = cardAt(at);
    const Vec3 at3 = card != nullptr ? card->position : position;
    visual->setPosition(at3.x, at3.y, at3.z);
    visual->SceneObject::restoreDeviceObjects();
    // Called for its effect: it makes and places the hand's placeholder card.
    visual->getBaseCard();
    return stack;
}

CMNCard* CLIStack::getBaseCard() {
    // The placeholder is made once and cached.
    if (baseCard != nullptr) {
        return baseCard;
    }
    CMNCardStack::getBaseCard();
    // The new placeholder is placed on the pile and gets its visual.
    if (CLICard* visual = dynamic_cast<CLICard*>(baseCard)) {
        visual->setPosition(position.x, position.y, position.z);
        visual->createVisual();
    }
    return baseCard;
}

bool CLIStack::isSourceEmptied() {
    // True only for a hand being held whose source is a tableau or free cell that the lift left
    // empty.
    if (SceneObject::game == nullptr || !SceneObject::game->isHeldHand(this)) {
        return false;
    }
    const CMNCardStack* source = getSourceStack();
    if (source == nullptr) {
        return false;
    }
    const PileKind sourceKind = source->getKind();
    return (sourceKind == PileKind::Tableau || sourceKind == PileKind::FreeCell) &&
           source->isEmpty();
}

// --- The scene object ------------------------------------------------------------------------

void CLIStack::update(float seconds) {
    // Cards advance in pile order.
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            visual->update(seconds);
        }
    }
}

void CLIStack::render(gfx::RenderDevice* renderDevice) {
    // An empty pile draws its placeholder; a pile with cards does not draw it.
    if (cards.empty()) {
        if (CLICard* placeholder = dynamic_cast<CLICard*>(baseCard)) {
            placeholder->render(renderDevice);
        }
        return;
    }
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            visual->render(renderDevice);
        }
    }
}

void CLIStack::setPickable(bool on) {
    SceneObject::setPickable(on);
    // The first call also records the default; later calls change only the current state.
    if (!defaultPickableRecorded) {
        setDefaultPickable(on);
    }
}

void CLIStack::setDefaultPickable(bool on) {
    defaultPickable = on;
    // An explicit call also counts as recorded, so later setPickable calls no longer overwrite the
    // default.
    defaultPickableRecorded = true;
}

void CLIStack::releaseMesh() {
    if (CLICard* placeholder = dynamic_cast<CLICard*>(baseCard)) {
        // The placeholder and every card drop their device objects.
        placeholder->deleteDeviceObjects();
    }
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            visual->deleteDeviceObjects();
        }
    }
}

int CLIStack::restoreDeviceObjects() {
    if (CLICard* placeholder = dynamic_cast<CLICard*>(baseCard)) {
        // The card is given the device before it restores.
        placeholder->device = device;
        placeholder->restoreDeviceObjects();
    }
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            visual->device = device;
            visual->restoreDeviceObjects();
        }
    }
    // Returns 0 whatever the cards return.
    return 0;
}

void CLIStack::setPosition(float x, float y, float z) {
    // An unchanged position moves nothing, so resting cards keep their offsets.
    if (position.x == x && position.y == y && position.z == z) {
        return;
    }
    SceneObject::setPosition(x, y, z);
    if (CLICard* placeholder = dynamic_cast<CLICard*>(baseCard)) {
        placeholder->setPosition(x, y, z);
    }
    const CLICard* previous = nullptr;
    for (CMNCard* card : cards) {
        CLICard* visual = dynamic_cast<CLICard*>(card);
        if (visual == nullptr) {
            continue;
        }
        Vec3 at;
        if (previous == nullptr) {
            getFirstCardPosition(at);
        } else {
            // Each card follows the new position of the card below at its current offset, so the
            // whole pile moves as one, including cards in the middle of a slide.
            at = previous->position + visual->parentOffset;
        }
        visual->setPosition(at.x, at.y, at.z);
        previous = visual;
    }
}

void CLIStack::setScale(float newScale) {
    // An unchanged scale leaves cards and offsets alone, which avoids a second rescale in
    // CLICard::setScale.
    if (newScale == scale) {
        return;
    }
    SceneObject::setScale(newScale);
    if (CLICard* placeholder = dynamic_cast<CLICard*>(baseCard)) {
        placeholder->setScale(newScale);
    }
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            visual->setScale(newScale);
        }
    }
}

void CLIStack::computeBoundingBox() {
    Vec3 boxMin, boxMax;
    getWorldBox(boxMin, boxMax);
    // Makes the box relative to the pile's position.
    localBoxMin = boxMin - position;
    localBoxMax = boxMax - position;
}

void CLIStack::getWorldBox(Vec3& boxMin, Vec3& boxMax) const {
    const CLICard* placeholder = dynamic_cast<const CLICard*>(baseCard);
    if (placeholder == nullptr) {
        SceneObject::getWorldBox(boxMin, boxMax);
        return;
    }
    // Starts from the placeholder's box and stretches it to the top card: its smallest z and its
    // largest x and y.
    placeholder->getWorldBox(boxMin, boxMax);
    const CLICard* top = topCard();
    if (top == nullptr) {
        return;
    }
    // From the placeholder to the top card of a pile that fans towards -z
    // and +x.
    Vec3 topMin, topMax;
    top->getWorldBox(topMin, topMax);
    boxMin.z = topMin.z;
    boxMax.x = topMax.x;
    boxMax.y = topMax.y;
}

void CLIStack::setStateChanged(bool changed) {
    // A change marks only the top card; clearing the state clears every card.
    if (changed) {
        if (CLICard* top = topCard()) {
            top->setStateChanged(true);
        }
        return;
    }
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            visual->setStateChanged(false);
        }
    }
}

void CLIStack::removeAttachedMarker(const ScenePointer&) {
    if (attachedMarker != nullptr) {
        // The marker is flagged dead and the pile forgets it.
        attachedMarker->dead = true;
        attachedMarker = nullptr;
    }
}

void CLIStack::setCardsRoll(float angle) {
    for (CMNCard* card : cards) {
        if (CLICard* visual = dynamic_cast<CLICard*>(card)) {
            // Sets the drawn roll only; the rules' face of each card stays as it was.
            visual->roll = angle;
        }
    }
}

// --- Layout ------------------------------------------------------------------------------------

float CLIStack::getSpacingFactor(const CLICard*) const {
    const CLICard* placeholder = dynamic_cast<const CLICard*>(baseCard);
    // The factor depends on the placeholder's scale, not on the pile's.
    if (placeholder == nullptr || placeholder->scale != kSmallScale) {
        return 1.0f;
    }
    return smallSpacingFor(pileKind());
}

void CLIStack::getCardOffset(Vec3& out, int32_t at, int32_t count, bool accumulate) const {
    const int32_t held = getNumCards();
    out = Vec3{};
    if (count == -1) {
        // count -1 means the whole pile.
        count = held;
    }
    if (at == -1) {
        // at -1 means the slot just above the top.
        at = held;
    }
    // An empty pile, or a count below 1, gives a zero offset.
    if (count < 1) {
        return;
    }
    // The spacing factor applies only to a pile at the small scale.
    const float factor = scale == kSmallScale ? getSpacingFactor(nullptr) : 1.0f;
    // Positions above the top add the steps on the way there; only the pile's
    // own cards (below the top) choose the face, so every one of those steps
    // uses the top card's.
    const int32_t lowest = accumulate ? std::min(at, held) : at;
    // Example: a tableau of 3 face-up cards with at = 5 and accumulate on walks slots 5, 4 and 3,
    // each referring to the top card, giving 3 × (0, 1, -15.2) = (0, 3, -45.6). With accumulate
    // off, or with at no higher than the count, it is one step.
    for (int32_t slot = at; slot >= lowest; --slot) {
        const CMNCard* reference = getCardAt(slot - 1);
        if (reference == nullptr) {
            reference = getTopCard();
        }
        const bool faceUp = reference == nullptr || reference->isFaceUp();
        const FanRule rule = fanRuleFor(pileKind());
        FanRule used = rule;
        if (rule == FanRule::Waste) {
            int32_t fanning = 0;
            if (held < count) {
                // Cards still on their way in (count above the cards held) widen the fan, up to
                // kMaxFanned.
                fanning = std::min(fannedCount + count - held, kMaxFanned);
            }
            // Example: 5 held and fannedCount 3 give slots 3 and 4 a 15-unit x step while slots 1
            // and 2 only rise, so cards 2, 3 and 4 lie side by side.
            if (count - slot >= fanning + fannedCount) {
                used = FanRule::Default;
            }
        }
        const FanVectors& vectors = fanVectorsFor(used);
        Vec3 step = (faceUp ? vectors.faceUp : vectors.faceDown) * factor;
        // A collapsed pile keeps only the rise, stacking every card in place.
        if (collapsed) {
            step.x = 0;
            step.z = 0;
        }
        if (scale == kSmallScale) {
            step.y = kSmallRise;
        }
        out = out + step;
    }
}

void CLIStack::getFirstCardPosition(Vec3& out) const {
    const float factor = scale == kSmallScale ? getSpacingFactor(nullptr) : 1.0f;
    // Example: a pile at (100, 0, 50) puts its first card at (100, 1, 50) at full scale, or at
    // (100, 0.4, 50) when the spacing factor is 0.4.
    out = position + Vec3{0, 1, 0} * factor;
}

void CLIStack::clampFannedCount() {
    // Kept within 0..kMaxFanned and never above the cards held.
    fannedCount = std::clamp(fannedCount, 0, kMaxFanned);
    fannedCount = std::min(fannedCount, getNumCards());
}

void CLIStack::layoutCards(bool animate) {
    if (CLICard* placeholder = dynamic_cast<CLICard*>(baseCard)) {
        placeholder->setPosition(position.x, position.y, position.z);
    }
    CLICard* below = nullptr;
    // Each card after the first is placed by one step from the card below it, as getCardOffset is
    // asked for a slot inside the pile.
    for (int32_t i = 0; i < getNumCards(); ++i) {
        CLICard* card = cardAt(i);
        if (card == nullptr) {
            continue;
        }
        if (below == nullptr) {
            Vec3 first;
            getFirstCardPosition(first);
            // The bottom card has no parent, so it does not follow a card that has left the pile.
            card->clearPlacement();
            card->setPosition(first.x, first.y, first.z);
            below = card;
            continue;
        }
        Vec3 offset;
        getCardOffset(offset, i, -1, true);
        if (animate && layoutSlideDuration > 0) {
            // Animated layout slides each card from where it is drawn; otherwise it snaps into
            // place.
            card->startSlide(below, offset, layoutSlideDuration);
        } else {
            placeOnBelow(*card, below, offset);
            const Vec3 at = below->position + offset;
            card->setPosition(at.x, at.y, at.z);
        }
        below = card;
    }
}

// --- Drop test -----------------------------------------------------------------------------------

void CLIStack::projectToHeight(Vec3& p, const Vec3& eye, const Vec3& q) {
    // Moves p along the line from the eye through q until it reaches p's height. Example: eye y
    // 100, q y 0 and p.y 10 give t = 0.9, nine tenths of the way from the eye to q. A level line
    // takes q's x and z.
    if (q.y != eye.y) {
        const float t = (p.y - eye.y) / (q.y - eye.y);
        p.x = eye.x + t * (q.x - eye.x);
        p.z = eye.z + t * (q.z - eye.z);
    } else {
        p.x = q.x;
        p.z = q.z;
    }
}

bool CLIStack::computeOverlap(const CLIStack& other, float& area) const {
    area = 0;
    // Measures from the bottom and top cards, or from the placeholder when the hand is empty.
    const SceneObject* first = getBottomCard() ? static_cast<const SceneObject*>(cardAt(0))
                                               : dynamic_cast<const CLICard*>(baseCard);
    const SceneObject* last = getTopCard() ? static_cast<const SceneObject*>(topCard())
                                           : dynamic_cast<const CLICard*>(baseCard);
    const CameraSlot* view = camera != nullptr ? camera->current() : nullptr;
    if (first == nullptr || last == nullptr || view == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIStack::computeOverlap--> hand [%d] has no cards or no camera",
                        getID());
        return false;
    }
    Vec3 firstMin, firstMax, lastMin, lastMax, targetMin, targetMax;
    first->getWorldBox(firstMin, firstMax);
    last->getWorldBox(lastMin, lastMax);
    other.getWorldBox(targetMin, targetMax);

    const Vec3 eye = view->eye;
    // The hand's corners are projected from the eye onto the top of the target's box, where the
    // player sees them touch.
    Vec3 c1{0, targetMax.y, 0};
    Vec3 c2{0, targetMax.y, 0};
    Vec3 c3{0, targetMax.y, 0};
    // c1 and c2 are the left and right corners of the bottom card's far edge; c3 is the near
    // corner of the top card.
    projectToHeight(c1, eye, {firstMin.x, firstMin.y, firstMax.z});
    projectToHeight(c2, eye, {firstMax.x, firstMin.y, firstMax.z});
    projectToHeight(c3, eye, {lastMin.x, lastMax.y, lastMin.z});

    const float left = std::max(targetMin.x, c1.x);
    const float right = std::min(targetMax.x, c2.x);
    const float nearZ = std::max(targetMin.z, c3.z);
    const float farZ = std::min(targetMax.z, c1.z);
    // The projected rectangle and the target's box do not meet.
    if (right < left || farZ < nearZ) {
        return false;
    }
    // The overlap area on the target's plane; the caller can compare it between candidate piles.
    area = (right - left) * (farZ - nearZ);
    return true;
}

// --- Pointer input -------------------------------------------------------------------------------

CLICard* CLIStack::pickCard(const ScenePointer& pointer, Vec3& hit, int32_t& at) const {
    at = -1;
    const int32_t count = getNumCards();
    if (count == 0) {
        return nullptr;
    }
    // In this mode only the end cards can be hit, the top first, so a card in the middle is never
    // picked.
    if (getSecondFlag()) {
        // Only the end cards can be picked: the top first, then the bottom.
        for (const int32_t candidate : {count - 1, 0}) {
            CLICard* card = cardAt(candidate);
            if (card != nullptr && card->intersectRay(pointer.origin, pointer.direction, hit)) {
                at = candidate;
                return card;
            }
        }
        return nullptr;
    }
    CLICard* picked = nullptr;
    float nearest = 0;
    for (int32_t i = 0; i < count; ++i) {
        CLICard* card = cardAt(i);
        Vec3 point;
        if (card == nullptr || !card->intersectRay(pointer.origin, pointer.direction, point)) {
            continue;
        }
        // Of equal distances the later, higher card wins.
        const float distance = squaredDistance(point, pointer.origin);
        // Ties go to the later, higher card, because of the <= comparison.
        if (picked == nullptr || distance <= nearest) {
            picked = card;
            nearest = distance;
            hit = point;
            at = i;
        }
    }
    return picked;
}

void CLIStack::liftFrom(int32_t at, const Vec3& hit, const ScenePointer& pointer) {
    // The split cards go into a new pile made by createStack.
    std::unique_ptr<CMNCardStack> split = splitAt(at);
    CLIStack* hand = dynamic_cast<CLIStack*>(split.get());
    if (hand == nullptr) {
        // Not a pile of the table: the cards go straight back.
        if (split != nullptr) {
            appendStack(*split);
        }
        gLog.logMessage(eLogLevelInfo, u"CLIStack::onLeftMouseDown--> pile [%d] made no 3D hand",
                        getID());
        return;
    }
    // Ownership passes from the unique pointer to the scene game, so the hand has one owner.
    split.release();
    SceneObject::game->addSceneObject(std::unique_ptr<SceneObject>(hand));
    // The scene game then carries the hand from the point where it was hit.
    SceneObject::game->pickUpHand(hand, hit, pointer);
}

void CLIStack::onLeftMouseDown(const ScenePointer& pointer) {
    SceneGame* client = SceneObject::game;
    CMNGameInstance* rules = CMNCardStack::game;
    if (client == nullptr || rules == nullptr) {
        return;
    }
    CMNPlayer* player = client->getLocalPlayer();
    Vec3 hit;
    int32_t at = -1;
    // The card is picked before the pile kind's rule decides whether it matters.
    CLICard* picked = pickCard(pointer, hit, at);
    switch (pressRuleFor(pileKind())) {
        case PressRule::StockClick:
            // A click on the stock does nothing while the player's waste is locked, or when a
            // running tutorial refuses it.
            if (player == nullptr || isLockedPile(player->getWaste())) {
                return;
            }
            if (client->runsTutorial() && !client->getTutorial().checkStockClick(player)) {
                return;
            }
            rules->dealFromStock(player, false);
            return;
        case PressRule::LiftFromFaceUp:
            // Lifts the picked card with every card above it, but only when the picked card lies
            // face up.
            if (picked != nullptr && picked->isFaceUp()) {
                liftFrom(at, hit, pointer);
            }
            return;
        case PressRule::LiftTop:
            // Only the top card can be lifted.
            if (picked != nullptr && at == getNumCards() - 1) {
                liftFrom(at, hit, pointer);
            }
            return;
        case PressRule::GolfPlay:
            if (picked != nullptr && at == getNumCards() - 1) {
                // A hit on the top card plays it to the waste.
                client->playTopCardToWaste(player, this);
            }
            return;
        case PressRule::SpiderDeal:
            // Deals a spider row unless the player's spider stock is locked.
            if (player == nullptr || isLockedPile(player->getSpiderStock())) {
                return;
            }
            rules->dealSpiderRow(player, false);
            return;
        case PressRule::Nothing:
            return;
    }
}

void CLIStack::onMouseMove(const ScenePointer&) {
    // Any move while the hand is held rules out a quick release.
    movedWhileHeld = true;
}

void CLIStack::onLeftMouseUp(const ScenePointer&) {
    SceneGame* client = SceneObject::game;
    CLIStack* source = sourcePile();
    if (client == nullptr || source == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIStack::onLeftMouseUp--> hand [%d] has no game or source", getID());
        return;
    }
    const double doubleClickSeconds = plat::kDoubleClickTimeMs / 1000.0;
    // A quick release comes within the double-click time of the pickup, with no move in between.
    const bool quick = (gAppTime.load() - pickUpTime) < doubleClickSeconds && !movedWhileHeld;
    // Clears the marked state on every card of the hand.
    setStateChanged(false);

    bool recentlyChanged = false;
    CLIStack* dest = client->findDropStack(*this, recentlyChanged);
    // A drop on another pile becomes an animated move there.
    if (dest != nullptr && dest != source) {
        SceneHandMove how;
        how.dragged = true;
        client->animateMove(source, dest, this, how);
        return;
    }
    playPlaceCardSound();
    // A quick release over the source puts the cards straight back: both piles are laid out again
    // and the hand is flagged dead.
    if (dest == source && quick) {
        source->appendStack(*this);
        source->layoutCards(true);
        layoutCards(true);
        dead = true;
        return;
    }
    // Anything else flies back to the source; noTarget records that no pile lay under the hand.
    SceneHandMove how;
    how.dragged = true;
    how.noTarget = dest == nullptr;
    how.recentlyChanged = recentlyChanged;
    client->pushAnimatedMove(source, source, this, how);
}

void CLIStack::onLeftDoubleClick(const ScenePointer&) {
    setStateChanged(false);
    const PileKind from = pileKind();
    // Double-clicks on the deck, the stock and common piles are ignored.
    if (from == PileKind::Deck || from == PileKind::Stock || from == PileKind::Common) {
        return;
    }
    SceneGame* client = SceneObject::game;
    CLIStack* source = sourcePile();
    if (client == nullptr || source == nullptr) {
        return;
    }
    // The hand arcs to a common pile that takes it; with no such pile nothing happens.
    CLIStack* target = client->findCommonStackFor(*this);
    if (target == nullptr) {
        return;
    }
    SceneHandMove how;
    how.arc = true;
    client->animateMove(source, target, this, how);
    released = true;
}

// --- Move ids and the change clock -------------------------------------------------------------

int32_t CLIStack::getPendingMoveId() const {
    // The oldest pending move id, or -1 when the queue is empty.
    return pendingMoveIds.empty() ? -1 : pendingMoveIds.front();
}

void CLIStack::popPendingMoveId() {
    if (!pendingMoveIds.empty()) {
        pendingMoveIds.pop_front();
    }
}

void CLIStack::pauseChangeClock() {
    paused = true;
    // Keeps the change time, so resume can tell whether cards landed during the pause.
    pauseTime = gAppTime.load();
    savedChangeTime = getChangeTime();
}

void CLIStack::resumeChangeClock(double pausedSeconds) {
    if (!paused) {
        // A pile made while the game stood (one read back by an undo) has
        // no kept time to shift: its clock runs from its received age.
        return;
    }
    if (getChangeTime() != savedChangeTime) {
        // Cards landed while the clock stood (a hint's kept move, a computer
        // player's card under a box): the pile's wait starts when play runs
        // on, not from the age it had before.
        setChangeTime(gAppTime.load());
    } else {
        // Example: a saved change time of 10 and a 4-second pause give 14, so the pile's age
        // ignores the pause.
        setChangeTime(savedChangeTime + pausedSeconds);
    }
    savedChangeTime = 0;
    paused = false;
}

void CLIStack::restoreChangeClock() {
    // Sets the change time so that the pile's age now equals its received age.
    setChangeTime(gAppTime.load() - getReceivedAge());
}
