#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "dialogs/GameDetailsLobby.h"
#include "net/CMNLobbyMessages.h"
#include "screens/OVScreen.h"

class CLIGameInstance;
class CLIServerSession;
class GameDetailsDlg;
class MessageBoxDlg;
class OVButton;
class OVInputLine;
class OVLabel;
class OVLinkButton;
class OVListBox;
class OVTextBox;
class PromotionsDlg;
class ScreenApplication;
class TextInfoDlg;

/*
================================================================================
OVScreenInternetMenu

The lobby of one lobby server: the open games waiting for players, the
players in the lobby and in running games, the lobby chat, the way into the
game details dialog (create and publish a game, or join one), the lobby news,
and Disconnect back to the main menu. It holds no connection of its own:
requests go out through the client server session, and every broadcast comes
in through the screen manager, which calls it only while it is current (the
lobby state also while the game screen is).

The screen keeps the last full lobby state and applies each later broadcast
both to it and to the list widgets, so the lists always show the kept state.
A broadcast naming a game or player the kept state does not hold, or
arriving while no state is held, is refused with a log line and changes
nothing.

pendingGame is the open game the local player created or joined. It points
into the kept lobby state, so it is dropped whenever that state is replaced
or deleted, and found again from the new state.

  lobby->clientGame = &game; lobby->session = &session;   // by the manager
  ...enterLobby -> onConnected -> switchToInternetMenu -> onScreenShown
  ...manager.onLobbyDataReceived(state)                   // lists filled
================================================================================
*/
class OVScreenInternetMenu : public OVScreen, public GameDetailsLobby {
public:
    static constexpr int kChatLengthLimit = 110;
    static constexpr int kPlayerStateQuit = 3;
    static constexpr int kPlayerStateRemoved = 7;
    static constexpr int32_t kLeavePendingGame = 2;
    static constexpr int kGolfGameType = 3;

    OVScreenInternetMenu();
    ~OVScreenInternetMenu() override;

    // --- Widget and screen slots ------------------------------------------------------
    void oneTimeSceneInit() override;
    void restoreDeviceObjects() override;
    void onScreenShown() override;
    void onScreenHidden() override;
    void onAppActivate() override;

    // --- Called by the screen manager with the server's messages ----------------------
    // Each returns true when the caller may free the message. The lobby state
    // is kept: it is moved out of `message` (and false returned).
    bool onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message);
    bool onGameCreated(const CMNGameCreatedMessage& message);
    bool onBroadcastGameJoined(const CMNGameJoinedMessage& message);
    bool onGameStarted(const CMNGameStartedMessage& message);
    bool onPlayerEnteredLobby(const CMNPlayerEnteredLobbyMessage& message);
    bool onPlayerLeftLobby(const CMNPlayerLeftLobbyMessage& message);
    bool onGameRemoved(const CMNGameRemovedMessage& message);
    bool onPlayerStateChanged(const CMNPlayerStateMessage& message);
    void onChatMessage(size_t position, int32_t kind);
    void onStartGameFailed();
    void onJoinGameFailed();

    // --- Called by the game details dialog ----------------------------------------------
    void publishGame(int players, int gameType, int difficulty, int duration) override;
    void onStartGameButtonPress() override;
    void clearPendingGame() override;
    void leavePendingGame() override;
    const CMNLobbyPlayer* findLobbyPlayer(int32_t playerId) const override;
    const CMNLobbyGame* findOpenGame(int32_t gameId) const override;

    // --- Called by the main menu ----------------------------------------------------------
    void setLobbyName(const TString& name);

    // --- Read by tests and the picture tools ---------------------------------------------
    const CMNLobbyStateMessage* getLobbyData() const { return lobbyData.get(); }
    const CMNLobbyGame* getPendingGame() const { return pendingGame; }
    const TString& getLobbyName() const { return lobbyName; }
    const CMNCreateGameMessage& getCreateGameMessage() const { return createGameMessage; }
    OVLabel* getTitleLabel() const { return titleLabel; }
    OVTextBox* getChatHistory() const { return chatHistory; }
    OVInputLine* getChatInput() const { return chatInput; }
    OVButton* getSendButton() const { return sendButton; }
    OVListBox* getOpenGamesList() const { return openGamesList; }
    OVListBox* getActiveGamesList() const { return activeGamesList; }
    OVListBox* getPlayersList() const { return playersList; }
    OVListBox* getPlayersInGamesList() const { return playersInGamesList; }
    OVButton* getJoinButton() const { return joinButton; }
    OVButton* getCreateButton() const { return createButton; }
    OVButton* getObserveButton() const { return observeButton; }
    OVButton* getDisconnectButton() const { return disconnectButton; }
    OVButton* getPromotionsButton() const { return promotionsButton; }
    MessageBoxDlg* getPublishBox() const { return publishBox; }
    MessageBoxDlg* getDisconnectPrompt() const { return disconnectPrompt; }
    TextInfoDlg* getNewsDlg() const { return newsDlg; }
    OVLinkButton* getNewsLink() const { return newsLink; }
    GameDetailsDlg* getGameDetailsDlg() const { return gameDetailsDlg; }
    PromotionsDlg* getPromotionsDlg() const { return promotionsDlg; }

    // The client game and session, set by the screen manager before oneTimeSceneInit.
    CLIGameInstance* clientGame = nullptr;  // not owned
    CLIServerSession* session = nullptr;    // not owned

    // The row texts.
    TString openGameText(const CMNLobbyGame& game) const;
    TString activeGameText(const CMNLobbyGame& game) const;

    // Widget callbacks, public so that tests press them as the widgets would.
    void sendChat();
    void onOpenGameSelected();
    void onActiveGameSelected();
    void onJoinButton();
    void onCreateButton();
    void onDisconnectButton();
    void onDisconnectCancel();
    void leaveLobby();
    void onPromotionsButton();
    void showNews();

private:
    void resetLobby();
    void showLobby();
    void hideAll();
    void rebuildOpenGames();
    void rebuildActiveGames();
    void rebuildPlayerLists();
    void applyLobbyData();
    void dropLobbyData();
    void placeTitle();
    void onPublishBoxCancel();
    void showPublishBox(const TString& title, const TString& message);
    void refreshJoinButton();
    void showBox(const TString& title, const TString& message);
    bool requireLobbyData(const char16_t* handler) const;
    void resetClientLobbyGame();
    void leaveForMainMenu();
    ScreenApplication* application() const;

    // The game details dialog's share of the lobby's events.
    void openDetailsAsCreator();
    void openDetailsAsJoiner(const CMNLobbyGame& game);
    void detailsGameCreated(const CMNGameCreatedMessage& message);
    void detailsGameJoined(const CMNGameJoinedMessage& message);
    void detailsPlayerLeft(int32_t gameId, int32_t playerId);
    void detailsGameCanceled(const CMNGameRemovedMessage& message);
    void detailsChatLine(size_t position, int32_t kind);
    void detailsEnableStart();
    void detailsHideAndReset();

    OVButton* disconnectButton = nullptr;  // children, owned by the widget tree
    OVButton* promotionsButton = nullptr;
    OVLabel* titleLabel = nullptr;
    OVLabel* chatLabel = nullptr;
    OVTextBox* chatHistory = nullptr;
    OVInputLine* chatInput = nullptr;
    OVButton* sendButton = nullptr;
    OVLabel* openGamesLabel = nullptr;
    OVListBox* openGamesList = nullptr;
    OVButton* joinButton = nullptr;
    OVButton* createButton = nullptr;
    OVLabel* activeGamesLabel = nullptr;
    OVListBox* activeGamesList = nullptr;
    OVButton* observeButton = nullptr;
    OVButton* cancelButton = nullptr;
    OVLabel* playersLabel = nullptr;
    OVListBox* playersList = nullptr;
    OVLabel* playersInGamesLabel = nullptr;
    OVListBox* playersInGamesList = nullptr;

    CMNCreateGameMessage createGameMessage;
    std::unique_ptr<CMNLobbyStateMessage> lobbyData;
    GameDetailsDlg* gameDetailsDlg = nullptr;  // child
    PromotionsDlg* promotionsDlg = nullptr;
    CMNLobbyGame* pendingGame = nullptr;  // an entry of lobbyData's open games
    TString lobbyName;
    MessageBoxDlg* publishBox = nullptr;
    MessageBoxDlg* disconnectPrompt = nullptr;
    TextInfoDlg* newsDlg = nullptr;
    OVLinkButton* newsLink = nullptr;
};
