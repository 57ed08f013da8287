/*
 * Checks the English text resources the tutorial composes: a table pairs each text key with the
 * placeholder markers the tutorial substitutes into it, and a list of hint keys must each resolve
 * to a different text. The ResourceScope is held for the whole test, since every lookup goes
 * through gResourceManager.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ResourceManager.h"
#include "tests/support/ResourceScope.h"

namespace {

// Placeholders lists every marker that must occur in the text for key; an empty list only requires
// the text to exist.
struct KeyPlaceholders {
    const char16_t* key;
    std::vector<const char16_t*> placeholders;
};

}  // namespace

// The English texts the tutorial puts together: each holds every placeholder
// the tutorial fills in it (a missing one would leave the value out), and the
// hint texts differ, since the hint labels tell them apart by their text.
TEST(TutorialTexts, EnglishTextsHoldThePlaceholdersTheTutorialFills) {
    ResourceScope resources;
    // Markers shared by several keys are named once here; each must match the text exactly,
    // including its %*% delimiters.
    const char16_t* first = u"%*%firstRankOfSuit%*%";
    const char16_t* second = u"%*%secondRankOfSuit%*%";
    const char16_t* third = u"%*%thirdRankOfSuit%*%";
    const char16_t* fourth = u"%*%fourthRankOfSuit%*%";
    const char16_t* card = u"%*%rankOfSuit%*%";
    const char16_t* count = u"%*%numTwoOrGreater%*%";
    const char16_t* name = u"%*%playerName%*%";
    const KeyPlaceholders table[] = {
        {u"tutorial.gettingStartedPlaying", {u"%*%nameOfGame%*%"}},
        {u"tutorial.lessonIndexOfTotal",
         {u"%*%currentLessonIndex%*%", u"%*%totalNumLessons%*%", u"%*%nameOfLesson%*%"}},
        {u"tutorial.congratsCompletingLesson", {}},
        {u"lesson.currentGoal", {}},
        {u"lesson.tryAgain", {}},
        {u"lesson.doubleClickOnAce", {u"%*%aceOfSuit%*%"}},
        {u"lesson.doubleClickOnCard", {first, second}},
        {u"lesson.doubleClickAndWin", {first, second}},
        {u"lesson.clickOnStockMultipleTimes", {count}},
        {u"lesson.clickOnCardToOther", {first, second}},
        {u"lesson.clickOnCardToOtherForWin", {first, second}},
        {u"lesson.dragCardToFreeCell", {card}},
        {u"lesson.dragCardToEmptyTab", {card}},
        {u"lesson.dragThreeCardsToEmptyTab", {first, second, third}},
        {u"lesson.dragCardToEmptyTabAndWin", {card}},
        {u"lesson.dragOneCardToOther", {first, second}},
        {u"lesson.dragCardFor1Square", {first, second}},
        {u"lesson.dragCardFor2OrMoreSquares", {count, first, second}},
        {u"lesson.dragCardForFinishLine", {first, second}},
        {u"lesson.dragCardToInterruptSeries", {first, second, name}},
        {u"lesson.waitForPlayer", {name, first, second}},
        {u"lesson.clickOverPlayer", {name}},
        {u"lesson.holdForOneSecond", {}},
        {u"lesson.holdForTwoOrMoreSeconds", {count}},
        {u"lesson.dragTwoCardsToOther", {first, second, third}},
        {u"lesson.dragThreeCardsToOther", {first, second, third, fourth}},
        {u"lesson.dragFourCardsToOther", {first, second, third, fourth, u"%*%fifthRankOfSuit%*%"}},
        {u"dragOverFourCardsToOther", {first, second, third, fourth}},
    };
    for (const KeyPlaceholders& row : table) {
        const TString text = gResourceManager->getText(row.key);
        // Tags every failure in this row with the key, so a missing placeholder is reported
        // against its text.
        SCOPED_TRACE(TString(row.key).toUtf8());
        EXPECT_FALSE(text.empty());
        for (const char16_t* placeholder : row.placeholders) {
            // Only presence is checked, not order or count, so a text may place its placeholders
            // in any order its language needs.
            EXPECT_NE(text.find(placeholder), TString::npos) << TString(placeholder).toUtf8();
        }
    }

    const char16_t* hints[] = {
        u"tutorial.clickCard",         u"tutorial.clickCardAndWin",  u"tutorial.doubleClick",
        u"tutorial.doubleClickAndWin", u"tutorial.clickStock",       u"tutorial.clickStockToReload",
        u"tutorial.clickAndDrag",      u"tutorial.waitForPlayer",    u"tutorial.toHere",
        u"tutorial.toHereForWin",      u"tutorial.clickAreaAndHold", u"tutorial.yourFrog"};
    // Compared as std::u16string, so two hint keys clash only when their whole texts are
    // identical.
    std::set<std::u16string> seen;
    for (const char16_t* key : hints) {
        const TString text = gResourceManager->getText(key);
        EXPECT_FALSE(text.empty()) << TString(key).toUtf8();
        // insert returns false as its second member when the text is already in the set, so the
        // later of two equal hints is the one reported.
        EXPECT_TRUE(seen.insert(std::u16string(text.c_str())).second)
            << TString(key).toUtf8() << " repeats another hint's text";
    }
}
