/*
 * Implements the Internet login dialog as five pages of child widgets that are built once and
 * switched by showPage, plus terms, privacy and guidelines documents opened modally from two links
 * shown on every page. Button and Enter handlers check the fields, show refusals in self-deleting
 * message boxes and pass valid requests to the LoginRequests owner, which answers through
 * operations such as showLobbies and showLoginError. The user name and the remember choice are
 * kept in the configuration, the password only in the host's keyring. layout places every widget
 * from the dialog rectangle at once, and placeDocumentLinks moves the links for each page.
 */
#include "dialogs/NetLoginDlg.h"

#include <memory>
#include <string>
#include <utility>

#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/DialogHost.h"
#include "dialogs/DialogText.h"
#include "dialogs/LoginRequests.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/TextInfoDlg.h"
#include "engine/CD3DFont.h"
#include "net/CMNLobbyMessages.h"
#include "platform/Keyring.h"
#include "ui/OVButton.h"
#include "ui/OVCheckBox.h"
#include "ui/OVImage.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVLinkButton.h"
#include "ui/OVListBox.h"
#include "ui/UIApplication.h"

namespace {

constexpr int kButtonStyleTextured = 1;
constexpr int kSmallBoldFont = 0;  // OVLabel's font index and the buttons' font choice 1
constexpr int kRowHeight = 23;     // every input line and button, top edge to bottom edge

// Configuration keys: the last user name, which also picks the first page, and the
// remember-password choice, which defaults to on.
constexpr const char16_t* kUserNameKey = u"netusername";
constexpr const char16_t* kRememberKey = u"rememberPassword";

// Captions shown as they stand, in every language.
constexpr const char16_t* kGuestCaption = u"Login As Guest";
constexpr const char16_t* kNewLoginCaption = u"Create New Login";
constexpr const char16_t* kExistingUserCaption = u"Login As Existing User";
constexpr const char16_t* kWelcomeTitle = u"Play online!";
constexpr const char16_t* kInvalidUserName = u"Invalid User Name, please chose another";

template <class W>
W* adopt(OVWidget& parent, std::unique_ptr<W> child) {
    // Hands the child to the dialog's widget tree and keeps a raw pointer, which is valid while
    // the dialog holds it.
    W* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

// Factories so that every button, link, label and input of a kind is built the same way.
std::unique_ptr<OVButton> textButton(const TString& caption) {
    auto button = std::make_unique<OVButton>(kButtonStyleTextured);
    button->caption = caption;
    button->fontChoice = 1;
    return button;
}

std::unique_ptr<OVLinkButton> linkButton(const TString& caption) {
    auto link = std::make_unique<OVLinkButton>(false);
    link->caption = caption;
    return link;
}

std::unique_ptr<OVLabel> label(const TString& text) {
    auto made = std::make_unique<OVLabel>(kSmallBoldFont);
    made->text = text;
    return made;
}

// Enter submits without emptying the field: a refused login keeps what was typed.
std::unique_ptr<OVInputLine> inputLine(int lengthLimit, bool masked) {
    auto line = std::make_unique<OVInputLine>();
    // lengthLimit caps the characters typed; masked hides them, as in the password fields.
    line->config.lengthLimit = lengthLimit;
    line->config.masked = masked;
    line->clearAfterSubmit = false;
    return line;
}

size_t pageIndex(NetLoginDlg::Page page) {
    // Page values are used directly as indexes into pageWidgets.
    return static_cast<size_t>(page);
}

// --- The checks of a new account, first failure wins -----------------------------------------

enum class Field { none, userName, password, email };

struct NewAccount {
    // The four create-page fields, read once so that every check sees the same text.
    TString userName, password, confirm, email;
};

bool containsGuestName(const TString& userName) {
    // Case-insensitive search for the guest user name anywhere in the name. Only ASCII A to Z are
    // lowered, so the guest name written in capitals or inside a longer name is caught.
    TString lowered = userName;
    for (size_t i = 0; i < lowered.length(); ++i) {
        const char16_t c = lowered[i];
        if (c >= u'A' && c <= u'Z') {
            lowered.setAt(i, static_cast<char16_t>(c - u'A' + u'a'));
        }
    }
    return lowered.find(std::u16string_view(kGuestUserName)) != TString::npos;
}

bool hasAt(const TString& email) {
    // The only e-mail format check is one '@' anywhere: "a@" passes and "ab" fails.
    return email.find(u'@') != TString::npos;
}

struct AccountCheck {
    // One row of the new-account checks: the test, the refusal text and the field that takes
    // focus.
    bool (*fails)(const NewAccount&);
    const char16_t* message;  // a text key, or the literal text when `literal`
    bool literal;
    Field focus;
};

// Checked in this order, and the first failing row wins: an empty name and an empty password
// report only the name. An empty e-mail fails its own row before the '@' row, and the confirmation
// is compared last.
constexpr AccountCheck kAccountChecks[] = {
    {[](const NewAccount& a) { return a.userName.empty(); }, u"netLoginDlg.enterUsername", false,
     Field::userName},
    {[](const NewAccount& a) { return containsGuestName(a.userName); }, kInvalidUserName, true,
     Field::userName},
    {[](const NewAccount& a) { return a.password.empty(); }, u"netLoginDlg.enterPassword", false,
     Field::password},
    {[](const NewAccount& a) { return a.email.empty(); }, u"netLoginDlg.enterEmail", false,
     Field::email},
    {[](const NewAccount& a) { return !hasAt(a.email); }, u"netLoginDlg.enterValidEmail", false,
     Field::none},
    {[](const NewAccount& a) { return a.password != a.confirm; }, u"netLoginDlg.passwordsDontMatch",
     false, Field::password},
};

// --- Why a login failed ------------------------------------------------------------------------

struct LoginFailure {
    // Text keys; general is a second line, such as the contact text.
    const char16_t* message;
    const char16_t* general;  // appended after two blanks, or null
    // focusUserName moves focus to the login name field; offerUpdate adds the update link to the
    // box.
    bool focusUserName;
    bool offerUpdate;
};

// Maps a connect or login result code to its box; any unlisted code gets couldNotConnect with the
// contact text.
LoginFailure loginFailure(int32_t code) {
    constexpr const char16_t* kContact = u"netLoginDlg.generalFailureContact";
    switch (code) {
        case 1:  // no response
            return {u"netLoginDlg.serversNotAvailable", kContact, false, false};
        case 2:  // timed out
            return {u"netLoginDlg.serversTimedOut", kContact, false, false};
        case 4:  // host rejected
            return {u"netLoginDlg.errorInvalidUNorPW", nullptr, true, false};
        case 10:  // version out of date
            return {u"netLoginDlg.versionOutOfDate", nullptr, false, true};
        case 11:  // invalid login
            return {u"netLoginDlg.sorryInvalidUNorPW", nullptr, false, false};
        case 15:  // banned
            return {u"netLoginDlg.sorryClientBanned", nullptr, false, false};
        default:
            return {u"netLoginDlg.couldNotConnect", kContact, false, false};
    }
}

}  // namespace

// Either pointer may be null: requests then reach no one, and the update link and the keyring are
// skipped.
NetLoginDlg::NetLoginDlg(LoginRequests* requestOwner, DialogHost* dialogHost)
    : owner(requestOwner), host(dialogHost), title(dialogText(u"netLoginDlg.internetLogin")) {
    focusable = true;
    tabStop = false;
}

NetLoginDlg::~NetLoginDlg() = default;

const std::vector<OVWidget*>& NetLoginDlg::widgetsOf(Page which) const {
    return pageWidgets[pageIndex(which)];
}

plat::Keyring* NetLoginDlg::keyring() const {
    // Null without a host or when the host has no keyring; every keyring use checks for this.
    return host ? host->getKeyring() : nullptr;
}

// --- Building --------------------------------------------------------------------------------

void NetLoginDlg::oneTimeSceneInit() {
    // Documents are built and hidden at once; openDocument later shows them modally.
    auto document = [this](const char16_t* titleKey) {
        TextInfoDlg* doc = adopt(*this, std::make_unique<TextInfoDlg>(dialogText(titleKey)));
        doc->oneTimeSceneInitAll();
        doc->hide();
        return doc;
    };
    termsDoc = document(u"netLoginDlg.termsOfService");
    privacyDoc = document(u"netLoginDlg.privacyPolicy");
    guidelinesDoc = document(u"netLoginDlg.guidelines");

    auto& welcome = pageWidgets[pageIndex(Page::welcome)];
    auto& existing = pageWidgets[pageIndex(Page::existingUser)];
    auto& lobby = pageWidgets[pageIndex(Page::lobbyChoice)];
    auto& create = pageWidgets[pageIndex(Page::createAccount)];
    auto& reminder = pageWidgets[pageIndex(Page::passwordReminder)];

    // The welcome page's button and the login page's link share onGuestButton.
    guestButton = adopt(*this, textButton(kGuestCaption));
    guestButton->setOnClick(makeCallback(this, &NetLoginDlg::onGuestButton));
    guestLink = adopt(*this, linkButton(kGuestCaption));
    guestLink->setOnClick(makeCallback(this, &NetLoginDlg::onGuestButton));
    existingUserButton = adopt(*this, textButton(kExistingUserCaption));
    existingUserButton->setOnClick(makeCallback(this, &NetLoginDlg::showExistingUserPage));
    // newLoginButton here and createAccountButton on the login page both open the create page.
    newLoginButton = adopt(*this, textButton(kNewLoginCaption));
    newLoginButton->setOnClick(makeCallback(this, &NetLoginDlg::showCreateAccountPage));
    globeImage = adopt(*this, std::make_unique<OVImage>(false));
    globeImage->setImage(u"globeicon.png");
    welcome = {guestButton, existingUserButton, newLoginButton, globeImage};

    loginButton = adopt(*this, textButton(dialogText(u"netLoginDlg.login")));
    loginButton->setOnClick(makeCallback(this, &NetLoginDlg::onLoginButton));
    enterLobbyButton = adopt(*this, textButton(dialogText(u"netLoginDlg.enterLobby")));
    enterLobbyButton->setOnClick(makeCallback(this, &NetLoginDlg::onEnterLobbyButton));
    createAccountButton = adopt(*this, textButton(dialogText(u"netLoginDlg.createNewAccount")));
    createAccountButton->setOnClick(makeCallback(this, &NetLoginDlg::showCreateAccountPage));
    forgotPasswordButton = adopt(*this, textButton(dialogText(u"netLoginDlg.forgotPassword")));
    forgotPasswordButton->setOnClick(makeCallback(this, &NetLoginDlg::showPasswordReminderPage));
    lobbyCancelButton = adopt(*this, textButton(dialogText(u"button.cancel")));
    lobbyCancelButton->setOnClick(makeCallback(this, &NetLoginDlg::onLobbyCancelButton));

    userNameLabel = adopt(*this, label(dialogText(u"netLoginDlg.userName")));
    passwordLabel = adopt(*this, label(dialogText(u"netLoginDlg.password")));
    userNameInput = adopt(*this, inputLine(kUserNameLength, false));
    // Enter in either field submits the same way as the Login button.
    userNameInput->setOnSubmit(makeCallback(this, &NetLoginDlg::onLoginButton));
    passwordInput = adopt(*this, inputLine(kPasswordLength, true));
    passwordInput->setOnSubmit(makeCallback(this, &NetLoginDlg::onLoginButton));
    // Set before its change callback exists, so building it saves nothing.
    rememberCheckBox =
        adopt(*this, std::make_unique<OVCheckBox>(gConfig.getConfigBool(kRememberKey, true)));
    rememberCheckBox->setTextures(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                                  u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
    // Applies the state loaded from the configuration again, now that the textures are set.
    rememberCheckBox->setChecked(rememberCheckBox->checked, true);
    // Attached last: from now on every toggle saves the choice and, when it is cleared, empties
    // the keyring.
    rememberCheckBox->setOnChange(makeCallback(this, &NetLoginDlg::onRememberPasswordChanged));
    rememberLabel = adopt(*this, label(dialogText(u"netLoginDlg.rememberPassword")));
    existing = {
        loginButton,   createAccountButton, forgotPasswordButton, userNameLabel, passwordLabel,
        userNameInput, passwordInput,       rememberCheckBox,     rememberLabel, guestLink};

    lobbyLabel = adopt(*this, label(dialogText(u"netLoginDlg.pleaseChooseLobby")));
    lobbyListBox = adopt(*this, std::make_unique<OVListBox>(4));
    // Cancel on the lobby page hides the whole dialog instead of returning to another page.
    lobby = {enterLobbyButton, lobbyCancelButton, lobbyLabel, lobbyListBox};

    createButton = adopt(*this, textButton(dialogText(u"netLoginDlg.create")));
    createButton->setOnClick(makeCallback(this, &NetLoginDlg::onCreateAccountButton));
    createCancelButton = adopt(*this, textButton(dialogText(u"button.cancel")));
    // Cancel on the create and reminder pages goes to the first page, which depends on whether a
    // user name is saved.
    createCancelButton->setOnClick(makeCallback(this, &NetLoginDlg::showFirstPage));
    newUserNameLabel = adopt(*this, label(dialogText(u"netLoginDlg.userName")));
    newPasswordLabel = adopt(*this, label(dialogText(u"netLoginDlg.password")));
    confirmPasswordLabel = adopt(*this, label(dialogText(u"netLoginDlg.confirmPassword")));
    guidelinesLink = adopt(*this, linkButton(dialogText(u"netLoginDlg.guidelines")));
    guidelinesLink->setOnClick(makeCallback(this, &NetLoginDlg::showGuidelines));
    termsContractLabel = adopt(*this, label(dialogText(u"netLoginDlg.termsOfServiceContract")));
    emailLabel = adopt(*this, label(dialogText(u"netLoginDlg.emailAddress")));
    newUserNameInput = adopt(*this, inputLine(kUserNameLength, false));
    newPasswordInput = adopt(*this, inputLine(kPasswordLength, true));
    confirmPasswordInput = adopt(*this, inputLine(kPasswordLength, true));
    emailInput = adopt(*this, inputLine(kEmailLength, false));
    create = {createButton,         createCancelButton, newUserNameLabel,     newPasswordLabel,
              confirmPasswordLabel, guidelinesLink,     termsContractLabel,   emailLabel,
              newUserNameInput,     newPasswordInput,   confirmPasswordInput, emailInput};

    reminderEmailLabel = adopt(*this, label(dialogText(u"netLoginDlg.emailAddress")));
    reminderEmailInput = adopt(*this, inputLine(kEmailLength, false));
    reminderCancelButton = adopt(*this, textButton(dialogText(u"button.cancel")));
    reminderCancelButton->setOnClick(makeCallback(this, &NetLoginDlg::showFirstPage));
    reminderSendButton = adopt(*this, textButton(dialogText(u"button.ok")));
    reminderSendButton->setOnClick(makeCallback(this, &NetLoginDlg::onPasswordReminderButton));
    reminder = {reminderEmailLabel, reminderEmailInput, reminderCancelButton, reminderSendButton};

    // The document links belong to no page list, so showPage never hides them.
    termsLink = adopt(*this, linkButton(dialogText(u"netLoginDlg.termsOfService")));
    termsLink->setOnClick(makeCallback(this, &NetLoginDlg::showTermsOfService));
    privacyLink = adopt(*this, linkButton(dialogText(u"netLoginDlg.privacyPolicy")));
    privacyLink->setOnClick(makeCallback(this, &NetLoginDlg::showPrivacyPolicy));

    // No page yet: every page's widgets wait hidden for the first one.
    for (const auto& widgets : pageWidgets) {
        for (OVWidget* w : widgets) {
            w->hide();
        }
    }
}

void NetLoginDlg::initDeviceObjects() {
    frame.create(device);
}

void NetLoginDlg::onRectChanged() {
    // A move or resize reruns restore, which lays out every widget again.
    restoreDeviceObjectsAll();
}

void NetLoginDlg::restoreDeviceObjects() {
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    // Layout waits for oneTimeSceneInit; termsLink is made last, so its presence means every
    // widget exists.
    if (termsLink) {
        layout();
    }
}

void NetLoginDlg::deleteDeviceObjects() {
    frame.release();
}

void NetLoginDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void NetLoginDlg::onShow() {
    // Each showing starts at the first page, whatever page was open when the dialog was hidden.
    showFirstPage();
}

// --- Layout ------------------------------------------------------------------------------------

int NetLoginDlg::captionWidth(const TString& caption) const {
    FontExtent extent;
    if (fonts[0]) {
        fonts[0]->getTextExtent(caption, extent);
    }
    // The raw text width, with no padding or minimum, used to size the link buttons.
    return extent.cx;
}

// Three rows for the terms link: welcome (bottom row, 134 in), upper (above the bottom buttons,
// which the login page fills) and lower (bottom row at the left). The privacy link follows 10
// pixels to its right on the same row.
void NetLoginDlg::placeDocumentLinks(LinkRow row) {
    if (!termsLink || !privacyLink) {
        return;
    }
    const int l = rect.left, b = rect.bottom;
    const int w = captionWidth(termsLink->caption);
    switch (row) {
        case LinkRow::welcome:
            // The link is 7 pixels wider than its caption.
            termsLink->setRect(b - 27, l + 134, b - 4, l + 141 + w);
            break;
        case LinkRow::upper:
            termsLink->setRect(b - 63, l + 4, b - 40, l + 11 + w);
            break;
        case LinkRow::lower:
            termsLink->setRect(b - 27, l + 8, b - 4, l + 15 + w);
            break;
    }
    const UIRect& terms = termsLink->rect;
    privacyLink->setRect(terms.top, terms.right + 10, terms.bottom,
                         terms.right + 17 + captionWidth(privacyLink->caption));
}

void NetLoginDlg::layout() {
    // Places every page's widgets at once, shown or hidden, so that switching pages needs no
    // layout.
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    auto sizedAt = [](OVLabel* text, int x, int y) {
        text->moveTo(x, y);
        text->sizeToText();
    };
    auto inputBeside = [](OVInputLine* input, const OVLabel* text, int x) {
        input->setRect(text->rect.top, x + 10, text->rect.top + kRowHeight, x + 210);
    };

    for (TextInfoDlg* doc : {termsDoc, privacyDoc, guidelinesDoc}) {
        // Documents extend past the dialog by 90 pixels above and below and 50 at each side.
        doc->setRect(t - 90, l - 50, b + 90, r + 50);
    }
    // The upper row first, because the contract label is placed from termsLink's top; the switch
    // at the end moves the links for the page on show.
    placeDocumentLinks(LinkRow::upper);

    // The three welcome buttons stack downward from 47 below the top, each 23 tall with 10-pixel
    // gaps: guest, new login, existing user.
    guestButton->setRect(t + 47, l + 163, t + 70, l + 303);
    newLoginButton->setRect(guestButton->rect.bottom + 10, l + 163, guestButton->rect.bottom + 33,
                            l + 303);
    existingUserButton->setRect(newLoginButton->rect.bottom + 10, l + 163,
                                newLoginButton->rect.bottom + 33, l + 303);
    globeImage->setRect(t + 12, l - 2, t + 12 + 74, l - 2 + 99);

    // Login's rectangle is the anchor: the Cancel buttons of the lobby, create and reminder pages
    // copy it, and their action buttons sit 10 pixels to the left.
    loginButton->setRect(b - 28, r - 62, b - 5, r - 4);
    const int loginTop = loginButton->rect.top;
    guestLink->setRect(loginTop - 33, r - 92, loginTop - 10, r - 4);
    createAccountButton->setRect(b - 28, l + 4, b - 5, l + 134);
    const int createRight = createAccountButton->rect.right;
    forgotPasswordButton->setRect(b - 28, createRight + 10, b - 5, createRight + 130);

    lobbyCancelButton->applyRect(loginButton->rect);
    const int lobbyCancelLeft = lobbyCancelButton->rect.left;
    enterLobbyButton->setRect(b - 28, lobbyCancelLeft - 92, b - 5, lobbyCancelLeft - 10);

    sizedAt(userNameLabel, l + 10, t + 15);
    sizedAt(passwordLabel, l + 10, userNameLabel->rect.bottom + 15);
    // Both inputs start after the wider label so they line up; label rights of 80 and 95 put both
    // inputs from 105 to 305.
    const int loginX = std::max(userNameLabel->rect.right, passwordLabel->rect.right);
    inputBeside(userNameInput, userNameLabel, loginX);
    inputBeside(passwordInput, passwordLabel, loginX);
    // An 18 by 19 check box 20 pixels below the password label, with its caption 10 pixels to the
    // right.
    const int boxTop = passwordLabel->rect.bottom + 20;
    rememberCheckBox->setRect(boxTop, passwordLabel->rect.left, boxTop + 19,
                              passwordLabel->rect.left + 18);
    rememberLabel->moveTo(rememberCheckBox->rect.right + 10, rememberCheckBox->rect.top);

    sizedAt(lobbyLabel, l + 10, t + 10);
    // The list fills from 10 below its label to 10 above the bottom buttons.
    lobbyListBox->setRect(lobbyLabel->rect.bottom + 10, l + 10, loginTop - 10, r - 10);

    createCancelButton->applyRect(loginButton->rect);
    const int createCancelLeft = createCancelButton->rect.left;
    createButton->setRect(b - 28, createCancelLeft - 72, b - 5, createCancelLeft - 10);

    // A contract of several lines grows upward from just above the links.
    FontExtent contract;
    if (fonts[0]) {
        fonts[0]->getTextExtent(termsContractLabel->text, contract);
    }
    // For a contract 40 pixels tall and a link top of 300, the label starts at 300 - 40 - 15 =
    // 245.
    sizedAt(termsContractLabel, l + 10, termsLink->rect.top - contract.cy - 15);

    sizedAt(newUserNameLabel, l + 10, t + 15);
    sizedAt(newPasswordLabel, l + 10, newUserNameLabel->rect.bottom + 15);
    sizedAt(confirmPasswordLabel, l + 10, newPasswordLabel->rect.bottom + 15);
    sizedAt(emailLabel, l + 10, confirmPasswordLabel->rect.bottom + 15);
    // The four create inputs line up after the widest of their four labels.
    int accountX = newUserNameLabel->rect.right;
    for (const OVLabel* text : {newPasswordLabel, confirmPasswordLabel, emailLabel}) {
        accountX = std::max(accountX, text->rect.right);
    }
    inputBeside(newUserNameInput, newUserNameLabel, accountX);
    inputBeside(newPasswordInput, newPasswordLabel, accountX);
    inputBeside(confirmPasswordInput, confirmPasswordLabel, accountX);
    inputBeside(emailInput, emailLabel, accountX);
    const UIRect& confirm = confirmPasswordInput->rect;
    // The guidelines link sits on the confirm-password row, 10 pixels past the input.
    guidelinesLink->setRect(confirm.top, confirm.right + 10, confirm.top + kRowHeight,
                            confirm.right + 17 + captionWidth(guidelinesLink->caption));

    sizedAt(reminderEmailLabel, l + 10, t + 15);
    const UIRect& reminderLabel = reminderEmailLabel->rect;
    reminderEmailInput->setRect(reminderLabel.top, reminderLabel.right + 10,
                                reminderLabel.top + kRowHeight, reminderLabel.right + 210);
    reminderCancelButton->applyRect(loginButton->rect);
    const int reminderCancelLeft = reminderCancelButton->rect.left;
    reminderSendButton->setRect(b - 28, reminderCancelLeft - 72, b - 5, reminderCancelLeft - 10);

    // A new layout (a moved dialog, a restored device) keeps the links where
    // the page on show has them.
    switch (page) {
        case Page::welcome:
            placeDocumentLinks(LinkRow::welcome);
            break;
        case Page::createAccount:
        case Page::passwordReminder:
        case Page::lobbyChoice:
            placeDocumentLinks(LinkRow::lower);
            break;
        // These pages keep the upper row set earlier in this method.
        case Page::none:
        case Page::existingUser:
            break;
    }
}

// --- Pages -------------------------------------------------------------------------------------

void NetLoginDlg::showPage(Page which) {
    // The page is recorded first, so a later layout puts the links where this page has them.
    page = which;
    for (size_t i = 0; i < pageWidgets.size(); ++i) {
        if (i != pageIndex(which)) {
            for (OVWidget* w : pageWidgets[i]) {
                w->hide();
            }
        }
    }
    for (OVWidget* w : pageWidgets[pageIndex(which)]) {
        w->show();
    }
    // The links are shown on every page, the welcome page included.
    if (termsLink && privacyLink) {
        termsLink->show();
        privacyLink->show();
    }
}

void NetLoginDlg::focus(OVWidget* widget) {
    // Does nothing before the dialog joins an application or for a null widget.
    if (app && widget) {
        app->input.setKeyboardFocus(widget, false);
    }
}

void NetLoginDlg::showFirstPage() {
    // A saved user name goes to the login page, filled in; without one the welcome page shows.
    if (gConfig.getConfigValue(kUserNameKey, TString()).empty()) {
        showWelcomePage();
    } else {
        showExistingUserPage();
    }
}

void NetLoginDlg::showWelcomePage() {
    // The page methods do nothing before oneTimeSceneInit has made the widgets.
    if (!termsLink) {
        return;
    }
    showPage(Page::welcome);
    title = kWelcomeTitle;
    placeDocumentLinks(LinkRow::welcome);
}

void NetLoginDlg::showExistingUserPage() {
    if (!termsLink) {
        return;
    }
    showPage(Page::existingUser);
    title = dialogText(u"netLoginDlg.internetLogin");
    focus(userNameInput);
    // The name comes from the configuration; the password comes from the keyring only while
    // remembering is on, otherwise the field is emptied.
    userNameInput->setText(gConfig.getConfigValue(kUserNameKey, TString()), true);
    passwordInput->setText(rememberCheckBox->checked ? rememberedPassword() : TString(), true);
    placeDocumentLinks(LinkRow::upper);
}

void NetLoginDlg::showCreateAccountPage() {
    if (!termsLink) {
        return;
    }
    showPage(Page::createAccount);
    title = dialogText(u"netLoginDlg.createNewAccount");
    // The fields are emptied on each visit, so an abandoned attempt leaves nothing behind.
    for (OVInputLine* input :
         {newUserNameInput, newPasswordInput, confirmPasswordInput, emailInput}) {
        input->setText(TString(), true);
    }
    focus(newUserNameInput);
    placeDocumentLinks(LinkRow::lower);
}

void NetLoginDlg::showPasswordReminderPage() {
    if (!termsLink) {
        return;
    }
    showPage(Page::passwordReminder);
    title = dialogText(u"netLoginDlg.passwordReminder");
    reminderEmailInput->setText(TString(), true);
    focus(reminderEmailInput);
    placeDocumentLinks(LinkRow::lower);
}

void NetLoginDlg::openDocument(TextInfoDlg* doc, const char16_t* textKey) {
    if (!doc) {
        return;
    }
    // Looked up at every opening, so a language change shows at once.
    doc->setText(dialogText(textKey));
    // Shown, then made modal, so the login pages wait until the document is closed.
    doc->show();
    doc->showModal();
}

void NetLoginDlg::showTermsOfService() {
    openDocument(termsDoc, u"netLoginDlg.termsOfServiceDoc");
}

void NetLoginDlg::showPrivacyPolicy() {
    openDocument(privacyDoc, u"netLoginDlg.privacyPolicyDoc");
}

void NetLoginDlg::showGuidelines() {
    openDocument(guidelinesDoc, u"netLoginDlg.guidelinesDoc");
}

void NetLoginDlg::onLobbyCancelButton() {
    // The next onShow returns to the first page.
    hide();
}

// --- The main menu's operations ------------------------------------------------------------------

void NetLoginDlg::showLobbies(const CMNLobbyListMessage& lobbies) {
    if (!termsLink) {
        return;
    }
    showPage(Page::lobbyChoice);
    title = dialogText(u"netLoginDlg.chooseLobby");
    placeDocumentLinks(LinkRow::lower);
    lobbyListBox->clear();
    for (const CMNLobbyInfo& lobby : lobbies.lobbies) {
        // Each row is the lobby's name followed by its count in brackets, e.g. "(12)" for a count
        // of 12, and is keyed by its lobby id.
        TString row = lobby.lobbyName;
        row += u" (";
        row += intToTString(lobby.count);
        row += u")";
        lobbyListBox->addItem(row, lobby.lobbyId);
    }
    // The first lobby is preselected so Enter Lobby works without a click; an empty list leaves
    // the button disabled.
    if (!lobbies.lobbies.empty()) {
        lobbyListBox->selectKey(lobbies.lobbies.front().lobbyId);
        enterLobbyButton->enable();
    } else {
        enterLobbyButton->disable();
    }
    enterLobbyButton->show();
    lobbyCancelButton->show();
}

void NetLoginDlg::showLoginError(int32_t code) {
    const LoginFailure failure = loginFailure(code);
    // The error title text followed by the code, e.g. the errorNum text then 4.
    TString boxTitle = dialogText(u"netLoginDlg.errorNum");
    boxTitle += intToTString(code);
    TString message = dialogText(failure.message);
    if (failure.general) {
        message += u"  ";
        message += dialogText(failure.general);
    }
    if (failure.focusUserName) {
        focus(userNameInput);
    }
    // Only the out-of-date case gets the third button, a link that opens the update page through
    // the host.
    if (failure.offerUpdate) {
        showMessageBox(boxTitle, message, this, nullptr, MessageBoxDlg::eIconExclamation,
                       makeCallback(this, &NetLoginDlg::onUpdateLink),
                       dialogText(u"netLoginDlg.clickHereForUpdate"));
        return;
    }
    showMessageBox(boxTitle, message, this, nullptr, MessageBoxDlg::eIconExclamation);
}

void NetLoginDlg::onUpdateLink() {
    if (host) {
        host->openUpdatePage();
    }
}

void NetLoginDlg::disableLoginButtons() {
    // The null checks let the main menu call these before the dialog is built.
    for (OVButton* button : {loginButton, forgotPasswordButton, createAccountButton}) {
        if (button) {
            button->disable();
        }
    }
}

void NetLoginDlg::enableLoginButtons() {
    for (OVButton* button : {loginButton, forgotPasswordButton, createAccountButton}) {
        if (button) {
            button->enable();
        }
    }
}

TString NetLoginDlg::getNewUserName() const {
    // Read back by the main menu once the account is created; empty before the dialog is built.
    return newUserNameInput ? newUserNameInput->getText() : TString();
}

TString NetLoginDlg::getNewPassword() const {
    return newPasswordInput ? newPasswordInput->getText() : TString();
}

// --- Requests ------------------------------------------------------------------------------------

void NetLoginDlg::refuse(const char16_t* titleKey, const TString& message) {
    // Every refusal is a self-deleting exclamation box owned by this dialog, with no OK callback.
    showMessageBox(dialogText(titleKey), message, this, nullptr, MessageBoxDlg::eIconExclamation);
}

void NetLoginDlg::onLoginButton() {
    const TString userName = userNameInput->getText();
    const TString password = passwordInput->getText();
    // Only emptiness is checked here; the server judges the rest.
    if (userName.empty()) {
        refuse(u"netLoginDlg.loginError", dialogText(u"netLoginDlg.enterUsername"));
        return;
    }
    if (password.empty()) {
        refuse(u"netLoginDlg.loginError", dialogText(u"netLoginDlg.enterPassword"));
        return;
    }
    // The name is saved and the password remembered before the request goes out, so both are kept
    // even if the login then fails.
    gConfig.setConfigValue(kUserNameKey, userName);
    gConfig.saveConfigValue(kUserNameKey);
    rememberPassword(userName, password);
    if (owner) {
        owner->login(userName, password);
    }
}

void NetLoginDlg::onGuestButton() {
    // Guest login uses the fixed guest name and the configuration's guest password, and changes
    // neither the saved name nor the keyring.
    if (owner) {
        owner->login(kGuestUserName, gConfig.getGuestPassword());
    }
}

void NetLoginDlg::onCreateAccountButton() {
    const NewAccount account{newUserNameInput->getText(), newPasswordInput->getText(),
                             confirmPasswordInput->getText(), emailInput->getText()};
    // Stops at the first failure, focusing its field and showing its refusal.
    for (const AccountCheck& check : kAccountChecks) {
        if (!check.fails(account)) {
            continue;
        }
        switch (check.focus) {
            case Field::userName:
                focus(newUserNameInput);
                break;
            case Field::password:
                focus(newPasswordInput);
                break;
            case Field::email:
                focus(emailInput);
                break;
            case Field::none:
                break;
        }
        // The guest-name row carries literal text; the other rows are keys looked up in the
        // current language.
        refuse(u"netLoginDlg.createAccountError",
               check.literal ? TString(check.message) : dialogText(check.message));
        return;
    }
    // The owner is reached only when every check passes.
    if (owner) {
        owner->createAccount(account.userName, account.password, account.email);
    }
}

void NetLoginDlg::onPasswordReminderButton() {
    // The same two e-mail checks as the create page, in the same order.
    const TString email = reminderEmailInput->getText();
    if (email.empty()) {
        refuse(u"netLoginDlg.passwordReminderError", dialogText(u"netLoginDlg.enterEmail"));
        return;
    }
    if (!hasAt(email)) {
        refuse(u"netLoginDlg.passwordReminderError", dialogText(u"netLoginDlg.enterValidEmail"));
        return;
    }
    if (owner) {
        owner->requestPasswordReminder(email);
    }
}

void NetLoginDlg::onEnterLobbyButton() {
    if (owner) {
        // -1 when nothing is selected, e.g. after an empty lobby list.
        owner->enterLobby(lobbyListBox->hasSelection() ? lobbyListBox->getSelectedKey() : -1);
    }
}

// --- Remembered password
// ---------------------------------------------------------------------------

void NetLoginDlg::onRememberPasswordChanged() {
    // Saved at once as 1 or 0. Turning it off also empties the keyring, and a failed clear is only
    // logged.
    const bool remember = rememberCheckBox->checked;
    gConfig.setConfigValue(kRememberKey, remember ? u"1" : u"0");
    gConfig.saveConfigValue(kRememberKey);
    if (!remember) {
        if (plat::Keyring* store = keyring(); store && !store->forgetPasswords()) {
            gLog.logMessage(eLogLevelInfo,
                            u"NetLoginDlg::onRememberPasswordChanged--> the keyring may still "
                            u"hold the password");
        }
    }
}

// When checked, stores the password under the user name, both as UTF-8; when unchecked, every
// stored password is forgotten. Before the check box exists, the saved choice decides, and it
// defaults to on.
void NetLoginDlg::rememberPassword(const TString& userName, const TString& password) {
    plat::Keyring* store = keyring();
    if (!store) {
        gLog.logMessage(eLogLevelInfo,
                        u"NetLoginDlg::rememberPassword--> no desktop keyring, the password is "
                        u"not remembered");
        return;
    }
    const bool remember =
        rememberCheckBox ? rememberCheckBox->checked : gConfig.getConfigBool(kRememberKey, true);
    if (!remember) {
        store->forgetPasswords();
        return;
    }
    if (!store->storePassword(userName.toUtf8(), password.toUtf8())) {
        gLog.logMessage(eLogLevelInfo,
                        u"NetLoginDlg::rememberPassword--> the keyring refused, the password is "
                        u"not remembered");
    }
}

// Empty when there is no keyring, no saved name or no entry, or when the stored password is longer
// than kPasswordLength; in each case the password field starts empty.
TString NetLoginDlg::rememberedPassword() {
    const TString userName = gConfig.getConfigValue(kUserNameKey, TString());
    plat::Keyring* store = keyring();
    if (!store || userName.empty()) {
        return TString();
    }
    std::string password;
    if (store->lookupPassword(userName.toUtf8(), password) != plat::Keyring::Lookup::Found) {
        return TString();
    }
    TString text = TString::fromUtf8(password);
    // Longer than the field takes: not ours to cut, so typed again.
    if (text.length() > static_cast<size_t>(kPasswordLength)) {
        return TString();
    }
    return text;
}
