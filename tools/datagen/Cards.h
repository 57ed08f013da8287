#pragma once

// Card faces rendered from the free SVG decks of Debian's card-game data
// (aisleriot's themes), one deck per card set, and the card pictures we draw
// ourselves: backs, the empty-pile slot, owner colours.

#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"

namespace datagen {

constexpr int kCardWidth = 160;  // the 50 x 80 card quad's proportions
constexpr int kCardHeight = 256;

// Suit letters in the game's suit order 1..4 and rank texts 1..13, as the
// face file names spell them.
extern const char* const kSuitLetters[4];
extern const char* const kRankTexts[13];

struct Deck {
    // faces[suit 0..3][rank 0..12], plus the red joker used for the wild card.
    std::vector<std::vector<Canvas>> faces;
    Canvas joker;
};

// Renders one SVG deck. Returns false (and says why) when the file cannot be read.
bool renderDeck(const std::string& svgPath, Deck& deck);

// Writes "<prefix><suit><rank>.png" for every card of the deck.
bool writeDeckFaces(const std::string& outDir, const std::string& prefix, const Deck& deck);

// Backs, slot and owner colours.
bool writeCardExtras(const std::string& outDir, const Deck& firstDeck);

Canvas drawCardBack(int number);

}  // namespace datagen
