#pragma once

#include "tutorial/lessons/ScriptedLesson.h"

// The Freecell tutorial's scripted lessons, in teaching order. The first
// deals and arranges its table; the next four play on the table the one
// before left, and the last lays out a nearly finished game of its own.
class CLILessonFreecellPlayingToCommonStacks : public ScriptedLesson {
public:
    CLILessonFreecellPlayingToCommonStacks();
};

// Along the way the learner also puts two cards on the common stacks.
class CLILessonFreecellBuildingTabStacks : public ScriptedLesson {
public:
    CLILessonFreecellBuildingTabStacks();
};

// Cards parked in the free cells uncover the ones below them, and come back
// down a tableau pile afterwards.
class CLILessonFreecellPlayingFreecells : public ScriptedLesson {
public:
    CLILessonFreecellPlayingFreecells();
};

// Runs of two to five cards in one drag, and a card into an empty pile.
class CLILessonFreecellShortcutMoves : public ScriptedLesson {
public:
    CLILessonFreecellShortcutMoves();
};

// The learner and both computer players take turns on the diamonds; the
// lesson plays the computer players' cards itself after a wait. It has no
// finishing script: a skip leaves the cards where they lie, and the lessons
// after it do not depend on them.
class CLILessonFreecellPlayingAgainstMultiPlayers : public ScriptedLesson {
public:
    CLILessonFreecellPlayingAgainstMultiPlayers();
};

// The last cards of a nearly finished game, with two computer cards in
// between. It builds its table from whatever the earlier lessons left.
class CLILessonFreecellWinningTheGame : public ScriptedLesson {
public:
    CLILessonFreecellWinningTheGame();
};
