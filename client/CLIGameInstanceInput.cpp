// Table input: what a pick ray picks, the hand the player carries, where a
// released hand goes, the seat views and the clicks after a game.
#include <algorithm>
#include <vector>

#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/PlayerZone.h"

namespace {

// A hand dragged over a pile rises this far above the pile's top.
constexpr float kLiftAboveTop = 3.0f;
// A lifted hand rises this far above the pile it came from.
constexpr float kLiftHeight = 20.0f;
// A pile that changed within this many seconds makes a put-back fly.
constexpr double kRecentChangeSeconds = 1.5;

void playEffect(int sound) {
    if (gSoundManager) {
        gSoundManager->playEffect(sound);
    }
}

float squaredDistance(const gfx::Vec3& a, const gfx::Vec3& b) {
    const gfx::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

bool CLIGameInstance::hasInputBlocker() const {
    return finalMovePlaying || finishingRound || pausedMark || hintMode || undoPrompt;
}

int32_t CLIGameInstance::cameraSlotForSeat(int32_t seat) {
    switch (seat) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 5;
        default:
            return -1;
    }
}

SceneObject* CLIGameInstance::pickSceneObject(const gfx::Vec3& origin, const gfx::Vec3& direction) {
    SceneObject* picked = nullptr;
    float nearest = 0.0f;
    for (const SceneEntry& entry : sceneObjects) {
        SceneObject* object = entry.object;
        gfx::Vec3 hit;
        // A dead object (a hand put back at once) stays in the list until the
        // next frame; a press before then goes through it to the pile.
        if (object == nullptr || object->dead || !object->isPickable() ||
            !object->intersectRay(origin, direction, hit)) {
            continue;
        }
        // Of equal distances the object later in the list (drawn on top) wins.
        const float distance = squaredDistance(hit, origin);
        if (picked == nullptr || distance <= nearest) {
            picked = object;
            nearest = distance;
        }
    }
    return picked;
}

// ---------------------------------------------------------------------------
// Pointer events

void CLIGameInstance::onLeftMouseDown(const ScenePointer& pointer) {
    if (getState() == GameState::Over) {
        continueAfterGameOver();
        return;
    }
    if (getState() != GameState::Playing || hasInputBlocker() || !isLoaded()) {
        return;
    }
    SceneObject* picked = pickSceneObject(pointer.origin, pointer.direction);
    if (picked == nullptr) {
        return;
    }
    if (picked->kind != eSceneObjectPlayerZone) {
        picked->onLeftMouseDown(pointer);
        return;
    }
    const PlayerZone* zone = dynamic_cast<const PlayerZone*>(picked);
    CMNPlayer* seatPlayer = zone != nullptr ? zone->zonePlayer : nullptr;
    if (seatPlayer == nullptr || camera == nullptr) {
        return;
    }
    if (tutorialMode && !getClientTutorial().checkZoomStart(seatPlayer)) {
        return;
    }
    const int32_t slot = cameraSlotForSeat(seatPlayer->getSeat());
    if (slot < 0) {
        // Seat 0 is this player's own view; no other seat has a slot.
        gLog.logMessage(eLogLevelInfo,
                        u"CLIGameInstance::onLeftMouseDown--> seat [%d] has no camera slot",
                        static_cast<int32_t>(seatPlayer->getSeat()));
        return;
    }
    aimingAtPlayer = true;
    camera->currentSlot = slot;
    camera->update();
}

void CLIGameInstance::onLeftMouseUp(const ScenePointer& pointer) {
    if (hasInputBlocker()) {
        return;
    }
    if (camera != nullptr && !camera->matchesReference() && getState() != GameState::Over) {
        if (aimingAtPlayer) {
            aimingAtPlayer = false;
            if (tutorialMode) {
                getClientTutorial().onZoomReleased();
            }
        }
        camera->currentSlot = 0;
        camera->update();
    }
    if (getState() == GameState::Playing && heldHand != nullptr) {
        CLIStack* hand = heldHand;
        // A pointer moved and let go between two frames: the hand is still
        // where the last frame drew it, so it goes under the release point
        // before its pile is chosen.
        pickRayOrigin = pointer.origin;
        pickRayDir = pointer.direction;
        followHeldHand();
        hand->onLeftMouseUp(pointer);
        heldHand = nullptr;
        if (tutorialMode) {
            getClientTutorial().onStackReleased();
        }
    }
}

void CLIGameInstance::onLeftDoubleClick(const ScenePointer& pointer) {
    if (hasInputBlocker() || heldHand == nullptr) {
        return;
    }
    CLIStack* hand = heldHand;
    hand->onLeftDoubleClick(pointer);
    if (hand->dead || hand->released) {
        heldHand = nullptr;
    }
}

void CLIGameInstance::onMouseMove(const ScenePointer& pointer) {
    hoveredPlayer = -1;
    if (heldHand != nullptr) {
        heldHand->onMouseMove(pointer);
        return;
    }
    if (hasInputBlocker() || !isLoaded()) {
        return;
    }
    const SceneObject* picked = pickSceneObject(pointer.origin, pointer.direction);
    if (picked == nullptr || picked->kind != eSceneObjectPlayerZone) {
        return;
    }
    const PlayerZone* zone = dynamic_cast<const PlayerZone*>(picked);
    if (zone != nullptr && zone->zonePlayer != nullptr) {
        hoveredPlayer = zone->zonePlayer->getSeat();
    }
}

void CLIGameInstance::releaseAimedPlayer() {
    if (camera != nullptr && !camera->matchesReference() && getState() != GameState::Over &&
        aimingAtPlayer) {
        aimingAtPlayer = false;
        if (tutorialMode) {
            getClientTutorial().onZoomReleased();
        }
        camera->currentSlot = 0;
        camera->update();
    }
}

void CLIGameInstance::cancelMouseInput() {
    releaseAimedPlayer();
    if (getState() == GameState::Playing && heldHand != nullptr) {
        returnHeldHand(false);
        heldHand = nullptr;
        if (tutorialMode) {
            getClientTutorial().onStackReleased();
        }
    }
}

void CLIGameInstance::continueAfterGameOver() {
    switch (endStage) {
        case 5:
            if (getSeriesResults().isSeriesOver()) {
                endStage = 7;
                return;
            }
            startNewRound(true);
            if (isLocalGame() && app != nullptr) {
                app->setRestartPending(true);
            }
            return;
        case 7:
            if (app != nullptr) {
                app->goBack();
            }
            return;
        default:
            // Clicks during the camera steps are ignored.
            return;
    }
}

// ---------------------------------------------------------------------------
// The held hand

void CLIGameInstance::pickUpHand(CLIStack* hand, const gfx::Vec3& hitPoint,
                                 const ScenePointer& pointer) {
    if (hand == nullptr) {
        return;
    }
    heldHand = hand;
    if (tutorialMode) {
        getClientTutorial().onStackLifted(hand);
    }
    const gfx::Vec3 raised{hand->position.x, hand->position.y + kLiftHeight, hand->position.z};
    hand->setPosition(raised.x, raised.y, raised.z);
    heldHandPosition = raised;
    heldGrabPoint = hitPoint;

    // The hit point goes under the pointer, at the hand's new height.
    gfx::Vec3 under;
    if (hand->intersectRayAtHeight(pointer.origin, pointer.direction, under)) {
        hand->setPosition(raised.x + under.x - hitPoint.x, raised.y,
                          raised.z + under.z - hitPoint.z);
        heldHandPosition = hand->position;
        heldGrabPoint = under;
    }
    hand->setStateChanged(true);
    hand->movedWhileHeld = false;
    hand->pickUpTime = gAppTime.load();
    playEffect(eSoundLiftUpCard);
}

bool CLIGameInstance::isHeldHand(const CLIStack* stack) {
    return heldHand != nullptr && stack != nullptr && stack == heldHand;
}

void CLIGameInstance::followHeldHand() {
    CLIStack* hand = heldHand;
    if (hand == nullptr) {
        return;
    }
    const gfx::Vec3 start = hand->position;
    // The hand keeps the offset it had from the grab point when lifted.
    const float offsetX = heldHandPosition.x - heldGrabPoint.x;
    const float offsetZ = heldHandPosition.z - heldGrabPoint.z;

    gfx::Vec3 under;
    if (!hand->intersectRayAtHeight(pickRayOrigin, pickRayDir, under)) {
        return;  // a ray parallel to the table: stay put
    }
    hand->setPosition(under.x + offsetX, hand->position.y, under.z + offsetZ);

    bool overPile = false;
    float highestTop = 0.0f;
    for (const SceneEntry& entry : sceneObjects) {
        const SceneObject* other = entry.object;
        if (other == nullptr || other == hand || other->kind != eSceneObjectStack || other->dead ||
            !hand->intersectsBox(*other)) {
            continue;
        }
        gfx::Vec3 boxMin, boxMax;
        other->getWorldBox(boxMin, boxMax);
        highestTop = overPile ? std::max(highestTop, boxMax.y) : boxMax.y;
        overPile = true;
    }
    // Only a higher top lifts the hand; it is never lowered here.
    float y = hand->position.y;
    if (overPile && highestTop > y) {
        y = highestTop + kLiftAboveTop;
    }
    hand->setPosition(hand->position.x, y, hand->position.z);
    if (hand->intersectRayAtHeight(pickRayOrigin, pickRayDir, under)) {
        hand->setPosition(under.x + offsetX, y, under.z + offsetZ);
        heldGrabPoint = under;
    }
    heldHandPosition = hand->position;
    if (cardPlane) {
        cardPlane->setPosition(start.x, start.y, start.z);
    }
}

void CLIGameInstance::returnHeldHand(bool atOnce) {
    CLIStack* hand = heldHand;
    if (hand == nullptr || hand->returning) {
        return;
    }
    CLIStack* source = hand->sourcePile();
    if (tutorialMode) {
        getClientTutorial().onStackReleased();
    }
    if (source == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIGameInstance::returnHeldHand--> hand [%d] has no pile to go back to",
                        hand->getID());
        heldHand = nullptr;
        return;
    }
    AnimatedMoveSpec spec;
    spec.player = localPlayer;
    spec.source = source;
    spec.dest = source;
    spec.hand = hand;
    spec.dragged = true;
    spec.duration = atOnce ? 0.0 : AnimatedMoveSpec::kFlightRulesDuration;
    pushAnimatedMove(spec);
    playEffect(eSoundPlaceCard);
    heldHand = nullptr;
}

// ---------------------------------------------------------------------------
// Where hands go

CLIStack* CLIGameInstance::findDropStack(CLIStack& hand, bool& recentlyChanged) {
    recentlyChanged = false;
    std::vector<CMNCardStack*> candidates;
    for (const auto& stack : commonStacks) {
        candidates.push_back(stack.get());
    }
    for (const auto& stack : speedFrogCommonStacks) {
        candidates.push_back(stack.get());
    }
    if (localPlayer != nullptr) {
        for (int32_t i = 0; i < localPlayer->getNumTableaus(); ++i) {
            candidates.push_back(localPlayer->getTableau(i));
        }
        for (int32_t i = 0; i < localPlayer->getNumFreeCells(); ++i) {
            candidates.push_back(localPlayer->getFreeCell(i));
        }
    }

    const double now = gAppTime.load();
    std::vector<CLIStack*> best;
    float bestArea = 0.0f;
    // In a lesson, the pile under the hand that refuses it, for the lesson
    // to judge when no pile takes the hand.
    CLIStack* refusing = nullptr;
    float refusingArea = 0.0f;
    for (CMNCardStack* candidate : candidates) {
        CLIStack* pile = dynamic_cast<CLIStack*>(candidate);
        if (pile == nullptr || pile->locked) {
            continue;
        }
        float area = 0.0f;
        if (!hand.computeOverlap(*pile, area)) {
            continue;
        }
        if (now - pile->getChangeTime() < kRecentChangeSeconds) {
            recentlyChanged = true;
        }
        if (!best.empty() && area < bestArea) {
            continue;
        }
        if (!pile->canAccept(hand)) {
            if (tutorialMode && (refusing == nullptr || area > refusingArea)) {
                refusing = pile;
                refusingArea = area;
            }
            continue;
        }
        if (best.empty() || area > bestArea) {
            best.clear();
            bestArea = area;
        }
        best.push_back(pile);
    }
    if (best.empty()) {
        return refusing;
    }
    if (localPlayer != nullptr) {
        const CMNCardStack* last = localPlayer->getLastDestStack();
        for (CLIStack* pile : best) {
            if (pile == last) {
                return pile;
            }
        }
    }
    return best.front();
}

CLIStack* CLIGameInstance::findCommonStackFor(CLIStack& hand) {
    CLIStack* firstUnlocked = nullptr;
    for (const auto& stack : commonStacks) {
        CLIStack* pile = dynamic_cast<CLIStack*>(stack.get());
        if (pile == nullptr || pile->locked) {
            continue;
        }
        if (pile->canAccept(hand)) {
            return pile;
        }
        if (firstUnlocked == nullptr) {
            firstUnlocked = pile;
        }
    }
    // In a lesson a card no common stack takes still goes up, so that the
    // lesson judges it and the rules send it back.
    return tutorialMode ? firstUnlocked : nullptr;
}

void CLIGameInstance::playTopCardToWaste(CMNPlayer* player, CLIStack* stack) {
    if (player == nullptr || stack == nullptr) {
        return;
    }
    CLIStack* waste = dynamic_cast<CLIStack*>(player->getWaste());
    if (waste == nullptr || waste->locked || stack->isEmpty()) {
        return;
    }
    // In a lesson a card the waste refuses still goes, so that the lesson
    // judges it and the rules send it back.
    if (!tutorialMode && !waste->canAcceptCard(stack->getTopCard())) {
        return;
    }
    std::unique_ptr<CMNCardStack> split = stack->splitAt(stack->getNumCards() - 1);
    CLIStack* hand = dynamic_cast<CLIStack*>(split.get());
    if (hand == nullptr) {
        if (split != nullptr) {
            stack->appendStack(*split);
        }
        gLog.logMessage(eLogLevelInfo,
                        u"CLIGameInstance::playTopCardToWaste--> pile [%d] made no 3D hand",
                        stack->getID());
        return;
    }
    split.release();
    addSceneObject(std::unique_ptr<SceneObject>(hand));
    AnimatedMoveSpec spec;
    spec.player = localPlayer;
    spec.source = stack;
    spec.dest = waste;
    spec.hand = hand;
    // Like every other own move of an Internet game, it waits for the server.
    spec.lockUntilConfirmed = isInternetGame();
    spec.arc = true;
    spec.serverClockSeconds = -1.0;
    animateMove(spec);
}
