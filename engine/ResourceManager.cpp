/*
 * Holds the program's folders, textures and meshes loaded by name, two shared quad vertex buffers,
 * the string-table texts and the pools of animated models, mostly behind one lock. The folders
 * must be set before anything is loaded, since every path is built from them. Textures and meshes
 * are found by name in their tables and loaded on a miss, and each mesh also fetches its
 * materials' textures. invalidateDeviceObjects and restoreDeviceObjects bracket a device reset:
 * the first empties the tables and buffers and unloads every pooled model, the second reloads the
 * models, and the tables fill again on later fetches. The model pools keep lent models in used
 * lists and returned ones in free lists, and they create through the installed factory only when
 * no free model fits.
 */
#include "engine/ResourceManager.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/SettingsFile.h"
#include "platform/gfx/MeshLoader.h"
#include "platform/gfx/TextureLoader.h"
#include "rules/CLIHighScoreFile.h"

std::unique_ptr<ResourceManager> gResourceManager;

namespace {

// The slash is added only when missing, so every folder made here ends in one.
TString folderOf(const std::string& path) {
    TString folder = TString::fromUtf8(path);
    if (!folder.endsWith(u"/")) {
        folder += u"/";
    }
    return folder;
}

// The high-score store's default names come from the string table.
TString lookUpForHighScores(std::u16string_view key) {
    // Returns an empty text while gResourceManager is unset.
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

// Indexed by rank - 1: rank 1 is "ace" and rank 13 is "king".
constexpr const char16_t* kRankKeys[] = {u"ace",  u"two",   u"three", u"four", u"five",
                                         u"six",  u"seven", u"eight", u"nine", u"ten",
                                         u"jack", u"queen", u"king"};
// Indexed by suit - 1, from 1 ("diamonds") to 4 ("spades").
constexpr const char16_t* kSuitKeys[] = {u"diamonds", u"hearts", u"clubs", u"spades"};
constexpr const char16_t* kGameTypeKeys[] = {u"trellane.klondike", u"trellane.freecell",
                                             u"trellane.thirteenInMiddle", u"trellane.golf",
                                             u"trellane.speedFrog"};

}  // namespace

// Texture coordinates stop 0.0005 short of each edge so that neighbouring
// texels never bleed into a card's border.
const SharedQuadVertex ResourceManager::kCardQuad[8] = {
    {-25, 0, -40, 0, 1, 0, 0.0005f, 0.9995f},        {-25, 0, 40, 0, 1, 0, 0.0005f, 0.0005f},
    {25, 0, -40, 0, 1, 0, 0.9995f, 0.9995f},         {25, 0, 40, 0, 1, 0, 0.9995f, 0.0005f},
    {25, -0.001f, -40, 0, -1, 0, 0.0005f, 0.9995f},  {25, -0.001f, 40, 0, -1, 0, 0.0005f, 0.0005f},
    {-25, -0.001f, -40, 0, -1, 0, 0.9995f, 0.9995f}, {-25, -0.001f, 40, 0, -1, 0, 0.9995f, 0.0005f},
};

// A single upward-facing quad, 125 by 210 units in the y = 0 plane. The card quad has this face
// plus a mirrored downward face 0.001 below it.
const SharedQuadVertex ResourceManager::kPlayerBoxQuad[4] = {
    {-62.5f, 0, -105, 0, 1, 0, 0.0005f, 0.9995f},
    {-62.5f, 0, 105, 0, 1, 0, 0.0005f, 0.0005f},
    {62.5f, 0, -105, 0, 1, 0, 0.9995f, 0.9995f},
    {62.5f, 0, 105, 0, 1, 0, 0.9995f, 0.0005f},
};

ResourceManager::ResourceManager() = default;

// Free models are unloaded here. Models still lent are only counted in the log and are not
// unloaded.
ResourceManager::~ResourceManager() {
    plat::ScopedLock hold(lock);
    for (auto& model : freeCharacterModels) {
        model->unload();
    }
    for (auto& model : freeFrogModels) {
        model->unload();
    }
    freeCharacterModels.clear();
    freeFrogModels.clear();
    if (!usedCharacterModels.empty() || !usedFrogModels.empty()) {
        gLog.logMessage(eLogLevelInfo,
                        u"ResourceManager::~ResourceManager--> models still lent [%d]",
                        static_cast<int>(usedCharacterModels.size() + usedFrogModels.size()));
    }
    releaseTexturesAndMeshes();
}

// --- Folders ---------------------------------------------------------------------

void ResourceManager::setDirectories() {
    // The development layout is looked for relative to the working directory.
    setDirectoriesFrom(plat::executableDirectory(), ".");
}

void ResourceManager::setDirectoriesFrom(const std::string& executableFolder,
                                         const std::string& developmentRoot) {
    // Read folders come from one of two layouts: all in the installed data folder, or separate
    // folders under the development root. The screenshot, high-score and news folders always use
    // the write directory.
    plat::ScopedLock hold(lock);
    // Files the game writes never go into the (possibly read-only) data folder.
    const std::string writeFolder = plat::dataWriteDirectory();
    plat::ensureDirectory(writeFolder);
    const TString written = folderOf(writeFolder);

    const std::string installed = executableFolder + "/data";
    // With executableFolder "/opt/game", "/opt/game/data" is checked; when it exists, every read
    // folder is that one folder.
    if (plat::fileExists(installed)) {
        const TString data = folderOf(installed);
        setXFileDirectory(data);
        setTextureDirectory(data);
        setMusicDirectory(data);
        setConfigDirectory(data);
        setLanguageDirectory(data);
        setStoredGameDirectory(data);
        setPolicyDirectory(data);
        resourceDirectory = data;
    } else {
        const TString root = folderOf(developmentRoot);
        setXFileDirectory(root + u"data/xfiles");
        setTextureDirectory(root + u"data/textures");
        setConfigDirectory(root + u"config/");
        setMusicDirectory(root + u"data/Audio/music/");
        setLanguageDirectory(root + u"languagedll/");
        setStoredGameDirectory(root + u"data/storedgames");
        setPolicyDirectory(root + u"data/policy");
        resourceDirectory = root + u"data/resources";
    }
    setScreenshotDirectory(written);
    setHighScoreDirectory(written);
    setNewsDirectory(written);
    // The high-score file and news manager get their folders only if they already exist when this
    // runs.
    if (highScoreFile) {
        highScoreFile->setDirectory(highScoreDirectory);
        highScoreFile->setTextLookup(&lookUpForHighScores);
    }
    if (newsManager) {
        newsManager->setDirectory(newsDirectory);
        newsManager->setTextSource(&newsSource);
    }
}

TString ResourceManager::getXFileDirectory() const {
    plat::ScopedLock hold(lock);
    return xFileDirectory;
}
TString ResourceManager::getTextureDirectory() const {
    plat::ScopedLock hold(lock);
    return textureDirectory;
}
TString ResourceManager::getMusicDirectory() const {
    plat::ScopedLock hold(lock);
    return musicDirectory;
}
TString ResourceManager::getScreenshotDirectory() const {
    plat::ScopedLock hold(lock);
    return screenshotDirectory;
}
TString ResourceManager::getLanguageDirectory() const {
    plat::ScopedLock hold(lock);
    return languageDirectory;
}
TString ResourceManager::getHighScoreDirectory() const {
    plat::ScopedLock hold(lock);
    return highScoreDirectory;
}
TString ResourceManager::getNewsDirectory() const {
    plat::ScopedLock hold(lock);
    return newsDirectory;
}
TString ResourceManager::getResourceDirectory() const {
    plat::ScopedLock hold(lock);
    return resourceDirectory;
}
TString ResourceManager::getPolicyDirectory() const {
    plat::ScopedLock hold(lock);
    return policyDirectory;
}

// A "/" is always inserted between folder and name, whether or not the folder already ends in one.
TString ResourceManager::filePath(const TString& folder, const TString& name) const {
    TString path = folder;
    path += u"/";
    path += name;
    return path;
}

// --- Textures and meshes -------------------------------------------------------------

int ResourceManager::fetchTextureIndex(const TString& name) {
    // A name already in the table returns its index without touching the disk. Nothing is appended
    // on failure, and without a device every new name fails with -1.
    plat::ScopedLock hold(lock);
    const int count = textures.size();
    for (int i = 0; i < count; ++i) {
        if (textures.get(i)->name.view() == name.view()) {
            return i;
        }
    }
    const TString fullPath = filePath(textureDirectory, name);
    std::unique_ptr<gfx::Texture> texture;
    if (device) {
        texture = gfx::createTextureFromFile(*device, fullPath.toUtf8());
    }
    if (!texture) {
        gLog.logMessage(eLogLevelInfo, u"fullTextureFilename=[%ls]", fullPath);
        return -1;
    }
    auto record = std::make_unique<TextureRecord>();
    record->texture = std::move(texture);
    record->name = name;
    const int index = textures.append(std::move(record));
    // A full table refuses the record and the caller gets -1.
    if (index < 0) {
        gLog.logMessage(eLogLevelInfo, u"ResourceManager::fetchTextureIndex--> table full [%ls]",
                        name);
        return -1;
    }
    TString line = u"ResourceManager::fetchTextureIndex after loading [[";
    line += name;
    line += u"]] GetAvailableTextureMem =";
    // device is non-null here, because a texture could only have loaded through it.
    line += uintToTString(device->availableTextureMemory());
    gEventLog.writeLine(line);
    return index;
}

// The lookup by name and the -1 on failure work as in fetchTextureIndex. A mesh that loads but
// fails to optimise is also refused with -1.
int ResourceManager::loadXMeshResource(const TString& name) {
    plat::ScopedLock hold(lock);
    gEventLog.writeLine(TString(u" ResourceManager::loadXMeshResource enter [") + name + u"]");
    const int count = meshes.size();
    for (int i = 0; i < count; ++i) {
        if (meshes.get(i)->name.view() == name.view()) {
            gEventLog.writeLine(u" ResourceManager::loadXMeshResource exit2");
            return i;
        }
    }
    const TString fullPath = filePath(xFileDirectory, name);
    gfx::MeshLoadResult loaded;
    if (!device || !gfx::loadMeshFromX(fullPath.toUtf8(), *device, loaded) || !loaded.mesh) {
        gLog.logMessage(eLogLevelInfo, u"Could not load mesh [%ls]", fullPath);
        return -1;
    }
    if (!loaded.mesh->optimizeInPlace()) {
        gLog.logMessage(eLogLevelInfo,
                        u"ResourceManager::loadXMeshResource--> optimise failed [%ls]", fullPath);
        return -1;
    }
    auto record = std::make_unique<MeshRecord>();
    record->mesh = std::move(loaded.mesh);
    // The mesh gets one subset per material, and materials and textureIndices are filled in the
    // same order.
    record->subsetCount = static_cast<uint32_t>(loaded.materials.size());
    record->name = name;
    for (const gfx::XMaterial& material : loaded.materials) {
        record->materials.push_back(material.material);
        record->textureIndices.push_back(
            material.textureFilename.empty()
                ? -1
                : fetchTextureIndex(TString::fromUtf8(material.textureFilename)));
    }
    const int index = meshes.append(std::move(record));
    if (index < 0) {
        gLog.logMessage(eLogLevelInfo, u"ResourceManager::loadXMeshResource--> table full [%ls]",
                        name);
        return -1;
    }
    TString line = u" ResourceManager::loadXMeshResource exit after loading [";
    line += name;
    line += u"] GetAvailableTextureMem =";
    line += uintToTString(device->availableTextureMemory());
    gEventLog.writeLine(line);
    return index;
}

// Reads without taking the lock, and a null record gives a null texture.
gfx::Texture* ResourceManager::getTexture(int index) const {
    const TextureRecord* record = textures.get(index);
    return record ? record->texture.get() : nullptr;
}

const MeshRecord* ResourceManager::getMeshRecord(int index) const {
    return meshes.get(index);
}

std::unique_ptr<gfx::VertexBuffer> ResourceManager::createSharedQuad(
    const SharedQuadVertex* vertices, size_t count) {
    if (!device) {
        return nullptr;
    }
    // The size covers count vertices: 8 for the card and 4 for the player box.
    const uint32_t bytes = static_cast<uint32_t>(count * sizeof(SharedQuadVertex));
    auto buffer = device->createVertexBuffer(bytes, gfx::usage::kWriteOnly,
                                             gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1,
                                             gfx::Pool::Managed);
    if (!buffer) {
        return nullptr;
    }
    if (uint8_t* data = buffer->lock(0, 0, 0)) {
        std::copy_n(vertices, count, reinterpret_cast<SharedQuadVertex*>(data));
        buffer->unlock();
    }
    return buffer;
}

void ResourceManager::createCardVertexBuffer() {
    plat::ScopedLock hold(lock);
    cardVertexBuffer = createSharedQuad(kCardQuad, 8);
}

void ResourceManager::createPlayerBoxVertexBuffer() {
    plat::ScopedLock hold(lock);
    playerBoxVertexBuffer = createSharedQuad(kPlayerBoxQuad, 4);
}

void ResourceManager::releaseTexturesAndMeshes() {
    plat::ScopedLock hold(lock);
    meshes.clear();
    textures.clear();
    cardVertexBuffer.reset();
    playerBoxVertexBuffer.reset();
}

// Used models are unloaded too, but they stay in their pools, so borrowers' pointers still refer
// to them.
int ResourceManager::invalidateDeviceObjects() {
    plat::ScopedLock hold(lock);
    releaseTexturesAndMeshes();
    for (auto* pool :
         {&freeCharacterModels, &usedCharacterModels, &freeFrogModels, &usedFrogModels}) {
        for (auto& model : *pool) {
            model->unload();
        }
    }
    return 0;
}

// Each model gets the device and caps current at this moment and reloads from its own file name.
// The load result is not checked, and the tables and quad buffers are not rebuilt here.
int ResourceManager::restoreDeviceObjects() {
    plat::ScopedLock hold(lock);
    for (auto* pool :
         {&freeCharacterModels, &usedCharacterModels, &freeFrogModels, &usedFrogModels}) {
        for (auto& model : *pool) {
            model->setDevice(device, deviceCaps);
            model->load(filePath(xFileDirectory, model->getFileName()));
        }
    }
    return 0;
}

// --- Texts and names ------------------------------------------------------------------

const TString& ResourceManager::getText(std::u16string_view key) const {
    // Reads the resource file without taking the lock.
    return resourceFile.getText(key);
}

OVStringTable* ResourceManager::getStringTable() const {
    return resourceFile.getStringTable();
}

void ResourceManager::loadDefaultLanguage() {
    plat::ScopedLock hold(lock);
    loadLanguage(0);
}

void ResourceManager::loadLanguage(int language) {
    plat::ScopedLock hold(lock);
    // Only 0 and 1 have a file; any other value returns and leaves languageLoaded unchanged.
    const char16_t* file = language == 0   ? u"language_en.dll"
                           : language == 1 ? u"language_sp.dll"
                                           : nullptr;
    if (!file) {
        return;
    }
    // The texts come from the resource file. The language file, a Windows
    // library by its name, only has to be present: nothing is read from it.
    const TString path = languageDirectory + file;
    // The path joins folder and file without a separator, so it depends on languageDirectory
    // ending in "/", as both layouts in setDirectoriesFrom make it.
    languageLoaded = plat::fileExists(path.toUtf8());
    if (!languageLoaded) {
        gLog.logMessage(eLogLevelInfo, u"ResourceManager::loadLanguage--> missing [%ls]", path);
    }
}

bool ResourceManager::openResourceFile() {
    plat::ScopedLock hold(lock);
    return resourceFile.open(filePath(resourceDirectory, kResourceFileName));
}

// Rank 12 gives "trellane.queen". A rank outside 1 to 13 looks up "trellane." alone.
TString ResourceManager::getRankName(int rank) const {
    TString key = u"trellane.";
    if (rank >= 1 && rank <= 13) {
        key += kRankKeys[rank - 1];
    }
    return getText(key);
}

TString ResourceManager::getSuitName(int suit) const {
    TString key = u"trellane.";
    if (suit >= 1 && suit <= 4) {
        key += kSuitKeys[suit - 1];
    }
    return getText(key);
}

TString ResourceManager::getRankOfSuitName(int rank, int suit) const {
    TString text = getText(u"trellane.rankOfSuit");
    replaceToken(text, kTokenRank, getRankName(rank));
    replaceToken(text, kTokenSuit, getSuitName(suit));
    return text;
}

// Hour 0 gives 12 am, 12 gives 12 pm and 13 gives 1 pm; minute 5 becomes "05".
TString ResourceManager::getDateText(int month, int day, int year, int hour, int minute) const {
    TString text = getText(u"trellane.date");
    replaceToken(text, kTokenMonth, uintToTString(static_cast<uint32_t>(month)));
    replaceToken(text, kTokenDay, uintToTString(static_cast<uint32_t>(day)));
    replaceToken(text, kTokenYear, uintToTString(static_cast<uint32_t>(year)));
    const bool pm = hour >= 12;
    int hour12 = hour % 12;
    if (hour12 == 0) {
        hour12 = 12;
    }
    replaceToken(text, kTokenHour, uintToTString(static_cast<uint32_t>(hour12)));
    // Minutes always take two digits: "3:05 pm", never "3:5 pm".
    TString minutes = uintToTString(static_cast<uint32_t>(minute));
    if (minutes.size() < 2) {
        minutes = TString(u"0") + minutes;
    }
    replaceToken(text, kTokenMinute, minutes);
    text += pm ? u" pm" : u" am";
    return text;
}

// Types 0 to 4 come from the string table, while 5 and 6 are fixed texts that are not translated.
TString ResourceManager::getGameTypeName(int gameType) const {
    if (gameType >= 0 && gameType <= 4) {
        return getText(kGameTypeKeys[gameType]);
    }
    if (gameType == 5) {
        return u"Random";
    }
    if (gameType == 6) {
        return u"Spider";
    }
    return u"Unknown";
}

// Nothing is written when the settings file is unreadable, and the config folder is created before
// the values are set.
void ResourceManager::saveWindowSize(int width, int height) {
    plat::SettingsFile settings(plat::settingsFilePath());
    if (settings.open() == plat::SettingsFile::OpenResult::Unreadable) {
        return;
    }
    plat::ensureDirectory(plat::configDirectory());
    settings.setValue(u"cfgWindowWidth", intToTString(width).view());
    settings.setValue(u"cfgWindowHeight", intToTString(height).view());
}

// --- Model pools -------------------------------------------------------------------------

TString skinModelTypeToFileName(int skinModelType) {
    // Frogs are not covered here: the frog pool uses "frog.x" directly.
    switch (skinModelType) {
        case eSkinModelTypeNone:
            return u"No Skin Model Type";
        case eSkinModelTypeLizard:
            return u"lizard.x";
        case eSkinModelTypePunker:
            return u"punker.x";
        case eSkinModelTypeSurfer:
            return u"surfer.x";
        case eSkinModelTypeCat:
            return u"cat.x";
        default:
            return u"Undefined Skin Model Type";
    }
}

void ResourceManager::setModelFactory(ModelFactory factory) {
    plat::ScopedLock hold(lock);
    modelFactory = std::move(factory);
}

// Counts only models the pool created of this type. An eviction lowers the count, while lending
// and returning leave it unchanged.
int ResourceManager::getCharacterModelCount(int skinModelType) const {
    plat::ScopedLock hold(lock);
    if (skinModelType < 0 || skinModelType >= kSkinModelTypeCount) {
        return 0;
    }
    return characterModelCounts[skinModelType];
}

// Callers check that modelFactory is set before calling. The load result is not checked, so the
// model is returned whether or not it loaded.
std::unique_ptr<PooledModel> ResourceManager::createModel(const TString& fileName,
                                                          int skinModelType) {
    std::unique_ptr<PooledModel> model = modelFactory();
    if (!model) {
        return nullptr;
    }
    model->setDevice(device, deviceCaps);
    model->setSkinModelType(skinModelType);
    model->setFileName(fileName);
    model->load(filePath(xFileDirectory, fileName));
    return model;
}

// A free model of the same type is reused before a new one is made, and only a new one raises the
// type's count. The returned pointer stays owned by the pool.
PooledModel* ResourceManager::acquireCharacterModel(int skinModelType) {
    plat::ScopedLock hold(lock);
    // The type may come from the network: it indexes the counts.
    if (skinModelType < 0 || skinModelType >= kSkinModelTypeCount) {
        gLog.logMessage(eLogLevelInfo,
                        u"ResourceManager::acquireCharacterModel--> type refused [%d]",
                        skinModelType);
        return nullptr;
    }
    auto found =
        std::find_if(freeCharacterModels.begin(), freeCharacterModels.end(),
                     [&](const auto& m) { return m->getSkinModelType() == skinModelType; });
    std::unique_ptr<PooledModel> model;
    if (found != freeCharacterModels.end()) {
        model = std::move(*found);
        freeCharacterModels.erase(found);
    } else {
        if (!modelFactory) {
            gLog.logMessage(eLogLevelInfo,
                            u"ResourceManager::acquireCharacterModel--> no model factory");
            return nullptr;
        }
        model = createModel(skinModelTypeToFileName(skinModelType), skinModelType);
        if (!model) {
            return nullptr;
        }
        ++characterModelCounts[skinModelType];
    }
    usedCharacterModels.push_back(std::move(model));
    return usedCharacterModels.back().get();
}

// An unknown pointer moves nothing, but the trim still runs and model is still cleared. When the
// pooled total exceeds kMaxPooledCharacterModels, the first free model of a type with the largest
// count is unloaded and destroyed. With counts {0, 3, 1, 0, 0} that is a free lizard, leaving 2.
// When no free model of that type exists, nothing is evicted, and at most one model is evicted per
// call.
void ResourceManager::releaseCharacterModel(PooledModel*& model) {
    plat::ScopedLock hold(lock);
    auto found = std::find_if(usedCharacterModels.begin(), usedCharacterModels.end(),
                              [&](const auto& m) { return m.get() == model; });
    if (found != usedCharacterModels.end()) {
        std::unique_ptr<PooledModel> owned = std::move(*found);
        usedCharacterModels.erase(found);
        owned->setAnimation(kPooledModelStandAnimation);
        freeCharacterModels.push_back(std::move(owned));
    }
    if (freeCharacterModels.size() + usedCharacterModels.size() >
        static_cast<size_t>(kMaxPooledCharacterModels)) {
        const int largest =
            *std::max_element(std::begin(characterModelCounts), std::end(characterModelCounts));
        auto victim = std::find_if(
            freeCharacterModels.begin(), freeCharacterModels.end(),
            [&](const auto& m) { return characterModelCounts[m->getSkinModelType()] == largest; });
        if (victim != freeCharacterModels.end()) {
            --characterModelCounts[(*victim)->getSkinModelType()];
            (*victim)->unload();
            freeCharacterModels.erase(victim);
        }
    }
    model = nullptr;
}

// All frog models are alike, so the oldest free one is reused. The frog pool has no cap and never
// evicts.
PooledModel* ResourceManager::acquireFrogModel() {
    plat::ScopedLock hold(lock);
    std::unique_ptr<PooledModel> model;
    if (!freeFrogModels.empty()) {
        model = std::move(freeFrogModels.front());
        freeFrogModels.erase(freeFrogModels.begin());
    } else {
        if (!modelFactory) {
            gLog.logMessage(eLogLevelInfo,
                            u"ResourceManager::acquireFrogModel--> no model factory");
            return nullptr;
        }
        model = createModel(u"frog.x", eSkinModelTypeNone);
        if (!model) {
            return nullptr;
        }
        ++frogModelCount;
    }
    usedFrogModels.push_back(std::move(model));
    return usedFrogModels.back().get();
}

// An unknown pointer is ignored, and model is cleared either way.
void ResourceManager::releaseFrogModel(PooledModel*& model) {
    plat::ScopedLock hold(lock);
    auto found = std::find_if(usedFrogModels.begin(), usedFrogModels.end(),
                              [&](const auto& m) { return m.get() == model; });
    if (found != usedFrogModels.end()) {
        std::unique_ptr<PooledModel> owned = std::move(*found);
        usedFrogModels.erase(found);
        owned->setAnimation(kPooledModelStandAnimation);
        freeFrogModels.push_back(std::move(owned));
    }
    model = nullptr;
}
