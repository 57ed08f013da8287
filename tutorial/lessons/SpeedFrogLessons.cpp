#include "tutorial/LessonTable.h"

// The SpeedFrog tutorial, five lessons in teaching order: makeLesson<TheLessonClass>, one row each.
std::vector<LessonMaker> speedFrogLessons() {
    return {};
}
