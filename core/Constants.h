#pragma once

#include "core/TString.h"

// Named values shared by many units. They are plain constant-initialised
// data (no constructor runs), so any object built during start-up may read
// them.

// Core group.
// The client's version: shown on the main menu and sent with every login.
inline constexpr const char16_t* kClientVersion = u"1.60";
inline constexpr const char16_t* kGuestUserName = u"guest";
inline constexpr const char16_t* kResourceFileName = u"trellane.ovr";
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

// The empty text.
inline constexpr const char16_t* kEmptyString = u"";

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

// Tutorial hints. The shot clock's hint is known by its title; the lessons'
// descriptions are string keys, their English texts are in assets/.
inline constexpr const char16_t* kHelpShotClockTitle = u"Shot Clock";
inline constexpr const char16_t* kHelpKlondikeObject = u"help.klondikeObject";
inline constexpr const char16_t* kHelpKlondikeTableaus = u"help.klondikeTableaus";
inline constexpr const char16_t* kHelpDealFromStock = u"help.dealFromStock";
inline constexpr const char16_t* kHelpReloadStock = u"help.reloadStock";
inline constexpr const char16_t* kHelpCommonStacks = u"help.commonStacks";
inline constexpr const char16_t* kHelpSpyOnOpponents = u"help.spyOnOpponents";
inline constexpr const char16_t* kHelpFirstToFinishWins = u"help.firstToFinishWins";
inline constexpr const char16_t* kHelp13InMiddleObject = u"help.thirteenInMiddleObject";
inline constexpr const char16_t* kHelp13InMiddleCommonStacks = u"help.thirteenInMiddleCommonStacks";
inline constexpr const char16_t* kHelp13InMiddleTableaus = u"help.thirteenInMiddleTableaus";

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
