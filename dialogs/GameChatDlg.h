#pragma once

#include <memory>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/GameChatPanel.h"
#include "ui/OVCallback.h"

class ChatServices;
class OVButton;
class OVInputLine;
class OVLabel;

/*
================================================================================
GameChatDlg

The small box in which the player types one chat line during an Internet
game. The game screen builds it hidden, shows it from its chat button and
reads the line through getText() in the on-send callback.

Send (or Enter) first asks the flood limit: a refusal explains itself in a
message box and leaves the box open with its text. An allowed attempt counts
toward the limit even when the line holds only blanks; such a line is not
handed on, but the box still closes and empties, as after any send. The
callback sees the text as typed, blanks included: trimming only decides
whether there is anything to send. Cancel and Esc close and empty the box.

  auto chat = std::make_unique<GameChatDlg>();
  chat->setChatServices(app.getChatServices());
  gameScreen->setChatPanel(std::move(chat));
================================================================================
*/
class GameChatDlg : public GameChatPanel {
public:
    static constexpr int kChatLength = 110;

    GameChatDlg();
    ~GameChatDlg() override;

    // Not owned; without it the box sends without a flood limit.
    void setChatServices(ChatServices* services) { chat = services; }

    TString getText() const override;
    void setOnSend(std::unique_ptr<OVCallback> callback) override;
    void setOnCancel(std::unique_ptr<OVCallback> callback);

    void onSendButton();
    void onCancelButton();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void onShow() override;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getTitle() const { return title; }
    OVButton* getSendButton() const { return sendButton; }
    OVButton* getCancelButton() const { return cancelButton; }
    OVLabel* getMessageLabel() const { return messageLabel; }
    OVInputLine* getChatInput() const { return chatInput; }

private:
    void closeAndEmpty();

    TString title;
    TString sendText;
    TString cancelText;
    DialogFrame frame{DialogFrame::Variant::framedNarrow, DialogFrame::kTitleColour, 1};
    std::unique_ptr<OVCallback> onSend, onCancel;
    ChatServices* chat = nullptr;  // not owned
    // Children, owned by the widget tree.
    OVButton* sendButton = nullptr;
    OVButton* cancelButton = nullptr;
    OVLabel* messageLabel = nullptr;
    OVInputLine* chatInput = nullptr;
};
