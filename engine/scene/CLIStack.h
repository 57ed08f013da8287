#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/scene/SceneObject.h"
#include "rules/CMNCardStack.h"

class CLICard;
class CMNPlayer;

/*
================================================================================
CLIStack

One pile of cards on the 3D table: a pile of the rules and a scene object at
once. It fans its CLICards by pile kind, shows a placeholder card when empty,
decides what a press lifts, measures how much a held hand overlaps another
pile, and turns a release or double click into a move, a put-back or a
put-away through the client game (SceneGame). A hand of lifted cards is
itself a CLIStack made by its source pile.

Fan: each card lies at the card below + getCardOffset (before scaling, by
kind: tableaux step (0, 1, -15.2) face up and (0, 1, -5) face down, the waste
fans its top `fannedCount` cards by 15 in x, the Golf waste by 13, the Speed
Frog common piles 20 for a face-down card, the middle pile (0, 1, -3), the
rest (0, 1, 0)). A pile drawn small (scale exactly 0.2) packs its cards by
getSpacingFactor and rises 0.1 per card.

Guarantees:
  onLeftMouseDown   acts by pile kind: stock deal (not while the player's
                    waste is locked, and only when the lesson agrees), lift
                    from a face-up tableau or free-cell card, lift the top
                    card of a common pile, waste or middle pile, Golf one-click
                    play, Spider row deal (not while the Spider stock is
                    locked); anything else does nothing.
  onLeftMouseUp     on the held hand: a move to the drop pile, a quick put-back
                    (within the double-click time, pointer not moved: at once,
                    sound 46) or an animated put-back (sound 46).
  computeOverlap    true with the area when the hand's cards, seen from the
                    camera's eye, cover the candidate's top; touching edges
                    give true with area 0.

Flags the client game sets (kept apart on purpose):
  locked            cards in flight or awaiting the server: never a drop target,
                    and a locked waste or Spider stock refuses stock clicks.
  waitForServer     an own move on the pile awaits the server's answer.
  busyMarks[2]      set while a move involves the pile.

  std::unique_ptr<CMNCardStack> hand = pile->splitAt(3);   // cards 3.. to the top
  pile->layoutCards(true);
================================================================================
*/
class CLIStack : public CMNCardStack, public SceneObject {
public:
    static constexpr int32_t kMaxFanned = 3;
    static constexpr float kSmallScale = 0.2f;

    CLIStack();
    ~CLIStack() override;

    // --- The rules' pile ---------------------------------------------------------------
    void addCard(CMNCard* card) override;
    // adjustFan: a card taken off a waste pile leaves the fan.
    CMNCard* removeTopCard(bool adjustFan = false) override;
    std::unique_ptr<CMNCardStack> splitAt(int32_t index) override;
    // A hand may always go back to the pile it came from.
    bool canAccept(CMNCardStack& hand) override;
    void setGame(CMNGameInstance* owner) override;
    void setID(int32_t value) override;
    CMNCard* createCard() override;
    std::unique_ptr<CMNCardStack> createStack(int32_t index) override;
    CMNCard* getBaseCard() override;
    void createVisual() override { restoreDeviceObjects(); }
    bool isSourceEmptied() override;

    // --- The scene object ------------------------------------------------------------------
    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;
    void setPickable(bool on) override;
    void releaseMesh() override;
    int restoreDeviceObjects() override;
    void setPosition(float x, float y, float z) override;
    void setScale(float newScale) override;
    void computeBoundingBox() override;
    void getWorldBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) const override;
    void setStateChanged(bool changed) override;
    void onLeftMouseUp(const ScenePointer& pointer) override;
    void onLeftMouseDown(const ScenePointer& pointer) override;
    void onLeftDoubleClick(const ScenePointer& pointer) override;
    void removeAttachedMarker(const ScenePointer& pointer) override;

    // --- Layout ---------------------------------------------------------------------------------
    void onMouseMove(const ScenePointer& pointer);
    void layoutCards(bool animate);
    // The offset of the card at index from the one before it; -1 means the
    // position above the top (index) or the cards held (count). With
    // accumulate, indices above the top sum the offsets on the way.
    void getCardOffset(gfx::Vec3& out, int32_t index, int32_t count, bool accumulate) const;
    void getFirstCardPosition(gfx::Vec3& out) const;
    float getSpacingFactor(const CLICard* card) const;
    bool computeOverlap(const CLIStack& other, float& area) const;
    // p.x and p.z: where the line from the eye through q meets the height p.y.
    static void projectToHeight(gfx::Vec3& p, const gfx::Vec3& eye, const gfx::Vec3& q);
    void setDefaultPickable(bool on);
    void restorePickable() { setPickable(defaultPickable); }
    void setCardsRoll(float angle);
    void clampFannedCount();

    // Server move ids that will touch the pile, oldest first.
    int32_t getPendingMoveId() const;
    void pushPendingMoveId(int32_t moveId) { pendingMoveIds.push_back(moveId); }
    // Drops the oldest; nothing when none is queued.
    void popPendingMoveId();

    // The change clock stands still while paused (a paused game's piles).
    // The resume shifts the kept change time by the paused seconds; a pile
    // whose cards changed meanwhile starts its wait afresh at the resume. A
    // pile whose clock is not paused is left alone.
    void pauseChangeClock();
    void resumeChangeClock(double pausedSeconds);
    // Change time = now - the age read with the pile's record. The age waits
    // in the record's reading until the table is built: a pause meanwhile
    // keeps its own time here and cannot overwrite it.
    void restoreChangeClock();

    PileKind pileKind() const { return CMNCardStack::kind; }
    CLICard* cardAt(int32_t index) const;
    CLICard* topCard() const;
    CLIStack* sourcePile() const;

    // --- Fields
    // ------------------------------------------------------------------------------------
    bool locked = false;
    bool waitForServer = false;
    bool busyMarks[2] = {false, false};
    bool turnPending = false;
    int32_t movesInFlight = 0;
    bool wasteFanSlide = false;
    double wasteSlideTime = 0;
    int32_t fannedCount = 0;
    SceneObject* attachedMarker = nullptr;  // not owned
    bool defaultPickableRecorded = false;
    bool defaultPickable = true;
    bool movedWhileHeld = false;
    double pickUpTime = 0;
    bool returning = false;
    bool collapsed = false;
    double layoutSlideDuration = 0;
    double pauseTime = 0;
    bool paused = false;
    double savedChangeTime = 0;
    std::deque<int32_t> pendingMoveIds;

private:
    CLICard* pickCard(const ScenePointer& pointer, gfx::Vec3& hit, int32_t& index) const;
    void liftFrom(int32_t index, const gfx::Vec3& hit, const ScenePointer& pointer);
    void placeOnBelow(CLICard& card, CLICard* below, const gfx::Vec3& offset);
    bool isLockedPile(const CMNCardStack* pile) const;
};
