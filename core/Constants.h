#pragma once

#include "core/TString.h"

// Named values shared by many units. They are plain constant-initialised
// data (no constructor runs), so any object built during start-up may read
// them.

// Core group.
inline constexpr const char16_t* kGuestUserName = u"guest";
inline constexpr const char16_t* kResourceFileName = u"trellane.ovr";
inline constexpr const char16_t* kIndentStrings[10] = {
    u"  ",
    u"    ",
    u"      ",
    u"        ",
    u"          ",
    u"            ",
    u"              ",
    u"                ",
    u"                  ",
    u"                    ",
};
inline constexpr float kFloatZero = 0.0f;
inline constexpr float kFloatTwo = 2.0f;

// High-score defaults: identifiers of the ten default entries of a new table.
// They are keys only, never shown or stored.
inline constexpr const char16_t* kDefaultHighScoreNames[10] = {
    u"nikki@default.trellane",   u"amalia@default.trellane",  u"corinne@default.trellane",
    u"mary@default.trellane",    u"madison@default.trellane", u"mark@default.trellane",
    u"frank@default.trellane",   u"james@default.trellane",   u"david@default.trellane",
    u"michael@default.trellane",
};

// Game timing.
inline constexpr double kStartCountdownSeconds = 1.0 * 3.0 + 1.0;

// Resource entries and the resource file.
inline constexpr const char16_t* kEmptyString = u"";
inline constexpr const char16_t* kResourceFileClassName = u"OVResourceFile";

// Placeholder tokens replaced in localised texts.
inline constexpr const char16_t* kTokenCurrentLessonIndex = u"%*%currentLessonIndex%*%";
inline constexpr const char16_t* kTokenTotalNumLessons = u"%*%totalNumLessons%*%";
inline constexpr const char16_t* kTokenNameOfLesson = u"%*%nameOfLesson%*%";
inline constexpr const char16_t* kTokenPlayerName = u"%*%playerName%*%";
inline constexpr const char16_t* kTokenNameOfGame = u"%*%nameOfGame%*%";
inline constexpr const char16_t* kTokenAceOfSuit = u"%*%aceOfSuit%*%";
inline constexpr const char16_t* kTokenNumTwoOrGreater = u"%*%numTwoOrGreater%*%";
inline constexpr const char16_t* kTokenRankOfSuit = u"%*%rankOfSuit%*%";
inline constexpr const char16_t* kTokenFirstRankOfSuit = u"%*%firstRankOfSuit%*%";
inline constexpr const char16_t* kTokenSecondRankOfSuit = u"%*%secondRankOfSuit%*%";
inline constexpr const char16_t* kTokenThirdRankOfSuit = u"%*%thirdRankOfSuit%*%";
inline constexpr const char16_t* kTokenFourthRankOfSuit = u"%*%fourthRankOfSuit%*%";
inline constexpr const char16_t* kTokenFifthRankOfSuit = u"%*%fifthRankOfSuit%*%";
inline constexpr const char16_t* kTokenNumPlayersJoined = u"%*%numPlayersJoined%*%";
inline constexpr const char16_t* kTokenMaxPlayers = u"%*%maxPlayers%*%";
inline constexpr const char16_t* kTokenIpAddress = u"%*%ipaddress%*%";
inline constexpr const char16_t* kTokenHostAlias = u"%*%hostAlias%*%";

// Lesson texts (English).
inline constexpr const char16_t* kHelpShotClockTitle = u"Shot Clock";
inline constexpr const char16_t* kHelpKlondikeObject =
    u"The object of the game is to build the common card stacks up in suit from Ace to King "
    u"(A-2-3-4-5-6-7-8-9-10-J-Q-K).  There are 4 common card stacks for each player, but all "
    u"players can play to any of the common card stacks.";
inline constexpr const char16_t* kHelpKlondikeTableaus =
    u"The 7 card stacks at the bottom of your card area are called Tableaus, and they are built "
    u"down in alternating color from King to Ace (K-Q-J-10-9-8-7-6-5-4-3-2-A).  Only a King can "
    u"be played to an empty Tableau.";
inline constexpr const char16_t* kHelpDealFromStock =
    u"At any time, you can deal 3 cards from the stock to the waste pile.";
inline constexpr const char16_t* kHelpReloadStock =
    u"Once the stock becomes empty, you can reload the stock to cycle back through the cards.";
inline constexpr const char16_t* kHelpCommonStacks =
    u"Any player can play cards to any of the common card stacks, so when an opponent moves a "
    u"card to a common stack, you need to be ready to play one of your cards on top of that "
    u"card.";
inline constexpr const char16_t* kHelpSpyOnOpponents =
    u"It's a good strategy to pay attention to your opponents' cards, so you need to know how to "
    u"zoom in to see their cards up close.";
inline constexpr const char16_t* kHelpFirstToFinishWins =
    u"The first person to play all their cards wins the game.";
inline constexpr const char16_t* kHelpShotClock =
    u"The shot clock ticks down and is reset whenever a player makes a move.  If the players "
    u"stop making moves, the shot clock will go to zero, and the player with the most points "
    u"wins.";
inline constexpr const char16_t* kHelp13InMiddleObject =
    u"The object of the game is to get rid of the 13 cards from the middle card stack.";
inline constexpr const char16_t* kHelp13InMiddleCommonStacks =
    u"The common card stacks build up in suit from Ace to King (A-2-3-4-5-6-7-8-9-10-J-Q-K).  "
    u"There are 4 common card stacks for each player, but all players can play to any of the "
    u"common card stacks.";
inline constexpr const char16_t* kHelp13InMiddleTableaus =
    u"The 2 card stacks to the left and the 2 card stacks to the right of the 13 in the middle "
    u"pile are called Tableaus, and they are built down in alternating color from King to Ace "
    u"(K-Q-J-10-9-8-7-6-5-4-3-2-A).  Any card can be played to an empty Tableau.";

// News.
inline constexpr const char16_t* kNewsFileName = u"trelnews.dat";

// 3D table.
inline constexpr float kPi = 3.14159f;
inline constexpr float kFloatFourPointOne = 4.1f;

// Constants of single units, kept here so every fixed text stands in one place.
inline constexpr const char16_t* kChecklistMarker = u">>>";
inline constexpr const char16_t* kUnsetMarker = u"X";
inline constexpr const char16_t* kTokenRank = u"%*%rank%*%";
inline constexpr const char16_t* kTokenSuit = u"%*%suit%*%";
inline constexpr const char16_t* kTokenMonth = u"%*%month%*%";
inline constexpr const char16_t* kTokenDay = u"%*%day%*%";
inline constexpr const char16_t* kTokenYear = u"%*%year%*%";
inline constexpr const char16_t* kTokenHour = u"%*%hour%*%";
inline constexpr const char16_t* kTokenMinute = u"%*%minute%*%";
inline constexpr const char16_t* kTermsOfServiceFile = u"\\OVTermsOfService.txt";
inline constexpr const char16_t* kPrivacyPolicyFile = u"\\OVPrivacyPolicy.txt";
inline constexpr const char16_t* kUserNameGuidelinesFile = u"\\OVGuidelinesForUNandPW.txt";
