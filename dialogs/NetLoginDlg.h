#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/MenuLoginPanel.h"

class DialogHost;
class LoginRequests;
class OVButton;
class OVCheckBox;
class OVImage;
class OVInputLine;
class OVLabel;
class OVLinkButton;
class OVListBox;
class TextInfoDlg;
namespace plat {
class Keyring;
}

/*
================================================================================
NetLoginDlg

The main menu's Internet login dialog: one of five pages at a time inside one
frame (welcome, existing user, create account, password reminder, lobby
choice), with the terms-of-service and privacy-policy links on every page.

It checks what the player typed and hands each request to its owner (login,
guest login, new account, password reminder, lobby entry); the owner answers
through the MenuLoginPanel operations. A refused request only opens an
exclamation box: the page and the typed texts stay as they are.

Remembered passwords live in the desktop keyring the host offers, never in
the settings file: a login (or a new account) stores the password there when
"remember password" is checked and removes it when it is not; unchecking the
box removes it at once. The existing-user page reads it back. Without a host
or a keyring nothing is remembered and the player types the password again.
The settings keep the user name and the state of the box.

  auto dialog = std::make_unique<NetLoginDlg>(mainMenu, host);
  mainMenu->setLoginPanel(std::move(dialog));
================================================================================
*/
class NetLoginDlg : public MenuLoginPanel {
public:
    enum class Page { none, welcome, existingUser, createAccount, passwordReminder, lobbyChoice };

    static constexpr int kUserNameLength = 16;
    static constexpr int kPasswordLength = 10;
    static constexpr int kEmailLength = 100;

    // `owner` receives the requests; `host` opens the update page and offers
    // the keyring. Neither is owned; either may be null.
    NetLoginDlg(LoginRequests* owner, DialogHost* host);
    ~NetLoginDlg() override;

    // --- Pages ----------------------------------------------------------------------
    void showWelcomePage();
    void showExistingUserPage();
    void showCreateAccountPage();
    void showPasswordReminderPage();
    void showTermsOfService();
    void showPrivacyPolicy();
    void showGuidelines();

    // --- MenuLoginPanel -------------------------------------------------------------
    void showLobbies(const CMNLobbyListMessage& lobbies) override;
    void showFirstPage() override;
    void showLoginError(int32_t code) override;
    void disableLoginButtons() override;
    void enableLoginButtons() override;
    TString getNewUserName() const override;
    TString getNewPassword() const override;
    void rememberPassword(const TString& userName, const TString& password) override;
    void onShowFirstPage() override { showFirstPage(); }

    // --- Handlers -------------------------------------------------------------------
    void onLoginButton();
    void onGuestButton();
    void onCreateAccountButton();
    void onPasswordReminderButton();
    void onEnterLobbyButton();
    void onRememberPasswordChanged();
    void onLobbyCancelButton();
    void onUpdateLink();

    // --- Widget slots ---------------------------------------------------------------
    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void onShow() override;

    // --- Read by tests and the picture tool -------------------------------------------
    Page getPage() const { return page; }
    const TString& getTitle() const { return title; }
    const DialogFrame& getFrame() const { return frame; }
    TextInfoDlg* getTermsDoc() const { return termsDoc; }
    TextInfoDlg* getPrivacyDoc() const { return privacyDoc; }
    TextInfoDlg* getGuidelinesDoc() const { return guidelinesDoc; }
    OVLinkButton* getTermsLink() const { return termsLink; }
    OVLinkButton* getPrivacyLink() const { return privacyLink; }
    OVButton* getGuestButton() const { return guestButton; }
    OVButton* getNewLoginButton() const { return newLoginButton; }
    OVButton* getExistingUserButton() const { return existingUserButton; }
    OVImage* getGlobeImage() const { return globeImage; }
    OVInputLine* getUserNameInput() const { return userNameInput; }
    OVInputLine* getPasswordInput() const { return passwordInput; }
    OVCheckBox* getRememberCheckBox() const { return rememberCheckBox; }
    OVLabel* getRememberLabel() const { return rememberLabel; }
    OVButton* getLoginButton() const { return loginButton; }
    OVButton* getCreateAccountButton() const { return createAccountButton; }
    OVButton* getForgotPasswordButton() const { return forgotPasswordButton; }
    OVLinkButton* getGuestLink() const { return guestLink; }
    OVListBox* getLobbyListBox() const { return lobbyListBox; }
    OVButton* getEnterLobbyButton() const { return enterLobbyButton; }
    OVButton* getLobbyCancelButton() const { return lobbyCancelButton; }
    OVInputLine* getNewUserNameInput() const { return newUserNameInput; }
    OVInputLine* getNewPasswordInput() const { return newPasswordInput; }
    OVInputLine* getConfirmPasswordInput() const { return confirmPasswordInput; }
    OVInputLine* getEmailInput() const { return emailInput; }
    OVLinkButton* getGuidelinesLink() const { return guidelinesLink; }
    OVLabel* getTermsContractLabel() const { return termsContractLabel; }
    OVButton* getCreateButton() const { return createButton; }
    OVButton* getCreateCancelButton() const { return createCancelButton; }
    OVInputLine* getReminderEmailInput() const { return reminderEmailInput; }
    OVButton* getReminderSendButton() const { return reminderSendButton; }
    OVButton* getReminderCancelButton() const { return reminderCancelButton; }
    // Every widget of a page, in creation order (the two document links, on
    // every page, are not among them).
    const std::vector<OVWidget*>& widgetsOf(Page which) const;

private:
    enum class LinkRow { welcome, upper, lower };

    void showPage(Page which);
    void placeDocumentLinks(LinkRow row);
    void layout();
    int captionWidth(const TString& caption) const;
    void focus(OVWidget* widget);
    void refuse(const char16_t* titleKey, const TString& message);
    void openDocument(TextInfoDlg* doc, const char16_t* textKey);
    TString rememberedPassword();
    plat::Keyring* keyring() const;

    LoginRequests* owner;  // not owned
    DialogHost* host;      // not owned
    TString title;
    DialogFrame frame{DialogFrame::Variant::login};
    Page page = Page::none;
    std::array<std::vector<OVWidget*>, 6> pageWidgets;

    // Children, owned by the widget tree.
    TextInfoDlg* termsDoc = nullptr;
    TextInfoDlg* privacyDoc = nullptr;
    TextInfoDlg* guidelinesDoc = nullptr;
    OVLinkButton* termsLink = nullptr;
    OVLinkButton* privacyLink = nullptr;
    OVButton* guestButton = nullptr;
    OVButton* newLoginButton = nullptr;
    OVButton* existingUserButton = nullptr;
    OVImage* globeImage = nullptr;
    OVLabel* userNameLabel = nullptr;
    OVLabel* passwordLabel = nullptr;
    OVInputLine* userNameInput = nullptr;
    OVInputLine* passwordInput = nullptr;
    OVCheckBox* rememberCheckBox = nullptr;
    OVLabel* rememberLabel = nullptr;
    OVButton* loginButton = nullptr;
    OVButton* createAccountButton = nullptr;
    OVButton* forgotPasswordButton = nullptr;
    OVLinkButton* guestLink = nullptr;
    OVLabel* lobbyLabel = nullptr;
    OVListBox* lobbyListBox = nullptr;
    OVButton* enterLobbyButton = nullptr;
    OVButton* lobbyCancelButton = nullptr;
    OVLabel* newUserNameLabel = nullptr;
    OVLabel* newPasswordLabel = nullptr;
    OVLabel* confirmPasswordLabel = nullptr;
    OVLabel* emailLabel = nullptr;
    OVInputLine* newUserNameInput = nullptr;
    OVInputLine* newPasswordInput = nullptr;
    OVInputLine* confirmPasswordInput = nullptr;
    OVInputLine* emailInput = nullptr;
    OVLinkButton* guidelinesLink = nullptr;
    OVLabel* termsContractLabel = nullptr;
    OVButton* createButton = nullptr;
    OVButton* createCancelButton = nullptr;
    OVLabel* reminderEmailLabel = nullptr;
    OVInputLine* reminderEmailInput = nullptr;
    OVButton* reminderSendButton = nullptr;
    OVButton* reminderCancelButton = nullptr;
};
