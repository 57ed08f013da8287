#pragma once

#include "core/TString.h"
#include "ui/UIGeometry.h"

class ChatServices;
namespace plat {
class Keyring;
}

/*
================================================================================
DialogHost

What the dialogs ask of the application they live in, which sits above them:
starting a local game and showing the game screen, the card back the table
draws, switching between full screen and a window, the chat services the
chat boxes use, the update page in the browser, and the desktop keyring
that remembers the Internet password. The application implements it;
tests use a recording fake. A dialog without a host does nothing for these
requests.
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

    // Opens the update site's page for this client version in the desktop's
    // browser, then ends the program.
    virtual void openUpdatePage() = 0;
    // Where a remembered Internet password is kept; null when the desktop
    // offers no keyring, and then no password is remembered.
    virtual plat::Keyring* getKeyring() = 0;
    // The flood limit and word filter of chat; null where there is no chat.
    virtual ChatServices* getChatServices() { return nullptr; }
};
