#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/AnimatedMove.h"
#include "client/CLISessionLink.h"
#include "client/ClientTutorial.h"
#include "core/TString.h"
#include "engine/CD3DFont.h"
#include "engine/UIQuadManager.h"
#include "engine/scene/CardPlaneObject.h"
#include "engine/scene/SceneGame.h"
#include "engine/scene/ShotClockObject.h"
#include "engine/scene/SkyboxObject.h"
#include "engine/scene/TerrainObject.h"
#include "net/CMNGameStateRecord.h"
#include "net/CMNLobbyRecords.h"
#include "net/SessionClientGame.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "rules/CMNGameInstance.h"

class CharacterObject;
class CLIApplication;
class CLICard;
class CLIPlayer;
class CLIServerSession;
class CLIStack;
class CMNGameOverMessage;
class CMNMoveMessage;
class CMNMoveRejectedMessage;
class CMNNetMessage;
class CMNStockClickMessage;
class GameCamera;
class ParticleManager;
class SceneLight;
class TextBubbleObject;

namespace gfx {
class RenderDevice;
}

// A server message the client game keeps until it can be applied.
// ordered: another player's move or stock click (or an own move the server
// answers after it was taken back), which applies only in its turn on its
// piles' queues; queued: its sequence number is on those queues (a message
// kept while the table was being built is queued once it is built).
struct CLIDeferredMessage {
    std::unique_ptr<CMNNetMessage> message;
    bool ordered = false;
    bool queued = false;
};

// An own stock click the server has not confirmed yet: the cards it moved,
// and whether it turned the waste over onto the stock instead of dealing.
struct CLIStockClick {
    int32_t count = 0;
    bool wasteTurnedOver = false;
};

// A computer player's localised name, drawn with the run-time random generator.
TString pickMaleName();
TString pickFemaleName();

/*
================================================================================
CLIGameInstance

The client side of the one game on the shared table: the rules' game
(CMNGameInstance) plus everything that makes it visible and playable here:
the 3D scene, the fonts and HUD quads, the hand the player drags, the moves in
flight, undo and hints, pausing, the network bookkeeping of an Internet game,
and a loader thread that builds each new table off the window thread. The 3D
objects reach it as their SceneGame.

A game is local while `session` exists and is not logged in; an Internet game
otherwise (no session counts as Internet: nothing local-only runs).

Threads. The window thread runs everything except loadGame, which runs on the
loader thread between requestGameLoad and the moment `loaded` is set again.
While `loaded` is false the window thread leaves the players, piles, cards and
the scene list alone (update, input and render check isLoaded); the cards
are dealt by the loader then, and released by the window thread only while
loaded.
resetGame and the destructor first stop a build in progress: loadGame checks
between its steps whether it is to give up, and they wait for it.

Ownership. The scene list owns what it was given as owned (hands, characters,
markers, frogs, labels, piles the rules handed back through destroyStack); a
pile the rules still own is only borrowed by the list. Every card is owned by
the rules' card deck, spares (the card pool) and dealt ones alike.

  CLIGameInstance game;
  game.app = &application; game.session = &session; game.camera = &camera; ...
  game.oneTimeSceneInit();
  game.device = device; game.initDeviceObjects(); game.restoreDeviceObjects();
  int32_t difficulty = eDifficultyNormal, duration = eDurationOneGame;
  game.setupGame(2, GameType::Klondike, difficulty, duration, false);
  ...each frame: game.update(dt); game.renderBoard(); game.render();
================================================================================
*/
class CLIGameInstance : public CMNGameInstance, public SceneGame {
public:
    // The seven head-up display quads, in their order in hudQuads.
    enum HudQuad : int32_t {
        kHudStrip = 0,
        kHudPlayerList = 1,
        kHudHighScoreTitle = 2,
        kHudHighScoreRows = 3,
        kHudHighScoreFooter = 4,
        kHudSeriesTitle = 5,
        kHudSeriesRows = 6,
        kHudQuadCount = 7,
    };

    static constexpr int32_t kCardPoolSize = 472;
    static constexpr int32_t kFrogPathLength = 46;
    static constexpr float kFrogLevelHeight = 15.0f;
    static constexpr float kFrogFinishRise = 10.0f;
    static constexpr int32_t kUndoRingSize = 2;
    static constexpr int32_t kHelpCost = 500;
    static constexpr float kTableHeight = 2.0f;
    // Bounds of what a server can make the client keep.
    static constexpr size_t kMaxDeferredMessages = 512;
    static constexpr size_t kMaxQueuedPerPile = 128;

    // One entry of the scene list: the object, and the object itself again
    // when the list owns it (null when it is borrowed from the rules).
    struct SceneEntry {
        SceneObject* object = nullptr;
        std::unique_ptr<SceneObject> owned;
    };

    CLIGameInstance();
    ~CLIGameInstance() override;

    // ================================================================================
    // Construction, loader thread (CLIGameInstance.cpp)
    // ================================================================================
    void requestGameLoad();
    bool isLoaded() override { return loaded.load(std::memory_order_acquire); }
    void setLoaded(bool value) { loaded.store(value, std::memory_order_release); }
    // Blocks until no load is pending or the time is up; true when loaded.
    // For callers that must not run before the table exists (the network
    // session's resynchronisation, tests).
    bool waitUntilLoaded(uint32_t timeoutMs);
    // False when the loader thread could not be started (no build ever runs).
    bool hasLoaderThread() const { return loaderThreadStarted; }
    void showHoldButtonCountdown(double seconds);
    void hideHoldButtonCountdown();
    void setLessonDialogLeft(bool left);
    // The running tutorial, or null for none (questions get no-lesson answers).
    void setTutorial(ClientTutorial* lesson) { tutorial = lesson; }
    ClientTutorial& getClientTutorial() { return tutorial ? *tutorial : noLesson; }
    // The end of a build, on the window thread: the game menu button, the
    // action buttons, and what a pause or resume during the build left for
    // the frogs. The frame update calls it first thing every frame.
    void finishBuildOnWindowThread();
    bool isLocalGame() const;
    bool isInternetGame() const { return !isLocalGame(); }

    // ================================================================================
    // Set-up and table building (CLIGameInstanceSetup.cpp)
    // ================================================================================
    void setupGame(int32_t numPlayers, GameType requestedType, int32_t& difficulty,
                   int32_t& duration, bool continueSeries);
    // The table build; the loader thread's work.
    void loadGame();
    // The scene takes the object (SceneGame).
    void addSceneObject(std::unique_ptr<SceneObject> object) override;
    // A pile the rules own: the list only borrows it.
    void addSceneObject(SceneObject* object);
    void removeSceneObject(SceneObject* object);
    void clearSceneObjects();
    void addLight(std::unique_ptr<SceneLight> light);
    // The camera forgets it; a card goes back to the pool; an owned object is
    // deleted; a borrowed one is left to its owner.
    void disposeSceneObject(SceneEntry entry);
    bool isInScene(const SceneObject* object) const;
    size_t sceneObjectCount() const { return sceneObjects.size(); }
    const std::list<SceneEntry>& getSceneObjects() const { return sceneObjects; }
    void preloadTableResources();
    void layoutHudAndTerrain();
    // The head-up display's player list: its first row and one per player.
    void layoutPlayerList();
    void removePlayer(int32_t playerId) override;
    const std::vector<gfx::Vec3>& getFrogPath() const { return frogPath; }

    // ================================================================================
    // Pause, reset, rounds and help allowances (CLIGameInstanceRounds.cpp)
    // ================================================================================
    void resetUndoRing();
    void freeUndoRing();
    void saveUndoSnapshot();
    void advanceUndoRing();
    void stepUndoRingBack();
    // The present state, with the common-stack bonus beside it, into the
    // current undo entry.
    void writeUndoEntry();
    void undoMove();
    void writeGameState(CMNGameStateRecord& out) override;
    void readGameState(const CMNGameStateRecord& record) override;
    void countHint() { ++hintsUsed; }
    void countUndo() { ++undosUsed; }
    bool canUndo();
    bool canHint();
    bool canOpenTutorial();
    bool canChat();
    bool isMenuPaused() const { return pausedMark; }
    void updateActionButtons();
    void pauseClock();
    void resumeClock();
    void pauseStackClocks();
    void resumeStackClocks(double pausedSeconds);
    // Each shared Speed Frog pile's wait counts from the age read with it.
    void restoreStackClocks();
    void onPause();
    void onResume();
    void setViewPaused(bool value) { viewPaused = value; }
    bool isViewFrozen();
    bool isClockFrozen() override;
    bool isPaused() override;
    void resetPauseState();
    void resetGame() override;
    void startPlaying();
    void startNewRound(bool continueSeries);
    void syncLobbyPlayers();
    void resetRoundView();
    void fillCommonStacks();
    static int32_t getUndoRingSize() { return kUndoRingSize; }
    static int32_t getHelpCost() { return kHelpCost; }
    // Hints and undos allowed at the settings' difficulty (one number for both).
    int32_t getHelpAllowance() const;
    int32_t getHintsLeft() const { return getHelpAllowance() - hintsUsed; }
    int32_t getUndosLeft() const { return getHelpAllowance() - undosUsed; }

    // ================================================================================
    // Table input (CLIGameInstanceInput.cpp)
    // ================================================================================
    void onMouseMove(const ScenePointer& pointer);
    void onLeftMouseDown(const ScenePointer& pointer);
    void onLeftMouseUp(const ScenePointer& pointer);
    void onLeftDoubleClick(const ScenePointer& pointer);
    // The button held over another player's seat counts as released: the
    // view returns to this player's own and a lesson hears the release. The
    // window losing the focus and the game screen's pause both take the
    // button-up away from the table.
    void releaseAimedPlayer();
    void cancelMouseInput();
    void continueAfterGameOver();
    SceneObject* pickSceneObject(const gfx::Vec3& origin, const gfx::Vec3& direction);
    void pickUpHand(CLIStack* hand, const gfx::Vec3& hitPoint,
                    const ScenePointer& pointer) override;
    bool isHeldHand(const CLIStack* stack) override;
    void returnHeldHand(bool atOnce);
    CLIStack* findDropStack(CLIStack& hand, bool& recentlyChanged) override;
    CLIStack* findCommonStackFor(CLIStack& hand) override;
    void playTopCardToWaste(CMNPlayer* player, CLIStack* stack) override;
    static int32_t cameraSlotForSeat(int32_t seat);
    // The held hand follows the stored pick ray (once per frame).
    void followHeldHand();
    bool hasInputBlocker() const;

    // ================================================================================
    // Animated moves and the per-frame update (CLIGameInstanceUpdate.cpp)
    // ================================================================================
    void animateMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                     const SceneHandMove& how) override;
    void animateMove(const AnimatedMoveSpec& spec);
    void pushAnimatedMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                          const SceneHandMove& how) override;
    void pushAnimatedMove(const AnimatedMoveSpec& spec);
    std::unique_ptr<AnimatedMove> createAnimatedMove(const AnimatedMoveSpec& spec,
                                                     AnimatedMove* predecessor);
    void queueAnimatedMove(std::unique_ptr<AnimatedMove> move);
    bool completeAnimatedMove(AnimatedMove& move, bool& endsGameNow);
    void reverseAnimatedMove(AnimatedMove& move, bool cascade, int32_t followers);
    void computeMovePath(AnimatedMove& move);
    void discardAnimatedMoves();
    void finishAnimatedMoves(bool exceptLocal, bool keepReversed, bool forGoingOut);
    void finishReversedMoves(bool onlyLocal);
    void rollBackAnimatedMoves(bool onlyLocal, bool keepReversed);
    void onFinalMoveLanded();
    void applyReceivedClocks();
    void update(double seconds) override;
    // Takes the record out of animatedMoves (null when it is not there).
    std::unique_ptr<AnimatedMove> takeAnimatedMove(const AnimatedMove* move);
    // The next card of a cascade leaves the source; it goes into cascadeMoves.
    void spawnCascadeFollower(AnimatedMove& move);
    // The rules judge and score a landed hand; the planner hears of it.
    bool landWithRules(AnimatedMove& move, int32_t cardsInHand, bool firstCard);
    void tellPlannerOfMove(const AnimatedMove& move, int32_t count);
    // Lands one record without a flight (finishAnimatedMoves).
    void landAtOnce(AnimatedMove& move, bool lastOntoDest);
    // Steps of the frame update.
    void stepFlights();
    void playSharedDeck();
    void stepFireworks();
    void stepEndSequence();
    void showEndStageSeat(int32_t slot, int32_t seat);
    void celebrateWinner();
    void removeDeadObjects();
    void stepContinuePrompt();

    // ================================================================================
    // Moves, turns and scoring effects (CLIGameInstanceMoves.cpp)
    // ================================================================================
    void setState(GameState value) override;
    CMNMoveResult moveCards(const CMNMoveRequest& move, int32_t count) override;
    CMNMoveResult doMove(const CMNMoveRequest& move, CMNCardStack& hand) override;
    CMNMoveResult applyMove(const CMNMoveRequest& move, CMNCardStack& hand) override;
    bool playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                  std::unique_ptr<CMNCardStack> hand, bool turnOver) override;
    void turnStackOver(CMNCardStack* stack, bool makeUnpickable = false) override;
    void turnTopCardUp(CMNCardStack* stack) override;
    void throwSuits(int32_t count);
    void throwSmallSuits(int32_t count);
    void onSuitCaught(bool small) override;
    void onSuitRendered(bool small) override;
    void showFloatingPoints(int32_t points, const gfx::Vec3& at, const TString& suffix) override;
    void showFloatingText(const gfx::Vec3& at, const TString& text, bool red);
    TextBubbleObject* showTextBubble(const TString& text, const gfx::Vec3& at,
                                     SceneObject* arrowTarget);
    void drawLit3DText(const TString& text, bool large);
    void drawText3D(const TString& text, int32_t style) override;
    void setMusicLevel(int32_t level);
    void raiseMusicByProgress(uint32_t progress);
    int32_t getLeadingCommonCardCount();
    void confirmOwnMove(int32_t moveId, int32_t sourceId, int32_t destId, int32_t points,
                        int32_t progress, double clockSeconds, int32_t stallCount);
    TString getWinnerText(const TString& name);
    TString getPlayerBeatYouText(const TString& name);
    TString getPlayerStateText(int32_t playerState);
    // Figures a move arrives with from elsewhere (the server's report of a
    // move): with `given` set, an Internet game's move takes them instead of
    // the rules' own, and its text replaces the rules' text when not empty.
    struct GivenMoveFigures {
        bool given = false;
        double serverClockSeconds = 0.0;
        int32_t points = 0;
        int32_t progress = 0;
        TString text;
    };
    // doMove with the figures a landing carries (the landing's entry point).
    CMNMoveResult doClientMove(const CMNMoveRequest& move, CMNCardStack& hand,
                               const GivenMoveFigures& given);
    bool hasMoveInProgress(const CMNCardStack* stack) const;
    void raiseMusicAfterMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                             int32_t leadBefore);
    void playLandingEffects(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                            int32_t points, bool firstCard);
    void startTurnMove(CLIStack* stack, std::unique_ptr<CMNCardStack> split);
    void throwSuitsOf(int32_t count, bool small);
    void setFirstLight(bool on);
    // The 3D text in the large system font (centred, two-sided) or the label font.
    void drawTextInFont(const TString& text, bool large);

    // ================================================================================
    // Device objects (CLIGameInstanceDevice.cpp)
    // ================================================================================
    void oneTimeSceneInit();
    void initDeviceObjects();
    void restoreDeviceObjects();
    int invalidateDeviceObjects();
    int deleteDeviceObjects();
    // Nothing while a build runs: the scene list is the loader's then.
    void restoreSceneObjects();
    void invalidateSceneObjects();
    // Puts the seven HUD quads where they start (texture, rectangle, rows).
    void layoutHudQuads();
    void destroyLights();
    // The table's world box (SceneGame); false without a table model.
    bool getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) override;

    // ================================================================================
    // Rendering (CLIGameInstanceRender.cpp)
    // ================================================================================
    void renderBoard();
    void render();
    void renderPlayerStats(CMNPlayer* player);
    void renderSpeedFrogTimers();
    void renderGameOver();
    void renderCountdown();
    void renderHud();
    TString getEndReasonText();
    void renderHighScores();
    void renderSeriesStats();
    void layoutResultPanels();
    void announceResults();
    void layOutLeftoverCards(CMNPlayer* player);
    CharacterObject* findCharacterToFollow(const CharacterObject* chaser) override;
    // The back buffer's size (the application's mode without an application).
    int32_t screenWidth() const;
    int32_t screenHeight() const;
    // A 3D label's world transform: scale, the pitch towards the view, the
    // yaw towards it when asked, at the anchor.
    void setLabelTransform(const gfx::Vec3& anchor, float labelScale, bool faceYaw);
    void setLabelMaterial(float r, float g, float b, float a);
    // Seconds a Speed Frog common stack's deck timer has left, unclamped.
    double speedFrogSecondsLeft(const CMNCardStack& stack);
    // The whole seconds that stack's deck timer shows.
    int32_t speedFrogTimerShown(const CMNCardStack& stack);
    // The extent of a bitmap font's text, measured in the small bold font.
    FontExtent measureBitmapText(const TString& text, bool doubleHeight) const;
    // A player's name as its HUD row shows it.
    TString hudName(const CMNPlayer& player) const;
    // The typed high-score name becomes the local player's, the winner's
    // entry's and the remembered player name.
    void commitHighScoreName();
    // A local game whose winner made the high-score table: the name box asks
    // for the winner's name, and the continue prompt waits for it.
    bool winnerNamesHighScore();

    // ================================================================================
    // Network play (CLIGameInstanceNetwork.cpp): the server's moves, stock
    // clicks, rejections and game over in an Internet game, and the end of a
    // game. The session reaches these through sessionLink (a
    // SessionClientGame); everything runs on the window thread.
    // ================================================================================
    // What became of a server message that was offered to the table.
    enum class NetApply {
        Applied,  // used now
        Dropped,  // names something the table does not have: logged, never applied
        NotYet,   // to be tried again on a later flush
    };
    // The session's interface: whether the table is built (any thread).
    bool isTableLoaded() const { return loaded.load(std::memory_order_acquire); }
    // A full game state from the server: the table is rebuilt from it (a
    // build in progress is stopped first); false when it cannot be used.
    bool readServerGameState(const CMNGameStateRecord& record);
    bool hasRevertedMove(int32_t requestNumber) const;
    bool markStacks(int32_t sourceStackId, int32_t destStackId, int32_t sequenceNumber);
    void rememberSentMove(std::unique_ptr<CLIPendingMove> pending);
    // The session's entry points; a message the table cannot take yet is
    // moved out of the pointer and kept for a later flush.
    bool applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce, bool goingOut);
    bool applyResyncMove(std::unique_ptr<CMNMoveMessage>& message);
    void deferMoveMessage(std::unique_ptr<CMNNetMessage> message);
    bool applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message, bool atOnce);
    bool onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message, bool atOnce);
    // Keeps the message (false: the session must not delete it).
    bool onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message);
    // The operations behind them, for a message the table already holds.
    NetApply applyMoveMessage(CMNMoveMessage& message, bool atOnce, bool goingOut, bool queued);
    NetApply applyStockClickMessage(CMNStockClickMessage& message, bool atOnce, bool queued);
    NetApply applyRejection(CMNMoveRejectedMessage& message, bool atOnce);
    NetApply applyDeferredMessage(CLIDeferredMessage& entry, bool atOnce);
    void endGame(EndReason endReason) override;
    void clearSentMoves();
    void clearRevertedMoves();
    void clearDeferredMessages();
    void flushDeferredMessages(bool atOnce);
    // Queues the messages kept while the table was being built on their
    // piles, dropping (with a log line) those that name what it lacks.
    void queueWaitingMessages();
    void finishRound();
    void resetRoundState();
    CLIPendingMove* findSentMove(int32_t sequenceNumber);
    CLIPendingMove* findPendingMove(int32_t moveId) const;
    void removeSentMove(int32_t sequenceNumber);
    void removeRevertedMove(int32_t sequenceNumber);
    void moveToRevertedMoves(int32_t sequenceNumber);
    bool takeBackSentMove(int32_t moveId, bool keep, bool atOnce, int32_t beaterId);
    bool revertSentMove(CLIPendingMove& record, bool atOnce, bool keepLocked, int32_t beaterId);
    void revertAllSentMoves();
    // wasteTurnedOver: the click turned the waste over onto the stock
    // instead of dealing; count is the cards it really moved.
    void pushStockClickCount(int32_t count, bool wasteTurnedOver = false) {
        stockClickCounts.push_back({count, wasteTurnedOver});
    }
    void popStockClickCount();
    void takeBackAllStockClicks();
    void takeBackStockClick(const CLIStockClick& click);
    TString getBeatenByText(int32_t playerId);
    // Asks the rules' end of game through this game's own endGame (SceneGame).
    void requestEndGame(int32_t endReason) override;
    // doMove with the server's figures, then the rules' follow-up turns.
    CMNMoveResult applyMoveWithFigures(const CMNMoveRequest& move, CMNCardStack& hand,
                                       const GivenMoveFigures& given);

    // ================================================================================
    // Hints, undo prompt, shot clock and seats (CLIGameInstanceHints.cpp)
    // ================================================================================
    void requestHint();
    void onHintSearchShown() { hintState = 2; }
    void endHint();
    void takeBackHintMove();
    void beginUndoPrompt();
    void endUndoPrompt(bool undone);
    void setUndoAvailable(bool available);
    // The hint step of the frame update.
    void stepHint();
    using CMNGameInstance::getTimeLeft;
    void getTimeLeft(int32_t& seconds) override;
    int32_t getTimeLeft() override;
    void updateShotClock() override;
    int32_t getStallCount() override;
    bool isShotClockShortened() override;
    void setShotClockShortened(bool value) override;
    void assignSeats() override;
    void onPlayerStateChanged(int32_t playerId, int32_t playerState) override;
    void setPlayerFlagA(int32_t playerId);
    void setPlayerFlagB(int32_t playerId);
    void setPlayerFlagC(int32_t playerId);
    void clearNetworkGame();
    void quitGame();
    void enterTutorialMode();
    void leaveTutorialMode();
    void setCardAt(int32_t rank, Suit suit, PileKind pileKind, uint8_t pileIndex, int32_t position,
                   uint8_t playerIndex);
    void refreshHover();

    // ================================================================================
    // Factories, card pool and frog path (CLIGameInstanceFactories.cpp)
    // ================================================================================
    std::unique_ptr<CMNCardStack> createStack() override;
    std::unique_ptr<CMNPlayer> createPlayer() override;
    void destroyStack(std::unique_ptr<CMNCardStack> stack) override;
    // The card factory: a 3D card. The game's deck owns it; createCard takes
    // a spare of the deck first, releaseCard resets a card and keeps it.
    std::unique_ptr<CMNCard> makeCard() override;
    int32_t getThirteenPileCount(CMNPlayer* player) override;
    // Construction: the deck starts with kCardPoolSize spare 3D cards.
    void fillCardPool();
    // Every card made and not freed: spares and cards on the table.
    int32_t getCardsAllocated() const { return static_cast<int32_t>(cardDeck.size()); }
    size_t getCardPoolSize() const { return cardDeck.spareCount(); }
    int32_t countFrogsAt(int32_t step) override;
    gfx::Vec3 getFrogPathPoint(int32_t step, int32_t level) override;
    void findFrogLandingPoint(int32_t step, gfx::Vec3& target, int32_t& level,
                              const CMNPlayer* owner) override;
    gfx::Vec3 getFrogStackPoint(int32_t step) override;
    void lowerFrogsAbove(int32_t step, int32_t level) override;

    // ================================================================================
    // SceneGame's remaining questions (CLIGameInstance.cpp)
    // ================================================================================
    CMNPlayer* getLocalPlayer() override;
    CLIPlayer* getLocalClientPlayer() const { return localPlayer; }
    TString getCardBackTexture() override;
    bool runsTutorial() override { return tutorialMode; }
    SceneTutorial& getTutorial() override { return getClientTutorial(); }

    // ================================================================================
    // Members, in the groups of the client game's data model
    // ================================================================================
    bool reloadAfterUndo = false;
    bool undoReloadActive = false;
    // The card pool is the rules' card deck (cardDeck): its spares are the
    // pooled cards, its size the cards allocated.
    plat::Event loadEvent{plat::Event::Reset::Auto};
    plat::Event quitEvent{plat::Event::Reset::Manual};
    plat::Thread loaderThread;
    std::atomic<bool> loaded{true};
    int32_t suitsThrown = 0;
    int32_t suitsRendered = 0;
    int32_t suitsCaught = 0;
    int32_t remoteStallCount = 0;
    bool undoTracking = false;
    std::unique_ptr<std::array<CMNGameStateRecord, kUndoRingSize>> undoRing;
    CMNGameStateRecord hintSavedState;
    // The common-stack bonus beside each undo entry and the hint's saved
    // position: the records do not carry it, and reading one clears it.
    std::array<int32_t, kUndoRingSize> undoRingBonus{};
    int32_t hintSavedBonus = 0;
    int32_t undoRingOldest = -1;
    int32_t undoRingCurrent = 0;
    int32_t undoRingNewest = -1;
    CLIApplication* app = nullptr;  // not owned
    ShotClockObject shotClock;
    gfx::Vec3 heldHandPosition;
    gfx::Vec3 heldGrabPoint;
    CLIPlayer* localPlayer = nullptr;  // an element of the player list
    TerrainObject terrain;
    CLIServerSession* session = nullptr;  // not owned
    std::list<SceneEntry> sceneObjects;
    std::vector<std::unique_ptr<SceneLight>> lights;
    float pauseStartTime = 0.0f;
    gfx::RenderDevice* device = nullptr;         // not owned
    GameCamera* camera = nullptr;                // not owned
    ParticleManager* particleManager = nullptr;  // not owned
    float lastUpdateTime = 0.0f;
    bool continuePromptShown = false;
    double continuePromptTime = 0.0;
    CD3DFont* largeFont = nullptr;      // the application's
    CD3DFont* smallBoldFont = nullptr;  // the application's
    std::unique_ptr<CD3DFont> fontF2F;
    std::unique_ptr<CD3DFont> fontArial;
    std::unique_ptr<CD3DFont> fontArialWhite;
    std::unique_ptr<CD3DFont> fontMetroblackWhite;
    std::unique_ptr<CD3DFont> fontMetroblack;
    std::unique_ptr<CD3DFont> fontBauhaus;
    CLIStack* heldHand = nullptr;  // in the scene list
    std::vector<CLIDeferredMessage> deferredMessages;
    std::vector<std::unique_ptr<CLIPendingMove>> sentMoves;
    std::vector<std::unique_ptr<CLIPendingMove>> revertedMoves;
    std::deque<CLIStockClick> stockClickCounts;
    int32_t countdownStage = -1;
    std::unique_ptr<CardPlaneObject> cardPlane;
    int32_t endStage = 0;
    std::array<UIQuadManager, kHudQuadCount> hudQuads;
    gfx::Vec3 pickRayOrigin;
    gfx::Vec3 pickRayDir;
    SkyboxObject skybox;
    CMNLobbyGame lobbyGame;
    bool highScoreEntryShown = false;
    bool highScoreNameEntered = false;
    TString highScoreName;
    std::vector<std::unique_ptr<AnimatedMove>> animatedMoves;
    std::vector<std::unique_ptr<AnimatedMove>> cascadeMoves;
    std::vector<std::unique_ptr<AnimatedMove>> turnMoves;
    int8_t lowestMiddlePileCount = 13;
    bool aimingAtPlayer = false;
    bool reversePlayerOrder = false;
    bool deviceObjectsRestored = false;
    bool finalMovePlaying = false;
    bool finishingRound = false;
    int32_t goingOutMoveId = -1;
    // The going-out move is the local player's: only then can goingOutMoveId
    // name one of sentMoves (the other players number their own requests).
    bool goingOutMoveIsOwn = false;
    bool clocksRebased = true;
    std::vector<gfx::Vec3> frogPath;
    bool viewPaused = false;
    bool tutorialMode = false;
    bool hintMode = false;
    bool undoPrompt = false;
    int32_t hintState = 0;
    bool pausedMark = false;
    double hintTime = 0.0;
    double hintChargeTime = 0.0;
    double lastFireworkTime = 0.0;
    double fireworkInterval = 1.0;
    int32_t hintsUsed = 0;
    int32_t undosUsed = 0;
    int32_t musicLevel = 0;
    bool bonusCardPending = false;
    CMNCard* bonusCard = nullptr;  // a card of the table
    int32_t middleStreak = 0;
    bool resettingPause = false;
    double lastTimeLeft = 0.0;
    int32_t snapshotMusic = 0;
    int32_t snapshotMusicLevel = 0;
    int32_t hoveredPlayer = -1;
    int32_t highlightedSeat = -1;

    // Beyond the data model: what the threads and the tutorial need.
    double endStamp = 0.0;
    // A game received as a full state reports its finished load once.
    bool reportLoaded = false;
    // Whole seconds the shot clock showed when the clock was frozen; a
    // resume rebuilds the deadline from them.
    int32_t frozenSeconds = 0;
    ClientTutorial* tutorial = nullptr;  // not owned; null: no lesson
    ClientTutorial noLesson;
    // Ids of the cards that already earned a shortcut bonus chance this deal.
    std::unordered_set<int32_t> shortcutMarkedCards;
    // A game-over message that arrived while the table was being built: the
    // round ends on the first flush that finds it built.
    bool gameOverPending = false;
    // The going-out move's sequence number the session queued on its piles
    // while the table was being built (queued once it is), or the one that is
    // on the piles' queues; -1 none.
    int32_t resyncMarkWaiting = -1;
    int32_t resyncMarkSourceId = -1;
    int32_t resyncMarkDestId = -1;
    int32_t resyncMarked = -1;
    // A flush in progress (a landing it causes may end the round, which
    // flushes again: that inner flush does nothing).
    bool flushingDeferred = false;
    // What the session calls; it forwards to this game.
    CLISessionLink sessionLink{*this};

protected:
    // The loader thread's body.
    void loadGameThreadProc();
    // The table build's share for one player: character, piles, seat marker
    // and frog.
    void buildSeat(CMNPlayer& player);
    // Every scene object gets the device and restores its device objects.
    void restoreSceneList();
    // True when the build in progress is to give up between its steps
    // (shutdown, or a reset on the window thread).
    bool shouldAbandonBuild();
    // Window thread: drops every load not yet built and waits until a build
    // in progress has given up; afterwards no build runs until the next
    // requestGameLoad, and `loaded` is true again.
    void cancelPendingLoads();

    // The frogs of every player, in Speed Frog: paused, or resumed with the
    // seconds the game was paused.
    void pauseFrogs();
    void resumeFrogs(double pausedSeconds);

    bool loaderThreadStarted = false;
    std::atomic<bool> abandonBuild{false};
    std::atomic<bool> buildFinishedPending{false};
    // A pause or resume while a table is built leaves the frogs, which the
    // loader removes and makes, to the end of the build: the step still owed
    // to them then, and the paused seconds of a resume. A pause and a resume
    // within one build owe nothing.
    enum class FrogStep : uint8_t { None, Pause, Resume };
    FrogStep frogStepAfterBuild = FrogStep::None;
    float frogResumeSeconds = 0.0f;
    // Held by the loader thread for a whole build.
    std::mutex buildLock;
    // Guards pendingLoads together with the writes of `loaded`: `loaded`
    // turns true only when the build that ends has seen every request.
    std::mutex loadStateLock;
    std::condition_variable loadedChanged;
    int32_t pendingLoads = 0;
};
