/*
 * Runs the options panel: card back, card set, the player's character with an animated preview,
 * full screen, and the effects and music volumes. oneTimeSceneInit builds the child widgets and
 * connects each list, slider and box to a handler. The handler applies the choice at once, and
 * every handler except the animation one also writes it to gConfig. onShow reads the stored
 * choices back into the widgets. The panel slides in through its DialogFrame, and layout runs from
 * restoreDeviceObjects only once the frame has placed the panel. The preview figure is not a child
 * widget: the panel owns it, updates it in frameMove and draws it in renderOverlay with a view and
 * light of its own.
 */
#include "dialogs/OptionsDlg.h"

#include <algorithm>
#include <cmath>

#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TFormat.h"
#include "core/TextUtils.h"
#include "dialogs/DialogHost.h"
#include "dialogs/DialogText.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "engine/scene/CharacterObject.h"
#include "platform/gfx/GfxMath.h"
#include "ui/OVCheckBox.h"
#include "ui/OVDropDown.h"
#include "ui/OVImage.h"
#include "ui/OVLabel.h"
#include "ui/OVPanel.h"
#include "ui/OVSlider.h"
#include "ui/UIApplication.h"

namespace {

// One offered card back: key is the dialog-text key of its list caption, file the image name that
// is shown and stored under "cbtexture". The list key of an entry is its index in kCardBacks.
struct CardBack {
    const char16_t* key;
    const char16_t* file;
};

// No card back numbered 05 is offered.
constexpr CardBack kCardBacks[OptionsDlg::kCardBackCount] = {
    {u"optionsDlg.blue", u"cardBack01.png"},        {u"optionsDlg.orange", u"cardBack03.png"},
    {u"optionsDlg.green", u"cardBack04.png"},       {u"optionsDlg.pink", u"cardBack07.png"},
    {u"optionsDlg.yellow", u"cardBack08.png"},      {u"optionsDlg.park", u"cardBack06.png"},
    {u"optionsDlg.abstractArt", u"cardBack02.png"},
};

// Captions of the card sets, indexed by set minus one, because the front list uses keys 1..3.
constexpr const char16_t* kCardSets[3] = {u"optionsDlg.suit1", u"optionsDlg.suit2",
                                          u"optionsDlg.suit3"};
// Captions of the characters, indexed by list key minus one (keys 1..4).
constexpr const char16_t* kCharacters[4] = {u"optionsDlg.lizard", u"optionsDlg.guitarGirl",
                                            u"optionsDlg.surfer", u"optionsDlg.skaterCat"};

// One entry of the animation list: the list key is its index, and state is what preview->setState
// receives for it.
struct Animation {
    const char16_t* text;  // shown as it is, in every language
    int state;
};
constexpr Animation kAnimations[8] = {{u"walk", 3},        {u"static", 14}, {u"jump", 4},
                                      {u"fall", 7},        {u"taunt1", 6},  {u"taunt2", 6},
                                      {u"Celebration", 5}, {u"stand", 2}};

// Equals the state of the "walk" entry. It is also the fallback for any animation key outside
// 0..7.
constexpr int kWalkState = 3;
// Used both for the model's scale in placePreview and for the preview view's sizes below, so
// changing it keeps the figure framed the same way.
constexpr float kPreviewScale = 0.4f;

// The preview's own view: the figures stand 24 units tall on the table, so
// 9.6 at the preview's scale; the view takes in one and a half times that
// (room for a jump or arms raised), centred a little above the waist, seen
// slightly from above and from the front (a figure faces -z when it stands
// still).
constexpr float kPreviewFigureHeight = 24.0f * kPreviewScale;
constexpr float kPreviewFieldOfView = 1.0471976f;  // 60 degrees high
// Worked numbers: the figure height is 24 × 0.4 = 9.6, so the view height is 14.4 and the look
// height is 9.6 × 0.6 = 5.76. kPreviewDistance is then 14.4 / (2 × tan 30°) ≈ 12.47 units in front
// of the look point.
constexpr float kPreviewViewHeight = 1.5f * kPreviewFigureHeight;
constexpr float kPreviewLookHeight = 0.6f * kPreviewFigureHeight;
// How far the eye sits above the look point, so the figure is seen slightly from above.
constexpr float kPreviewEyeRise = 2.5f;
// The distance at which the field of view spans the view's height.
const float kPreviewDistance = kPreviewViewHeight / (2.0f * std::tan(kPreviewFieldOfView / 2));
// Pixels kept clear between the figure's area and the box's edges and lists.
constexpr int kPreviewMargin = 3;
// Its own light too, white from the front, above and a little to the left,
// over a soft ambient, so that the figure shows its colours whatever light
// the table last left on the device.
constexpr uint32_t kPreviewAmbient = 0xFF606060u;
const gfx::Vec3 kPreviewLightDirection{0.3f, -0.5f, 1.0f};

// Hands the child to parent and returns a plain pointer to it. The pointer is taken before the
// move, and it stays usable only while the parent keeps the child.
template <class W>
W* adopt(OVWidget& parent, std::unique_ptr<W> child) {
    W* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

// Sets the value in gConfig and then saves that one key, so each changed option is stored as soon
// as it changes.
void saveSetting(const TString& key, const TString& value) {
    gConfig.setConfigValue(key, value);
    gConfig.saveConfigValue(key);
}

}  // namespace

// The panel can take focus but is not a tab stop.
OptionsDlg::OptionsDlg(const TString& panelTitle) : title(panelTitle) {
    focusable = true;
    tabStop = false;
}

OptionsDlg::~OptionsDlg() = default;

// Must come before oneTimeSceneInit. That function copies these two pointers into the preview, and
// a later call here does not reach the preview.
void OptionsDlg::setScene(SceneGame* game, ParticleManager* particleManager) {
    sceneGame = game;
    particles = particleManager;
}

// Children stay hidden until frameMove sees the slide finish.
void OptionsDlg::startSlideIn() {
    frame.startSlide(kTop, kBottom);
    childrenVisible = false;
}

// Maps a list key to its image. Any key outside 0..kCardBackCount-1, including the -1 passed when
// the list is absent, gives the "park" image.
TString OptionsDlg::cardBackFile(int key) {
    if (key < 0 || key >= kCardBackCount) {
        return u"cardBack06.png";
    }
    return kCardBacks[key].file;
}

// The reverse of cardBackFile. An unknown name gives key 0 (blue), not the "park" key that
// cardBackFile falls back to.
int OptionsDlg::cardBackKey(const TString& fileName) {
    for (int key = 0; key < kCardBackCount; ++key) {
        if (fileName == kCardBacks[key].file) {
            return key;
        }
    }
    return 0;
}

// Any set other than 2 or 3 shows the first set's king.
TString OptionsDlg::cardSetPreview(int set) {
    // The king of clubs as the table names its faces: "card", the set above
    // 1, the suit letter and the rank.
    switch (set) {
        case 1:
            return u"cardCK.png";
        case 2:
            return u"card2CK.png";
        case 3:
            return u"card3CK.png";
        default:
            return u"cardCK.png";
    }
}

int OptionsDlg::previewStateOfAnimation(int key) {
    return key >= 0 && key < 8 ? kAnimations[key].state : kWalkState;
}

// --- Handlers -----------------------------------------------------------------------------

void OptionsDlg::onCardBackChanged() {
    // Applied in three places: the preview image, the host (when there is one) or gConfig
    // directly, and the saved setting. "cbtexture" is saved in either case.
    const TString file = cardBackFile(cardBackList ? cardBackList->selectedKey : -1);
    if (cardBackImage) {
        cardBackImage->setImage(file);
    }
    if (host) {
        host->setCardBackTexture(file);
    } else {
        gConfig.setConfigValue(u"cbtexture", file);
    }
    gConfig.saveConfigValue(u"cbtexture");
}

void OptionsDlg::onCardSetChanged() {
    // When the list is absent, kDefaultCardSet is saved in its place.
    const int set = cardFrontList ? cardFrontList->selectedKey : kDefaultCardSet;
    if (cardFrontImage) {
        cardFrontImage->setImage(cardSetPreview(set));
    }
    saveSetting(u"cfgCardSet", intToTString(set));
}

void OptionsDlg::onCharacterChanged() {
    // The figure is placed again first, because placePreview reloads the skin for the newly
    // selected key. It then starts walking again, whatever animation the list still shows.
    placePreview();
    if (preview) {
        preview->setState(kWalkState, 0);
    }
    const int key = characterList ? characterList->selectedKey : 0;
    // Converts list keys 1..4 to the stored 0..3, and anything else to 0. For example, key 3
    // (surfer) is saved as "2".
    saveSetting(u"localCharacter", intToTString(key >= 1 && key <= 4 ? key - 1 : 0));
}

void OptionsDlg::onAnimationChanged() {
    if (preview && animationList) {
        preview->setState(previewStateOfAnimation(animationList->selectedKey), 0);
    }
}

void OptionsDlg::onSoundVolumeChanged() {
    // The slider's percent is turned into a volume for the sound manager, but it is stored as the
    // percent, written with "%f".
    const float v = soundSlider ? soundSlider->percent : 0.0f;
    if (gSoundManager) {
        gSoundManager->setEffectsVolume(SoundManager::percentToVolume(v));
    }
    saveSetting(u"sfxVolumeP", tFormat(u"%f", static_cast<double>(v)));
    if (gSoundManager) {
        // Played after the new volume is set, so the player hears the chosen level.
        gSoundManager->playEffect(eSoundBounce);
    }
}

void OptionsDlg::onMusicVolumeChanged() {
    const float v = musicSlider ? musicSlider->percent : 0.0f;
    if (gSoundManager) {
        gSoundManager->setMusicVolume(SoundManager::percentToVolume(v));
    }
    saveSetting(u"musicVolumeP", tFormat(u"%f", static_cast<double>(v)));
    if (gSoundManager) {
        // Played after the new music volume is set, as a sample at the chosen level.
        gSoundManager->playSound(eSound13imNewLow, 0, 0);
    }
}

void OptionsDlg::showFullscreenOnly() {
    showMessageBox(dialogText(u"optionsDlg.fullscreenOnly"),
                   dialogText(u"optionsDlg.fullscreenOnlyResolution"), this, nullptr,
                   MessageBoxDlg::eIconExclamation);
    if (fullscreenBox) {
        // Checks the box again so it shows full screen, which is the mode the game stays in.
        fullscreenBox->setChecked(true, true);
    }
}

// Leaving a window first reads the screen size and saves the window state. The mode-switching flag
// is raised only when starting from a window.
void OptionsDlg::onToggleFullscreen() {
    if (!host) {
        gLog.logMessage(eLogLevelInfo, u"OptionsDlg::onToggleFullscreen no application");
        return;
    }
    if (host->isWindowed()) {
        host->readScreenSize();
        host->saveWindowState();
        host->setModeSwitching(true);
    } else {
        host->setModeSwitching(false);
    }
    gLog.logMessage(eLogLevelGameResults, u"OptionsDlg::onToggleFullscreen 1");
    // While in full screen, a window is refused outright when the host says one cannot be run.
    // Nothing is toggled or saved in that case.
    if (!host->isWindowed() && !host->canRunWindowed()) {
        gLog.logMessage(eLogLevelGameResults, u"OptionsDlg::onToggleFullscreen 2");
        showFullscreenOnly();
        return;
    }
    gLog.logMessage(eLogLevelGameResults, u"OptionsDlg::onToggleFullscreen 3");
    host->toggleFullscreen();
    // Stores "1" for full screen and "0" for a window, read after the toggle.
    saveSetting(u"cfgIsFullscreen", host->isWindowed() ? u"0" : u"1");
    // The window check is repeated after the screen size is read again. If the window still cannot
    // be run, the recursive call starts from windowed mode, toggles back to full screen and saves
    // "1". That call then finds full screen and stops, so the recursion goes only one level deep.
    if (host->isWindowed()) {
        host->readScreenSize();
        if (!host->canRunWindowed()) {
            showFullscreenOnly();
            onToggleFullscreen();  // back to full screen
        }
    }
    // The checkbox and the preview follow whatever mode the toggle ended in.
    showDisplayMode();
    placePreview();
}

void OptionsDlg::showDisplayMode() {
    if (fullscreenBox && host) {
        fullscreenBox->setChecked(!host->isWindowed(), true);
    }
}

void OptionsDlg::placePreview() {
    // Does nothing before oneTimeSceneInit has created the preview and the list.
    if (!preview || !characterList) {
        return;
    }
    // The fixed spot is used in full screen, or when the window height is zero.
    float x = 240.0f, y = 70.0f;
    if (host && host->isWindowed()) {
        const UIRect w = host->windowRect();
        const float width = static_cast<float>(w.right - w.left);
        const float height = static_cast<float>(w.bottom - w.top);
        if (height > 0.0f) {
            // Worked example for an 800×600 window: x = 454 + 8.33 − 160 ≈ 302.3 and y = 120 − 90
            // = 30.
            x = 454.0f + 5000.0f / height - 0.2f * width;
            y = 0.2f * height - 90.0f;
        }
    }
    preview->device = device;
    // Uses the list's key (1..4) directly as the skin model type.
    preview->setSkinModelType(characterList->selectedKey);
    preview->followsRaisedAreas = false;
    preview->setModelScale(kPreviewScale);
    preview->acceleration = {0, 0, 0};
    // The acceleration is zeroed just before this, so the figure stays at the spot it is given.
    preview->setPosition(x, y, 2.0f);
}

// --- Slots --------------------------------------------------------------------------------

void OptionsDlg::oneTimeSceneInit() {
    // Children are created in this order, and each one is set up before the next is adopted.
    cardBackPanel = adopt(*this, std::make_unique<OVPanel>());
    cardBackLabel = adopt(*this, std::make_unique<OVLabel>(0));
    cardBackLabel->text = dialogText(u"optionsDlg.cardBack");
    cardBackList = adopt(*this, std::make_unique<OVDropDown>(7));
    cardBackList->oneTimeSceneInitAll();
    for (int key = 0; key < kCardBackCount; ++key) {
        cardBackList->addItem(dialogText(kCardBacks[key].key), key);
    }
    // A placeholder selection only. onShow selects the stored card back.
    cardBackList->selectKey(1);
    cardBackList->setOnChange(makeCallback(this, &OptionsDlg::onCardBackChanged));

    // One default each, the one the sound manager plays when nothing is stored.
    const int music = gConfig.getConfigInt(u"musicVolumeP", kDefaultMusicVolumePercent);
    // Both volumes are read as integers, although the handlers store them with "%f".
    const int effects = gConfig.getConfigInt(u"sfxVolumeP", kDefaultEffectsVolumePercent);
    soundPanel = adopt(*this, std::make_unique<OVPanel>());
    soundSlider = adopt(*this, std::make_unique<OVSlider>(dialogText(u"optionsDlg.soundVolume")));
    soundSlider->percent = static_cast<float>(effects);
    soundSlider->setOnChange(makeCallback(this, &OptionsDlg::onSoundVolumeChanged));
    musicPanel = adopt(*this, std::make_unique<OVPanel>());
    musicSlider = adopt(*this, std::make_unique<OVSlider>(dialogText(u"optionsDlg.musicVolume")));
    musicSlider->percent = static_cast<float>(music);
    musicSlider->setOnChange(makeCallback(this, &OptionsDlg::onMusicVolumeChanged));

    cardBackImage = adopt(*this, std::make_unique<OVImage>(false));
    cardFrontPanel = adopt(*this, std::make_unique<OVPanel>());
    cardFrontLabel = adopt(*this, std::make_unique<OVLabel>(0));
    cardFrontLabel->text = dialogText(u"optionsDlg.cardFront");
    // The list sizes given to these dropdowns match the items added below: 3 sets, 4 characters
    // and 8 animations.
    cardFrontList = adopt(*this, std::make_unique<OVDropDown>(3));
    cardFrontList->oneTimeSceneInitAll();
    for (int set = 1; set <= 3; ++set) {
        cardFrontList->addItem(dialogText(kCardSets[set - 1]), set);
    }
    cardFrontList->selectKey(gConfig.getConfigInt(u"cfgCardSet", kDefaultCardSet));
    cardFrontList->setOnChange(makeCallback(this, &OptionsDlg::onCardSetChanged));
    cardFrontImage = adopt(*this, std::make_unique<OVImage>(false));

    characterPanel = adopt(*this, std::make_unique<OVPanel>());
    characterLabel = adopt(*this, std::make_unique<OVLabel>(0));
    characterLabel->text = dialogText(u"optionsDlg.character");
    characterList = adopt(*this, std::make_unique<OVDropDown>(4));
    characterList->oneTimeSceneInitAll();
    for (int key = 1; key <= 4; ++key) {
        characterList->addItem(dialogText(kCharacters[key - 1]), key);
    }
    // Stored as 0..3; the list's keys are 1..4. Any other text selects nothing.
    const TString stored = gConfig.getConfigValue(u"localCharacter", u"0");
    // The stored text is compared with "0".."3", and a match selects key + 1. With the default
    // "0", key 1 (lizard) is selected.
    for (int key = 1; key <= 4; ++key) {
        if (stored == intToTString(key - 1)) {
            characterList->selectKey(key);
        }
    }
    characterList->setOnChange(makeCallback(this, &OptionsDlg::onCharacterChanged));
    animationList = adopt(*this, std::make_unique<OVDropDown>(8));
    animationList->oneTimeSceneInitAll();
    for (int key = 0; key < 8; ++key) {
        animationList->addItem(kAnimations[key].text, key);
    }
    animationList->selectKey(0);
    animationList->setOnChange(makeCallback(this, &OptionsDlg::onAnimationChanged));

    // The box starts checked only when there is a host and it is in full screen. With no host it
    // starts unchecked.
    fullscreenBox = adopt(*this, std::make_unique<OVCheckBox>(host && !host->isWindowed()));
    fullscreenBox->setTextures(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                               u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
    fullscreenBox->setOnChange(makeCallback(this, &OptionsDlg::onToggleFullscreen));
    fullscreenLabel = adopt(*this, std::make_unique<OVLabel>(0));
    fullscreenLabel->text = dialogText(u"optionsDlg.fullscreen");

    // Owned by the panel, not by the widget tree, and given the scene pointers that setScene
    // stored earlier.
    preview = std::make_unique<CharacterObject>();
    preview->game = sceneGame;
    preview->particles = particles;
    preview->device = device;
    preview->camera = camera;
    // The preview stands where the panel puts it, not on the table's floor.
    preview->followsRaisedAreas = false;
}

void OptionsDlg::initDeviceObjects() {
    // The frame is created before the preview, and the preview gets the current device before it
    // is initialised.
    frame.create(device);
    if (preview) {
        preview->device = device;
        preview->init(device);
        preview->initDeviceObjects();
    }
}

void OptionsDlg::onRectChanged() {
    // Rect changes made while the frame is placing the panel do not start another restore of every
    // child.
    if (!frame.isPlacingPanel()) {
        restoreDeviceObjectsAll();
    }
}

void OptionsDlg::restoreDeviceObjects() {
    // Every switch between full screen and a window resets the device, F8's
    // included.
    showDisplayMode();
    // When the frame reports false, the panel is not placed yet. Layout and the preview wait for a
    // later restore.
    if (!frame.restorePanel(*this, kTop, kBottom)) {
        return;
    }
    // layout uses every child without checking for null, so it runs only once oneTimeSceneInit has
    // created them.
    if (cardBackList) {
        layout();
    }
    if (preview) {
        preview->device = device;
        preview->restoreDeviceObjects();
    }
    placePreview();
}

void OptionsDlg::layout() {
    // setRect takes top, left, bottom, right. Each picture box is 70 wide and 100 tall, 20 right
    // of its list, and each surrounding panel adds 6 pixels on every side.
    const int l = rect.left, t = rect.top;
    cardBackLabel->moveTo(l + 20, t + 20);
    cardBackLabel->sizeToText();
    cardBackList->moveTo(cardBackLabel->rect.left, cardBackLabel->rect.bottom + 5);
    const UIRect& list = cardBackList->rect;
    cardBackImage->setRect(cardBackLabel->rect.top, list.right + 20, cardBackLabel->rect.top + 100,
                           list.right + 90);
    cardBackPanel->setRect(cardBackLabel->rect.top - 6, list.left - 6,
                           cardBackImage->rect.bottom + 6, cardBackImage->rect.right + 6);

    cardFrontLabel->moveTo(cardBackPanel->rect.right + 30, cardBackLabel->rect.top);
    cardFrontLabel->sizeToText();
    cardFrontList->moveTo(cardFrontLabel->rect.left, cardFrontLabel->rect.top + 20);
    const UIRect& front = cardFrontList->rect;
    cardFrontImage->setRect(cardFrontLabel->rect.top, front.right + 20,
                            cardFrontLabel->rect.top + 100, front.right + 90);
    cardFrontPanel->setRect(cardFrontLabel->rect.top - 6, front.left - 6,
                            cardFrontImage->rect.bottom + 6, cardFrontImage->rect.right + 6);

    // The character box sits 40 below the card front box, is 151 tall and spans the same width.
    // The preview is drawn in its free part.
    const int characterTop = cardFrontPanel->rect.bottom + 40;
    characterPanel->setRect(characterTop, cardFrontPanel->rect.left, characterTop + 151,
                            cardFrontPanel->rect.right);
    characterLabel->moveTo(cardFrontLabel->rect.left, characterTop + 5);
    characterLabel->sizeToText();
    characterList->moveTo(characterLabel->rect.left, characterLabel->rect.top + 20);
    animationList->moveTo(characterList->rect.left, characterList->rect.bottom + 20);

    // Sets the box's size (19 tall, 18 wide) before moving it under the card back box.
    fullscreenBox->setRect(0, 0, 19, 18);
    fullscreenBox->moveTo(cardBackList->rect.left, cardBackPanel->rect.bottom + 20);
    fullscreenLabel->moveTo(fullscreenBox->rect.right + 10, fullscreenBox->rect.top);
    fullscreenLabel->sizeToText();

    soundSlider->moveTo(fullscreenBox->rect.left, fullscreenBox->rect.bottom + 20);
    const UIRect& s = soundSlider->rect;
    // Each volume panel frames its slider with a 6-pixel margin and is 76 tall and 147 wide. The
    // music slider sits 20 below the sound panel.
    soundPanel->setRect(s.top - 6, s.left - 6, s.top + 70, s.left + 141);
    musicSlider->moveTo(soundSlider->rect.left, soundPanel->rect.bottom + 20);
    const UIRect& m = musicSlider->rect;
    musicPanel->setRect(m.top - 6, m.left - 6, m.top + 70, m.left + 141);
}

void OptionsDlg::invalidateDeviceObjects() {
    if (preview) {
        preview->invalidateDeviceObjects();
    }
}

void OptionsDlg::deleteDeviceObjects() {
    frame.release();
    if (preview) {
        preview->deleteDeviceObjects();
    }
}

void OptionsDlg::frameMove(float seconds) {
    // While the panel slides, the preview is not advanced. The children are shown on the step
    // where slideStep reports the slide done.
    if (frame.isSliding()) {
        if (frame.slideStep(rect)) {
            childrenVisible = true;
        }
        return;
    }
    if (preview) {
        preview->update(seconds);
    }
}

void OptionsDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

UIRect OptionsDlg::previewArea() const {
    // Returns an all-zero rect when the widgets are not built, and renderOverlay then draws
    // nothing. Example: lists ending at x 380 and 400 in a box whose right edge is 520 give an
    // area from 403 to 517.
    UIRect area{};
    if (!characterPanel || !animationList || !characterList) {
        return area;
    }
    const UIRect& box = characterPanel->rect;
    area.left = std::max(animationList->rect.right, characterList->rect.right) + kPreviewMargin;
    area.top = box.top + kPreviewMargin;
    area.right = box.right - kPreviewMargin;
    area.bottom = box.bottom - kPreviewMargin;
    return area;
}

// The preview is seen through a view and a light of its own, into the free
// part of the character box, so that the figure stands whole inside the box
// whatever the window's size and wherever the scene places it. The device's
// viewport, transforms and light are the scene's again afterwards.
void OptionsDlg::renderOverlay() {
    if (!preview || !device) {
        return;
    }
    const UIRect area = previewArea();
    const gfx::SurfaceDesc back = device->backBufferDesc();
    // The area is clipped to the back buffer. Anything under 2 pixels wide or tall is skipped,
    // which also covers the empty area.
    const int right = std::min(area.right, static_cast<int>(back.width));
    const int bottom = std::min(area.bottom, static_cast<int>(back.height));
    const int left = std::max(area.left, 0), top = std::max(area.top, 0);
    if (right - left < 2 || bottom - top < 2) {
        return;
    }
    // The scene's viewport, transforms, ambient, lighting flag and light 0 are saved first, so
    // they can be put back after the figure is drawn.
    const gfx::Viewport sceneViewport = device->viewport();
    const gfx::Matrix sceneView = device->transform(gfx::TransformKind::View);
    const gfx::Matrix sceneProjection = device->transform(gfx::TransformKind::Projection);
    const uint32_t sceneAmbient = device->renderState(gfx::RenderState::Ambient);
    const uint32_t sceneLighting = device->renderState(gfx::RenderState::Lighting);
    gfx::Light sceneLight;
    const bool sceneLightSet = device->light(0, sceneLight);
    const bool sceneLightOn = device->isLightEnabled(0);

    gfx::Viewport viewport = sceneViewport;
    viewport.x = static_cast<uint32_t>(left);
    viewport.y = static_cast<uint32_t>(top);
    viewport.width = static_cast<uint32_t>(right - left);
    viewport.height = static_cast<uint32_t>(bottom - top);
    device->setViewport(viewport);
    // Whatever the scene left in the depth buffer there is not in front of the figure.
    device->clear(gfx::clear::kDepth, 0, 1.0f, 0);
    // The eye looks at a point 5.76 above the figure's position, from 12.47 toward -z and 2.5
    // higher, which is the side the figure faces when it stands still.
    const gfx::Vec3 at = preview->getPosition() + gfx::Vec3{0, kPreviewLookHeight, 0};
    const gfx::Vec3 eye = at + gfx::Vec3{0, kPreviewEyeRise, -kPreviewDistance};
    device->setTransform(gfx::TransformKind::View, gfx::lookAtLH(eye, at, {0, 1, 0}));
    // The aspect ratio is taken from the viewport, so the figure is not stretched when the area is
    // wide or narrow.
    device->setTransform(gfx::TransformKind::Projection,
                         gfx::perspectiveFovLH(kPreviewFieldOfView,
                                               static_cast<float>(viewport.width) /
                                                   static_cast<float>(viewport.height),
                                               1.0f, 100.0f));
    gfx::Light light;
    light.type = gfx::LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = kPreviewLightDirection;
    device->setLight(0, light);
    device->lightEnable(0, true);
    device->setRenderState(gfx::RenderState::Ambient, kPreviewAmbient);
    device->setRenderState(gfx::RenderState::Lighting, 1u);
    preview->render(device);

    device->setViewport(sceneViewport);
    device->setTransform(gfx::TransformKind::View, sceneView);
    device->setTransform(gfx::TransformKind::Projection, sceneProjection);
    device->setRenderState(gfx::RenderState::Ambient, sceneAmbient);
    device->setRenderState(gfx::RenderState::Lighting, sceneLighting);
    // Light 0 is written back only when the scene had one set. Its on/off state is always
    // restored.
    if (sceneLightSet) {
        device->setLight(0, sceneLight);
    }
    device->lightEnable(0, sceneLightOn);
}

void OptionsDlg::onShow() {
    showDisplayMode();
    placePreview();
    if (preview) {
        preview->setState(kWalkState, 0);
    }
    // Without a host, the card back is read from the "cbtexture" setting, defaulting to
    // "cardBack01.png". The list then selects the matching key, or 0 for an unknown name.
    const TString back =
        host ? host->getCardBackTexture() : gConfig.getConfigValue(u"cbtexture", u"cardBack01.png");
    if (cardBackImage) {
        cardBackImage->setImage(back);
    }
    if (cardFrontImage) {
        cardFrontImage->setImage(
            cardSetPreview(gConfig.getConfigInt(u"cfgCardSet", kDefaultCardSet)));
    }
    if (cardBackList) {
        cardBackList->selectKey(cardBackKey(back));
        if (app) {
            // The card back list gets keyboard focus each time the panel is shown.
            app->input.setKeyboardFocus(cardBackList, false);
        }
    }
}

void OptionsDlg::onHide() {
    // The preview's model is released when the panel hides. onShow places the preview again, and
    // placePreview sets the skin model type.
    if (preview) {
        preview->releaseModel();
    }
}
