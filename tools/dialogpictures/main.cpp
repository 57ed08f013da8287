// dialog_pictures: draws dialogs offscreen through the GL render device, with
// the generated data and the English texts, and writes them as PNG files:
// a message box, the main menu's options panel with its character preview,
// the tutorial's lesson box and its lesson checklist, the lobby's game
// details dialog, the in-game chat box, and the Internet login dialog's
// five pages.
//
//   dialog_pictures [--out DIR]
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/ChecklistDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameChatDlg.h"
#include "dialogs/GameDetailsDlg.h"
#include "dialogs/GameDetailsLobby.h"
#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/NetLoginDlg.h"
#include "dialogs/OptionsDlg.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNLobbyRecords.h"
#include "platform/Places.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "ui/OVDropDown.h"
#include "ui/OVInputLine.h"
#include "ui/UIApplication.h"

namespace {

using namespace gfx;

constexpr const char* kProgram = "dialog_pictures";

// The 3D scene behind the main menu as its camera sees it (the view along +z
// at height 100), lit like the table, so the options panel's character
// shows where the game draws it.
void mainMenuScene(RenderDevice& device) {
    device.setTransform(TransformKind::View,
                        lookAtLH({120, 100, -250}, {120, 100.001f, 0}, {0, 1, 0}));
    device.setTransform(
        TransformKind::Projection,
        perspectiveFovLH(1.0471976f, float(kPictureWidth) / float(kPictureHeight), 1, 3500));
    device.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
    device.setRenderState(RenderState::Ambient, 0xFF606060u);
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {0.3f, -0.5f, 1};
    device.setLight(0, light);
    device.lightEnable(0, true);
}

// The application's widget root with its four fonts, over the device.
struct Tree {
    explicit Tree(RenderDevice& d) : device(d) {
        for (auto& f : fonts) {
            f->initDeviceObjects(&device);
            f->restoreDeviceObjects();
        }
        root->setRect(0, 0, kPictureHeight - 1, kPictureWidth - 1);
        root->setApp(&app);
        root->setDevice(&device);
        root->setSmallBoldFont(fonts[0].get());
        root->setSmallFont(fonts[1].get());
        root->setMediumFont(fonts[2].get());
        root->setLargeFont(fonts[3].get());
        app.input.root = root.get();
    }
    ~Tree() {
        root.reset();
        for (auto& f : fonts) {
            f->deleteDeviceObjects();
        }
    }

    // A dialog made after start-up, as its creators make it.
    template <class D>
    D* add(std::unique_ptr<D> owned) {
        D* raw = owned.get();
        root->addChild(std::move(owned));
        raw->oneTimeSceneInitAll();
        raw->initDeviceObjectsAll();
        raw->restoreDeviceObjectsAll();
        return raw;
    }

    bool draw(const std::string& path) {
        device.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF2E5F78u, 1.0f, 0);
        device.beginScene();
        mainMenuScene(device);
        root->renderAll();
        device.endScene();
        return saveFrame(kProgram, device, path);
    }

    RenderDevice& device;
    UIApplication app;
    std::unique_ptr<CD3DFont> fonts[4] = {std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 9, 0u),
                                          std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)};
    std::unique_ptr<OVWidget> root = std::make_unique<OVWidget>();
};

bool messageBox(RenderDevice& device, const std::string& outDir) {
    Tree tree(device);
    showMessageBox(u"Connection lost",
                   u"The connection to the game server was lost. Your game has been saved "
                   u"and you can continue it later from the main menu.",
                   tree.root.get(), nullptr, MessageBoxDlg::eIconExclamation, nullptr);
    return tree.draw(outDir + "/dialog-message-box.png");
}

bool optionsPanel(RenderDevice& device, const std::string& outDir) {
    Tree tree(device);
    OptionsDlg* panel = tree.add(std::make_unique<OptionsDlg>(dialogText(u"mainMenu.options")));
    panel->show();
    // A moment into the walk, so the figure is mid-stride.
    panel->frameMoveAll(0.4f);
    return tree.draw(outDir + "/dialog-options.png");
}

bool lessonBox(RenderDevice& device, const std::string& outDir) {
    Tree tree(device);
    LessonDlg* box = tree.add(std::make_unique<LessonDlg>());
    // Where the game screen puts it, with the tutorial's normal colours.
    box->setRect(30, 400, 150, 850);
    box->title = u"Lesson 2 of 6: Dealing from the stock";
    box->setTextColor(0xFFDADADAu);
    box->setBackgroundColor(0xFF000000u);
    box->setText(
        u"Click the stock at the bottom left to deal three cards to the waste pile. "
        u"Play the top card of the waste pile when it fits on a tableau or a common stack.");
    box->showSkipButton();
    return tree.draw(outDir + "/dialog-lesson.png");
}

bool checklist(RenderDevice& device, const std::string& outDir) {
    Tree tree(device);
    auto owned = std::make_unique<ChecklistDlg>();
    owned->setOkText(u"Start Lesson");
    owned->setCancelText(u"End Tutorial");
    ChecklistDlg* box = tree.add(std::move(owned));
    box->setRect(200, 200, 600, 760);
    box->title = u"Klondike Tutorial";
    for (const char16_t* row :
         {u"1) The object of the game", u"2) Dealing from the stock", u"3) The common stacks",
          u"4) Spying on your opponents", u"5) Bonus points", u"6) Winning the game"}) {
        box->addItem(row);
    }
    // Two lessons taken; the third is next.
    box->advance();
    box->advance();
    box->advance();
    box->showModal();
    return tree.draw(outDir + "/dialog-checklist.png");
}

// The login dialog where the main menu puts it, one picture per page, with
// a little typed into the fields. No keyring: nothing is read back.
bool loginPages(RenderDevice& device, const std::string& outDir) {
    bool ok = true;
    auto page = [&](const char* name, auto fill) {
        Tree tree(device);
        NetLoginDlg* dialog = tree.add(std::make_unique<NetLoginDlg>(nullptr, nullptr));
        dialog->setRect(200, 324, 450, 774);
        fill(*dialog);
        ok = tree.draw(outDir + "/dialog-login-" + name + ".png") && ok;
    };
    page("welcome", [](NetLoginDlg& d) { d.showWelcomePage(); });
    page("existing-user", [](NetLoginDlg& d) {
        d.showExistingUserPage();
        d.getUserNameInput()->setText(u"MarshQueen", true);
        d.getPasswordInput()->setText(u"secret", true);
    });
    page("create-account", [](NetLoginDlg& d) {
        d.showCreateAccountPage();
        d.getNewUserNameInput()->setText(u"TideWalker", true);
        d.getNewPasswordInput()->setText(u"secret", true);
        d.getConfirmPasswordInput()->setText(u"secret", true);
        d.getEmailInput()->setText(u"tide@example.net", true);
    });
    page("password-reminder", [](NetLoginDlg& d) {
        d.showPasswordReminderPage();
        d.getReminderEmailInput()->setText(u"tide@example.net", true);
    });
    page("lobby-choice", [](NetLoginDlg& d) {
        CMNLobbyListMessage list;
        int id = 1;
        for (auto [name, count] : {std::pair{u"Harbour", 12}, std::pair{u"Lighthouse", 3},
                                   std::pair{u"Night Owls", 41}}) {
            CMNLobbyInfo lobby;
            lobby.lobbyId = id++;
            lobby.lobbyName = name;
            lobby.count = count;
            list.lobbies.push_back(lobby);
        }
        d.showLobbies(list);
    });
    return ok;
}

// The lobby as the game details dialog sees it: two players in the lobby and
// the local player's open game. Requests are ignored.
class PictureLobby : public GameDetailsLobby {
public:
    PictureLobby() {
        game.gameId = 5;
        game.hostPlayerId = 7;
        game.options.maxPlayers = 3;
        for (auto [id, name] : {std::pair{7, u"ann"}, std::pair{8, u"bob"}}) {
            auto player = std::make_unique<CMNLobbyPlayer>();
            player->playerId = id;
            player->name = name;
            players.addPlayer(player);
        }
    }
    void publishGame(int, int, int, int) override {}
    void onStartGameButtonPress() override {}
    void clearPendingGame() override {}
    void leavePendingGame() override {}
    const CMNLobbyPlayer* findLobbyPlayer(int32_t playerId) const override {
        return players.findPlayer(playerId);
    }
    const CMNLobbyGame* findOpenGame(int32_t gameId) const override {
        return gameId == game.gameId ? &game : nullptr;
    }

    CMNLobbyPlayerList players;
    CMNLobbyGame game;
};

// The creator's dialog after the server created the game and a second
// player joined: settings fixed, Start enabled, a line of chat sent.
bool gameDetails(RenderDevice& device, const std::string& outDir) {
    Tree tree(device);
    PictureLobby lobby;
    CLIServerSession session;
    session.setUserAndPassword(u"ann", TString());
    session.localPlayerId = 7;
    auto owned = std::make_unique<GameDetailsDlg>(&lobby);
    owned->setSession(&session);
    GameDetailsDlg* dialog = tree.add(std::move(owned));
    dialog->isCreator = true;
    dialog->showModal();
    dialog->getDifficultyList()->selectKey(2);
    dialog->onPublishButton();
    CMNGameCreatedMessage created;
    created.gameId = 5;
    created.hostPlayerId = 7;
    dialog->onGameCreated(created);
    CMNGameJoinedMessage joined;
    joined.gameId = 5;
    for (int32_t id : {7, 8}) {
        auto player = std::make_unique<CMNLobbyPlayer>(*lobby.players.findPlayer(id));
        lobby.game.addPlayer(player);
        joined.playerId = id;
        dialog->onBroadcastGameJoined(joined);
    }
    dialog->getChatInput()->setText(u"Hi Bob, ready when you are.", true);
    dialog->onSendButton();
    dialog->getChatInput()->setText(u"Three of us?", true);
    return tree.draw(outDir + "/dialog-game-details.png");
}

// The in-game chat box where the game screen puts it, a line typed.
bool gameChat(RenderDevice& device, const std::string& outDir) {
    Tree tree(device);
    GameChatDlg* box = tree.add(std::make_unique<GameChatDlg>());
    box->setRect(0, 0, 100, 400);
    box->centerInParent();
    box->show();
    box->getChatInput()->setText(u"Good game, well played!", true);
    return tree.draw(outDir + "/dialog-game-chat.png");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path exeDir = plat::executableDirectory();
    std::string outDir;
    if (!parsePictureOptions(kProgram, argc, argv, outDir)) {
        return 2;
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(exeDir.string(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = device.get();
    gResourceManager->deviceCaps = &device->caps();
    gResourceManager->setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });

    bool ok = messageBox(*device, outDir);
    ok = optionsPanel(*device, outDir) && ok;
    ok = lessonBox(*device, outDir) && ok;
    ok = checklist(*device, outDir) && ok;
    ok = gameDetails(*device, outDir) && ok;
    ok = gameChat(*device, outDir) && ok;
    ok = loginPages(*device, outDir) && ok;
    gResourceManager.reset();
    return ok ? 0 : 1;
}
