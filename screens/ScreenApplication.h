#pragma once

#include <cstdint>

#include "core/TString.h"
#include "platform/gfx/GfxMath.h"

class CMNLobbyListMessage;
class DialogHost;

/*
================================================================================
ScreenApplication

What the screens ask of the application they live in, which sits above them:
the start of the interface (from then on the application draws the widget
tree instead of its loading display), the statistics line toggled by F1, the
picking ray through the cursor, the end of the program, the Internet
requests that the application's lobby worker carries out, and what the
application keeps of the lobby list. The dialogs the screens open ask their
own questions through the DialogHost handed out here.

The application implements it and gives it to the screen manager before the
screens are built; tests use a recording fake. The screen manager never owns
it. Every operation runs on the window thread.
================================================================================
*/
class ScreenApplication {
public:
    virtual ~ScreenApplication() = default;

    // --- Interface and display ----------------------------------------------------
    // The startup screen's first idle frame: the widget tree is drawn from now on.
    virtual void setInterfaceStarted() = 0;
    virtual bool isStatisticsShown() const = 0;
    // The frame statistics line drawn while isStatisticsShown().
    virtual TString getStatisticsLine() const = 0;
    // The picking ray through the cursor: its origin one unit from the eye,
    // its normalised direction, and the cursor point (x, 0, -y) in client
    // pixels.
    virtual void getPickRay(gfx::Vec3& origin, gfx::Vec3& direction, gfx::Vec3& cursorPoint) = 0;
    // Stops the sounds and the music, then closes the program's window.
    virtual void exitGameEntirely() = 0;
    // What the dialogs opened by the screens ask of the application.
    virtual DialogHost* getDialogHost() = 0;

    // --- Internet requests ----------------------------------------------------------
    // Each hands the request to the lobby worker; progress, answers and failures
    // come back through the screen manager's entry points.
    virtual void requestLogin(const TString& userName, const TString& password) = 0;
    virtual void requestPasswordReminder(const TString& email) = 0;
    virtual void requestCreateAccount(const TString& userName, const TString& password,
                                      const TString& email) = 0;
    // False (and nothing done) when the user cancelled the pending request.
    virtual bool connectToLobby(const TString& address, int32_t port) = 0;
    // The last lobby list the server sent, or null before the first.
    virtual const CMNLobbyListMessage* getLobbyList() const = 0;
    // False for a guest login: the chat boxes refuse to send.
    virtual bool isRegisteredUser() const = 0;

    // --- Chat ------------------------------------------------------------------------------
    // False, recording nothing, when the flood limit refuses one more line now;
    // true records the send.
    virtual bool allowChatSend() = 0;
    // Masks the listed words in place; the text keeps its length.
    virtual void filterChatText(TString& text) = 0;
};
