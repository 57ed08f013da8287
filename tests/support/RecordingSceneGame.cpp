/*
 * Implements the recording scene game. The rules side builds CLICards and CLIStacks and records
 * moves without moving any card. The scene side stores each request in a public vector or counter
 * and answers from fields the test sets. Piles from makePile are owned here and scene objects in
 * scene; destruction clears scene objects first, then piles, then resets the rules game. The frog
 * path is a fixed grid from step and level, and each landing is placed on top of the count in
 * frogsAt.
 */
#include "tests/support/RecordingSceneGame.h"

#include "core/AppClock.h"
#include "core/TextUtils.h"
#include "rules/CMNGameSetup.h"
#include "tests/support/RulesTestGame.h"

RecordingSceneGame::~RecordingSceneGame() {
    // The scene's piles and hands give their cards back while the 3D piles
    // and cards are still whole.
    scene.clear();
    // The test piles are released next, still before resetGame tears down the rules game.
    piles.clear();
    resetGame();
}

std::unique_ptr<RecordingSceneGame> RecordingSceneGame::make(GameType gameType,
                                                             int32_t numPlayers) {
    auto game = std::make_unique<RecordingSceneGame>();
    // The first player becomes the local player, so getLocalPlayer answers with seat 0 from the
    // start.
    setupNewGame(*game, testGameSettings(gameType, numPlayers), testSeats(numPlayers, false),
                 std::nullopt);
    game->localPlayer = game->getPlayer(0);
    return game;
}

std::unique_ptr<CMNCard> RecordingSceneGame::makeCard() {
    return std::make_unique<CLICard>();
}

std::unique_ptr<CMNCardStack> RecordingSceneGame::createStack() {
    auto stack = std::make_unique<CLIStack>();
    stack->setID(getNextObjectID());
    stack->setGame(this);
    stack->getBaseCard();
    return stack;
}

CMNMoveResult RecordingSceneGame::moveCards(const CMNMoveRequest& move, int32_t count) {
    // Only source, destination and count are kept; the result always reports made, so callers go
    // on as if the cards had moved while no card changes pile.
    cardsMoves.push_back({move.source, move.dest, count});
    CMNMoveResult result;
    result.made = true;
    return result;
}

void RecordingSceneGame::addSceneObject(std::unique_ptr<SceneObject> object) {
    scene.push_back(std::move(object));
}

void RecordingSceneGame::pickUpHand(CLIStack* hand, const gfx::Vec3& hitPoint,
                                    const ScenePointer&) {
    // The held hand stays the one isHeldHand matches until another hand is picked up; its moved
    // flag is cleared and its pick-up time taken from gAppTime.
    heldHand = hand;
    lastHitPoint = hitPoint;
    hand->movedWhileHeld = false;
    hand->pickUpTime = gAppTime.load();
}

CLIStack* RecordingSceneGame::findDropStack(CLIStack&, bool& recentlyChanged) {
    // Every query is counted; a null dropTarget answers that no pile was found.
    ++dropQueries;
    recentlyChanged = dropRecentlyChanged;
    return dropTarget;
}

void RecordingSceneGame::animateMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                                     const SceneHandMove& how) {
    // pushed is false here and true in pushAnimatedMove, the only difference between the two
    // records.
    handMoves.push_back({source, dest, hand, how, false});
}

void RecordingSceneGame::pushAnimatedMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                                          const SceneHandMove& how) {
    handMoves.push_back({source, dest, hand, how, true});
}

void RecordingSceneGame::playTopCardToWaste(CMNPlayer*, CLIStack* stack) {
    golfPlays.push_back(stack);
}

CLIStack* RecordingSceneGame::makePile(PileKind kind, const gfx::Vec3& at) {
    std::unique_ptr<CMNCardStack> stack = createStack();
    // The cast holds because createStack always makes a CLIStack.
    CLIStack* pile = static_cast<CLIStack*>(stack.get());
    pile->setKind(kind);
    pile->setPosition(at.x, at.y, at.z);
    // The game keeps the pile until it is destroyed, so the returned pointer stays valid that
    // long.
    piles.push_back(std::move(stack));
    return pile;
}

CLICard* RecordingSceneGame::deal(CLIStack& pile, int32_t rank, Suit suit, bool faceUp) {
    CLICard* card = static_cast<CLICard*>(pile.createCard());
    card->setRank(rank);
    card->setSuit(suit);
    card->setFaceUp(faceUp);
    card->restoreDeviceObjects();
    pile.addCard(card);
    return card;
}

int32_t RecordingSceneGame::getTimeLeft() {
    // Counted so tests can check how often the time was asked for.
    ++timeLeftCalls;
    return timeLeft;
}

void RecordingSceneGame::drawText3D(const TString& text, int32_t style) {
    Text3D entry;
    entry.text = text;
    entry.style = style;
    // Without a device the world and material stay default-constructed; with one they are read at
    // the moment of the call, showing what the caller had set just before drawing.
    if (device) {
        entry.world = device->transform(gfx::TransformKind::World);
        entry.material = device->material();
    }
    texts.push_back(std::move(entry));
}

CharacterObject* RecordingSceneGame::findCharacterToFollow(const CharacterObject* chaser) {
    (void)chaser;
    // Always null, so no character ever gets a target to follow.
    return nullptr;
}

gfx::Vec3 RecordingSceneGame::getFrogStackPoint(int32_t step) {
    // The stack point is the path point at level 0, so step 3 gives (30, 0, 0).
    return getFrogPathPoint(step, 0);
}

gfx::Vec3 RecordingSceneGame::getFrogPathPoint(int32_t step, int32_t level) {
    // For example step 2 at level 1 is (20, 15, 0).
    return {10.0f * static_cast<float>(step), 15.0f * static_cast<float>(level), 0.0f};
}

int32_t RecordingSceneGame::countFrogsAt(int32_t step) {
    // A step missing from frogsAt counts as zero frogs.
    const auto found = frogsAt.find(step);
    return found == frogsAt.end() ? 0 : found->second;
}

void RecordingSceneGame::findFrogLandingPoint(int32_t step, gfx::Vec3& target, int32_t& level,
                                              const CMNPlayer* owner) {
    landingAskedBy.push_back(owner);
    // The landing level is the current frog count: with two frogs on step 4 (levels 0 and 1) the
    // landing is level 2 at (40, 30, 0). frogsAt itself is not changed.
    level = countFrogsAt(step);
    target = getFrogPathPoint(step, level);
}

void RecordingSceneGame::lowerFrogsAbove(int32_t step, int32_t level) {
    lowered.push_back({step, level});
}

bool RecordingSceneGame::getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) {
    // The box is written whatever hasTable says; only the return value tells the caller there is a
    // table.
    boxMin = tableMin;
    boxMax = tableMax;
    return hasTable;
}

void RecordingSceneGame::showFloatingPoints(int32_t points, const gfx::Vec3& at,
                                            const TString& suffix) {
    floatingPoints.push_back({points, at, suffix});
}
