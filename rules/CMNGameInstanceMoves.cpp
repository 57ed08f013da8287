// Moves and their scoring.
#include "rules/CMNGameInstance.h"

#include <algorithm>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNPlayer.h"

namespace {

// Both shared pile kinds count as common for bonus, progress and last-player tracking.
bool isCommonKind(PileKind kind) {
    return kind == PileKind::Common || kind == PileKind::SpeedFrogCommon;
}

}  // namespace

void CMNGameInstance::turnStackOver(CMNCardStack* stack, bool) {
    if (stack != nullptr) {
        stack->reverse(true);
    }
}

void CMNGameInstance::turnTopCardUp(CMNCardStack* stack) {
    if (stack != nullptr) {
        stack->setTopCardFaceUp(true);
    }
}

// Runs a move in a fixed order. Play must be in progress and the destination must accept the hand.
// Streaks are updated next, then timestamps, points, the progress flags, and finally the hand is
// appended to the destination. A refused move with a known source puts the hand back on that
// source, and result.made stays false.
CMNMoveResult CMNGameInstance::doMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    CMNPlayer* player = move.player;
    CMNCardStack* source = move.source;
    CMNCardStack* dest = move.dest;
    CMNMoveResult result;
    if (state != GameState::Playing) {
        return result;
    }
    if (source == nullptr || dest == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::doMove--> move without a source or destination");
        if (source != nullptr) {
            source->appendStack(hand);
        }
        return result;
    }
    if (!dest->canAccept(hand)) {
        source->appendStack(hand);
        return result;
    }

    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    if (CMNPlayer* owner = source->getOwner()) {
        // Golf: each play from a golf tableau extends the owner's streak, and any other play
        // resets it to 0.
        if (rules.streak == StreakRule::GolfRun) {
            owner->setStreak(source->getKind() == PileKind::GolfTableau ? owner->getStreak() + 1
                                                                        : 0);
        } else if (rules.streak == StreakRule::SpeedFrogChain &&
                   dest->getKind() == PileKind::SpeedFrogCommon) {
            // A chain continues only when this player plays from a speed-frog tableau onto the
            // same common pile as their previous move, and was also the last to play on it.
            // lastDestStack and lastPlayer are updated only further down, so this compares against
            // the previous move. Factor = min(streak + 1, cap): with a cap of 3, a streak of 1
            // gives 2 and a streak of 4 gives 3.
            const bool continues =
                player != nullptr && source->getKind() == PileKind::SpeedFrogTableau &&
                dest == player->getLastDestStack() && dest->getLastPlayer() == player;
            if (continues) {
                owner->setStreak(owner->getStreak() + 1);
            } else if (owner->getStreak() > 0) {
                owner->setStreak(0);
            }
            const int32_t cap =
                settings.difficulty == eDifficultyHard ? rules.factorCapHard : rules.factorCap;
            result.factor = static_cast<uint32_t>(std::min(owner->getStreak() + 1, cap));
            owner->setProgress(owner->getProgress() + result.factor, false);
        }
    }

    const double now = gAppTime.load();
    dest->setLastPlayer(player);
    // These timestamps feed areStacksUnlocked, so both piles stay locked for stackLockTime after
    // the move.
    source->setChangeTime(now);
    dest->setChangeTime(now);

    if (player != nullptr) {
        player->setLastDestStack(dest);
        result.points = calcMovePoints(source, dest, hand, player, result.streakText);
    }

    bool progress = false;
    // Points are set only when player is non-null, so player is non-null inside this branch. The
    // common-stack count rises for plays onto Common and falls for plays off it; speed-frog piles
    // are not counted.
    if (result.points != 0) {
        player->setPoints(player->getPoints() + result.points);
        if (dest->getKind() == PileKind::Common) {
            player->setCommonStackCount(player->getCommonStackCount() + 1);
        } else if (source->getKind() == PileKind::Common) {
            player->setCommonStackCount(player->getCommonStackCount() - 1);
        }
        if (result.points > 0) {
            // A positive play counts as progress when it goes to a tableau or to a pile that is
            // neither tableau nor common. A play onto a common pile counts only the first time
            // that bottom card reaches one. Progress restarts the shot clock after the append.
            CMNCard* bottom = hand.getBottomCard();
            if (dest->getKind() == PileKind::Tableau) {
                bottom->setPlayedToTableau(true);
                progress = true;
            } else if (isCommonKind(dest->getKind())) {
                if (!bottom->isPlayedToCommon()) {
                    bottom->setPlayedToCommon(true);
                    progress = true;
                }
            } else {
                progress = true;
            }
        }
        // The uncovered card is the source's new top, or its base card when the move emptied the
        // source.
        CMNCard* uncoveredCard = source->isEmpty() ? source->getBaseCard() : source->getTopCard();
        if (uncoveredCard != nullptr) {
            uncoveredCard->setUncovered(true);
        }
        if (isCommonKind(dest->getKind())) {
            commonStackBonus += 100;
        }
    }

    if (isCommonKind(dest->getKind())) {
        if (CMNCard* top = hand.getTopCard()) {
            top->setLastCommonPlayer(player);
            top->touch();
        }
    }
    if (move.turnOver) {
        hand.reverse(true);
    }
    // -2 marks cards moved without a player.
    hand.setCardsLastMover(player != nullptr ? player->getID() : -2);
    dest->appendStack(hand);
    if (progress) {
        updateShotClock();
    }
    result.made = true;
    return result;
}

// Turns over a Common pile once it holds 13 or more cards. It turns up the newly exposed top card
// of a tableau or Spider tableau source.
void CMNGameInstance::finishMove(CMNCardStack* source, CMNCardStack* dest) {
    if (dest != nullptr && dest->getKind() == PileKind::Common && dest->getNumCards() >= 13) {
        turnStackOver(dest);
    }
    if (source != nullptr &&
        (source->getKind() == PileKind::Tableau || source->getKind() == PileKind::SpiderTableau)) {
        turnTopCardUp(source);
    }
}

// finishMove runs only for a made move. It receives the caller's original source and destination.
CMNMoveResult CMNGameInstance::applyMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    CMNMoveRequest request = move;
    request.clientFlagB = false;
    CMNMoveResult result = doMove(request, hand);
    if (result.made) {
        finishMove(move.source, move.dest);
    }
    return result;
}

// A refused move can leave its cards in the hand (a move outside play): they
// go back on top of the source before the hand is dropped, so no card is lost.
static void returnHandToSource(CMNCardStack* source, CMNCardStack& hand) {
    if (!hand.isEmpty() && source != nullptr) {
        source->appendStack(hand);
    }
}

// Takes ownership of the hand and sends it through applyMove with a duration of 1.0. Any cards
// left after a refusal go back on the source before the hand is freed. Then a player who has gone
// out ends the game.
bool CMNGameInstance::playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                               std::unique_ptr<CMNCardStack> hand, bool turnOver) {
    if (hand == nullptr) {
        return false;
    }
    const bool made = applyMove(CMNMoveRequest{.player = player,
                                               .source = source,
                                               .dest = dest,
                                               .duration = 1.0,
                                               .turnOver = turnOver,
                                               .clientFlagA = true},
                                *hand)
                          .made;
    returnHandToSource(source, *hand);
    hand.reset();
    // A game that is already over (this player went out before) ends once.
    if (player != nullptr && state != GameState::Over && player->hasGoneOut()) {
        endGame(EndReason::WinnerWentOut);
    }
    return made;
}

// count must lie in 1..source size. Splitting at size − count lifts the last count cards: from a
// 10-card pile, count 3 splits at 7. Whatever a refused move leaves in the hand goes back on the
// source.
CMNMoveResult CMNGameInstance::moveCards(const CMNMoveRequest& move, int32_t count) {
    CMNCardStack* source = move.source;
    if (source == nullptr || count < 1 || count > source->getNumCards()) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::moveCards--> cannot move [%d] cards from a pile of "
                        u"[%d]",
                        count, source != nullptr ? source->getNumCards() : 0);
        return {};
    }
    std::unique_ptr<CMNCardStack> hand = source->splitAt(source->getNumCards() - count);
    if (hand == nullptr) {
        return {};
    }
    CMNMoveRequest request = move;
    request.clientFlagA = true;
    CMNMoveResult result = applyMove(request, *hand);
    returnHandToSource(source, *hand);
    return result;
}

int32_t CMNGameInstance::calcMovePoints(CMNCardStack* source, CMNCardStack* dest,
                                        CMNCardStack& hand, CMNPlayer* player, TString& text) {
    const CMNCard* bottom = hand.getBottomCard();
    if (source == nullptr || dest == nullptr || bottom == nullptr || player == nullptr) {
        return 0;
    }
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    // When the rules set this flag, moving within one pile, or moving a hand whose bottom card is
    // wild, scores nothing. Scoring is otherwise entirely up to rules.movePoints, and games
    // without it score 0.
    if (rules.sameStackOrWildScoresNothing &&
        (source->getID() == dest->getID() || bottom->getSuit() == Suit::Wild)) {
        return 0;
    }
    if (rules.movePoints == nullptr) {
        return 0;
    }
    return rules.movePoints(MoveScoring{*source, *dest, hand, *bottom, *player, text});
}

bool CMNGameInstance::areMovesLeft() {
    const MovesLeftRule rule = gameRulesFor(settings.gameType).movesLeft;
    // Golf checks only the first player. A non-empty stock always leaves a move. Otherwise a move
    // exists only if some tableau top fits the waste, and a missing waste means no moves.
    if (rule == MovesLeftRule::GolfWaste) {
        CMNPlayer* first = players.empty() ? nullptr : players.front().get();
        if (first == nullptr || first->getWaste() == nullptr) {
            return false;
        }
        if (first->getStock() != nullptr && !first->getStock()->isEmpty()) {
            return true;
        }
        for (int32_t t = 0; t < first->getNumTableaus(); ++t) {
            const CMNCard* top = first->getTableau(t)->getTopCard();
            if (top != nullptr && first->getWaste()->canAcceptCard(top)) {
                return true;
            }
        }
        return false;
    }
    // Speed frog has moves while its deck holds cards, or while any player's tableau top fits any
    // shared common pile. Every other rule always reports moves left.
    if (rule == MovesLeftRule::SpeedFrogAll) {
        if (speedFrogDeck != nullptr && !speedFrogDeck->isEmpty()) {
            return true;
        }
        for (const auto& common : speedFrogCommonStacks) {
            for (const auto& player : players) {
                for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
                    const CMNCard* top = player->getTableau(t)->getTopCard();
                    if (top != nullptr && common->canAcceptCard(top)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    return true;
}

// Returns dest if it accepts the hand. Otherwise it returns the first other pile of the same
// common kind that does. Non-common destinations get null.
CMNCardStack* CMNGameInstance::findAcceptingCommonStack(CMNCardStack& hand, CMNCardStack* dest) {
    if (dest == nullptr) {
        return nullptr;
    }
    if (dest->canAccept(hand)) {
        return dest;
    }
    const std::vector<std::unique_ptr<CMNCardStack>>* list = nullptr;
    if (dest->getKind() == PileKind::Common) {
        list = &commonStacks;
    } else if (dest->getKind() == PileKind::SpeedFrogCommon) {
        list = &speedFrogCommonStacks;
    } else {
        return nullptr;
    }
    for (const auto& stack : *list) {
        if (stack.get() != dest && stack->canAccept(hand)) {
            return stack.get();
        }
    }
    return nullptr;
}
