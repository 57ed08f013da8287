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
    Deck decksBySet[3];  // filled by the deck jobs, read by the rest
};

std::vector<std::function<bool()>> deckJobs(Context& ctx);
std::vector<std::function<bool()>> dataJobs(Context& ctx);

}  // namespace datagen
