#pragma once

#include <memory>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVWidget.h"

class CharacterObject;
class DialogHost;
class OVCheckBox;
class OVDropDown;
class OVImage;
class OVLabel;
class OVPanel;
class OVSlider;
class ParticleManager;
class SceneGame;

/*
================================================================================
OptionsDlg

The main menu's options panel: card back, card face set, the character that
sits at the table (with an animated preview and a choice of animations),
effects and music volume, full screen. Every change takes effect at once and
is saved; there is no OK or Cancel. The controls are filled from the
settings once, in oneTimeSceneInit; onShow refreshes the preview, the two
card pictures and the card back choice. The full-screen box shows the
display as it is: F8 switches without the panel, so the box is set again
whenever the panel is shown and after every switch.

The character preview is the table's own character object, made by the
panel: the chosen figure borrowed from the model pool, scaled to 0.4 and kept
at the height the panel gives it. It is drawn over the panel, into the free
part of the character box (right of its two lists), through a view and a
light of its own, so it stands whole in the box whatever the window's size;
the device's view, projection, viewport and light are the scene's again
afterwards. The pool gets the model back while the panel is hidden.

The settings keep "localCharacter" as 0..3 while the list's keys are 1..4,
the volumes as "%f" texts ("50.000000"), read back as integers.
================================================================================
*/
class OptionsDlg : public OVWidget {
public:
    static constexpr int kTop = 200;
    static constexpr int kBottom = 600;
    static constexpr int kCardBackCount = 7;

    explicit OptionsDlg(const TString& title);
    ~OptionsDlg() override;

    // The application (card back, display mode), not owned.
    void setHost(DialogHost* dialogHost) { host = dialogHost; }
    // The client game and particles the preview character lives with, not
    // owned; before oneTimeSceneInit. Either may be null.
    void setScene(SceneGame* game, ParticleManager* particles);
    void startSlideIn();

    // The card back file of a list key ("cardBack06.png" outside the table),
    // and the key of a file (0 when no key has it).
    static TString cardBackFile(int key);
    static int cardBackKey(const TString& fileName);
    // The picture of a card set: its king of clubs.
    static TString cardSetPreview(int set);
    static int previewStateOfAnimation(int key);

    void onCardBackChanged();
    void onCardSetChanged();
    void onCharacterChanged();
    void onAnimationChanged();
    void onSoundVolumeChanged();
    void onMusicVolumeChanged();
    void onToggleFullscreen();
    void placePreview();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void renderOverlay() override;
    void onShow() override;
    void onHide() override;

    const DialogFrame& getFrame() const { return frame; }
    OVDropDown* getCardBackList() const { return cardBackList; }
    OVImage* getCardBackImage() const { return cardBackImage; }
    OVDropDown* getCardFrontList() const { return cardFrontList; }
    OVImage* getCardFrontImage() const { return cardFrontImage; }
    OVDropDown* getCharacterList() const { return characterList; }
    OVDropDown* getAnimationList() const { return animationList; }
    OVPanel* getCharacterPanel() const { return characterPanel; }
    OVLabel* getCharacterLabel() const { return characterLabel; }
    OVCheckBox* getFullscreenBox() const { return fullscreenBox; }
    OVSlider* getSoundSlider() const { return soundSlider; }
    OVSlider* getMusicSlider() const { return musicSlider; }
    // Null until oneTimeSceneInit.
    const CharacterObject* getPreview() const { return preview.get(); }

private:
    void layout();
    // Where the preview figure is drawn: the character box right of its lists.
    UIRect previewArea() const;
    void showFullscreenOnly();
    // Ticks the full-screen box when the display is full screen, unticks it
    // in a window, without calling its slot.
    void showDisplayMode();

    TString title;
    DialogFrame frame{DialogFrame::Variant::slideIn, DialogFrame::kTitleColour, 1};
    OVLabel* cardBackLabel = nullptr;  // children, owned by the widget tree
    OVDropDown* cardBackList = nullptr;
    OVImage* cardBackImage = nullptr;
    OVPanel* cardBackPanel = nullptr;
    OVLabel* cardFrontLabel = nullptr;
    OVDropDown* cardFrontList = nullptr;
    OVImage* cardFrontImage = nullptr;
    OVPanel* cardFrontPanel = nullptr;
    OVLabel* characterLabel = nullptr;
    OVDropDown* characterList = nullptr;
    OVDropDown* animationList = nullptr;
    OVPanel* characterPanel = nullptr;
    OVCheckBox* fullscreenBox = nullptr;
    OVLabel* fullscreenLabel = nullptr;
    OVSlider* soundSlider = nullptr;
    OVPanel* soundPanel = nullptr;
    OVSlider* musicSlider = nullptr;
    OVPanel* musicPanel = nullptr;
    std::unique_ptr<CharacterObject> preview;
    DialogHost* host = nullptr;            // not owned
    SceneGame* sceneGame = nullptr;        // not owned
    ParticleManager* particles = nullptr;  // not owned
};
