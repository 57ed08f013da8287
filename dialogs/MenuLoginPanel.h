#pragma once

#include <cstdint>

#include "core/TString.h"
#include "ui/OVWidget.h"

class CMNLobbyListMessage;

/*
================================================================================
MenuLoginPanel

What the main menu asks of the Internet login dialog in its panel slot: the
lobby choice page after a lobby list, the first page after a lost lobby,
the dialog's own report of a failed login, the login buttons switched off
while a request runs, the new account's name and password once the server
created it, keeping that password where a remembered one belongs (never the
settings file), and a fresh start when a result box is closed.

The main menu owns the panel through its widget tree and places it at
left 324, top 200, right 774, bottom 450. A slot left empty is allowed: the
menu then reports that Internet play is not available and every call it
would make on the dialog is skipped.
================================================================================
*/
class MenuLoginPanel : public OVWidget {
public:
    // The lobby choice page, one row per lobby of the list.
    virtual void showLobbies(const CMNLobbyListMessage& lobbies) = 0;
    // The existing-user page when "netusername" is set, else the welcome page.
    virtual void showFirstPage() = 0;
    // An exclamation box with the dialog's text for a connect or login result code.
    virtual void showLoginError(int32_t code) = 0;
    // Login, Forgot Password and Create New Account.
    virtual void disableLoginButtons() = 0;
    virtual void enableLoginButtons() = 0;
    virtual TString getNewUserName() const = 0;
    virtual TString getNewPassword() const = 0;
    // Remembers the password of a newly created account the way a login does:
    // in the desktop keyring when "remember password" is on, else not at all.
    virtual void rememberPassword(const TString& userName, const TString& password) = 0;
    // The OK action of the account-created and reminder-sent boxes.
    virtual void onShowFirstPage() = 0;
};
