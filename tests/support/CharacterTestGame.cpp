/*
 * Records each chaser that asks, then returns the first other non-null, non-falling character in
 * seat order, or null.
 */
#include "tests/support/CharacterTestGame.h"

CharacterObject* CharacterTestGame::findCharacterToFollow(const CharacterObject* chaser) {
    followAskedBy.push_back(chaser);
    for (CharacterObject* c : characters) {
        if (c && c != chaser && c->getState() != eCharacterFall) {
            return c;
        }
    }
    return nullptr;
}
