#pragma once

#include "core/TString.h"
#include "ui/UIGeometry.h"

class ChatServices;

/*
================================================================================
DialogHost

What the dialogs ask of the application they live in, which sits above them:
starting a local game and showing the game screen, the card back the table
draws, switching between full screen and a window, and the chat services
the chat boxes use. The application implements it; tests use a recording
fake. A dialog without a host does nothing for these requests.
================================================================================
*/
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // Sets up a local game (difficulty and duration may be adjusted by the
    // client game) and switches to the game screen, remembering the way back.
    virtual void setupGame(int players, int gameType, int& difficulty, int& duration,
                           bool continueSeries) = 0;
    virtual void switchToGameScreen(bool rememberWayBack) = 0;

    // The card back file the table draws; setting it also stores "cbtexture"
    // in the settings (not yet saved).
    virtual TString getCardBackTexture() const = 0;
    virtual void setCardBackTexture(const TString& fileName) = 0;

    // Display mode.
    virtual bool isWindowed() const = 0;
    virtual void readScreenSize() = 0;
    // False when the last screen size read is smaller than 1024 x 768.
    virtual bool canRunWindowed() const = 0;
    virtual void saveWindowState() = 0;
    virtual void setModeSwitching(bool switching) = 0;
    virtual void toggleFullscreen() = 0;
    // The outer rectangle of the application window.
    virtual UIRect windowRect() const = 0;

    // The flood limit and word filter of chat; null where there is no chat.
    virtual ChatServices* getChatServices() { return nullptr; }
};
