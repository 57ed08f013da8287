/*
 * Checks that the screen manager, left to build its own screens, wires the main menu's Internet
 * item to a real login dialog, and that a login from that dialog reaches the menu's request state,
 * the recording application and the keyring. The fixture attaches the manager to the root, sizes
 * it to the root rect and runs the three init passes in order before the test looks at any screen.
 * The global configuration is cleared in both set-up and tear-down, so no stored value passes from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/OVConfig.h"
#include "dialogs/NetLoginDlg.h"
#include "engine/scene/GameCamera.h"
#include "net/CLIServerSession.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/support/FakeKeyring.h"
#include "tests/support/RecordingScreenApplication.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WidgetTreeFixture.h"
#include "ui/OVInputLine.h"
#include "ui/OVMenu.h"
#include "ui/OVMenuItem.h"

namespace {

// The screens as the screen manager builds them itself: the main menu's
// login slot holds the login dialog, which reaches the menu's requests and
// the application's keyring.
class LoginWiring : public WidgetTreeFixture<> {
protected:
    void SetUp() override {
        WidgetTreeFixture<>::SetUp();
        gConfig.clearConfig();
        root->setCamera(&camera);
        // The keyring must be attached before the manager is built, because the dialog reaches it
        // through the application's dialog host.
        screenApp.dialogHost.keyring = &keyring;
        auto owned = std::make_unique<OVScreenManager>();
        manager = owned.get();
        manager->screenApp = &screenApp;
        manager->session = &session;
        // The root takes ownership here; only the raw pointer kept above is used afterwards.
        root->addChild(std::move(owned));
        manager->applyRect(root->rect);
        // The manager itself gets the one-time init, so it builds its own main menu and login
        // dialog rather than taking screens from the test.
        manager->oneTimeSceneInitAll();
        manager->initDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
    }
    void TearDown() override {
        gConfig.clearConfig();
        WidgetTreeFixture<>::TearDown();
    }

    SoundRecorder sounds;
    GameCamera camera;
    RecordingScreenApplication screenApp;
    FakeKeyring keyring;
    CLIServerSession session;
    OVScreenManager* manager = nullptr;  // owned by the root
};

TEST_F(LoginWiring, TheInternetItemOpensTheLoginDialogWhoseLoginReachesTheApplication) {
    OVScreenMainMenu* menu = manager->getMainMenu();
    ASSERT_NE(menu, nullptr);
    // The menu hands out its login panel as a base type; the cast yields null if the panel is not
    // a NetLoginDlg, and the assertion then stops the test.
    auto* dialog = dynamic_cast<NetLoginDlg*>(menu->getLoginPanel());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->visible);
    // These edges match the login panel's place checked in the main menu tests: left 324, bottom
    // 450.
    EXPECT_EQ(dialog->rect.left, 324);
    EXPECT_EQ(dialog->rect.bottom, 450);

    menu->getMenu()->item(8)->fireOnClick();  // Internet
    EXPECT_TRUE(dialog->visible);
    EXPECT_EQ(dialog->getPage(), NetLoginDlg::Page::welcome);

    dialog->showExistingUserPage();
    dialog->getUserNameInput()->setText(u"ann", true);
    dialog->getPasswordInput()->setText(u"s3cret!", true);
    dialog->onLoginButton();
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestLogin);
    // The recorded call carries only the user name; the password reaches the keyring under the
    // user name, checked below as exactly one entry.
    EXPECT_EQ(screenApp.calls.back(), "requestLogin ann");
    EXPECT_EQ(keyring.entries.count("ann"), 1u);
}

}  // namespace
