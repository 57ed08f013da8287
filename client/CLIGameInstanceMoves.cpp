// Moves, turns and scoring effects: the rules decide, the client game makes
// every move visible and audible and keeps the Internet game's server in step.
#include <algorithm>
#include <iterator>

#include "client/CLIGameFigures.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FloatingTextObject.h"
#include "engine/scene/FlyingSuitObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneLight.h"
#include "engine/scene/TextBubbleObject.h"
#include "net/CLIServerSession.h"
#include "net/CMNMoveMessage.h"
#include "platform/Random.h"

namespace {

// The ambient light while 3D text is drawn, and the table's own otherwise.
constexpr uint32_t kTextAmbient = 0xFFFFFFFF;
// Restored after every text draw by drawLit3DText and drawText3D, so a change here changes the
// lighting of everything drawn after any text.
constexpr uint32_t kSceneAmbient = 0xFF000000;

// Both common pile kinds count as shared piles. This decides the groan when an opponent plays
// there, and whether a played hand flies in an arc.
bool isCommonKind(PileKind kind) {
    return kind == PileKind::Common || kind == PileKind::SpeedFrogCommon;
}

// Without a resource manager this returns an empty text instead of dereferencing a null pointer.
TString lookUpText(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

// Sound is skipped when no sound manager exists, so the game still runs without audio.
void playEffect(int32_t id) {
    if (gSoundManager) {
        gSoundManager->playEffect(id);
    }
}

// As with playEffect, there is no sound manager check at any call site, only here.
void playMusic(int32_t id, int32_t repeats, int32_t transition) {
    if (gSoundManager) {
        gSoundManager->playSound(id, repeats, transition);
    }
}

// Without a sound manager the static overload still maps the level to an id, so the callers'
// playMusic gets a real id, which is then ignored.
int32_t musicIdForLevel(int32_t level) {
    return gSoundManager ? gSoundManager->musicForLevel(level)
                         : SoundManager::musicForLevel(level, 0);
}

// The card a hand lands on: the destination's top card, or the placeholder
// of an empty one.
CMNCard* cardUnder(CMNCardStack& dest) {
    // An empty stack with no placeholder gives null; both callers in doClientMove check for it.
    return dest.isEmpty() ? dest.getBaseCard() : dest.getTopCard();
}

// Compares only red against not red, so any two black cards match and any two red cards match,
// whatever their suits.
bool sameColour(const CMNCard& a, const CMNCard& b) {
    return a.isRed() == b.isRed();
}

// Null for movers that are not CLIPlayer or have no character object, so character animations and
// character-placed points are skipped for them.
CharacterObject* characterOf(CMNPlayer* player) {
    auto* client = dynamic_cast<CLIPlayer*>(player);
    return client != nullptr ? client->getCharacterObject() : nullptr;
}

}  // namespace

// Per-deal state is cleared before the base class changes state, so nothing that reacts to the
// change can see last deal's marks or undo ring.
void CLIGameInstance::setState(GameState value) {
    if (value == GameState::Countdown) {
        // A new deal: no card carries a shortcut mark yet.
        shortcutMarkedCards.clear();
        if (undoTracking) {
            resetUndoRing();
        }
    }
    // The check below reads the state back instead of using value, so it acts on the state the
    // base setter actually left.
    CMNGameInstance::setState(value);
    if (getState() == GameState::Playing) {
        // The time left on the shot clock when play starts, measured against the application
        // clock.
        lastTimeLeft = getShotClockDeadline() - gAppTime.load();
        // A paused game enters Playing without restarting the level-one music.
        if (!pausedMark) {
            playMusic(musicIdForLevel(1), 0, eMusicTransitionCut);
        }
    }
    // Buttons are refreshed after every state change, including one the base setter refused.
    updateActionButtons();
}

// A pile is busy while cards of an animated move are still in flight to or from it, or while its
// turn animation is pending. Stacks that are not CLIStack are never busy.
bool CLIGameInstance::hasMoveInProgress(const CMNCardStack* stack) const {
    const auto* pile = dynamic_cast<const CLIStack*>(stack);
    return pile != nullptr && (pile->movesInFlight > 0 || pile->turnPending);
}

// Immediate moves, and moves between piles that are not drawn, go straight to the rules. Otherwise
// an animation starts and the returned result is always empty, because the move is carried out
// through animateMove and not here.
CMNMoveResult CLIGameInstance::moveCards(const CMNMoveRequest& move, int32_t count) {
    auto* source = dynamic_cast<CLIStack*>(move.source);
    auto* dest = dynamic_cast<CLIStack*>(move.dest);
    if (move.immediate || source == nullptr || dest == nullptr) {
        return CMNGameInstance::moveCards(move, count);
    }
    // For example, asking for 3 cards from a pile of 2 logs the request and moves nothing.
    if (count < 1 || count > source->getNumCards()) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIGameInstance::moveCards--> cannot move [%d] cards from a pile of [%d]",
                        count, source->getNumCards());
        return {};
    }
    // Only the top card flies now; the others follow it one by one.
    std::unique_ptr<CMNCardStack> split = source->splitAt(source->getNumCards() - 1);
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    // A split that is not drawable is put back on the source, so no card is lost when no animation
    // can be built.
    if (hand == nullptr) {
        if (split) {
            source->appendStack(*split);
        }
        return {};
    }
    // Ownership passes to the scene; the hand stays a CLIStack known to the animation through
    // spec.hand.
    split.release();
    addSceneObject(std::unique_ptr<SceneObject>(hand));
    AnimatedMoveSpec spec;
    spec.player = dynamic_cast<CLIPlayer*>(move.player);
    spec.source = source;
    spec.dest = dest;
    spec.hand = hand;
    spec.cascadeLeft = count - 1;
    spec.cardCount = count;
    spec.turnOver = move.turnOver;
    // A negative duration keeps the spec's default duration.
    if (move.duration >= 0.0) {
        spec.duration = move.duration;
    }
    animateMove(spec);
    return {};
}

// A plain rules move carries no server figures, so doClientMove uses the rules' own points, text
// and progress.
CMNMoveResult CLIGameInstance::doMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    return doClientMove(move, hand, GivenMoveFigures{});
}

CMNMoveResult CLIGameInstance::applyMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    return CMNGameInstance::applyMove(move, hand);
}

// Wraps the rules' doMove with take-back data, bonuses, effects and the server report. Steps 1 to
// 7 must run before the rules, because they read the piles, streaks and lead as they were before
// the move.
CMNMoveResult CLIGameInstance::doClientMove(const CMNMoveRequest& move, CMNCardStack& hand,
                                            const GivenMoveFigures& given) {
    CMNPlayer* player = move.player;
    CMNCardStack* source = move.source;
    CMNCardStack* dest = move.dest;
    // Without both piles or with an empty hand, only the rules run, with no effects and no report.
    // This guard also keeps firstHandCard non-null below.
    if (source == nullptr || dest == nullptr || hand.isEmpty()) {
        return CMNGameInstance::doMove(move, hand);
    }
    const bool firstCard = move.clientFlagA;
    const bool ownMove = move.clientFlagB;
    const bool localMover = player != nullptr && player == localPlayer;
    const GameType gameType = settings.gameType;
    // The bottom card of the hand is the one that lands on the destination's top card.
    CMNCard* firstHandCard = hand.getBottomCard();

    // 1. The lead before the move.
    const int32_t leadBefore = getLeadingCommonCardCount();

    // 2. What the server needs to take the move back.
    CLIMoveTakeBack takeBack;
    takeBack.previousLastPlayerId = dest->getLastPlayerId();
    if (player != nullptr) {
        takeBack.previousLastDestinationId = player->getLastDestStackId();
        takeBack.previousStreak = player->getStreak();
    }
    takeBack.playedToCommon = firstHandCard->isPlayedToCommon() ? 1 : 0;
    takeBack.playedToTableau = firstHandCard->isPlayedToTableau() ? 1 : 0;
    // The source's current top card, or its placeholder, decides the uncovered flag; an empty
    // source without a placeholder leaves the default.
    if (const CMNCard* left = cardUnder(*source)) {
        takeBack.uncovered = left->isUncovered() ? 1 : 0;
    }

    // 3. Golf: a stock click that left a play on the table groans; every
    // fifth play in a row throws bonus suits.
    if (gameType == GameType::Golf && localMover) {
        // Each tableau top the waste could have taken is highlighted, and a single groan plays if
        // there was at least one.
        if (source->getKind() == PileKind::Stock) {
            bool missed = false;
            CMNCardStack* waste = player->getWaste();
            for (int32_t t = 0; waste != nullptr && t < player->getNumTableaus(); ++t) {
                CMNCard* top = player->getTableau(t)->getTopCard();
                if (top != nullptr && waste->canAcceptCard(top)) {
                    top->highlight();
                    missed = true;
                }
            }
            if (missed) {
                playEffect(eSoundGroan);
            }
        } else if (clientfig::streakThrowsSuits(gameType, settings.difficulty,
                                                player->getStreak() + 1)) {
            throwSuits(5);
            if (CharacterObject* character = characterOf(player)) {
                character->setState(eCharacterCelebrate, 0.0f);
            }
            if (clientfig::streakResetsBonus(gameType, settings.difficulty,
                                             player->getStreak() + 1)) {
                player->setBonusStreak(0);
            }
        }
    }

    // 4. Someone else played onto a common stack what the local player
    // could have played; and a held hand whose pile changed goes back.
    if (!localMover) {
        CMNCard* handTop = hand.getTopCard();
        if (isCommonKind(dest->getKind()) && player != nullptr && localPlayer != nullptr &&
            handTop != nullptr && handTop->getRank() != eRankAce &&
            localPlayer->highlightMatchingTopCard(handTop)) {
            playEffect(eSoundGroan);
        }
        // A hand the local player is holding goes back when its own pile is either pile of this
        // move, since that pile has just changed under it.
        if (heldHand != nullptr && heldHand->getSourceStack() != nullptr) {
            const int32_t ownPile = heldHand->getSourceStack()->getID();
            if (ownPile == source->getID() || ownPile == dest->getID()) {
                returnHeldHand(false);
            }
        }
    }

    // 5. The undo snapshot, before the move changes anything.
    if (firstCard && undoTracking && localMover && !player->getHintFlag() && !tutorialMode) {
        saveUndoSnapshot();
    }

    // 6. Counts before the move.
    const int32_t handCount = hand.getNumCards();
    const int32_t sourceCountBefore = source->getNumCards();
    const CMNCard* under = cardUnder(*dest);
    // -1 stands for no card under the hand.
    const int32_t underCardId = under != nullptr ? under->getID() : -1;

    // 7. The shortcut and middle-pile bonuses of a local game.
    bool bonusEarned = false;
    if (localMover && isLocalGame()) {
        if (gameType == GameType::Klondike || gameType == GameType::Freecell) {
            // The bonus pays when the card marked by the previous move is the one now going to a
            // Common pile. Any other move clears the pending bonus before testing for a new one.
            if (bonusCardPending && dest->getKind() == PileKind::Common &&
                firstHandCard == bonusCard) {
                bonusEarned = true;
                bonusCardPending = false;
                bonusCard = nullptr;
            } else {
                bonusCardPending = false;
                bonusCard = nullptr;
                CMNCard* left = source->getTopCard();
                CMNCard* destTop = dest->getTopCard();
                // A new bonus is set up when the card left on the source has the same rank and
                // colour as the destination's top card, for example 7 of diamonds left and 7 of
                // hearts under. A hand card that already set one up is skipped.
                if (left != nullptr && left->isFaceUp() && destTop != nullptr &&
                    destTop->getRank() == left->getRank() && sameColour(*destTop, *left) &&
                    shortcutMarkedCards.count(firstHandCard->getID()) == 0) {
                    shortcutMarkedCards.insert(firstHandCard->getID());
                    bonusCardPending = true;
                    bonusCard = left;
                }
            }
            // This also runs when the bonus has just been earned, because the pending flag is
            // cleared on that path too.
            if (!bonusCardPending) {
                player->setBonusStreak(0);
            }
        } else if (gameType == GameType::Thirteen) {
            // Every play from a Thirteen pile extends middleStreak and any other play resets it;
            // the 5th, 10th and each later fifth play earns the bonus.
            if (source->getKind() == PileKind::Thirteen) {
                ++middleStreak;
            } else {
                middleStreak = 0;
                player->setBonusStreak(0);
            }
            bonusEarned = middleStreak > 0 && middleStreak % 5 == 0;
        }
    }

    // 8. The rules.
    CMNMoveResult result = CMNGameInstance::doMove(move, hand);
    // A refused move ends here, so no suits, effects or server report follow. The state changed in
    // steps 3 to 7 stays as it was set.
    if (!result.made) {
        return result;
    }
    if (bonusEarned) {
        throwSuits(5);
    }

    // 9. The text the rules wrote, unless one was given.
    TString text = given.text.empty() ? result.streakText : given.text;

    // 10. The server's figures replace the rules' for moves it reports.
    const bool stockToWaste =
        source->getKind() == PileKind::Stock && dest->getKind() == PileKind::Waste;
    const bool wasteToStock =
        source->getKind() == PileKind::Waste && dest->getKind() == PileKind::Stock;
    // Only moves by others in an Internet game that the server reported use the server's figures;
    // stock-to-waste and waste-to-stock moves keep the rules' figures.
    if (given.given && (isInternetGame()) && player != nullptr && !ownMove && !stockToWaste &&
        !wasteToStock) {
        // The rules' points are swapped for the server's. With 100 points, 10 from the rules and
        // 12 from the server, the player ends on 102. Progress is corrected the same way, clamped
        // at 0 and only set when it changed.
        player->setPoints(player->getPoints() - result.points + given.points);
        const int64_t progress = static_cast<int64_t>(player->getProgress()) -
                                 static_cast<int64_t>(result.factor) + given.progress;
        if (progress != static_cast<int64_t>(player->getProgress())) {
            player->setProgress(static_cast<uint32_t>(progress < 0 ? 0 : progress), true);
        }
        result.points = given.points;
        result.factor = static_cast<uint32_t>(given.progress < 0 ? 0 : given.progress);
        // The shot clock restarts from the server's remaining seconds.
        shotClockDeadline = gAppTime.load() + given.serverClockSeconds;
    }

    // 11. Scoring effects.
    if (result.points != 0 || !text.empty()) {
        raiseMusicAfterMove(player, source, dest, leadBefore);
        if (localMover) {
            // The local player's points float above the destination pile, or above the origin when
            // the pile is not a scene object; points for others float above their character.
            showFloatingPoints(result.points,
                               dynamic_cast<SceneObject*>(dest) != nullptr
                                   ? dynamic_cast<SceneObject*>(dest)->getPosition()
                                   : gfx::Vec3{},
                               text);
            if (gameType == GameType::SpeedFrog && isLocalGame()) {
                const int32_t count = player->getStreak() + 1;
                if (clientfig::streakThrowsSuits(gameType, settings.difficulty, count)) {
                    throwSuits(5);
                }
                if (clientfig::streakResetsBonus(gameType, settings.difficulty, count)) {
                    player->setBonusStreak(0);
                }
            }
        } else if (CharacterObject* character = characterOf(player)) {
            showFloatingPoints(result.points, character->getPosition(), text);
        }
    }

    // 12. Sounds and effects by destination.
    playLandingEffects(player, source, dest, result.points, firstCard);

    // 13. The own move goes to the server; its piles wait for the answer.
    if (ownMove && session != nullptr && player != nullptr) {
        CLIMoveData data;
        // The local player's id is preferred over the mover's.
        data.playerId = localPlayer != nullptr ? localPlayer->getID() : player->getID();
        data.sourceStackId = source->getID();
        data.splitIndex = static_cast<uint8_t>(sourceCountBefore < 0 ? 0 : sourceCountBefore);
        data.destStackId = dest->getID();
        data.destTopCardId = underCardId;
        data.playerPoints = player->getPoints();
        data.playerProgress = static_cast<int32_t>(player->getProgress());
        data.movePoints = result.points;
        data.pointsFactor = static_cast<int32_t>(result.factor);
        data.cardsMoved = static_cast<uint8_t>(handCount);
        session->sendMove(data, takeBack);
        for (CMNCardStack* pile : {source, dest}) {
            if (auto* visible = dynamic_cast<CLIStack*>(pile)) {
                visible->setPickable(false);
                visible->locked = true;
                visible->waitForServer = true;
            }
        }
    }

    // 14. The rules' answer.
    return result;
}

// Works out a new music level by game type and plays the level's music only when it differs from
// the current one.
void CLIGameInstance::raiseMusicAfterMove(CMNPlayer* player, CMNCardStack* source,
                                          CMNCardStack* dest, int32_t leadBefore) {
    const GameType gameType = settings.gameType;
    int32_t level = musicLevel;
    switch (gameType) {
        case GameType::Thirteen:
            // Each new minimum of the middle pile plays a stinger, and Played13 plays on every
            // middle-pile play; the level follows the cards left.
            if (source->getKind() == PileKind::Thirteen) {
                const int32_t left = source->getNumCards();
                if (left < lowestMiddlePileCount) {
                    lowestMiddlePileCount = static_cast<int8_t>(left);
                    playMusic(eSound13imNewLow, 0, eMusicTransitionCut);
                }
                playEffect(eSoundPlayed13);
                level = clientfig::musicLevelAfterMove(gameType, musicLevel, left);
            }
            break;
        case GameType::Golf:
            // In Golf the level follows the destination's card count after the move.
            level = clientfig::musicLevelAfterMove(gameType, musicLevel, dest->getNumCards());
            break;
        case GameType::Klondike:
        case GameType::Freecell:
        case GameType::SpeedFrog:
            // The level moves only when the mover's common count now exceeds the highest count any
            // player had before the move.
            if (player != nullptr && player->getCommonStackCount() > leadBefore) {
                level = clientfig::musicLevelAfterMove(gameType, musicLevel,
                                                       player->getCommonStackCount());
            }
            break;
        default:
            break;
    }
    if (level != musicLevel) {
        setMusicLevel(level);
        playMusic(musicIdForLevel(level), -1, eMusicTransitionMeasure);
    }
}

// clientfig::landingEffects decides every sound, stinger, shake, particle and character reaction
// from the pile kinds, mover, points, first-card flag and destination size; this method only
// carries them out.
void CLIGameInstance::playLandingEffects(CMNPlayer* player, CMNCardStack* source,
                                         CMNCardStack* dest, int32_t points, bool firstCard) {
    const clientfig::Mover mover = player == nullptr       ? clientfig::Mover::Nobody
                                   : player == localPlayer ? clientfig::Mover::Local
                                                           : clientfig::Mover::Other;
    const clientfig::LandingEffects effects = clientfig::landingEffects(
        source->getKind(), dest->getKind(), mover, points, firstCard, dest->getNumCards());
    for (int32_t id : effects.effects) {
        playEffect(id);
    }
    if (effects.stinger >= 0) {
        playMusic(effects.stinger, 0, eMusicTransitionCut);
    }
    const auto* destObject = dynamic_cast<const SceneObject*>(dest);
    // Particles start at the origin when the destination is not a scene object.
    const gfx::Vec3 at = destObject != nullptr ? destObject->getPosition() : gfx::Vec3{};
    if (effects.shake && camera != nullptr) {
        camera->shake();
    }
    if (particleManager != nullptr) {
        if (effects.fire) {
            particleManager->addFire(at.x, at.y, at.z);
        }
        if (effects.fountain) {
            particleManager->addFountain(at.x, at.y, at.z);
        }
        if (effects.burst) {
            particleManager->addBurst(at.x, at.y, at.z);
        }
    }
    CharacterObject* character = characterOf(player);
    if (character != nullptr && effects.taunt) {
        character->setState(eCharacterTaunt, 0.0f);
    }
    // Picks celebrate or taunt at random, each about half the time.
    if (character != nullptr && effects.celebrateOrTaunt) {
        character->setState(plat::randomNext() % 2 == 0 ? eCharacterCelebrate : eCharacterTaunt,
                            0.0f);
    }
}

// Starts an animated play of a hand already split from the source. It returns false when the piles
// are locked or busy, with the cards put back and laid out again; hint mode and the undo prompt
// skip that check.
bool CLIGameInstance::playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                               std::unique_ptr<CMNCardStack> hand, bool turnOver) {
    auto* visibleHand = dynamic_cast<CLIStack*>(hand.get());
    auto* from = dynamic_cast<CLIStack*>(source);
    auto* to = dynamic_cast<CLIStack*>(dest);
    if (visibleHand == nullptr || from == nullptr || to == nullptr) {
        return CMNGameInstance::playHand(player, source, dest, std::move(hand), turnOver);
    }
    if (!hintMode && !undoPrompt &&
        (!areStacksUnlocked(source, dest) || hasMoveInProgress(source) ||
         hasMoveInProgress(dest))) {
        // The pile changed a moment ago or is busy: the player plans again.
        from->appendStack(*visibleHand);
        from->layoutCards(false);
        return false;
    }
    // The scene owns the hand from here on; the animation refers to it through spec.hand.
    hand.release();
    addSceneObject(std::unique_ptr<SceneObject>(visibleHand));
    AnimatedMoveSpec spec;
    spec.player = dynamic_cast<CLIPlayer*>(player);
    spec.source = from;
    spec.dest = to;
    spec.hand = visibleHand;
    spec.turnOver = turnOver;
    // The hand flies as one, so it has no card count: a count tells the
    // landing, the reversal, the roll-back and the snapshots that cards of
    // the move went ahead of the hand one by one.
    spec.arc = isCommonKind(source->getKind()) || isCommonKind(dest->getKind());
    animateMove(spec);
    return true;
}

// Turn animations are kept in turnMoves instead of going through animateMove. turnPending makes
// hasMoveInProgress report the pile busy, so playHand refuses moves to or from it meanwhile.
void CLIGameInstance::startTurnMove(CLIStack* stack, std::unique_ptr<CMNCardStack> split) {
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    // A split that is not a CLIStack goes back onto the pile, and no turn is started.
    if (hand == nullptr) {
        if (split) {
            stack->appendStack(*split);
        }
        return;
    }
    split.release();
    AnimatedMoveSpec spec;
    spec.source = stack;
    spec.dest = stack;
    spec.hand = hand;
    spec.turnMove = true;
    spec.turnOver = true;
    addSceneObject(std::unique_ptr<SceneObject>(hand));
    if (std::unique_ptr<AnimatedMove> turn = createAnimatedMove(spec, nullptr)) {
        turnMoves.push_back(std::move(turn));
    }
    stack->turnPending = true;
}

// makeUnpickable clears both the default and the current pickability before the turn. An empty
// pile gets no animation, but it is still made unpickable.
void CLIGameInstance::turnStackOver(CMNCardStack* stack, bool makeUnpickable) {
    auto* pile = dynamic_cast<CLIStack*>(stack);
    if (pile == nullptr) {
        CMNGameInstance::turnStackOver(stack, makeUnpickable);
        return;
    }
    if (makeUnpickable) {
        pile->setDefaultPickable(false);
        pile->setPickable(false);
    }
    if (pile->isEmpty()) {
        return;
    }
    // Splitting at 0 lifts the whole pile, which is then turned as one hand.
    startTurnMove(pile, pile->splitAt(0));
}

void CLIGameInstance::turnTopCardUp(CMNCardStack* stack) {
    auto* pile = dynamic_cast<CLIStack*>(stack);
    if (pile == nullptr) {
        CMNGameInstance::turnTopCardUp(stack);
        return;
    }
    CMNCard* top = pile->getTopCard();
    // Only a face-down top card is turned, and only that one card is split off.
    if (top == nullptr || top->isFaceUp()) {
        return;
    }
    startTurnMove(pile, pile->splitAt(pile->getNumCards() - 1));
}

void CLIGameInstance::throwSuitsOf(int32_t count, bool small) {
    for (int32_t i = 0; i < count; ++i) {
        auto suit = std::make_unique<FlyingSuitObject>();
        suit->device = device;
        suit->game = this;
        suit->camera = camera;
        suit->particles = particleManager;
        suit->small = small;
        // The restore sets the suit up (a throw of its own); an init before
        // it would draw a second throw and, for a small suit, a second trail.
        suit->restoreDeviceObjects();
        addSceneObject(std::move(suit));
    }
}

// A tutorial that forbids bonus balls gets no suits, and the counters keep their old values.
void CLIGameInstance::throwSuits(int32_t count) {
    if (tutorialMode && !getClientTutorial().allowsBonusBalls()) {
        return;
    }
    throwSuitsOf(count, false);
    // Every new throw resets the catch count, so only catches from the latest throw lead to the
    // small suit.
    suitsThrown = count;
    suitsCaught = 0;
}

void CLIGameInstance::throwSmallSuits(int32_t count) {
    if (tutorialMode && !getClientTutorial().allowsBonusBalls()) {
        return;
    }
    throwSuitsOf(count, true);
}

// Small suits are not counted. Catching every big suit of the latest throw, for example the 5th of
// 5, throws one small suit.
void CLIGameInstance::onSuitCaught(bool small) {
    if (small) {
        return;
    }
    ++suitsCaught;
    if (suitsCaught == suitsThrown) {
        throwSmallSuits(1);
    }
}

void CLIGameInstance::onSuitRendered(bool) {}

void CLIGameInstance::showFloatingPoints(int32_t points, const gfx::Vec3& at,
                                         const TString& suffix) {
    // The plus sign comes from the resource text, so it follows the loaded language.
    const TString text =
        clientfig::floatingPointsText(points, lookUpText(u"cliGame.plusSign"), suffix);
    // Negative points are shown in red.
    showFloatingText(at, text, points < 0);
}

void CLIGameInstance::showFloatingText(const gfx::Vec3& at, const TString& text, bool red) {
    auto floating = std::make_unique<FloatingTextObject>();
    floating->text = text;
    // The text starts 20 units above the given point.
    floating->setPosition(at.x, at.y + 20.0f, at.z);
    floating->camera = camera;
    floating->device = device;
    floating->game = this;
    if (red) {
        initMaterial(floating->ownMaterial, 1, 0, 0, 1);
        floating->useOwnMaterial = true;
    }
    addSceneObject(std::move(floating));
}

TextBubbleObject* CLIGameInstance::showTextBubble(const TString& text, const gfx::Vec3& at,
                                                  SceneObject* arrowTarget) {
    auto bubble = std::make_unique<TextBubbleObject>();
    bubble->setText(text);
    bubble->setPosition(at.x, at.y, at.z);
    bubble->camera = camera;
    bubble->device = device;
    bubble->game = this;
    bubble->targetObject = arrowTarget;
    if (arrowTarget != nullptr) {
        bubble->setTargetPoint(arrowTarget->getPosition());
    }
    bubble->updateArrow();
    bubble->initDeviceObjects();
    bubble->restoreDeviceObjects();
    // The pointer is taken before the move, because bubble is empty after std::move.
    TextBubbleObject* shown = bubble.get();
    addSceneObject(std::move(bubble));
    return shown;
}

void CLIGameInstance::setFirstLight(bool on) {
    // Light 0 is toggled only when a device exists and the scene has at least one light.
    if (device != nullptr && !lights.empty()) {
        device->lightEnable(0, on);
    }
}

// Turns off the first light and sets the text ambient while drawing, then restores both: the
// ambient first, the light last.
void CLIGameInstance::drawLit3DText(const TString& text, bool large) {
    if (device == nullptr) {
        return;
    }
    setFirstLight(false);
    device->setRenderState(gfx::RenderState::Ambient, kTextAmbient);
    drawTextInFont(text, large);
    device->setRenderState(gfx::RenderState::Ambient, kSceneAmbient);
    setFirstLight(true);
}

void CLIGameInstance::drawText3D(const TString& text, int32_t style) {
    // The scene objects' texts: the floating points in the large font, the
    // bubbles and labels in the label font. The white ambient light gives the
    // text its material's ambient colour whole; the table light alone would
    // shade it by its normals (the glyph corners' own x and y), darkest
    // where they face away from the light.
    if (device != nullptr) {
        device->setRenderState(gfx::RenderState::Ambient, kTextAmbient);
    }
    // Any style other than kText3DLarge uses the label font.
    drawTextInFont(text, style == SceneGame::kText3DLarge);
    if (device != nullptr) {
        device->setRenderState(gfx::RenderState::Ambient, kSceneAmbient);
    }
}

// A missing font draws nothing: the large font for large text, fontBauhaus for any other.
void CLIGameInstance::drawTextInFont(const TString& text, bool large) {
    if (large) {
        if (largeFont != nullptr) {
            largeFont->render3DText(text,
                                    kFont3DCentered | kFont3DTwoSided | kFont3DFilterAnisotropic);
        }
    } else if (fontBauhaus) {
        fontBauhaus->renderBitmap3DText(text, false);
    }
}

// Repeating the current level does nothing, so the sound manager's intensity is set only on real
// changes.
void CLIGameInstance::setMusicLevel(int32_t level) {
    if (level == musicLevel) {
        return;
    }
    musicLevel = level;
    if (gSoundManager) {
        gSoundManager->setMusicIntensity(static_cast<int>(settings.gameType), level);
    }
}

// Only SpeedFrog raises its music by progress; any other game type returns at once.
void CLIGameInstance::raiseMusicByProgress(uint32_t progress) {
    if (settings.gameType != GameType::SpeedFrog) {
        return;
    }
    const int32_t level = clientfig::musicLevelByProgress(musicLevel, progress);
    if (level != musicLevel) {
        setMusicLevel(level);
        playMusic(musicIdForLevel(level), -1, eMusicTransitionMeasure);
    }
}

// The highest common-pile count among all players; 0 when there are none.
int32_t CLIGameInstance::getLeadingCommonCardCount() {
    int32_t lead = 0;
    for (const auto& player : players) {
        lead = std::max(lead, player->getCommonStackCount());
    }
    return lead;
}

// Finds the sent move by request number and corrects the local player's figures by the server's
// difference. For example, if the move was sent with 100 points and the server answers 104, 4 is
// added to the current points, which keeps any points gained since.
void CLIGameInstance::confirmOwnMove(int32_t moveId, int32_t sourceId, int32_t destId,
                                     int32_t points, int32_t progress, double clockSeconds,
                                     int32_t serverStallCount) {
    CLIPendingMove* sent = nullptr;
    for (const auto& pending : sentMoves) {
        if (pending && pending->message && pending->message->requestNumber == moveId) {
            sent = pending.get();
            break;
        }
    }
    if (sent != nullptr && localPlayer != nullptr && sent->message->type == eNetMsgMove) {
        const CMNMoveMessage& message = *sent->message;
        localPlayer->setPoints(localPlayer->getPoints() + points - message.playerPoints);
        const int64_t corrected =
            static_cast<int64_t>(localPlayer->getProgress()) + progress - message.playerProgress;
        // Progress is corrected the same way, through a 64-bit value that the clamped setter keeps
        // in range.
        localPlayer->setProgressClamped(corrected, false);
    }
    CMNCardStack* source = findStack(sourceId);
    CMNCardStack* dest = findStack(destId);
    // The piles are unlocked even when no matching sent move was found.
    for (CMNCardStack* pile : {source, dest}) {
        if (auto* visible = dynamic_cast<CLIStack*>(pile)) {
            visible->setPickable(true);
            visible->locked = false;
            visible->waitForServer = false;
            visible->setPendingMoveID(-1);
        }
    }
    removeSentMove(moveId);
    // The stall count and shot clock both come from the server's answer before finishMove runs.
    remoteStallCount = serverStallCount;
    shotClockDeadline = gAppTime.load() + clockSeconds;
    finishMove(source, dest);
}

// Loads the text and puts the name in place of the player-name token.
static TString withPlayerName(std::u16string_view key, const TString& name) {
    TString text = lookUpText(key);
    replaceToken(text, kTokenPlayerName, name);
    return text;
}

TString CLIGameInstance::getWinnerText(const TString& name) {
    return withPlayerName(u"cliGame.winnerIs", name);
}

TString CLIGameInstance::getPlayerBeatYouText(const TString& name) {
    return withPlayerName(u"cliGame.playerBeatYou", name);
}

TString CLIGameInstance::getPlayerStateText(int32_t playerState) {
    static constexpr const char16_t* kKeys[] = {
        u"cliGame.playerStateActive",    u"cliGame.playerStateUnconfirmed",
        u"cliGame.playerStateRejoining", u"cliGame.playerStateQuit",
        u"cliGame.playerStateKicked",    u"cliGame.playerStateLostNet",
        u"cliGame.playerStateTimedOut",  u"cliGame.playerStateRemoved",
    };
    // An out-of-range state, such as 8 or -1, gets fixed English text instead of a looked-up one.
    if (playerState < 0 || playerState >= static_cast<int32_t>(std::size(kKeys))) {
        return TString(u"Player State Unknown");
    }
    return lookUpText(kKeys[playerState]);
}
