/*
 * ResourceManager is tested through ResourceScope, which provides a ready manager and a temporary
 * home, and sometimes through a bare manager pointed at made-up folders. The tests cover where
 * each folder points, texture and mesh tables that hand out stable indices until
 * invalidateDeviceObjects empties them, exact card and player-box vertex data, localized text and
 * date formatting, saving the window size to the settings file, and pools of character and frog
 * models. A fake model factory counts creations, deletions and loads, so tests can trace how the
 * pools lend out, reuse, evict and reload models.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ResourceManager.h"
#include "net/NewsManager.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/SettingsFile.h"
#include "rules/CLIHighScoreFile.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/TempHome.h"

namespace {

// Binary mode writes the text byte for byte, with no newline conversion on any platform.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A two-triangle mesh with one plain material and one that names a texture.
const char* const kTwoMaterialMesh = R"(xof 0303txt 0032
Mesh Quad {
 4;
 0.0;0.0;0.0;,
 1.0;0.0;0.0;,
 0.0;1.0;0.0;,
 1.0;1.0;0.0;;
 2;
 3;0,1,2;,
 3;1,3,2;;
 MeshMaterialList {
  2;
  2;
  0,
  1;;
  Material {
   1.0;0.0;0.0;1.0;;
   5.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
  }
  Material {
   1.0;1.0;1.0;1.0;;
   0.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
   TextureFilename {
    "cardBack02.png";
   }
  }
 }
}
)";

}  // namespace

// When a data folder sits beside the program, every folder the game reads from resolves to that
// one path, with a trailing slash.
TEST(ResourceFolders, DataFolderBesideTheProgramServesEveryReadFolder) {
    ResourceScope scope;
    ResourceManager& rm = scope.manager();
    const TString data = TString::fromUtf8(plat::executableDirectory() + "/data/");
    for (const TString& folder :
         {rm.getXFileDirectory(), rm.getTextureDirectory(), rm.getMusicDirectory(),
          rm.getLanguageDirectory(), rm.getResourceDirectory(), rm.getPolicyDirectory()}) {
        EXPECT_EQ(folder.toUtf8(), data.toUtf8());
    }
    // What the game writes goes to the desktop's data folder, never beside the program.
    const TString written = TString::fromUtf8(plat::dataWriteDirectory() + "/");
    for (const TString& folder :
         {rm.getScreenshotDirectory(), rm.getHighScoreDirectory(), rm.getNewsDirectory()}) {
        EXPECT_EQ(folder.toUtf8(), written.toUtf8());
    }
    // The write folder must exist after setup, so the game can save into it straight away.
    EXPECT_TRUE(plat::fileExists(plat::dataWriteDirectory()));
}

TEST(ResourceFolders, WithoutDataFolderEveryFolderPointsIntoTheDevelopmentTree) {
    TempHome home;
    ResourceManager rm;
    // The home's bin folder has no data folder, so every folder falls back to the tree path given
    // second; only the music and language folders end with a slash.
    rm.setDirectoriesFrom(home.path() + "/bin", "/src/tree");
    const struct {
        TString folder;
        const char* expected;
    } cases[] = {
        {rm.getXFileDirectory(), "/src/tree/data/xfiles"},
        {rm.getTextureDirectory(), "/src/tree/data/textures"},
        {rm.getMusicDirectory(), "/src/tree/data/Audio/music/"},
        {rm.getLanguageDirectory(), "/src/tree/languagedll/"},
        {rm.getResourceDirectory(), "/src/tree/data/resources"},
        {rm.getPolicyDirectory(), "/src/tree/data/policy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder.toUtf8(), c.expected);
    }
}

// The high-score file and the news manager are registered before the folders are set, so setting
// the folders must pass the write folder on to both of them.
TEST(ResourceFolders, HighScoreAndNewsStoresReceiveTheirFolders) {
    TempHome home;
    CLIHighScoreFile scores;
    NewsManager news;
    ResourceManager rm;
    rm.setHighScoreFile(&scores);
    rm.setNewsManager(&news);
    rm.setDirectoriesFrom(home.path(), home.path());
    EXPECT_EQ(scores.getPath().toUtf8(), plat::dataWriteDirectory() + "/trelhigscores.dat");
    // rfind at position 0 is a prefix test: the news file must lie inside the write folder.
    EXPECT_EQ(news.getNewsFilePath().rfind(plat::dataWriteDirectory(), 0), 0u);
}

// Indices are handed out in the order names are first fetched, and fetching a name again returns
// its existing index.
TEST(ResourceTextures, OneNameOneIndexUntilTheTablesAreEmptied) {
    ResourceScope scope;
    ResourceManager& rm = scope.manager();
    const int back = rm.fetchTextureIndex(u"cardBack01.png");
    const int slot = rm.fetchTextureIndex(u"cardSlotGeneric.png");
    EXPECT_EQ(back, 0);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(rm.fetchTextureIndex(u"cardBack01.png"), back);
    ASSERT_NE(rm.getTexture(back), nullptr);
    EXPECT_EQ(rm.getTexture(back)->width(), 160u);

    // Names are exact: another spelling is another file, here a missing one.
    EXPECT_EQ(rm.fetchTextureIndex(u"CARDBACK01.png"), -1);
    // A missing file gives -1 each time and never takes a slot, so the count stays at 2.
    EXPECT_EQ(rm.fetchTextureIndex(u"noSuchPicture.png"), -1);
    EXPECT_EQ(rm.fetchTextureIndex(u"noSuchPicture.png"), -1);
    EXPECT_EQ(rm.getTextureCount(), 2);

    // Negative indices and indices at or past the count give null from both tables.
    for (int index : {-1, 2, 1000, -7}) {
        EXPECT_EQ(rm.getTexture(index), nullptr) << index;
        EXPECT_EQ(rm.getMeshRecord(index), nullptr) << index;
    }

    // Invalidating empties the texture table; after a restore the table fills again as names are
    // fetched, so the first name fetched gets index 0 again.
    EXPECT_EQ(rm.invalidateDeviceObjects(), 0);
    EXPECT_EQ(rm.getTextureCount(), 0);
    EXPECT_EQ(rm.getTexture(back), nullptr);
    EXPECT_EQ(rm.restoreDeviceObjects(), 0);
    EXPECT_EQ(rm.fetchTextureIndex(u"cardSlotGeneric.png"), 0);
}

TEST(ResourceMeshes, MaterialsKeepTheirOrderAndTexturelessSubsetsGetMinusOne) {
    ResourceScope scope;
    ResourceManager& rm = scope.manager();
    rm.setXFileDirectory(TString::fromUtf8(scope.home().path()));
    writeText(scope.home().path() + "/quad.x", kTwoMaterialMesh);

    // The first mesh gets index 0, and loading the same file again returns that index without
    // adding an entry.
    const int mesh = rm.loadXMeshResource(u"quad.x");
    ASSERT_EQ(mesh, 0);
    EXPECT_EQ(rm.loadXMeshResource(u"quad.x"), mesh);
    const MeshRecord* record = rm.getMeshRecord(mesh);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->subsetCount, 2u);
    ASSERT_EQ(record->textureIndices.size(), 2u);
    // The plain material has no texture, so its subset gets -1; the second material's texture goes
    // through the shared texture table, so its index matches a direct fetch of the same name.
    EXPECT_EQ(record->textureIndices[0], -1);
    EXPECT_EQ(record->textureIndices[1], rm.fetchTextureIndex(u"cardBack02.png"));
    EXPECT_FLOAT_EQ(record->materials[0].diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(record->materials[0].power, 5.0f);
    EXPECT_EQ(record->mesh->faceCount(), 2u);

    // A missing file gives -1 and does not count as a mesh.
    EXPECT_EQ(rm.loadXMeshResource(u"missing.x"), -1);
    EXPECT_EQ(rm.getMeshCount(), 1);

    rm.setXFileDirectory(TString::fromUtf8(plat::dataDirectory()));
    // Meshes from another folder go into the same table, so Heart.x takes the next index, 1.
    EXPECT_EQ(rm.loadXMeshResource(u"Heart.x"), 1);
}

TEST(ResourceQuads, CardAndPlayerBoxVerticesAreExact) {
    ResourceScope scope;
    ResourceManager& rm = scope.manager();
    rm.createCardVertexBuffer();
    rm.createPlayerBoxVertexBuffer();
    // Each vertex is eight floats: position, normal and texture coordinates, 32 bytes in all. The
    // card has 8 vertices (256 bytes): a top face with normal up, and a back face 0.001 lower with
    // normal down and u mirrored. Texture coordinates are inset by 0.0005 from 0 and 1.
    const float card[8][8] = {
        {-25, 0, -40, 0, 1, 0, 0.0005f, 0.9995f},
        {-25, 0, 40, 0, 1, 0, 0.0005f, 0.0005f},
        {25, 0, -40, 0, 1, 0, 0.9995f, 0.9995f},
        {25, 0, 40, 0, 1, 0, 0.9995f, 0.0005f},
        {25, -0.001f, -40, 0, -1, 0, 0.0005f, 0.9995f},
        {25, -0.001f, 40, 0, -1, 0, 0.0005f, 0.0005f},
        {-25, -0.001f, -40, 0, -1, 0, 0.9995f, 0.9995f},
        {-25, -0.001f, 40, 0, -1, 0, 0.9995f, 0.0005f},
    };
    // The player box is one face of 4 vertices (128 bytes), 125 wide and 210 deep, with the same
    // inset.
    const float box[4][8] = {
        {-62.5f, 0, -105, 0, 1, 0, 0.0005f, 0.9995f},
        {-62.5f, 0, 105, 0, 1, 0, 0.0005f, 0.0005f},
        {62.5f, 0, -105, 0, 1, 0, 0.9995f, 0.9995f},
        {62.5f, 0, 105, 0, 1, 0, 0.9995f, 0.0005f},
    };
    gfx::VertexBuffer* cardBuffer = rm.getCardVertexBuffer();
    gfx::VertexBuffer* boxBuffer = rm.getPlayerBoxVertexBuffer();
    ASSERT_NE(cardBuffer, nullptr);
    ASSERT_NE(boxBuffer, nullptr);
    EXPECT_EQ(cardBuffer->length(), 256u);
    EXPECT_EQ(boxBuffer->length(), 128u);
    const uint8_t* bytes = cardBuffer->lock(0, 0, gfx::lock::kReadOnly);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, card, sizeof(card)), 0);
    cardBuffer->unlock();
    bytes = boxBuffer->lock(0, 0, gfx::lock::kReadOnly);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, box, sizeof(box)), 0);
    boxBuffer->unlock();

    // Releasing textures and meshes drops both quad buffers as well.
    rm.releaseTexturesAndMeshes();
    EXPECT_EQ(rm.getCardVertexBuffer(), nullptr);
    EXPECT_EQ(rm.getPlayerBoxVertexBuffer(), nullptr);
}

// The init thread loads while the window thread reads entries by index.
TEST(ResourceTextures, ReadersAreSafeWhileTheTableGrows) {
    // Fifty-two card textures (4 suits by 13 ranks) load on a second thread while this thread
    // keeps reading every index below the count it just read; each such index must already hold a
    // texture.
    ResourceScope scope;
    ResourceManager& rm = scope.manager();
    const char16_t* suits[] = {u"D", u"H", u"C", u"S"};
    const char16_t* ranks[] = {u"A", u"2", u"3",  u"4", u"5", u"6", u"7",
                               u"8", u"9", u"10", u"J", u"Q", u"K"};
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (const char16_t* suit : suits) {
            for (const char16_t* rank : ranks) {
                rm.fetchTextureIndex(TString(u"card") + suit + rank + u".png");
            }
        }
        done = true;
    });
    int seen = 0;
    while (!done) {
        const int count = rm.getTextureCount();
        for (int i = 0; i < count; ++i) {
            gfx::Texture* texture = rm.getTexture(i);
            ASSERT_NE(texture, nullptr);
            seen += texture->width() > 0 ? 1 : 0;
        }
    }
    loader.join();
    EXPECT_EQ(rm.getTextureCount(), 52);
    EXPECT_GE(seen, 0);
}

TEST(ResourceTexts, NamesOfRanksSuitsCardsAndGameTypes) {
    ResourceScope scope;
    const ResourceManager& rm = scope.manager();
    // Ranks run 1 to 13 and suits 1 to 4; values outside those ranges give empty text, not an
    // error.
    EXPECT_EQ(rm.getRankName(1).toUtf8(), "Ace");
    EXPECT_EQ(rm.getRankName(13).toUtf8(), "King");
    EXPECT_TRUE(rm.getRankName(0).empty());
    EXPECT_TRUE(rm.getRankName(14).empty());
    EXPECT_EQ(rm.getSuitName(1).toUtf8(), "Diamonds");
    EXPECT_EQ(rm.getSuitName(4).toUtf8(), "Spades");
    EXPECT_TRUE(rm.getSuitName(5).empty());
    // The rank comes first and the suit second: 12 and 2 give the Queen of Hearts.
    EXPECT_EQ(rm.getRankOfSuitName(12, 2).toUtf8(), "Queen of Hearts");
    EXPECT_TRUE(rm.getText(u"no.suchKey").empty());

    const struct {
        int type;
        const char* name;
    } types[] = {{0, "Klondike"}, {1, "Freecell"},   {2, "13 In The Middle"},
                 {3, "Golf"},     {4, "Speed Frog"}, {5, "Random"},
                 {6, "Spider"},   {9, "Unknown"},    {-1, "Unknown"}};
    for (const auto& t : types) {
        EXPECT_EQ(rm.getGameTypeName(t.type).toUtf8(), t.name) << t.type;
    }
}

TEST(ResourceTexts, DateUsesTheTwelveHourClockAndTwoDigitMinutes) {
    ResourceScope scope;
    // The arguments are month, day, year, hour and minute; hour 0 becomes 12 am, 12 becomes 12 pm,
    // 13 becomes 1 pm, and minute 5 prints as 05. The news text source must give the same text.
    const struct {
        int hour, minute;
        const char* text;
    } cases[] = {
        {0, 5, "7/4/2026 12:05 am"},  {1, 0, "7/4/2026 1:00 am"},  {11, 59, "7/4/2026 11:59 am"},
        {12, 5, "7/4/2026 12:05 pm"}, {13, 5, "7/4/2026 1:05 pm"}, {23, 30, "7/4/2026 11:30 pm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scope.manager().getDateText(7, 4, 2026, c.hour, c.minute).toUtf8(), c.text);
        EXPECT_EQ(
            scope.manager().newsTextSource().getDateText(7, 4, 2026, c.hour, c.minute).toUtf8(),
            c.text);
    }
}

TEST(ResourceTexts, LanguageFileMustBePresent) {
    ResourceScope scope;
    ResourceManager& rm = scope.manager();
    EXPECT_TRUE(rm.isLanguageLoaded());
    rm.loadLanguage(1);
    EXPECT_TRUE(rm.isLanguageLoaded());
    // Asking for language 7, which does not exist, keeps the language already loaded.
    rm.loadLanguage(7);  // no such language: nothing changes
    EXPECT_TRUE(rm.isLanguageLoaded());
    // The temporary home has no language file, so loading language 0 from it leaves no language
    // loaded.
    rm.setLanguageDirectory(TString::fromUtf8(scope.home().path() + "/"));
    rm.loadLanguage(0);
    EXPECT_FALSE(rm.isLanguageLoaded());
}

TEST(ResourceTexts, WindowSizeGoesToTheSettingsFile) {
    ResourceScope scope;
    // The width and height are stored as decimal text under their own keys; 64 is the buffer size
    // passed to queryValue.
    scope.manager().saveWindowSize(1024, 700);
    plat::SettingsFile settings(plat::settingsFilePath());
    ASSERT_EQ(settings.open(), plat::SettingsFile::OpenResult::Opened);
    std::u16string width, height;
    ASSERT_TRUE(settings.queryValue(u"cfgWindowWidth", 64, width));
    ASSERT_TRUE(settings.queryValue(u"cfgWindowHeight", 64, height));
    EXPECT_EQ(width, u"1024");
    EXPECT_EQ(height, u"700");
}

// --- Model pools --------------------------------------------------------------

namespace {

// Shared by every fake the factory makes, so tests can count creations and deletions even after
// the manager has deleted the models.
struct FakeModelLog {
    int created = 0;
    int deleted = 0;
    std::vector<std::string> loads;
};

class FakeModel : public PooledModel {
public:
    explicit FakeModel(FakeModelLog& l) : log(l) { ++log.created; }
    ~FakeModel() override { ++log.deleted; }
    void setDevice(gfx::RenderDevice*, const gfx::DeviceCaps*) override {}
    void setSkinModelType(int t) override { type = t; }
    int getSkinModelType() const override { return type; }
    void setFileName(const TString& f) override { file = f; }
    const TString& getFileName() const override { return file; }
    // Loading only records the full path it was given, so tests can check both the folder and the
    // order of loads.
    bool load(const TString& path) override {
        log.loads.push_back(path.toUtf8());
        loaded = true;
        return true;
    }
    void unload() override { loaded = false; }
    void setAnimation(int a) override { animation = a; }

    int type = 0;
    int animation = -1;
    bool loaded = false;
    TString file;

private:
    FakeModelLog& log;
};

// The factory's lambda captures the fixture, so each model writes to this fixture's log; TearDown
// destroys the scope first, so models deleted during teardown still have a log to write to.
class ModelPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope = std::make_unique<ResourceScope>();
        scope->manager().setModelFactory([this] { return std::make_unique<FakeModel>(log); });
    }
    void TearDown() override { scope.reset(); }
    ResourceManager& rm() { return scope->manager(); }

    FakeModelLog log;
    std::unique_ptr<ResourceScope> scope;
};

}  // namespace

// acquireCharacterModel names the model after its type (lizard.x) and loads it from the X-file
// folder.
TEST_F(ModelPoolTest, AReleasedModelIsLentAgainInTheStandAnimation) {
    PooledModel* lizard = rm().acquireCharacterModel(eSkinModelTypeLizard);
    ASSERT_NE(lizard, nullptr);
    EXPECT_EQ(static_cast<FakeModel*>(lizard)->file.toUtf8(), "lizard.x");
    EXPECT_EQ(log.loads.back(), rm().getXFileDirectory().toUtf8() + "/lizard.x");
    PooledModel* first = lizard;
    // Release takes the caller's pointer by reference and sets it to null, so the caller cannot
    // keep using a returned model.
    rm().releaseCharacterModel(lizard);
    EXPECT_EQ(lizard, nullptr);
    // The free lizard is lent out again instead of a new one being made, and it comes back set to
    // the stand animation.
    PooledModel* again = rm().acquireCharacterModel(eSkinModelTypeLizard);
    EXPECT_EQ(again, first);
    EXPECT_EQ(static_cast<FakeModel*>(again)->animation, kPooledModelStandAnimation);
    PooledModel* cat = rm().acquireCharacterModel(eSkinModelTypeCat);
    EXPECT_NE(cat, first);
    EXPECT_EQ(log.created, 2);
    EXPECT_EQ(rm().getCharacterModelCount(eSkinModelTypeCat), 1);
    rm().releaseCharacterModel(again);
    rm().releaseCharacterModel(cat);
}

// Seven models of three types are made; three lizards stay lent out and the four others are
// returned, leaving 3 lent and 4 free.
TEST_F(ModelPoolTest, ReleasingBeyondSixDeletesAFreeModelOfTheCommonestType) {
    PooledModel* lizards[3];
    for (auto& l : lizards) {
        l = rm().acquireCharacterModel(eSkinModelTypeLizard);
    }
    PooledModel* others[4] = {rm().acquireCharacterModel(eSkinModelTypeSurfer),
                              rm().acquireCharacterModel(eSkinModelTypeSurfer),
                              rm().acquireCharacterModel(eSkinModelTypeCat),
                              rm().acquireCharacterModel(eSkinModelTypeCat)};
    for (auto& o : others) {
        rm().releaseCharacterModel(o);
    }
    EXPECT_EQ(rm().getFreeCharacterModelCount() + rm().getUsedCharacterModelCount(), 7u);
    EXPECT_EQ(log.deleted, 0);

    // 2 lent + 5 free: more than six; lizards are the commonest (3), and the
    // only free lizard is the one just returned.
    rm().releaseCharacterModel(lizards[0]);
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(rm().getUsedCharacterModelCount(), 2u);
    EXPECT_EQ(rm().getFreeCharacterModelCount(), 4u);
    EXPECT_EQ(rm().getCharacterModelCount(eSkinModelTypeLizard), 2);
    rm().releaseCharacterModel(lizards[1]);
    rm().releaseCharacterModel(lizards[2]);
}

TEST_F(ModelPoolTest, TypesOutsideTheTableAreRefused) {
    // 5 is already outside the table, as are negative and huge values; nothing is created for any
    // of them.
    for (int type : {-1, 5, 255, 1 << 30}) {
        EXPECT_EQ(rm().acquireCharacterModel(type), nullptr) << type;
    }
    EXPECT_EQ(log.created, 0);
    EXPECT_EQ(rm().getCharacterModelCount(5), 0);
}

// A released frog is reused like character models, and frogs are counted separately.
TEST_F(ModelPoolTest, FrogsAreReusedAndEveryModelReloadsAfterAReset) {
    PooledModel* frog = rm().acquireFrogModel();
    PooledModel* first = frog;
    rm().releaseFrogModel(frog);
    EXPECT_EQ(frog, nullptr);
    frog = rm().acquireFrogModel();
    EXPECT_EQ(frog, first);
    EXPECT_EQ(rm().getFrogModelCount(), 1);
    PooledModel* cat = rm().acquireCharacterModel(eSkinModelTypeCat);

    // Invalidating unloads every model, both lent and free.
    rm().invalidateDeviceObjects();
    EXPECT_FALSE(static_cast<FakeModel*>(frog)->loaded);
    EXPECT_FALSE(static_cast<FakeModel*>(cat)->loaded);
    log.loads.clear();
    rm().restoreDeviceObjects();
    EXPECT_TRUE(static_cast<FakeModel*>(frog)->loaded);
    EXPECT_TRUE(static_cast<FakeModel*>(cat)->loaded);
    const std::string folder = rm().getXFileDirectory().toUtf8();
    // Restoring reloads each model from the X-file folder, character models before frogs.
    EXPECT_EQ(log.loads, (std::vector<std::string>{folder + "/cat.x", folder + "/frog.x"}));
    rm().releaseFrogModel(frog);
    rm().releaseCharacterModel(cat);
}

// Without a model factory both pools lend nothing and return null.
TEST(ModelPool, NoFactoryLendsNothing) {
    ResourceScope scope;
    EXPECT_EQ(scope.manager().acquireCharacterModel(eSkinModelTypeLizard), nullptr);
    EXPECT_EQ(scope.manager().acquireFrogModel(), nullptr);
}
