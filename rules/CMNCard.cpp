/*
 * Implements the shared-rules card. It resets fields for both construction and reuse, and stamps
 * the change time from the application clock. It keeps the last common-stack player as an id that
 * is looked up through the owning game. It also converts the card to and from its network record.
 */
#include "rules/CMNCard.h"

#include "core/AppClock.h"
#include "net/CMNCardRecord.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"

CMNCard::CMNCard() {
    // Not through the slot: a derived card is not built yet.
    resetFields();
}

// Writes the same values as the member initialisers, so a card reset by init is indistinguishable
// from a freshly built one.
void CMNCard::resetFields() {
    rank = 0;
    suit = Suit{0};
    faceUp = false;
    holdingStack = nullptr;
    stackId = 0;
    cardId = 0;
    game = nullptr;
    lastCommonPlayerId = -1;
    hasLastCommonPlayer = false;
    uncovered = false;
    playedToTableau = false;
    playedToCommon = false;
    changeTime = 0.0;
    lastMoverId = -1;
}

void CMNCard::init() {
    resetFields();
}

void CMNCard::touch() {
    changeTime = gAppTime.load();
}

CMNPlayer* CMNCard::getLastCommonPlayer() const {
    // The flag, not the id, decides whether a player was ever set; -1 with the flag false means
    // none.
    if (!hasLastCommonPlayer || game == nullptr) {
        return nullptr;
    }
    // The id is resolved on every call, so the result follows whichever players the game holds
    // now.
    return game->findPlayer(lastCommonPlayerId);
}

void CMNCard::setLastCommonPlayer(CMNPlayer* player) {
    hasLastCommonPlayer = player != nullptr;
    lastCommonPlayerId = player != nullptr ? player->getID() : -1;
}

void CMNCard::getRecord(CMNCardRecord& out) const {
    out.rank = rank;
    out.suit = static_cast<int32_t>(suit);
    out.cardId = cardId;
    out.stackId = stackId;
    // Booleans go out as 0 or 1; setRecord reads any nonzero value as true.
    out.faceUp = faceUp ? 1 : 0;
    out.uncovered = uncovered ? 1 : 0;
    out.playedToTableau = playedToTableau ? 1 : 0;
    out.playedToCommon = playedToCommon ? 1 : 0;
}

void CMNCard::setRecord(const CMNCardRecord& record) {
    setID(record.cardId);
    rank = record.rank;
    suit = static_cast<Suit>(record.suit);
    stackId = record.stackId;
    setFaceUp(record.faceUp != 0);
    uncovered = record.uncovered != 0;
    playedToTableau = record.playedToTableau != 0;
    playedToCommon = record.playedToCommon != 0;
}
