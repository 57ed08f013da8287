/*
 * Client factories and queries for the game: making 3D piles, players and pool cards, retiring
 * piles, and placing frogs on the frog path. A retired 3D pile is not deleted at once; it is
 * marked dead and its ownership passes to sceneObjects, to leave the scene with the next frame
 * update. The frog helpers share frogPath and the players' progress. A frog's level on a step
 * counts up from 0, and a landing frog goes one level above the highest other frog there.
 */
#include <algorithm>

#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/OVLog.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/FrogObject.h"

// ---------------------------------------------------------------------------
// Piles and players

std::unique_ptr<CMNCardStack> CLIGameInstance::createStack() {
    // The new pile gets a fresh object ID and the game's device, camera and particles before it is
    // returned.
    auto stack = std::make_unique<CLIStack>();
    stack->setID(getNextObjectID());
    stack->setGame(this);
    stack->device = device;
    stack->camera = camera;
    stack->particles = particleManager;
    stack->getBaseCard();
    return stack;
}

std::unique_ptr<CMNPlayer> CLIGameInstance::createPlayer() {
    return std::make_unique<CLIPlayer>(this);
}

void CLIGameInstance::destroyStack(std::unique_ptr<CMNCardStack> stack) {
    if (!stack) {
        return;
    }
    // A stack that is not a 3D pile has no scene entry, so it is destroyed here.
    CLIStack* pile = dynamic_cast<CLIStack*>(stack.get());
    if (pile == nullptr) {
        stack.reset();
        return;
    }
    // The 3D pile leaves the scene with the next frame update instead of at
    // once: from here on the scene list owns it.
    stack.release();
    pile->dead = true;
    // If the pile is already listed, the entry only gains ownership when it lacks it, so the pile
    // is never listed or owned twice.
    for (SceneEntry& entry : sceneObjects) {
        if (entry.object == pile) {
            if (!entry.owned) {
                entry.owned.reset(pile);
            }
            return;
        }
    }
    SceneEntry entry;
    entry.object = pile;
    entry.owned.reset(pile);
    sceneObjects.push_back(std::move(entry));
}

// ---------------------------------------------------------------------------
// Card pool

std::unique_ptr<CMNCard> CLIGameInstance::makeCard() {
    return std::make_unique<CLICard>();
}

void CLIGameInstance::fillCardPool() {
    // Adds exactly kCardPoolSize spare cards per call, on top of any already in the pool.
    for (int32_t i = 0; i < kCardPoolSize; ++i) {
        cardDeck.addSpare(makeCard());
    }
}

int32_t CLIGameInstance::getThirteenPileCount(CMNPlayer* player) {
    int32_t count = CMNGameInstance::getThirteenPileCount(player);
    // Adds one when the local player's held hand was lifted from their own thirteen pile, so a
    // dragged hand still counts toward that pile.
    if (player != nullptr && player == localPlayer && heldHand != nullptr &&
        player->getThirteenPile() != nullptr &&
        heldHand->sourcePile() == player->getThirteenPile()) {
        ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Frog path

int32_t CLIGameInstance::countFrogsAt(int32_t step) {
    // Negative steps have no frogs; otherwise progress is compared as unsigned to the step.
    if (step < 0) {
        return 0;
    }
    int32_t count = 0;
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        if (player->getProgress() == static_cast<uint32_t>(step)) {
            ++count;
        }
    }
    return count;
}

gfx::Vec3 CLIGameInstance::getFrogPathPoint(int32_t step, int32_t level) {
    // With a path shorter than kFrogPathLength the point is a default-built vector, and a message
    // is logged.
    if (static_cast<int32_t>(frogPath.size()) < kFrogPathLength) {
        gLog.logMessage(eLogLevelInfo, u"CLIGameInstance::getFrogPathPoint--> no frog path");
        return {};
    }
    if (step >= kFrogPathLength) {
        // Steps past the path end all share the last point, raised by kFrogFinishRise.
        gfx::Vec3 finish = frogPath[kFrogPathLength - 1];
        finish.y += kFrogFinishRise;
        return finish;
    }
    // Negative steps clamp to the first point; each level adds kFrogLevelHeight.
    gfx::Vec3 point = frogPath[static_cast<size_t>(std::max(step, 0))];
    if (level > 0) {
        point.y += kFrogLevelHeight * static_cast<float>(level);
    }
    return point;
}

gfx::Vec3 CLIGameInstance::getFrogStackPoint(int32_t step) {
    if (step >= kFrogPathLength) {
        return getFrogPathPoint(step, 0);
    }
    const int32_t frogsThere = countFrogsAt(step);
    // Example: three frogs on step 4 give level 2. A lone frog, or any frog on step 0, stays at
    // level 0.
    const int32_t level = (step != 0 && frogsThere > 1) ? frogsThere - 1 : 0;
    return getFrogPathPoint(step, level);
}

void CLIGameInstance::findFrogLandingPoint(int32_t step, gfx::Vec3& target, int32_t& level,
                                           const CMNPlayer* owner) {
    // Past the path end the level is 0 and target is left unchanged.
    if (step >= kFrogPathLength) {
        level = 0;
        return;
    }
    const int32_t onStep = std::max(step, 0);
    int32_t highest = -1;
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        if (player.get() == owner) {
            continue;
        }
        const CLIPlayer* seat = dynamic_cast<const CLIPlayer*>(player.get());
        const FrogObject* frog = seat ? seat->getFrog() : nullptr;
        if (frog == nullptr) {
            continue;
        }
        // Idle frogs are counted by where they sit; moving frogs by their progress and the level
        // of their current hop.
        if (frog->getState() == eFrogIdle) {
            if (frog->getCurrentStep() == onStep) {
                highest = std::max(highest, frog->getCurrentLevel());
            }
        } else if (player->getProgress() == static_cast<uint32_t>(onStep)) {
            highest = std::max(highest, frog->getCurrentHop().level);
        }
    }
    // Example: other frogs at levels 0 and 1 on step 3 give landing 2 and a point two levels up.
    // On step 0 the point stays on the path, yet the level is still the landing value.
    const int32_t landing = highest + 1;
    gLog.logMessage(eLogLevelInfo, u"numThere=%d", landing);
    target = getFrogPathPoint(onStep, (step > 0 && landing > 0) ? landing : 0);
    level = landing;
}

void CLIGameInstance::lowerFrogsAbove(int32_t step, int32_t level) {
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        CLIPlayer* seat = dynamic_cast<CLIPlayer*>(player.get());
        FrogObject* frog = seat ? seat->getFrog() : nullptr;
        if (frog == nullptr || frog->getState() != eFrogIdle || frog->getCurrentStep() != step) {
            continue;
        }
        // Example: a frog leaves level 1; one idle at level 2 on that step is queued to drop to
        // level 1, while one at level 1 or below is left alone.
        if (frog->getCurrentLevel() > level) {
            frog->queueKnockBack(static_cast<uint16_t>(frog->getCurrentLevel() - 1));
        }
    }
}
