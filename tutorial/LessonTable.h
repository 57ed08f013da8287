#pragma once

#include <memory>
#include <vector>

#include "rules/CMNGameSettings.h"
#include "tutorial/CLILesson.h"

/*
================================================================================
Lesson table

The lessons of each game type, in teaching order, as makers the driver calls
when a tutorial starts. Each game type keeps its list in its own file under
tutorial/lessons/ (KlondikeLessons.cpp, ...); a new lesson is a class and one
row there. Types without a tutorial have no list.

  for (LessonMaker make : lessonsOf(GameType::Golf)) lessons.push_back(make());
================================================================================
*/
using LessonMaker = std::unique_ptr<CLILesson> (*)();

template <class Lesson>
std::unique_ptr<CLILesson> makeLesson() {
    return std::make_unique<Lesson>();
}

std::vector<LessonMaker> lessonsOf(GameType type);

std::vector<LessonMaker> klondikeLessons();
std::vector<LessonMaker> freecellLessons();
std::vector<LessonMaker> thirteenInMiddleLessons();
std::vector<LessonMaker> golfLessons();
std::vector<LessonMaker> speedFrogLessons();
