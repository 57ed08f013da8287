#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/MessageBoxDlg.h"
#include "engine/SoundManager.h"
#include "engine/scene/GameCamera.h"
#include "net/CLIServerSession.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/screens/ScreenFakes.h"
#include "tests/support/RecordingScreenApplication.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WidgetTreeFixture.h"
#include "ui/OVMenu.h"

// The screen manager as the root's one child, holding a bare startup screen
// and the main menu (with a recording login panel unless a test says
// otherwise), built and restored on the recording device. showMenu() makes
// the main menu current the way the startup screen does.
class MainMenuFixture : public WidgetTreeFixture<> {
protected:
    void SetUp() override {
        WidgetTreeFixture<>::SetUp();
        root->setCamera(&camera);
    }

    void build(bool withLoginPanel = true) {
        auto owned = std::make_unique<OVScreenManager>();
        manager = owned.get();
        manager->screenApp = &screenApp;
        manager->session = &session;
        root->addChild(std::move(owned));
        manager->applyRect(root->rect);
        auto mainMenu = std::make_unique<OVScreenMainMenu>();
        menuScreen = mainMenu.get();
        menuScreen->session = &session;
        if (withLoginPanel) {
            auto panel = std::make_unique<RecordingLoginPanel>();
            login = panel.get();
            menuScreen->setLoginPanel(std::move(panel));
        }
        manager->setScreens(std::make_unique<OVScreen>(), std::move(mainMenu), nullptr, nullptr);
        // The screens the test gave, not the ones the manager builds itself.
        for (const auto& screen : manager->getChildren()) {
            screen->oneTimeSceneInitAll();
        }
        manager->initDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
    }

    void showMenu() {
        manager->switchToMainMenu(true);
        frame(0.0);
        ASSERT_EQ(manager->getCurrentScreen(), menuScreen);
    }

    // One frame of the whole tree, the clock moved on first.
    void frame(double seconds) {
        gAppTime.store(gAppTime.load() + seconds);
        root->frameMoveAll(static_cast<float>(seconds));
    }

    OVMenuItem* item(int index) const { return menuScreen->getMenu()->item(index); }
    void choose(int index) { item(index)->fireOnClick(); }

    // The self-deleting boxes now open under a parent, in order.
    static std::vector<MessageBoxDlg*> openBoxes(const OVWidget* parent) {
        std::vector<MessageBoxDlg*> boxes;
        for (const auto& child : parent->getChildren()) {
            auto* box = dynamic_cast<MessageBoxDlg*>(child.get());
            if (box && box->selfDeleting && box->visible) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }
    std::vector<MessageBoxDlg*> menuBoxes() const { return openBoxes(menuScreen); }
    std::vector<MessageBoxDlg*> loginBoxes() const { return openBoxes(login); }

    // The application's kept lobby list: the lobbies given.
    void setLobbies(std::vector<CMNLobbyInfo> lobbies) {
        lobbyList = std::make_unique<CMNLobbyListMessage>();
        lobbyList->lobbies = std::move(lobbies);
        screenApp.lobbyList = lobbyList.get();
    }

    static std::string messageOf(const MessageBoxDlg* box);
    static std::string titleOf(const MessageBoxDlg* box) { return box->getTitle().toUtf8(); }

    SoundRecorder sounds;
    GameCamera camera;
    RecordingScreenApplication screenApp;
    std::unique_ptr<CMNLobbyListMessage> lobbyList;
    CLIServerSession session;
    OVScreenManager* manager = nullptr;      // owned by the root
    OVScreenMainMenu* menuScreen = nullptr;  // owned by the manager
    RecordingLoginPanel* login = nullptr;    // owned by the main menu
};
