// The game state, the shot clock, the computer seats' think delays and the
// end of a game.
#include "rules/CMNGameInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "net/CMNGameOverMessage.h"
#include "platform/Random.h"
#include "rules/CLIHighScoreStore.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNPlayer.h"

// Only Countdown and Playing restart clocks. Each stamps its start time and sets stateChanged, so
// the following updateShotClock resets the deadline to the start length. Other states, Over
// included, just store the value.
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

// Every Speed Frog common stack and every common stack gets the same change time: the current app
// time.
void CMNGameInstance::touchCommonStacks() {
    const double now = gAppTime.load();
    for (const auto& stack : speedFrogCommonStacks) {
        stack->setChangeTime(now);
    }
    for (const auto& stack : commonStacks) {
        stack->setChangeTime(now);
    }
}

// The length is the base less 5 seconds for each full divisor of stalls, never below the minimum.
// Example with base 60, minimum 20, divisor 2 and five stalls: 5 / 2 = 2, so 60 - 10 = 50. With
// twenty stalls, 60 - 50 = 10 gives way to the minimum, 20. A divisor under 1 is raised to 1, so
// the division never divides by zero.
int32_t CMNGameInstance::getShotClockLength() const {
    const GameType type = settings.gameType;
    const int32_t level = settings.difficulty;
    const int32_t count = settings.numPlayers;
    const int32_t divisor = std::max(getStallDivisor(type, level, count), 1);
    return std::max(getShotClockMinimum(type, level, count),
                    getShotClockBase(type, level, count) - 5 * (stallCount / divisor));
}

namespace {

// The whole seconds from `now` to `deadline`, truncated towards zero. A
// deadline is set as a time plus whole seconds, and that sum rounds to the
// nearest double: read at the instant it was set, the difference can come out
// a hair under the whole seconds. A difference short of a whole number by no
// more than that rounding (one unit in the last place of the larger of the two
// times) counts as the whole number; any longer time gone truncates as usual.
int32_t wholeSecondsLeft(double deadline, double now) {
    const double left = deadline - now;
    const double whole = std::ceil(left);
    const double larger = std::max(std::fabs(deadline), std::fabs(now));
    const double rounding =
        std::nextafter(larger, std::numeric_limits<double>::infinity()) - larger;
    // Example: a deadline set to t + 30 and read at t can give 29.99999999999999. Its ceiling is
    // 30 and the gap is within the rounding, so the result is 30. Read half a second later, 29.5
    // is half a second short of 30, so it truncates to 29. A passed deadline also truncates
    // towards zero: -2.5 gives -2.
    if (whole > left && whole - left <= rounding) {
        return static_cast<int32_t>(whole);
    }
    return static_cast<int32_t>(left);
}

}  // namespace

void CMNGameInstance::getTimeLeft(int32_t& seconds) {
    // The value counts down only during play. Before and after play, it reports the full start
    // length for the settings.
    if (state == GameState::Playing) {
        seconds = wholeSecondsLeft(shotClockDeadline, gAppTime.load());
    } else {
        seconds = static_cast<int32_t>(
            getShotClockStart(settings.gameType, settings.difficulty, settings.numPlayers));
    }
}

void CMNGameInstance::updateShotClock() {
    const double now = gAppTime.load();
    // With no moves left, the clock drops to five seconds from now, and the stall count and the
    // state-change flag are left untouched.
    if (!areMovesLeft()) {
        shotClockDeadline = now + 5.0;
        return;
    }
    bool becameShortened = false;
    // Once any player has cards in order, the clock becomes shortened. It stays shortened until
    // setShotClockShortened or resetGame clears it.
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
    // The time left is read before any new deadline is set. Ten seconds or less counts one more
    // stall, and the length computed below already includes that stall.
    getTimeLeft(left);
    if (left <= 10) {
        ++stallCount;
    }
    const int32_t length = getShotClockLength();
    // This branch runs on the first update after setState, and on the very first update, since
    // stateChanged starts true. It resets the deadline to the start length and discards the
    // stalls, including one just counted.
    if (stateChanged) {
        shotClockDeadline = now + static_cast<int32_t>(getShotClockStart(
                                      settings.gameType, settings.difficulty, settings.numPlayers));
        stateChanged = false;
        stallCount = 0;
        return;
    }
    // The update that first shortens the clock cuts it straight to the current length, however
    // much time was left.
    if (becameShortened) {
        shotClockDeadline = now + length;
        return;
    }
    // Time left at or under the length is topped up to the length, and the clock counts as
    // shortened from then on.
    if (left <= length) {
        shotClockDeadline = now + length;
        setShotClockShortened(true);
        return;
    }
    // Progress earns back time in whole steps above the current length.
    const int32_t step =
        std::max(getShotClockStep(settings.gameType, settings.difficulty, settings.numPlayers), 1);
    // k is rounded up to a multiple of the step. Left 47, length 30 and step 10 give k = 17,
    // raised to 20, so the deadline becomes now + 50. Left 40 keeps k = 10, giving now + 40.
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

// Only computer seats get the delay; human seats are left alone.
void CMNGameInstance::setComputerThinkDelay(double seconds) {
    for (const auto& player : players) {
        if (player->isComputer()) {
            player->setNextThinkDelay(seconds);
        }
    }
}

// The lead is measured against the first player in the list, not the best one: a positive value
// means ahead of that player, whose own lead is 0. ThirteenPile counts cards taken off the pile: 5
// left against the first player's 10 left gives (8 - 3) / 13, about 0.38.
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

// The result moves from the minimum towards the top as the first player's cards-left fraction
// grows: minimum 2, top 8 and fraction 0.5 give 5. A difficulty outside 1..3 gives 0.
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

// Three seconds are kept in hand before the shot clock runs out, for any difficulty from 1 to 3.
double CMNGameInstance::getShotClockMargin() const {
    return difficultyColumn(settings.difficulty) < 0 ? 0.0 : 3.0;
}

double CMNGameInstance::getThinkDelayFloor() const {
    // Rows are by difficulty and columns by opponent count, 1 to 3: Normal against two opponents
    // gives 3 seconds. Any other difficulty or count gives 5.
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
    // A lead at or under the low threshold gives the minimum, at or over the high threshold the
    // maximum, and in between a straight line. Low 0, high 0.5, minimum 2, maximum 8 and lead 0.25
    // give 5.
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

    // A delay that fits in the time left plus the margin is kept. Otherwise the delay is pulled in
    // to margin seconds before the deadline, but never below the floor. Example: 4 seconds left,
    // margin 3, delay 9: 7 < 9, so max(4 - 3, floor 3) = 3.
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
        gLog.logMessage(eLogLevelInfo,
                        u"CMNGameInstance::endGame--> game already over, reason [%d] ignored",
                        endReason);
        return;
    }
    // setState(Over) moves no clock. The end time is stamped next, for the elapsed seconds of the
    // high-score entry.
    setState(GameState::Over);
    gameEndTime = gAppTime.load();

    // The new message replaces and frees the previous game's message, so pointers taken from
    // getGameOverMessage go stale here.
    gameOverMessage = std::make_unique<CMNGameOverMessage>();
    CMNGameOverMessage& message = *gameOverMessage;
    message.endReason = static_cast<int32_t>(endReason);
    // The bonus stays zero unless scorePlayers finds someone who went out.
    message.commonStackBonus = 0;

    // Scoring must come first, because chooseWinner takes the winner from the front of the results
    // that scoring writes.
    scorePlayers(message, endReason);
    CMNPlayer* winner = chooseWinner(message);
    // Without a winner there is no high-score entry and no series game counted, but the message
    // still carries the series so far.
    if (winner == nullptr) {
        message.seriesResults = seriesResults;
        return;
    }
    prepareHighScore(message, *winner, endReason);
    addToSeries(winner);
    message.seriesResults = seriesResults;
}

// Final points: when the winner went out, the others lose theirs and those
// who went out take the common stack bonus; the message lists them best first.
void CMNGameInstance::scorePlayers(CMNGameOverMessage& message, EndReason endReason) {
    for (const auto& player : players) {
        // Other end reasons keep each player's points. Example with a bonus of 50: a player on 120
        // who went out ends with 170, and one who did not ends with 0.
        int32_t points = player->getPoints();
        if (endReason == EndReason::WinnerWentOut) {
            if (player->hasGoneOut()) {
                points += commonStackBonus;
                message.commonStackBonus = commonStackBonus;
            } else {
                points = 0;
            }
        }
        // The points are written back so that addToSeries sees the final points.
        player->setPoints(points);
        gLog.logMessage(eLogLevelGameResults, u"CMNGameInstance::endGame--> [%ls]'s points: [%ls]",
                        player->getName(), intToTString(points));
        CMNPlayerResult result;
        result.playerId = player->getID();
        result.points = points;
        result.progress = static_cast<int32_t>(player->getProgress());
        message.addResult(std::move(result));
    }
}

// The best result wins; null when no player is left.
CMNPlayer* CMNGameInstance::chooseWinner(const CMNGameOverMessage& message) {
    // The winner is cleared first, so a previous game's winner does not carry over when this game
    // has none.
    hasWinner = false;
    winnerId = -1;
    if (message.results.empty()) {
        gLog.logMessage(eLogLevelInfo, u"CMNGameInstance::endGame--> no players left: no winner");
        return nullptr;
    }
    // A front result whose player is no longer in the list also gives no winner.
    CMNPlayer* winner = findPlayer(message.results.front().playerId);
    if (winner == nullptr) {
        return nullptr;
    }
    hasWinner = true;
    winnerId = winner->getID();
    gLog.logMessage(eLogLevelGameResults,
                    u"CMNGameInstance::endGame--> The winner [%ls]'s points: [%ls]",
                    winner->getName(), intToTString(message.results.front().points));
    return winner;
}

// The winner's high-score table and entry: computer and excluded players
// never enter; otherwise the entry goes in now when addHighScore is set, else
// only whether it qualifies is answered and writeHighScores enters it later.
void CMNGameInstance::prepareHighScore(CMNGameOverMessage& message, CMNPlayer& winner,
                                       EndReason endReason) {
    message.highScoreTable.key.gameType = static_cast<int32_t>(settings.gameType);
    message.highScoreTable.key.numPlayers = static_cast<uint8_t>(settings.numPlayers);
    message.highScoreTable.key.difficulty = settings.difficulty;
    // Computer and excluded winners enter nothing, but the message's table is still filled from
    // the store when one exists.
    if (winner.isComputer() || winner.getNoHighScore() != 0) {
        if (gHighScoreStore != nullptr) {
            gHighScoreStore->getTable(message.highScoreTable, message.highScoreTable);
        }
        message.entered = 0;
    } else {
        winnerEntry.id = winner.getID();
        winnerEntry.points = message.results.front().points;
        winnerEntry.setName(winner.getName().view());
        winnerEntry.endReason = static_cast<int32_t>(endReason);
        winnerEntry.playerIndex = static_cast<uint8_t>(winner.getPlayerIndex());
        // Whole seconds from the start of play, truncated: 95.7 seconds gives 95.
        winnerEntry.elapsedSeconds = static_cast<int32_t>(gameEndTime - playStartTime);
        winnerEntry.reserved = 0;
        gLog.logMessage(eLogLevelGameResults,
                        u"CMNGameInstance::endGame--> The high score player winner [%ls]'s "
                        u"points: [%ls]",
                        winner.getName(), intToTString(winnerEntry.points));
        // Without a store, nothing can be entered or ranked.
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
}

// One more game of the series: every seat's points, and a win for the winner.
void CMNGameInstance::addToSeries(const CMNPlayer* winner) {
    for (const auto& player : players) {
        // A player's seat is its position in the series' id list: with ids 7, 3, 9, player 9 has
        // seat 2. Players missing from the list, or past the points array, are skipped with a log
        // line, yet the game still counts.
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
}

void CMNGameInstance::logHighScores(std::u16string_view tableFormat,
                                    std::u16string_view entryFormat) {
    // This reads the current message, so it may run only after endGame has made one.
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
    // Each call adds winnerEntry to the store and overwrites the message's entered flag and rank.
    gameOverMessage->entered = gHighScoreStore->addEntry(gameOverMessage->highScoreTable,
                                                         winnerEntry, gameOverMessage->rank)
                                   ? 1
                                   : 0;
}
