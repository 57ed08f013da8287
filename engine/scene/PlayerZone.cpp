/*
 * Ties a pickable scene object to one player's seat and derives its box from that seat alone, not
 * from the object's position.
 */
#include "engine/scene/PlayerZone.h"

#include "engine/scene/TableLayout.h"
#include "rules/CMNPlayer.h"

PlayerZone::PlayerZone() {
    kind = eSceneObjectPlayerZone;
}

PlayerZone::~PlayerZone() {
    // The marker is only flagged here; deleting it is left to the client game.
    if (attachedMarker) {
        attachedMarker->dead = true;
    }
}

void PlayerZone::setPlayer(CMNPlayer* player) {
    zonePlayer = player;
    // A player not yet given a seat has none of the table's boxes.
    const int32_t playerSeat = player ? static_cast<int32_t>(player->getSeat()) : -1;
    // Any seat the table does not recognise becomes -1, which gives the empty box in getWorldBox.
    seat = table::isSeat(playerSeat) ? playerSeat : -1;
}

void PlayerZone::getWorldBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) const {
    // A zone with no valid seat gets a zero-size box at its own position.
    if (!table::isSeat(seat)) {
        boxMin = position;
        boxMax = position;
        return;
    }
    const float x = table::kSeatX[seat];
    boxMin = {x - table::kPlayerBoxHalfWidth, table::kSurfaceHeight, table::kPlayerBoxNearZ};
    boxMax = {x + table::kPlayerBoxHalfWidth, table::kSurfaceHeight + table::kPlayerZoneHeight,
              table::kPlayerBoxFarZ};
}

void PlayerZone::computeBoundingBox() {
    gfx::Vec3 boxMin, boxMax;
    getWorldBox(boxMin, boxMax);
    // The seat's fixed world box is stored relative to the current position, so it matches only
    // while the zone stays there.
    localBoxMin = boxMin - position;
    localBoxMax = boxMax - position;
}

void PlayerZone::removeAttachedMarker(const ScenePointer& pointer) {
    (void)pointer;
    if (attachedMarker) {
        attachedMarker->dead = true;
        // Clearing the link keeps the destructor from flagging the same marker a second time.
        attachedMarker = nullptr;
    }
}
