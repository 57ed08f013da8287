#pragma once

#include <cstdint>

#include "core/TString.h"
#include "engine/scene/SceneObject.h"
#include "rules/CMNCard.h"

class CLIStack;
class CMNPlayer;

// The face picture's file name: prefix + suit letter (D, H, C, S) + rank text
// (A, 2..10, J, Q, K; 14, the placeholder, reads K) + ".png". A suit or rank
// outside those adds nothing.
void buildCardTextureName(TString& out, const TString& prefix, int32_t suit, int32_t rank);

/*
================================================================================
CLICard

One playing card on the 3D table: a card of the rules and a scene object at
once, so the rules and the renderer work on the same object. The game's card
factory makes it (and takes it back with init); its stack places it.

It draws itself as the shared 50 x 80 card quad (face: vertices 0..3, back:
4..7), face down with roll π. It animates three ways:

  timed move   startMove(x, y, z, pitch, seconds, startTime): idle -> pending
               -> running (the first frame after startTime) -> idle, landing
               exactly on the target; then the player who moved it last is
               charged `pointsToSettle` (nobody when that player is gone).
               A zero-length or zero-time move never divides by zero.
  slide        startSlide(parent, offset, seconds): the card eases to an
               offset from the card below and then keeps that offset, sliding
               again (with its stack's slide time) when the parent moves.
  highlight    touch()/highlight(): the owner colour over the face, alpha
               max(0.2, 0.9 - age / 2.5), gone 2.5 s after the change.

  CLICard* card = static_cast<CLICard*>(stack->createCard());
  card->startMove(0, 20, 100, 0, 0.3f, gAppTime);   // each frame: card->update(dt)
================================================================================
*/
class CLICard : public CMNCard, public SceneObject {
public:
    static constexpr float kPi = 3.14159f;
    static constexpr double kHighlightSeconds = 2.5;
    static constexpr int kColourCount = 5;

    CLICard();
    ~CLICard() override;

    // --- The rules' card ---------------------------------------------------------
    // The rules' game, and the scene's view of the same client game.
    void setGame(CMNGameInstance* owner) override;
    // Face down lies with roll π so the back faces up.
    void setFaceUp(bool up) override;
    // The rules' id, kept as the scene object's id too.
    void setID(int32_t id) override;
    void createVisual() override { restoreDeviceObjects(); }
    void touch() override;
    void highlight() override;
    // Back to a fresh face-down card: no move, slide, parent or highlight.
    void init() override;
    using SceneObject::init;

    // --- The scene object ----------------------------------------------------------
    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;
    // The card has no mesh to give back.
    void releaseMesh() override {}
    int restoreDeviceObjects() override;
    void setScale(float newScale) override;

    // --- Animation -------------------------------------------------------------------
    void startMove(float x, float y, float z, float targetPitch, float duration, double startTime);
    // A negative duration places the card in the next frame.
    void startSlide(CLICard* parent, const gfx::Vec3& offset, double duration);
    // Clears the parent, offsets and slide.
    void clearPlacement();
    void getWorldPosition(gfx::Vec3& out) const;
    void buildFaceTextureName();
    // The face picture's name for this card and the card set in the settings.
    TString faceTextureName() const;
    // The highlight's alpha at the time.
    float highlightAlpha(double now) const;
    // The owner colour picture's slot: the last mover's seat (0..3, any
    // other seat 3), the dealer's (4) without one.
    int colourSlot() const;
    // The player who moved the card last; null when none or gone.
    CMNPlayer* lastMover() const;
    CLIStack* holdingStack() const;

    // --- Fields --------------------------------------------------------------------------
    gfx::Vec3 moveTarget;
    gfx::Vec3 moveStart;
    float moveStartPitch = 0;
    float moveTargetPitch = 0;
    float moveDuration = 0;
    double moveStartTime = 0;  // replaced by the actual begin time
    bool moving = false;
    bool moveStarted = false;
    // Taken from the last mover's points when the timed move lands.
    int32_t pointsToSettle = 0;
    int32_t faceTexture = -1;
    int32_t backTexture = -1;
    bool liftHighlight = false;
    int32_t colourTexture[kColourCount] = {-1, -1, -1, -1, -1};
    gfx::Vec3 parentOffset;
    bool sliding = false;
    CLICard* parentCard = nullptr;  // not owned
    gfx::Vec3 slideStartOffset;
    gfx::Vec3 slideTargetOffset;
    double slideDuration = 0;
    double slideStartTime = 0;
    bool placedOnParent = false;

private:
    void drawQuad(gfx::RenderDevice& renderDevice, uint32_t firstVertex);
};
