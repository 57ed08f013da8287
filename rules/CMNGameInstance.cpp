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
#include "rules/CMNGameRules.h"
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
        gLog.logMessage(1, u"CMNGameInstance::addPlayer--> player [%d] is already in the game",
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
        gLog.logMessage(1, u"CMNGameInstance::getPlayer--> player index [%d] out of range [%d]",
                        index, getNumPlayers());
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
        stack->setKind(PileKind::Common);
        stack->setOwner(nullptr);
        stack->setIndex(static_cast<uint8_t>(before + i));
        commonStacks.push_back(std::move(stack));
    }
}

void CMNGameInstance::createSpeedFrogStacks() {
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
    speedFrogDeck = createStack();
    if (speedFrogDeck == nullptr) {
        return;
    }
    speedFrogDeck->setKind(PileKind::SpeedFrogDeck);
    speedFrogDeck->setOwner(nullptr);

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
    if (listed && stack == nullptr) {
        gLog.logMessage(1,
                        u"CMNGameInstance::getStack--> index [%d] out of range [%d] for kind "
                        u"[%d]",
                        static_cast<int32_t>(index), listSize, kind);
    }
    return stack;
}

CMNCard* CMNGameInstance::getCardAt(PileKind kind, uint8_t pileIndex, int32_t cardIndex,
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
    if (settings.difficulty == eDifficultyHard &&
        gameRulesFor(settings.gameType).lockTimeHalvedOnHard) {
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
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    // The suit count is carried for the Spider deal; decks always hold four suits.
    static constexpr int32_t kSpiderSuitCounts[3] = {1, 2, 4};
    const int32_t level = std::clamp(settings.difficulty, 1, 3) - 1;
    deck->buildDeck(rules.decks, rules.decks > 1 ? kSpiderSuitCounts[level] : 4);
    deck->shuffle();

    if (settings.hasStock && player->getStock() != nullptr) {
        player->getStock()->appendStack(*deck);
    } else if (settings.hasSpiderStock && player->getSpiderStock() != nullptr) {
        player->getSpiderStock()->appendStack(*deck);
    }

    switch (rules.deal) {
        case DealRule::Klondike:
            dealKlondike(player);
            break;
        case DealRule::Freecell:
            dealFreecell(player);
            break;
        case DealRule::Thirteen:
            dealThirteen(player);
            break;
        case DealRule::TableausThenWaste: {
            const int32_t perTableau = settings.difficulty == eDifficultyHard
                                           ? rules.cardsPerTableauHard
                                           : rules.cardsPerTableau;
            dealOntoTableaus(player, player->getStock(), perTableau, true);
            if (player->getStock() != nullptr && player->getWaste() != nullptr) {
                if (CMNCard* card = player->getStock()->removeTopCard()) {
                    card->setFaceUp(true);
                    player->getWaste()->addCard(card);
                }
            }
            break;
        }
        case DealRule::Spider:
            dealSpider(player);
            break;
        case DealRule::None:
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
    const CMNMoveRequest dealToWaste{
        .player = player, .source = stock, .dest = waste, .turnOver = true, .immediate = immediate};
    if (gameRulesFor(settings.gameType).stock == StockRule::DealOneNoRecycle) {
        if (!stock->isEmpty()) {
            moveCards(dealToWaste, 1);
        }
        return;
    }
    if (!stock->isEmpty()) {
        moveCards(dealToWaste, std::min(settings.numCardsPerStockClick, stock->getNumCards()));
    } else if (!waste->isEmpty()) {
        CMNMoveRequest recycle = dealToWaste;
        recycle.source = waste;
        recycle.dest = stock;
        moveCards(recycle, waste->getNumCards());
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
    for (int32_t t = 0; t < player->getNumTableaus() && !stock->isEmpty(); ++t) {
        moveCards(CMNMoveRequest{.player = player,
                                 .source = stock,
                                 .dest = player->getTableau(t),
                                 .turnOver = true,
                                 .immediate = immediate},
                  1);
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

CMNMoveResult CMNGameInstance::doMove(const CMNMoveRequest& move, CMNCardStack& hand) {
    CMNPlayer* player = move.player;
    CMNCardStack* source = move.source;
    CMNCardStack* dest = move.dest;
    CMNMoveResult result;
    if (state != GameState::Playing) {
        return result;
    }
    if (source == nullptr || dest == nullptr) {
        gLog.logMessage(1, u"CMNGameInstance::doMove--> move without a source or destination");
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
        if (rules.streak == StreakRule::GolfRun) {
            owner->setStreak(source->getKind() == PileKind::GolfTableau ? owner->getStreak() + 1
                                                                        : 0);
        } else if (rules.streak == StreakRule::SpeedFrogChain &&
                   dest->getKind() == PileKind::SpeedFrogCommon) {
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
    source->setChangeTime(now);
    dest->setChangeTime(now);

    if (player != nullptr) {
        player->setLastDestStack(dest);
        result.points = calcMovePoints(source, dest, hand, player, result.streakText);
    }

    bool progress = false;
    if (result.points != 0) {
        player->setPoints(player->getPoints() + result.points);
        if (dest->getKind() == PileKind::Common) {
            player->setCommonStackCount(player->getCommonStackCount() + 1);
        } else if (source->getKind() == PileKind::Common) {
            player->setCommonStackCount(player->getCommonStackCount() - 1);
        }
        if (result.points > 0) {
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
    hand.setCardsLastMover(player != nullptr ? player->getID() : -2);
    dest->appendStack(hand);
    if (progress) {
        updateShotClock();
    }
    result.made = true;
    return result;
}

void CMNGameInstance::finishMove(CMNCardStack* source, CMNCardStack* dest) {
    if (dest != nullptr && dest->getKind() == PileKind::Common && dest->getNumCards() >= 13) {
        turnStackOver(dest);
    }
    if (source != nullptr &&
        (source->getKind() == PileKind::Tableau || source->getKind() == PileKind::SpiderTableau)) {
        turnTopCardUp(source);
    }
}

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

CMNMoveResult CMNGameInstance::moveCards(const CMNMoveRequest& move, int32_t count) {
    CMNCardStack* source = move.source;
    if (source == nullptr || count < 1 || count > source->getNumCards()) {
        gLog.logMessage(1,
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

// ---------------------------------------------------------------------------
// State, shot clock and think delays

void CMNGameInstance::setState(GameState value) {
    state = value;
    const double now = gAppTime.load();
    if (value == GameState::Countdown) {
        countdownStart = now;
        stateChanged = true;
        countdownEnd = now + kStartCountdownSeconds;
        updateShotClock();
    } else if (value == GameState::Playing) {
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
    const GameType type = settings.gameType;
    const int32_t level = settings.difficulty;
    const int32_t count = settings.numPlayers;
    const int32_t divisor = std::max(getStallDivisor(type, level, count), 1);
    return std::max(getShotClockMinimum(type, level, count),
                    getShotClockBase(type, level, count) - 5 * (stallCount / divisor));
}

void CMNGameInstance::getTimeLeft(int32_t& seconds) {
    if (state == GameState::Playing) {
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
    switch (gameRulesFor(settings.gameType).lead) {
        case LeadRule::Points:
            return (player->getPoints() - first->getPoints()) / 26000.0;
        case LeadRule::ThirteenPile: {
            const int32_t taken = 13 - getThirteenPileCount(player);
            const int32_t firstTaken = 13 - getThirteenPileCount(first);
            return (taken - firstTaken) / 13.0;
        }
        case LeadRule::Progress:
            return (static_cast<double>(player->getProgress()) -
                    static_cast<double>(first->getProgress())) /
                   45.0;
        case LeadRule::None:
            break;
    }
    return 0.0;
}

double CMNGameInstance::getMinThinkTime() const {
    const int32_t column = difficultyColumn(settings.difficulty);
    return column < 0 ? 0.0 : gameRulesFor(settings.gameType).thinkTimes.minimum[column];
}

double CMNGameInstance::getMaxThinkTime(bool afterStockClick) {
    const int32_t column = difficultyColumn(settings.difficulty);
    if (column < 0) {
        return 0.0;
    }
    const ThinkTimes& times = gameRulesFor(settings.gameType).thinkTimes;
    const double top = afterStockClick ? times.topAfterStockClick[column] : times.top[column];
    const double minimum = times.minimum[column];
    const double fraction = players.empty() ? 0.0 : players.front()->getCardsLeftFraction();
    return minimum + fraction * (top - minimum);
}

double CMNGameInstance::getLeadLowThreshold() const {
    const int32_t column = difficultyColumn(settings.difficulty);
    return column < 0 ? 0.0 : gameRulesFor(settings.gameType).thinkTimes.leadLow[column];
}

double CMNGameInstance::getLeadHighThreshold() const {
    const int32_t column = difficultyColumn(settings.difficulty);
    return column < 0 ? 0.0 : gameRulesFor(settings.gameType).thinkTimes.leadHigh[column];
}

double CMNGameInstance::getThinkTimeSpread(bool afterStockClick) const {
    const int32_t column = difficultyColumn(settings.difficulty);
    if (column < 0) {
        return 0.0;
    }
    const ThinkTimes& times = gameRulesFor(settings.gameType).thinkTimes;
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

void CMNGameInstance::endGame(EndReason endReason) {
    // The going-out check after a move can come when the game is already
    // over: a game ends once, with one message, one series count and one
    // high-score entry.
    if (state == GameState::Over) {
        gLog.logMessage(1, u"CMNGameInstance::endGame--> game already over, reason [%d] ignored",
                        endReason);
        return;
    }
    setState(GameState::Over);
    gameEndTime = gAppTime.load();

    gameOverMessage = std::make_unique<CMNGameOverMessage>();
    CMNGameOverMessage& message = *gameOverMessage;
    message.endReason = static_cast<int32_t>(endReason);
    message.commonStackBonus = 0;

    for (const auto& player : players) {
        int32_t points = player->getPoints();
        if (endReason == EndReason::WinnerWentOut) {
            if (player->hasGoneOut()) {
                points += commonStackBonus;
                message.commonStackBonus = commonStackBonus;
            } else {
                points = 0;
            }
        }
        player->setPoints(points);
        gLog.logMessage(4, u"CMNGameInstance::endGame--> [%ls]'s points: [%ls]", player->getName(),
                        intToTString(points));
        CMNPlayerResult result;
        result.playerId = player->getID();
        result.points = points;
        result.progress = static_cast<int32_t>(player->getProgress());
        message.addResult(std::move(result));
    }

    hasWinner = false;
    winnerId = -1;
    if (message.results.empty()) {
        gLog.logMessage(1, u"CMNGameInstance::endGame--> no players left: no winner");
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
    gLog.logMessage(4, u"CMNGameInstance::endGame--> The winner [%ls]'s points: [%ls]",
                    winner->getName(), intToTString(message.results.front().points));

    message.highScoreTable.key.gameType = static_cast<int32_t>(settings.gameType);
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
        winnerEntry.endReason = static_cast<int32_t>(endReason);
        winnerEntry.playerIndex = static_cast<uint8_t>(winner->getPlayerIndex());
        winnerEntry.elapsedSeconds = static_cast<int32_t>(gameEndTime - playStartTime);
        winnerEntry.reserved = 0;
        gLog.logMessage(4,
                        u"CMNGameInstance::endGame--> The high score player winner [%ls]'s "
                        u"points: [%ls]",
                        winner->getName(), intToTString(winnerEntry.points));
        if (gHighScoreStore == nullptr) {
            gLog.logMessage(1, u"CMNGameInstance::endGame--> no high-score store");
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
            gLog.logMessage(1, u"CMNGameInstance::endGame--> player [%d] has no seat in the series",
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
    gLog.logMessage(4, tableFormat, tableText);
    gLog.logMessage(4, entryFormat, entryText);
}

void CMNGameInstance::writeHighScores() {
    if (gameOverMessage == nullptr) {
        gLog.logMessage(1, u"CMNGameInstance::writeHighScores--> no finished game");
        return;
    }
    if (gHighScoreStore == nullptr) {
        gLog.logMessage(1, u"CMNGameInstance::writeHighScores--> no high-score store");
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
    out.gameState = static_cast<int32_t>(state);
    const double now = gAppTime.load();
    if (state == GameState::Countdown) {
        out.countdownLeft = countdownEnd - now;
    } else if (state == GameState::Playing) {
        out.shotClockLeft = shotClockDeadline - now;
    }
    out.stallCount = stallCount;
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    for (const auto& stack : commonStacks) {
        out.commonStacks.emplace_back();
        stack->getRecord(out.commonStacks.back());
    }
    for (const auto& player : players) {
        out.players.emplace_back();
        player->getRecord(out.players.back());
    }
    if (rules.sharedSpeedFrogPiles) {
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
    state = static_cast<GameState>(record.gameState);
    const double now = gAppTime.load();
    if (state == GameState::Countdown) {
        countdownEnd = now + record.countdownLeft;
        receivedCountdownLeft = record.countdownLeft;
    } else if (state == GameState::Playing) {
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

    auto rebuild = [this](const CMNStackRecord& stackRecord, PileKind kind, size_t position) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack != nullptr) {
            stack->setKind(kind);
            stack->setRecord(stackRecord);
            stack->setIndex(static_cast<uint8_t>(position));
        }
        return stack;
    };
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    if (rules.commonStacksInState) {
        for (size_t i = 0; i < record.commonStacks.size(); ++i) {
            if (auto stack = rebuild(record.commonStacks[i], PileKind::Common, i)) {
                commonStacks.push_back(std::move(stack));
            }
        }
    }
    if (rules.sharedSpeedFrogPiles) {
        for (size_t i = 0; i < record.speedFrogCommonStacks.size(); ++i) {
            if (auto stack =
                    rebuild(record.speedFrogCommonStacks[i], PileKind::SpeedFrogCommon, i)) {
                speedFrogCommonStacks.push_back(std::move(stack));
            }
        }
        speedFrogDeck = rebuild(record.speedFrogDeck, PileKind::SpeedFrogDeck, 0);
        if (speedFrogDeck != nullptr) {
            speedFrogDeck->createVisual();
        }
    }
}
