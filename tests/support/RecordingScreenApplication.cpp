/*
 * Records each screen request as a text line in calls and answers queries from the public fields.
 * Account requests are logged by user name and email only, never the password, and chat sending
 * goes through a real chat filter timed by the app clock.
 */
#include "tests/support/RecordingScreenApplication.h"

#include <string>

#include "core/AppClock.h"

void RecordingScreenApplication::setInterfaceStarted() {
    interfaceStarted = true;
    calls.push_back("setInterfaceStarted");
}

void RecordingScreenApplication::getPickRay(gfx::Vec3& origin, gfx::Vec3& direction,
                                            gfx::Vec3& cursorPoint) {
    origin = rayOrigin;
    direction = rayDirection;
    cursorPoint = rayCursor;
}

void RecordingScreenApplication::exitGameEntirely() {
    calls.push_back("exitGameEntirely");
}

void RecordingScreenApplication::requestLogin(const TString& userName, const TString& password) {
    (void)password;  // never recorded, like everywhere else
    calls.push_back("requestLogin " + userName.toUtf8());
}

void RecordingScreenApplication::requestPasswordReminder(const TString& email) {
    calls.push_back("requestPasswordReminder " + email.toUtf8());
}

void RecordingScreenApplication::requestCreateAccount(const TString& userName,
                                                      const TString& password,
                                                      const TString& email) {
    (void)password;
    calls.push_back("requestCreateAccount " + userName.toUtf8() + " " + email.toUtf8());
}

bool RecordingScreenApplication::connectToLobby(const TString& address, int32_t port) {
    // The line is recorded before connectAnswer is returned, so a refused connect still shows up
    // in calls.
    calls.push_back("connectToLobby " + address.toUtf8() + " " + std::to_string(port));
    return connectAnswer;
}

bool RecordingScreenApplication::allowChatSend() {
    // The current gAppTime is passed on, so changing gAppTime between calls changes what the flood
    // limit allows.
    return chatFilter.allowChatSend(gAppTime.load());
}
