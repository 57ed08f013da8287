#pragma once

#include <cstdint>

#include "engine/scene/SceneObject.h"

class CMNPlayer;

/*
================================================================================
PlayerZone

An invisible, pickable box over one seat's player box: the world box is
fixed by the seat, x = seat x ± 62.5, y = 4.1 .. 9.1, z = 155 .. 365,
whatever the zone's position. The client game makes one per seated player
(kind eSceneObjectPlayerZone) and tests the pointer against it.

A zone without a player, or whose player has no seat at the table (seat
-1), has an empty box at its position, which nothing overlaps.

A tutorial may attach a marker (an arrow or a label) to the zone; the zone
marks it dead when it goes away or when removeAttachedMarker is called, and
the client game then deletes it. The zone does not own it.

  auto zone = std::make_unique<PlayerZone>();
  zone->setPlayer(player);     // seat from the player's seat index
  zone->computeBoundingBox();  // local box = world box - position
================================================================================
*/
class PlayerZone : public SceneObject {
public:
    PlayerZone();
    ~PlayerZone() override;

    void setPlayer(CMNPlayer* player);
    void computeBoundingBox() override;
    void getWorldBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) const override;
    void removeAttachedMarker(const ScenePointer& pointer) override;

    CMNPlayer* zonePlayer = nullptr;  // not owned
    int32_t seat = -1;
    SceneObject* attachedMarker = nullptr;  // not owned
};
