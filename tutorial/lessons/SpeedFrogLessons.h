#pragma once

#include "tutorial/lessons/ScriptedLesson.h"

// The Speed Frog tutorial's scripted lessons. The first deals and arranges
// the table; each later one plays on it as the one before left it. The
// lessons about the learner's own frog move the lesson box to the left, out
// of the frogs' way, while they run.
class SpeedFrogScriptedLesson : public ScriptedLesson {
public:
    enum class Box { Right, Left };
    enum class FrogLabel { Kept, PlacedAtStart };
    SpeedFrogScriptedLesson(const char16_t* nameKey, std::vector<lesson::Step> script, Box box,
                            FrogLabel frogLabel);
    void start() override;
    void endLesson() override;

private:
    Box box;
    FrogLabel frogLabel;
};

class CLILessonSpeedFrogPlayingToCommonStacks : public SpeedFrogScriptedLesson {
public:
    CLILessonSpeedFrogPlayingToCommonStacks();
};

// Tells before each card how far the frog will jump, and labels the frog
// afresh at every step.
class CLILessonSpeedFrogPlayingFrogSeries : public SpeedFrogScriptedLesson {
public:
    CLILessonSpeedFrogPlayingFrogSeries();
    bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                   CMNCardStack* hand) override;
};

// The computer players' series on the same stacks, and how to interrupt
// them; the lesson plays their cards itself after a wait.
class CLILessonSpeedFrogPlayingAgainstMultiPlayers : public SpeedFrogScriptedLesson {
public:
    CLILessonSpeedFrogPlayingAgainstMultiPlayers();
};

// Seven cards that carry the frog across the finish line. Nothing is
// scripted at the end: the lesson after it sets up its own table.
class CLILessonSpeedFrogRacingToFinishLine : public SpeedFrogScriptedLesson {
public:
    CLILessonSpeedFrogRacingToFinishLine();
    void endLesson() override;
};
