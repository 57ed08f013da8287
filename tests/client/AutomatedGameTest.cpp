// Whole games on the table: the computer players plan on the AI thread and
// play, the local seat plays through pick rays from the camera turned into
// mouse presses, moves and releases, and the table is checked after every
// frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "ai/AISolverManager.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "platform/Random.h"
#include "tests/client/TableCheck.h"
#include "tests/support/ClientGameFixture.h"
#include "tests/support/RulesPrinters.h"

namespace {

// One frame at 60 frames per second; each step advances the shared clock and the game's update by
// this same amount, so kMaxFrames below, 72,000 frames, is 1,200 seconds (20 minutes) of game
// time.
constexpr double kFrame = 1.0 / 60.0;
// Far beyond any game: the shot clock ends a stalled one within minutes.
constexpr int32_t kMaxFrames = 60 * 60 * 20;

// Counts calls to endGame while still running the base behaviour, so the test can check that the
// game ended exactly once, both on reaching Over and through the end sequence after it.
class CountingGame : public CLIGameInstance {
public:
    void endGame(EndReason endReason) override {
        ++endGames;
        CLIGameInstance::endGame(endReason);
    }
    int32_t endGames = 0;
};

// One table to play; caseName uses the integer value of type to index kTypes and difficulty to
// index kLevels, so both must stay within those tables.
struct GameCase {
    GameType type;
    int32_t players;
    int32_t difficulty;
    uint32_t seed;
};

std::string caseName(const ::testing::TestParamInfo<GameCase>& info) {
    static const char* const kTypes[] = {"Klondike", "Freecell", "Thirteen", "Golf", "SpeedFrog"};
    static const char* const kLevels[] = {"", "Easy", "Normal", "Hard"};
    const GameCase& c = info.param;
    return std::string(kTypes[static_cast<int>(c.type)]) + std::to_string(c.players) + "Players" +
           kLevels[c.difficulty] + "Seed" + std::to_string(c.seed);
}

// Both common-stack kinds count here; the local seat never takes a card from either kind.
bool isCommonKind(PileKind kind) {
    return kind == PileKind::Common || kind == PileKind::SpeedFrogCommon;
}

// Replaces the fixture's game with a CountingGame wired to the fixture's app, session, camera,
// particles and device; counted is a non-owning pointer kept only to read endGames while game owns
// the object.
class AutomatedGame : public ClientGameFixture, public ::testing::WithParamInterface<GameCase> {
protected:
    AutomatedGame() {
        auto counting = std::make_unique<CountingGame>();
        counting->app = &app;
        counting->session = &session;
        counting->camera = &camera;
        counting->particleManager = &particles;
        counting->device = &resources.device();
        counted = counting.get();
        game = std::move(counting);
    }
    void SetUp() override {
        // The null check lets the test run the same way when no manager is present.
        createAISolverManager();
        if (gAISolverManager != nullptr) {
            // The searches' pauses only make the test wait.
            gAISolverManager->setSleepFunction([](uint32_t) {});
        }
    }
    void TearDown() override {
        // The planner lets go of the game before the game goes.
        destroyAISolverManager();
        game.reset();
    }

    // A ray from the camera's eye through the point, as the game screen
    // makes one under the pointer.
    ScenePointer rayTo(const gfx::Vec3& point) const {
        // The direction is normalised and the origin placed one unit along it from the eye; for
        // example, eye (0,0,0) and point (0,0,10) give direction (0,0,1) and origin (0,0,1).
        const gfx::Vec3 eye = camera.current()->eye;
        gfx::Vec3 d = point - eye;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = d * (1.0f / length);
        ScenePointer pointer;
        pointer.origin = eye + d;
        pointer.direction = d;
        return pointer;
    }
    // Aim point for a pile: its top card's position, or one unit above the pile itself when it is
    // empty.
    static gfx::Vec3 topOf(const CLIStack& pile) {
        if (const CLICard* top = pile.topCard()) {
            return top->position;
        }
        return pile.position + gfx::Vec3{0, 1, 0};
    }
    // Stores the ray in the game's pick fields so they agree with the pointer then passed to the
    // mouse handlers.
    void aim(const ScenePointer& pointer) {
        game->pickRayOrigin = pointer.origin;
        game->pickRayDir = pointer.direction;
    }

    // The local seat's next action, one at a time: carry a top card to a
    // common stack that takes it, play a Golf card, or click the stock.
    void playLocalSeat() {
        if (game->getState() != GameState::Playing) {
            return;
        }
        // A drag in progress takes over the frame: the pointer moves 20 units above the target's
        // top card, and with dragFrames set to 4 the count runs 3, 2, 1, 0, so the release comes
        // on the fourth frame, followed by a 0.3 s pause.
        if (dragTarget != nullptr) {
            const ScenePointer pointer = rayTo(topOf(*dragTarget) + gfx::Vec3{0, 20, 0});
            aim(pointer);
            game->onMouseMove(pointer);
            if (--dragFrames <= 0) {
                game->onLeftMouseUp(pointer);
                dragTarget = nullptr;
                nextTry = gAppTime.load() + 0.3;
            }
            return;
        }
        // Between tries, while a hand is already held, or while input is blocked, the seat does
        // nothing.
        if (gAppTime.load() < nextTry || game->heldHand != nullptr || game->hasInputBlocker()) {
            return;
        }
        nextTry = gAppTime.load() + 0.5;
        CMNPlayer* me = game->getLocalPlayer();
        std::vector<CLIStack*> sources;
        auto addSource = [&sources](CMNCardStack* stack) {
            if (CLIStack* pile = dynamic_cast<CLIStack*>(stack)) {
                sources.push_back(pile);
            }
        };
        // Sources are tried in this order (waste, Thirteen pile, free cells, tableaus), and the
        // first source and target that fit win.
        addSource(me->getWaste());
        addSource(me->getThirteenPile());
        for (int32_t i = 0; i < me->getNumFreeCells(); ++i) {
            addSource(me->getFreeCell(i));
        }
        for (int32_t i = 0; i < me->getNumTableaus(); ++i) {
            addSource(me->getTableau(i));
        }
        std::vector<CLIStack*> targets;
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            targets.push_back(dynamic_cast<CLIStack*>(game->getCommonStack(i)));
        }
        for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
            targets.push_back(dynamic_cast<CLIStack*>(game->getSpeedFrogCommonStack(i)));
        }
        CLIStack* waste = dynamic_cast<CLIStack*>(me->getWaste());
        for (CLIStack* source : sources) {
            const CLICard* top = source->topCard();
            if (top == nullptr || !top->isFaceUp() || source->locked) {
                continue;
            }
            // A Golf tableau card is played onto the seat's own waste by a single press with no
            // drag; if the waste refuses it, the next source is tried.
            if (source->pileKind() == PileKind::GolfTableau) {
                if (waste != nullptr && !waste->locked && waste->canAcceptCard(top)) {
                    press(top->position);
                    return;
                }
                continue;
            }
            if (source->pileKind() == PileKind::Waste && top != source->topCard()) {
                continue;
            }
            // Null, locked or refusing targets are skipped.
            for (CLIStack* target : targets) {
                if (target == nullptr || target->locked || !target->canAcceptCard(top) ||
                    isCommonKind(source->pileKind())) {
                    continue;
                }
                press(top->position);
                // A drag starts only if the press actually lifted a hand; otherwise this try ends,
                // and the next comes after the 0.5 s wait.
                if (game->heldHand != nullptr) {
                    ++lifts;
                    dragTarget = target;
                    dragFrames = 4;
                }
                return;
            }
        }
        // With no card move found, the stock is clicked while either the stock or the waste still
        // holds cards, so an empty stock with a full waste is still pressed; the longer 1 s wait
        // gives the flip time to land.
        CLIStack* stock = dynamic_cast<CLIStack*>(me->getStock());
        if (stock != nullptr && waste != nullptr && !waste->locked && !stock->locked &&
            (!stock->isEmpty() || !waste->isEmpty())) {
            press(topOf(*stock));
            nextTry = gAppTime.load() + 1.0;
        }
    }
    void press(const gfx::Vec3& at) {
        const ScenePointer pointer = rayTo(at);
        aim(pointer);
        ++presses;
        game->onLeftMouseDown(pointer);
    }

    // Passes every pile, the card total counted at the start, and the frame number to
    // checkCardsInOnePlace.
    void checkTable(int32_t frame) { checkCardsInOnePlace(*game, allPiles(), cardTotal, frame); }

    // Waiting for the planner to go idle first means the computer seats finish planning before
    // each frame, so a seeded case plays the same way each run; the clock then moves by the same
    // frame the update is given.
    void step() {
        if (gAISolverManager != nullptr) {
            gAISolverManager->waitForIdle();
        }
        playLocalSeat();
        setTime(gAppTime.load() + kFrame);
        game->update(kFrame);
    }

    CountingGame* counted = nullptr;
    int32_t cardTotal = 0;
    CLIStack* dragTarget = nullptr;
    int32_t dragFrames = 0;
    double nextTry = 0.0;
    int32_t presses = 0;
    int32_t lifts = 0;
};

}  // namespace

TEST_P(AutomatedGame, PlaysToTheEndWithEveryCardInOnePlace) {
    const GameCase& c = GetParam();
    // Seeding before startGame makes each case's deal repeatable.
    plat::randomSeed(c.seed);
    ASSERT_TRUE(startGame(c.type, c.players, c.difficulty));
    // The total is taken once, right after the deal, and each frame's check compares against it.
    for (const CLIStack* pile : allPiles()) {
        cardTotal += pile->getNumCards();
    }
    ASSERT_GT(cardTotal, 0);
    // The game screen starts the countdown once the table is built.
    game->setState(GameState::Countdown);

    int32_t frame = 0;
    bool sawFlight = false;
    for (; frame < kMaxFrames && game->getState() != GameState::Over; ++frame) {
        step();
        // True once any frame ends with an animated move pending.
        sawFlight = sawFlight || !game->animatedMoves.empty();
        checkTable(frame);
        // Stops at the first failed table check, so one misplaced card does not produce a failure
        // on every later frame.
        if (HasFatalFailure()) {
            return;
        }
    }
    // On a timeout, the message gives the clock, input and pause state needed to tell a stalled
    // game from a slow one.
    ASSERT_EQ(game->getState(), GameState::Over)
        << "no end after " << frame << " frames; state " << static_cast<int>(game->getState())
        << " deadline " << game->getShotClockDeadline() << " now " << gAppTime.load() << " presses "
        << presses << " lifts " << lifts << " frozen " << game->isClockFrozen() << " paused "
        << game->isPaused() << " busy " << game->getPlayer(1)->isBusy();
    EXPECT_EQ(counted->endGames, 1);
    EXPECT_TRUE(sawFlight);
    EXPECT_GT(presses, 0);
    // The end sequence runs to the results.
    for (int32_t more = 0; more < 60 * 4; ++more) {
        step();
        checkTable(frame + more);
        if (HasFatalFailure()) {
            return;
        }
    }
    // After 240 more frames (4 s), the end sequence must have reached stage 5 without calling
    // endGame a second time.
    EXPECT_EQ(game->endStage, 5);
    EXPECT_EQ(counted->endGames, 1);
}

// Five cases, one per game type, with differing player counts, difficulties and seeds; caseName
// turns each into the test's name.
INSTANTIATE_TEST_SUITE_P(Tables, AutomatedGame,
                         ::testing::Values(GameCase{GameType::Klondike, 2, eDifficultyEasy, 3},
                                           GameCase{GameType::Freecell, 3, eDifficultyNormal, 5},
                                           GameCase{GameType::Thirteen, 2, eDifficultyHard, 7},
                                           GameCase{GameType::Golf, 4, eDifficultyNormal, 11},
                                           GameCase{GameType::SpeedFrog, 2, eDifficultyHard, 13}),
                         caseName);
