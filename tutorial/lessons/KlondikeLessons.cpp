#include "tutorial/LessonTable.h"

// The Klondike tutorial, seven lessons in teaching order: makeLesson<TheLessonClass>, one row each.
std::vector<LessonMaker> klondikeLessons() {
    return {};
}
