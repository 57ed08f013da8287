/*
 * Tests for NetLoginDlg, the online login dialog: its pages, layout, document links, field checks,
 * remembered passwords, error boxes and lobby list. The dialog reports to a LoginRequests whose
 * calls RecordingRequests stores as "verb arg arg" strings. The host and a FakeKeyring record host
 * requests and password storage in the same way. The config is cleared around each test, and the
 * settings file is read back from disk to see what a later run would load. Message boxes the
 * dialog opens are found among its children and closed through the same deferred deletion a click
 * uses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/OVConfig.h"
#include "dialogs/DialogText.h"
#include "dialogs/LoginRequests.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/NetLoginDlg.h"
#include "dialogs/TextInfoDlg.h"
#include "net/CMNLobbyMessages.h"
#include "platform/Places.h"
#include "platform/SettingsFile.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/FakeKeyring.h"
#include "tests/support/RecordingDialogHost.h"
#include "tests/support/TempHome.h"
#include "ui/OVButton.h"
#include "ui/OVCheckBox.h"
#include "ui/OVImage.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVLinkButton.h"
#include "ui/OVListBox.h"
#include "ui/OVTextBox.h"

namespace {

using Page = NetLoginDlg::Page;

// The owner's side of the requests, one line each.
class RecordingRequests : public LoginRequests {
public:
    // Each override appends one line, the verb followed by its arguments separated by spaces, so
    // tests compare the whole call order as a vector.
    void login(const TString& userName, const TString& password) override {
        calls.push_back("login " + userName.toUtf8() + " " + password.toUtf8());
    }
    void requestPasswordReminder(const TString& email) override {
        calls.push_back("reminder " + email.toUtf8());
    }
    void createAccount(const TString& userName, const TString& password,
                       const TString& email) override {
        calls.push_back("create " + userName.toUtf8() + " " + password.toUtf8() + " " +
                        email.toUtf8());
    }
    // The id is written as given, so "enterLobby -1" shows that no row was selected.
    void enterLobby(int32_t lobbyId) override {
        calls.push_back("enterLobby " + std::to_string(lobbyId));
    }
    std::vector<std::string> calls;
};

// Resolves a dialogText key to UTF-8 so expectations can be compared with the box texts read back.
std::string text(const char16_t* key) {
    return dialogText(key).toUtf8();
}

// Joins two texts with two spaces, the form the composite login error messages are expected to
// take.
std::string joined(const char16_t* first, const char16_t* second) {
    return text(first) + "  " + text(second);
}

// The dialog where the main menu puts it, built, restored and hidden, as the
// main menu leaves it until the Internet item is chosen.
class NetLoginTest : public DialogFixture {
protected:
    // Clearing the config keeps netusername, rememberPassword and guestPassword from leaking
    // between tests. The keyring is attached to the host by default, and a test may swap in
    // nullptr.
    void SetUp() override {
        DialogFixture::SetUp();
        gConfig.clearConfig();
        host.keyring = &keyring;
    }
    void TearDown() override {
        gConfig.clearConfig();
        DialogFixture::TearDown();
    }

    // The root owns the dialog and dialog is only a pointer to it. Hiding after scene init keeps
    // it closed until open() calls show(), which picks the starting page from the config.
    NetLoginDlg* build() {
        auto owned = std::make_unique<NetLoginDlg>(&requests, &host);
        dialog = owned.get();
        root->addChild(std::move(owned));
        dialog->oneTimeSceneInitAll();
        dialog->hide();
        dialog->initDeviceObjectsAll();
        dialog->setRect(200, 324, 450, 774);
        return dialog;
    }
    NetLoginDlg* open() {
        build();
        dialog->show();
        return dialog;
    }

    // The self-deleting boxes the dialog has open, oldest first.
    std::vector<MessageBoxDlg*> boxes() const {
        std::vector<MessageBoxDlg*> open;
        for (const auto& child : dialog->getChildren()) {
            auto* box = dynamic_cast<MessageBoxDlg*>(child.get());
            if (box && box->selfDeleting && box->visible) {
                open.push_back(box);
            }
        }
        return open;
    }
    // OK on the newest box, which then goes as it does after a click.
    void closeBox() {
        // ASSERT_FALSE in a void helper only ends the helper, so the calling test carries on after
        // a failure here.
        ASSERT_FALSE(boxes().empty());
        boxes().back()->onOkButton();
        // onOkButton only queues the self-deleting box, so the pending deletions are flushed to
        // remove it as the end of a click would.
        app.input.deletePendingWidgets();
    }
    static std::string messageOf(const MessageBoxDlg* box) {
        return box->getTextBox()->getText().toUtf8();
    }
    static std::string titleOf(const MessageBoxDlg* box) { return box->getTitle().toUtf8(); }

    // What the settings file holds, read back as the next run would.
    static plat::SettingsFile::Values storedSettings() {
        plat::SettingsFile file(plat::settingsFilePath());
        if (file.open() != plat::SettingsFile::OpenResult::Opened) {
            return {};
        }
        return file.values();
    }
    // The raw file text lets a test prove that a password appears nowhere in the file, not just
    // under a known key.
    static std::string settingsFileText() { return readFileText(plat::settingsFilePath()); }

    static void type(OVInputLine* input, const char16_t* value) { input->setText(value, true); }

    RecordingRequests requests;
    RecordingDialogHost host;
    FakeKeyring keyring;
    // Non-owning; the root owns the dialog, and removeChild takes it out between loop rounds.
    NetLoginDlg* dialog = nullptr;  // owned by the root
};

// --- Pages ------------------------------------------------------------------------------------

TEST_F(NetLoginTest, OpensOnTheWelcomePageWithoutAUserName) {
    // With no netusername configured the dialog opens on the welcome page.
    open();
    EXPECT_EQ(dialog->getPage(), Page::welcome);
    EXPECT_EQ(dialog->getTitle(), TString(u"Play online!"));
    EXPECT_EQ(dialog->getGuestButton()->caption, TString(u"Login As Guest"));
    EXPECT_EQ(dialog->getNewLoginButton()->caption, TString(u"Create New Login"));
    EXPECT_EQ(dialog->getExistingUserButton()->caption, TString(u"Login As Existing User"));
    EXPECT_EQ(dialog->getGlobeImage()->imageName, TString(u"globeicon.png"));
    EXPECT_FALSE(dialog->getGlobeImage()->outlined);
}

TEST_F(NetLoginTest, OpensOnTheExistingUserPageWithTheNameAndTheCaretAfterIt) {
    // A stored name takes the dialog to the existing-user page, with the caret at 3, the length of
    // "ann".
    gConfig.setConfigValue(u"netusername", u"ann");
    open();
    EXPECT_EQ(dialog->getPage(), Page::existingUser);
    EXPECT_EQ(dialog->getTitle(), dialogText(u"netLoginDlg.internetLogin"));
    EXPECT_EQ(dialog->getUserNameInput()->getText(), TString(u"ann"));
    EXPECT_EQ(dialog->getUserNameInput()->getCaret(), 3);
    EXPECT_EQ(app.input.focus, dialog->getUserNameInput());
}

TEST_F(NetLoginTest, EachPageShowsItsOwnWidgetsAndTheDocumentLinks) {
    open();
    struct Case {
        void (*show)(NetLoginDlg&);
        Page page;
        const char16_t* titleKey;  // null: the welcome page's own title
    };
    const Case cases[] = {
        {[](NetLoginDlg& dlg) { dlg.showExistingUserPage(); }, Page::existingUser,
         u"netLoginDlg.internetLogin"},
        {[](NetLoginDlg& dlg) { dlg.showCreateAccountPage(); }, Page::createAccount,
         u"netLoginDlg.createNewAccount"},
        {[](NetLoginDlg& dlg) { dlg.showPasswordReminderPage(); }, Page::passwordReminder,
         u"netLoginDlg.passwordReminder"},
        {[](NetLoginDlg& dlg) { dlg.showWelcomePage(); }, Page::welcome, nullptr},
    };
    // lobbyChoice is listed though no case shows it, so its widgets must stay hidden on each of
    // the four pages.
    const Page pages[] = {Page::welcome, Page::existingUser, Page::createAccount,
                          Page::passwordReminder, Page::lobbyChoice};
    for (const Case& c : cases) {
        c.show(*dialog);
        EXPECT_EQ(dialog->getPage(), c.page);
        EXPECT_EQ(dialog->getTitle(),
                  c.titleKey ? dialogText(c.titleKey) : TString(u"Play online!"));
        // Every widget of every page must be visible exactly when its page is on show. The page
        // number is printed when this fails.
        for (Page p : pages) {
            for (const OVWidget* w : dialog->widgetsOf(p)) {
                EXPECT_EQ(w->visible, p == c.page) << static_cast<int>(c.page);
            }
        }
        EXPECT_TRUE(dialog->getTermsLink()->visible);
        EXPECT_TRUE(dialog->getPrivacyLink()->visible);
    }
}

TEST_F(NetLoginTest, TheCreateAndReminderPagesStartEmptyWithTheFocusInTheirFirstField) {
    open();
    dialog->showCreateAccountPage();
    // Filling the fields and then showing the page again checks that each showing clears them.
    for (OVInputLine* input : {dialog->getNewUserNameInput(), dialog->getNewPasswordInput(),
                               dialog->getConfirmPasswordInput(), dialog->getEmailInput()}) {
        type(input, u"x@y");
    }
    dialog->showCreateAccountPage();
    for (OVInputLine* input : {dialog->getNewUserNameInput(), dialog->getNewPasswordInput(),
                               dialog->getConfirmPasswordInput(), dialog->getEmailInput()}) {
        EXPECT_TRUE(input->getText().empty());
    }
    EXPECT_EQ(app.input.focus, dialog->getNewUserNameInput());

    dialog->showPasswordReminderPage();
    type(dialog->getReminderEmailInput(), u"a@b");
    dialog->showPasswordReminderPage();
    EXPECT_TRUE(dialog->getReminderEmailInput()->getText().empty());
    EXPECT_EQ(app.input.focus, dialog->getReminderEmailInput());
}

TEST_F(NetLoginTest, ButtonsAndCancelsSwitchPages) {
    open();
    click(dialog->getExistingUserButton());
    EXPECT_EQ(dialog->getPage(), Page::existingUser);
    click(dialog->getForgotPasswordButton());
    EXPECT_EQ(dialog->getPage(), Page::passwordReminder);
    // No user name configured: Cancel goes back to the welcome page.
    click(dialog->getReminderCancelButton());
    EXPECT_EQ(dialog->getPage(), Page::welcome);
    for (const OVWidget* w : dialog->widgetsOf(Page::passwordReminder)) {
        EXPECT_FALSE(w->visible);
    }
    click(dialog->getNewLoginButton());
    EXPECT_EQ(dialog->getPage(), Page::createAccount);
    gConfig.setConfigValue(u"netusername", u"ann");
    click(dialog->getCreateCancelButton());
    EXPECT_EQ(dialog->getPage(), Page::existingUser);
    // The Create Account button on the existing-user page leads back to the account page.
    click(dialog->getCreateAccountButton());
    EXPECT_EQ(dialog->getPage(), Page::createAccount);
}

TEST_F(NetLoginTest, TheTermsLinkSitsLowerOnTheWelcomePageThanOnTheExistingUserPage) {
    open();
    const UIRect d = dialog->rect;
    const OVLinkButton* terms = dialog->getTermsLink();
    const OVLinkButton* privacy = dialog->getPrivacyLink();
    struct Case {
        void (*show)(NetLoginDlg&);
        int left, top;
    };
    // The terms link is at left + 134 and 27 from the bottom on the welcome page, at left + 4 and
    // 63 from the bottom on the existing-user page, and at left + 8 and 27 from the bottom
    // elsewhere.
    const Case cases[] = {
        {[](NetLoginDlg& dlg) { dlg.showWelcomePage(); }, d.left + 134, d.bottom - 27},
        {[](NetLoginDlg& dlg) { dlg.showExistingUserPage(); }, d.left + 4, d.bottom - 63},
        {[](NetLoginDlg& dlg) { dlg.showCreateAccountPage(); }, d.left + 8, d.bottom - 27},
        {[](NetLoginDlg& dlg) { dlg.showPasswordReminderPage(); }, d.left + 8, d.bottom - 27},
    };
    for (const Case& c : cases) {
        c.show(*dialog);
        EXPECT_EQ(terms->rect.left, c.left);
        EXPECT_EQ(terms->rect.top, c.top);
        // Each link row is 23 pixels tall, and privacy follows terms 10 pixels to the right on the
        // same top.
        EXPECT_EQ(terms->rect.bottom, c.top + 23);
        EXPECT_EQ(privacy->rect.left, terms->rect.right + 10);
        EXPECT_EQ(privacy->rect.top, terms->rect.top);
        EXPECT_GT(privacy->rect.right, privacy->rect.left + 7);
    }
    dialog->showWelcomePage();
    const int welcomeTop = terms->rect.top;
    dialog->showExistingUserPage();
    // The welcome row sits 63 - 27 = 36 pixels lower than the existing-user row.
    EXPECT_EQ(welcomeTop - terms->rect.top, 36);
    // A new layout keeps them where the page on show has them.
    dialog->showWelcomePage();
    // A new rect lays the links out for the page on show, not for the last page that was laid out.
    dialog->setRect(200, 324, 450, 774);
    EXPECT_EQ(terms->rect.top, welcomeTop);
}

TEST_F(NetLoginTest, LayoutPlacesTheWidgetsOfEachPage) {
    open();
    const UIRect d = dialog->rect;
    auto expectRect = [](const OVWidget* w, int top, int left, int bottom, int right) {
        EXPECT_EQ(w->rect.top, top);
        EXPECT_EQ(w->rect.left, left);
        EXPECT_EQ(w->rect.bottom, bottom);
        EXPECT_EQ(w->rect.right, right);
    };
    auto expectSameRect = [&](const OVWidget* w, const OVWidget* as) {
        expectRect(w, as->rect.top, as->rect.left, as->rect.bottom, as->rect.right);
    };
    // The three welcome buttons are 140 by 23 pixels (163 to 303) and placed 33 pixels apart, from
    // top + 47.
    expectRect(dialog->getGuestButton(), d.top + 47, d.left + 163, d.top + 70, d.left + 303);
    expectRect(dialog->getNewLoginButton(), d.top + 80, d.left + 163, d.top + 103, d.left + 303);
    expectRect(dialog->getExistingUserButton(), d.top + 113, d.left + 163, d.top + 136,
               d.left + 303);
    EXPECT_EQ(dialog->getGlobeImage()->rect.left, d.left - 2);
    EXPECT_EQ(dialog->getGlobeImage()->rect.top, d.top + 12);
    // Login is 58 pixels wide, 4 pixels in from the right and 5 up from the bottom. The cancel and
    // send buttons of the other pages share this slot or the create slot.
    expectRect(dialog->getLoginButton(), d.bottom - 28, d.right - 62, d.bottom - 5, d.right - 4);
    expectRect(dialog->getGuestLink(), d.bottom - 61, d.right - 92, d.bottom - 38, d.right - 4);
    expectRect(dialog->getCreateAccountButton(), d.bottom - 28, d.left + 4, d.bottom - 5,
               d.left + 134);
    expectRect(dialog->getForgotPasswordButton(), d.bottom - 28, d.left + 144, d.bottom - 5,
               d.left + 264);
    expectSameRect(dialog->getLobbyCancelButton(), dialog->getLoginButton());
    // Enter Lobby (82 wide) and Create (62 wide) end at right - 72, leaving a 10-pixel gap before
    // the shared login slot.
    expectRect(dialog->getEnterLobbyButton(), d.bottom - 28, d.right - 154, d.bottom - 5,
               d.right - 72);
    expectSameRect(dialog->getCreateCancelButton(), dialog->getLoginButton());
    expectRect(dialog->getCreateButton(), d.bottom - 28, d.right - 134, d.bottom - 5, d.right - 72);
    expectSameRect(dialog->getReminderSendButton(), dialog->getCreateButton());

    // The two fields of the existing-user page line up beside the wider label.
    const OVInputLine* name = dialog->getUserNameInput();
    const OVInputLine* password = dialog->getPasswordInput();
    EXPECT_EQ(name->rect.left, password->rect.left);
    // Both fields are 200 by 23 pixels and share a left edge placed beside the wider of the two
    // labels.
    EXPECT_EQ(name->rect.right - name->rect.left, 200);
    EXPECT_EQ(name->rect.bottom - name->rect.top, 23);
    EXPECT_EQ(name->rect.top, d.top + 15);
    const OVCheckBox* remember = dialog->getRememberCheckBox();
    EXPECT_EQ(remember->rect.left, d.left + 10);
    EXPECT_EQ(remember->rect.right - remember->rect.left, 18);
    EXPECT_EQ(remember->rect.bottom - remember->rect.top, 19);
    EXPECT_EQ(dialog->getRememberLabel()->rect.left, remember->rect.right + 10);

    // The four account fields too; the guidelines link follows the confirmation.
    const OVInputLine* fields[] = {dialog->getNewUserNameInput(), dialog->getNewPasswordInput(),
                                   dialog->getConfirmPasswordInput(), dialog->getEmailInput()};
    for (const OVInputLine* f : fields) {
        EXPECT_EQ(f->rect.left, fields[0]->rect.left);
        EXPECT_EQ(f->rect.right - f->rect.left, 200);
    }
    EXPECT_LT(fields[0]->rect.top, fields[1]->rect.top);
    EXPECT_EQ(dialog->getGuidelinesLink()->rect.left, fields[2]->rect.right + 10);
    EXPECT_EQ(dialog->getGuidelinesLink()->rect.top, fields[2]->rect.top);
    // The contract ends 15 pixels above the links' upper row.
    EXPECT_EQ(dialog->getTermsContractLabel()->rect.bottom, d.bottom - 63 - 15);
    // The lobby list stops 10 pixels above the button row.
    EXPECT_EQ(dialog->getLobbyListBox()->rect.bottom, dialog->getLoginButton()->rect.top - 10);
}

TEST_F(NetLoginTest, DocumentsOpenModallyAroundTheDialogAndCloseBackToThePage) {
    open();
    dialog->showCreateAccountPage();
    const UIRect d = dialog->rect;
    struct Case {
        OVLinkButton* link;
        TextInfoDlg* doc;
        const char16_t* textKey;
    };
    const Case cases[] = {
        {dialog->getTermsLink(), dialog->getTermsDoc(), u"netLoginDlg.termsOfServiceDoc"},
        {dialog->getPrivacyLink(), dialog->getPrivacyDoc(), u"netLoginDlg.privacyPolicyDoc"},
        {dialog->getGuidelinesLink(), dialog->getGuidelinesDoc(), u"netLoginDlg.guidelinesDoc"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.doc->visible);
        click(c.link);
        EXPECT_TRUE(c.doc->visible);
        EXPECT_EQ(app.input.topModal, c.doc);
        // Each document covers the dialog's rect grown by 50 pixels on each side and 90 pixels
        // above and below, and becomes the top modal.
        EXPECT_EQ(c.doc->rect.left, d.left - 50);
        EXPECT_EQ(c.doc->rect.top, d.top - 90);
        EXPECT_EQ(c.doc->rect.right, d.right + 50);
        EXPECT_EQ(c.doc->rect.bottom, d.bottom + 90);
        EXPECT_EQ(c.doc->getTextBox()->getText(), dialogText(c.textKey));
        // Closing a document returns to the page that was showing, here the account page.
        click(c.doc->getCloseButton());
        EXPECT_FALSE(c.doc->visible);
        EXPECT_EQ(dialog->getPage(), Page::createAccount);
    }
}

// --- Login and the remembered password ---------------------------------------------------------

TEST_F(NetLoginTest, ALoginWithAFieldEmptyIsRefusedAndStoresNothing) {
    open();
    dialog->showExistingUserPage();
    struct Case {
        const char16_t* name;
        const char16_t* password;
        const char16_t* messageKey;
    };
    // The name is checked before the password, so both-empty reports the name.
    const Case cases[] = {
        {u"", u"pw", u"netLoginDlg.enterUsername"},
        {u"", u"", u"netLoginDlg.enterUsername"},
        {u"ann", u"", u"netLoginDlg.enterPassword"},
    };
    for (const Case& c : cases) {
        type(dialog->getUserNameInput(), c.name);
        type(dialog->getPasswordInput(), c.password);
        const size_t before = boxes().size();
        click(dialog->getLoginButton());
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(titleOf(boxes().back()), text(u"netLoginDlg.loginError"));
        EXPECT_EQ(messageOf(boxes().back()), text(c.messageKey));
        // The page and the typed texts stay.
        EXPECT_EQ(dialog->getPage(), Page::existingUser);
        EXPECT_EQ(dialog->getUserNameInput()->getText(), TString(c.name));
        EXPECT_EQ(dialog->getPasswordInput()->getText(), TString(c.password));
        // Each case closes its box, so boxes().back() in the next round is that round's box.
        closeBox();
    }
    // A refused login sends no request, touches no keyring and saves no user name.
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_TRUE(keyring.calls.empty());
    EXPECT_EQ(storedSettings().count(u"netusername"), 0u);
}

TEST_F(NetLoginTest, ALoginKeepsTheNameInTheSettingsAndThePasswordOnlyInTheKeyring) {
    open();
    dialog->showExistingUserPage();
    // Remember starts checked when no rememberPassword setting exists.
    ASSERT_TRUE(dialog->getRememberCheckBox()->checked);
    type(dialog->getUserNameInput(), u"ann");
    type(dialog->getPasswordInput(), u"s3cret!");
    // Enter in the password field logs in and keeps what was typed.
    dialog->getPasswordInput()->onKey(kKeyEnter, true);
    ASSERT_EQ(requests.calls, std::vector<std::string>{"login ann s3cret!"});
    EXPECT_EQ(dialog->getPasswordInput()->getText(), TString(u"s3cret!"));
    // The name goes to the settings file, while the password appears neither in that file nor in
    // the config. It is kept only in the keyring, under the user name.
    EXPECT_EQ(storedSettings()[u"netusername"], u"ann");
    EXPECT_EQ(settingsFileText().find("s3cret"), std::string::npos);
    EXPECT_FALSE(gConfig.hasConfigValue(u"netpassword"));
    EXPECT_EQ(keyring.entries,
              (std::map<std::string, std::string, std::less<>>{{"ann", "s3cret!"}}));

    // The next opening reads it back.
    dialog->hide();
    dialog->show();
    EXPECT_EQ(dialog->getPage(), Page::existingUser);
    EXPECT_EQ(dialog->getPasswordInput()->getText(), TString(u"s3cret!"));
}

TEST_F(NetLoginTest, UncheckingRememberForgetsThePasswordAndKeepsItOutOfTheField) {
    gConfig.setConfigValue(u"netusername", u"ann");
    keyring.entries["ann"] = "s3cret!";
    open();
    EXPECT_EQ(dialog->getPasswordInput()->getText(), TString(u"s3cret!"));
    // Unchecking writes rememberPassword 0 and removes the stored keyring entry at once.
    click(dialog->getRememberCheckBox());
    EXPECT_FALSE(dialog->getRememberCheckBox()->checked);
    EXPECT_EQ(storedSettings()[u"rememberPassword"], u"0");
    EXPECT_TRUE(keyring.entries.empty());

    // Unchecked, a login stores nothing and the page opens with an empty field.
    type(dialog->getPasswordInput(), u"other");
    // The call log is cleared so the count below sees only what this login did.
    keyring.calls.clear();
    click(dialog->getLoginButton());
    EXPECT_EQ(requests.calls.back(), "login ann other");
    EXPECT_TRUE(keyring.entries.empty());
    EXPECT_EQ(std::count(keyring.calls.begin(), keyring.calls.end(), "store ann"), 0);
    // The entry is put back to show that, while unchecked, the page leaves the field empty even
    // though the keyring holds a password.
    keyring.entries["ann"] = "s3cret!";
    dialog->showExistingUserPage();
    EXPECT_TRUE(dialog->getPasswordInput()->getText().empty());

    click(dialog->getRememberCheckBox());
    // Checking again writes 1.
    EXPECT_EQ(storedSettings()[u"rememberPassword"], u"1");
}

TEST_F(NetLoginTest, TheRememberBoxStartsFromTheSettingAndBuildingItSavesNothing) {
    struct Case {
        const char16_t* stored;  // null: absent
        bool checked;
    };
    // A missing setting counts as checked, "1" as checked and "0" as unchecked. Building the
    // dialog only reads the setting and never writes it.
    const Case cases[] = {{nullptr, true}, {u"1", true}, {u"0", false}};
    for (const Case& c : cases) {
        gConfig.clearConfig();
        if (c.stored) {
            gConfig.setConfigValue(u"rememberPassword", c.stored);
        }
        build();
        EXPECT_EQ(dialog->getRememberCheckBox()->checked, c.checked);
        EXPECT_EQ(storedSettings().count(u"rememberPassword"), 0u);
        // Removing the dialog lets the next round build a fresh one from that round's config.
        root->removeChild(dialog);
    }
}

TEST_F(NetLoginTest, WithoutAWorkingKeyringNothingIsRememberedAndTheLoginStillGoes) {
    struct Case {
        bool present;
        bool failing;
    };
    // Covers two cases: no keyring at all, and a keyring present but failing. In both the login
    // still goes out with no box and no password on disk.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        host.keyring = c.present ? &keyring : nullptr;
        keyring.failing = c.failing;
        gConfig.setConfigValue(u"netusername", u"ann");
        requests.calls.clear();
        open();
        EXPECT_TRUE(dialog->getPasswordInput()->getText().empty());
        type(dialog->getPasswordInput(), u"s3cret!");
        click(dialog->getLoginButton());
        EXPECT_EQ(requests.calls, std::vector<std::string>{"login ann s3cret!"});
        EXPECT_TRUE(boxes().empty());  // the player is not bothered
        EXPECT_EQ(settingsFileText().find("s3cret"), std::string::npos);
        dialog->showExistingUserPage();
        EXPECT_TRUE(dialog->getPasswordInput()->getText().empty());
        root->removeChild(dialog);
    }
    EXPECT_TRUE(keyring.entries.empty());
}

TEST_F(NetLoginTest, ANewAccountsPasswordFollowsTheSameRule) {
    open();
    // rememberPassword, used for a newly created account, follows the same checkbox: it stores
    // when checked and forgets when unchecked.
    dialog->rememberPassword(u"newbie", u"hunter2");
    EXPECT_EQ(keyring.entries["newbie"], "hunter2");
    dialog->showExistingUserPage();
    click(dialog->getRememberCheckBox());  // off
    dialog->rememberPassword(u"newbie", u"hunter2");
    EXPECT_TRUE(keyring.entries.empty());
    EXPECT_EQ(settingsFileText().find("hunter2"), std::string::npos);
}

TEST_F(NetLoginTest, GuestLoginSendsTheGuestNameAndPasswordAndStoresNothing) {
    open();
    // Guest login is reached three ways: the welcome button, the existing-user link and a direct
    // call. The first two send "tulip"; after guestPassword is configured, the third sends
    // "daisy".
    click(dialog->getGuestButton());
    dialog->showExistingUserPage();
    click(dialog->getGuestLink());
    gConfig.setConfigValue(u"guestPassword", u"daisy");
    dialog->onGuestButton();
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"login guest tulip", "login guest tulip",
                                                        "login guest daisy"}));
    // Guest logins may use the keyring, but never store a guest password, and they leave the
    // settings file empty.
    EXPECT_TRUE(keyring.calls.empty() ||
                std::count(keyring.calls.begin(), keyring.calls.end(), "store guest") == 0);
    EXPECT_TRUE(storedSettings().empty());
}

// --- Account and reminder checks ---------------------------------------------------------------

TEST_F(NetLoginTest, ANewAccountIsCheckedInOrderAndTheFirstFailureIsShown) {
    open();
    dialog->showCreateAccountPage();
    // A Focus value f + 1 matches fields[f]: name, password and email. none means the failing
    // check moved the focus to no field.
    enum Focus { none, name, password, email };
    struct Case {
        const char16_t *user, *pass, *confirm, *mail;
        const char16_t* message;  // a key, or the literal when `literal`
        bool literal;
        Focus focus;
    };
    const char16_t* kInvalid = u"Invalid User Name, please chose another";
    // Checks run in order: the name must be non-empty and must not contain "guest" in any letter
    // case, then the password, then that an email is present and has an "@". Only after that must
    // the confirmation match, and it is compared case by case, so "pW" differs from "pw".
    const Case cases[] = {
        {u"", u"", u"x", u"", u"netLoginDlg.enterUsername", false, name},
        {u"GuEsT", u"", u"", u"", kInvalid, true, name},
        {u"myguests", u"pw", u"pw", u"a@b", kInvalid, true, name},
        {u"ann", u"", u"", u"", u"netLoginDlg.enterPassword", false, password},
        {u"ann", u"pw", u"", u"", u"netLoginDlg.enterEmail", false, email},
        {u"ann", u"pw", u"", u"ann.example.net", u"netLoginDlg.enterValidEmail", false, none},
        {u"ann", u"pw", u"pW", u"a@", u"netLoginDlg.passwordsDontMatch", false, password},
    };
    for (const Case& c : cases) {
        type(dialog->getNewUserNameInput(), c.user);
        type(dialog->getNewPasswordInput(), c.pass);
        type(dialog->getConfirmPasswordInput(), c.confirm);
        type(dialog->getEmailInput(), c.mail);
        // A field that had the focus on the way to the box lost its selection then.
        const OVInputLine* fields[] = {dialog->getNewUserNameInput(), dialog->getNewPasswordInput(),
                                       dialog->getEmailInput()};
        for (OVInputLine* f : {dialog->getNewUserNameInput(), dialog->getNewPasswordInput(),
                               dialog->getConfirmPasswordInput(), dialog->getEmailInput()}) {
            // Every field is selected first so that the one the failing check focused shows up as
            // the only one without a selection.
            f->selectAll();
        }
        const size_t before = boxes().size();
        click(dialog->getCreateButton());
        ASSERT_EQ(boxes().size(), before + 1) << TString(c.message).toUtf8();
        MessageBoxDlg* box = boxes().back();
        EXPECT_EQ(titleOf(box), text(u"netLoginDlg.createAccountError"));
        EXPECT_EQ(messageOf(box), c.literal ? TString(c.message).toUtf8() : text(c.message));
        for (int f = 0; f < 3; ++f) {
            const bool focused = c.focus == static_cast<Focus>(f + 1);
            EXPECT_EQ(fields[f]->hasSelection(), !focused)
                << TString(c.message).toUtf8() << " field " << f;
        }
        closeBox();
    }
    EXPECT_TRUE(requests.calls.empty());

    // Capital letters other than A to Z are not folded; one letter and "@" pass.
    type(dialog->getNewUserNameInput(), u"ann");
    type(dialog->getNewPasswordInput(), u"pw");
    type(dialog->getConfirmPasswordInput(), u"pw");
    type(dialog->getEmailInput(), u"a@");
    click(dialog->getCreateButton());
    EXPECT_EQ(requests.calls, std::vector<std::string>{"create ann pw a@"});
    EXPECT_EQ(dialog->getNewUserName(), TString(u"ann"));
    EXPECT_EQ(dialog->getNewPassword(), TString(u"pw"));
}

TEST_F(NetLoginTest, AReminderNeedsAnAddressWithAnAt) {
    open();
    dialog->showPasswordReminderPage();
    struct Case {
        const char16_t* mail;
        const char16_t* messageKey;
    };
    // An empty address and one without "@" are refused with different messages.
    for (const Case c : {Case{u"", u"netLoginDlg.enterEmail"},
                         Case{u"ann.example.net", u"netLoginDlg.enterValidEmail"}}) {
        type(dialog->getReminderEmailInput(), c.mail);
        const size_t before = boxes().size();
        click(dialog->getReminderSendButton());
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(titleOf(boxes().back()), text(u"netLoginDlg.passwordReminderError"));
        EXPECT_EQ(messageOf(boxes().back()), text(c.messageKey));
        closeBox();
    }
    EXPECT_TRUE(requests.calls.empty());
    type(dialog->getReminderEmailInput(), u"ann@example.net");
    click(dialog->getReminderSendButton());
    EXPECT_EQ(requests.calls, std::vector<std::string>{"reminder ann@example.net"});
}

// --- What the main menu asks ---------------------------------------------------------------------

TEST_F(NetLoginTest, LoginErrorsShowTheirNumberAndMessage) {
    gConfig.setConfigValue(u"netusername", u"ann");
    open();
    struct Case {
        int32_t code;
        std::string message;
        bool update;
    };
    // Codes 1, 2, 16 and unknown ones such as 0 pair a cause with the contact line. Codes 4, 11
    // and 15 give one message. Only 10 (out of date) adds an update button.
    const Case cases[] = {
        {1, joined(u"netLoginDlg.serversNotAvailable", u"netLoginDlg.generalFailureContact"),
         false},
        {2, joined(u"netLoginDlg.serversTimedOut", u"netLoginDlg.generalFailureContact"), false},
        {4, text(u"netLoginDlg.errorInvalidUNorPW"), false},
        {10, text(u"netLoginDlg.versionOutOfDate"), true},
        {11, text(u"netLoginDlg.sorryInvalidUNorPW"), false},
        {15, text(u"netLoginDlg.sorryClientBanned"), false},
        {16, joined(u"netLoginDlg.couldNotConnect", u"netLoginDlg.generalFailureContact"), false},
        {0, joined(u"netLoginDlg.couldNotConnect", u"netLoginDlg.generalFailureContact"), false},
    };
    for (const Case& c : cases) {
        const size_t before = boxes().size();
        dialog->showLoginError(c.code);
        ASSERT_EQ(boxes().size(), before + 1);
        MessageBoxDlg* box = boxes().back();
        // The title is the errorNum text followed by the code.
        EXPECT_EQ(titleOf(box), text(u"netLoginDlg.errorNum") + std::to_string(c.code));
        EXPECT_EQ(messageOf(box), c.message) << c.code;
        EXPECT_NE(box->getOkButton(), nullptr);
        EXPECT_EQ(box->getThirdButton() != nullptr, c.update) << c.code;
        if (c.update) {
            EXPECT_EQ(box->getThirdButton()->caption,
                      dialogText(u"netLoginDlg.clickHereForUpdate"));
            // The update button asks the host to open the update page.
            box->onThirdButton();
            EXPECT_EQ(host.calls, std::vector<std::string>{"openUpdatePage"});
        }
    }
}

TEST_F(NetLoginTest, AnInvalidNameOrPasswordSendsTheFocusToTheNameBeforeTheBoxOpens) {
    gConfig.setConfigValue(u"netusername", u"ann");
    open();
    // Focus on the password field and both fields' texts selected: a field
    // that holds the focus on the way to the box loses its selection then.
    type(dialog->getPasswordInput(), u"pw");
    // Code 4 sends the focus to the name field before the box opens, which clears that field's
    // selection. Code 11 does not, so the name keeps its selection, and in both cases the box's OK
    // ends up focused.
    for (int32_t code : {4, 11}) {
        app.input.setKeyboardFocus(dialog->getPasswordInput(), false);
        dialog->getUserNameInput()->selectAll();
        dialog->showLoginError(code);
        EXPECT_EQ(app.input.focus, boxes().back()->getOkButton());
        EXPECT_EQ(dialog->getUserNameInput()->hasSelection(), code != 4) << code;
    }
}

TEST_F(NetLoginTest, TheLobbyPageListsNameAndCountAndEntersTheChosenLobby) {
    open();
    CMNLobbyListMessage list;
    for (auto [id, name, count] : {std::tuple{7, u"Sunday", 12}, std::tuple{3, u"Harbour", 0},
                                   std::tuple{9, u"Night Owls", 105}}) {
        CMNLobbyInfo info;
        info.lobbyId = id;
        info.lobbyName = name;
        info.count = count;
        list.lobbies.push_back(info);
    }
    dialog->showLobbies(list);
    EXPECT_EQ(dialog->getPage(), Page::lobbyChoice);
    EXPECT_EQ(dialog->getTitle(), dialogText(u"netLoginDlg.chooseLobby"));
    const auto& rows = dialog->getLobbyListBox()->getItems();
    ASSERT_EQ(rows.size(), 3u);
    // Each row reads "name (count)" and carries the lobby id as its key.
    EXPECT_EQ(rows[0].text, TString(u"Sunday (12)"));
    EXPECT_EQ(rows[1].text, TString(u"Harbour (0)"));
    EXPECT_EQ(rows[2].text, TString(u"Night Owls (105)"));
    EXPECT_EQ(rows[2].key, 9);
    EXPECT_TRUE(dialog->getEnterLobbyButton()->enabled);
    EXPECT_TRUE(dialog->getLobbyCancelButton()->visible);
    // The first click, with no explicit selection, enters lobby 7, the first row. The second
    // enters the lobby chosen by key.
    click(dialog->getEnterLobbyButton());
    dialog->getLobbyListBox()->selectKey(3);
    click(dialog->getEnterLobbyButton());
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"enterLobby 7", "enterLobby 3"}));

    // A second list replaces the rows; an empty one leaves Enter Lobby off.
    dialog->showLobbies(CMNLobbyListMessage());
    EXPECT_EQ(dialog->getLobbyListBox()->itemCount(), 0u);
    EXPECT_FALSE(dialog->getEnterLobbyButton()->enabled);
    EXPECT_TRUE(dialog->getEnterLobbyButton()->visible);
    // A direct call with nothing selected still reports, with id -1.
    dialog->onEnterLobbyButton();
    EXPECT_EQ(requests.calls.back(), "enterLobby -1");
    // Cancel on the lobby page hides the whole dialog.
    click(dialog->getLobbyCancelButton());
    EXPECT_FALSE(dialog->visible);
}

TEST_F(NetLoginTest, TheRequestButtonsAreSwitchedOffWhileARequestRuns) {
    open();
    dialog->showExistingUserPage();
    // While a request runs, Login, Forgot Password and Create Account are disabled, and the guest
    // link stays enabled.
    dialog->disableLoginButtons();
    for (const OVButton* b : {dialog->getLoginButton(), dialog->getForgotPasswordButton(),
                              dialog->getCreateAccountButton()}) {
        EXPECT_FALSE(b->enabled);
    }
    EXPECT_TRUE(dialog->getGuestLink()->enabled);
    dialog->enableLoginButtons();
    for (const OVButton* b : {dialog->getLoginButton(), dialog->getForgotPasswordButton(),
                              dialog->getCreateAccountButton()}) {
        EXPECT_TRUE(b->enabled);
    }
}

}  // namespace
