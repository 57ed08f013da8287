#include "tools/datagen/Jobs.h"

#include "tools/datagen/BitmapFonts.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Models.h"
#include "tools/datagen/Pictures.h"

namespace datagen {

namespace {

// The three card sets the options offer, each from its own free deck.
struct CardSet {
    const char* prefix;
    const char* deckFile;
};
const CardSet kCardSets[3] = {
    {"card", "anglo.svgz"},
    {"card2", "paris.svgz"},
    {"card3", "dondorf.svgz"},
};

}  // namespace

std::vector<std::function<bool()>> firstJobs(Context& ctx) {
    std::vector<std::function<bool()>> jobs;
    // The SVG library and its helpers keep process-wide state that is not
    // meant to be shared between threads: all three decks are read on one.
    jobs.push_back([&ctx] {
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            Deck& deck = ctx.decksBySet[i];
            ok = renderDeck(ctx.decks + "/" + kCardSets[i].deckFile, deck) &&
                 writeDeckFaces(ctx.out, kCardSets[i].prefix, deck) && ok;
        }
        return ok;
    });
    jobs.push_back([&ctx] { return writeBitmapFonts(ctx.out); });
    jobs.push_back([&ctx] { return writeSceneryModels(ctx.out); });
    jobs.push_back([&ctx] { return writeSuitModels(ctx.out); });
    jobs.push_back([&ctx] { return writeCharacterModels(ctx.out); });
    jobs.push_back([&ctx] { return writeModelTextures(ctx.out); });
    jobs.push_back([&ctx] { return writeControlPictures(ctx.out); });
    jobs.push_back([&ctx] {
        // The game checks that a language's library is there; the texts
        // themselves come from the string tables.
        return writeText(ctx.out + "/language_en.dll", "Trellane Tables language: English\n") &&
               writeText(ctx.out + "/language_sp.dll", "Trellane Tables language: Spanish\n");
    });
    return jobs;
}

std::vector<std::function<bool()>> cardPictureJobs(Context& ctx) {
    std::vector<std::function<bool()>> jobs;
    jobs.push_back([&ctx] { return writeCardExtras(ctx.out, ctx.decksBySet[0]); });
    jobs.push_back([&ctx] { return writeLoadingPictures(ctx.out, ctx.decksBySet[0]); });
    jobs.push_back([&ctx] { return writeScreenPictures(ctx.out, ctx.decksBySet[0]); });
    jobs.push_back([&ctx] { return writeGamePictures(ctx.out, ctx.decksBySet[0]); });
    return jobs;
}

}  // namespace datagen
