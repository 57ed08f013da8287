#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/LobbyWorker.h"
#include "client/CLIApplication.h"
#include "client/CLIChatFilter.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "core/TString.h"
#include "dialogs/ChatServices.h"
#include "dialogs/DialogHost.h"
#include "engine/CD3DApplication.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "net/CMNSessionMessages.h"
#include "net/OVClient.h"
#include "net/SessionApplication.h"
#include "platform/Keyring.h"
#include "platform/ProgramLauncher.h"
#include "platform/gfx/GfxMath.h"
#include "screens/ScreenApplication.h"
#include "ui/OVWidget.h"
#include "ui/UIApplication.h"

class CLIServerSession;
class CMNLobbyListMessage;
class GameFrameObjects;
class LoadingScreen;
class OVScreenManager;

/*
================================================================================
GameApp

The one application object. On top of the application frame it owns the
camera, the particle manager, the network session and the widget tree (the
screen manager at its root), runs the frame clock, pumps the session once a
frame, drives the loading animation until the interface starts, and draws
each frame. It is the widget tree's application (input state, clipboard,
cursor), and it answers what the screens, the dialogs and the network session
ask of the application.

Life (the program entry does this):
  GameApp app;                 // session made, settings read
  app.create();                // window, device, OneTimeSceneInit, loading
  app.Run();                   // until the window closes
  ~GameApp                     // session, tree and client game go

Input arrives from the frame as calls without coordinates; the application
reads the cursor (the software cursor in full screen, else the system
cursor) and hands the event to its input state, which hit-tests the tree.
Function keys, after the focus widget had the key: F1 statistics line, F3 a
5 s fade from white, F8 the device choice, F11 a screenshot at the end of the
next frame's drawing.

Internet requests (login, account, password reminder) are handed to the lobby
worker, which finds the master server's address on its own thread; the frame
collects its answer and connects, or reports code 14 when there is none. A
master server that does not answer (codes 1 and 2) is silently replaced by
master server 2 once; every failure of a master connection drops the stored
address unless the addresses are pinned (see LobbyWorker).

Threads: everything runs on the window thread except onResolvingHostName
(the lobby worker thread during a look-up), which is handed to the window
thread as a copy under a lock and shown at its next frame. The client game
enables the Menu button at the end of a build from the window thread, so
that call takes effect at once, in order with a later load's disabling.
================================================================================
*/
class GameApp : public CD3DApplication,
                public UIApplication,
                public ScreenApplication,
                public DialogHost,
                public ChatServices,
                public SessionApplication,
                public CLIApplication {
public:
    static constexpr uint32_t kGameClearColour = 0xFF377A25u;
    static constexpr uint32_t kClearColour = 0xFFFFFFFFu;
    // The single-precision 1e-5, widened.
    static constexpr double kFirstFrameDelta = static_cast<double>(1e-5f);
    static constexpr int kParticleCount = 2500;
    static constexpr float kF3FadeSeconds = 5.0f;
    static constexpr uint32_t kKeyF1 = 112, kKeyF3 = 114, kKeyF8 = 119, kKeyF11 = 122;

    GameApp();
    ~GameApp() override;

    // --- Frame slots ------------------------------------------------------------------
    void onPause() override;
    void onResume() override;
    void requestQuit() override;
    bool usesSoftwareCursor() override;
    int32_t confirmDevice(const gfx::DeviceCaps& deviceCaps, uint32_t behaviour,
                          gfx::PixelFormat format) override;
    int32_t OneTimeSceneInit() override;
    int32_t initDeviceObjects() override;
    int32_t restoreDeviceObjects() override;
    int32_t frameMove() override;
    int32_t render() override;
    int32_t invalidateDeviceObjects() override;
    int32_t deleteDeviceObjects() override;
    int32_t finalCleanup() override;
    void onAppActivate() override;
    void onAppDeactivate() override;
    void onLeftMouseDown() override;
    void onLeftMouseUp() override;
    void onRightMouseDown() override;
    void onRightMouseUp() override;
    void onMiddleMouseDown() override;
    void onMiddleMouseUp() override;
    void onMouseWheel(uint64_t wParam) override;
    void onKey(uint32_t code, bool isCharacter) override;
    void onMouseMove() override;
    void onMessageLoopEnd() override;
    void openHighScores() override;
    // The window title and the framework's error boxes read the English
    // string table.
    TString getText(const TString& key) override;

    // --- Widget tree services (UIApplication) -------------------------------------------
    bool isShiftDown() const override { return CD3DApplication::isShiftDown(); }
    bool isControlDown() const override { return CD3DApplication::isControlDown(); }
    void copyToClipboard(const TString& text) override;
    void pasteFromClipboard(TString& text) override;
    void setArrowCursor() override;
    void setTextCursor() override;

    // --- Input ------------------------------------------------------------------------
    // The software cursor's position in full screen, else the system cursor's,
    // in picture pixels.
    UIPoint getCursorPosition();

    // --- ScreenApplication ----------------------------------------------------------------
    void setInterfaceStarted() override { uiReady = true; }
    bool isStatisticsShown() const override { return showStatistics; }
    TString getStatisticsLine() const override { return getFrameStats(); }
    void getPickRay(gfx::Vec3& origin, gfx::Vec3& direction, gfx::Vec3& cursorPoint) override;
    void exitGameEntirely() override;
    DialogHost* getDialogHost() override { return this; }
    void requestLogin(const TString& userName, const TString& password) override;
    void requestPasswordReminder(const TString& email) override;
    void requestCreateAccount(const TString& userName, const TString& password,
                              const TString& email) override;
    // A lobby connection: false, and nothing done, while the request is
    // cancelled; a connect that cannot even start is reported as code 16.
    bool connectToLobby(const TString& address, int32_t port) override;
    const CMNLobbyListMessage* getLobbyList() const override { return lobbyList.get(); }
    bool isRegisteredUser() const override { return registeredUser; }

    // --- DialogHost ------------------------------------------------------------------------
    void setupGame(int players, int gameType, int& difficulty, int& duration,
                   bool continueSeries) override;
    void switchToGameScreen(bool rememberWayBack) override;
    TString getCardBackTexture() const override { return cardBackTexture; }
    TString getCardBackTexture() override { return cardBackTexture; }
    void setCardBackTexture(const TString& fileName) override;
    bool isWindowed() const override { return CD3DApplication::isWindowed(); }
    void readScreenSize() override { CD3DApplication::readScreenSize(); }
    bool canRunWindowed() const override { return CD3DApplication::canRunWindowed(); }
    void saveWindowState() override { CD3DApplication::saveWindowState(); }
    void setModeSwitching(bool switching) override { modeSwitching = switching; }
    void toggleFullscreen() override;
    UIRect windowRect() const override;
    // Opens the update site's page for this version (the setting
    // kUpdateSiteKey + "updates.html?v=" + the client version) in the
    // desktop's browser through xdg-open, without a shell, then quits.
    void openUpdatePage() override;
    // The desktop's Secret Service keyring; made at once, contacted only when
    // the login dialog remembers, reads back or forgets a password.
    plat::Keyring* getKeyring() override { return keyring.get(); }
    ChatServices* getChatServices() override { return this; }

    // --- SessionApplication: connection -----------------------------------------------------
    void onResolvingHostName(const TString& hostName) override;
    void onConnecting(const TString& address) override;
    void onConnected() override;
    void onConnectFailed(int32_t code) override;
    void onNetworkError(int32_t code) override;
    // Also the dialogs' word filter (ChatServices).
    void filterChatText(TString& text) override;
    void setRegisteredUser(bool registered) override { registeredUser = registered; }
    void onChatMessage(size_t position, int32_t kind) override;
    bool isConnectCancelled();
    bool isConnectingToLobby();

    // --- Lobby worker (window thread) ---------------------------------------------------
    void wakeWorkerThread();
    // Opens the socket and, unless the request was cancelled, connects to the
    // master server the worker found.
    void connectToMasterServer();
    LobbyWorker& getLobbyWorker() { return *lobbyWorker; }
    // Replaces the worker (a test's, with its own look-up, settings and
    // clock); the old one is stopped first, the new one started.
    void useLobbyWorker(std::unique_ptr<LobbyWorker> worker);
    // The port the master servers listen on; tests point it at their fake.
    int32_t masterServerPort = kMasterServerPort;
    // How openUpdatePage starts the browser; tests record the arguments.
    void setProgramLauncher(std::unique_ptr<plat::ProgramLauncher> launcher);

    // --- Chat services (window thread) -------------------------------------------------------
    // The filter's word list is built with the application and never changes;
    // building it again gives the same list.
    void buildChatWordList() { chatFilter.buildChatWordList(); }
    // False, recording nothing, when four sends were allowed within the last
    // 10 s of gAppTime; the caller shows the refusal.
    bool allowChatSend() override { return chatFilter.allowChatSend(gAppTime.load()); }

    // --- SessionApplication: lobby and game messages --------------------------------------
    void onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>& message) override;
    void onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) override;
    void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) override;
    void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) override;
    void onGameStateReceived(const CMNGameStateMessage& message) override;
    void onGameStarted(const CMNGameStartedMessage& message) override;
    void onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) override;
    void onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) override;
    void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) override;
    void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) override;
    void onCreateAccountResult(int32_t result) override;
    void onPasswordReminderResult(int32_t result) override;
    void flagNextNetError() override;
    void onStartGameFailed() override;
    void onJoinGameFailed() override;
    void setDisconnectReason(int32_t reason) override;
    void switchToGameScreen() override { switchToGameScreen(true); }
    void setPlayerFlagA(int32_t playerId) override;
    void setPlayerFlagB(int32_t playerId) override;
    void setPlayerFlagC(int32_t playerId) override;

    // --- From the client game to the game screen ------------------------------------------
    void setUndoEnabled(bool on) override;
    void setHintEnabled(bool on) override;
    void setGameMenuOpen(bool open) override;
    void setChatEnabled(bool on) override;
    void setTutorialEnabled(bool on) override;
    void setUnusedActionEnabled(bool on);
    void setHintButtonVisible(bool shown) override;
    void setUndoButtonVisible(bool shown) override;
    void setRestartPending(bool pending) override;
    void hideThinkingBox() override;
    void showHintResult(bool moveFound) override;
    void showHoldButtonCountdown(double seconds) override;
    void hideHoldButtonCountdown() override;
    void setLessonDialogLeft(bool left) override;
    void showHighScoreEntry() override;
    void hideHighScoreEntry() override;
    void disableGameMenuButton() override;
    // Any thread: done by the window thread at its next frame.
    void enableGameMenuButton() override;
    void updateOptionsPreviewCamera();
    // Leaves the game screen for the one before it.
    void goBack() override;
    void getPickRay(ScenePointer& out) override;
    int32_t getBackBufferWidth() override;
    int32_t getBackBufferHeight() override;
    void toggleMusicStyle() override { musicStyle ^= 1; }
    int32_t getLeadingCommonCardCount() { return clientGame.getLeadingCommonCardCount(); }

    // The clock each frame reads gAppTime from: the process's monotonic clock,
    // or a test's.
    double (*frameClock)() = &getTimeInSeconds;

    // --- State tests and tools read -------------------------------------------------------
    OVScreenManager* getRootWidget() const { return rootWidget.get(); }
    CLIServerSession* getSession() const { return session.get(); }
    CLIGameInstance& getClientGame() { return clientGame; }
    GameCamera& getCamera() { return camera; }
    ParticleManager& getParticleManager() { return particleManager; }
    const gfx::Matrix& getProjection() const { return projection; }
    const LoadingScreen* getLoadingScreen() const { return loadingScreen.get(); }
    GameFrameObjects* getFrameObjects() const { return frameObjects; }
    bool isInterfaceStarted() const { return uiReady; }
    bool isScreenshotRequested() const { return screenshotRequested; }
    uint64_t getFramesDrawn() const { return framesDrawn; }
    int getMusicStyle() const { return musicStyle; }
    int32_t getPendingRequest() const { return pendingRequest; }
    // The clear colour of the next frame.
    uint32_t clearColour() const;
    // Where the widget tree lies: windowed the client rectangle with right and
    // bottom one past the last pixel, full screen the back buffer's pixels.
    UIRect rootRect() const;

private:
    void layoutRootWidget();
    void runLoadingScreen();
    void applyLoadingQuads();
    void drawLoadingQuads();
    void placeCursorQuads(const UIPoint& cursor);
    void applyResolvingHostName();

    CLIChatFilter chatFilter;
    gfx::Matrix projection;
    bool uiReady = false;
    ParticleManager particleManager;
    GameCamera camera;
    std::unique_ptr<CLIServerSession> session;
    std::unique_ptr<plat::Keyring> keyring = plat::makeDesktopKeyring();
    CLIGameInstance clientGame;
    float lastFrameTime = 0;
    std::unique_ptr<CMNLobbyListMessage> lobbyList;
    bool leftButtonDown = false;
    std::unique_ptr<OVScreenManager> rootWidget;
    bool screenshotRequested = false;
    bool showStatistics = false;
    TString cardBackTexture;
    int musicStyle = 0;
    int32_t pendingRequest = 0;
    bool registeredUser = false;
    bool modeSwitching = false;
    uint64_t framesDrawn = 0;

    GameFrameObjects* frameObjects = nullptr;  // owned by the frame
    std::unique_ptr<LoadingScreen> loadingScreen;
    UIPoint lastSoftwareCursor{-1, -1};

    std::unique_ptr<LobbyWorker> lobbyWorker;
    std::unique_ptr<plat::ProgramLauncher> programLauncher;
    // The host name the worker is looking up, waiting for the next frame.
    std::mutex resolvingLock;
    TString resolvingHostName;
    std::atomic<bool> resolvingHostNameWaiting{false};
};

// The one application object while the program runs; null otherwise.
extern GameApp* gGameApp;
