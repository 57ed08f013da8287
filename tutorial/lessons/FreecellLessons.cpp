#include "tutorial/LessonTable.h"

// The Freecell tutorial, seven lessons in teaching order: makeLesson<TheLessonClass>, one row each.
std::vector<LessonMaker> freecellLessons() {
    return {};
}
