#include "client/CLIGameInstance.h"
#include "engine/scene/SceneLight.h"

void CLIGameInstance::oneTimeSceneInit() {}
void CLIGameInstance::initDeviceObjects() {}
void CLIGameInstance::restoreDeviceObjects() {}

int CLIGameInstance::invalidateDeviceObjects() {
    return 0;
}

int CLIGameInstance::deleteDeviceObjects() {
    return 0;
}

void CLIGameInstance::restoreSceneObjects() {}

void CLIGameInstance::invalidateSceneObjects() {
    for (SceneEntry& entry : sceneObjects) {
        entry.object->invalidateDeviceObjects();
    }
}

void CLIGameInstance::destroyLights() {
    lights.clear();
}

bool CLIGameInstance::getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) {
    terrain.getWorldBox(boxMin, boxMax);
    return true;
}
