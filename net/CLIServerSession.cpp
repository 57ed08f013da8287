/*
 * Connects the network session to the rest of the client. handleMessage receives each message from
 * the pump and switches on its type number. It either forwards the message to the client game or
 * the application, or handles it in one of the private on* handlers. handOver and takeAs move
 * ownership of a message to whatever keeps it, and anything left over goes back to the pump. The
 * send* methods build one request each and pass it through sendRequest, which numbers it,
 * serializes it and sends it. Received chat goes into two position-addressed lists, which the
 * get/clear methods read and reset.
 */
#include "net/CLIServerSession.h"

#include <algorithm>

#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNMoveMessage.h"
#include "net/CMNSessionMessages.h"
#include "net/NewsManager.h"
#include "net/OVSerializer.h"
#include "platform/Thread.h"

namespace {
// Size given to the serializer for each outgoing request. sendRequest reports false when writing a
// message sets the serializer's error, so a larger message is not sent.
constexpr int32_t kSerializerCapacity = 1024;

// The message as its own class, taken out of the pump's pointer; null (the
// pointer untouched) when the object is not of that class.
template <typename Message>
std::unique_ptr<Message> takeAs(std::unique_ptr<CMNNetMessage>& message) {
    // The class is checked before release, so a message of the wrong class stays owned by the
    // caller's pointer.
    if (dynamic_cast<Message*>(message.get()) == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Message>(static_cast<Message*>(message.release()));
}

// Hands the message to a call that may keep it; what the call leaves goes
// back to the pump, which deletes it.
template <typename Message, typename Call>
void handOver(std::unique_ptr<CMNNetMessage>& message, Call&& call) {
    // When the message is of another class, takeAs leaves it in place and nothing is called.
    std::unique_ptr<Message> typed = takeAs<Message>(message);
    if (typed == nullptr) {
        return;
    }
    // The call may move the message out of typed to keep it. In that case typed is null, and so is
    // message after the next line.
    call(typed);
    message = std::move(typed);
}

// "localCharacter" "0".."3" names characters 1..4; 0 for anything else.
uint8_t configuredCharacter() {
    // When the key is absent, the default "0" matches the first name and yields character 1. So 0
    // comes back only for a value outside "0".."3". For example, "2" gives 3.
    const TString value = gConfig.getConfigValue(u"localCharacter", u"0");
    const char16_t* names[] = {u"0", u"1", u"2", u"3"};
    for (uint8_t i = 0; i < 4; ++i) {
        if (value == names[i]) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    return 0;
}

// Every message the factory makes is of its type's class; anything else that
// reaches the dispatcher under a type number it does not match is ignored.
template <typename Message>
Message* as(CMNNetMessage& message) {
    return dynamic_cast<Message*>(&message);
}

// Zero and negative server values become 0, so a negative interval is never turned into a large
// unsigned one. For example, -5 gives 0 and 30 gives 30.
uint32_t intervalFrom(int32_t value) {
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}
}  // namespace

CLIServerSession::CLIServerSession() : sleep(plat::sleepMs) {
    protocolByte = 1;
    clientVersion = kClientVersion;
}

CLIServerSession::~CLIServerSession() = default;

void CLIServerSession::setSleeper(std::function<void(uint32_t)> sleeper) {
    // An empty function falls back to plat::sleepMs, so onResyncMove always has something to call.
    sleep = sleeper ? std::move(sleeper) : std::function<void(uint32_t)>(plat::sleepMs);
}

bool CLIServerSession::onResolvingHost(const TString& hostName) {
    // Each connection event runs the base handling first and then tells the application, if one is
    // set. All four of these events return true.
    OVNetSession::onResolvingHost(hostName);
    if (application != nullptr) {
        application->onResolvingHostName(hostName);
    }
    return true;
}

bool CLIServerSession::onConnecting(const TString& address) {
    OVNetSession::onConnecting(address);
    if (application != nullptr) {
        application->onConnecting(address);
    }
    return true;
}

bool CLIServerSession::onConnectResult(int32_t code) {
    OVNetSession::onConnectResult(code);
    if (application != nullptr) {
        if (code == eNetResultOk) {
            application->onConnected();
        } else {
            application->onConnectFailed(code);
        }
    }
    return true;
}

bool CLIServerSession::onConnectionLost() {
    OVNetSession::onConnectionLost();
    if (application != nullptr) {
        application->onNetworkError(0);
    }
    return true;
}

bool CLIServerSession::isReadyForMessages() {
    // With no client game, messages are taken at once. With one, they wait until the game reports
    // it is loaded.
    return clientGame == nullptr || clientGame->isLoaded();
}

int32_t CLIServerSession::getNewestNewsId() {
    // The session's own store is preferred over the global one, and 0 comes back when neither
    // exists.
    NewsManager* store = news != nullptr ? news : gNewsManager;
    return store != nullptr ? store->newestNewsId() : 0;
}

bool CLIServerSession::requireClientGame(const CMNNetMessage& message) {
    if (clientGame != nullptr) {
        return true;
    }
    gLog.logMessage(eLogLevelNetwork,
                    u"CLIServerSession::handleMessage--> no client game for message type [%d]",
                    message.type);
    return false;
}

bool CLIServerSession::requireApplication(const CMNNetMessage& message) {
    if (application != nullptr) {
        return true;
    }
    gLog.logMessage(eLogLevelNetwork,
                    u"CLIServerSession::handleMessage--> no application for message type [%d]",
                    message.type);
    return false;
}

bool CLIServerSession::handleMessage(std::unique_ptr<CMNNetMessage>& message) {
    // A null message counts as handled.
    if (message == nullptr) {
        return true;
    }
    // m refers into message and stays valid only until a handOver or a move takes the message
    // away. Each case stops using m after that point.
    CMNNetMessage& m = *message;
    switch (m.type) {
        case eNetMsgChat:
            onChat(message);
            break;
        case eNetMsgPlayerId:
            // A message of another class under this type number changes nothing.
            if (auto* id = as<CMNPlayerIdMessage>(m)) {
                localPlayerId = id->playerId();
            }
            break;
        case eNetMsgMove:
            onMove(message);
            break;
        case eNetMsgStockClick:
            onStockClick(message);
            break;
        case eNetMsgGameRemoved:
            if (requireApplication(m)) {
                handOver<CMNGameRemovedMessage>(
                    message, [&](auto& typed) { application->onGameRemoved(typed); });
            }
            break;
        case eNetMsgMoveRejected:
            if (requireClientGame(m)) {
                handOver<CMNMoveRejectedMessage>(
                    message, [&](auto& typed) { clientGame->onMoveRejected(typed, false); });
            }
            break;
        case eNetMsgGameCreated:
            if (requireApplication(m)) {
                handOver<CMNGameCreatedMessage>(
                    message, [&](auto& typed) { application->onGameCreated(typed); });
            }
            break;
        case eNetMsgGameJoined:
            if (requireApplication(m)) {
                handOver<CMNGameJoinedMessage>(
                    message, [&](auto& typed) { application->onBroadcastGameJoined(typed); });
            }
            break;
        case eNetMsgGameState:
            onGameState(message);
            break;
        case eNetMsgGameStarted:
            // The message is passed by reference and not handed over, so it stays with the pump.
            if (auto* started = as<CMNGameStartedMessage>(m); started && requireApplication(m)) {
                application->onGameStarted(*started);
            }
            break;
        case eNetMsgGameOver:
            if (requireClientGame(m)) {
                handOver<CMNGameOverMessage>(
                    message, [&](auto& typed) { clientGame->onGameOverReceived(typed); });
            }
            break;
        case eNetMsgLobbyList:
            onLobbyList(message);
            break;
        case eNetMsgLobbyState:
            // The local id and name are recorded even when no application is set to receive the
            // lobby data.
            if (auto* state = as<CMNLobbyStateMessage>(m)) {
                localPlayerId = state->localPlayerId;
                playerName = state->localPlayerName;
            }
            if (requireApplication(m)) {
                handOver<CMNLobbyStateMessage>(
                    message, [&](auto& typed) { application->onLobbyDataReceived(typed); });
            }
            break;
        case eNetMsgPlayerEnteredLobby:
            // The server announces the local player too; the lobby already shows it.
            if (auto* entered = as<CMNPlayerEnteredLobbyMessage>(m);
                entered && entered->player.playerId != localPlayerId && requireApplication(m)) {
                handOver<CMNPlayerEnteredLobbyMessage>(
                    message, [&](auto& typed) { application->onPlayerEnteredLobby(typed); });
            }
            break;
        case eNetMsgPlayerLeftLobby:
            if (requireApplication(m)) {
                handOver<CMNPlayerLeftLobbyMessage>(
                    message, [&](auto& typed) { application->onPlayerLeftLobby(typed); });
            }
            break;
        case eNetMsgCreateAccountResult:
            if (auto* byte = as<CMNByteMessage>(m); byte && requireApplication(m)) {
                application->onCreateAccountResult(byte->value);
            }
            break;
        case eNetMsgPlayerState:
            if (requireApplication(m)) {
                handOver<CMNPlayerStateMessage>(
                    message, [&](auto& typed) { application->onPlayerStateChanged(typed); });
            }
            break;
        case eNetMsgSessionTimeout:
            if (requireApplication(m)) {
                // A timeout does nothing else here; the application only flags the next network
                // error.
                application->flagNextNetError();
            }
            break;
        case eNetMsgStartGameFailed:
            if (requireApplication(m)) {
                application->onStartGameFailed();
            }
            break;
        case eNetMsgJoinGameFailed:
            if (requireApplication(m)) {
                application->onJoinGameFailed();
            }
            break;
        case eNetMsgPasswordReminderResult:
            if (auto* byte = as<CMNByteMessage>(m); byte && requireApplication(m)) {
                application->onPasswordReminderResult(byte->value);
            }
            break;
        case eNetMsgSetPlayerFlagA:
        case eNetMsgSetPlayerFlagB:
        case eNetMsgSetPlayerFlagC:
            onPlayerFlag(m);
            break;
        case eNetMsgEnterGame:
            onEnterGame(m);
            break;
        case eNetMsgKeepAlive:
            // Keep-alives need no handling.
            break;
        case eNetMsgDisconnectReason:
            if (auto* byte = as<CMNByteMessage>(m); byte && requireApplication(m)) {
                application->setDisconnectReason(byte->value);
            }
            break;
        default:
            // Any type not listed above goes to handleSessionMessage.
            handleSessionMessage(m);
            break;
    }
    // The dispatcher returns true for every message, including ones it ignored or could not
    // deliver.
    return true;
}

void CLIServerSession::onChat(std::unique_ptr<CMNNetMessage>& message) {
    auto* received = as<CMNChatMessage>(*message);
    if (received == nullptr) {
        return;
    }
    const CMNChatMessage& chat = *received;
    // Only lobby and game chat have lists, and any other kind is dropped before filtering.
    ChatLines* list = chatLinesOf(chat.kind);
    if (list == nullptr) {
        return;  // private lines are not kept
    }
    CLIChatLine line;
    line.text = chat.chatText;
    if (application != nullptr) {
        // The filter may rewrite the text before it is stored.
        application->filterChatText(line.text);
    }
    line.arrivalTime = gAppTime.load();
    line.senderId = chat.senderId;
    // When the list is full, the oldest line goes and firstPosition moves up by one, so the
    // positions of the remaining lines stay the same. For example, with 500 lines at positions
    // 0..499, a new line removes position 0, sets firstPosition to 1 and takes position 1+500-1 =
    // 500.
    if (list->lines.size() >= kMaxChatLines) {
        list->lines.pop_front();
        ++list->firstPosition;
    }
    list->lines.push_back(line);
    const size_t position = list->firstPosition + list->lines.size() - 1;
    if (application != nullptr) {
        application->onChatMessage(position, chat.kind);
    }
}

void CLIServerSession::onMove(std::unique_ptr<CMNNetMessage>& message) {
    auto* moved = as<CMNMoveMessage>(*message);
    if (moved == nullptr) {
        return;
    }
    CMNMoveMessage& move = *moved;
    // The arrival time is stamped before the client-game check, so a deferred move carries the
    // time it arrived.
    move.arrivalTime = gAppTime.load();
    if (!requireClientGame(move)) {
        return;
    }
    const bool own = move.playerId == localPlayerId;
    // The local player's own move is applied at once unless the client game has reverted that
    // request. A reverted own move, or any other player's move, goes to the next branches.
    if (own && !clientGame->hasRevertedMove(move.requestId())) {
        handOver<CMNMoveMessage>(
            message, [&](auto& typed) { clientGame->applyRemoteMove(typed, false, false); });
    } else if (move.resync == 0) {
        // Ownership passes to the client game, and message is null after this.
        clientGame->deferMoveMessage(std::move(message));
    } else {
        handOver<CMNMoveMessage>(message, [&](auto& typed) { onResyncMove(typed); });
    }
}

void CLIServerSession::onResyncMove(std::unique_ptr<CMNMoveMessage>& move) {
    // The resync is abandoned without waiting when the client game cannot mark both named stacks.
    if (!clientGame->markStacks(move->sourceStackId, move->destStackId, move->requestNumber)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIServerSession::handleMessage--> resync move [%d] names missing "
                        u"stacks [%d],[%d]",
                        move->requestNumber, move->sourceStackId, move->destStackId);
        return;
    }
    // The loop polls the loader between 1 ms sleeps and stops as soon as the game is loaded. The
    // longest wait is kResyncWaitPolls sleeps, about 100 s with the default sleeper.
    for (int poll = 0; poll < kResyncWaitPolls && !clientGame->isLoaded(); ++poll) {
        sleep(1);
    }
    if (!clientGame->isLoaded()) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIServerSession::handleMessage--> game not loaded, resync move [%d] "
                        u"dropped",
                        move->requestNumber);
        return;
    }
    clientGame->applyResyncMove(move);
}

void CLIServerSession::onStockClick(std::unique_ptr<CMNNetMessage>& message) {
    auto* clicked = as<CMNStockClickMessage>(*message);
    if (clicked == nullptr || !requireClientGame(*clicked)) {
        return;
    }
    // Like moves, the local player's click is applied at once and other players' clicks are
    // deferred to the client game.
    if (clicked->playerId == localPlayerId) {
        handOver<CMNStockClickMessage>(
            message, [&](auto& typed) { clientGame->applyRemoteStockClick(typed, false); });
    } else {
        clientGame->deferMoveMessage(std::move(message));
    }
}

void CLIServerSession::onGameState(std::unique_ptr<CMNNetMessage>& message) {
    auto* received = as<CMNGameStateMessage>(*message);
    if (received == nullptr) {
        return;
    }
    CMNGameStateMessage& state = *received;
    // The receipt is sent before the client-game check, so the server gets it even when there is
    // no game or the state is refused.
    sendGameStateReceived();
    if (!requireClientGame(state)) {
        return;
    }
    if (!clientGame->readGameState(state.gameState)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIServerSession::handleMessage--> game state of game [%d] refused",
                        state.gameState.gameId);
        return;
    }
    clientGame->requestGameLoad();
    clientGame->setLocalPlayerState(0);
    // The game is told to report when loaded unless getGameState returns 2.
    if (clientGame->getGameState() != 2) {
        clientGame->setReportLoaded(true);
    }
    if (application != nullptr) {
        application->onGameStateReceived(state);
    }
}

void CLIServerSession::onLobbyList(std::unique_ptr<CMNNetMessage>& message) {
    auto* received = as<CMNLobbyListMessage>(*message);
    if (received == nullptr) {
        return;
    }
    CMNLobbyListMessage& list = *received;
    NewsManager* store = news != nullptr ? news : gNewsManager;
    if (store != nullptr) {
        // News is stored even when no application is set.
        store->addNews(list.newsItems);
    }
    if (OVClient* client = getTransport()) {
        // Each of the server's values is clamped by intervalFrom before it reaches the transport.
        client->setIntervals(intervalFrom(list.keepAliveInterval),
                             intervalFrom(list.timeoutInterval), intervalFrom(list.timeoutCount));
    }
    if (requireApplication(list)) {
        // A nonzero chatAllowed marks the user as registered, and this is set before the list
        // itself is handed over.
        application->setRegisteredUser(list.chatAllowed != 0);
        handOver<CMNLobbyListMessage>(
            message, [&](auto& typed) { application->onLobbyListReceived(typed); });
    }
}

void CLIServerSession::onEnterGame(CMNNetMessage& message) {
    auto* entered = as<CMNEnterGameMessage>(message);
    if (entered == nullptr) {
        return;
    }
    const CMNEnterGameMessage& enter = *entered;
    // The local id and name are taken before the checks, so they change even when neither client
    // game nor application is set.
    localPlayerId = enter.localPlayerId;
    playerName = enter.localPlayerName;
    if (requireClientGame(enter)) {
        clientGame->getCurrentLobbyGame().copyFrom(enter.game);
    }
    if (requireApplication(enter)) {
        application->switchToGameScreen();
    }
}

void CLIServerSession::onPlayerFlag(CMNNetMessage& message) {
    auto* flag = as<CMNSetPlayerFlagMessage>(message);
    if (flag == nullptr || !requireApplication(message)) {
        return;
    }
    const int32_t playerId = flag->playerId;
    // The player check runs only when there is a client game. Without one, the flag goes straight
    // to the application.
    if (clientGame != nullptr &&
        clientGame->getCurrentLobbyGame().findPlayer(playerId) == nullptr) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIServerSession::handleMessage--> flag for unknown player [%d]",
                        playerId);
        return;
    }
    switch (message.type) {
        case eNetMsgSetPlayerFlagA:
            application->setPlayerFlagA(playerId);
            break;
        case eNetMsgSetPlayerFlagB:
            application->setPlayerFlagB(playerId);
            break;
        // The dispatcher routes only the three flag types here, so this default serves flag C.
        default:
            application->setPlayerFlagC(playerId);
            break;
    }
}

template <typename Message>
bool CLIServerSession::sendRequest(Message& message) {
    // The request number is taken before writing, so it is used up even when serializing or
    // sending fails.
    message.requestNumber = nextSequenceNumber();
    OVSerializer out(kSerializerCapacity);
    message.write(out);
    // When the serializer reports an error, nothing is sent.
    return out.getError() == 0 && sendData(out.getBuffer(), out.getSize());
}

bool CLIServerSession::sendGameStateReceived() {
    CMNGameStateReceivedMessage message;
    return sendRequest(message);
}

bool CLIServerSession::sendGameLoaded() {
    CMNGameLoadedMessage message;
    return sendRequest(message);
}

bool CLIServerSession::sendCreateGame(CMNCreateGameMessage& message) {
    // A character chosen by the caller is kept unless the configuration names one.
    if (const uint8_t character = configuredCharacter(); character != 0) {
        message.character = character;
    }
    return sendRequest(message);
}

bool CLIServerSession::sendStartGame(int32_t, int32_t numPlayers) {
    CMNStartGameMessage message;
    message.numPlayers = numPlayers;
    return sendRequest(message);
}

bool CLIServerSession::sendJoinGame(int32_t gameId) {
    CMNJoinGameMessage message;
    message.gameId = gameId;
    // Unlike sendCreateGame, this always overwrites the character, and it can be 0 for an
    // unrecognised setting.
    message.character = configuredCharacter();
    return sendRequest(message);
}

bool CLIServerSession::sendMove(const CLIMoveData& move, const CLIMoveTakeBack& takeBack) {
    auto message = std::make_unique<CMNMoveMessage>();
    message->playerId = move.playerId;
    message->sourceStackId = move.sourceStackId;
    message->splitIndex = move.splitIndex;
    message->destStackId = move.destStackId;
    message->destTopCardId = move.destTopCardId;
    message->playerPoints = move.playerPoints;
    message->playerProgress = move.playerProgress;
    message->movePoints = move.movePoints;
    message->pointsFactor = move.pointsFactor;
    message->cardsMoved = move.cardsMoved;
    // sendRequest fills in the request number, so the remembered copy carries the number the
    // server will quote back.
    const bool sent = sendRequest(*message);
    if (clientGame != nullptr) {
        auto pending = std::make_unique<CLIPendingMove>();
        pending->message = std::move(message);
        pending->takeBack = takeBack;
        // The move is remembered even when sending failed. It is not remembered when there is no
        // client game.
        clientGame->rememberSentMove(std::move(pending));
    }
    return sent;
}

bool CLIServerSession::sendStockClick(int32_t playerId) {
    CMNStockClickMessage message;
    message.playerId = playerId;
    return sendRequest(message);
}

bool CLIServerSession::sendLeaveGame(int32_t reason) {
    CMNLeaveGameMessage message;
    message.value = reason;
    return sendRequest(message);
}

bool CLIServerSession::sendChat(const TString& text, int32_t kind) {
    // Chat is refused in every session state other than logged in.
    if (getSessionState() != eSessionLoggedIn) {
        return false;
    }
    CMNChatMessage message;
    message.senderId = localPlayerId;
    message.chatText = text;
    message.kind = kind;
    return sendRequest(message);
}

bool CLIServerSession::sendLobbyChat(const TString& text) {
    return sendChat(text, eChatLobby);
}

bool CLIServerSession::sendGameChat(const TString& text) {
    return sendChat(text, eChatGame);
}

bool CLIServerSession::sendReadyForNextGame() {
    CMNReadyForNextGameMessage message;
    return sendRequest(message);
}

bool CLIServerSession::sendEndGameRequest() {
    CMNEndGameRequestMessage message;
    return sendRequest(message);
}

CLIServerSession::ChatLines* CLIServerSession::chatLinesOf(int32_t kind) {
    // Only lobby and game kinds have lists, and null means the lines of that kind are not kept.
    return kind == eChatLobby ? &lobbyChatLines : kind == eChatGame ? &gameChatLines : nullptr;
}

const CLIServerSession::ChatLines* CLIServerSession::chatLinesOf(int32_t kind) const {
    return kind == eChatLobby ? &lobbyChatLines : kind == eChatGame ? &gameChatLines : nullptr;
}

const CLIChatLine* CLIServerSession::getChatLine(int32_t kind, size_t position) const {
    const ChatLines* list = chatLinesOf(kind);
    // Positions below firstPosition were dropped, and the order of checks keeps the subtraction
    // from wrapping. For example, with firstPosition 10 and 500 lines, the valid positions are
    // 10..509.
    if (list == nullptr || position < list->firstPosition ||
        position - list->firstPosition >= list->lines.size()) {
        return nullptr;
    }
    return &list->lines[position - list->firstPosition];
}

size_t CLIServerSession::chatLineEnd(int32_t kind) const {
    const ChatLines* list = chatLinesOf(kind);
    // An unknown kind gives 0.
    return list == nullptr ? 0 : list->firstPosition + list->lines.size();
}

void CLIServerSession::clearGameChatLines() {
    // Replacing the whole list also resets firstPosition, so the next line takes position 0.
    gameChatLines = ChatLines();
}

void CLIServerSession::clearLobbyChatLines() {
    lobbyChatLines = ChatLines();
}
