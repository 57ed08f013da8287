#include "client/CLIGameInstance.h"
#include "engine/scene/CLIStack.h"

// TODO(client3): animated moves and the per-frame update.

void CLIGameInstance::animateMove(CLIStack*, CLIStack*, CLIStack*, const SceneHandMove&) {}
void CLIGameInstance::animateMove(const AnimatedMoveSpec&) {}
void CLIGameInstance::pushAnimatedMove(CLIStack*, CLIStack*, CLIStack*, const SceneHandMove&) {}
void CLIGameInstance::pushAnimatedMove(const AnimatedMoveSpec&) {}

std::unique_ptr<AnimatedMove> CLIGameInstance::createAnimatedMove(const AnimatedMoveSpec&,
                                                                  AnimatedMove*) {
    return nullptr;
}

void CLIGameInstance::queueAnimatedMove(std::unique_ptr<AnimatedMove>) {}

bool CLIGameInstance::completeAnimatedMove(AnimatedMove&, bool& endsGameNow) {
    endsGameNow = false;
    return true;
}

void CLIGameInstance::reverseAnimatedMove(AnimatedMove&, bool, int32_t) {}
void CLIGameInstance::computeMovePath(AnimatedMove&) {}

void CLIGameInstance::discardAnimatedMoves() {
    for (std::vector<std::unique_ptr<AnimatedMove>>* list :
         {&animatedMoves, &cascadeMoves, &turnMoves}) {
        for (std::unique_ptr<AnimatedMove>& move : *list) {
            move->release();
        }
        list->clear();
    }
}

void CLIGameInstance::finishAnimatedMoves(bool, bool, bool) {}
void CLIGameInstance::finishReversedMoves(bool) {}
void CLIGameInstance::rollBackAnimatedMoves(bool, bool) {}
void CLIGameInstance::onFinalMoveLanded() {}
void CLIGameInstance::applyReceivedClocks() {}
void CLIGameInstance::update(double) {
    // Keep first: the end of a build reaches the game screen from here.
    finishBuildOnWindowThread();
}
