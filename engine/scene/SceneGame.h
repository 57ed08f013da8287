#pragma once

class CharacterObject;

/*
================================================================================
SceneGame

The client game as the 3D objects see it. The client game sits above the
engine, so the objects reach it only through this interface, which it
implements; each object borrows it through its `game` field. Each question
is added by the object that asks it.

  CharacterObject* next = game->findCharacterToFollow(this);
================================================================================
*/
class SceneGame {
public:
    virtual ~SceneGame() = default;

    // The character of the first player, in seat order, that has not fallen
    // (eCharacterFall) and is not `chaser`; null when there is none.
    virtual CharacterObject* findCharacterToFollow(const CharacterObject* chaser) = 0;
};
