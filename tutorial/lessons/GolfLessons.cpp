#include "tutorial/LessonTable.h"

// The Golf tutorial, four lessons in teaching order: makeLesson<TheLessonClass>, one row each.
std::vector<LessonMaker> golfLessons() {
    return {};
}
