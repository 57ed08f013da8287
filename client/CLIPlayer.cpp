#include "client/CLIPlayer.h"

#include <algorithm>
#include <limits>

#include "client/CLIGameInstance.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/PlayerZone.h"

CLIPlayer::CLIPlayer(CLIGameInstance* owner) : CMNPlayer(owner) {}

CLIPlayer::~CLIPlayer() {
    // The scene owns these objects: they are only marked, never freed here.
    removeSeatMarker();
    if (characterObject != nullptr) {
        characterObject->dead = true;
        characterObject = nullptr;
    }
    if (frog != nullptr) {
        frog->clearOwner();
        frog = nullptr;
    }
}

void CLIPlayer::setCharacterObject(CharacterObject* avatar) {
    if (characterObject != nullptr && characterObject != avatar) {
        characterObject->dead = true;
    }
    characterObject = avatar;
}

CLIGameInstance* CLIPlayer::getClientGame() const {
    return dynamic_cast<CLIGameInstance*>(game);
}

bool CLIPlayer::highlightMatchingTopCard(const CMNCard* card) {
    CLIGameInstance* client = getClientGame();
    if (card != nullptr && client != nullptr && client->heldHand != nullptr &&
        client->heldHand->SceneObject::kind == eSceneObjectStack) {
        CMNCard* top = client->heldHand->getTopCard();
        if (top != nullptr && top->getRank() == card->getRank() &&
            top->getSuit() == card->getSuit()) {
            top->highlight();
            return true;
        }
    }
    return CMNPlayer::highlightMatchingTopCard(card);
}

void CLIPlayer::setProgress(uint32_t value, bool immediate) {
    // A value past the signed range is a negative one that went through the
    // unsigned parameter: it means the start of the path, not its end.
    if (value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        value = 0;
    }
    CMNPlayer::setProgress(std::min(value, kMaxProgress), immediate);
    if (gameType() != GameType::SpeedFrog || frog == nullptr) {
        return;
    }
    if (immediate) {
        frog->jumpTo(static_cast<uint16_t>(progress));
        return;
    }
    if (CLIGameInstance* client = getClientGame()) {
        client->raiseMusicByProgress(progress);
    }
    frog->queueHop(static_cast<uint16_t>(progress));
}

void CLIPlayer::setProgressClamped(int64_t value, bool immediate) {
    const int64_t clamped = std::clamp<int64_t>(value, 0, kMaxProgress);
    setProgress(static_cast<uint32_t>(clamped), immediate);
}

bool CLIPlayer::canGoOut() {
    CLIGameInstance* client = getClientGame();
    if (client == nullptr || client->heldHand == nullptr) {
        return true;
    }
    const CLIStack* source = client->heldHand->sourcePile();
    return source == nullptr || !source->isEmpty();
}

void CLIPlayer::tick(float seconds) {
    CMNPlayer::update(static_cast<double>(seconds));
}

void CLIPlayer::createSeatMarker() {
    CLIGameInstance* client = getClientGame();
    if (client == nullptr) {
        return;
    }
    removeSeatMarker();
    auto zone = std::make_unique<PlayerZone>();
    zone->game = client;
    zone->camera = client->camera;
    zone->particles = client->particleManager;
    zone->device = client->device;
    zone->setPlayer(this);
    seatMarker = zone.get();
    client->addSceneObject(std::move(zone));
}

void CLIPlayer::removeSeatMarker() {
    if (seatMarker == nullptr) {
        return;
    }
    seatMarker->dead = true;
    // The zone stays in the scene until the next update; it must not reach
    // back to a player that is going.
    seatMarker->setPlayer(nullptr);
    seatMarker = nullptr;
}

void CLIPlayer::createFrog(gfx::RenderDevice* renderDevice) {
    CLIGameInstance* client = getClientGame();
    if (client == nullptr) {
        return;
    }
    removeFrog();
    auto made = std::make_unique<FrogObject>(this);
    made->game = client;
    made->camera = client->camera;
    made->particles = client->particleManager;
    made->device = renderDevice;
    made->init(renderDevice);
    // The frog stands where the player's progress has brought it (the start
    // in a new game; anywhere on the path when the table is built from a
    // saved game), on top of the frogs already standing on that step.
    const auto step = static_cast<uint16_t>(progress);
    gfx::Vec3 landing;
    int32_t level = 0;
    client->findFrogLandingPoint(step, landing, level, this);
    made->standAt(step, level);
    frog = made.get();
    client->addSceneObject(std::move(made));
}

void CLIPlayer::removeFrog() {
    if (frog == nullptr) {
        return;
    }
    // The scene removes it with the next update.
    frog->dead = true;
    frog->clearOwner();
    frog = nullptr;
}

void CLIPlayer::pauseFrog() {
    if (frog != nullptr) {
        frog->paused = true;
    }
}

void CLIPlayer::resumeFrog(double pausedSeconds) {
    if (frog != nullptr) {
        frog->resume(pausedSeconds);
    }
}
