#pragma once

#include <cstdint>

class CMNLobbyGame;
class CMNLobbyPlayer;

/*
================================================================================
GameDetailsLobby

What the game details dialog asks of the Internet lobby screen, which owns it
and sits above the dialogs: publishing the game the player chose, starting
it, dropping or leaving the pending game, and what the lobby keeps of its
players and open games. The lobby screen implements it; tests use a fake.

The lookups answer from the lobby's last kept state and give null for an id
the lobby does not hold (or before the lobby has any state); the records stay
the lobby's and are read at once, never kept.

  gameDetailsDlg = adopt(*this, std::make_unique<GameDetailsDlg>(this));
================================================================================
*/
class GameDetailsLobby {
public:
    virtual ~GameDetailsLobby() = default;

    // Sends the description of the game to create (the values of the
    // dialog's four choices).
    virtual void publishGame(int numPlayers, int gameType, int difficulty, int duration) = 0;
    // Asks the server to start the pending game.
    virtual void onStartGameButtonPress() = 0;
    // Forgets a game that was never published, or that the server removed.
    virtual void clearPendingGame() = 0;
    // Leaves the pending game; the lobby hides and resets the dialog
    // (GameDetailsDlg::hideAndReset).
    virtual void leavePendingGame() = 0;

    virtual const CMNLobbyPlayer* findLobbyPlayer(int32_t playerId) const = 0;
    virtual const CMNLobbyGame* findOpenGame(int32_t gameId) const = 0;
};
