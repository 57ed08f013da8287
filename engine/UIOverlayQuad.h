#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "platform/gfx/RenderDevice.h"

enum OverlayMode : int {
    eOverlayNone = 0,
    eOverlayFadeToBlack = 1,
    eOverlayFadeFromBlack = 2,
    eOverlayFadeFromWhite = 3,
    eOverlayLevel = 4,
    eOverlayPicture = 5,
};

/*
================================================================================
UIOverlayQuad

The full-window quad of fades (to black, from black, from white), of a fixed
black level and of a full-window picture. The window's size is the device's
back-buffer size. A fade runs against gAppTime from its start; frameMove each
frame advances it, and every fade ends in eOverlayLevel (fully black after a
fade to black, fully clear after a fade in), which owners read from `mode`.

  overlay.device = device;
  overlay.initDeviceObjects();
  overlay.restoreDeviceObjects();
  overlay.fadeToBlack(0.5f);
  ...each frame: overlay.frameMove(); overlay.render();
  if (overlay.mode != eOverlayFadeToBlack) switchScreens();
================================================================================
*/
class UIOverlayQuad {
public:
    UIOverlayQuad();
    ~UIOverlayQuad();
    UIOverlayQuad(const UIOverlayQuad&) = delete;
    UIOverlayQuad& operator=(const UIOverlayQuad&) = delete;

    gfx::RenderDevice* device = nullptr;  // not owned
    int mode = eOverlayNone;

    int initDeviceObjects();
    int restoreDeviceObjects();
    int invalidateDeviceObjects() { return 0; }
    int deleteDeviceObjects();

    void fadeToBlack(float seconds);
    void fadeFromBlack(float seconds);
    void fadeFromWhite(float seconds);
    void setLevel(float level);
    void setPicture(const TString& fileName);
    void setVertexColour(float alpha, bool black);
    void setOpaqueWhite();
    void frameMove();
    void render();

    float getAlpha() const { return alpha; }
    uint32_t getVertexColour() const { return colour; }
    int getTextureIndex() const { return textureIndex; }

private:
    void startFade(int fadeMode, float seconds);
    void writeColour(uint32_t value);

    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    int textureIndex = -1;
    TString pictureName;
    float alpha = 1.0f;
    float duration = 0;
    float startTime = 0;
    uint32_t colour = 0;
};
