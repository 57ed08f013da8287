// The 59-byte game description inside a game state. The wire names the pile
// flags differently from the settings record; they are matched by what the
// rules set them to for each game type, not by name.
#include "net/CMNGameSettingsWire.h"

#include "net/OVDeserializer.h"
#include "rules/CMNGameSettings.h"

namespace {
// The types travel as one byte each.
bool readGameType(OVDeserializer& in, GameType& type) {
    int32_t value = 0;
    if (!in.readU8(value)) {
        return false;
    }
    type = static_cast<GameType>(value);
    return true;
}

bool readFlag(OVDeserializer& in, bool& flag) {
    uint8_t byte = 0;
    if (!in.readU8(byte)) {
        return false;
    }
    flag = byte != 0;
    return true;
}
}  // namespace

void readGameSettings(OVDeserializer& in, CMNGameSettings& s) {
    const bool header = in.readU8(s.difficulty) && readGameType(in, s.gameType) &&
                        readGameType(in, s.requestedGameType) && in.readU8(s.reservedA) &&
                        in.readI32(s.numPlayers) && in.readI32(s.numOpponents);
    // The wire's "stock" flag is the one the rules set for Klondike and 13 In
    // The Middle (the waste of kind 4), its "waste" flag the one set for every
    // type with a stock, and its "deck" flag the Golf and Speed Frog waste.
    const bool pileFlags = header && readFlag(in, s.hasWaste) && readFlag(in, s.hasStock) &&
                           readFlag(in, s.hasTableaus) && readFlag(in, s.hasFreeCells) &&
                           readFlag(in, s.hasThirteenPile) && readFlag(in, s.hasGolfWaste) &&
                           readFlag(in, s.hasGolfTableaus) && in.readU8(s.reservedB);
    const bool counts = pileFlags && in.readI32(s.numCommonStacksPerPlayer) &&
                        in.readI32(s.numTableaus) && in.readI32(s.numFreeCells) &&
                        in.readI32(s.numGolfTableaus) && in.readI32(s.numCardsPerStockClick);
    // The Speed Frog flags travel in the reverse of their order in the record;
    // the byte between them and the counts is the series duration.
    counts&& readFlag(in, s.hasSpeedFrogCommon) && readFlag(in, s.hasSpeedFrogTableaus) &&
        in.readU8(s.duration) && in.readI32(s.numSpeedFrogCommonStacks) &&
        in.readI32(s.numSpeedFrogTableaus) && in.readF64(s.speedFrogIdleTime);
}
