#pragma once

#include <string>
#include <vector>

#include "core/TString.h"
#include "dialogs/DialogHost.h"

// The application as the dialogs see it, recording every request as a line
// of text ("setupGame 3 0 1 2 0", "switchToGameScreen 1", ...). Display
// answers come from the public fields; toggleFullscreen flips `windowed`.
class RecordingDialogHost : public DialogHost {
public:
    void setupGame(int players, int gameType, int& difficulty, int& duration,
                   bool continueSeries) override;
    void switchToGameScreen(bool rememberWayBack) override;
    TString getCardBackTexture() const override { return cardBack; }
    void setCardBackTexture(const TString& fileName) override;
    bool isWindowed() const override { return windowed; }
    void readScreenSize() override { calls.push_back("readScreenSize"); }
    bool canRunWindowed() const override { return screenLargeEnough; }
    void saveWindowState() override { calls.push_back("saveWindowState"); }
    void setModeSwitching(bool switching) override;
    void toggleFullscreen() override;
    UIRect windowRect() const override { return window; }
    void openUpdatePage() override { calls.push_back("openUpdatePage"); }
    plat::Keyring* getKeyring() override { return keyring; }

    std::vector<std::string> calls;
    TString cardBack{u"cardBack01.png"};
    bool windowed = false;
    bool screenLargeEnough = true;
    UIRect window{0, 0, 1023, 767};
    plat::Keyring* keyring = nullptr;  // not owned; null: the desktop has none
};
