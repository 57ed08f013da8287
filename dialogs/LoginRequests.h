#pragma once

#include <cstdint>

#include "core/TString.h"

/*
================================================================================
LoginRequests

What the Internet login dialog asks of the screen that owns it, which sits
above the dialogs: the login with an account (or the guest account), a new
account, a password reminder by e-mail, and entering the lobby chosen from
the list. The owner shows its busy box and hands each request to the
application's lobby worker; answers come back through the dialog's
MenuLoginPanel operations. The main menu implements it; tests record it.
================================================================================
*/
class LoginRequests {
public:
    virtual ~LoginRequests() = default;

    virtual void login(const TString& userName, const TString& password) = 0;
    virtual void requestPasswordReminder(const TString& email) = 0;
    virtual void createAccount(const TString& userName, const TString& password,
                               const TString& email) = 0;
    // The id of the lobby row chosen, or -1 when none is.
    virtual void enterLobby(int32_t lobbyId) = 0;
};
