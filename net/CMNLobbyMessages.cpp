/*
 * Reads and writes the lobby, account and chat messages. Each reader first takes the shared header
 * through CMNNetMessage::read and then reads its fields only while the deserializer's error stays
 * zero, so a failure leaves the later fields at their defaults. Nested records such as options,
 * lobby info and the lobby lists return nothing, so their failure is caught by checking getError
 * after them.
 */
#include "net/CMNLobbyMessages.h"

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

void CMNChatMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    out.writeI32(senderId);
    writeWideString(out, chatText);
    // The kind travels as one byte, and the target follows it only for a private line, as the
    // reader expects.
    out.writeU8(static_cast<uint8_t>(kind));
    if (kind == eChatPrivate) {
        out.writeI32(targetId);
    }
}

void CMNChatMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    // A failed header, sender, text or kind returns at once, and targetId keeps its default.
    if (in.getError() != 0 || !in.readI32(senderId) || !readWideString(in, chatText) ||
        !in.readU8(kind)) {
        return;
    }
    if (kind == eChatPrivate) {
        in.readI32(targetId);
    }
}

void CMNIdMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readI32(id);
    }
}

void CMNByteMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    // Only the low byte of value is written, matching the one-byte read below.
    out.writeU8(static_cast<uint8_t>(value));
}

void CMNByteMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readU8(value);
    }
}

void CMNCreateGameMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    // The six option bytes come first and the character byte follows them.
    options.write(out);
    out.writeU8(character);
}

void CMNCreateGameMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        options.read(in);
    }
    // options.read returns nothing, so the character is read only if no option failed.
    if (in.getError() == 0) {
        in.readU8(character);
    }
}

void CMNGameCreatedMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    // The options are read only when both ids arrived.
    if (in.getError() == 0 && in.readI32(gameId) && in.readI32(hostPlayerId)) {
        options.read(in);
    }
}

void CMNStartGameMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    out.writeI32(numPlayers);
}

void CMNStartGameMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readI32(numPlayers);
    }
}

void CMNJoinGameMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    out.writeI32(gameId);
    out.writeU8(character);
}

void CMNJoinGameMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        // The character is read only if the game id was.
        in.readI32(gameId) && in.readU8(character);
    }
}

void CMNGameJoinedMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readI32(gameId) && in.readI32(playerId);
    }
}

void CMNLobbyInfoMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        info.read(in);
    }
}

void CMNLobbyListMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    // The news list comes before the lobby list, each as a counted list; the transport values
    // follow only when both lists were read.
    if (in.getError() != 0 || !readRecordList(in, newsItems) || !readRecordList(in, lobbies)) {
        return;
    }
    in.readI32(keepAliveInterval) && in.readI32(timeoutInterval) && in.readI32(timeoutCount) &&
        in.readU8(chatAllowed);
}

const CMNLobbyInfo* CMNLobbyListMessage::findLobby(int32_t lobbyId) const {
    // Searching from the back makes the last of several lobbies with one id the match.
    for (auto it = lobbies.rbegin(); it != lobbies.rend(); ++it) {
        if (it->lobbyId == lobbyId) {
            return &*it;
        }
    }
    return nullptr;
}

void CMNLobbyStateMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() != 0 || !in.readI32(localPlayerId) || !readWideString(in, localPlayerName)) {
        return;
    }
    // The players, the open games and the running games are read in that order, each only if the
    // one before left no error.
    players.read(in);
    if (in.getError() == 0) {
        openGames.read(in);
    }
    if (in.getError() == 0) {
        runningGames.read(in);
    }
}

void CMNPlayerEnteredLobbyMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        player.read(in);
    }
}

void CMNPlayerStateMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readI32(gameId) && in.readI32(playerId) && in.readU8(playerState);
    }
}

void CMNEnterGameMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() != 0) {
        return;
    }
    // The game record comes first and the local player's id and name follow it.
    game.read(in);
    if (in.getError() == 0) {
        in.readI32(localPlayerId) && readWideString(in, localPlayerName);
    }
}
