#pragma once

// The generator's work, cut into independent jobs that may run in parallel.

#include <functional>
#include <string>
#include <vector>

#include "tools/datagen/Cards.h"

namespace datagen {

struct Context {
    std::string out;     // the data directory
    std::string decks;   // folder of the SVG card decks
    Deck decksBySet[3];  // filled by the first jobs, read by the card pictures
};

// Everything that needs no card faces, and the decks themselves.
std::vector<std::function<bool()>> firstJobs(Context& ctx);
// The pictures that show cards of the first deck.
std::vector<std::function<bool()>> cardPictureJobs(Context& ctx);

}  // namespace datagen
