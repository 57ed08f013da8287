#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "tests/support/LessonHarness.h"
#include "tutorial/LessonTable.h"

/*
================================================================================
GoldenPathLessons

A lesson harness for one game's tutorial played along its golden path: per
lesson, the learner's actions (the fixture's own Act) that take it from its
first step to its end. The fixture names the game's lessons, the path, how
an action is performed and how the table reads; the harness starts the
tutorial on a deal and plays lessons along the path.

  class GolfLessons : public GoldenPathLessons<Act> {
      std::vector<LessonMaker> gameLessons() const override { return golfLessons(); }
      std::vector<std::vector<Act>> golden() const override { ... }
      bool perform(const Act& act) override { ... }
      std::string piles() const override { ... }
  };
  begin(5);
  playThrough(2);  // lessons 0 and 1 played, lesson 2 started
================================================================================
*/
template <class Act>
class GoldenPathLessons : public LessonHarness {
protected:
    using LessonHarness::LessonHarness;

    // The game's lessons in the driver's order.
    virtual std::vector<LessonMaker> gameLessons() const = 0;
    // Each lesson's actions from its first step to its end.
    virtual std::vector<std::vector<Act>> golden() const = 0;
    // Takes the action; true when the lesson accepted it.
    virtual bool perform(const Act& act) = 0;
    // The test's view of the table, compared before and after.
    virtual std::string piles() const = 0;
    // A lesson the way through skips instead of playing (one with no path
    // to play, such as spying on others).
    virtual bool skippedOnTheWay(size_t) const { return false; }

    // Starts the tutorial, as the driver builds it, on a deal of this seed.
    void begin(uint32_t seed) {
        plat::randomSeed(seed);
        const std::vector<LessonMaker> makers = gameLessons();
        beginTutorial(std::vector<LessonFactory>(makers.begin(), makers.end()));
        startLesson();
    }

    // Plays the first `count` actions of a lesson's path (all of them unless
    // told), each of which the lesson must accept.
    void playSteps(const std::vector<Act>& acts, size_t count = SIZE_MAX) {
        for (size_t s = 0; s < acts.size() && s < count; ++s) {
            ASSERT_TRUE(perform(acts[s])) << "action " << s + 1 << " in step " << lesson()->step;
        }
    }

    // The finished lesson's Continue, and the checklist's OK for the next.
    void finishLesson() {
        frame();
        ASSERT_TRUE(lesson()->isComplete);
        pressContinue();
        startLesson();
    }

    // Plays lessons [0, lessonIndex) to the end and starts the next.
    void playThrough(size_t lessonIndex) {
        const auto path = golden();
        for (size_t l = 0; l < lessonIndex; ++l) {
            SCOPED_TRACE("lesson " + std::to_string(l));
            if (skippedOnTheWay(l)) {
                skipLesson();
                startLesson();
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(playSteps(path[l]));
            ASSERT_NO_FATAL_FAILURE(finishLesson());
        }
    }

    // From the start of the tutorial on a deal of this seed, plays the
    // lessons before this one and `steps` actions of it, then skips it and
    // lets the cards land.
    void skipLessonAfter(uint32_t seed, size_t lessonIndex, size_t steps) {
        begin(seed);
        ASSERT_NO_FATAL_FAILURE(playThrough(lessonIndex));
        ASSERT_NO_FATAL_FAILURE(playSteps(golden()[lessonIndex], steps));
        skipLesson();
        settle();
    }

    // A lesson with a finishing script, skipped at any of its steps, leaves
    // the table as its golden path does and takes its labels down: the next
    // lesson finds its cards.
    void expectSkipsLeaveTheGoldenTable(uint32_t seed, size_t lessonIndex) {
        const std::string expected = goldenTable(seed, lessonIndex);
        for (size_t skipAt = 0; skipAt < golden()[lessonIndex].size(); ++skipAt) {
            SCOPED_TRACE("lesson " + std::to_string(lessonIndex) + " skipped at step " +
                         std::to_string(skipAt + 1));
            ASSERT_NO_FATAL_FAILURE(skipLessonAfter(seed, lessonIndex, skipAt));
            EXPECT_EQ(piles(), expected);
            EXPECT_TRUE(liveLabels().empty());
        }
    }

    // The table the golden path leaves after the lesson, from the start of
    // the tutorial on a deal of this seed.
    std::string goldenTable(uint32_t seed, size_t lessonIndex) {
        begin(seed);
        playThrough(lessonIndex);
        playSteps(golden()[lessonIndex]);
        return piles();
    }
};
