#pragma once

#include <array>
#include <memory>

#include "engine/CD3DFont.h"
#include "engine/FrameDeviceObjects.h"
#include "engine/UIQuadManager.h"

/*
================================================================================
GameFrameObjects

The framework's device objects as the game makes them: the four interface
fonts (Arial 9 bold, 9, 10 bold and 48 bold, all depth-tested), the arrow and
I-beam pictures of the software cursor and the seven loading pictures
("loading2.png" to "loading8.png"). The application hands it to the frame,
which runs the device steps below; the fonts' invalidate and delete steps are
the application's, with its other device objects.
================================================================================
*/
class GameFrameObjects : public FrameDeviceObjects {
public:
    static constexpr int kArrowHotX = 5, kArrowHotY = 5;
    static constexpr int kIBeamHotX = 15, kIBeamHotY = 17;
    static constexpr int kCursorSize = 32;

    GameFrameObjects();
    ~GameFrameObjects() override;

    void createDeviceObjects(gfx::RenderDevice& device, const LoadingLayout& layout, int cursorX,
                             int cursorY) override;
    void resetDeviceObjects(gfx::RenderDevice& device) override;
    void releaseDeviceObjects() override;

    // Both cursor pictures at the cursor position (client pixels).
    void placeCursor(int x, int y);

    std::unique_ptr<CD3DFont> smallBoldFont;
    std::unique_ptr<CD3DFont> smallFont;
    std::unique_ptr<CD3DFont> mediumFont;
    std::unique_ptr<CD3DFont> largeFont;
    UIQuadManager arrowCursorQuad{u"ArrowCursor.png"};
    UIQuadManager ibeamCursorQuad{u"IBeamCursor.png"};
    std::array<std::unique_ptr<UIQuadManager>, LoadingLayout::kFrameCount> loadingFrames;
};
