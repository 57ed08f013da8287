#include "client/CLIGameInstance.h"
#include "engine/scene/CLIStack.h"

// TODO(client3): table input.

void CLIGameInstance::onMouseMove(const ScenePointer&) {}
void CLIGameInstance::onLeftMouseDown(const ScenePointer&) {}
void CLIGameInstance::onLeftMouseUp(const ScenePointer&) {}
void CLIGameInstance::onLeftDoubleClick(const ScenePointer&) {}
void CLIGameInstance::cancelMouseInput() {}
void CLIGameInstance::continueAfterGameOver() {}

SceneObject* CLIGameInstance::pickSceneObject(const gfx::Vec3&, const gfx::Vec3&) {
    return nullptr;
}

void CLIGameInstance::pickUpHand(CLIStack* hand, const gfx::Vec3&, const ScenePointer&) {
    heldHand = hand;
}

bool CLIGameInstance::isHeldHand(const CLIStack* stack) {
    return stack != nullptr && stack == heldHand;
}

void CLIGameInstance::returnHeldHand(bool) {
    heldHand = nullptr;
}

CLIStack* CLIGameInstance::findDropStack(CLIStack&, bool& recentlyChanged) {
    recentlyChanged = false;
    return nullptr;
}

CLIStack* CLIGameInstance::findCommonStackFor(CLIStack&) {
    return nullptr;
}

void CLIGameInstance::playTopCardToWaste(CMNPlayer*, CLIStack*) {}

int32_t CLIGameInstance::cameraSlotForSeat(int32_t) {
    return -1;
}

void CLIGameInstance::followHeldHand() {}

bool CLIGameInstance::hasInputBlocker() const {
    return finalMovePlaying || finishingRound || pausedMark || hintMode || undoPrompt;
}
