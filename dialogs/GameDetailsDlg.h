#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVWidget.h"

class ChatServices;
class CLIServerSession;
class CMNGameCreatedMessage;
class CMNGameJoinedMessage;
class CMNGameRemovedMessage;
class GameDetailsLobby;
class OVButton;
class OVDropDown;
class OVInputLine;
class OVLabel;
class OVListBox;
class OVPanel;
class OVTextBox;

/*
================================================================================
GameDetailsDlg

The Internet lobby's dialog for one game before it starts. The creator
chooses the game type, players, difficulty and duration, publishes the game,
watches players join and starts it once two or more are in; a joiner sees
the same settings fixed and waits. Both see the players and the game's chat.

The lobby screen builds it once as its child with itself as the owner, sets
isCreator (and, for a joiner, gameId and creatorId) before showModal, and
forwards the lobby messages that concern the dialog's game. Shown as the
creator's, the dialog answers to no game until the server has created one.
The state runs

  0 idle -> 1 shown -> 2 publish requested -> 3 the server created the game

for the creator; a joiner stays at 1. hideAndReset returns to 0 and forgets
the game, whose news no longer reach the dialog (a joiner who left is not
told that the creator cancelled it). Cancel before publishing only closes
the creator's dialog; from then on, and for a joiner always, it leaves the
game through the lobby.

Chat typed here is echoed through the word filter and sent as typed; the
same line coming back from the server is not shown twice. A send refused by
the flood limit keeps the text in the input and explains itself in a box.

The message handlers return true when the message was handled as intended;
onGameCanceled answers false for a game that is not a joiner's own.

  auto details = std::make_unique<GameDetailsDlg>(lobby);
  details->setSession(session);
  details->setChatServices(chat);
================================================================================
*/
class GameDetailsDlg : public OVWidget {
public:
    enum State : int32_t {
        eStateIdle = 0,
        eStateShown = 1,
        eStatePublishRequested = 2,
        eStateGameCreated = 3,
    };
    static constexpr int kChatLength = 110;
    // Game type key of a randomly chosen game.
    static constexpr int kGameTypeRandom = 5;

    explicit GameDetailsDlg(GameDetailsLobby* lobbyOwner);
    ~GameDetailsDlg() override;

    // Neither is owned; without a session nothing is sent and no player is
    // local, without chat services chat is neither limited nor filtered.
    void setSession(CLIServerSession* clientSession) { session = clientSession; }
    void setChatServices(ChatServices* services) { chat = services; }

    // Lobby messages about the dialog's game.
    bool onGameCreated(const CMNGameCreatedMessage& message);
    bool onBroadcastGameJoined(const CMNGameJoinedMessage& message);
    void onPlayerLeft(int32_t leftGameId, int32_t playerId);
    bool onGameCanceled(const CMNGameRemovedMessage& message);
    // A chat line the session stored at `lineIndex` of its `kind` list.
    void addChatLine(size_t lineIndex, int32_t kind);
    // The server refused to start the game.
    void enableStartButton();
    void hideAndReset();
    void updateStartButton();

    // Button and Enter handlers.
    void onPublishButton();
    void onStartButton();
    void onCancelButton();
    void onSendButton();

    TString getJoinedGameText(const TString& name) const;
    TString getEnteredGameText(const TString& name) const;
    TString getLeftGameText(const TString& name) const;

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void frameMove(float seconds) override;
    void onClickOutsideModal() override;
    void onShow() override;
    void onHide() override;

    // Written by the lobby screen before it shows the dialog.
    bool isCreator = true;
    int32_t gameId = -1;
    int32_t creatorId = -1;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getTitle() const { return title; }
    int32_t getDialogState() const { return dialogState; }
    OVLabel* getStepLabel() const { return stepLabel; }
    OVButton* getStartButton() const { return startButton; }
    OVButton* getCancelButton() const { return cancelButton; }
    OVButton* getPublishButton() const { return publishButton; }
    OVButton* getSendButton() const { return sendButton; }
    OVTextBox* getChatBox() const { return chatBox; }
    OVInputLine* getChatInput() const { return chatInput; }
    OVDropDown* getGameTypeList() const { return gameTypeList; }
    OVDropDown* getPlayersList() const { return playersList; }
    OVDropDown* getDifficultyList() const { return difficultyList; }
    OVDropDown* getDurationList() const { return durationList; }
    OVListBox* getPlayerList() const { return playerList; }

private:
    bool isLocalPlayer(int32_t playerId) const;
    void setChatEnabled(bool enable);
    void focusChatInput();

    GameDetailsLobby* owner;              // not owned
    CLIServerSession* session = nullptr;  // not owned
    ChatServices* chat = nullptr;         // not owned
    TString title;
    int32_t dialogState = eStateIdle;
    DialogFrame frame{DialogFrame::Variant::outlined, DialogFrame::kTitleColour, 0};
    // Children, owned by the widget tree.
    OVPanel* stepPanel = nullptr;
    OVPanel* settingsPanel = nullptr;
    OVLabel* stepLabel = nullptr;
    OVButton* startButton = nullptr;
    OVButton* cancelButton = nullptr;
    OVButton* publishButton = nullptr;
    OVTextBox* chatBox = nullptr;
    OVInputLine* chatInput = nullptr;
    OVButton* sendButton = nullptr;
    OVDropDown* gameTypeList = nullptr;
    OVLabel* gameTypeLabel = nullptr;
    OVDropDown* playersList = nullptr;
    OVLabel* numPlayersLabel = nullptr;
    OVLabel* playersLabel = nullptr;
    OVListBox* playerList = nullptr;
    OVLabel* chatLabel = nullptr;
    OVLabel* difficultyLabel = nullptr;
    OVDropDown* difficultyList = nullptr;
    OVLabel* durationLabel = nullptr;
    OVDropDown* durationList = nullptr;
};
