/*
 * Copies, names, compares and prints high-score entries and tables. Entry names live in a fixed
 * char16_t array: setName truncates a name to 127 units and zero-fills the rest, and getName reads
 * back up to the first zero. Copy assignment goes through setName, so the copied array always ends
 * in zeros. beats orders entries by more points, then a lower endReason, then less time. toString
 * writes a table's title line and then one line per entry.
 */
#include "rules/CMNHighScoreTable.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "rules/CMNGameSettings.h"

CMNHighScoreEntry& CMNHighScoreEntry::operator=(const CMNHighScoreEntry& other) {
    if (this == &other) {
        return *this;
    }
    id = other.id;
    points = other.points;
    // Copying through setName truncates again and zero-fills the tail, instead of copying all 128
    // units as they are.
    setName(std::u16string_view(other.name, std::char_traits<char16_t>::length(other.name)));
    reserved = other.reserved;
    endReason = other.endReason;
    playerIndex = other.playerIndex;
    elapsedSeconds = other.elapsedSeconds;
    return *this;
}

void CMNHighScoreEntry::setName(std::u16string_view text) {
    // n stops at 127 so the last unit always stays zero; a 200-unit text keeps only its first 127
    // units.
    const size_t n = std::min(text.size(), static_cast<size_t>(kHighScoreNameUnits - 1));
    std::fill(std::begin(name), std::end(name), u'\0');
    std::copy_n(text.begin(), n, name);
}

TString CMNHighScoreEntry::getName() const {
    size_t n = 0;
    // The bound of 128 ends the scan even when no zero is found.
    while (n < kHighScoreNameUnits && name[n] != 0) {
        ++n;
    }
    return TString(std::u16string_view(name, n));
}

CMNHighScoreTable& CMNHighScoreTable::operator=(const CMNHighScoreTable& other) {
    if (this == &other) {
        return *this;
    }
    key = other.key;
    fileOffset = other.fileOffset;
    // The count is capped at ten, and only that prefix is copied; entries at or past numEntries
    // keep their old contents.
    numEntries = std::min<uint8_t>(other.numEntries, kHighScoreEntries);
    for (int i = 0; i < numEntries; ++i) {
        entries[i] = other.entries[i];
    }
    return *this;
}

bool CMNHighScoreEntry::beats(const CMNHighScoreEntry& other) const {
    // Ties go first to the lower endReason, then to the shorter time. With all three equal,
    // neither entry beats the other.
    if (points != other.points) {
        return points > other.points;
    }
    if (endReason != other.endReason) {
        return endReason < other.endReason;
    }
    return elapsedSeconds < other.elapsedSeconds;
}

void CMNHighScoreEntry::toString(TString& out) const {
    out = getName();
    out += u" won with ";
    out += intToTString(points);
    out += u" points.";
}

void CMNHighScoreTable::toString(TString& out) const {
    static constexpr std::u16string_view kRule =
        u"------------------------------------------------";
    out = u"\n";
    out += kRule;
    out += u"High Scores for ";
    TString typeName;
    getGameTypeName(typeName, static_cast<GameType>(key.gameType));
    out += typeName;
    out += u" ";
    out += intToTString(key.numPlayers);
    out += u" players ";
    switch (key.difficulty) {
        case eDifficultyEasy:
            out += u"eDifficultyEasy";
            break;
        case eDifficultyNormal:
            out += u"eDifficultyNormal";
            break;
        case eDifficultyHard:
            out += u"eDifficultyHard";
            break;
        // A difficulty outside the three known values adds no label.
        default:
            break;
    }
    const int count = std::min<int>(numEntries, kHighScoreEntries);
    for (int i = 0; i < count; ++i) {
        TString line;
        entries[i].toString(line);
        out += u"\n";
        out += line;
    }
    out += kRule;
}
