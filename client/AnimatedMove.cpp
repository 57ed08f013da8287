/*
 * Undoes an in-flight move's hold on the table before its record is deleted. It marks the hand
 * dead and lowers the counted destination's moves in flight. When the record releases locks, it
 * clears both piles' busy marks, unlocks them unless locking waits for confirmation, and frees the
 * mover.
 */
#include "client/AnimatedMove.h"

#include <algorithm>

#include "client/CLIPlayer.h"
#include "engine/scene/CLIStack.h"

namespace {

void clearBusy(CLIStack& pile) {
    pile.busyMarks[0] = false;
    pile.busyMarks[1] = false;
}

void unlock(CLIStack& pile) {
    pile.restorePickable();
    pile.locked = false;
}

}  // namespace

void AnimatedMove::release() {
    if (hand != nullptr) {
        hand->dead = true;
    }
    if (countedDest != nullptr) {
        // Clamped at zero, and countedDest is cleared so that a second release does not lower the
        // count again.
        countedDest->movesInFlight = std::max(0, countedDest->movesInFlight - 1);
        countedDest = nullptr;
    }
    if (!releasesLocks) {
        return;
    }
    if (dest != nullptr) {
        clearBusy(*dest);
        if (!lockUntilConfirmed) {
            unlock(*dest);
        }
    }
    if (source == nullptr) {
        return;
    }
    // A turn still to come on the source keeps it (and the mover) busy until
    // that turn is released.
    if (source->turnPending && !turnMove) {
        return;
    }
    clearBusy(*source);
    source->turnPending = false;
    if (!lockUntilConfirmed) {
        unlock(*source);
    }
    // A null player falls back to the source pile's owner.
    CMNPlayer* mover = player;
    if (mover == nullptr) {
        mover = source->getOwner();
    }
    if (mover != nullptr) {
        mover->setBusy(false);
    }
}
