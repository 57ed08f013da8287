#pragma once

#include <deque>
#include <string>
#include <vector>

#include "client/CLIGameInstance.h"
#include "engine/SoundManager.h"
#include "rules/CMNMovePlanner.h"
#include "tests/support/SoundRecorder.h"

// How often the sound of that id was played.
inline int countPlays(const SoundRecorder& sounds, int id) {
    const std::string name = TString(SoundManager::getSoundFileName(id)).toUtf8();
    int count = 0;
    for (const std::string& played : sounds.played()) {
        if (played.size() >= name.size() &&
            played.compare(played.size() - name.size(), name.size(), name) == 0) {
            ++count;
        }
    }
    return count;
}

// The scene objects of one class, in scene order.
template <class Kind>
std::vector<Kind*> sceneObjectsOf(const CLIGameInstance& game) {
    std::vector<Kind*> found;
    for (const auto& entry : game.getSceneObjects()) {
        if (auto* object = dynamic_cast<Kind*>(entry.object)) {
            found.push_back(object);
        }
    }
    return found;
}

// Empties a pile, giving its cards back to the game.
inline void emptyPile(CLIGameInstance& game, CMNCardStack* stack) {
    while (CMNCard* card = stack->removeTopCard()) {
        game.releaseCard(card);
    }
}

inline CMNCard* pushCard(CLIGameInstance& game, CMNCardStack* stack, int32_t rank, Suit suit,
                         bool faceUp = true) {
    CMNCard* card = game.createCard();
    card->setRank(rank);
    card->setSuit(suit);
    card->setFaceUp(faceUp);
    stack->addCard(card);
    return card;
}

// A planner that hands out the moves a test queues, one per request, then
// "nothing yet" (255) or, once told, "no move at all" (0).
class QueuedPlanner : public CMNMovePlanner {
public:
    struct Move {
        uint8_t source, destination, count;
    };
    QueuedPlanner() { setMovePlanner(this); }
    ~QueuedPlanner() override { setMovePlanner(nullptr); }
    QueuedPlanner(const QueuedPlanner&) = delete;
    QueuedPlanner& operator=(const QueuedPlanner&) = delete;

    void takeNextMove(uint8_t, uint8_t& source, uint8_t& destination, uint8_t& count) override {
        if (moves.empty()) {
            count = noMoveLeft ? 0 : 255;
            return;
        }
        source = moves.front().source;
        destination = moves.front().destination;
        count = moves.front().count;
        moves.pop_front();
    }
    void replan(uint8_t) override {}

    static uint8_t pile(PileKind kind, uint8_t index) {
        return static_cast<uint8_t>(static_cast<uint8_t>(kind) | (index << 4));
    }

    std::deque<Move> moves;
    bool noMoveLeft = false;
};
