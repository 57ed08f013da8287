/*
 * Unit tests for a single high score entry and table: the order that beats puts entries in, how
 * names are capped when set and copied, and the text toString produces.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/CMNHighScoreTable.h"

namespace {

CMNHighScoreEntry makeEntry(const char16_t* name, int32_t points, int32_t endReason,
                            int32_t seconds) {
    CMNHighScoreEntry e;
    e.setName(name);
    e.points = points;
    e.endReason = endReason;
    e.elapsedSeconds = seconds;
    return e;
}

}  // namespace

TEST(HighScoreEntry, BeatsOrdering) {
    struct Case {
        CMNHighScoreEntry a, b;
        bool aBeatsB;
    };
    // Higher points win outright. At equal points the lower end reason wins, and after that fewer
    // elapsed seconds, compared as signed values; identical entries do not beat each other.
    const Case cases[] = {
        {makeEntry(u"a", 600, 2, 90), makeEntry(u"b", 500, 1, 10), true},
        {makeEntry(u"a", 500, 1, 90), makeEntry(u"b", 500, 2, 10), true},
        {makeEntry(u"a", 500, 2, 10), makeEntry(u"b", 500, 1, 90), false},
        {makeEntry(u"a", 500, 1, 10), makeEntry(u"b", 500, 1, 11), true},
        {makeEntry(u"a", 500, 1, -5), makeEntry(u"b", 500, 1, 3), true},  // signed
        {makeEntry(u"a", 500, 1, 10), makeEntry(u"b", 500, 1, 10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.beats(c.b), c.aBeatsB);
    }
}

TEST(HighScoreEntry, CopiesKeepAtMost127Units) {
    // Two hundred units are cut to 127 with a terminator at name[127], and assignment keeps the
    // same cap.
    const std::u16string longName(200, u'x');
    CMNHighScoreEntry e;
    e.setName(longName);
    EXPECT_EQ(e.getName().size(), 127u);
    EXPECT_EQ(e.name[127], 0);
    CMNHighScoreEntry copy;
    copy = e;
    EXPECT_EQ(copy.getName().size(), 127u);
}

TEST(HighScoreTable, Text) {
    CMNHighScoreTable table;
    table.key.gameType = 1;
    table.key.numPlayers = 2;
    table.key.difficulty = 3;
    table.entries[0] = makeEntry(u"A", 500, 1, 1);
    table.numEntries = 1;
    TString text;
    table.toString(text);
    // toString frames the text with rules of 48 dashes and replaces what text held before. With
    // difficulty 0 and no entries, it prints no difficulty name and no entry lines.
    const std::u16string rule(48, u'-');
    EXPECT_EQ(text.view(), u"\n" + rule +
                               u"High Scores for Freecell 2 players eDifficultyHard\nA won with "
                               u"500 points." +
                               rule);

    table.key.difficulty = 0;
    table.numEntries = 0;
    table.toString(text);
    EXPECT_EQ(text.view(), u"\n" + rule + u"High Scores for Freecell 2 players " + rule);
}
