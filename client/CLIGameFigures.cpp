#include "client/CLIGameFigures.h"

#include <cmath>
#include <limits>

#include "core/TextUtils.h"
#include "engine/SoundTypes.h"

namespace clientfig {

namespace {

// The three thresholds of a game type's climb, and whether the watched
// number rises (a count passing them) or falls (a pile emptying below them).
struct MusicClimb {
    int32_t thresholds[3];
    bool falling;
};

bool climbFor(GameType gameType, MusicClimb& out) {
    switch (gameType) {
        case GameType::Thirteen:
            out = {{8, 6, 3}, true};
            return true;
        case GameType::Golf:
            out = {{13, 28, 43}, false};
            return true;
        case GameType::Klondike:
        case GameType::Freecell:
        case GameType::SpeedFrog:
            out = {{15, 30, 45}, false};
            return true;
        default:
            return false;  // Spider keeps its music
    }
}

bool isCommon(PileKind kind) {
    return kind == PileKind::Common || kind == PileKind::SpeedFrogCommon;
}

}  // namespace

int32_t musicLevelAfterMove(GameType gameType, int32_t level, int32_t measure) {
    MusicClimb climb{};
    if (!climbFor(gameType, climb) || level < 1 || level >= kTopMusicLevel) {
        return level;
    }
    const int32_t threshold = climb.thresholds[level - 1];
    const bool passed = climb.falling ? measure < threshold : measure > threshold;
    return passed ? level + 1 : level;
}

int32_t musicLevelByProgress(int32_t level, uint32_t progress) {
    if (level == 1 && progress > 10) {
        return 2;
    }
    if (level == 2 && progress > 23) {
        return 3;
    }
    if (level == 3 && progress >= 37) {
        return 4;
    }
    return level;
}

static int32_t bonusPeriod(GameType gameType, int32_t difficulty) {
    if (gameType == GameType::Golf) {
        return 5;
    }
    if (gameType == GameType::SpeedFrog) {
        return difficulty == eDifficultyHard ? 5 : 4;
    }
    return 0;
}

bool streakThrowsSuits(GameType gameType, int32_t difficulty, int32_t count) {
    const int32_t period = bonusPeriod(gameType, difficulty);
    return period > 0 && count > 0 && count % period == 0;
}

bool streakResetsBonus(GameType gameType, int32_t difficulty, int32_t count) {
    const int32_t period = bonusPeriod(gameType, difficulty);
    return period > 0 && count == period;
}

TString floatingPointsText(int32_t points, const TString& plusSign, const TString& text) {
    TString out;
    if (points >= 0) {
        out += plusSign;
    }
    out += intToTString(points);
    if (!text.empty()) {
        out += u' ';
        out += text;
    }
    return out;
}

LandingEffects landingEffects(PileKind sourceKind, PileKind destKind, Mover mover, int32_t points,
                              bool firstCard, int32_t destCountAfter) {
    LandingEffects out;
    if (isCommon(sourceKind)) {
        return out;
    }
    const bool local = mover == Mover::Local;
    if (destKind == PileKind::Common) {
        out.effects.push_back(local ? eSoundExplosion2 : eSoundExplosion3);
        out.stinger = local ? eSoundYouPlay1 : eSoundTheyPlay1;
        out.shake = out.fire = out.fountain = true;
        out.burst = destCountAfter == 1;
        out.taunt = mover != Mover::Nobody;
        return out;
    }
    if (destKind == PileKind::SpeedFrogCommon) {
        if (mover == Mover::Nobody) {
            out.effects.push_back(eSoundTimedPlayFromSpeedFrogToWaste);
            return out;
        }
        if (local) {
            out.effects = {eSoundPlaceCardLocal, eSoundPointsReward};
        } else {
            out.effects.push_back(eSoundTheyPlayEffect);
        }
        out.shake = out.fire = true;
        out.celebrateOrTaunt = true;
        return out;
    }
    if (local && points > 0) {
        out.effects.push_back(eSoundPointsReward);
    }
    if (!firstCard) {
        if (local) {
            out.effects.push_back(eSoundPlaceCardLocal);
        }
        return out;
    }
    if (sourceKind == PileKind::Stock) {
        out.effects.push_back(local ? eSoundSwitchActionLocal : eSoundSwitchAction);
    } else if (sourceKind == PileKind::Waste && destKind == PileKind::Stock) {
        out.effects.push_back(local ? eSoundSwitchActionLocal : eSoundSwitchAction);
        out.effects.push_back(eSoundResetStock);
    } else {
        out.effects.push_back(local ? eSoundPlaceCardLocal : eSoundPlaceCard);
    }
    return out;
}

TString cutLabelName(const TString& name) {
    if (name.size() <= static_cast<size_t>(kLabelNameLength)) {
        return name;
    }
    TString out(name.view().substr(0, kLabelNameLength));
    out += u"..";
    return out;
}

TString cutHudName(const TString& name, int32_t maxWidth,
                   const std::function<int32_t(const TString&)>& width) {
    TString out = name;
    bool shortened = false;
    while (!out.empty() && width(out) > maxWidth) {
        out.resize(out.size() - 1);
        shortened = true;
    }
    if (shortened) {
        out += u"..";
    }
    return out;
}

int32_t speedFrogTimerSeconds(double secondsLeft, double interval) {
    double t = secondsLeft;
    // Deliberately any time at or above the interval, not only an exact
    // equal: a pile that changed this instant, or whose change time lies a
    // little after "now", would show the whole interval; the count starts one
    // below it, so the timer never shows the full interval.
    if (t >= interval) {
        t = interval - 1.0;
    }
    // Below 0, or no number at all (an interval the server sent as such).
    if (!(t > 0.0)) {
        return 0;
    }
    constexpr double kMostShown = std::numeric_limits<int32_t>::max();
    return t >= kMostShown ? std::numeric_limits<int32_t>::max()
                           : static_cast<int32_t>(std::trunc(t));
}

int32_t highScoreExtraRows(int32_t entries) {
    if (entries <= 0) {
        return 0;
    }
    return entries - 1 > 9 ? 9 : entries - 1;
}

int32_t seriesExtraRows(int32_t players) {
    return players == 2 ? 3 : players;
}

std::vector<LeftoverPlace> layOutLeftovers(int32_t count, bool localPlayer) {
    std::vector<LeftoverPlace> out;
    if (count <= 0) {
        return out;
    }
    const float rowStart = localPlayer ? 320.0f : 80.0f;
    const float rowStep = localPlayer ? 85.0f : 20.0f;
    const float columnStep = localPlayer ? 75.0f : 15.0f;
    const int32_t perRow = count < 24 ? 6 : count / 4;
    const int32_t rows = (count + perRow - 1) / perRow;
    // Four rows fit above the table; a fifth one (a count of 25 or more that
    // four does not divide) would sink into it, so every row moves up by the
    // rows beyond the fourth instead.
    const float lift = rows > 4 ? rowStep * static_cast<float>(rows - 4) : 0.0f;
    float rowOffset = rowStart + lift;
    float columnOffset = 0.0f;
    out.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        if (k % perRow == 0) {
            rowOffset -= rowStep;
            columnOffset = 0.0f;
        }
        out.push_back({gfx::Vec3{columnOffset, rowOffset, 0.0f}, kLeftoverStagger * k});
        columnOffset += columnStep;
    }
    return out;
}

}  // namespace clientfig
