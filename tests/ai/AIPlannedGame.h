/*
 * Plays a rules game in tests and forwards every change on the table to the planner, keeping the
 * same records in reported. Card plays and stock clicks go through reportMove as two-pile records
 * carrying the mover's points and the shot clock deadline. A common pile's newly shown top card
 * and a Speed Frog deck card go through reportCard as one-pile records. endGame keeps only the
 * first reason, and countCardsOnTable sums every pile so tests can check that no card is lost.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AICardStack.h"
#include "ai/AIMove.h"
#include "ai/AISolverManager.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSetup.h"
#include "rules/CMNPlayer.h"
#include "tests/support/RulesTestGame.h"

// A rules-only game that does the client's share of running a game against
// computer players: it reports every move made on the table to the planner
// (both forms, stock clicks and a common stack's new top card included) and
// keeps the log of what it reported.
class AIPlannedGame : public RulesTestGame {
public:
    explicit AIPlannedGame(AISolverManager& planner) : manager(planner) {}

    static std::unique_ptr<AIPlannedGame> make(AISolverManager& planner, GameType gameType,
                                               int32_t numPlayers) {
        auto game = std::make_unique<AIPlannedGame>(planner);
        // The local seat (0) stays idle; every other seat is a computer.
        setupNewGame(*game, testGameSettings(gameType, numPlayers), testSeats(numPlayers, true),
                     std::nullopt);
        return game;
    }

    // Packs rank, suit and face-up state into the planner's one-byte card form; reportCard sends
    // this byte in a record's count slot.
    static uint8_t cardByte(const CMNCard* card) {
        return aiCardByte(static_cast<uint8_t>(card->getRank()),
                          static_cast<uint8_t>(card->getSuit()), card->isFaceUp());
    }

    bool playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                  std::unique_ptr<CMNCardStack> hand, bool turnOver) override {
        // The hand is moved into the base call below, so its size has to be read first.
        const auto count = static_cast<uint8_t>(hand->getNumCards());
        const bool made = RulesTestGame::playHand(player, source, dest, std::move(hand), turnOver);
        // A play the rules refuse is neither logged nor reported.
        if (!made) {
            return false;
        }
        const auto index = static_cast<uint8_t>(player->getPlayerIndex());
        reportMove(
            AIMoveRecord{
                AIMove::pileByte(static_cast<uint8_t>(source->getKind()), source->getIndex()),
                AIMove::pileByte(static_cast<uint8_t>(dest->getKind()), dest->getIndex()), count,
                index},
            player->getPoints());
        // Taking from a common pile uncovers a card the planner has not seen, so that new top card
        // follows the move as a one-pile record; an emptied common pile sends nothing.
        const bool common =
            source->getKind() == PileKind::Common || source->getKind() == PileKind::SpeedFrogCommon;
        if (common && !source->isEmpty()) {
            reportCard(source, source->getTopCard());
        }
        return true;
    }

    void clickStock(CMNPlayer* player) override {
        RulesTestGame::clickStock(player);
        const GameType type = getSettingsRef().gameType;
        // Golf and Speed Frog turn the stock onto the golf waste, every other type onto the
        // ordinary waste; the record's count is the cards dealt per click, whatever the stock
        // actually holds.
        const uint8_t waste = type == GameType::Golf || type == GameType::SpeedFrog
                                  ? eStackTypeGolfWaste
                                  : eStackTypeWaste;
        reportMove(AIMoveRecord{AIMove::pileByte(eStackTypeStock, 0), AIMove::pileByte(waste, 0),
                                static_cast<uint8_t>(getSettingsRef().numCardsPerStockClick),
                                static_cast<uint8_t>(player->getPlayerIndex())},
                   player->getPoints());
    }

    void endGame(EndReason reason) override {
        // Only the first end of game is recorded, but every call still reaches the base game.
        if (!ended) {
            ended = true;
            endReason = reason;
        }
        RulesTestGame::endGame(reason);
    }

    // The Speed Frog deck's timed play: its top card onto one common stack.
    bool playDeckCard(int32_t commonIndex) {
        CMNCardStack* deck = getSpeedFrogDeck();
        CMNCardStack* common = getSpeedFrogCommonStack(commonIndex);
        if (deck == nullptr || common == nullptr || deck->isEmpty()) {
            return false;
        }
        // The card is turned face up before it goes onto the common stack, so the byte reported
        // below carries the face-up state.
        CMNCard* card = deck->removeTopCard();
        card->setFaceUp(true);
        common->addCard(card);
        reportCard(common, card);
        return true;
    }

    int32_t countCardsOnTable() const {
        int32_t n = 0;
        // A missing pile adds zero, so seats without a given pile kind still count.
        auto add = [&n](const CMNCardStack* s) { n += s != nullptr ? s->getNumCards() : 0; };
        for (int32_t p = 0; p < getNumPlayers(); ++p) {
            const CMNPlayer* player = getPlayer(p);
            for (const CMNCardStack* s : {player->getDeck(), player->getStock(), player->getWaste(),
                                          player->getThirteenPile(), player->getSpiderStock()}) {
                add(s);
            }
            for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
                add(player->getTableau(t));
            }
            for (int32_t c = 0; c < player->getNumFreeCells(); ++c) {
                add(player->getFreeCell(c));
            }
        }
        for (int32_t c = 0; c < getNumCommonStacks(); ++c) {
            add(getCommonStack(c));
        }
        for (int32_t c = 0; c < getNumSpeedFrogCommonStacks(); ++c) {
            add(getSpeedFrogCommonStack(c));
        }
        add(getSpeedFrogDeck());
        return n;
    }

    std::vector<AIMoveRecord> reported;
    bool ended = false;
    EndReason endReason = EndReason::WinnerWentOut;  // of the first end of game

private:
    // The manager gets the source and destination bytes split back into kind and index, together
    // with the mover's points and the shot clock deadline.
    void reportMove(const AIMoveRecord& r, int32_t points) {
        reported.push_back(r);
        manager.onMakeMove(r.player, AIMove::pileKind(r.source), AIMove::pileIndex(r.source),
                           AIMove::pileKind(r.destination), AIMove::pileIndex(r.destination),
                           r.count, points, static_cast<float>(getShotClockDeadline()));
    }
    void reportCard(CMNCardStack* pile, const CMNCard* card) {
        // A one-pile record holds the marker as its source, the pile as its destination, the card
        // byte as its count and 255 as its player; the manager gets the shorter overload with just
        // the pile, the card and the deadline.
        const AIMoveRecord r{
            AIMove::kOnePileMarker,
            AIMove::pileByte(static_cast<uint8_t>(pile->getKind()), pile->getIndex()),
            cardByte(card), 255};
        reported.push_back(r);
        manager.onMakeMove(static_cast<uint8_t>(pile->getKind()), pile->getIndex(), r.count,
                           static_cast<float>(getShotClockDeadline()));
    }

    AISolverManager& manager;
};
