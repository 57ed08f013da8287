#pragma once

#include "tutorial/lessons/ScriptedLesson.h"

// The Klondike tutorial's scripted lessons, in teaching order. The first
// deals and arranges its table; each later one plays on the table the one
// before it left, whether it was finished or skipped.
class CLILessonKlondikePlayingToCommonStacks : public ScriptedLesson {
public:
    CLILessonKlondikePlayingToCommonStacks();
};

class CLILessonKlondikeBuildingTabStacks : public ScriptedLesson {
public:
    CLILessonKlondikeBuildingTabStacks();
};

class CLILessonKlondikeDealingFromStock : public ScriptedLesson {
public:
    CLILessonKlondikeDealingFromStock();
};

class CLILessonKlondikeCyclingThroughStock : public ScriptedLesson {
public:
    CLILessonKlondikeCyclingThroughStock();
};

// The learner and both computer players take turns on one common stack; the
// lesson plays the computer players' cards itself after a wait.
class CLILessonKlondikePlayingAgainstMultiPlayers : public ScriptedLesson {
public:
    CLILessonKlondikePlayingAgainstMultiPlayers();
};

// The end of a game: the lesson gathers every card onto the common stacks as
// a won game leaves them, hands a few back to each player, and the learner
// plays the last cards out while both computer players play a scripted card
// in between. Nothing is left to finish when it is skipped.
class CLILessonKlondikeWinningTheGame : public ScriptedLesson {
public:
    CLILessonKlondikeWinningTheGame();
};
