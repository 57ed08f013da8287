#pragma once

#include "net/SessionClientGame.h"

class CLIGameInstance;

/*
================================================================================
CLISessionLink

The client game as the server session sees it (SessionClientGame). The rules'
readGameState, which the client game overrides, returns nothing, while the
session's returns whether the state could be used; the two cannot share one
name in one class, so the client game keeps the rules' operation and this
link forwards the session's calls, the game state to
CLIGameInstance::readServerGameState and everything else to the operation of
the same name. The client game owns its link:

  session.setClientGame(&clientGame.sessionLink);
================================================================================
*/
class CLISessionLink : public SessionClientGame {
public:
    explicit CLISessionLink(CLIGameInstance& owner) : game(owner) {}

    bool isLoaded() const override;
    void requestGameLoad() override;
    bool readGameState(const CMNGameStateRecord& record) override;
    int32_t getGameState() const override;
    void setLocalPlayerState(int32_t state) override;
    void setReportLoaded(bool report) override;
    CMNLobbyGame& getCurrentLobbyGame() override;
    bool hasRevertedMove(int32_t requestNumber) const override;
    bool markStacks(int32_t sourceStackId, int32_t destStackId, int32_t requestNumber) override;
    void rememberSentMove(std::unique_ptr<CLIPendingMove> pending) override;
    bool applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce,
                         bool resync) override;
    bool applyResyncMove(std::unique_ptr<CMNMoveMessage>& message) override;
    void deferMoveMessage(std::unique_ptr<CMNNetMessage> message) override;
    bool applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message,
                               bool atOnce) override;
    bool onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message, bool atOnce) override;
    bool onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message) override;

private:
    CLIGameInstance& game;
};
