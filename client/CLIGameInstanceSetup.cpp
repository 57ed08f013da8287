/*
 * Sets up a local game and builds its table in the scene. setupGame picks characters and names for
 * the computer seats, fills the settings, creates the players through setupNewGame and asks for a
 * load. loadGame, run by the loader thread, then places the common piles, the Speed Frog path and
 * piles, and calls buildSeat for each player to add a character and that seat's piles. Each placed
 * object goes into sceneObjects as owned or borrowed, and disposeSceneObject decides per entry
 * whether it is freed, returned to the card pool or left to its owner.
 */
#include <algorithm>
#include <array>

#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "engine/PooledModel.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneLight.h"
#include "platform/Random.h"
#include "rules/CMNGameSetup.h"

namespace {

// Keys for localized computer names; pickName relies on each list having exactly 14 entries.
constexpr std::array<const char16_t*, 14> kMaleNameKeys = {
    u"cliGame.maleNameMark",    u"cliGame.maleNameJim",   u"cliGame.maleNameSam",
    u"cliGame.maleNameFrank",   u"cliGame.maleNameTom",   u"cliGame.maleNameJames",
    u"cliGame.maleNameMichael", u"cliGame.maleNameJacob", u"cliGame.maleNameDavid",
    u"cliGame.maleNameDimitri", u"cliGame.maleNameJoe",   u"cliGame.maleNameZachary",
    u"cliGame.maleNameWilliam", u"cliGame.maleNameBob",
};

constexpr std::array<const char16_t*, 14> kFemaleNameKeys = {
    u"cliGame.femaleNameMary",    u"cliGame.femaleNameKate",    u"cliGame.femaleNameAna",
    u"cliGame.femaleNameBeth",    u"cliGame.femaleNameElena",   u"cliGame.femaleNameNikki",
    u"cliGame.femaleNameAmalia",  u"cliGame.femaleNameCorinne", u"cliGame.femaleNameMadison",
    u"cliGame.femaleNameAlexis",  u"cliGame.femaleNameAmber",   u"cliGame.femaleNameHaley",
    u"cliGame.femaleNameJasmine", u"cliGame.femaleNameHannah",
};

// Draws before a computer name gives up on chance and takes the first free one.
constexpr int kNameDraws = 64;

// Opponents' piles are drawn at this scale, seat zero's at full size.
constexpr float kOpponentScale = 0.2f;
// Heights of the piles for seat zero and for opponents.
constexpr float kSeatZeroHeight = 2.0f;
constexpr float kOpponentHeight = 4.3f;
// Half a turn in radians, used as the yaw that turns the seat zero character around.
constexpr float kPi = 3.14159f;

// The Speed Frog path, one point per progress step.
constexpr std::array<gfx::Vec3, CLIGameInstance::kFrogPathLength> kFrogPathPoints = {{
    {-505, 1, -100}, {-505, 1, -70}, {-505, 1, -40}, {-505, 1, -10}, {-505, 1, 20},  {-505, 1, 50},
    {-469, 1, 50},   {-433, 1, 50},  {-433, 1, 20},  {-397, 1, 20},  {-361, 1, 20},  {-361, 1, 50},
    {-325, 1, 50},   {-289, 1, 50},  {-289, 1, 20},  {-253, 1, 20},  {-217, 1, 20},  {-217, 1, 50},
    {-217, 1, 80},   {-217, 1, 110}, {-217, 6, 177}, {-217, 6, 211}, {-181, 6, 211}, {-91, 9, 214},
    {-58, 9, 214},   {-22, 9, 214},  {-22, 9, 247},  {-22, 9, 278},  {-22, 9, 309},  {-22, 9, 342},
    {14, 9, 342},    {47, 9, 342},   {80, 9, 342},   {113, 9, 342},  {146, 9, 342},  {179, 9, 342},
    {215, 9, 342},   {215, 9, 312},  {215, 9, 280},  {215, 9, 249},  {215, 9, 218},  {215, 9, 187},
    {179, 9, 187},   {143, 9, 187},  {143, 9, 217},  {143, 9, 247},
}};

// 13 In The Middle's four tableaux: x at seat 0, and the small card step
// count at seats 1 to 3.
constexpr float kThirteenTableauX[4] = {-260, -170, 10, 100};
constexpr int32_t kThirteenTableauStep[4] = {1, 2, 4, 5};

// Gives empty text when there is no resource manager.
TString localText(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

TString pickName(const std::array<const char16_t*, 14>& keys) {
    // The modulus matches the 14 keys, so each draw picks one of them.
    return localText(keys[static_cast<size_t>(plat::randomNext() % 14)]);
}

int32_t characterFromConfig(const TString& value) {
    // Config value "1", "2" or "3" chooses punker, surfer or cat; any other value, including the
    // default "0", gives the lizard.
    if (value == u"1") {
        return eSkinModelTypePunker;
    }
    if (value == u"2") {
        return eSkinModelTypeSurfer;
    }
    if (value == u"3") {
        return eSkinModelTypeCat;
    }
    return eSkinModelTypeLizard;
}

bool isMaleKind(int32_t kind) {
    // Lizard and surfer take male names; the other kinds take female names.
    return kind == eSkinModelTypeLizard || kind == eSkinModelTypeSurfer;
}

// The x of the row of small piles of seat 1, 2 or 3.
float rowOrigin(int32_t seat) {
    // Seat 1 starts at -520, seat 2 at -380, seat 3 at -240.
    return static_cast<float>((seat - 1) * 140 - 520);
}

void placePile(CMNCardStack* stack, const gfx::Vec3& at, bool seatZero) {
    // Piles that are not client stacks are left alone.
    CLIStack* pile = dynamic_cast<CLIStack*>(stack);
    if (pile == nullptr) {
        return;
    }
    // Only seat zero's piles are full size and can be picked.
    pile->setScale(seatZero ? 1.0f : kOpponentScale);
    pile->setPosition(at.x, at.y, at.z);
    pile->setDefaultPickable(seatZero);
    pile->setPickable(seatZero);
}

}  // namespace

TString pickMaleName() {
    return pickName(kMaleNameKeys);
}

TString pickFemaleName() {
    return pickName(kFemaleNameKeys);
}

// ---------------------------------------------------------------------------
// Local set-up

namespace {

// A computer name that differs from every name taken. Chance decides first,
// as it always has; a string table with too few distinct names cannot stall
// the set-up, the first free name is taken instead, and the seat number
// makes the name unique when there is none.
TString pickComputerName(bool male, const std::vector<TString>& taken, int32_t seat) {
    auto isFree = [&taken](const TString& name) {
        return std::find(taken.begin(), taken.end(), name) == taken.end();
    };
    TString name;
    for (int draw = 0; draw < kNameDraws; ++draw) {
        name = male ? pickMaleName() : pickFemaleName();
        if (isFree(name)) {
            return name;
        }
    }
    // After the random draws, the keys are tried in table order.
    for (const char16_t* key : male ? kMaleNameKeys : kFemaleNameKeys) {
        TString candidate = localText(key);
        if (isFree(candidate)) {
            return candidate;
        }
    }
    gLog.logMessage(eLogLevelInfo,
                    u"CLIGameInstance::setupGame--> no free computer name for seat [%d]", seat);
    // Last resort: the last drawn name plus the seat counted from 1, so seat 2 gets the name
    // followed by " 3".
    TString numbered = name;
    numbered += u' ';
    numbered += intToTString(seat + 1);
    return numbered;
}

}  // namespace

void CLIGameInstance::setupGame(int32_t numPlayers, GameType requestedType, int32_t& difficulty,
                                int32_t& duration, bool continueSeries) {
    // Keeps at least one and at most four players.
    numPlayers = std::clamp(numPlayers, 1, 4);

    const int32_t localKind = characterFromConfig(gConfig.getConfigValue(u"localCharacter", u"0"));
    std::array<int32_t, 3> otherKinds{};
    size_t filled = 0;
    // Each kind from lizard to cat except the local player's goes into otherKinds, in enum order.
    for (int32_t kind = eSkinModelTypeLizard; kind <= eSkinModelTypeCat; ++kind) {
        if (kind != localKind) {
            otherKinds[filled++] = kind;
        }
    }
    // 200 random swaps of two different slots shuffle the opponents' kinds. When both draws match,
    // the second is moved on by 1 or 2 so the pair differs: a first of 2 gives a second of 0 or 1.
    for (int swap = 0; swap < 200; ++swap) {
        const int first = plat::randomNext() % 3;
        int second = plat::randomNext() % 3;
        if (first == second) {
            second = (first + 1 + plat::randomNext() % 2) % 3;
        }
        std::swap(otherKinds[static_cast<size_t>(first)], otherKinds[static_cast<size_t>(second)]);
    }

    // A new game starts with no high score to add and no name entered.
    setAddHighScore(false);
    highScoreNameEntered = false;

    // The current settings are the base; setupGameSettings fills them for the requested type, then
    // the caller's player count, type, duration and difficulty override what it chose.
    CMNGameSettings chosen = settings;
    setupGameSettings(requestedType, chosen);
    chosen.numPlayers = numPlayers;
    chosen.numOpponents = numPlayers - 1;
    chosen.requestedGameType = requestedType;
    chosen.duration = duration;
    chosen.difficulty = difficulty;

    // A new series forgets the characters of earlier seats.
    if (!continueSeries) {
        seriesResults.seatCharacters.clear();
    }

    const TString playerOne = localText(u"cliGame.playerOne");
    TString localName = gConfig.getConfigValue(u"playername", playerOne);
    // An empty configured name falls back to the localized player-one text.
    if (localName.empty()) {
        localName = playerOne;
    }

    std::vector<TString> names;
    std::vector<CMNNewPlayer> seats;
    for (int32_t seat = 0; seat < numPlayers; ++seat) {
        const size_t at = static_cast<size_t>(seat);
        // A seat carries over only when each series list has an entry for it; otherwise it is made
        // new, and that is logged.
        const bool continued = continueSeries && at < seriesResults.seatPlayerIds.size() &&
                               at < seriesResults.seatNames.size() &&
                               at < seriesResults.seatCharacters.size();
        if (continueSeries && !continued) {
            gLog.logMessage(eLogLevelInfo,
                            u"CLIGameInstance::setupGame--> series has no seat [%d]; new player",
                            seat);
        }
        int32_t id = 0;
        TString name;
        int32_t kind = 0;
        if (continued) {
            id = seriesResults.seatPlayerIds[at];
            name = seriesResults.seatNames[at];
            kind = seriesResults.seatCharacters[at];
        } else if (seat == 0) {
            id = getNextObjectID();
            name = localName;
            kind = localKind;
        } else {
            id = getNextObjectID();
            // Computer seats take the shuffled kinds in order; std::min keeps the index within the
            // three slots.
            kind = otherKinds[static_cast<size_t>(std::min(seat - 1, 2))];
            // The names given so far plus the local name count as taken, so no computer shares a
            // name with another seat.
            std::vector<TString> taken = names;
            taken.push_back(localName);
            name = pickComputerName(isMaleKind(kind), taken, seat);
            // Only computer seats add their kind to the series list here.
            seriesResults.seatCharacters.push_back(kind);
        }
        names.push_back(name);
        CMNNewPlayer sitting;
        sitting.playerId = id;
        sitting.name = name;
        sitting.character = kind;
        sitting.isComputer = seat != 0;
        seats.push_back(std::move(sitting));
    }

    // The deal draws from the random generator where it stands.
    setupNewGame(*this, chosen, seats, std::nullopt);
    // The first player becomes the local player.
    localPlayer = players.empty() ? nullptr : dynamic_cast<CLIPlayer*>(players.front().get());

    // On easy and normal each player gets its index passed to raiseLowCards; other difficulties
    // leave the deal as it was dealt.
    if (settings.difficulty == eDifficultyEasy || settings.difficulty == eDifficultyNormal) {
        for (size_t i = 0; i < players.size(); ++i) {
            players[i]->raiseLowCards(static_cast<uint8_t>(i));
        }
    }
    if (!continueSeries) {
        // Only a new series is started here; a continued one just counts one more game below.
        startSeries(duration, numPlayers);
    }

    requestGameLoad();
    endStage = 0;
    undoTracking = true;
    if (continueSeries) {
        ++seriesResults.gamesPlayed;
    } else {
        seriesResults.gamesPlayed = 0;
    }
}

// ---------------------------------------------------------------------------
// The table build (loader thread)

void CLIGameInstance::loadGame() {
    // The build can be abandoned before it starts and again before each seat, which leaves the
    // table partly built.
    if (shouldAbandonBuild()) {
        return;
    }
    // The solver runs for local games other than Spider, and not while a paused tutorial holds the
    // game.
    if (isLocalGame() && settings.gameType != GameType::Spider && gAISolverManager != nullptr &&
        !(tutorialMode && getClientTutorial().isGamePaused())) {
        gAISolverManager->startGame(*this);
    }

    for (size_t i = 0; i < commonStacks.size(); ++i) {
        CLIStack* pile = dynamic_cast<CLIStack*>(commonStacks[i].get());
        if (pile == nullptr) {
            continue;
        }
        const int32_t index = static_cast<int32_t>(i);
        pile->setDefaultPickable(true);
        pile->setPickable(true);
        // Four piles per row, 90 apart in x and 100 apart in z per row: pile 5 sits at x 10, z
        // 107.
        pile->setPosition(static_cast<float>(90 * (index % 4) - 80), 9.0f,
                          static_cast<float>(100 * (index / 4) + 7));
        pile->layoutCards(false);
        addSceneObject(static_cast<SceneObject*>(pile));
    }
    // Extra stacks join the scene disabled and unpickable.
    for (std::unique_ptr<CMNCardStack>& stack : extraStacks) {
        CLIStack* pile = dynamic_cast<CLIStack*>(stack.get());
        if (pile == nullptr) {
            continue;
        }
        pile->setDefaultPickable(false);
        pile->setPickable(false);
        pile->enabled = false;
        pile->layoutCards(false);
        addSceneObject(static_cast<SceneObject*>(pile));
    }

    // The frog path is copied only when empty, so a second build keeps the path it has.
    if (settings.gameType == GameType::SpeedFrog && frogPath.empty()) {
        frogPath.assign(kFrogPathPoints.begin(), kFrogPathPoints.end());
    }

    for (size_t i = 0; i < speedFrogCommonStacks.size(); ++i) {
        CLIStack* pile = dynamic_cast<CLIStack*>(speedFrogCommonStacks[i].get());
        if (pile == nullptr) {
            continue;
        }
        const int32_t index = static_cast<int32_t>(i);
        pile->setDefaultPickable(false);
        pile->setPickable(false);
        // Same grid as the common piles but without the 7 added to z, and never pickable.
        pile->setPosition(static_cast<float>(90 * (index % 4) - 80), 9.0f,
                          static_cast<float>(100 * (index / 4)));
        pile->layoutCards(false);
        addSceneObject(static_cast<SceneObject*>(pile));
    }
    // The Speed Frog deck sits at full scale beside the piles and cannot be picked.
    if (CLIStack* deck = dynamic_cast<CLIStack*>(speedFrogDeck.get())) {
        deck->setDefaultPickable(false);
        deck->setPickable(false);
        deck->setScale(1.0f);
        deck->setPosition(40.0f, 9.0f, 150.0f);
        deck->layoutCards(false);
        addSceneObject(static_cast<SceneObject*>(deck));
    }

    // The frogs of an earlier build of this table (a second load in a row)
    // stand nowhere any more: the new frogs stack only on each other.
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        if (CLIPlayer* seat = dynamic_cast<CLIPlayer*>(player.get())) {
            seat->removeFrog();
        }
    }
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        if (shouldAbandonBuild()) {
            return;
        }
        buildSeat(*player);
    }

    // The middle pile count starts at 13 for the new table before the scene list is restored.
    lowestMiddlePileCount = 13;
    restoreSceneList();
}

void CLIGameInstance::buildSeat(CMNPlayer& player) {
    CLIPlayer* seatPlayer = dynamic_cast<CLIPlayer*>(&player);
    const int32_t seat = player.getSeat();
    const bool seatZero = seat == 0;
    // Opponent piles are placed along their row from r; seat zero uses fixed positions.
    const float r = seatZero ? 0.0f : rowOrigin(seat);

    auto character = std::make_unique<CharacterObject>();
    character->game = this;
    character->device = device;
    character->camera = camera;
    character->particles = particleManager;
    // The character is given the game, device, camera and particles before init.
    character->init(device);
    const int32_t kind = player.getCharacter();
    character->setSkinModelType(kind);
    character->setModelScale(1.0f);
    // Only kinds from lizard to cat are positioned; any other kind keeps the position it had after
    // init.
    if (kind >= eSkinModelTypeLizard && kind <= eSkinModelTypeCat) {
        if (seatZero) {
            // Seat zero's character is turned round by yaw kPi, and the lizard stands 10 further
            // along z.
            character->setPosition(-400.0f, 1150.0f, kind == eSkinModelTypeLizard ? 100.0f : 90.0f);
            character->yaw = kPi;
            character->pitch = 0.0f;
            character->roll = 0.0f;
        } else {
            character->setPosition(r, 1152.3f, 370.0f);
            character->yaw = 0.0f;
            character->pitch = 0.0f;
            character->roll = 0.0f;
        }
    }
    character->setStateChanged(false);
    if (seatPlayer != nullptr) {
        seatPlayer->setCharacterObject(character.get());
    }
    addSceneObject(std::move(character));

    // The deck is in the scene but disabled, unpickable and placed far outside the table.
    if (CLIStack* deck = dynamic_cast<CLIStack*>(player.getDeck())) {
        deck->enabled = false;
        deck->setPosition(-200000.0f, -200000.0f, -200000.0f);
        deck->setDefaultPickable(false);
        deck->setPickable(false);
        addSceneObject(static_cast<SceneObject*>(deck));
    }

    const float y = seatZero ? kSeatZeroHeight : kOpponentHeight;
    const GameType type = settings.gameType;
    auto addPile = [this](CMNCardStack* stack) {
        if (CLIStack* pile = dynamic_cast<CLIStack*>(stack)) {
            pile->layoutCards(false);
            addSceneObject(static_cast<SceneObject*>(pile));
        }
    };

    if (CMNCardStack* spiderStock = player.getSpiderStock()) {
        // Spider stock and stock go to the same spot.
        placePile(spiderStock, seatZero ? gfx::Vec3{-450, y, 20} : gfx::Vec3{r, y, 325}, seatZero);
        addPile(spiderStock);
    }
    if (CMNCardStack* stock = player.getStock()) {
        placePile(stock, seatZero ? gfx::Vec3{-450, y, 20} : gfx::Vec3{r, y, 325}, seatZero);
        addPile(stock);
    }
    if (CMNCardStack* waste = player.getWaste()) {
        placePile(waste, seatZero ? gfx::Vec3{-375, y, 20} : gfx::Vec3{r + 12, y, 325}, seatZero);
        addPile(waste);
    }

    const int32_t numFreeCells = player.getNumFreeCells();
    float cellX0 = -444.0f;
    float cellStep = 70.0f;
    // Free cells start at -444 with step 70 for any count but 5 or 6; 5 cells start at -490, and 6
    // start at -512 with step 68, so the sixth sits at -172.
    if (numFreeCells == 6) {
        cellX0 = -512.0f;
        cellStep = 68.0f;
    } else if (numFreeCells == 5) {
        cellX0 = -490.0f;
    }
    for (int32_t i = 0; i < numFreeCells; ++i) {
        const float fi = static_cast<float>(i);
        CMNCardStack* cell = player.getFreeCell(i);
        // Opponent cells sit 12 apart, starting 12 left of the row origin.
        placePile(cell,
                  seatZero ? gfx::Vec3{cellX0 + fi * cellStep, y, 20}
                           : gfx::Vec3{r + 12 * fi - 12, y, 325},
                  seatZero);
        addPile(cell);
    }

    const bool thirteen = type == GameType::Thirteen;
    const bool spider = type == GameType::Spider;
    // Freecell and Spider tableaux start further left; Spider columns are 75 apart, the others 90.
    const float tableauX0 = (type == GameType::Freecell || spider) ? -440.0f : -350.0f;
    const float tableauStep = spider ? 75.0f : 90.0f;
    for (int32_t i = 0; i < player.getNumTableaus(); ++i) {
        const float fi = static_cast<float>(i);
        gfx::Vec3 at;
        if (thirteen) {
            // 13 In The Middle uses four fixed columns, and tableaux past the fourth share the
            // last. Example: seat 2, column 2 goes to -380 + 12 * 4 = -332.
            const size_t column = static_cast<size_t>(std::min(i, 3));
            at = seatZero ? gfx::Vec3{kThirteenTableauX[column], y, -100}
                          : gfx::Vec3{r + 12.0f * static_cast<float>(kThirteenTableauStep[column]),
                                      y, 301};
        } else if (seatZero) {
            at = {tableauX0 + fi * tableauStep, y, -100};
        } else {
            // Opponent Spider tableaux start 16 left of the row origin.
            at = {(spider ? r - 16 : r) + 12 * fi, y, 301};
        }
        CMNCardStack* tableau = player.getTableau(i);
        placePile(tableau, at, seatZero);
        if (CLIStack* pile = dynamic_cast<CLIStack*>(tableau); pile != nullptr && !seatZero) {
            pile->enabled = true;
        }
        addPile(tableau);
    }
    if (CMNCardStack* middle = player.getThirteenPile()) {
        placePile(middle, seatZero ? gfx::Vec3{-80, y, -146} : gfx::Vec3{r + 36, y, 293}, seatZero);
        if (CLIStack* pile = dynamic_cast<CLIStack*>(middle)) {
            pile->enabled = true;
        }
        addPile(middle);
    }

    // Each client seat but the local player's gets a seat marker.
    if (seatPlayer != nullptr && seatPlayer != localPlayer) {
        seatPlayer->createSeatMarker();
    }

    if (type == GameType::SpeedFrog) {
        // Speed Frog disables and locks stock and waste and gives each client seat a frog.
        for (CMNCardStack* stack : {player.getStock(), player.getWaste()}) {
            if (CLIStack* pile = dynamic_cast<CLIStack*>(stack)) {
                pile->enabled = false;
                pile->setDefaultPickable(false);
                pile->setPickable(false);
            }
        }
        if (seatPlayer != nullptr) {
            seatPlayer->createFrog(device);
        }
    }
}

// ---------------------------------------------------------------------------
// The scene list

void CLIGameInstance::addSceneObject(std::unique_ptr<SceneObject> object) {
    if (!object) {
        return;
    }
    // Owned entries keep the object alive in owned; object is the pointer used for lookups.
    SceneEntry entry;
    entry.object = object.get();
    entry.owned = std::move(object);
    sceneObjects.push_back(std::move(entry));
}

void CLIGameInstance::addSceneObject(SceneObject* object) {
    // A second build of the same table (two loads asked for in a row) meets
    // the piles it placed the first time: each is listed once.
    if (object == nullptr || isInScene(object)) {
        return;
    }
    SceneEntry entry;
    entry.object = object;
    sceneObjects.push_back(std::move(entry));
}

// Linear search by pointer.
bool CLIGameInstance::isInScene(const SceneObject* object) const {
    for (const SceneEntry& entry : sceneObjects) {
        if (entry.object == object) {
            return true;
        }
    }
    return false;
}

void CLIGameInstance::removeSceneObject(SceneObject* object) {
    for (auto it = sceneObjects.begin(); it != sceneObjects.end(); ++it) {
        if (it->object == object) {
            // The entry leaves the list before disposal; removal releases only the mesh, while
            // clearSceneObjects deletes device objects.
            SceneEntry entry = std::move(*it);
            sceneObjects.erase(it);
            entry.object->releaseMesh();
            disposeSceneObject(std::move(entry));
            return;
        }
    }
}

void CLIGameInstance::clearSceneObjects() {
    // Drains from the front one entry at a time, so each entry is off the list before it is
    // disposed.
    while (!sceneObjects.empty()) {
        SceneEntry entry = std::move(sceneObjects.front());
        sceneObjects.pop_front();
        entry.object->deleteDeviceObjects();
        disposeSceneObject(std::move(entry));
    }
}

void CLIGameInstance::addLight(std::unique_ptr<SceneLight> light) {
    if (light) {
        lights.push_back(std::move(light));
    }
}

void CLIGameInstance::disposeSceneObject(SceneEntry entry) {
    if (entry.object == nullptr) {
        return;
    }
    // The camera target and the held hand are cleared so neither keeps pointing at a disposed
    // object.
    if (camera != nullptr) {
        camera->clearTarget(entry.object);
    }
    if (entry.object == heldHand) {
        heldHand = nullptr;
    }
    if (entry.object->kind == eSceneObjectCard) {
        // A card is the game's, not the scene's: it goes back to the pool.
        if (entry.owned) {
            (void)entry.owned.release();
        }
        // Ownership was let go without deleting, so the card is handed to releaseCard and not also
        // freed by the entry.
        CMNCard* card = dynamic_cast<CMNCard*>(entry.object);
        releaseCard(card);
        return;
    }
    // A borrowed object (a pile the rules still own) is left to its owner.
    entry.owned.reset();
}

// ---------------------------------------------------------------------------
// Resources and the head-up display

void CLIGameInstance::preloadTableResources() {
    if (!gResourceManager) {
        return;
    }
    ResourceManager& resources = *gResourceManager;
    // Table meshes for both terrains are loaded up front.
    resources.loadXMeshResource(u"terrain.x");
    resources.loadXMeshResource(u"terrainSF.x");

    // The same default as the cards themselves, so the faces preloaded are
    // the ones drawn.
    const int32_t cardSet =
        tStringToInt(gConfig.getConfigValue(u"cfgCardSet", intToTString(kDefaultCardSet)));
    // Set 1 or below uses the plain prefix "card"; set 3 uses "card3".
    TString prefix = u"card";
    if (cardSet > 1) {
        prefix += intToTString(cardSet);
    }
    // All 52 faces: suits 1 to 4, ranks 1 to 13.
    for (int32_t suit = 1; suit <= 4; ++suit) {
        for (int32_t rank = 1; rank <= 13; ++rank) {
            TString face;
            buildCardTextureName(face, prefix, suit, rank);
            resources.fetchTextureIndex(face);
        }
    }
    for (const char16_t* texture :
         {u"cardColorRed.png", u"cardColorBlue.png", u"cardColorDealer.png", u"cardColorGreen.png",
          u"cardColorYellow.png", u"cardSlotGeneric.png", u"PlayerBoxYellow.png",
          u"PlayerBoxGreen.png", u"PlayerBoxBlue.png", u"cardSlotGeneric.png", u"Particle.bmp",
          u"smoke.particle.bmp"}) {
        resources.fetchTextureIndex(texture);
    }
    // The shared vertex buffers for cards and player boxes are built last.
    resources.createCardVertexBuffer();
    resources.createPlayerBoxVertexBuffer();
}

void CLIGameInstance::layoutHudAndTerrain() {
    layoutPlayerList();
    if (settings.gameType == GameType::Thirteen) {
        lowestMiddlePileCount = 13;
    }
    terrain.setMode(settings.gameType == GameType::SpeedFrog ? eTableSpeedFrog : eTableNormal);
}

void CLIGameInstance::layoutPlayerList() {
    UIQuadManager& list = hudQuads[kHudPlayerList];
    // The extra row count is the player count, never negative; left, right and top stay as they
    // were.
    const int32_t extraRows = std::max(getNumPlayers(), 0);
    list.setRect(list.getLeft(), list.getRight(), list.getTop(), list.getTop() + 18.0f, extraRows);
}

// ---------------------------------------------------------------------------
// Removing a player

void CLIGameInstance::removePlayer(int32_t playerId) {
    // Looks the player up by id; an unknown id changes nothing.
    auto found = std::find_if(players.begin(), players.end(),
                              [playerId](const std::unique_ptr<CMNPlayer>& player) {
                                  return player->getID() == playerId;
                              });
    if (found == players.end()) {
        return;
    }
    std::unique_ptr<CMNPlayer> player = std::move(*found);
    players.erase(found);
    // The local pointer is cleared before the player is deleted, so it never points at a deleted
    // player.
    if (player.get() == localPlayer) {
        localPlayer = nullptr;
    }
    // The piles go through destroyStack when the player is deleted, which
    // marks them dead for the next frame update; the character and the seat
    // marker are marked by the player itself. Nothing is freed here, so
    // nothing is freed twice.
    player.reset();
}
