#pragma once

#include <string>
#include <vector>

#include "client/CLIChatFilter.h"
#include "core/TString.h"
#include "screens/ScreenApplication.h"
#include "tests/support/RecordingDialogHost.h"

// The application as the screens see it, recording every request as a line of
// text ("setInterfaceStarted", "requestLogin bob", "connectToLobby 10.0.0.1 4000",
// ...). Answers come from the public fields; its dialog host is a
// RecordingDialogHost.
class RecordingScreenApplication : public ScreenApplication {
public:
    void setInterfaceStarted() override;
    bool isStatisticsShown() const override { return statisticsShown; }
    TString getStatisticsLine() const override { return statisticsLine; }
    void getPickRay(gfx::Vec3& origin, gfx::Vec3& direction, gfx::Vec3& cursorPoint) override;
    void exitGameEntirely() override;
    DialogHost* getDialogHost() override { return &dialogHost; }
    void requestLogin(const TString& userName, const TString& password) override;
    void requestPasswordReminder(const TString& email) override;
    void requestCreateAccount(const TString& userName, const TString& password,
                              const TString& email) override;
    bool connectToLobby(const TString& address, int32_t port) override;
    const CMNLobbyListMessage* getLobbyList() const override { return lobbyList; }
    bool isRegisteredUser() const override { return registeredUser; }
    // The real filter and flood limit, on gAppTime.
    bool allowChatSend() override;
    void filterChatText(TString& text) override { chatFilter.filterChatText(text); }

    std::vector<std::string> calls;
    bool interfaceStarted = false;
    bool statisticsShown = false;
    TString statisticsLine{u"60.00 FPS"};
    gfx::Vec3 rayOrigin{0, 500, -500};
    gfx::Vec3 rayDirection{0, -0.70710677f, 0.70710677f};
    gfx::Vec3 rayCursor{512, 0, -384};
    bool connectAnswer = true;
    const CMNLobbyListMessage* lobbyList = nullptr;  // not owned
    bool registeredUser = true;
    RecordingDialogHost dialogHost;
    CLIChatFilter chatFilter;
};
