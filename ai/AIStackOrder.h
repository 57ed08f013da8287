#pragma once

#include <cstdint>
#include <memory>

/*
================================================================================
AIStackOrder

The order key of one array of interchangeable piles in a snapshot: byte j is
the game index of the pile standing at sorted position j. A fresh key holds
the identity (0, 1, ..., length - 1); sorting the piles with
AICardStack::sortWithOrder permutes the key alongside them, so a planned move
can still name the game's real pile.

  AIStackOrder key(7);
  key.setIdentity();
  AICardStack::sortWithOrder(tableaus, key);
  uint8_t gameIndex = *key.at(0);      // the pile now in front
================================================================================
*/
class AIStackOrder {
public:
    explicit AIStackOrder(uint8_t length);
    AIStackOrder(const AIStackOrder&) = delete;
    AIStackOrder& operator=(const AIStackOrder& other);

    uint8_t getLength() const { return length; }
    uint8_t* at(uint8_t position) { return &bytes[position]; }
    const uint8_t* at(uint8_t position) const { return &bytes[position]; }
    void setIdentity();

    bool operator==(const AIStackOrder& other) const;
    // The first position holding the game index; 0 when none does.
    uint8_t find(uint8_t gameIndex) const;
    // Both hashes over the key's bytes alone.
    void hash(uint32_t& primary, uint32_t& secondary) const;

private:
    std::unique_ptr<uint8_t[]> bytes;
    uint8_t length = 0;
};
