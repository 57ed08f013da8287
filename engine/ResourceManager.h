#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/OVResourceFile.h"
#include "core/TString.h"
#include "engine/PooledModel.h"
#include "engine/ScreenVertex.h"
#include "engine/StableTable.h"
#include "net/NewsManager.h"
#include "platform/RecursiveLock.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderDevice.h"

class CLIHighScoreFile;

struct TextureRecord {
    std::unique_ptr<gfx::Texture> texture;
    TString name;  // as requested, without folder
};

struct MeshRecord {
    std::unique_ptr<gfx::Mesh> mesh;
    std::vector<gfx::Material> materials;  // one per subset
    std::vector<int32_t> textureIndices;   // one per subset; -1: no texture
    uint32_t subsetCount = 0;
    TString name;
};

// The 32-byte vertex of the shared card and player-box quads.
using SharedQuadVertex = SceneVertex;

/*
================================================================================
ResourceManager

The engine's one store of loaded art and texts (gResourceManager): the data
folders, every texture and .x mesh by index, the shared card and player-box
quads, the localised texts of the current language with the names built from
them, and the pools of animated character and frog models.

Indices: one file name (compared exactly, letter case included) yields the
same index until the tables are emptied before a device reset; the next fetch
then starts again at 0, so owners fetch their indices again in their restore
step. -1 means "not loaded": getTexture(-1) and getMeshRecord(-1) are null.

Threads: the init and loader threads fill the tables while the window thread
draws. Every change takes one re-entrant lock; reads by index take none and
are safe while a table grows (entries never move). The texts are read-only
after the program entry has opened the resource file.

Life cycle (program entry, then the application's device steps):
  gResourceManager = std::make_unique<ResourceManager>();
  gResourceManager->setHighScoreFile(&highScores);   // optional stores that
  gResourceManager->setNewsManager(&news);           // receive their folders
  gResourceManager->setDirectories();
  gResourceManager->loadDefaultLanguage();
  gResourceManager->openResourceFile();
  gResourceManager->device = device;                 // application init step
  int t = gResourceManager->fetchTextureIndex(u"cardBack01.png");
  ...
  gResourceManager.reset();
================================================================================
*/
class ResourceManager {
public:
    using ModelFactory = std::function<std::unique_ptr<PooledModel>()>;
    static constexpr int kMaxPooledCharacterModels = 6;

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Set by the application before device objects are made, and again
    // before they are restored after a reset. Not owned.
    gfx::RenderDevice* device = nullptr;
    const gfx::DeviceCaps* deviceCaps = nullptr;

    // --- Folders --------------------------------------------------------------
    // "data" beside the executable when it exists, else the development tree
    // below the working directory. Files the game writes (screenshots, high
    // scores, news) go to the desktop's data-writing folder.
    void setDirectories();
    void setDirectoriesFrom(const std::string& executableFolder,
                            const std::string& developmentRoot);
    void setXFileDirectory(const TString& path) { xFileDirectory = path; }
    void setTextureDirectory(const TString& path) { textureDirectory = path; }
    void setConfigDirectory(const TString& path) { configDirectory = path; }
    void setMusicDirectory(const TString& path) { musicDirectory = path; }
    void setScreenshotDirectory(const TString& path) { screenshotDirectory = path; }
    void setLanguageDirectory(const TString& path) { languageDirectory = path; }
    void setHighScoreDirectory(const TString& path) { highScoreDirectory = path; }
    void setNewsDirectory(const TString& path) { newsDirectory = path; }
    void setStoredGameDirectory(const TString& path) { storedGameDirectory = path; }
    void setPolicyDirectory(const TString& path) { policyDirectory = path; }
    TString getXFileDirectory() const;
    TString getTextureDirectory() const;
    TString getMusicDirectory() const;
    TString getScreenshotDirectory() const;
    TString getLanguageDirectory() const;
    TString getHighScoreDirectory() const;
    TString getNewsDirectory() const;
    TString getResourceDirectory() const;
    TString getPolicyDirectory() const;
    // The stores that receive their folders from setDirectories (not owned).
    void setHighScoreFile(CLIHighScoreFile* store) { highScoreFile = store; }
    void setNewsManager(NewsManager* store) { newsManager = store; }

    // --- Textures and meshes ----------------------------------------------------
    int fetchTextureIndex(const TString& name);
    int loadXMeshResource(const TString& name);
    // Null for -1 or any index not in the table.
    gfx::Texture* getTexture(int index) const;
    const MeshRecord* getMeshRecord(int index) const;
    int getTextureCount() const { return textures.size(); }
    int getMeshCount() const { return meshes.size(); }

    void createCardVertexBuffer();
    void createPlayerBoxVertexBuffer();
    gfx::VertexBuffer* getCardVertexBuffer() const { return cardVertexBuffer.get(); }
    gfx::VertexBuffer* getPlayerBoxVertexBuffer() const { return playerBoxVertexBuffer.get(); }
    static const SharedQuadVertex kCardQuad[8];
    static const SharedQuadVertex kPlayerBoxQuad[4];

    void releaseTexturesAndMeshes();
    int invalidateDeviceObjects();
    int restoreDeviceObjects();

    // --- Texts and names ---------------------------------------------------------
    // The key's text in the current language; the shared empty text when absent.
    const TString& getText(std::u16string_view key) const;
    // The texts of the current language; null before the resource file is open.
    OVStringTable* getStringTable() const;
    void loadDefaultLanguage();
    void loadLanguage(int language);
    bool isLanguageLoaded() const { return languageLoaded; }
    bool openResourceFile();
    TString getRankName(int rank) const;
    TString getSuitName(int suit) const;
    TString getRankOfSuitName(int rank, int suit) const;
    TString getDateText(int month, int day, int year, int hour, int minute) const;
    TString getGameTypeName(int gameType) const;
    void saveWindowSize(int width, int height);
    // What the news store reads its localised pieces through.
    NewsTextSource& newsTextSource() { return newsSource; }

    // --- Model pools ---------------------------------------------------------------
    void setModelFactory(ModelFactory factory);
    // A model lent to the caller; null for a type outside 0..4 or without a factory.
    PooledModel* acquireCharacterModel(int skinModelType);
    void releaseCharacterModel(PooledModel*& model);
    PooledModel* acquireFrogModel();
    void releaseFrogModel(PooledModel*& model);
    int getCharacterModelCount(int skinModelType) const;
    int getFrogModelCount() const { return frogModelCount; }
    size_t getFreeCharacterModelCount() const { return freeCharacterModels.size(); }
    size_t getUsedCharacterModelCount() const { return usedCharacterModels.size(); }

private:
    class NewsSource : public NewsTextSource {
    public:
        explicit NewsSource(ResourceManager& owner) : manager(owner) {}
        TString getText(const TString& key) override { return manager.getText(key); }
        TString getDateText(int32_t month, int32_t day, int32_t year, int32_t hour,
                            int32_t minute) override {
            return manager.getDateText(month, day, year, hour, minute);
        }

    private:
        ResourceManager& manager;
    };

    std::unique_ptr<gfx::VertexBuffer> createSharedQuad(const SharedQuadVertex* vertices,
                                                        size_t count);
    std::unique_ptr<PooledModel> createModel(const TString& fileName, int skinModelType);
    TString filePath(const TString& folder, const TString& name) const;

    mutable plat::RecursiveLock lock;
    StableTable<TextureRecord> textures;
    StableTable<MeshRecord> meshes;
    std::unique_ptr<gfx::VertexBuffer> cardVertexBuffer;
    std::unique_ptr<gfx::VertexBuffer> playerBoxVertexBuffer;

    TString xFileDirectory, textureDirectory, configDirectory, musicDirectory, screenshotDirectory,
        languageDirectory, highScoreDirectory, newsDirectory, resourceDirectory,
        storedGameDirectory, policyDirectory;
    CLIHighScoreFile* highScoreFile = nullptr;
    NewsManager* newsManager = nullptr;

    bool languageLoaded = false;
    OVResourceFile resourceFile;
    NewsSource newsSource{*this};

    ModelFactory modelFactory;
    std::vector<std::unique_ptr<PooledModel>> freeCharacterModels;
    std::vector<std::unique_ptr<PooledModel>> usedCharacterModels;
    int characterModelCounts[kSkinModelTypeCount] = {};
    std::vector<std::unique_ptr<PooledModel>> freeFrogModels;
    std::vector<std::unique_ptr<PooledModel>> usedFrogModels;
    int frogModelCount = 0;
};

// The file name of a skin model type's model ("lizard.x"), or the type's
// description for types without one.
TString skinModelTypeToFileName(int skinModelType);

// The process's resource manager; built and reset by the program entry.
extern std::unique_ptr<ResourceManager> gResourceManager;
