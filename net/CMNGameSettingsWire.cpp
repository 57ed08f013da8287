// The 59-byte game description inside a game state. The wire names the pile
// flags differently from the settings record; they are matched by what the
// rules set them to for each game type, not by name.
#include "net/OVDeserializer.h"
#include "rules/CMNGameSettings.h"

namespace {
bool readFlag(OVDeserializer& in, bool& flag) {
    uint8_t byte = 0;
    if (!in.readU8(byte)) {
        return false;
    }
    flag = byte != 0;
    return true;
}
}  // namespace

void CMNGameSettings::read(OVDeserializer& in) {
    const bool header = in.readU8(difficulty) && in.readU8(gameType) &&
                        in.readU8(requestedGameType) && in.readU8(reservedA) &&
                        in.readI32(numPlayers) && in.readI32(numOpponents);
    // The wire's "stock" flag is the one the rules set for Klondike and 13 In
    // The Middle (the waste of kind 4), its "waste" flag the one set for every
    // type with a stock, and its "deck" flag the Golf and Speed Frog waste.
    const bool pileFlags = header && readFlag(in, hasWaste) && readFlag(in, hasStock) &&
                           readFlag(in, hasTableaus) && readFlag(in, hasFreeCells) &&
                           readFlag(in, hasThirteenPile) && readFlag(in, hasGolfWaste) &&
                           readFlag(in, hasGolfTableaus) && in.readU8(reservedB);
    const bool counts = pileFlags && in.readI32(numCommonStacksPerPlayer) &&
                        in.readI32(numTableaus) && in.readI32(numFreeCells) &&
                        in.readI32(numGolfTableaus) && in.readI32(numCardsPerStockClick);
    // The Speed Frog flags travel in the reverse of their order in the record;
    // the byte between them and the counts is the series duration.
    counts&& readFlag(in, hasSpeedFrogCommon) && readFlag(in, hasSpeedFrogTableaus) &&
        in.readU8(duration) && in.readI32(numSpeedFrogCommonStacks) &&
        in.readI32(numSpeedFrogTableaus) && in.readF64(speedFrogIdleTime);
}
