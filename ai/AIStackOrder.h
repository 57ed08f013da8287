#pragma once

#include <cstdint>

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
    // The longest key: an array holds at most 16 piles. A longer length is
    // cut to it.
    static constexpr uint8_t kMaxLength = 16;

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
    // Inline, so copying a key touches one object.
    uint8_t bytes[kMaxLength] = {};
    uint8_t length = 0;
};
