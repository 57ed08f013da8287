// Animated moves (every card that changes pile flies there and is judged by
// the rules when it lands) and the per-frame update.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "ai/AICardStack.h"
#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "core/OVTrace.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleEffects.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneLight.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "platform/Random.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Moves onto one pile land at least this far apart, in the order made.
constexpr double kArrivalGap = 0.01;
// Seconds left on the shot clock at which the warning sound starts.
constexpr int32_t kClockWarningSeconds = 5;
// Seconds after the results appear, or after the prompt was hidden, before the continue prompt
// shows; stepContinuePrompt restarts the timer at each switch.
constexpr double kPromptShowAfter = 0.4;
// Seconds the continue prompt stays shown before it hides, so it blinks: shown for 15 s, hidden
// for 0.4 s, shown again.
constexpr double kPromptHideAfter = 15.0;

// Lets callers play a sound without checking for a sound manager; with none, nothing plays.
void playEffect(int sound) {
    if (gSoundManager) {
        gSoundManager->playEffect(sound);
    }
}

bool isStockToWaste(PileKind from, PileKind to) {
    return from == PileKind::Stock && to == PileKind::Waste;
}

bool isWasteToStock(PileKind from, PileKind to) {
    return from == PileKind::Waste && to == PileKind::Stock;
}

// The profiler's bracket around the planner's bookkeeping of a landed move.
class TraceSample {
public:
    // Begins the sample when constructed and ends it when destroyed, so the sample covers the
    // whole enclosing scope, early returns included. Copying is deleted so one sample is never
    // ended twice.
    explicit TraceSample(const char16_t* label) : name(label) { gTrace.beginSample(name, 20); }
    ~TraceSample() { gTrace.endSample(name); }
    TraceSample(const TraceSample&) = delete;
    TraceSample& operator=(const TraceSample&) = delete;

private:
    // Kept so the destructor ends the same sample it began.
    TString name;
};

// A missing card gives 0; otherwise rank, suit and face-up state are packed by aiCardByte into the
// byte the planner reads.
uint8_t aiByteOf(const CMNCard* card) {
    if (card == nullptr) {
        return 0;
    }
    return aiCardByte(static_cast<uint8_t>(card->getRank()), static_cast<uint8_t>(card->getSuit()),
                      card->isFaceUp());
}

// A missing hand or an empty hand gives a roll of 0, the value createAnimatedMove treats as the
// first face.
float rollOfTop(const CLIStack* hand) {
    const CLICard* top = hand != nullptr ? hand->topCard() : nullptr;
    return top != nullptr ? top->roll : 0.0f;
}

// Makes sure a pile's own pickable setting is known before the move makes it
// unpickable, so releasing the move gives that setting back.
void makeUnpickable(CLIStack& pile) {
    // The default is recorded only once, so a second move over a pile that is already unpickable
    // does not record false as its own setting.
    if (!pile.defaultPickableRecorded) {
        pile.setDefaultPickable(pile.pickable);
    }
    pile.setPickable(false);
}

// Sets the lock and both busy marks together. createAnimatedMove applies it to the hand, the
// source and the destination.
void lockForMove(CLIStack& pile) {
    pile.locked = true;
    pile.busyMarks[0] = true;
    pile.busyMarks[1] = true;
}

// Takes `count` cards off the source's top and puts them under the hand's
// cards, in the order they had on the source.
void gatherUnderHand(CLIStack& source, CLIStack& hand, int32_t count) {
    // Asking for more cards than the source holds takes all of them; zero or fewer changes
    // nothing.
    count = std::min(count, source.getNumCards());
    if (count <= 0) {
        return;
    }
    std::vector<CMNCard*> below;
    below.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Removing from the top fills `below` top card first. Example: source ... A B C with C on
        // top and count 2 gives below = [C, B].
        below.push_back(source.removeTopCard(true));
    }
    std::vector<CMNCard*> held;
    // Empties the hand, its top card first, until removeTopCard returns null.
    while (CMNCard* card = hand.removeTopCard(false)) {
        held.push_back(card);
    }
    // Adding `below` back to front restores the source order (B, then C). Adding `held` back to
    // front puts the hand's own cards back on top in their old order.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        hand.addCard(*it);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        hand.addCard(*it);
    }
}

// Flips the card's face; a null card is ignored.
void turnCard(CMNCard* card) {
    if (card != nullptr) {
        card->setFaceUp(!card->isFaceUp());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Making moves

void CLIGameInstance::animateMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                                  const SceneHandMove& how) {
    // For an internet game the landing takes the lockUntilConfirmed branch of completeAnimatedMove
    // instead of the local rules branch.
    AnimatedMoveSpec spec;
    spec.player = localPlayer;
    spec.source = source;
    spec.dest = dest;
    spec.hand = hand;
    spec.lockUntilConfirmed = isInternetGame();
    spec.dragged = how.dragged;
    spec.arc = how.arc;
    spec.noTarget = how.noTarget;
    spec.recentlyChanged = how.recentlyChanged;
    animateMove(spec);
}

void CLIGameInstance::animateMove(const AnimatedMoveSpec& spec) {
    // A hand still held from a pile this move changes goes back first, through
    // returnHeldHand(false), before the move flies.
    if (heldHand != nullptr && heldHand != spec.hand) {
        const CLIStack* heldFrom = heldHand->sourcePile();
        if (heldFrom != nullptr &&
            ((spec.source != nullptr && heldFrom->getID() == spec.source->getID()) ||
             (spec.dest != nullptr && heldFrom->getID() == spec.dest->getID()))) {
            returnHeldHand(false);
        }
    }
    AnimatedMoveSpec flight = spec;
    // The sentinel duration tells createAnimatedMove to keep the time that computeMovePath picked.
    flight.duration = AnimatedMoveSpec::kFlightRulesDuration;
    pushAnimatedMove(flight);
}

void CLIGameInstance::pushAnimatedMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                                       const SceneHandMove& how) {
    // Builds the same spec as animateMove but leaves lockUntilConfirmed and duration at the spec's
    // defaults, and never returns a held hand.
    AnimatedMoveSpec spec;
    spec.player = localPlayer;
    spec.source = source;
    spec.dest = dest;
    spec.hand = hand;
    spec.dragged = how.dragged;
    spec.arc = how.arc;
    spec.noTarget = how.noTarget;
    spec.recentlyChanged = how.recentlyChanged;
    pushAnimatedMove(spec);
}

void CLIGameInstance::pushAnimatedMove(const AnimatedMoveSpec& spec) {
    // With no predecessor the end position is worked out from the destination's current top card.
    std::unique_ptr<AnimatedMove> move = createAnimatedMove(spec, nullptr);
    if (move) {
        queueAnimatedMove(std::move(move));
    }
}

std::unique_ptr<AnimatedMove> CLIGameInstance::createAnimatedMove(const AnimatedMoveSpec& spec,
                                                                  AnimatedMove* predecessor) {
    // With a pile missing no move is made: if hand and source exist, the hand's cards go back onto
    // the source and the hand is marked dead, so removeDeadObjects disposes of it. The caller gets
    // null and queues nothing.
    if (spec.source == nullptr || spec.dest == nullptr || spec.hand == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIGameInstance::createAnimatedMove--> move without source, "
                        u"destination or hand");
        if (spec.hand != nullptr && spec.source != nullptr) {
            spec.source->appendStack(*spec.hand);
            spec.source->layoutCards(true);
            spec.hand->dead = true;
        }
        return nullptr;
    }
    CLIStack* source = spec.source;
    CLIStack* dest = spec.dest;
    CLIStack* hand = spec.hand;

    bool endsGame = spec.endsGame;
    // A follower belongs to a move whose going out was judged when it was made.
    if (isLocalGame() && !spec.isFollower && spec.player != nullptr && hand->sourcePile() != dest &&
        spec.player->isGoingOutMove(source, dest)) {
        finishAnimatedMoves(false, false, true);
        finalMovePlaying = true;
        endsGame = true;
    }

    auto move = std::make_unique<AnimatedMove>();
    move->player = spec.player;
    move->source = source;
    move->dest = dest;
    move->hand = hand;
    move->lockUntilConfirmed = spec.lockUntilConfirmed;
    move->turnOver = spec.turnOver;
    // A negative follower count is clamped to 0; cascadeTotal keeps the starting count while
    // cascadeLeft counts down.
    move->cascadeLeft = std::max(0, spec.cascadeLeft);
    move->cascadeTotal = move->cascadeLeft;
    move->cardCount = spec.cardCount;
    move->dragged = spec.dragged;
    move->recentlyChanged = spec.recentlyChanged;
    move->isFollower = spec.isFollower;
    // A move that still has followers to spawn does not release its locks; releasesLocks becomes
    // true once the cascade is done or stops early.
    move->releasesLocks = move->cascadeLeft <= 0;
    move->turnMove = spec.turnMove;
    move->points = spec.points;
    move->progress = spec.progress;
    move->rescore = spec.rescore;
    move->noTarget = spec.noTarget;
    move->arc = spec.arc;
    move->endsGame = endsGame;
    move->announceValid = spec.announceValid;
    move->serverClockSeconds = spec.serverClockSeconds;

    // With no player given, the source pile's owner is marked busy.
    CMNPlayer* mover = spec.player != nullptr ? spec.player : source->getOwner();
    if (mover != nullptr) {
        mover->setBusy(true);
    }
    // The hand starts at the source's scale; stepFlights blends it toward the destination's scale.
    hand->setScale(source->scale);
    // Hand, source and destination all stay locked and unpickable during the flight.
    // makeUnpickable records each pile's own setting before clearing it.
    makeUnpickable(*hand);
    lockForMove(*hand);
    lockForMove(*source);
    lockForMove(*dest);
    makeUnpickable(*source);
    makeUnpickable(*dest);
    // countedDest keeps the pile whose count was raised, even after reverseAnimatedMove swaps
    // source and dest.
    ++dest->movesInFlight;
    move->countedDest = dest;
    if (spec.turnMove) {
        source->turnPending = true;
    }
    // Sets the tangents, the duration and cascadeFraction before any override below.
    computeMovePath(*move);

    // For a dragged hand this is the drop point, so the flight starts where the cards were let go.
    move->startPos = hand->position;
    move->startRoll = rollOfTop(hand);
    move->endRoll = move->startRoll;
    if (move->turnOver) {
        // A roll between the two faces turns to the face it is further from.
        move->endRoll = std::fabs(move->startRoll) < kPi / 2 ? kPi : 0.0f;
    }
    move->startTime = gAppTime.load();
    // Only an explicit duration replaces the one computeMovePath chose; followers pass their
    // leader's duration here.
    if (spec.duration != AnimatedMoveSpec::kFlightRulesDuration) {
        move->duration = spec.duration;
    }

    // A landing with no flight time cannot spawn followers one by one, so all waiting cards join
    // the hand now. With cardCount cleared, landWithRules counts the cards in the hand instead.
    if (move->duration == 0.0 && move->cascadeLeft > 0) {
        gatherUnderHand(*source, *hand, move->cascadeLeft);
        move->cascadeLeft = 0;
        move->cascadeTotal = 0;
        move->cardCount = 0;
        move->releasesLocks = true;
    }

    // A follower lands one slot past its predecessor, which has not landed yet, so the target is
    // the predecessor's end position plus one card offset rather than the destination's top.
    if (predecessor != nullptr) {
        move->destIndex = predecessor->destIndex + 1;
        gfx::Vec3 step;
        dest->getCardOffset(step, move->destIndex, -1, false);
        move->endPos = predecessor->endPos + step;
    } else {
        // Otherwise the index is the destination's card count, and the target is its first card
        // position when empty or one offset past its top card.
        move->destIndex = dest->getNumCards();
        const CLICard* top = dest->topCard();
        if (top == nullptr) {
            dest->getFirstCardPosition(move->endPos);
        } else {
            gfx::Vec3 topAt;
            top->getWorldPosition(topAt);
            gfx::Vec3 step;
            dest->getCardOffset(step, move->destIndex, -1, false);
            move->endPos = topAt + step;
        }
        // A stock click restarts the waste fan and slides the waste cards over 90% of the flight
        // (0.25 s gives 0.225 s). The pile's layout slide time is swapped in for one layout, then
        // restored.
        if (source->pileKind() == PileKind::Stock && dest->pileKind() == PileKind::Waste) {
            dest->fannedCount = 0;
            dest->wasteSlideTime = move->duration > 0 ? 0.9 * move->duration : 0.0;
            if (move->duration > 0) {
                const double before = dest->layoutSlideDuration;
                dest->layoutSlideDuration = dest->wasteSlideTime;
                dest->layoutCards(true);
                dest->layoutSlideDuration = before;
            }
        }
    }

    // Never overtakes a flight onto the same pile (one landing at once is
    // not in flight).
    for (const std::unique_ptr<AnimatedMove>& other : animatedMoves) {
        // Any flight to the same pile that would land at the same time or later pushes this one to
        // that flight's duration plus kArrivalGap. Example: a new 0.25 s move beside a 0.5 s
        // flight that lands later becomes 0.51 s. The check repeats for each flight against the
        // updated duration.
        if (other->dest == dest && other->duration > 0 &&
            other->startTime + other->duration >= move->startTime + move->duration) {
            move->duration = other->duration + kArrivalGap;
        }
    }
    return move;
}

// Picks a Hermite path and a time from who moves and between which pile kinds. Tangent y values
// shape the arc: a positive start value lifts the cards and a negative end value brings them down.
// A duration of 0 makes queueAnimatedMove land the move at once. The mover falls back to the
// source owner, then the destination owner; seat 0 counts as local, and a missing pile reads as
// Deck.
void CLIGameInstance::computeMovePath(AnimatedMove& move) {
    CMNPlayer* mover = move.player;
    if (mover == nullptr && move.source != nullptr) {
        mover = move.source->getOwner();
    }
    if (mover == nullptr && move.dest != nullptr) {
        mover = move.dest->getOwner();
    }
    const bool local = mover != nullptr && mover->getSeat() == 0;
    const PileKind from = move.source != nullptr ? move.source->pileKind() : PileKind::Deck;
    const PileKind to = move.dest != nullptr ? move.dest->pileKind() : PileKind::Deck;
    const bool stockToWaste = isStockToWaste(from, to);
    const bool wasteToStock = isWasteToStock(from, to);

    float endY = 0.0f;
    float startY = 0.0f;
    double duration = 0.0;
    float fraction = 0.0f;
    auto set = [&](float end, float start, double seconds) {
        endY = end;
        startY = start;
        duration = seconds;
    };

    if (move.turnMove && from == PileKind::Common) {
        set(-200, 200, 0.5);
    } else if ((from == PileKind::SpeedFrogDeck && to == PileKind::SpeedFrogCommon) ||
               (from == PileKind::SpiderStock && to == PileKind::SpiderTableau)) {
        set(-300, 300, 0.5);
    } else if (local) {
        // Only a drag dropped on no target, onto a pile changed shortly before, flies back visibly
        // (0.19 s); other local moves mostly land at once.
        if (move.dragged && move.noTarget && move.recentlyChanged) {
            set(-100, 0, 0.19);
        } else if (move.dragged && move.noTarget) {
            set(-100, 0, 0.0);
        } else if (move.dragged) {
            set(0, 0, 0.025);
        } else if (move.turnMove &&
                   (from == PileKind::Tableau || from == PileKind::SpiderTableau)) {
            set(-200, 200, 0.0);
        } else if (move.turnMove) {
            set(0, 0, 0.0);
        } else if (stockToWaste || wasteToStock) {
            set(-300, 300, 0.0);
            // Followers of a stock click start once the leader has passed 5% of its flight (see
            // stepFlights); otherwise the fraction stays 0.
            fraction = 0.05f;
        } else if (from == PileKind::Stock && to == PileKind::GolfWaste) {
            set(-200, 200, 0.0);
        } else if (move.arc && to == PileKind::Common) {
            set(-200, -200, 0.0);
        } else if (move.arc && from == PileKind::GolfTableau && to == PileKind::GolfWaste) {
            set(-200, 200, 0.0);
        } else {
            set(0, 0, 0.0);
        }
        // A rescore or a move ruled valid always flies visibly with a high arc, whatever case
        // matched above.
        if (move.rescore || move.announceValid) {
            set(-300, 300, 0.5);
        }
    } else if (move.turnMove && from == PileKind::Tableau) {
        set(-20, 20, 0.25);
    } else if (move.turnMove) {
        set(0, 0, 0.0);
    } else if (stockToWaste) {
        set(-30, 30, 0.25);
        fraction = 0.05f;
    } else if (wasteToStock) {
        set(-30, 30, 0.1);
        fraction = 0.05f;
    } else if (to == PileKind::SpeedFrogCommon) {
        set(0, 0, 0.0);
    } else if (to == PileKind::Common && from != PileKind::Common) {
        set(-30, 30, 0.0);
    } else if (from == PileKind::Common && to != PileKind::Common) {
        set(-30, 30, 0.5);
    } else if (from == PileKind::Common && to == PileKind::Common) {
        set(-200, 200, 0.25);
    } else {
        set(-40, 40, 0.5);
    }

    // A hint shows its move slowly enough to follow.
    if (mover != nullptr && mover->getHintFlag()) {
        // A hint keeps the arc chosen above for stock and turn moves and only slows them; other
        // hinted moves get a high arc over 1 s.
        if (stockToWaste) {
            duration = 0.5;
        } else if (wasteToStock) {
            duration = 0.25;
        } else if (move.turnMove) {
            duration = 0.5;
        } else {
            set(-300, 300, 1.0);
        }
    }
    // The tangents have only a y part, so the path bends up and down and not sideways.
    move.endTangent = gfx::Vec3{0, endY, 0};
    move.startTangent = gfx::Vec3{0, startY, 0};
    move.duration = duration;
    move.cascadeFraction = fraction;
}

// A flight with time goes to animatedMoves for stepFlights. A zero-time move is also pushed into
// the list first, so landing code that scans the list sees it. It is then completed, taken out and
// released. If it ended the game, the game ends after it is gone.
void CLIGameInstance::queueAnimatedMove(std::unique_ptr<AnimatedMove> move) {
    if (!move) {
        return;
    }
    if (move->duration > 0) {
        const bool fromCommon = move->source->pileKind() == PileKind::Common;
        const bool toCommon = move->dest->pileKind() == PileKind::Common;
        animatedMoves.push_back(std::move(move));
        if (fromCommon && !toCommon) {
            // The worry sound plays as a card starts leaving a common pile for another kind of
            // pile.
            playEffect(eSoundWorryBack);
        }
        return;
    }
    if (heldHand != nullptr && move->hand == heldHand) {
        // Marks the held hand as returning when this instant landing is that hand's own move.
        heldHand->returning = true;
    }
    AnimatedMove* landing = move.get();
    animatedMoves.push_back(std::move(move));
    bool endsGameNow = false;
    completeAnimatedMove(*landing, endsGameNow);
    // Null when the landing already took the record out of the list.
    std::unique_ptr<AnimatedMove> done = takeAnimatedMove(landing);
    if (done) {
        done->release();
    }
    if (endsGameNow) {
        onFinalMoveLanded();
    }
}

// Gives ownership of the record back to the caller and erases it from the list. It returns null
// when the record is no longer listed.
std::unique_ptr<AnimatedMove> CLIGameInstance::takeAnimatedMove(const AnimatedMove* move) {
    for (auto it = animatedMoves.begin(); it != animatedMoves.end(); ++it) {
        if (it->get() == move) {
            std::unique_ptr<AnimatedMove> taken = std::move(*it);
            animatedMoves.erase(it);
            return taken;
        }
    }
    return nullptr;
}

void CLIGameInstance::spawnCascadeFollower(AnimatedMove& move) {
    CLIStack* source = move.source;
    // An emptied source ends the cascade early and lets the leader release its locks.
    if (move.cascadeLeft <= 0 || source == nullptr || source->isEmpty()) {
        if (move.cascadeLeft > 0) {
            gLog.logMessage(eLogLevelInfo,
                            u"CLIGameInstance::spawnCascadeFollower--> pile [%d] ran out of "
                            u"cards for the cascade",
                            source != nullptr ? source->getID() : -1);
            move.cascadeLeft = 0;
            move.releasesLocks = true;
        }
        return;
    }
    // Splitting at the last index takes just the top card off as its own stack.
    std::unique_ptr<CMNCardStack> split = source->splitAt(source->getNumCards() - 1);
    CLIStack* hand = dynamic_cast<CLIStack*>(split.get());
    // A split that is not a scene pile goes back onto the source, and the cascade stops there.
    if (hand == nullptr) {
        if (split != nullptr) {
            source->appendStack(*split);
        }
        move.cascadeLeft = 0;
        move.releasesLocks = true;
        return;
    }
    // Ownership of the new hand moves from the split pointer to the scene's object list.
    split.release();
    addSceneObject(std::unique_ptr<SceneObject>(hand));

    AnimatedMoveSpec spec;
    spec.player = move.player;
    spec.source = source;
    spec.dest = move.dest;
    spec.hand = hand;
    spec.lockUntilConfirmed = move.lockUntilConfirmed;
    spec.turnOver = move.turnOver;
    // The follower carries one fewer waiting card and the leader's duration. isFollower skips the
    // going-out check, and a clock of -1 marks it as having no server figures.
    spec.cascadeLeft = move.cascadeLeft - 1;
    spec.cardCount = move.cardCount;
    spec.duration = move.duration;
    spec.isFollower = true;
    spec.serverClockSeconds = -1.0;
    std::unique_ptr<AnimatedMove> follower = createAnimatedMove(spec, &move);
    // Each record spawns at most one follower, so a cascade is a chain: the follower spawns the
    // next.
    move.cascadeLeft = 0;
    if (!follower) {
        return;
    }
    follower->noCheck = move.noCheck;
    // The game-ending flag moves down the chain, so only the last card of a cascade can end the
    // game.
    follower->endsGame = move.endsGame;
    move.endsGame = false;
    if (move.noCheck) {
        // A move landing without checks hands the count of remaining cards to its follower;
        // finishReversedMoves moves that many cards in one step.
        follower->followersAtOnce = follower->cascadeLeft;
        move.followersAtOnce = 0;
    }
    // Followers wait in cascadeMoves, so stepFlights' pass over animatedMoves never sees the list
    // grow; update queues them after the pass.
    cascadeMoves.push_back(std::move(follower));
}

// ---------------------------------------------------------------------------
// Landing

bool CLIGameInstance::landWithRules(AnimatedMove& move, int32_t cardsInHand, bool firstCard) {
    // Judges and applies one landing through the game rules. Server-reported moves, and moves
    // ruled valid, go through applyMoveWithFigures so the server's figures or the notice are
    // shown. A made move stores its points, and the result factor truncated to an integer as
    // progress.
    CMNMoveRequest request;
    request.player = move.player;
    request.source = move.source;
    request.dest = move.dest;
    request.turnOver = move.turnOver;
    request.clientFlagA = firstCard;
    request.clientFlagB = false;
    // A move the server reported lands with the server's figures.
    GivenMoveFigures given;
    // A clock value of 0 or more marks a move the server reported; followers and shared-deck deals
    // carry -1.
    if (move.serverClockSeconds >= 0.0) {
        given.given = true;
        given.serverClockSeconds = move.serverClockSeconds;
        given.points = move.points;
        given.progress = move.progress;
    }
    // An own move that was taken back and is now ruled valid says so beside
    // its points.
    if (move.announceValid && gResourceManager) {
        given.text = gResourceManager->getText(u"cliGame.moveRuledValid");
    }
    const bool withFigures = given.given || !given.text.empty();
    const CMNMoveResult result = withFigures ? applyMoveWithFigures(request, *move.hand, given)
                                             : applyMove(request, *move.hand);
    if (result.made) {
        move.points = result.points;
        move.progress = static_cast<int32_t>(result.factor);
    }
    // Only the last card of a cascade goes on to report and lay out. Example: a 3-card cascade has
    // totals 2, 1 and 0, so only the third landing passes here.
    if (move.cascadeTotal != 0) {
        return result.made;
    }

    const PileKind from = move.source->pileKind();
    const PileKind to = move.dest->pileKind();
    const bool stockMove = isStockToWaste(from, to) || isWasteToStock(from, to);
    // Count: an explicit cardCount of 1 or more wins. Otherwise a stock move with an empty hand
    // counts one click's worth of cards, and any other move counts the cards in the hand.
    int32_t count = cardsInHand;
    if (move.cardCount >= 1) {
        count = move.cardCount;
    } else if (stockMove && count < 1) {
        count = settings.numCardsPerStockClick;
    }
    // Online, a stock click by the local player is sent to the server and counted; in a local game
    // every made move is told to the planner instead.
    if (!isLocalGame()) {
        if (move.player != nullptr && move.player == localPlayer && stockMove) {
            if (session != nullptr) {
                session->sendStockClick(localPlayer->getID());
            }
            pushStockClickCount(count, isWasteToStock(from, to));
        }
    } else if (result.made) {
        tellPlannerOfMove(move, count);
    }
    // Both piles are laid out again whether or not the move was made.
    move.dest->layoutCards(true);
    move.source->layoutCards(true);
    return result.made;
}

// Reports a made local-game move to the solver manager, timed by a trace sample. With a player,
// the solver gets both piles, the card count clamped to 0..255 (300 becomes 255), the points and
// the shot clock deadline. A common source that still holds cards also reports its new top card.
// With no player, as for a shared-deck deal, only the destination's new top card is reported.
void CLIGameInstance::tellPlannerOfMove(const AnimatedMove& move, int32_t count) {
    if (gAISolverManager == nullptr) {
        return;
    }
    TraceSample sample(u"CLIGameInstance::pushAnimatedMove--> gAISolverManager.onMakeMove();");
    const float deadline = static_cast<float>(getShotClockDeadline());
    const auto kindOf = [](const CLIStack* pile) {
        return static_cast<uint8_t>(static_cast<int32_t>(pile->pileKind()));
    };
    if (move.player != nullptr) {
        // Plans are kept per player index (the local player is index 0).
        gAISolverManager->onMakeMove(
            static_cast<uint8_t>(move.player->getPlayerIndex()), kindOf(move.source),
            move.source->getIndex(), kindOf(move.dest), move.dest->getIndex(),
            static_cast<uint8_t>(std::clamp(count, 0, 255)), move.player->getPoints(), deadline);
        if (move.source->pileKind() == PileKind::Common && !move.source->isEmpty()) {
            gAISolverManager->onMakeMove(kindOf(move.source), move.source->getIndex(),
                                         aiByteOf(move.source->getTopCard()), deadline);
        }
    } else {
        gAISolverManager->onMakeMove(kindOf(move.dest), move.dest->getIndex(),
                                     aiByteOf(move.dest->getTopCard()), deadline);
    }
}

// Lands a move in one of three ways: unchecked, as a server-confirmed local move, or judged by the
// tutorial and the rules. Returns false only when the move was refused and now flies back through
// reverseAnimatedMove, so callers keep its record. Returns true when the record can be removed,
// after spawning a follower or flagging the game's end in endsGameNow.
bool CLIGameInstance::completeAnimatedMove(AnimatedMove& move, bool& endsGameNow) {
    endsGameNow = false;
    CLIStack* source = move.source;
    CLIStack* dest = move.dest;
    CLIStack* hand = move.hand;
    CLIPlayer* local = localPlayer;
    // Only the landing that ends the hint's own flight (a stock click, state 3,
    // or a move, state 5) moves the hint on: the card that move uncovers, which
    // turns over after it, must not charge a hint already charged.
    const bool hintFlying = hintState == 3 || hintState == 5;
    // The hint advances only when this landing is the only move left: no pending turn or cascade,
    // and at most this record in flight.
    const bool hintShowing = local != nullptr && local->getHintFlag() && hintFlying &&
                             turnMoves.empty() && cascadeMoves.empty() && animatedMoves.size() < 2;
    bool result = true;

    if (move.noCheck || move.rescore || source == dest) {
        // A move flying back was never turned, so its cards go back as they were.
        if (move.turnOver && !move.reversed) {
            hand->reverse(true);
        }
        dest->appendStack(*hand);
        dest->layoutCards(true);
        // Holds for a move whose cardCount and cascadeTotal are equal, such as a plain move with
        // neither set.
        if (hintShowing && move.cardCount == move.cascadeTotal) {
            hintState = 7;
        }
        // A rescore takes the move's points and progress back from the local player, takes one off
        // the common stack count when the cards came from a common pile, and shows the beaten-by
        // text 25 units above the destination.
        if (move.rescore && local != nullptr) {
            local->setPoints(local->getPoints() - move.points);
            local->setProgressClamped(static_cast<int64_t>(local->getProgress()) - move.progress,
                                      false);
            if (source->pileKind() == PileKind::Common) {
                local->setCommonStackCount(local->getCommonStackCount() - 1);
            }
            gfx::Vec3 at = dest->position;
            at.y += 25.0f;
            showFloatingText(at, getBeatenByText(move.beatenById), true);
        }
        dest->layoutCards(true);
        source->layoutCards(true);
        // Confirmed-later moves leave both piles locked and unpickable after this landing.
        if (move.lockUntilConfirmed) {
            makeUnpickable(*source);
            makeUnpickable(*dest);
            source->locked = true;
            dest->locked = true;
        }
    } else if (move.lockUntilConfirmed) {
        result = false;
        // A destination that refuses the hand, or a failed doMove, sends the move back.
        if (dest->canAccept(*hand)) {
            CMNMoveRequest request;
            request.player = local;
            request.source = source;
            request.dest = dest;
            request.turnOver = move.turnOver;
            request.clientFlagA = false;
            request.clientFlagB = true;
            const CMNMoveResult made = doMove(request, *hand);
            result = made.made;
            if (made.made) {
                move.points = made.points;
                move.progress = static_cast<int32_t>(made.factor);
            }
        }
    } else {
        // Stock, waste and stock-to-golf-waste landings are judged by the rules alone; every other
        // landing in tutorial mode is also checked by the lesson.
        bool accepted = dest->canAccept(*hand);
        const bool rulesOnly =
            dest->pileKind() == PileKind::Stock || dest->pileKind() == PileKind::Waste ||
            (source->pileKind() == PileKind::Stock && dest->pileKind() == PileKind::GolfWaste);
        // A lesson judges every landing but the stock's and the waste's, also
        // one the rules refuse: the learner learns what the lesson waits for.
        const bool lessonAsked = !rulesOnly && tutorialMode;
        if (lessonAsked && !getClientTutorial().checkMove(move.player, source, dest, hand)) {
            gLog.logMessage(eLogLevelGameResults,
                            u"CLIGameInstance::completeAnimatedMove-->tutorial denied move");
            move.duration = 0.0;
            accepted = false;
        } else if (lessonAsked && !accepted) {
            // The lesson took a move the rules refuse: its step goes back.
            getClientTutorial().onMoveJudged(false);
        }
        if (!accepted) {
            result = false;
        } else {
            // The first card of a stock click lands while the waste fans out. Example: cardCount 3
            // with cascadeTotal 2 on the leader gives 2 + 1 == 3.
            if (move.cascadeTotal + 1 == move.cardCount && dest->pileKind() == PileKind::Waste) {
                dest->wasteFanSlide = true;
            }
            const int32_t cardsInHand = hand->getNumCards();
            // firstCard is true only for the leading record, never for a follower.
            result = landWithRules(move, cardsInHand, !move.isFollower);
            if (lessonAsked) {
                getClientTutorial().onMoveJudged(result);
            }
            if (hintShowing && move.cascadeTotal == 0) {
                // The hint's next state depends on whether the move scored at least one point.
                hintState = move.points < 1 ? 4 : 7;
            }
            dest->wasteFanSlide = false;
            // A refused move whose cards the rules put back has nothing to fly.
            if (!result && hand->isEmpty()) {
                source->layoutCards(true);
                return true;
            }
        }
    }

    if (!result) {
        gLog.logMessage(eLogLevelGameResults,
                        u"CLIGameInstance::completeAnimatedMove-->reverseAnimatedMove");
        // Reverses every flight onto this destination, not just this one, and returns false so
        // stepFlights keeps the record flying.
        reverseAnimatedMove(move, true, 0);
        return false;
    }
    // Zero-time landings, and flights whose cascadeFraction was not passed, spawn their follower
    // here.
    if (move.cascadeLeft > 0) {
        spawnCascadeFollower(move);
    }
    if (move.cascadeLeft == 0 && move.endsGame) {
        // A pending turn move takes over the flag, so the game ends only after the uncovered card
        // has turned.
        if (!turnMoves.empty()) {
            turnMoves.front()->endsGame = true;
            move.endsGame = false;
            return true;
        }
        finalMovePlaying = false;
        move.endsGame = false;  // a record that lands again never ends the game twice
        CMNPlayer* mover = move.player != nullptr ? move.player : source->getOwner();
        // A going-out move that flew back leaves the player with cards.
        if (isLocalGame() && (mover == nullptr || !mover->hasGoneOut())) {
            return true;
        }
        endsGameNow = true;
    }
    return true;
}

// Sends a move back the way it came. With cascade set and a card count, it reverses every flight
// onto the same pile, latest first. The first listed record also takes back the cards its cascade
// already landed: cardCount - cascadeTotal - 1. Example: the third card of 4 has total 1, so 2
// cards follow it back. Each record then retimes its own flight.
void CLIGameInstance::reverseAnimatedMove(AnimatedMove& move, bool cascade, int32_t followers) {
    gLog.logMessage(eLogLevelGameResults, u"CLIGameInstance::reverseAnimatedMove-->on enter");
    if (move.cardCount > 0 && cascade) {
        std::vector<AnimatedMove*> sameDest;
        for (const std::unique_ptr<AnimatedMove>& other : animatedMoves) {
            if (other->dest == move.dest) {
                sameDest.push_back(other.get());
            }
        }
        if (std::find(sameDest.begin(), sameDest.end(), &move) == sameDest.end()) {
            sameDest.push_back(&move);
        }
        for (auto it = sameDest.rbegin(); it != sameDest.rend(); ++it) {
            const int32_t behind =
                *it == sameDest.front() ? std::max(0, move.cardCount - move.cascadeTotal - 1) : 0;
            reverseAnimatedMove(**it, false, behind);
        }
        return;
    }
    gLog.logMessage(eLogLevelGameResults,
                    u"CLIGameInstance::reverseAnimatedMove-->enter block for no cascade moves");
    // The landed cards become the flight's followers, spawned from the old destination or moved at
    // once by finishReversedMoves.
    if (followers > 0) {
        move.cascadeLeft = followers;
        move.followersAtOnce = followers;
    }
    move.reversed = true;
    // noCheck makes the landing back skip all judging.
    move.noCheck = true;
    const double now = gAppTime.load();
    // The way back takes as long as the way out did so far. Example: turned after 0.2 s of a 0.5 s
    // flight, the cards return in 0.2 s from where they are now.
    move.duration = now - move.startTime;
    move.startTime = now;
    move.endPos = move.startPos;
    move.startPos = move.hand->position;
    std::swap(move.source, move.dest);
    const float oldStartRoll = move.startRoll;
    move.startRoll = rollOfTop(move.hand);
    move.endRoll = oldStartRoll;
    gLog.logMessage(eLogLevelGameResults,
                    u"CLIGameInstance::reverseAnimatedMove-->totalTravel time: [%ls]",
                    TString::fromUtf8(std::to_string(move.duration)).c_str());
    // A move reversed in the same instant it started has no time to fly back, so it lands back at
    // once, possibly ending the game.
    if (move.duration <= 0.0) {
        gLog.logMessage(eLogLevelGameResults,
                        u"CLIGameInstance::reverseAnimatedMove-->completeMoveImmediately");
        bool endsGameNow = false;
        completeAnimatedMove(move, endsGameNow);
        if (endsGameNow) {
            onFinalMoveLanded();
        }
    }
}

// ---------------------------------------------------------------------------
// Lists of moves

void CLIGameInstance::discardAnimatedMoves() {
    // Each list is moved out and emptied before any record is released, so release never sees a
    // list being walked. No move lands.
    for (std::vector<std::unique_ptr<AnimatedMove>>* list :
         {&animatedMoves, &cascadeMoves, &turnMoves}) {
        std::vector<std::unique_ptr<AnimatedMove>> moves = std::move(*list);
        list->clear();
        for (std::unique_ptr<AnimatedMove>& move : moves) {
            move->release();
        }
    }
}

// Lands every unchecked flight at once, or only the local player's when onlyLocal is set. Pointers
// are gathered first because takeAnimatedMove erases from the list. followersAtOnce extra cards go
// from the source's top to the destination, each flipped when the move turns cards over.
void CLIGameInstance::finishReversedMoves(bool onlyLocal) {
    std::vector<AnimatedMove*> landing;
    for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
        if (move->noCheck && (!onlyLocal || move->player == localPlayer)) {
            landing.push_back(move.get());
        }
    }
    for (AnimatedMove* move : landing) {
        if (move->turnOver && !move->reversed) {
            move->hand->reverse(true);
        }
        move->dest->appendStack(*move->hand);
        for (int32_t i = 0; i < move->followersAtOnce && !move->source->isEmpty(); ++i) {
            CMNCard* card = move->source->removeTopCard(true);
            if (move->turnOver) {
                turnCard(card);
            }
            move->dest->addCard(card);
        }
        move->followersAtOnce = 0;
        move->cascadeLeft = 0;
        move->releasesLocks = true;
        move->dest->layoutCards(true);
        move->source->layoutCards(true);
        std::unique_ptr<AnimatedMove> done = takeAnimatedMove(move);
        if (done) {
            if (done->endsGame) {
                finalMovePlaying = false;
            }
            done->release();
        }
    }
}

// Lands every flight at once, or all but the local player's with exceptLocal. perDest counts the
// flights per pile so the last one landing on a pile gathers any cascade cards still waiting.
// Example: two flights to one pile count 2; the first lands at 1, the second at 0 as the last.
// forGoingOut keeps finalMovePlaying set for the move being made.
void CLIGameInstance::finishAnimatedMoves(bool exceptLocal, bool keepReversed, bool forGoingOut) {
    // Followers made during this frame's pass are in flight as well.
    for (std::unique_ptr<AnimatedMove>& move : cascadeMoves) {
        // Moved-out entries leave empty pointers in cascadeMoves until clear() drops them.
        animatedMoves.push_back(std::move(move));
    }
    cascadeMoves.clear();
    if (!keepReversed) {
        finishReversedMoves(exceptLocal && !forGoingOut);
    }
    std::vector<AnimatedMove*> landing;
    std::unordered_map<const CLIStack*, int32_t> perDest;
    for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
        if (!exceptLocal || move->player != localPlayer) {
            landing.push_back(move.get());
            ++perDest[move->dest];
        }
    }
    for (AnimatedMove* move : landing) {
        --perDest[move->dest];
        landAtOnce(*move, perDest[move->dest] == 0);
        std::unique_ptr<AnimatedMove> done = takeAnimatedMove(move);
        if (done) {
            done->releasesLocks = true;
            if (done->endsGame && !forGoingOut) {
                finalMovePlaying = false;
            }
            done->release();
        }
    }
}

// Lands a move without a flight in one of three ways: judged by the rules while the game is
// playing, put back on its source when the destination refuses it, or appended unchecked.
void CLIGameInstance::landAtOnce(AnimatedMove& move, bool lastOntoDest) {
    CLIStack* source = move.source;
    CLIStack* dest = move.dest;
    CLIStack* hand = move.hand;
    // The cards still waiting on the source join the hand: the whole move
    // lands as one.
    if (lastOntoDest && move.cascadeLeft > 0) {
        gatherUnderHand(*source, *hand, move.cascadeLeft);
        move.cascadeLeft = 0;
    }
    const bool judged = !move.noCheck && !move.rescore && source != dest &&
                        !move.lockUntilConfirmed && getState() == GameState::Playing &&
                        dest->canAccept(*hand);
    if (judged) {
        // Scored and told to the planner like any landing, only without the
        // flight back: a move the rules refuse now goes back to its pile.
        const int32_t cardsInHand = hand->getNumCards();
        // cascadeTotal is cleared for the call so landWithRules does not stop early and still
        // reports and lays out; it is restored afterward.
        const int32_t keptTotal = move.cascadeTotal;
        move.cascadeTotal = 0;
        const bool made = landWithRules(move, cardsInHand, !move.isFollower);
        move.cascadeTotal = keptTotal;
        // A refused move whose cards are still in the hand goes straight back to its source.
        if (!made && !hand->isEmpty()) {
            source->appendStack(*hand);
        }
    } else if (!move.lockUntilConfirmed && !move.noCheck && !move.rescore && source != dest &&
               !dest->canAccept(*hand)) {
        source->appendStack(*hand);
    } else {
        // Turn moves and turn-over moves flip the hand here because no flight turns them.
        if (move.turnMove || move.turnOver) {
            hand->reverse(true);
        }
        dest->appendStack(*hand);
        // With no turn move to run, the card a tableau move uncovers is turned face up at once.
        if (source->pileKind() == PileKind::Tableau) {
            source->setTopCardFaceUp(true);
        }
    }
    dest->layoutCards(true);
    source->layoutCards(true);
}

// Puts flying cards back on their source piles, latest flight first. The last record rolled back
// onto each pile, the earliest one, also takes back the cards its cascade already landed
// (cardCount - cascadeTotal - 1), flipping them when the move turns cards over. Turn moves flip
// their hand back.
void CLIGameInstance::rollBackAnimatedMoves(bool onlyLocal, bool keepReversed) {
    for (std::unique_ptr<AnimatedMove>& move : cascadeMoves) {
        animatedMoves.push_back(std::move(move));
    }
    cascadeMoves.clear();
    finishReversedMoves(onlyLocal && !keepReversed);
    std::vector<AnimatedMove*> rolling;
    std::unordered_map<const CLIStack*, int32_t> perDest;
    for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
        if (!onlyLocal || move->player == localPlayer) {
            rolling.push_back(move.get());
            ++perDest[move->dest];
        }
    }
    for (auto it = rolling.rbegin(); it != rolling.rend(); ++it) {
        AnimatedMove* move = *it;
        --perDest[move->dest];
        if (move->turnMove) {
            move->hand->reverse(true);
        }
        move->source->appendStack(*move->hand);
        move->source->layoutCards(true);
        if (move->cardCount > 0 && perDest[move->dest] == 0) {
            const int32_t landed = move->cardCount - move->cascadeTotal - 1;
            for (int32_t i = 0; i < landed && !move->dest->isEmpty(); ++i) {
                CMNCard* card = move->dest->removeTopCard(true);
                if (move->turnOver) {
                    turnCard(card);
                }
                move->source->addCard(card);
            }
            move->dest->layoutCards(true);
            move->source->layoutCards(true);
        }
        std::unique_ptr<AnimatedMove> done = takeAnimatedMove(move);
        if (done) {
            done->releasesLocks = true;
            if (done->endsGame) {
                finalMovePlaying = false;
            }
            done->release();
        }
    }
}

// A local game ends with the winner going out. Online, the landing only matters while a round is
// finishing.
void CLIGameInstance::onFinalMoveLanded() {
    if (isLocalGame()) {
        endGame(EndReason::WinnerWentOut);
        return;
    }
    if (finishingRound) {
        finishRound();
    }
}

// Runs once after loading: the remaining seconds received are turned into deadlines on the app
// clock. Example: at now = 100 with 3 s of countdown left, countdownEnd becomes 103. The received
// values are then cleared.
void CLIGameInstance::applyReceivedClocks() {
    if (clocksRebased || !isLoaded()) {
        return;
    }
    const double now = gAppTime.load();
    countdownEnd = now + receivedCountdownLeft;
    shotClockDeadline = now + receivedShotClockLeft;
    receivedCountdownLeft = 0.0;
    receivedShotClockLeft = 0.0;
    restoreStackClocks();
    clocksRebased = true;
}

// ---------------------------------------------------------------------------
// The per-frame update

void CLIGameInstance::stepFlights() {
    const double now = gAppTime.load();
    for (size_t i = 0; i < animatedMoves.size();) {
        AnimatedMove* move = animatedMoves[i].get();
        if (move->paused) {
            ++i;
            continue;
        }
        const double elapsed = now - move->startTime;
        if (elapsed > move->duration) {
            bool endsGameNow = false;
            // A refused landing has just been turned around, so it stays in the list and flies
            // back.
            if (!completeAnimatedMove(*move, endsGameNow)) {
                ++i;  // flies back
                continue;
            }
            // The landing may have changed the list; the next record takes
            // this one's place.
            size_t at = 0;
            while (at < animatedMoves.size() && animatedMoves[at].get() != move) {
                ++at;
            }
            std::unique_ptr<AnimatedMove> done = takeAnimatedMove(move);
            if (done) {
                done->release();
            }
            i = std::min(at, animatedMoves.size());
            // Flights after this one do not move this frame once the game has ended.
            if (endsGameNow) {
                onFinalMoveLanded();
                return;
            }
            continue;
        }
        // A zero duration counts as already at the end.
        const float t = std::clamp(
            move->duration > 0 ? static_cast<float>(elapsed / move->duration) : 1.0f, 0.0f, 1.0f);
        // The next card of a cascade sets off once this one has passed cascadeFraction of its
        // flight.
        if (move->cascadeLeft > 0 && t > move->cascadeFraction) {
            spawnCascadeFollower(*move);
        }
        // Cubic Hermite curve: startPos at t = 0, endPos at t = 1. Example: at t = 0.5 the weights
        // are 0.5, 0.125, 0.5 and -0.125, so tangents of +300 and -300 in y lift the midpoint by
        // 0.125*300 + 0.125*300 = 75.
        const float t2 = t * t;
        const float t3 = t2 * t;
        const gfx::Vec3 at = move->startPos * (2 * t3 - 3 * t2 + 1) +
                             move->startTangent * (t3 - 2 * t2 + t) +
                             move->endPos * (3 * t2 - 2 * t3) + move->endTangent * (t3 - t2);
        move->hand->setPosition(at.x, at.y, at.z);
        // Scale and roll change linearly with t, not along the curve.
        move->hand->setScale(move->source->scale + (move->dest->scale - move->source->scale) * t);
        move->hand->setCardsRoll(move->startRoll + (move->endRoll - move->startRoll) * t);
        ++i;
    }
}

// In SpeedFrog, each common pile that has been idle longer than speedFrogIdleTime, and is neither
// locked nor paused, gets the deck's top card dealt and turned over. The deal has no player, so
// the planner hears only the new top card.
void CLIGameInstance::playSharedDeck() {
    CMNCardStack* deck = getSpeedFrogDeck();
    CLIStack* deckPile = dynamic_cast<CLIStack*>(deck);
    if (deckPile == nullptr) {
        return;
    }
    const double now = gAppTime.load();
    for (const auto& stack : speedFrogCommonStacks) {
        CLIStack* pile = dynamic_cast<CLIStack*>(stack.get());
        if (pile == nullptr || deckPile->isEmpty() || pile->locked || pile->paused ||
            !(now - pile->getChangeTime() > settings.speedFrogIdleTime)) {
            continue;
        }
        // Only the deck's top card is split off as the hand.
        std::unique_ptr<CMNCardStack> split = deckPile->splitAt(deckPile->getNumCards() - 1);
        CLIStack* hand = dynamic_cast<CLIStack*>(split.get());
        if (hand == nullptr) {
            if (split != nullptr) {
                deckPile->appendStack(*split);
            }
            return;
        }
        split.release();
        addSceneObject(std::unique_ptr<SceneObject>(hand));
        AnimatedMoveSpec spec;
        spec.source = deckPile;
        spec.dest = pile;
        spec.hand = hand;
        spec.turnOver = true;
        spec.serverClockSeconds = -1.0;
        animateMove(spec);
    }
}

// Fires only while the local player is the winner. Each shot is at a random point with x in
// -600..0, y in 150..250 and z in -500..100, as a fountain or a large burst by coin flip. The next
// one waits 0.8 to 2.8 s.
void CLIGameInstance::stepFireworks() {
    CMNPlayer* winner = getWinner();
    if (winner == nullptr || winner != localPlayer || particleManager == nullptr) {
        return;
    }
    const double now = gAppTime.load();
    if (now - lastFireworkTime < fireworkInterval) {
        return;
    }
    auto random = [] { return static_cast<float>(plat::randomNext()) / plat::kRandomMax; };
    gfx::Vec3 at;
    at.x = random() * 600 - 600;
    at.y = random() * 100 + 150;
    at.z = random() * 600 - 500;
    std::unique_ptr<ParticleEmitter> emitter;
    if (plat::randomNext() % 2 == 0) {
        emitter = std::make_unique<FountainEmitter>();
    } else {
        auto burst = std::make_unique<BurstEmitter>();
        burst->large = true;
        emitter = std::move(burst);
    }
    emitter->emitterPosition = at;
    particleManager->addEmitter(std::move(emitter));
    lastFireworkTime = now;
    fireworkInterval = 2 * random() + 0.8;
}

// Moves the camera to a slot and lays out the leftover cards of every player sitting at the given
// seat.
void CLIGameInstance::showEndStageSeat(int32_t slot, int32_t seat) {
    if (camera != nullptr) {
        camera->currentSlot = slot;
        camera->update();
    }
    for (int32_t i = 0; i < getNumPlayers(); ++i) {
        CMNPlayer* player = getPlayer(i);
        if (player != nullptr && player->getSeat() == seat) {
            layOutLeftoverCards(player);
        }
    }
}

namespace {

// The steps of the end sequence before the overview: after `after` seconds
// since the game ended, a table with at least `seatsNeeded` seats moves the
// camera to `slot` and lays out the leftover cards of `seat`. A smaller table
// goes straight to the overview, from the second step on by way of the
// step's slot.
struct EndSequenceStep {
    // Seconds since the game ended before this step runs.
    double after;
    int32_t seatsNeeded;
    int32_t slot;
    int32_t seat;
    // When the table is too small for this step, the camera still passes through this step's slot
    // on its way to the overview.
    bool slotOnTheWayToOverview;
};

// Example for 2 seats: at 0.5 s the camera goes to slot 3 with seat 1. At 1.0 s, since 2 < 3, it
// passes slot 4 and goes to the overview slot 7, seat 0, at stage 4. The last step can never be
// met, so it goes to the overview.
constexpr EndSequenceStep kEndSequenceSteps[] = {
    {0.5, 2, 3, 1, false},
    {1.0, 3, 4, 2, true},
    {1.5, 4, 6, 3, true},
    {2.0, std::numeric_limits<int32_t>::max(), 0, 0, false},  // always on to the overview
};
// Stage index of the overview; it matches the table's length.
constexpr int32_t kEndStageOverview = 4;
constexpr int32_t kOverviewSlot = 7;
// A seat value passed when only the camera slot should change.
constexpr int32_t kNoSeat = -1;

}  // namespace

void CLIGameInstance::stepEndSequence() {
    const double since = gAppTime.load() - getGameEndTime();
    const int32_t seats = getNumPlayers();
    // Stages 0 to 3 each take one table step, once its time has passed.
    if (endStage >= 0 && endStage < kEndStageOverview) {
        const EndSequenceStep& step = kEndSequenceSteps[endStage];
        if (since > step.after) {
            if (seats >= step.seatsNeeded) {
                endStage = endStage + 1;
                showEndStageSeat(step.slot, step.seat);
            } else {
                endStage = kEndStageOverview;
                if (step.slotOnTheWayToOverview) {
                    showEndStageSeat(step.slot, kNoSeat);
                }
                showEndStageSeat(kOverviewSlot, 0);
            }
        }
        return;
    }
    // The overview lasts until (seats + 1) * 0.5 s after the end, e.g. 2.5 s with 4 players; then
    // the results start at stage 5.
    if (endStage == kEndStageOverview && since > (seats + 1) * 0.5) {
        endStage = 5;
        // The prompt waits its time from the results on.
        continuePromptShown = false;
        continuePromptTime = gAppTime.load();
        celebrateWinner();
    }
}

// The high score sound plays only for an entered result with a rank under 10 when the winner sits
// at seat 0. The winner's character then chases a target while every other character dodges it,
// and the camera follows the chaser. Without a winner character nothing else happens.
void CLIGameInstance::celebrateWinner() {
    const CMNGameOverMessage* message = getGameOverMessage();
    CMNPlayer* winner = getWinner();
    if (message != nullptr && message->entered != 0 && winner != nullptr &&
        winner->getSeat() == 0 && message->rank < 10 && gSoundManager) {
        gSoundManager->playSound(eSoundHighscore, 1, eMusicTransitionCut);
    }
    CLIPlayer* clientWinner = dynamic_cast<CLIPlayer*>(winner);
    CharacterObject* chaser =
        clientWinner != nullptr ? clientWinner->getCharacterObject() : nullptr;
    if (chaser == nullptr) {
        return;
    }
    if (CharacterObject* target = findCharacterToFollow(chaser)) {
        chaser->chase(target);
    }
    for (int32_t i = 0; i < getNumPlayers(); ++i) {
        CLIPlayer* other = dynamic_cast<CLIPlayer*>(getPlayer(i));
        if (other != nullptr && other != clientWinner && other->getCharacterObject() != nullptr) {
            other->getCharacterObject()->dodge(chaser);
        }
    }
    if (camera != nullptr) {
        camera->setFollowTarget(chaser);
    }
}

// Erases dead objects while walking, taking each iterator from erase. An entry is moved out before
// erasing and disposed after, when the list no longer holds it. Entries with no object stay.
void CLIGameInstance::removeDeadObjects() {
    for (auto it = sceneObjects.begin(); it != sceneObjects.end();) {
        if (it->object == nullptr || !it->object->dead) {
            ++it;
            continue;
        }
        SceneEntry entry = std::move(*it);
        it = sceneObjects.erase(it);
        disposeSceneObject(std::move(entry));
    }
}

// Only at end stages 5 and 7 does the prompt switch between shown and hidden, each switch
// restarting its timer.
void CLIGameInstance::stepContinuePrompt() {
    if (endStage != 5 && endStage != 7) {
        return;
    }
    // The name box keeps the keys until the name is entered: no prompt to
    // press one shows under it.
    if (winnerNamesHighScore() && (!highScoreNameEntered || highScoreEntryShown)) {
        return;
    }
    const double since = gAppTime.load() - continuePromptTime;
    if (!continuePromptShown && since > kPromptShowAfter) {
        continuePromptShown = true;
        continuePromptTime = gAppTime.load();
    } else if (continuePromptShown && since > kPromptHideAfter) {
        continuePromptShown = false;
        continuePromptTime = gAppTime.load();
    }
}

void CLIGameInstance::update(double) {
    // Keep first: the end of a build reaches the game screen from here.
    finishBuildOnWindowThread();
    // A local game paused by pausedMark skips the whole frame, clocks and flights included.
    const bool local = isLocalGame();
    if (local && pausedMark) {
        return;
    }
    // After an undo reload, a local game resumes and unfreezes its clock once loading has
    // finished.
    if (undoReloadActive && isLoaded() && local) {
        undoReloadActive = false;
        setPaused(false);
        setClockFrozen(false);
    }
    applyReceivedClocks();
    if (reloadAfterUndo && isLoaded()) {
        reloadAfterUndo = false;
        setComputerThinkDelay(1.0);
    }
    if (reportLoaded && isLoaded()) {
        reportLoaded = false;
        if (session != nullptr) {
            session->sendGameLoaded();
        }
    }
    const double now = gAppTime.load();
    // The countdown ends by app time, except in a local game whose clock is frozen.
    if (getState() == GameState::Countdown && !(local && isClockFrozen()) &&
        now > getCountdownEnd()) {
        setState(GameState::Playing);
    }
    // Online, queued messages wait while a final move flies or a round is finishing.
    if (!local && !finalMovePlaying && !finishingRound) {
        flushDeferredMessages(false);
    }
    // The first frame, with no previous time, gets a tiny step instead of the whole time since the
    // clock started.
    float dt = static_cast<float>(now - lastUpdateTime);
    if (lastUpdateTime == 0.0f) {
        dt = 0.00001f;
    }
    lastUpdateTime = static_cast<float>(now);
    if (!isLoaded()) {
        return;  // the loader thread owns the table until it is built
    }
    for (const SceneEntry& entry : sceneObjects) {
        entry.object->update(dt);
    }
    // Players tick in alternating order each frame, so no player is always first.
    if (getState() != GameState::Over) {
        const int32_t count = getNumPlayers();
        for (int32_t n = 0; n < count; ++n) {
            const int32_t i = reversePlayerOrder ? count - 1 - n : n;
            CLIPlayer* player = dynamic_cast<CLIPlayer*>(getPlayer(i));
            if (player != nullptr) {
                player->setHold(false);
                player->tick(dt);
            }
        }
        reversePlayerOrder = !reversePlayerOrder;
    }
    // The shared deck deals only in a local SpeedFrog game that is playing, and only without a
    // pause, hint, undo prompt, or a lesson that hides the clock.
    if (local && getState() == GameState::Playing && !pausedMark && !hintMode && !undoPrompt &&
        (!tutorialMode || getClientTutorial().showsTimeLeft()) &&
        settings.gameType == GameType::SpeedFrog) {
        playSharedDeck();
    }
    // The held hand follows the pointer before flights move, so both see this frame's positions.
    followHeldHand();
    stepFlights();
    // Followers and turns made during the pass fly from the next frame on.
    while (!cascadeMoves.empty() || !turnMoves.empty()) {
        std::vector<std::unique_ptr<AnimatedMove>>& list =
            !cascadeMoves.empty() ? cascadeMoves : turnMoves;
        std::unique_ptr<AnimatedMove> next = std::move(list.front());
        list.erase(list.begin());
        queueAnimatedMove(std::move(next));
    }
    for (const std::unique_ptr<SceneLight>& light : lights) {
        light->update(dt);
    }
    if (getState() == GameState::Playing && !isClockFrozen()) {
        // In a local game an expired shot clock returns the held hand and ends the game.
        if (local && gAppTime.load() > getShotClockDeadline()) {
            returnHeldHand(true);
            endGame(EndReason::ShotClock);
        } else {
            const int32_t left = getTimeLeft();
            // The warning plays once as the time left drops to 5 s or less. Example: 6 last frame
            // and 5 now plays it; 5 then 4 does not.
            if (left <= kClockWarningSeconds && lastTimeLeft > kClockWarningSeconds) {
                playEffect(eSoundClockTickLoop);
            }
            lastTimeLeft = left;
        }
    }
    // Fireworks and the end sequence advance only after the game is over and while the clock is
    // not frozen.
    if (getState() == GameState::Over && !isClockFrozen()) {
        stepFireworks();
        stepEndSequence();
    }
    // Dead objects are removed after every update and landing of this frame has run.
    removeDeadObjects();
    if (hintMode) {
        stepHint();
    }
    stepContinuePrompt();
}
