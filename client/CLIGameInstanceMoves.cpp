#include "client/CLIGameInstance.h"

// TODO(client2): moves, turns and scoring effects.

void CLIGameInstance::setState(GameState value) {
    CMNGameInstance::setState(value);
}

CMNMoveResult CLIGameInstance::moveCards(const CMNMoveRequest& move, int32_t count) {
    return CMNGameInstance::moveCards(move, count);
}

CMNMoveResult CLIGameInstance::doMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    return CMNGameInstance::doMove(move, hand);
}

CMNMoveResult CLIGameInstance::applyMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    return CMNGameInstance::applyMove(move, hand);
}

bool CLIGameInstance::playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                               std::unique_ptr<CMNCardStack> hand, bool turnOver) {
    return CMNGameInstance::playHand(player, source, dest, std::move(hand), turnOver);
}

void CLIGameInstance::turnStackOver(CMNCardStack* stack, bool makeUnpickable) {
    CMNGameInstance::turnStackOver(stack, makeUnpickable);
}

void CLIGameInstance::turnTopCardUp(CMNCardStack* stack) {
    CMNGameInstance::turnTopCardUp(stack);
}

void CLIGameInstance::throwSuits(int32_t) {}
void CLIGameInstance::throwSmallSuits(int32_t) {}
void CLIGameInstance::onSuitCaught(bool) {}
void CLIGameInstance::onSuitRendered(bool) {}
void CLIGameInstance::showFloatingPoints(int32_t, const gfx::Vec3&, const TString&) {}
void CLIGameInstance::showFloatingText(const gfx::Vec3&, const TString&, bool) {}

TextBubbleObject* CLIGameInstance::showTextBubble(const TString&, const gfx::Vec3&, SceneObject*) {
    return nullptr;
}

void CLIGameInstance::drawLit3DText(const TString&, bool) {}
void CLIGameInstance::drawText3D(const TString&, int32_t) {}

void CLIGameInstance::setMusicLevel(int32_t level) {
    musicLevel = level;
}

void CLIGameInstance::raiseMusicByProgress(uint32_t) {}

int32_t CLIGameInstance::getLeadingCommonCardCount() {
    return 0;
}

void CLIGameInstance::confirmOwnMove(int32_t, int32_t, int32_t, int32_t, int32_t, double, int32_t) {
}

TString CLIGameInstance::getWinnerText(const TString& name) {
    return name;
}

TString CLIGameInstance::getPlayerBeatYouText(const TString& name) {
    return name;
}

TString CLIGameInstance::getPlayerStateText(int32_t) {
    return TString();
}
