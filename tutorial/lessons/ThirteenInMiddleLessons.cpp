#include "tutorial/LessonTable.h"

// The ThirteenInMiddle tutorial, eight lessons in teaching order: makeLesson<TheLessonClass>, one
// row each.
std::vector<LessonMaker> thirteenInMiddleLessons() {
    return {};
}
