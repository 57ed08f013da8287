#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/OVLog.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneLight.h"

TString pickMaleName() {
    return TString();
}

TString pickFemaleName() {
    return TString();
}

void CLIGameInstance::setupGame(int32_t, GameType, int32_t&, int32_t&, bool) {}

void CLIGameInstance::loadGame() {}

void CLIGameInstance::addSceneObject(std::unique_ptr<SceneObject> object) {
    if (!object) {
        return;
    }
    SceneEntry entry;
    entry.object = object.get();
    entry.owned = std::move(object);
    sceneObjects.push_back(std::move(entry));
}

void CLIGameInstance::addSceneObject(SceneObject* object) {
    if (object == nullptr) {
        return;
    }
    SceneEntry entry;
    entry.object = object;
    sceneObjects.push_back(std::move(entry));
}

bool CLIGameInstance::isInScene(const SceneObject* object) const {
    for (const SceneEntry& entry : sceneObjects) {
        if (entry.object == object) {
            return true;
        }
    }
    return false;
}

void CLIGameInstance::removeSceneObject(SceneObject* object) {
    for (auto it = sceneObjects.begin(); it != sceneObjects.end(); ++it) {
        if (it->object == object) {
            SceneEntry entry = std::move(*it);
            sceneObjects.erase(it);
            entry.object->releaseMesh();
            disposeSceneObject(std::move(entry));
            return;
        }
    }
}

void CLIGameInstance::clearSceneObjects() {
    while (!sceneObjects.empty()) {
        SceneEntry entry = std::move(sceneObjects.front());
        sceneObjects.pop_front();
        entry.object->deleteDeviceObjects();
        disposeSceneObject(std::move(entry));
    }
}

void CLIGameInstance::addLight(std::unique_ptr<SceneLight> light) {
    if (light) {
        lights.push_back(std::move(light));
    }
}

void CLIGameInstance::disposeSceneObject(SceneEntry entry) {
    if (entry.object == nullptr) {
        return;
    }
    if (camera != nullptr) {
        camera->clearTarget(entry.object);
    }
    if (entry.object == heldHand) {
        heldHand = nullptr;
    }
    if (entry.object->kind == eSceneObjectCard) {
        // A card is the game's, not the scene's: it goes back to the pool.
        if (entry.owned) {
            (void)entry.owned.release();
        }
        CMNCard* card = dynamic_cast<CMNCard*>(entry.object);
        releaseCard(card);
        return;
    }
    entry.owned.reset();
}

void CLIGameInstance::preloadTableResources() {}

void CLIGameInstance::layoutHudAndTerrain() {}

void CLIGameInstance::removePlayer(int32_t playerId) {
    CMNGameInstance::removePlayer(playerId);
}
