#pragma once

#include <cstdint>

/*
================================================================================
AIMove

A planned move in three bytes. Each pile byte holds the pile's game index (its
place among the game's piles of that kind) in the high four bits and the pile
kind in the low four: 0x12 is tableau 1, 0x03 common stack 0.

  - count 0 (noPlan): the search found nothing to play for this player.
  - 255 in every byte (nothingQueued): what an empty plan queue hands out.
  - 254 in the source byte: the manager's record of a card put on one pile,
    never a move between piles.
  - stock and waste as source and destination (either way round): a click on
    the stock.
================================================================================
*/
struct AIMove {
    static constexpr uint8_t kOnePileMarker = 254;
    static constexpr uint8_t kNothing = 255;

    uint8_t source = 0;
    uint8_t destination = 0;
    uint8_t count = 0;

    static constexpr AIMove noPlan() { return AIMove{0, 0, 0}; }
    static constexpr AIMove nothingQueued() { return AIMove{kNothing, kNothing, kNothing}; }

    static constexpr uint8_t pileByte(uint8_t kind, uint8_t index) {
        return static_cast<uint8_t>((index << 4) | (kind & 0x0f));
    }
    static constexpr uint8_t pileKind(uint8_t pile) { return pile & 0x0f; }
    static constexpr uint8_t pileIndex(uint8_t pile) { return pile >> 4; }

    bool isStockClickMove() const;

    friend bool operator==(const AIMove&, const AIMove&) = default;
};

/*
================================================================================
AIMoveRecord

A move made in the game, queued by the manager until the solver applies it to
its base snapshots. Two forms:

  - between two piles: source and destination pile bytes, the card count and
    the moving player's index;
  - a card put on one pile: source = 254, destination = the pile byte,
    count = the card byte now on top of that pile, player = 255.
================================================================================
*/
struct AIMoveRecord {
    uint8_t source = 0;
    uint8_t destination = 0;
    uint8_t count = 0;
    uint8_t player = 0;

    bool isOnePile() const { return source == AIMove::kOnePileMarker; }

    friend bool operator==(const AIMoveRecord&, const AIMoveRecord&) = default;
};
