#pragma once

#include <cstdint>

#include "rules/CMNPlayer.h"

class CharacterObject;
class CLIGameInstance;
class FrogObject;
class PlayerZone;

namespace gfx {
class RenderDevice;
}

/*
================================================================================
CLIPlayer

One seat as this machine shows it: a player of the rules that also knows the
3D objects of its seat: the seat marker over an opponent's part of the table,
the character, and in Speed Frog the frog on the path. The client game's scene
list owns those objects; the player only borrows them, and when it goes it
marks the marker and the character dead (the scene removes them) and tells
its frog it has no owner any more. The client game's player factory makes
every player, so players of a client game are always CLIPlayers.

Guarantees:
  setProgress   clamps to the path (0..45); in Speed Frog moves the frog: at
                once with `immediate`, else the music follows and a hop is
                queued (also when the value did not change).
  canGoOut      false only while the held hand came from a pile that is now
                empty.
  tick(dt)      the rules' per-frame step (computer players think there).

Window thread, except the table build on the loader thread, which creates the
marker, the character and the frog.
================================================================================
*/
class CLIPlayer : public CMNPlayer {
public:
    explicit CLIPlayer(CLIGameInstance* owner = nullptr);
    ~CLIPlayer() override;

    bool highlightMatchingTopCard(const CMNCard* card) override;
    void setProgress(uint32_t value, bool immediate) override;
    // The signed form: a negative progress means the start of the path.
    void setProgressClamped(int64_t value, bool immediate);
    bool canGoOut() override;
    void tick(float seconds);

    void createSeatMarker();
    void removeSeatMarker();
    // The frog at the player's progress, one level above the frogs already
    // standing on that step.
    void createFrog(gfx::RenderDevice* device);
    // The frog is marked dead and forgotten.
    void removeFrog();
    void pauseFrog();
    void resumeFrog(double pausedSeconds);

    PlayerZone* getSeatMarker() const { return seatMarker; }
    CharacterObject* getCharacterObject() const { return characterObject; }
    // A character replaced by another (the table built again) is marked dead.
    void setCharacterObject(CharacterObject* avatar);
    FrogObject* getFrog() const { return frog; }
    CLIGameInstance* getClientGame() const;

    // The lobby's three per-player flags, kept across a round of an Internet game.
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t flagC = 0;

private:
    PlayerZone* seatMarker = nullptr;            // the scene's
    CharacterObject* characterObject = nullptr;  // the scene's
    FrogObject* frog = nullptr;                  // the scene's
};
