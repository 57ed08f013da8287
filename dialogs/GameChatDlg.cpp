/*
 * Builds the in-game chat line box: a message label, an input line, and Send and Cancel buttons
 * laid out from the dialog's rectangle. Enter on the input line routes to the same send path as
 * the Send button, and Esc to the cancel path. Both paths end by hiding the box and emptying the
 * input.
 */
#include "dialogs/GameChatDlg.h"

#include "core/TextUtils.h"
#include "dialogs/ChatServices.h"
#include "dialogs/DialogText.h"
#include "dialogs/MessageBoxDlg.h"
#include "ui/OVButton.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/UIApplication.h"

namespace {
constexpr int kButtonStyleTextured = 1;
}

// The texts are read once here, in the language current at construction.
GameChatDlg::GameChatDlg()
    : title(dialogText(u"gameChatDlg.sendChatMsg")),
      sendText(dialogText(u"gameDetailsDlg.send")),
      cancelText(dialogText(u"button.cancel")) {
    focusable = true;
    tabStop = false;
}

GameChatDlg::~GameChatDlg() = default;

TString GameChatDlg::getText() const {
    return chatInput ? chatInput->getText() : TString();
}

void GameChatDlg::setOnSend(std::unique_ptr<OVCallback> callback) {
    onSend = std::move(callback);
}

void GameChatDlg::setOnCancel(std::unique_ptr<OVCallback> callback) {
    onCancel = std::move(callback);
}

void GameChatDlg::onSendButton() {
    // A refusal returns before closeAndEmpty, so the box stays open with its text. The message box
    // is parented to this box.
    if (chat && !chat->allowChatSend()) {
        showMessageBox(dialogText(u"tooManyChats.title"), dialogText(u"tooManyChats.message"), this,
                       nullptr, MessageBoxDlg::eIconExclamation);
        return;
    }
    // Only a trimmed copy is tested. onSend is invoked before closeAndEmpty, so the callback can
    // still read the untrimmed text through getText.
    TString trimmed = getText();
    trimTString(trimmed);
    if (!trimmed.empty() && onSend) {
        onSend->invoke();
    }
    closeAndEmpty();
}

void GameChatDlg::onCancelButton() {
    if (onCancel) {
        onCancel->invoke();
    }
    closeAndEmpty();
}

void GameChatDlg::closeAndEmpty() {
    hide();
    if (chatInput) {
        chatInput->setText(TString(), false);
    }
}

void GameChatDlg::oneTimeSceneInit() {
    auto makeButton = [this](const TString& caption, void (GameChatDlg::*handler)()) {
        auto button = std::make_unique<OVButton>(kButtonStyleTextured);
        button->caption = caption;
        button->fontChoice = 1;
        button->setOnClick(makeCallback(this, handler));
        // The pointer is kept after ownership moves into the widget tree.
        OVButton* raw = button.get();
        addChild(std::move(button));
        return raw;
    };
    sendButton = makeButton(sendText, &GameChatDlg::onSendButton);
    cancelButton = makeButton(cancelText, &GameChatDlg::onCancelButton);

    auto label = std::make_unique<OVLabel>(0);
    label->text = dialogText(u"gameChatDlg.message");
    messageLabel = label.get();
    addChild(std::move(label));

    auto input = std::make_unique<OVInputLine>();
    input->config.lengthLimit = kChatLength;
    // The input line does not clear itself on Enter: a refused send must keep the text, and
    // closeAndEmpty clears it otherwise.
    input->clearAfterSubmit = false;
    input->setOnSubmit(makeCallback(this, &GameChatDlg::onSendButton));
    input->setOnEscape(makeCallback(this, &GameChatDlg::onCancelButton));
    chatInput = input.get();
    addChild(std::move(input));
}

void GameChatDlg::initDeviceObjects() {
    frame.create(device);
}

void GameChatDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void GameChatDlg::restoreDeviceObjects() {
    // No layout happens until initDeviceObjects has made the frame. The chatInput check covers a
    // restore that comes before oneTimeSceneInit.
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    if (!chatInput) {
        return;
    }
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Cancel is 58 by 23, four pixels in from the bottom-right corner. Send is 62 wide, four
    // pixels to its left. Example: right 400, bottom 300 gives Cancel x 338..396, y 273..296 and
    // Send x 272..334.
    cancelButton->setRect(b - 27, r - 62, b - 4, r - 4);
    const UIRect& cancel = cancelButton->rect;
    sendButton->setRect(cancel.top, cancel.left - 66, cancel.bottom, cancel.left - 4);
    messageLabel->moveTo(l + 10, t + 14);
    messageLabel->sizeToText();
    // The input runs from four pixels past the sized label to ten pixels short of the right edge.
    chatInput->setRect(t + 14, messageLabel->rect.right + 4, t + 37, r - 10);
}

void GameChatDlg::deleteDeviceObjects() {
    frame.release();
}

void GameChatDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void GameChatDlg::onShow() {
    if (app && chatInput) {
        app->input.setKeyboardFocus(chatInput, false);
    }
}
