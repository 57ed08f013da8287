/*
 * Keeps the game's cards, players and shared piles, and finds them again by id, by list position
 * or by pile kind and index. Cards come from the card deck: a spare one when the deck has it,
 * otherwise a new one from the overridable factory. addPlayer seats and deals each newcomer, then
 * adds that player's share of common stacks. Speed Frog's shared deck and common stacks are built
 * from a shuffled source deck. findStack searches the common stacks, then Speed Frog's piles when
 * the rules share them, then each player in list order. resetGame removes the players before the
 * piles and clears the per-game counters.
 */
#include "rules/CMNGameInstance.h"

#include <algorithm>
#include <utility>

#include "core/OVLog.h"
#include "net/CMNGameOverMessage.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNPlayer.h"

namespace {

// The pile at a list position, or null when the index is negative or not below the list size. With
// three stacks, indexes 0 to 2 resolve, while -1 or 3 give null without a log line.
template <typename List>
CMNCardStack* stackAt(const List& list, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        return nullptr;
    }
    return list[static_cast<size_t>(index)].get();
}

// A linear scan that returns the first stack whose id matches; an empty list or an unknown id
// gives null.
template <typename List>
CMNCardStack* stackWithId(const List& list, int32_t stackId) {
    for (const auto& stack : list) {
        if (stack->getID() == stackId) {
            return stack.get();
        }
    }
    return nullptr;
}

}  // namespace

CMNGameInstance::CMNGameInstance() = default;

CMNGameInstance::~CMNGameInstance() {
    // The derived game is gone by now: the piles go through this class's own
    // destroyStack, and their cards back to the deck, which outlives them.
    CMNGameInstance::resetGame();
}

// The base card factory makes a plain CMNCard. createCard calls it only when the deck has no spare
// card to reuse.
std::unique_ptr<CMNCard> CMNGameInstance::makeCard() {
    return std::make_unique<CMNCard>();
}

// Spares come first, so here the deck gains a card only when none is waiting for reuse. adopt
// takes ownership of the new card and returns the pointer that the piles use.
CMNCard* CMNGameInstance::createCard() {
    if (CMNCard* spare = cardDeck.takeSpare()) {
        return spare;
    }
    return cardDeck.adopt(makeCard());
}

// The caller's pointer is cleared by reference, so it cannot keep pointing at a card that the next
// createCard may hand to another pile.
void CMNGameInstance::releaseCard(CMNCard*& card) {
    cardDeck.giveBack(card);
    card = nullptr;
}

// The stall count, the shortened flag and the bonus feed the shot clock and the end-of-game
// scoring, so they start over here. The id counter, the state and the winner are left as they are,
// so ids keep rising across games.
void CMNGameInstance::resetGame() {
    removeAllPlayers();
    destroyAllStacks();
    stallCount = 0;
    shotClockShortened = false;
    commonStackBonus = 0;
}

// Each player is moved out of the list and erased before it is destroyed. While its destructor
// runs, the list no longer holds it and findPlayer cannot return it.
void CMNGameInstance::removeAllPlayers() {
    while (!players.empty()) {
        std::unique_ptr<CMNPlayer> player = std::move(players.front());
        players.erase(players.begin());
        player.reset();
    }
}

void CMNGameInstance::destroyAllStacks() {
    // Piles follow the same take-out-then-destroy order as players. Every pile goes through the
    // virtual destroyStack, so a derived game can keep it while it fades.
    auto drain = [this](std::vector<std::unique_ptr<CMNCardStack>>& list) {
        while (!list.empty()) {
            std::unique_ptr<CMNCardStack> stack = std::move(list.front());
            list.erase(list.begin());
            destroyStack(std::move(stack));
        }
    };
    drain(commonStacks);
    drain(extraStacks);
    drain(speedFrogCommonStacks);
    // The Speed Frog deck is destroyed last, after the extra stacks that hold its source deck.
    if (speedFrogDeck != nullptr) {
        destroyStack(std::move(speedFrogDeck));
    }
}

std::unique_ptr<CMNCardStack> CMNGameInstance::createStack() {
    auto stack = std::make_unique<CMNCardStack>();
    // Ids come from the shared counter, which starts at -1 and is pre-incremented, so the first
    // stack made gets id 0.
    stack->setID(getNextObjectID());
    stack->setGame(this);
    // The result is not used; the call is made for the placeholder card that the stack must have
    // from the start.
    stack->getBaseCard();
    return stack;
}

// The base player factory makes a CMNPlayer bound to this game. addPlayer goes through it, so an
// override changes the class of every seat added there.
std::unique_ptr<CMNPlayer> CMNGameInstance::createPlayer() {
    return std::make_unique<CMNPlayer>(this);
}

void CMNGameInstance::destroyStack(std::unique_ptr<CMNCardStack> stack) {
    stack.reset();
}

// ---------------------------------------------------------------------------
// Players and seats

bool CMNGameInstance::addPlayer(int32_t playerId, const TString& name, int32_t character,
                                bool isComputer, int32_t noHighScore) {
    // A duplicate id is refused with a log line, and nothing changes.
    if (findPlayer(playerId) != nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::addPlayer--> player [%d] is already in the game",
                        playerId);
        return false;
    }
    std::unique_ptr<CMNPlayer> player = createPlayer();
    if (player == nullptr) {
        return false;
    }
    player->setComputerFlag(isComputer ? 1 : 0);
    player->setNoHighScore(noHighScore);
    player->setID(playerId);
    player->setName(name);
    player->setCharacter(character);
    // The player's piles must exist before dealCards fills them.
    player->createStacks();
    // The count is read before the push, so the newcomer takes the next position: with two players
    // seated, it gets seat and index 2.
    const int32_t position = getNumPlayers();
    player->setSeat(static_cast<uint8_t>(position));
    player->setPlayerIndex(position);
    // The player is dealt while still outside the list, so getNumPlayers and the lookups do not
    // count it yet.
    dealCards(player.get());
    player->markDealtFlags();
    // A computer seat starts with no think delay.
    if (player->isComputer()) {
        player->setNextThinkDelay(0.0);
    }
    players.push_back(std::move(player));
    // Common stacks grow with every player: with two per player, the third player raises the total
    // from 4 to 6.
    addCommonStacks();
    return true;
}

// Unlike addPlayer, this sets no seat or index, deals nothing and adds no common stacks; a null
// player is ignored.
void CMNGameInstance::appendPlayer(std::unique_ptr<CMNPlayer> player) {
    if (player != nullptr) {
        players.push_back(std::move(player));
    }
}

void CMNGameInstance::removePlayer(int32_t playerId) {
    // Only the first player with the id is removed. Later players move down one position, but
    // their player index stays as it was until assignSeats renumbers them.
    for (auto it = players.begin(); it != players.end(); ++it) {
        if ((*it)->getID() == playerId) {
            std::unique_ptr<CMNPlayer> player = std::move(*it);
            players.erase(it);
            player.reset();
            return;
        }
    }
}

CMNPlayer* CMNGameInstance::findPlayer(int32_t playerId) const {
    for (const auto& player : players) {
        if (player->getID() == playerId) {
            return player.get();
        }
    }
    return nullptr;
}

CMNPlayer* CMNGameInstance::getPlayer(int32_t index) const {
    if (index < 0 || index >= getNumPlayers()) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::getPlayer--> player index [%d] out of range [%d]", index,
                        getNumPlayers());
        return nullptr;
    }
    return players[static_cast<size_t>(index)].get();
}

// Because the winner is looked up by id, a winner who has since been removed comes back as null.
CMNPlayer* CMNGameInstance::getWinner() const {
    return hasWinner ? findPlayer(winnerId) : nullptr;
}

void CMNGameInstance::assignSeats() {
    // This sets only the player index, from the list position; the seat byte that addPlayer set is
    // not touched.
    for (size_t i = 0; i < players.size(); ++i) {
        players[i]->setPlayerIndex(static_cast<int32_t>(i));
    }
}

void CMNGameInstance::setPlayerState(int32_t playerId, int32_t value) {
    if (CMNPlayer* player = findPlayer(playerId)) {
        player->setPlayerState(value);
    }
    // The notification goes out even when no player has the id.
    onPlayerStateChanged(playerId, value);
}

int32_t CMNGameInstance::getThirteenPileCount(CMNPlayer* player) {
    // Zero when there is no player or the player has no thirteen pile.
    if (player == nullptr || player->getThirteenPile() == nullptr) {
        return 0;
    }
    return player->getThirteenPile()->getNumCards();
}

// ---------------------------------------------------------------------------
// Piles the game owns

void CMNGameInstance::addCommonStacks() {
    // Indexes continue from the current count: with four common stacks and two per player, the new
    // ones get indexes 4 and 5. A factory failure stops the loop but keeps the stacks already
    // added; a setting of zero per player adds none.
    const int32_t before = getNumCommonStacks();
    for (int32_t i = 0; i < settings.numCommonStacksPerPlayer; ++i) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack == nullptr) {
            return;
        }
        stack->setKind(PileKind::Common);
        stack->setOwner(nullptr);
        stack->setIndex(static_cast<uint8_t>(before + i));
        commonStacks.push_back(std::move(stack));
    }
}

void CMNGameInstance::createSpeedFrogStacks() {
    // Only games whose rules share Speed Frog piles build them; other games leave these piles
    // empty.
    if (!gameRulesFor(settings.gameType).sharedSpeedFrogPiles) {
        return;
    }
    for (int32_t i = 0; i < settings.numSpeedFrogCommonStacks; ++i) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack == nullptr) {
            return;
        }
        stack->setKind(PileKind::SpeedFrogCommon);
        stack->setOwner(nullptr);
        stack->setIndex(static_cast<uint8_t>(i));
        speedFrogCommonStacks.push_back(std::move(stack));
    }
    // The shared deck gets a kind and no owner, but no index.
    speedFrogDeck = createStack();
    if (speedFrogDeck == nullptr) {
        return;
    }
    speedFrogDeck->setKind(PileKind::SpeedFrogDeck);
    speedFrogDeck->setOwner(nullptr);

    // The source deck is built, shuffled and appended to the shared deck. It is then kept in
    // extraStacks, so destroyAllStacks frees it with the other piles.
    std::unique_ptr<CMNCardStack> source = createStack();
    if (source == nullptr) {
        return;
    }
    source->setKind(PileKind::Deck);
    source->setIndex(0);
    source->buildDeck(1, 4);
    source->shuffle();
    speedFrogDeck->appendStack(*source);
    extraStacks.push_back(std::move(source));

    // One card from the top of the shared deck goes onto each common stack, with its face flipped.
    // If the deck runs out, the remaining stacks stay empty.
    for (const auto& common : speedFrogCommonStacks) {
        CMNCard* card = speedFrogDeck->removeTopCard();
        if (card == nullptr) {
            break;
        }
        card->setFaceUp(!card->isFaceUp());
        common->addCard(card);
    }
}

// Null when out of range, without the log line that getStack writes.
CMNCardStack* CMNGameInstance::getCommonStack(int32_t index) const {
    return stackAt(commonStacks, index);
}

CMNCardStack* CMNGameInstance::getSpeedFrogCommonStack(int32_t index) const {
    return stackAt(speedFrogCommonStacks, index);
}

// ---------------------------------------------------------------------------
// Lookups

CMNCardStack* CMNGameInstance::findCommonStack(int32_t stackId) const {
    return stackWithId(commonStacks, stackId);
}

// The search order is: common stacks; then Speed Frog's deck and common stacks when the rules
// share them; then each player's piles in list order. The first match wins.
CMNCardStack* CMNGameInstance::findStack(int32_t stackId) const {
    if (CMNCardStack* stack = stackWithId(commonStacks, stackId)) {
        return stack;
    }
    if (gameRulesFor(settings.gameType).sharedSpeedFrogPiles) {
        if (speedFrogDeck != nullptr && speedFrogDeck->getID() == stackId) {
            return speedFrogDeck.get();
        }
        if (CMNCardStack* stack = stackWithId(speedFrogCommonStacks, stackId)) {
            return stack;
        }
    }
    for (const auto& player : players) {
        if (CMNCardStack* stack = player->findStack(stackId)) {
            return stack;
        }
    }
    return nullptr;
}

CMNCardStack* CMNGameInstance::getStack(PileKind kind, uint8_t index, CMNPlayer* player) const {
    CMNCardStack* stack = nullptr;
    bool listed = false;  // the kind names a pile list, so the index must fall inside it
    int32_t listSize = 0;
    // Stock, waste and thirteen piles need a player, and give null without a log line when it is
    // missing. Waste and GolfWaste name the same pile, as do the three tableau kinds. Kinds with
    // no case here, such as Deck and SpeedFrogDeck, give null silently.
    switch (kind) {
        case PileKind::Stock:
            stack = player != nullptr ? player->getStock() : nullptr;
            break;
        case PileKind::Waste:
        case PileKind::GolfWaste:
            stack = player != nullptr ? player->getWaste() : nullptr;
            break;
        case PileKind::Thirteen:
            stack = player != nullptr ? player->getThirteenPile() : nullptr;
            break;
        case PileKind::Tableau:
        case PileKind::GolfTableau:
        case PileKind::SpeedFrogTableau:
            if (player != nullptr) {
                listed = true;
                listSize = player->getNumTableaus();
                stack = player->getTableau(index);
            }
            break;
        case PileKind::FreeCell:
            if (player != nullptr) {
                listed = true;
                listSize = player->getNumFreeCells();
                stack = player->getFreeCell(index);
            }
            break;
        case PileKind::Common:
            listed = true;
            listSize = getNumCommonStacks();
            stack = getCommonStack(index);
            break;
        case PileKind::SpeedFrogCommon:
            listed = true;
            listSize = getNumSpeedFrogCommonStacks();
            stack = getSpeedFrogCommonStack(index);
            break;
        default:
            break;
    }
    // Only list kinds log. With four common stacks, index 4 gives null and the line "index [4] out
    // of range [4]". A null from a player's getter is logged the same way.
    if (listed && stack == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::getStack--> index [%d] out of range [%d] for kind "
                        u"[%d]",
                        static_cast<int32_t>(index), listSize, kind);
    }
    return stack;
}

CMNCard* CMNGameInstance::getCardAt(PileKind kind, uint8_t pileIndex, int32_t cardIndex,
                                    uint8_t playerIndex) const {
    CMNPlayer* player = nullptr;
    // A byte with the top bit set, such as 0x81, names no player and leaves player null, so
    // player-owned kinds resolve to nothing. Otherwise the byte is a list position; one outside
    // the list returns null after getPlayer logs.
    if ((playerIndex & kNoPlayerIndexBit) == 0) {
        player = getPlayer(playerIndex);
        if (player == nullptr) {
            return nullptr;
        }
    }
    CMNCardStack* stack = getStack(kind, pileIndex, player);
    return stack != nullptr ? stack->getCardAt(cardIndex) : nullptr;
}

// With a player, the search covers that player's piles, then the common stacks. Without one, it
// covers Speed Frog's piles whatever the rules, then the common stacks. In either case, when the
// rules share Speed Frog piles and nothing was found, those piles are searched once more.
CMNCard* CMNGameInstance::findCard(int32_t rank, Suit suit, uint8_t playerIndex) const {
    auto inSpeedFrogPiles = [&]() -> CMNCard* {
        if (speedFrogDeck != nullptr) {
            if (CMNCard* card = speedFrogDeck->findCard(rank, suit)) {
                return card;
            }
        }
        for (const auto& stack : speedFrogCommonStacks) {
            if (CMNCard* card = stack->findCard(rank, suit)) {
                return card;
            }
        }
        return nullptr;
    };
    auto inCommonStacks = [&]() -> CMNCard* {
        for (const auto& stack : commonStacks) {
            if (CMNCard* card = stack->findCard(rank, suit)) {
                return card;
            }
        }
        return nullptr;
    };
    CMNCard* found = nullptr;
    if ((playerIndex & kNoPlayerIndexBit) == 0) {
        CMNPlayer* player = getPlayer(playerIndex);
        if (player == nullptr) {
            return nullptr;
        }
        found = player->findCard(rank, suit);
        if (found == nullptr) {
            found = inCommonStacks();
        }
    } else {
        found = inSpeedFrogPiles();
        if (found == nullptr) {
            found = inCommonStacks();
        }
    }
    if (found == nullptr && gameRulesFor(settings.gameType).sharedSpeedFrogPiles) {
        found = inSpeedFrogPiles();
    }
    return found;
}
