/*
 * Joins a rules card to a scene object. The overrides of the rules' setters copy the id, the game
 * and the face onto the scene side (roll 0 face up, π face down), and init resets both sides. Each
 * frame, update advances a pending or running timed move and drops the highlight once its time is
 * over. It then either eases the card's offset from its parent card or, when the card is at rest,
 * starts a new slide if the parent has drifted. restoreDeviceObjects sets the card's box and looks
 * up the face, back and owner-colour texture indices, which render draws onto the shared card
 * vertex buffer.
 */
#include "engine/scene/CLICard.h"

#include <algorithm>
#include <cmath>

#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "core/TextUtils.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/SceneGame.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"

using gfx::Vec3;

namespace {

// The owner colours in seat order, then the dealer's.
const char16_t* const kColourNames[CLICard::kColourCount] = {
    u"cardColorRed.png", u"cardColorBlue.png", u"cardColorYellow.png", u"cardColorGreen.png",
    u"cardColorDealer.png"};

// Index of the dealer's picture in kColourNames, used by colourSlot when the card has no last
// mover.
constexpr int kDealerColour = 4;
// Full white ambient light, set only while the card is pitched or rolled; render sets it back to 0
// afterwards.
constexpr uint32_t kWhiteAmbient = 0xFFFFFFFFu;
// Bytes per vertex in the shared card buffer, matching the format drawQuad sets: 3 position, 3
// normal and 2 texture floats of 4 bytes each.
constexpr uint32_t kCardStride = 32;

// Exact per-axis comparison; startSlide uses it to drop a slide whose start and target offsets are
// the same.
bool differs(const Vec3& a, const Vec3& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

// How far a resting card's offset from its parent may read off before the
// parent counts as moved. Deliberately not an exact comparison: the card's
// position is the parent's plus the offset in floats, and taking the parent's
// back off does not always give the offset again, so cards at rest kept
// starting slides that went nowhere. A thousandth of a unit is far below
// anything drawn (a card is 50 units wide).
constexpr float kParentMovedTolerance = 0.001f;

// Tests each axis on its own rather than the length of the difference, so a drift of 0.002 on one
// axis alone counts as a move.
bool parentMoved(const Vec3& offset, const Vec3& expected) {
    return std::fabs(offset.x - expected.x) > kParentMovedTolerance ||
           std::fabs(offset.y - expected.y) > kParentMovedTolerance ||
           std::fabs(offset.z - expected.z) > kParentMovedTolerance;
}

}  // namespace

// Example: prefix "card2", suit Diamonds and rank 10 give "card2D10.png"; rank 12 of the first
// suit with prefix "card" gives "cardDQ.png". Court ranks index kCourtRanks by rank - 11.
void buildCardTextureName(TString& out, const TString& prefix, int32_t suit, int32_t rank) {
    static const char16_t* const kSuitLetters[] = {u"D", u"H", u"C", u"S"};
    static const char16_t* const kCourtRanks[] = {u"J", u"Q", u"K", u"K"};
    out = prefix;
    const int32_t first = static_cast<int32_t>(Suit::Diamonds);
    if (suit >= first && suit <= static_cast<int32_t>(Suit::Spades)) {
        out += kSuitLetters[suit - first];
    }
    if (rank == eRankAce) {
        out += u"A";
    } else if (rank >= 2 && rank <= 10) {
        out += intToTString(rank);
    } else if (rank >= 11 && rank <= eRankPlaceholder) {
        out += kCourtRanks[rank - 11];
    }
    out += u".png";
}

CLICard::CLICard() {
    init();
}

CLICard::~CLICard() = default;

// Resets both bases, so a card handed back to the factory comes out face down, unhighlighted and
// tied to no parent.
void CLICard::init() {
    CMNCard::init();
    SceneObject::game = nullptr;
    objectId = 0;
    faceTexture = -1;
    backTexture = -1;
    kind = eSceneObjectCard;
    moving = moveStarted = false;
    moveTarget = moveStart = Vec3{};
    moveStartPitch = moveTargetPitch = moveDuration = 0;
    moveStartTime = 0;
    pointsToSettle = 0;
    liftHighlight = false;
    // Drops the parent link, so a reused card never follows the card it lay on in its previous
    // pile.
    clearPlacement();
    position = velocity = acceleration = Vec3{};
    yaw = pitch = 0;
    // Roll π matches a face-down card: render draws the back quad whenever roll or pitch is
    // non-zero.
    roll = kPi;
    stateChanged = false;
    // The box is set by restoreDeviceObjects at this scale.
    scale = 1.0f;
    dead = false;
}

void CLICard::clearPlacement() {
    parentCard = nullptr;
    parentOffset = slideStartOffset = slideTargetOffset = Vec3{};
    sliding = false;
    placedOnParent = false;
    slideDuration = 0;
    slideStartTime = 0;
}

void CLICard::setGame(CMNGameInstance* owner) {
    CMNCard::setGame(owner);
    // The client game is both the rules' game and the scene's; a rules-only
    // game leaves the card without scene questions to ask.
    SceneObject::game = dynamic_cast<SceneGame*>(owner);
}

void CLICard::setFaceUp(bool up) {
    CMNCard::setFaceUp(up);
    // The rules' face first, then the roll that render reads to decide whether to draw the back.
    roll = up ? 0.0f : kPi;
}

void CLICard::setID(int32_t id) {
    CMNCard::setID(id);
    objectId = id;
}

void CLICard::touch() {
    CMNCard::touch();
    liftHighlight = true;
}

void CLICard::highlight() {
    touch();
    // touch already sets the flag; update clears it kHighlightSeconds after the change time.
    liftHighlight = true;
}

CLIStack* CLICard::holdingStack() const {
    return dynamic_cast<CLIStack*>(getHoldingStack());
}

CMNPlayer* CLICard::lastMover() const {
    // A last mover id of -1 means the card has not been moved by any player.
    if (CMNCard::game == nullptr || getLastMoverId() == -1) {
        return nullptr;
    }
    return CMNCard::game->findPlayer(getLastMoverId());
}

// --- Timed moves, slides and the highlight ------------------------------------------

void CLICard::startMove(float x, float y, float z, float targetPitch, float duration,
                        double startTime) {
    // Only records the move; update starts it in the first frame whose clock is past startTime,
    // taking the position and pitch of that moment as the start.
    moveTarget = {x, y, z};
    moveTargetPitch = targetPitch;
    moveDuration = duration;
    moveStartTime = startTime;
    moving = true;
    moveStarted = false;
}

void CLICard::startSlide(CLICard* parent, const Vec3& offset, double duration) {
    if (parent == nullptr) {
        return;
    }
    placedOnParent = true;
    sliding = true;
    parentCard = parent;
    // The start offset comes from the current positions, so the slide begins where the card is
    // drawn now.
    slideStartOffset = position - parent->position;
    // A negative duration becomes 0, which makes update's t equal to 1 on the next frame, so the
    // card lands at once.
    slideDuration = duration < 0 ? 0 : duration;
    slideTargetOffset = offset;
    slideStartTime = gAppTime.load();
    // Nothing to ease; placedOnParent stays set, so update still watches the parent for moves.
    if (!differs(slideStartOffset, slideTargetOffset)) {
        sliding = false;
    }
}

// Follows the parent chain using the target offsets, so it gives where the card will rest, not
// where a sliding card is drawn now.
void CLICard::getWorldPosition(Vec3& out) const {
    if (parentCard != nullptr) {
        parentCard->getWorldPosition(out);
        out = out + slideTargetOffset;
        return;
    }
    out = position;
}

float CLICard::highlightAlpha(double now) const {
    // Example: at 1 s of age the alpha is 0.9 - 1/2.5 = 0.5; from 1.75 s it stays at the 0.2
    // floor; at age 0 it is 0.9.
    const double fade = 0.9 - (now - getChangeTime()) / kHighlightSeconds;
    return static_cast<float>(std::max(0.2, fade));
}

int CLICard::colourSlot() const {
    const CMNPlayer* mover = lastMover();
    if (mover == nullptr) {
        return kDealerColour;
    }
    // Seats above 3 share slot 3; for example seat 5 gives slot 3.
    return std::min<int>(mover->getSeat(), 3);
}

void CLICard::update(float) {
    const double now = gAppTime.load();

    if (moving) {
        if (!moveStarted) {
            // The start time is replaced by the actual first frame's time, so a frame that comes
            // late does not make the card jump ahead.
            if (now > moveStartTime) {
                moveStarted = true;
                moveStartTime = now;
                moveStart = position;
                moveStartPitch = pitch;
            }
        } else if (moveStartTime + moveDuration >= now) {
            // A zero-time move (or a second frame at the same clock) is done:
            // no division by its length, no direction from a zero vector.
            const double elapsed = now - moveStartTime;
            // Example: a 0.3 s move 0.15 s in gives t = 0.5, placing the card halfway between
            // moveStart and moveTarget and the pitch halfway to the target pitch.
            const float t =
                moveDuration > 0 ? static_cast<float>(std::min(1.0, elapsed / moveDuration)) : 1.0f;
            position = t >= 1.0f ? moveTarget : moveStart + (moveTarget - moveStart) * t;
            pitch = moveStartPitch + t * (moveTargetPitch - moveStartPitch);
        } else {
            // Landing: the card is set exactly on the target, so float steps leave no remainder.
            moving = moveStarted = false;
            position = moveTarget;
            pitch = moveTargetPitch;
            if (CMNPlayer* mover = lastMover()) {
                // The last mover loses pointsToSettle; when the mover is gone nobody is charged,
                // and the amount is cleared either way so it is never charged twice.
                mover->setPoints(mover->getPoints() - pointsToSettle);
            }
            pointsToSettle = 0;
        }
    }

    // The lift ends kHighlightSeconds after the rules' change time.
    if (getChangeTime() + kHighlightSeconds < now) {
        liftHighlight = false;
    }

    if (sliding) {
        // Linear in time; a zero duration gives t = 1 straight away.
        double t = slideDuration > 0 ? (now - slideStartTime) / slideDuration : 1.0;
        if (t >= 1.0) {
            sliding = false;
            t = 1.0;
        }
        // The offset is eased, but the position is rebuilt from the parent's current position each
        // frame, so a slide also follows a parent that moves meanwhile.
        parentOffset =
            slideStartOffset + (slideTargetOffset - slideStartOffset) * static_cast<float>(t);
        if (parentCard != nullptr) {
            const Vec3 at = parentCard->position + parentOffset;
            setPosition(at.x, at.y, at.z);
        }
    } else if (placedOnParent && parentCard != nullptr) {
        // At rest, a drift past the tolerance starts a new slide to the same target offset with
        // the stack's slide time, or 0 (a landing in the next frame) when the card has no stack.
        if (parentMoved(position - parentCard->position, slideTargetOffset)) {
            const CLIStack* stack = holdingStack();
            startSlide(parentCard, slideTargetOffset, stack ? stack->layoutSlideDuration : 0.0);
        }
    }
}

void CLICard::setScale(float newScale) {
    SceneObject::setScale(newScale);
    // Only a change to exactly 0.2 rescales the placement of a card that lies on a parent.
    if (parentCard == nullptr || newScale != 0.2f) {
        return;
    }
    const CLIStack* stack = holdingStack();
    const float factor = stack ? stack->getSpacingFactor(this) : 1.0f;
    // Example: on a pile with spacing factor 0.4, an offset of (0, 1, -15.2) becomes (0, 0.4,
    // -6.08).
    parentOffset = parentOffset * factor;
    // The target follows the rescaled offset, so update's rest check does not read the change as a
    // parent move.
    slideTargetOffset = parentOffset;
    const Vec3 at = parentCard->position + parentOffset;
    setPosition(at.x, at.y, at.z);
}

// --- Device objects and drawing ----------------------------------------------------------

TString CLICard::faceTextureName() const {
    // Wild cards use one picture for every card set.
    if (getSuit() == Suit::Wild) {
        return u"cardWC.png";
    }
    // "1" is the classic set, whose pictures carry no set number.
    const TString set = gConfig.getConfigValue(u"cfgCardSet", intToTString(kDefaultCardSet));
    TString prefix = u"card";
    // Example: set "2" gives the prefix "card2"; set "1" keeps "card".
    if (set != u"1") {
        prefix += set;
    }
    TString name;
    buildCardTextureName(name, prefix, static_cast<int32_t>(getSuit()), getRank());
    return name;
}

void CLICard::buildFaceTextureName() {
    // -1 when there is no resource manager.
    faceTexture = gResourceManager ? gResourceManager->fetchTextureIndex(faceTextureName()) : -1;
}

int CLICard::restoreDeviceObjects() {
    // A flat 50 x 80 box centred on the card and scaled; it is set before the early return, so the
    // box exists even without a resource manager.
    localBoxMin = Vec3{-25, 0, -40} * scale;
    localBoxMax = Vec3{25, 0, 40} * scale;
    if (gResourceManager == nullptr) {
        return 0;
    }
    buildFaceTextureName();
    TString back = u"cardSlotGeneric.png";
    // A placeholder shows the generic slot picture; any other card uses the game's back, and an
    // empty name gives index -1.
    if (getRank() != eRankPlaceholder) {
        back = SceneObject::game ? SceneObject::game->getCardBackTexture() : TString();
    }
    backTexture = back.empty() ? -1 : gResourceManager->fetchTextureIndex(back);
    // All five owner colours are looked up here, so render only indexes them by colourSlot.
    for (int i = 0; i < kColourCount; ++i) {
        colourTexture[i] = gResourceManager->fetchTextureIndex(kColourNames[i]);
    }
    return 0;
}

void CLICard::drawQuad(gfx::RenderDevice& renderDevice, uint32_t firstVertex) {
    renderDevice.setVertexFormat(gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1);
    // Two triangles as a strip from four vertices: firstVertex 0 draws the face, 4 draws the back.
    renderDevice.drawPrimitive(gfx::Primitive::TriangleStrip, firstVertex, 2);
}

void CLICard::render(gfx::RenderDevice* renderDevice) {
    if (renderDevice == nullptr || gResourceManager == nullptr) {
        return;
    }
    gfx::VertexBuffer* quad = gResourceManager->getCardVertexBuffer();
    if (quad == nullptr) {
        return;
    }
    const double now = gAppTime.load();
    auto textureAt = [](int32_t index) { return gResourceManager->getTexture(index); };
    renderDevice->setTransform(gfx::TransformKind::World, worldMatrix());
    renderDevice->setStreamSource(0, quad, kCardStride);

    // A face-down card has roll π, so it counts as turned and gets the white ambient light too.
    const bool turned = pitch != 0.0f || roll != 0.0f;
    if (turned) {
        renderDevice->setRenderState(gfx::RenderState::Ambient, kWhiteAmbient);
    }
    gfx::Material material;
    initMaterial(material, 1, 1, 1, 1);
    // A real card draws its face, then the optional highlight tint, then its back when it lies
    // face down or is turned.
    if (getRank() != eRankPlaceholder) {
        renderDevice->setMaterial(material);
        renderDevice->setRenderState(gfx::RenderState::Lighting, true);
        renderDevice->setTexture(0, textureAt(faceTexture));
        drawQuad(*renderDevice, 0);
        if (liftHighlight) {
            renderDevice->setRenderState(gfx::RenderState::AlphaBlend, true);
            renderDevice->setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
            renderDevice->setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
            gfx::Material tint;
            initMaterial(tint, 1, 1, 1, highlightAlpha(now));
            renderDevice->setMaterial(tint);
            // The owner colour is drawn over the face with the same vertices, faded by
            // highlightAlpha.
            renderDevice->setTexture(0, textureAt(colourTexture[colourSlot()]));
            drawQuad(*renderDevice, 0);
        }
        // The back is drawn with the untinted material again, since the highlight may have
        // replaced it.
        if (!isFaceUp() || turned) {
            renderDevice->setMaterial(material);
            renderDevice->setTexture(0, textureAt(backTexture));
            drawQuad(*renderDevice, 4);
        }
    } else {
        // A placeholder draws only its back picture with One / InvSrcColor blending.
        renderDevice->setRenderState(gfx::RenderState::AlphaBlend, true);
        renderDevice->setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::One);
        renderDevice->setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcColor);
        renderDevice->setMaterial(material);
        renderDevice->setTexture(0, textureAt(backTexture));
        drawQuad(*renderDevice, 4);
        // The usual source-alpha blending is set back and blending is left on for whatever draws
        // next.
        renderDevice->setRenderState(gfx::RenderState::AlphaBlend, true);
        renderDevice->setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        renderDevice->setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    }
    if (turned) {
        // The ambient light is reset only when this card set it.
        renderDevice->setRenderState(gfx::RenderState::Ambient, 0u);
    }
}
