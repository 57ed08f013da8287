#pragma once

#include "tutorial/lessons/ScriptedLesson.h"

// The 13 In The Middle tutorial's scripted lessons, in teaching order. The
// first deals and arranges the table of the whole tutorial; each later one
// plays on the table the one before it left, whether it was finished or
// skipped. (The spying lesson that ends the tutorial deals its own game.)
class CLILessonThirteenInMiddleRemove13InMiddleCards : public ScriptedLesson {
public:
    CLILessonThirteenInMiddleRemove13InMiddleCards();
};

class CLILessonThirteenInMiddlePlayingToCommonStacks : public ScriptedLesson {
public:
    CLILessonThirteenInMiddlePlayingToCommonStacks();
};

// Its destinations are compared by index only: a drop on a pile of another
// kind with that index would pass the lesson, and the rules turn it back
// before the lesson is asked.
class CLILessonThirteenInMiddleBuildingTabStacks : public ScriptedLesson {
public:
    CLILessonThirteenInMiddleBuildingTabStacks();
};

class CLILessonThirteenInMiddleDealingFromStock : public ScriptedLesson {
public:
    CLILessonThirteenInMiddleDealingFromStock();
};

class CLILessonThirteenInMiddleCyclingThroughStock : public ScriptedLesson {
public:
    CLILessonThirteenInMiddleCyclingThroughStock();
};

// The learner and both computer players take turns on the hearts' common
// stack; the lesson plays the computer players' cards itself after a wait.
class CLILessonThirteenInMiddlePlayingAgainstMultiPlayers : public ScriptedLesson {
public:
    CLILessonThirteenInMiddlePlayingAgainstMultiPlayers();
};

// The learner empties the middle pile while the second player plays one
// club in between. Nothing is finished on a skip: the spying lesson that
// follows deals a new game.
class CLILessonThirteenInMiddleWinningTheGame : public ScriptedLesson {
public:
    CLILessonThirteenInMiddleWinningTheGame();
};
