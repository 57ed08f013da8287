/*
 * Implements the recording application's call counting and build hold, and the fixture that wires
 * a CLIGameInstance to the recording collaborators declared before it. startGame hands setup to
 * the game, and waitForLoad blocks on the loader thread before finishing the build on the calling
 * thread. BuildHoldingApplication can park that loader inside getCardBackTexture until the test
 * lets it go. The game is reset first on teardown because its loader and scene still point at the
 * other members.
 */
#include "tests/support/ClientGameFixture.h"

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "engine/scene/CLIStack.h"
#include "platform/Random.h"
#include "platform/Thread.h"

int RecordingClientApplication::count(const std::string& call) const {
    int found = 0;
    for (const std::string& made : calls) {
        // A call matches exactly or by its name plus a space, so count("setHintEnabled") counts
        // both "setHintEnabled 1" and "setHintEnabled 0", while "setHintEnabledX" is not counted.
        if (made == call || made.rfind(call + " ", 0) == 0) {
            ++found;
        }
    }
    return found;
}

TString BuildHoldingApplication::getCardBackTexture() {
    bool wanted = true;
    // Only a thread other than the window thread is held, and only once for each holdNextBuild:
    // the compare-exchange clears the wish, so later card backs pass straight through. The wait
    // ends on letGo or on the game's quit event.
    if (std::this_thread::get_id() != windowThread &&
        holdWanted.compare_exchange_strong(wanted, false)) {
        held.store(true, std::memory_order_relaxed);
        plat::waitAny({&quit, &release}, plat::kWaitForever);
    }
    return RecordingClientApplication::getCardBackTexture();
}

bool BuildHoldingApplication::waitUntilHeld(uint32_t limitMs) {
    // Polls with 1 ms sleeps, so limitMs counts sleeps rather than setting an exact deadline.
    for (uint32_t waited = 0; !held.load(std::memory_order_relaxed); ++waited) {
        if (waited >= limitMs) {
            ADD_FAILURE() << "the loader never reached the card backs";
            return false;
        }
        plat::sleepMs(1);
    }
    return true;
}

ClientGameFixture::ClientGameFixture(gfx::RenderDevice* device) : resources(device) {
    gFrameDelta.store(0.0);
    plat::randomSeed(1);
    camera.device = &resources.device();
    game = std::make_unique<CLIGameInstance>();
    game->app = &app;
    game->session = &session;
    game->camera = &camera;
    game->particleManager = &particles;
    game->device = &resources.device();
}

ClientGameFixture::~ClientGameFixture() {
    // The game goes first: its loader and its scene still use the rest.
    game.reset();
}

bool ClientGameFixture::startGame(GameType type, int32_t numPlayers, int32_t difficulty,
                                  int32_t duration, bool continueSeries) {
    game->setupGame(numPlayers, type, difficulty, duration, continueSeries);
    return waitForLoad();
}

bool ClientGameFixture::waitForLoad() {
    const bool loaded = game->waitUntilLoaded(kLoadWaitMs);
    EXPECT_TRUE(loaded) << "the loader did not finish the build";
    if (loaded) {
        game->finishBuildOnWindowThread();
    }
    return loaded;
}

void ClientGameFixture::setTime(double seconds) {
    // The delta is taken before the old time is overwritten: moving from 100 to 100.5 stores 0.5
    // in gFrameDelta.
    gFrameDelta.store(seconds - gAppTime.load());
    gAppTime.store(seconds);
}

void ClientGameFixture::attachTutorial() {
    game->setTutorial(&lesson);
    game->tutorialMode = true;
}

std::vector<CLIStack*> ClientGameFixture::allPiles() const {
    std::vector<CLIStack*> piles;
    auto add = [&piles](CMNCardStack* stack) {
        // Null stacks and stacks that are not client piles fail the cast and are skipped, so a
        // seat without some pile leaves no gap.
        if (CLIStack* pile = dynamic_cast<CLIStack*>(stack)) {
            piles.push_back(pile);
        }
    };
    for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
        add(game->getCommonStack(i));
    }
    for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
        add(game->getSpeedFrogCommonStack(i));
    }
    add(game->getSpeedFrogDeck());
    for (int32_t p = 0; p < game->getNumPlayers(); ++p) {
        const CMNPlayer* seat = game->getPlayer(p);
        add(seat->getDeck());
        add(seat->getSpiderStock());
        add(seat->getStock());
        add(seat->getWaste());
        for (int32_t i = 0; i < seat->getNumFreeCells(); ++i) {
            add(seat->getFreeCell(i));
        }
        for (int32_t i = 0; i < seat->getNumTableaus(); ++i) {
            add(seat->getTableau(i));
        }
        add(seat->getThirteenPile());
    }
    return piles;
}

CLIPlayer* ClientGameFixture::player(int32_t index) const {
    return dynamic_cast<CLIPlayer*>(game->getPlayer(index));
}
