#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "platform/gfx/GfxMath.h"

class CharacterObject;
class CLIStack;
class CMNPlayer;
class SceneObject;
struct ScenePointer;
class SceneTutorial;

// How the client game flies a hand the table input gave it; the client game
// adds what only it knows (the mover, locking until the server confirms).
struct SceneHandMove {
    bool dragged = false;          // the hand was carried by the pointer
    bool arc = false;              // flies in an arc (double click, one-click plays)
    bool noTarget = false;         // put-back: nothing under the hand took it
    bool recentlyChanged = false;  // put-back: a pile under it changed a moment ago
};

/*
================================================================================
SceneGame

The client game as the 3D objects see it. The client game sits above the
engine, so the objects reach it only through this interface, which it
implements; each object borrows it through its `game` field. Each question
is added by the object that asks it.

  int32_t seconds = game->getTimeLeft();
  game->drawText3D(TString(u"42"), SceneGame::kText3DSmall);
  CharacterObject* next = game->findCharacterToFollow(this);
  CLIStack* target = game->findDropStack(*hand, recentlyChanged);
================================================================================
*/
class SceneGame {
public:
    // The 3D text renderers of the client game.
    static constexpr int32_t kText3DSmall = 0;
    static constexpr int32_t kText3DLarge = 1;

    virtual ~SceneGame() = default;

    // The whole seconds left on the game clock (the shot clock shows them).
    virtual int32_t getTimeLeft() = 0;
    // Draws the text as 3D text at the device's current world transform, with
    // the ambient light white during the draw and 0xFF000000 after it.
    virtual void drawText3D(const TString& text, int32_t style) = 0;

    // The character of the first player, in seat order, that has not fallen
    // (eCharacterFall) and is not `chaser`; null when there is none.
    virtual CharacterObject* findCharacterToFollow(const CharacterObject* chaser) = 0;

    // --- Speed Frog's path (the frogs ask) ---------------------------------------
    // Frogs resting on one step stand on each other, one level per frog.
    // The point of the step at which frogs stand (its level 0).
    virtual gfx::Vec3 getFrogStackPoint(int32_t step) = 0;
    // The point of the step at the given level.
    virtual gfx::Vec3 getFrogPathPoint(int32_t step, int32_t level) = 0;
    // How many frogs rest on the step.
    virtual int32_t countFrogsAt(int32_t step) = 0;
    // Where the owner's frog lands on the step: one level above the highest
    // other frog resting there.
    virtual void findFrogLandingPoint(int32_t step, gfx::Vec3& target, int32_t& level,
                                      const CMNPlayer* owner) = 0;
    // Every frog resting above `level` on the step drops one level.
    virtual void lowerFrogsAbove(int32_t step, int32_t level) = 0;

    // --- Bonus suits (the flying suits ask and report) ----------------------------
    // The world box of the table; false when the game has no table object.
    virtual bool getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) = 0;
    // The player at this computer; null when there is none.
    virtual CMNPlayer* getLocalPlayer() = 0;
    // Shows the points scored rising from the point, the suffix after them.
    virtual void showFloatingPoints(int32_t points, const gfx::Vec3& at, const TString& suffix) = 0;
    virtual void onSuitCaught(bool small) = 0;
    // Every draw of a bonus suit.
    virtual void onSuitRendered(bool small) = 0;
    // Ends the game through the client game's own endGame, so its override
    // (scores, winner, messages) runs.
    virtual void requestEndGame(int32_t endReason) = 0;

    // --- Cards and stacks on the table ------------------------------------------
    // The file name of the player's card back picture.
    virtual TString getCardBackTexture() = 0;
    // (The stack asks for the local player with getLocalPlayer, and a
    // running lesson about a stock click through getTutorial.)
    // The scene takes the object and deletes it once it is marked dead.
    virtual void addSceneObject(std::unique_ptr<SceneObject> object) = 0;
    // Makes the hand (already in the scene) the held hand under the pointer.
    virtual void pickUpHand(CLIStack* hand, const gfx::Vec3& hitPoint,
                            const ScenePointer& pointer) = 0;
    virtual bool isHeldHand(const CLIStack* stack) = 0;
    // The pile a released hand goes to, or null; the flag tells whether a
    // pile under the hand changed a moment ago. Only a pile that accepts the
    // hand, except in a lesson: when none under the hand takes it, the one
    // that refuses it with the largest overlap, so that the lesson judges
    // the drop when it lands (the hand's own pile is a put-back).
    virtual CLIStack* findDropStack(CLIStack& hand, bool& recentlyChanged) = 0;
    // The first unlocked common card stack that accepts the hand, or null;
    // in a lesson, when none accepts it, the first unlocked one.
    virtual CLIStack* findCommonStackFor(CLIStack& hand) = 0;
    // The local player moves the hand from source to dest; the rules check
    // and score the move when it lands. A held hand of the same piles goes
    // back first.
    virtual void animateMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                             const SceneHandMove& how) = 0;
    // Queues a flight of the hand with the default duration (a put-back when
    // source and dest are the same pile).
    virtual void pushAnimatedMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                                  const SceneHandMove& how) = 0;
    // The one-click Golf play of the pile's top card onto the player's waste
    // (outside a lesson only when the waste takes it).
    virtual void playTopCardToWaste(CMNPlayer* player, CLIStack* stack) = 0;

    // --- The tutorial ----------------------------------------------------------------
    virtual bool runsTutorial() = 0;
    // The running tutorial; one that answers as no lesson would when none runs.
    virtual SceneTutorial& getTutorial() = 0;
};
