/*
 * Chooses the lesson list for a game type by calling that type's list function.
 */
#include "tutorial/LessonTable.h"

std::vector<LessonMaker> lessonsOf(GameType type) {
    switch (type) {
        case GameType::Klondike:
            return klondikeLessons();
        case GameType::Freecell:
            return freecellLessons();
        case GameType::Thirteen:
            return thirteenInMiddleLessons();
        case GameType::Golf:
            return golfLessons();
        case GameType::SpeedFrog:
            return speedFrogLessons();
        // Random and Spider have no tutorial, so they fall through to the empty list.
        case GameType::Random:
        case GameType::Spider:
            break;
    }
    return {};
}
