/*
 * Gives the picture tools' client games an application that ignores the game's interface requests,
 * reports the picture's size as the back buffer and always names the one card back chosen at
 * construction. Because it keeps no state beyond that file name, a client game can drive it in any
 * order.
 */
#pragma once

#include <cstdint>
#include <utility>

#include "client/CLIApplication.h"
#include "tools/offscreen/OffscreenPictures.h"

// The application as the picture tools' client games see it: no screens to
// tell anything, the picture's size as the back buffer, and a fixed card back.
class PictureClientApplication : public CLIApplication {
public:
    // The default card back is an empty string; OffscreenTable passes "cardBack01.png" instead.
    explicit PictureClientApplication(TString cardBack = TString())
        : cardBackFile(std::move(cardBack)) {}

    void setUndoEnabled(bool) override {}
    void setHintEnabled(bool) override {}
    void setGameMenuOpen(bool) override {}
    void setChatEnabled(bool) override {}
    void setTutorialEnabled(bool) override {}
    void setHintButtonVisible(bool) override {}
    void setUndoButtonVisible(bool) override {}
    void setRestartPending(bool) override {}
    void disableGameMenuButton() override {}
    void enableGameMenuButton() override {}
    void hideThinkingBox() override {}
    void showHintResult(bool) override {}
    void showHoldButtonCountdown(double) override {}
    void hideHoldButtonCountdown() override {}
    void setLessonDialogLeft(bool) override {}
    void showHighScoreEntry() override {}
    void hideHighScoreEntry() override {}
    void goBack() override {}
    // Leaves the pointer as the caller passed it, so no pick ray reaches the game.
    void getPickRay(ScenePointer&) override {}
    // The picture's width and height stand in for a window, so layout that depends on the back
    // buffer matches the saved PNG.
    int32_t getBackBufferWidth() override { return kPictureWidth; }
    int32_t getBackBufferHeight() override { return kPictureHeight; }
    TString getCardBackTexture() override { return cardBackFile; }
    void toggleMusicStyle() override {}

private:
    TString cardBackFile;
};
