#include "rules/CMNGameInstance.h"

#include <algorithm>
#include <utility>

#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGameStateRecord.h"
#include "platform/Random.h"
#include "rules/CLIHighScoreStore.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNPlayer.h"

namespace {

template <typename List>
CMNCardStack* stackAt(const List& list, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        return nullptr;
    }
    return list[static_cast<size_t>(index)].get();
}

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
    // The derived game is gone by now, and with it its card release: cards
    // still on the table are freed directly.
    destroying = true;
    CMNGameInstance::resetGame();
}

void CMNGameInstance::giveBackCard(CMNCard*& card) {
    if (card == nullptr) {
        return;
    }
    if (destroying) {
        delete card;
        card = nullptr;
        return;
    }
    releaseCard(card);
    card = nullptr;
}

void CMNGameInstance::resetGame() {
    removeAllPlayers();
    destroyAllStacks();
    stallCount = 0;
    shotClockShortened = false;
    commonStackBonus = 0;
}

void CMNGameInstance::removeAllPlayers() {
    while (!players.empty()) {
        std::unique_ptr<CMNPlayer> player = std::move(players.front());
        players.erase(players.begin());
        player.reset();
    }
}

void CMNGameInstance::destroyAllStacks() {
    auto drain = [this](std::vector<std::unique_ptr<CMNCardStack>>& list) {
        while (!list.empty()) {
            std::unique_ptr<CMNCardStack> stack = std::move(list.front());
            list.erase(list.begin());
            if (destroying) {
                stack.reset();
            } else {
                destroyStack(std::move(stack));
            }
        }
    };
    drain(commonStacks);
    drain(extraStacks);
    drain(speedFrogCommonStacks);
    if (speedFrogDeck != nullptr) {
        if (destroying) {
            speedFrogDeck.reset();
        } else {
            destroyStack(std::move(speedFrogDeck));
        }
    }
}

std::unique_ptr<CMNCardStack> CMNGameInstance::createStack() {
    auto stack = std::make_unique<CMNCardStack>();
    stack->setID(getNextObjectID());
    stack->setGame(this);
    stack->getBaseCard();
    return stack;
}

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
    player->createStacks();
    const int32_t position = getNumPlayers();
    player->setSeat(static_cast<uint8_t>(position));
    player->setPlayerIndex(position);
    dealCards(player.get());
    player->markDealtFlags();
    if (player->isComputer()) {
        player->setNextThinkDelay(0.0);
    }
    players.push_back(std::move(player));
    addCommonStacks();
    return true;
}

void CMNGameInstance::appendPlayer(std::unique_ptr<CMNPlayer> player) {
    if (player != nullptr) {
        players.push_back(std::move(player));
    }
}

void CMNGameInstance::removePlayer(int32_t playerId) {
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

CMNPlayer* CMNGameInstance::getWinner() const {
    return hasWinner ? findPlayer(winnerId) : nullptr;
}

void CMNGameInstance::assignSeats() {
    for (size_t i = 0; i < players.size(); ++i) {
        players[i]->setPlayerIndex(static_cast<int32_t>(i));
    }
}

void CMNGameInstance::setPlayerState(int32_t playerId, int32_t value) {
    if (CMNPlayer* player = findPlayer(playerId)) {
        player->setPlayerState(value);
    }
    onPlayerStateChanged(playerId, value);
}

int32_t CMNGameInstance::getThirteenPileCount(CMNPlayer* player) {
    if (player == nullptr || player->getThirteenPile() == nullptr) {
        return 0;
    }
    return player->getThirteenPile()->getNumCards();
}

// ---------------------------------------------------------------------------
// Piles the game owns

void CMNGameInstance::addCommonStacks() {
    const int32_t before = getNumCommonStacks();
    for (int32_t i = 0; i < settings.numCommonStacksPerPlayer; ++i) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack == nullptr) {
            return;
        }
        stack->setKind(eStackTypeCommon);
        stack->setOwner(nullptr);
        stack->setIndex(static_cast<uint8_t>(before + i));
        commonStacks.push_back(std::move(stack));
    }
}

void CMNGameInstance::createSpeedFrogStacks() {
    if (settings.gameType != eGameTypeSpeedFrog) {
        return;
    }
    for (int32_t i = 0; i < settings.numSpeedFrogCommonStacks; ++i) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack == nullptr) {
            return;
        }
        stack->setKind(eStackTypeSpeedFrogCommon);
        stack->setOwner(nullptr);
        stack->setIndex(static_cast<uint8_t>(i));
        speedFrogCommonStacks.push_back(std::move(stack));
    }
    speedFrogDeck = createStack();
    if (speedFrogDeck == nullptr) {
        return;
    }
    speedFrogDeck->setKind(eStackTypeSpeedFrogDeck);
    speedFrogDeck->setOwner(nullptr);

    std::unique_ptr<CMNCardStack> source = createStack();
    if (source == nullptr) {
        return;
    }
    source->setKind(eStackTypeDeck);
    source->setIndex(0);
    source->buildDeck(1, 4);
    source->shuffle();
    speedFrogDeck->appendStack(*source);
    extraStacks.push_back(std::move(source));

    for (const auto& common : speedFrogCommonStacks) {
        CMNCard* card = speedFrogDeck->removeTopCard();
        if (card == nullptr) {
            break;
        }
        card->setFaceUp(!card->isFaceUp());
        common->addCard(card);
    }
}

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

CMNCardStack* CMNGameInstance::findStack(int32_t stackId) const {
    if (CMNCardStack* stack = stackWithId(commonStacks, stackId)) {
        return stack;
    }
    if (settings.gameType == eGameTypeSpeedFrog) {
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

CMNCardStack* CMNGameInstance::getStack(int32_t kind, uint8_t index, CMNPlayer* player) const {
    CMNCardStack* stack = nullptr;
    bool listed = false;  // the kind names a pile list, so the index must fall inside it
    int32_t listSize = 0;
    switch (kind) {
        case eStackTypeStock:
            stack = player != nullptr ? player->getStock() : nullptr;
            break;
        case eStackTypeWaste:
        case eStackTypeGolfWaste:
            stack = player != nullptr ? player->getWaste() : nullptr;
            break;
        case eStackTypeThirteen:
            stack = player != nullptr ? player->getThirteenPile() : nullptr;
            break;
        case eStackTypeTableau:
        case eStackTypeGolfTableau:
        case eStackTypeSpeedFrogTableau:
            if (player != nullptr) {
                listed = true;
                listSize = player->getNumTableaus();
                stack = player->getTableau(index);
            }
            break;
        case eStackTypeFreeCell:
            if (player != nullptr) {
                listed = true;
                listSize = player->getNumFreeCells();
                stack = player->getFreeCell(index);
            }
            break;
        case eStackTypeCommon:
            listed = true;
            listSize = getNumCommonStacks();
            stack = getCommonStack(index);
            break;
        case eStackTypeSpeedFrogCommon:
            listed = true;
            listSize = getNumSpeedFrogCommonStacks();
            stack = getSpeedFrogCommonStack(index);
            break;
        default:
            break;
    }
    if (listed && stack == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::getStack--> index [%d] out of range [%d] for kind "
                        u"[%d]",
                        static_cast<int32_t>(index), listSize, kind);
    }
    return stack;
}

CMNCard* CMNGameInstance::getCardAt(int32_t kind, uint8_t pileIndex, int32_t cardIndex,
                                    uint8_t playerIndex) const {
    CMNPlayer* player = nullptr;
    if ((playerIndex & kNoPlayerIndexBit) == 0) {
        player = getPlayer(playerIndex);
        if (player == nullptr) {
            return nullptr;
        }
    }
    CMNCardStack* stack = getStack(kind, pileIndex, player);
    return stack != nullptr ? stack->getCardAt(cardIndex) : nullptr;
}

CMNCard* CMNGameInstance::findCard(int32_t rank, int32_t suit, uint8_t playerIndex) const {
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
    if (found == nullptr && settings.gameType == eGameTypeSpeedFrog) {
        found = inSpeedFrogPiles();
    }
    return found;
}

// ---------------------------------------------------------------------------
// Difficulty and the deal

void CMNGameInstance::applyDifficulty() {
    static constexpr double kLockTimes[3] = {2.0, 1.0, 0.5};
    static constexpr int32_t kFreeCells[3] = {6, 5, 4};
    if (settings.difficulty < eDifficultyEasy || settings.difficulty > eDifficultyHard) {
        return;
    }
    const size_t level = static_cast<size_t>(settings.difficulty - eDifficultyEasy);
    stackLockTime = kLockTimes[level];
    if (settings.hasFreeCells) {
        settings.numFreeCells = kFreeCells[level];
    }
    if (settings.difficulty == eDifficultyHard && settings.gameType == eGameTypeSpeedFrog) {
        stackLockTime *= 0.5;
    }
}

bool CMNGameInstance::areStacksUnlocked(const CMNCardStack* source,
                                        const CMNCardStack* dest) const {
    const double now = gAppTime.load();
    auto settled = [&](const CMNCardStack* stack) {
        return stack == nullptr || now - stack->getChangeTime() > stackLockTime;
    };
    return settled(source) && settled(dest);
}

void CMNGameInstance::dealCards(CMNPlayer* player) {
    if (player == nullptr || player->getDeck() == nullptr) {
        return;
    }
    CMNCardStack* deck = player->getDeck();
    if (settings.gameType == eGameTypeSpider) {
        static constexpr int32_t kSuitCounts[3] = {1, 2, 4};
        const int32_t level = std::clamp(settings.difficulty, 1, 3) - 1;
        deck->buildDeck(2, kSuitCounts[level]);
    } else {
        deck->buildDeck(1, 4);
    }
    deck->shuffle();

    if (settings.hasStock && player->getStock() != nullptr) {
        player->getStock()->appendStack(*deck);
    } else if (settings.hasSpiderStock && player->getSpiderStock() != nullptr) {
        player->getSpiderStock()->appendStack(*deck);
    }

    switch (settings.gameType) {
        case eGameTypeKlondike:
            dealKlondike(player);
            break;
        case eGameTypeFreecell:
            dealFreecell(player);
            break;
        case eGameTypeThirteen:
            dealThirteen(player);
            break;
        case eGameTypeGolf:
        case eGameTypeSpeedFrog: {
            int32_t perTableau = 5;
            if (settings.gameType == eGameTypeSpeedFrog) {
                perTableau = settings.difficulty == eDifficultyHard ? 6 : 7;
            }
            dealOntoTableaus(player, player->getStock(), perTableau, true);
            if (player->getStock() != nullptr && player->getWaste() != nullptr) {
                if (CMNCard* card = player->getStock()->removeTopCard()) {
                    card->setFaceUp(true);
                    player->getWaste()->addCard(card);
                }
            }
            break;
        }
        case eGameTypeSpider:
            dealSpider(player);
            break;
        default:
            break;
    }
}

void CMNGameInstance::dealKlondike(CMNPlayer* player) {
    CMNCardStack* stock = player->getStock();
    if (stock == nullptr) {
        return;
    }
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        CMNCardStack* tableau = player->getTableau(t);
        for (int32_t n = 0; n <= t; ++n) {
            CMNCard* card = stock->removeTopCard();
            if (card == nullptr) {
                return;
            }
            card->setFaceUp(n == t);
            tableau->addCard(card);
        }
    }
}

void CMNGameInstance::dealFreecell(CMNPlayer* player) {
    CMNCardStack* deck = player->getDeck();
    const int32_t numTableaus = player->getNumTableaus();
    if (numTableaus == 0) {
        return;
    }
    for (int32_t t = 0; !deck->isEmpty(); t = (t + 1) % numTableaus) {
        CMNCard* card = deck->removeTopCard();
        card->setFaceUp(true);
        player->getTableau(t)->addCard(card);
    }
}

void CMNGameInstance::dealThirteen(CMNPlayer* player) {
    CMNCardStack* stock = player->getStock();
    CMNCardStack* middle = player->getThirteenPile();
    if (stock == nullptr || middle == nullptr) {
        return;
    }
    for (int32_t n = 0; n < 13; ++n) {
        CMNCard* card = stock->removeTopCard();
        if (card == nullptr) {
            return;
        }
        card->setFaceUp(true);
        middle->addCard(card);
    }
}

void CMNGameInstance::dealOntoTableaus(CMNPlayer* player, CMNCardStack* source, int32_t perTableau,
                                       bool faceUp) {
    if (source == nullptr) {
        return;
    }
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        CMNCardStack* tableau = player->getTableau(t);
        for (int32_t n = 0; n < perTableau; ++n) {
            CMNCard* card = source->removeTopCard();
            if (card == nullptr) {
                return;
            }
            card->setFaceUp(faceUp);
            tableau->addCard(card);
        }
    }
}

void CMNGameInstance::dealSpider(CMNPlayer* player) {
    CMNCardStack* stock = player->getSpiderStock();
    if (stock == nullptr) {
        return;
    }
    dealOntoTableaus(player, stock, 5, false);
    for (int32_t t = 3; t <= 6 && t < player->getNumTableaus(); ++t) {
        if (CMNCard* card = stock->removeTopCard()) {
            card->setFaceUp(false);
            player->getTableau(t)->addCard(card);
        }
    }
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        player->getTableau(t)->setTopCardFaceUp(true);
    }
}

void CMNGameInstance::dealFromStock(CMNPlayer* player, bool immediate) {
    if (player == nullptr) {
        return;
    }
    CMNCardStack* stock = player->getStock();
    CMNCardStack* waste = player->getWaste();
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    int32_t points = 0;
    uint32_t factor = 0;
    TString text;
    if (settings.gameType == eGameTypeGolf) {
        if (!stock->isEmpty()) {
            moveCards(player, stock, waste, 1, -1.0, points, factor, text, true, immediate);
        }
        return;
    }
    if (!stock->isEmpty()) {
        const int32_t count = std::min(settings.numCardsPerStockClick, stock->getNumCards());
        moveCards(player, stock, waste, count, -1.0, points, factor, text, true, immediate);
    } else if (!waste->isEmpty()) {
        moveCards(player, waste, stock, waste->getNumCards(), -1.0, points, factor, text, true,
                  immediate);
    }
}

void CMNGameInstance::clickStock(CMNPlayer* player) {
    dealFromStock(player, false);
}

void CMNGameInstance::dealSpiderRow(CMNPlayer* player, bool immediate) {
    if (player == nullptr || player->getSpiderStock() == nullptr) {
        return;
    }
    CMNCardStack* stock = player->getSpiderStock();
    if (stock->isEmpty()) {
        return;
    }
    int32_t points = 0;
    uint32_t factor = 0;
    TString text;
    for (int32_t t = 0; t < player->getNumTableaus() && !stock->isEmpty(); ++t) {
        moveCards(player, stock, player->getTableau(t), 1, -1.0, points, factor, text, true,
                  immediate);
    }
}

void CMNGameInstance::startSeries(int32_t& duration, int32_t numPlayers) {
    seriesResults.clear();
    seriesResults.seatNames.reserve(4);
    seriesResults.seatPlayerIds.reserve(4);
    seriesResults.seatCharacters.reserve(4);
    seriesResults.seatWins.reserve(4);
    for (const auto& player : players) {
        seriesResults.seatNames.push_back(player->getName());
        seriesResults.seatPlayerIds.push_back(player->getID());
        seriesResults.seatCharacters.push_back(player->getCharacter());
        seriesResults.seatWins.push_back(0);
    }
    seriesResults.duration = duration;
    seriesResults.numPlayers = numPlayers;
}

// ---------------------------------------------------------------------------
// Moves and scoring

namespace {

bool isCommonKind(int32_t kind) {
    return kind == eStackTypeCommon || kind == eStackTypeSpeedFrogCommon;
}

bool sameColour(const CMNCard* a, const CMNCard* b) {
    return a->isRed() == b->isRed();
}

// A move between two tableaus of the same kind: 20, unless it only swaps
// one face-up card for its twin or moves a whole pile into an empty one.
int32_t tableauMovePoints(const CMNCardStack* source, const CMNCardStack* dest) {
    const CMNCard* sourceTop = source->getTopCard();
    const CMNCard* destTop = dest->getTopCard();
    if (source->isEmpty() && dest->isEmpty()) {
        return 0;
    }
    if (sourceTop != nullptr && sourceTop->isFaceUp() && destTop != nullptr &&
        sourceTop->getRank() == destTop->getRank() && sameColour(sourceTop, destTop)) {
        return 0;
    }
    return 20;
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

bool CMNGameInstance::doMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                             CMNCardStack& hand, double, int32_t& points, uint32_t& factor,
                             TString& text, bool turnOver, bool, bool) {
    points = 0;
    if (state != eGameStatePlaying) {
        return false;
    }
    if (source == nullptr || dest == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::doMove--> move without a source or destination");
        if (source != nullptr) {
            source->appendStack(hand);
        }
        return false;
    }
    if (!dest->canAccept(hand)) {
        source->appendStack(hand);
        return false;
    }

    if (CMNPlayer* owner = source->getOwner()) {
        if (settings.gameType == eGameTypeGolf) {
            owner->setStreak(source->getKind() == eStackTypeGolfTableau ? owner->getStreak() + 1
                                                                        : 0);
        } else if (settings.gameType == eGameTypeSpeedFrog &&
                   dest->getKind() == eStackTypeSpeedFrogCommon) {
            const bool continues =
                player != nullptr && source->getKind() == eStackTypeSpeedFrogTableau &&
                dest == player->getLastDestStack() && dest->getLastPlayer() == player;
            if (continues) {
                owner->setStreak(owner->getStreak() + 1);
            } else if (owner->getStreak() > 0) {
                owner->setStreak(0);
            }
            const int32_t cap = settings.difficulty == eDifficultyHard ? 3 : 2;
            factor = static_cast<uint32_t>(std::min(owner->getStreak() + 1, cap));
            owner->setProgress(owner->getProgress() + factor, false);
        }
    }

    const double now = gAppTime.load();
    dest->setLastPlayer(player);
    source->setChangeTime(now);
    dest->setChangeTime(now);

    if (player != nullptr) {
        player->setLastDestStack(dest);
        points = calcMovePoints(source, dest, hand, player, text);
    }

    bool progress = false;
    if (points != 0) {
        player->setPoints(player->getPoints() + points);
        if (dest->getKind() == eStackTypeCommon) {
            player->setCommonStackCount(player->getCommonStackCount() + 1);
        } else if (source->getKind() == eStackTypeCommon) {
            player->setCommonStackCount(player->getCommonStackCount() - 1);
        }
        if (points > 0) {
            CMNCard* bottom = hand.getBottomCard();
            if (dest->getKind() == eStackTypeTableau) {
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
    if (turnOver) {
        hand.reverse(true);
    }
    hand.setCardsLastMover(player != nullptr ? player->getID() : -2);
    dest->appendStack(hand);
    if (progress) {
        updateShotClock();
    }
    return true;
}

void CMNGameInstance::finishMove(CMNCardStack* source, CMNCardStack* dest) {
    if (dest != nullptr && dest->getKind() == eStackTypeCommon && dest->getNumCards() >= 13) {
        turnStackOver(dest);
    }
    if (source != nullptr &&
        (source->getKind() == eStackTypeTableau || source->getKind() == eStackTypeSpiderTableau)) {
        turnTopCardUp(source);
    }
}

bool CMNGameInstance::applyMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                                CMNCardStack& hand, double duration, int32_t& points,
                                uint32_t& factor, TString& text, bool turnOver, bool clientFlagA) {
    const bool made = doMove(player, source, dest, hand, duration, points, factor, text, turnOver,
                             clientFlagA, false);
    if (made) {
        finishMove(source, dest);
    }
    return made;
}

// A refused move can leave its cards in the hand (a move outside play): they
// go back on top of the source before the hand is dropped, so no card is lost.
static void returnHandToSource(CMNCardStack* source, CMNCardStack& hand) {
    if (!hand.isEmpty() && source != nullptr) {
        source->appendStack(hand);
    }
}

bool CMNGameInstance::playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                               std::unique_ptr<CMNCardStack> hand, bool turnOver) {
    if (hand == nullptr) {
        return false;
    }
    int32_t points = 0;
    uint32_t factor = 0;
    TString text;
    const bool made =
        applyMove(player, source, dest, *hand, 1.0, points, factor, text, turnOver, true);
    returnHandToSource(source, *hand);
    hand.reset();
    // A game that is already over (this player went out before) ends once.
    if (player != nullptr && state != eGameStateOver && player->hasGoneOut()) {
        endGame(eEndReasonWinnerWentOut);
    }
    return made;
}

bool CMNGameInstance::moveCards(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                                int32_t count, double duration, int32_t& points, uint32_t& factor,
                                TString& text, bool turnOver, bool) {
    if (source == nullptr || count < 1 || count > source->getNumCards()) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::moveCards--> cannot move [%d] cards from a pile of "
                        u"[%d]",
                        count, source != nullptr ? source->getNumCards() : 0);
        return false;
    }
    std::unique_ptr<CMNCardStack> hand = source->splitAt(source->getNumCards() - count);
    if (hand == nullptr) {
        return false;
    }
    const bool made =
        applyMove(player, source, dest, *hand, duration, points, factor, text, turnOver, true);
    returnHandToSource(source, *hand);
    return made;
}

int32_t CMNGameInstance::calcStreakBonus(CMNPlayer* player, int32_t points, TString& text) const {
    const int32_t streak = player->getStreak();
    if (streak >= 1) {
        points += 200 * streak - 1;
        text = u" (x";
        text += intToTString(streak);
        text += u")";
    }
    return points;
}

int32_t CMNGameInstance::calcMovePoints(CMNCardStack* source, CMNCardStack* dest,
                                        CMNCardStack& hand, CMNPlayer* player, TString& text) {
    const CMNCard* bottom = hand.getBottomCard();
    if (source == nullptr || dest == nullptr || bottom == nullptr || player == nullptr) {
        return 0;
    }
    const int32_t type = settings.gameType;
    const int32_t from = source->getKind();
    const int32_t to = dest->getKind();
    if (type != eGameTypeFreecell && type != eGameTypeGolf && type != eGameTypeSpeedFrog) {
        if (source->getID() == dest->getID() || bottom->getSuit() == eSuitWild) {
            return 0;
        }
    }
    const bool oneKing = hand.getNumCards() == 1 && bottom->getRank() == eRankKing;
    switch (type) {
        case eGameTypeKlondike:
            if (to == eStackTypeTableau) {
                if (from == eStackTypeTableau) {
                    return tableauMovePoints(source, dest);
                }
                return from == eStackTypeCommon ? -700 : 50;
            }
            if (to == eStackTypeCommon && from != eStackTypeCommon) {
                return 500;
            }
            return 0;
        case eGameTypeFreecell: {
            if (from == eStackTypeCommon) {
                return to == eStackTypeCommon ? 0 : -700;
            }
            int32_t points = 0;
            if (to == eStackTypeCommon) {
                points += 500;
            }
            const CMNCard* sourceTop = source->getTopCard();
            if (from == eStackTypeTableau && sourceTop != nullptr && !sourceTop->isUncovered()) {
                points += 50;
            }
            if (to == eStackTypeTableau && !dest->isEmpty() && !bottom->isPlayedToTableau()) {
                points += 50;
            }
            return points;
        }
        case eGameTypeThirteen: {
            const int32_t base =
                from == eStackTypeThirteen ? 300 * (14 - source->getNumCards()) : 0;
            if (to == eStackTypeTableau) {
                if (from == eStackTypeTableau) {
                    const bool fresh = !dest->isEmpty() && !bottom->isPlayedToTableau();
                    return base + (fresh ? 50 : 0);
                }
                return from == eStackTypeCommon ? base - 700 : base + 50;
            }
            if (to == eStackTypeCommon && from != eStackTypeCommon) {
                return base + 500;
            }
            return base;
        }
        case eGameTypeGolf: {
            if (to != eStackTypeGolfWaste) {
                return 0;
            }
            int32_t points = 0;
            if (oneKing) {
                points = 2000;
            } else if (from == eStackTypeStock || from == eStackTypeGolfTableau) {
                points = 500;
            }
            return calcStreakBonus(player, points, text);
        }
        case eGameTypeSpeedFrog: {
            if (to != eStackTypeSpeedFrogCommon) {
                return 0;
            }
            int32_t points = 0;
            if (oneKing) {
                points = 2000;
            } else if (from == eStackTypeSpeedFrogTableau) {
                points = 500;
            }
            return calcStreakBonus(player, points, text);
        }
        case eGameTypeSpider:
            if (to != eStackTypeSpiderTableau) {
                return 0;
            }
            return from == eStackTypeSpiderTableau ? tableauMovePoints(source, dest) : 50;
        default:
            return 0;
    }
}

bool CMNGameInstance::areMovesLeft() {
    if (settings.gameType == eGameTypeGolf) {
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
    if (settings.gameType == eGameTypeSpeedFrog) {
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

CMNCardStack* CMNGameInstance::findAcceptingCommonStack(CMNCardStack& hand, CMNCardStack* dest) {
    if (dest == nullptr) {
        return nullptr;
    }
    if (dest->canAccept(hand)) {
        return dest;
    }
    const std::vector<std::unique_ptr<CMNCardStack>>* list = nullptr;
    if (dest->getKind() == eStackTypeCommon) {
        list = &commonStacks;
    } else if (dest->getKind() == eStackTypeSpeedFrogCommon) {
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

// ---------------------------------------------------------------------------
// State, shot clock and think delays

void CMNGameInstance::setState(int32_t value) {
    state = value;
    const double now = gAppTime.load();
    if (value == eGameStateCountdown) {
        countdownStart = now;
        stateChanged = true;
        countdownEnd = now + kStartCountdownSeconds;
        updateShotClock();
    } else if (value == eGameStatePlaying) {
        playStartTime = now;
        stateChanged = true;
        updateShotClock();
        touchCommonStacks();
    }
}

void CMNGameInstance::touchCommonStacks() {
    const double now = gAppTime.load();
    for (const auto& stack : speedFrogCommonStacks) {
        stack->setChangeTime(now);
    }
    for (const auto& stack : commonStacks) {
        stack->setChangeTime(now);
    }
}

int32_t CMNGameInstance::getShotClockLength() const {
    const int32_t type = settings.gameType;
    const int32_t level = settings.difficulty;
    const int32_t count = settings.numPlayers;
    const int32_t divisor = std::max(getStallDivisor(type, level, count), 1);
    return std::max(getShotClockMinimum(type, level, count),
                    getShotClockBase(type, level, count) - 5 * (stallCount / divisor));
}

void CMNGameInstance::getTimeLeft(int32_t& seconds) {
    if (state == eGameStatePlaying) {
        seconds = static_cast<int32_t>(shotClockDeadline - gAppTime.load());
    } else {
        seconds = static_cast<int32_t>(
            getShotClockStart(settings.gameType, settings.difficulty, settings.numPlayers));
    }
}

void CMNGameInstance::updateShotClock() {
    const double now = gAppTime.load();
    if (!areMovesLeft()) {
        shotClockDeadline = now + 5.0;
        return;
    }
    bool becameShortened = false;
    if (!isShotClockShortened()) {
        for (const auto& player : players) {
            if (player->areCardsInOrder()) {
                setShotClockShortened(true);
                becameShortened = true;
                break;
            }
        }
    }
    int32_t left = 0;
    getTimeLeft(left);
    if (left <= 10) {
        ++stallCount;
    }
    const int32_t length = getShotClockLength();
    if (stateChanged) {
        shotClockDeadline = now + static_cast<int32_t>(getShotClockStart(
                                      settings.gameType, settings.difficulty, settings.numPlayers));
        stateChanged = false;
        stallCount = 0;
        return;
    }
    if (becameShortened) {
        shotClockDeadline = now + length;
        return;
    }
    if (left <= length) {
        shotClockDeadline = now + length;
        setShotClockShortened(true);
        return;
    }
    // Progress earns back time in whole steps above the current length.
    const int32_t step =
        std::max(getShotClockStep(settings.gameType, settings.difficulty, settings.numPlayers), 1);
    int32_t k = left - length;
    while (k % step != 0) {
        ++k;
    }
    shotClockDeadline = now + (k + length);
}

namespace {

// How long computer seats wait between moves, per game type and difficulty
// (Easy, Normal, Hard).
struct ThinkTimes {
    double minimum[3];
    double top[3];
    double topAfterStockClick[3];
    double spread[3];
    double spreadAfterStockClick[3];
    double leadLow[3];
    double leadHigh[3];
};

const ThinkTimes& thinkTimesFor(int32_t gameType) {
    static constexpr ThinkTimes kKlondike{{3, 2, 1},         {8, 7, 6},   {4, 3, 2},
                                          {3.5, 3, 2.5},     {2, 1.5, 1}, {-0.2, -0.05, 0.05},
                                          {-0.1, 0.05, 0.15}};
    static constexpr ThinkTimes kFreecell{{3, 2, 1},         {8, 7, 6},     {8, 7, 6},
                                          {3.5, 3, 2.5},     {3.5, 3, 2.5}, {-0.2, -0.05, 0.05},
                                          {-0.1, 0.05, 0.15}};
    static constexpr ThinkTimes kThirteen{{3, 2, 1},        {8, 7, 6},   {4, 3, 2},
                                          {3.5, 3, 2.5},    {2, 1.5, 1}, {-0.4, -0.15, 0.2},
                                          {-0.1, 0.15, 0.4}};
    static constexpr ThinkTimes kSpeedFrog{{3, 2, 1},         {8, 7, 6},     {8, 7, 6},
                                           {3.5, 3, 2.5},     {3.5, 3, 2.5}, {-0.15, 0, 0.1},
                                           {-0.05, 0.15, 0.2}};
    static constexpr ThinkTimes kOther{};
    switch (gameType) {
        case eGameTypeKlondike:
            return kKlondike;
        case eGameTypeFreecell:
            return kFreecell;
        case eGameTypeThirteen:
            return kThirteen;
        case eGameTypeSpeedFrog:
            return kSpeedFrog;
        default:
            return kOther;
    }
}

// Index into the per-difficulty columns; -1 for a difficulty outside 1..3.
int32_t difficultyColumn(int32_t difficulty) {
    return difficulty >= eDifficultyEasy && difficulty <= eDifficultyHard ? difficulty - 1 : -1;
}

}  // namespace

void CMNGameInstance::setComputerThinkDelay(double seconds) {
    for (const auto& player : players) {
        if (player->isComputer()) {
            player->setNextThinkDelay(seconds);
        }
    }
}

double CMNGameInstance::getPlayerLead(CMNPlayer* player) {
    if (player == nullptr || players.empty()) {
        return 0.0;
    }
    CMNPlayer* first = players.front().get();
    switch (settings.gameType) {
        case eGameTypeKlondike:
        case eGameTypeFreecell:
            return (player->getPoints() - first->getPoints()) / 26000.0;
        case eGameTypeThirteen: {
            const int32_t taken = 13 - getThirteenPileCount(player);
            const int32_t firstTaken = 13 - getThirteenPileCount(first);
            return (taken - firstTaken) / 13.0;
        }
        case eGameTypeSpeedFrog:
            return (static_cast<double>(player->getProgress()) -
                    static_cast<double>(first->getProgress())) /
                   45.0;
        default:
            return 0.0;
    }
}

double CMNGameInstance::getMinThinkTime() const {
    const int32_t column = difficultyColumn(settings.difficulty);
    return column < 0 ? 0.0 : thinkTimesFor(settings.gameType).minimum[column];
}

double CMNGameInstance::getMaxThinkTime(bool afterStockClick) {
    const int32_t column = difficultyColumn(settings.difficulty);
    if (column < 0) {
        return 0.0;
    }
    const ThinkTimes& times = thinkTimesFor(settings.gameType);
    const double top = afterStockClick ? times.topAfterStockClick[column] : times.top[column];
    const double minimum = times.minimum[column];
    const double fraction = players.empty() ? 0.0 : players.front()->getCardsLeftFraction();
    return minimum + fraction * (top - minimum);
}

double CMNGameInstance::getLeadLowThreshold() const {
    const int32_t column = difficultyColumn(settings.difficulty);
    return column < 0 ? 0.0 : thinkTimesFor(settings.gameType).leadLow[column];
}

double CMNGameInstance::getLeadHighThreshold() const {
    const int32_t column = difficultyColumn(settings.difficulty);
    return column < 0 ? 0.0 : thinkTimesFor(settings.gameType).leadHigh[column];
}

double CMNGameInstance::getThinkTimeSpread(bool afterStockClick) const {
    const int32_t column = difficultyColumn(settings.difficulty);
    if (column < 0) {
        return 0.0;
    }
    const ThinkTimes& times = thinkTimesFor(settings.gameType);
    return afterStockClick ? times.spreadAfterStockClick[column] : times.spread[column];
}

double CMNGameInstance::getShotClockMargin() const {
    return difficultyColumn(settings.difficulty) < 0 ? 0.0 : 3.0;
}

double CMNGameInstance::getThinkDelayFloor() const {
    static constexpr double kFloors[3][3] = {{3.5, 4.5, 5.5}, {2, 3, 4}, {1, 2, 3}};
    const int32_t column = difficultyColumn(settings.difficulty);
    const int32_t opponents = settings.numOpponents;
    if (column < 0 || opponents < 1 || opponents > 3) {
        return 5.0;
    }
    return kFloors[column][opponents - 1];
}

double CMNGameInstance::getThinkDelay(CMNPlayer* player, bool afterStockClick) {
    const double lead = getPlayerLead(player);
    const double fraction = players.empty() ? 0.0 : players.front()->getCardsLeftFraction();
    const double minimum = getMinThinkTime();
    const double maximum = getMaxThinkTime(afterStockClick);
    const double low = getLeadLowThreshold();
    const double high = getLeadHighThreshold();

    double delay = 0.0;
    if (lead <= low) {
        delay = minimum;
    } else if (lead >= high) {
        delay = maximum;
    } else {
        delay = minimum + (lead - low) / (high - low) * (maximum - minimum);
    }

    // The random part is whole seconds: the sum is divided as integers.
    const int32_t k = static_cast<int32_t>(getThinkTimeSpread(afterStockClick) * 1000.0 * fraction);
    if (k > 0) {
        delay += (plat::randomNext() % k) / 1000;
    }

    const double margin = getShotClockMargin();
    const double remaining = shotClockDeadline - gAppTime.load();
    if (margin + remaining >= delay) {
        return delay;
    }
    return std::max(remaining - margin, getThinkDelayFloor());
}

// ---------------------------------------------------------------------------
// End of a game

void CMNGameInstance::endGame(int32_t endReason) {
    // The going-out check after a move can come when the game is already
    // over: a game ends once, with one message, one series count and one
    // high-score entry.
    if (state == eGameStateOver) {
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::endGame--> game already over, reason [%d] ignored",
                        endReason);
        return;
    }
    setState(eGameStateOver);
    gameEndTime = gAppTime.load();

    gameOverMessage = std::make_unique<CMNGameOverMessage>();
    CMNGameOverMessage& message = *gameOverMessage;
    message.endReason = endReason;
    message.commonStackBonus = 0;

    for (const auto& player : players) {
        int32_t points = player->getPoints();
        if (endReason == eEndReasonWinnerWentOut) {
            if (player->hasGoneOut()) {
                points += commonStackBonus;
                message.commonStackBonus = commonStackBonus;
            } else {
                points = 0;
            }
        }
        player->setPoints(points);
        gLog.logMessage(eLogLevelGameResults, u"CMNGameInstance::endGame--> [%ls]'s points: [%ls]",
                        player->getName(), intToTString(points));
        CMNPlayerResult result;
        result.playerId = player->getID();
        result.points = points;
        result.progress = static_cast<int32_t>(player->getProgress());
        message.addResult(std::move(result));
    }

    hasWinner = false;
    winnerId = -1;
    if (message.results.empty()) {
        gLog.logMessage(eLogLevelInfo, u"CMNGameInstance::endGame--> no players left: no winner");
        message.seriesResults = seriesResults;
        return;
    }
    CMNPlayer* winner = findPlayer(message.results.front().playerId);
    if (winner == nullptr) {
        message.seriesResults = seriesResults;
        return;
    }
    hasWinner = true;
    winnerId = winner->getID();
    gLog.logMessage(eLogLevelGameResults,
                    u"CMNGameInstance::endGame--> The winner [%ls]'s points: [%ls]",
                    winner->getName(), intToTString(message.results.front().points));

    message.highScoreTable.key.gameType = settings.gameType;
    message.highScoreTable.key.numPlayers = static_cast<uint8_t>(settings.numPlayers);
    message.highScoreTable.key.difficulty = settings.difficulty;
    if (winner->isComputer() || winner->getNoHighScore() != 0) {
        if (gHighScoreStore != nullptr) {
            gHighScoreStore->getTable(message.highScoreTable, message.highScoreTable);
        }
        message.entered = 0;
    } else {
        winnerEntry.id = winner->getID();
        winnerEntry.points = message.results.front().points;
        winnerEntry.setName(winner->getName().view());
        winnerEntry.endReason = endReason;
        winnerEntry.playerIndex = static_cast<uint8_t>(winner->getPlayerIndex());
        winnerEntry.elapsedSeconds = static_cast<int32_t>(gameEndTime - playStartTime);
        winnerEntry.reserved = 0;
        gLog.logMessage(eLogLevelGameResults,
                        u"CMNGameInstance::endGame--> The high score player winner [%ls]'s "
                        u"points: [%ls]",
                        winner->getName(), intToTString(winnerEntry.points));
        if (gHighScoreStore == nullptr) {
            gLog.logMessage(eLogLevelInfo, u"CMNGameInstance::endGame--> no high-score store");
            message.entered = 0;
        } else if (addHighScore) {
            logHighScores(u"CMNGameInstance::endGame-->\tHigh scores before calculating:\n%ls",
                          u"CMNGameInstance::endGame--> Winning Player: [%ls]");
            message.entered =
                gHighScoreStore->addEntry(message.highScoreTable, winnerEntry, message.rank) ? 1
                                                                                             : 0;
        } else {
            message.entered =
                gHighScoreStore->qualifies(message.highScoreTable, winnerEntry, message.rank) ? 1
                                                                                              : 0;
        }
    }

    for (const auto& player : players) {
        const auto& ids = seriesResults.seatPlayerIds;
        const auto it = std::find(ids.begin(), ids.end(), player->getID());
        const size_t seat = static_cast<size_t>(it - ids.begin());
        if (it == ids.end() || seat >= std::size(seriesResults.seatPoints)) {
            gLog.logMessage(eLogLevelInfo,
                            u"CMNGameInstance::endGame--> player [%d] has no seat in the series",
                            player->getID());
            continue;
        }
        seriesResults.seatPoints[seat].push_back(player->getPoints());
        if (player.get() == winner && seat < seriesResults.seatWins.size()) {
            ++seriesResults.seatWins[seat];
        }
    }
    ++seriesResults.gamesPlayed;
    message.seriesResults = seriesResults;
}

void CMNGameInstance::logHighScores(std::u16string_view tableFormat,
                                    std::u16string_view entryFormat) {
    TString tableText;
    gameOverMessage->highScoreTable.toString(tableText);
    TString entryText;
    winnerEntry.toString(entryText);
    gLog.logMessage(eLogLevelGameResults, tableFormat, tableText);
    gLog.logMessage(eLogLevelGameResults, entryFormat, entryText);
}

void CMNGameInstance::writeHighScores() {
    if (gameOverMessage == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"CMNGameInstance::writeHighScores--> no finished game");
        return;
    }
    if (gHighScoreStore == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"CMNGameInstance::writeHighScores--> no high-score store");
        return;
    }
    logHighScores(u"CMNGameInstance::writeHighScores-->\tHigh scores before calculating:\n%ls",
                  u"CMNGameInstance::writeHighScores--> Winning Player: [%ls]");
    gameOverMessage->entered = gHighScoreStore->addEntry(gameOverMessage->highScoreTable,
                                                         winnerEntry, gameOverMessage->rank)
                                   ? 1
                                   : 0;
}

// ---------------------------------------------------------------------------
// Game state records

void CMNGameInstance::writeGameState(CMNGameStateRecord& out) {
    out.clear();
    out.countdownLeft = 0.0;
    out.shotClockLeft = 0.0;
    out.results = seriesResults;
    out.gameId = gameId;
    out.settings = settings;
    out.gameState = state;
    const double now = gAppTime.load();
    if (state == eGameStateCountdown) {
        out.countdownLeft = countdownEnd - now;
    } else if (state == eGameStatePlaying) {
        out.shotClockLeft = shotClockDeadline - now;
    }
    out.stallCount = stallCount;
    for (const auto& stack : commonStacks) {
        out.commonStacks.emplace_back();
        stack->getRecord(out.commonStacks.back());
    }
    for (const auto& player : players) {
        out.players.emplace_back();
        player->getRecord(out.players.back());
    }
    if (settings.gameType == eGameTypeSpeedFrog) {
        for (const auto& stack : speedFrogCommonStacks) {
            out.speedFrogCommonStacks.emplace_back();
            stack->getRecord(out.speedFrogCommonStacks.back());
        }
        if (speedFrogDeck != nullptr) {
            speedFrogDeck->getRecord(out.speedFrogDeck);
        }
    }
}

void CMNGameInstance::readGameState(const CMNGameStateRecord& record) {
    resetGame();
    seriesResults = record.results;
    gameId = record.gameId;
    settings = record.settings;
    state = record.gameState;
    const double now = gAppTime.load();
    if (state == eGameStateCountdown) {
        countdownEnd = now + record.countdownLeft;
        receivedCountdownLeft = record.countdownLeft;
    } else if (state == eGameStatePlaying) {
        shotClockDeadline = now + record.shotClockLeft;
        receivedShotClockLeft = record.shotClockLeft;
    }
    stallCount = record.stallCount;

    for (const CMNPlayerRecord& playerRecord : record.players) {
        std::unique_ptr<CMNPlayer> player = createPlayer();
        if (player == nullptr) {
            break;
        }
        player->setRecord(playerRecord);
        player->markDealtFlags();
        appendPlayer(std::move(player));
    }
    assignSeats();

    auto rebuild = [this](const CMNStackRecord& stackRecord, int32_t kind, size_t position) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack != nullptr) {
            stack->setKind(kind);
            stack->setRecord(stackRecord);
            stack->setIndex(static_cast<uint8_t>(position));
        }
        return stack;
    };
    const int32_t type = settings.gameType;
    if (type == eGameTypeKlondike || type == eGameTypeFreecell || type == eGameTypeThirteen) {
        for (size_t i = 0; i < record.commonStacks.size(); ++i) {
            if (auto stack = rebuild(record.commonStacks[i], eStackTypeCommon, i)) {
                commonStacks.push_back(std::move(stack));
            }
        }
    }
    if (type == eGameTypeSpeedFrog) {
        for (size_t i = 0; i < record.speedFrogCommonStacks.size(); ++i) {
            if (auto stack =
                    rebuild(record.speedFrogCommonStacks[i], eStackTypeSpeedFrogCommon, i)) {
                speedFrogCommonStacks.push_back(std::move(stack));
            }
        }
        speedFrogDeck = rebuild(record.speedFrogDeck, eStackTypeSpeedFrogDeck, 0);
        if (speedFrogDeck != nullptr) {
            speedFrogDeck->createVisual();
        }
    }
}
