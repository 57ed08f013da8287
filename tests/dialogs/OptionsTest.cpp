/*
 * Tests for the options panel, built on the dialog fixture with a recording host. Each test starts
 * and ends with an empty global config. It opens a panel through open(), moves its lists, sliders
 * and check box, and calls the matching on*Changed handler itself. It then checks what reached
 * gConfig, the host, the sound manager or the preview character. The card back is held by the
 * host, while volumes, character and window mode go through gConfig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/OVConfig.h"
#include "core/TFormat.h"
#include "dialogs/DialogText.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/OptionsDlg.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/Places.h"
#include "platform/gfx/GfxMath.h"
#include "rules/CMNCard.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingDialogHost.h"
#include "ui/OVCheckBox.h"
#include "ui/OVDropDown.h"
#include "ui/OVImage.h"
#include "ui/OVSlider.h"

namespace {

// Clearing gConfig in both SetUp and TearDown keeps stored values from one test out of the next.
class OptionsTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        gConfig.clearConfig();
    }
    void TearDown() override {
        gConfig.clearConfig();
        DialogFixture::TearDown();
    }
    // The root takes ownership, and the raw pointer stays usable while the root holds the child.
    // All three device steps run before show, so the panel is whole when it first reads the config
    // and the host.
    OptionsDlg* open() {
        auto owned = std::make_unique<OptionsDlg>(dialogText(u"mainMenu.options"));
        OptionsDlg* panel = owned.get();
        // The host is attached before any init step because show reads the host's card back and
        // window state.
        panel->setHost(&host);
        root->addChild(std::move(owned));
        panel->oneTimeSceneInitAll();
        panel->initDeviceObjectsAll();
        panel->restoreDeviceObjectsAll();
        panel->show();
        return panel;
    }
    RecordingDialogHost host;
};

// Keys 0 to 6 map to a fixed, unordered file list in both directions. For example, key 5 maps to
// cardBack06.png and back to 5.
TEST_F(OptionsTest, CardBackKeysAndFilesMapBothWays) {
    const char16_t* files[] = {u"cardBack01.png", u"cardBack03.png", u"cardBack04.png",
                               u"cardBack07.png", u"cardBack08.png", u"cardBack06.png",
                               u"cardBack02.png"};
    for (int key = 0; key < 7; ++key) {
        EXPECT_EQ(OptionsDlg::cardBackFile(key), TString(files[key]));
        EXPECT_EQ(OptionsDlg::cardBackKey(files[key]), key);
    }
    // Key 9 is past the list and yields cardBack06.png. A file outside the list, such as
    // cardBack05.png, gives key 0.
    EXPECT_EQ(OptionsDlg::cardBackFile(9), TString(u"cardBack06.png"));
    EXPECT_EQ(OptionsDlg::cardBackKey(u"cardBack05.png"), 0);

    OptionsDlg* panel = open();
    // The handler hands the chosen file to the host. Hiding and showing rebuilds the selection
    // from the host's file, so key 5 comes back.
    panel->getCardBackList()->selectKey(5);  // park
    panel->onCardBackChanged();
    EXPECT_EQ(host.cardBack, TString(u"cardBack06.png"));
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->getCardBackList()->selectedKey, 5);

    // A stored file none of the seven: key 0, the picture still the stored file.
    host.cardBack = u"mine.png";
    // The list falls back to key 0, but the picture keeps the host's own file.
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->getCardBackList()->selectedKey, 0);
    EXPECT_EQ(panel->getCardBackImage()->imageName, TString(u"mine.png"));
}

TEST_F(OptionsTest, FirstRunShowsWhatIsPlayed) {
    OptionsDlg* panel = open();
    // With nothing stored, the sliders show the default percent constants converted to float.
    EXPECT_EQ(panel->getMusicSlider()->percent, static_cast<float>(kDefaultMusicVolumePercent));
    EXPECT_EQ(panel->getSoundSlider()->percent, static_cast<float>(kDefaultEffectsVolumePercent));
    // The card set is the one the table draws with nothing stored, in both places.
    EXPECT_EQ(panel->getCardFrontList()->selectedKey, kDefaultCardSet);
    EXPECT_EQ(panel->getCardFrontImage()->imageName, OptionsDlg::cardSetPreview(kDefaultCardSet));
    // Character keys start at 1, so an empty config selects the first character.
    EXPECT_EQ(panel->getCharacterList()->selectedKey, 1);
}

// The king of clubs the table would draw now.
TString tableKingOfClubs() {
    // The name comes from the card class the table uses, so the test does not trust the panel's
    // own mapping.
    CLICard card;
    card.setSuit(Suit::Clubs);
    card.setRank(13);
    return card.faceTextureName();
}

// On a first run (no settings file) and with a settings file that lacks the
// key, the panel shows and selects the set the table draws.
TEST_F(OptionsTest, ThePanelAndTheTableAgreeOnTheCardSetNobodyChose) {
    // The second pass writes a settings file that holds only a player name, so the file exists but
    // has no cfgCardSet line.
    for (const bool fileWithoutTheKey : {false, true}) {
        SCOPED_TRACE(fileWithoutTheKey ? "a settings file without the key" : "no settings file");
        gConfig.clearConfig();
        if (fileWithoutTheKey) {
            std::filesystem::create_directories(
                std::filesystem::path(plat::settingsFilePath()).parent_path());
            std::ofstream(plat::settingsFilePath()) << "playername=Mary\n";
        }
        gConfig.loadConfig();
        // The key reads empty only in the no-file case.
        EXPECT_EQ(gConfig.getConfigValue(u"cfgCardSet", u"") == u"", !fileWithoutTheKey);

        OptionsDlg* panel = open();
        EXPECT_EQ(panel->getCardFrontImage()->imageName, tableKingOfClubs());
        EXPECT_EQ(OptionsDlg::cardSetPreview(panel->getCardFrontList()->selectedKey),
                  tableKingOfClubs());
        EXPECT_EQ(tableKingOfClubs(), TString(u"card2CK.png"));
        // The panel is removed so the next pass opens a single fresh one.
        root->removeChild(panel);
    }
}

// A slider value of 50 is stored as "50.000000", reads back as the integer 50, and sets the music
// volume to percentToVolume(50).
TEST_F(OptionsTest, VolumesAreStoredWithSixDecimalsAndReadBackAsIntegers) {
    OptionsDlg* panel = open();
    panel->getMusicSlider()->percent = 50.0f;
    panel->onMusicVolumeChanged();
    EXPECT_EQ(gConfig.getConfigValue(u"musicVolumeP", u""), TString(u"50.000000"));
    EXPECT_EQ(gConfig.getConfigInt(u"musicVolumeP", 0), 50);
    EXPECT_EQ(gSoundManager->getMusicVolume(), SoundManager::percentToVolume(50.0f));

    panel->getSoundSlider()->percent = 30.0f;
    panel->onSoundVolumeChanged();
    EXPECT_EQ(gConfig.getConfigValue(u"sfxVolumeP", u""), TString(u"30.000000"));

    // A panel built on the stored texts shows them.
    root->removeChild(panel);
    // The reopened panel parses the stored strings back into slider percents of 50 and 30.
    OptionsDlg* again = open();
    EXPECT_EQ(again->getMusicSlider()->percent, 50.0f);
    EXPECT_EQ(again->getSoundSlider()->percent, 30.0f);
}

// The stored value is the list key minus one. Stored "2" selects key 3, and choosing key 4 stores
// "3", switching the preview to the cat in its walk state.
TEST_F(OptionsTest, CharacterIsStoredZeroToThreeForKeysOneToFour) {
    gConfig.setConfigValue(u"localCharacter", u"2");
    OptionsDlg* panel = open();
    EXPECT_EQ(panel->getCharacterList()->selectedKey, 3);
    panel->getCharacterList()->selectKey(4);
    panel->onCharacterChanged();
    EXPECT_EQ(gConfig.getConfigValue(u"localCharacter", u""), TString(u"3"));
    EXPECT_EQ(panel->getPreview()->getSkinModelType(), eSkinModelTypeCat);
    EXPECT_EQ(panel->getPreview()->getState(), eCharacterWalk);

    panel->getAnimationList()->selectKey(5);  // taunt2 plays taunt1's state
    panel->onAnimationChanged();
    EXPECT_EQ(panel->getPreview()->getState(), eCharacterTaunt);
}

// On a small screen, unchecking full screen is refused: the box stays checked, the host stays full
// screen and a message box becomes the top modal. Once the screen is large enough, the same
// uncheck sets the host windowed and stores "0".
TEST_F(OptionsTest, WindowedIsRefusedOnASmallScreen) {
    host.windowed = false;
    host.screenLargeEnough = false;
    OptionsDlg* panel = open();
    EXPECT_TRUE(panel->getFullscreenBox()->checked);
    panel->getFullscreenBox()->setChecked(false, false);
    EXPECT_TRUE(panel->getFullscreenBox()->checked);
    EXPECT_FALSE(host.windowed);
    EXPECT_EQ(app.input.topModal != nullptr, true);
    EXPECT_NE(dynamic_cast<MessageBoxDlg*>(app.input.topModal), nullptr);

    host.screenLargeEnough = true;
    app.input.dismissWidget(app.input.topModal);
    panel->getFullscreenBox()->setChecked(false, false);
    EXPECT_TRUE(host.windowed);
    EXPECT_EQ(gConfig.getConfigValue(u"cfgIsFullscreen", u""), TString(u"0"));
}

// The panel's own character object is the preview: the panel's character
// in the pool's model, at the preview's scale and place, animated by the
// panel's choices, drawn over the panel, and given back while hidden.
TEST_F(OptionsTest, ThePreviewIsTheTablesCharacterObject) {
    // The factory makes the pool hand out skinned meshes, so the preview has a skinned model to
    // inspect.
    scope.manager().setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
    gConfig.setConfigValue(u"localCharacter", u"2");
    OptionsDlg* panel = open();
    ASSERT_NE(panel->getPreview(), nullptr);
    const CharacterObject& character = *panel->getPreview();

    ASSERT_NE(character.getSkinnedModel(), nullptr);
    EXPECT_EQ(character.getSkinModelType(), eSkinModelTypeSurfer);
    // The preview has scale 0.4, ignores raised areas, and in full screen sits at the fixed point
    // (240, 70, 2).
    EXPECT_FLOAT_EQ(character.getSkinnedModel()->scaleFactor, 0.4f);
    EXPECT_FALSE(character.followsRaisedAreas);
    // Full screen: the fixed place.
    EXPECT_EQ(character.getPosition().x, 240.0f);
    EXPECT_EQ(character.getPosition().y, 70.0f);
    EXPECT_EQ(character.getPosition().z, 2.0f);
    EXPECT_EQ(character.getState(), eCharacterWalk);
    EXPECT_EQ(character.getSkinnedModel()->currentAnimation(), eAnimWalk);

    panel->frameMoveAll(0.1f);
    // Clearing the recording leaves draws() holding only what renderOverlay draws.
    scope.recording().forgetCalls();
    // The preview draws through a view and a light of its own and leaves the
    // scene's as it found them.
    gfx::RenderDevice& device = scope.device();
    // Distinct view, projection, ambient and light values are set first, so each one can be
    // compared after the overlay draws.
    const gfx::Matrix view = gfx::lookAtLH({1, 2, 3}, {4, 5, 6}, {0, 1, 0});
    const gfx::Matrix projection = gfx::perspectiveFovLH(1.0f, 1.5f, 1, 500);
    device.setTransform(gfx::TransformKind::View, view);
    device.setTransform(gfx::TransformKind::Projection, projection);
    const gfx::Viewport viewport = device.viewport();
    device.setRenderState(gfx::RenderState::Ambient, 0xFF102030u);
    gfx::Light tableLight;
    tableLight.diffuse = {0.5f, 0.25f, 0.125f, 1};
    device.setLight(0, tableLight);
    device.lightEnable(0, false);
    panel->renderOverlay();
    EXPECT_FALSE(scope.recording().draws().empty());
    // Compares all sixteen matrix entries exactly, not within a tolerance.
    auto same = [](const gfx::Matrix& a, const gfx::Matrix& b) {
        return std::equal(&a.m[0][0], &a.m[0][0] + 16, &b.m[0][0]);
    };
    EXPECT_TRUE(same(device.transform(gfx::TransformKind::View), view));
    EXPECT_TRUE(same(device.transform(gfx::TransformKind::Projection), projection));
    EXPECT_EQ(device.viewport().width, viewport.width);
    EXPECT_EQ(device.viewport().height, viewport.height);
    EXPECT_EQ(device.viewport().x, viewport.x);
    EXPECT_EQ(device.renderState(gfx::RenderState::Ambient), 0xFF102030u);
    gfx::Light light;
    ASSERT_TRUE(device.light(0, light));
    EXPECT_EQ(light.diffuse.g, 0.25f);
    EXPECT_FALSE(device.isLightEnabled(0));

    // Changing the character after choosing "fall" resets the animation to walk and keeps the 0.4
    // scale.
    panel->getAnimationList()->selectKey(3);  // fall
    panel->onAnimationChanged();
    EXPECT_EQ(character.getSkinnedModel()->currentAnimation(), eAnimFall);
    panel->getCharacterList()->selectKey(1);
    panel->onCharacterChanged();
    EXPECT_EQ(character.getSkinModelType(), eSkinModelTypeLizard);
    EXPECT_EQ(character.getSkinnedModel()->currentAnimation(), eAnimWalk);
    EXPECT_FLOAT_EQ(character.getSkinnedModel()->scaleFactor, 0.4f);

    // Windowed, the place follows the window's size.
    host.windowed = true;
    host.window = {0, 0, 799, 599};  // left, top, right, bottom
    panel->placePreview();
    // For a 799 by 599 window, x = 454 + 8.347 - 159.8 ≈ 302.547 and y = 119.8 - 90 = 29.8.
    EXPECT_FLOAT_EQ(character.getPosition().x, 454.0f + 5000.0f / 599.0f - 0.2f * 799.0f);
    EXPECT_FLOAT_EQ(character.getPosition().y, 0.2f * 599.0f - 90.0f);

    // Hiding returns the model to the pool: the model pointer becomes null, the used count drops
    // to 0 and nothing is drawn. Showing takes one model back, and deleting the device objects
    // releases it again.
    panel->hide();
    EXPECT_EQ(character.getModel(), nullptr);
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 0u);
    scope.recording().forgetCalls();
    panel->renderOverlay();
    EXPECT_TRUE(scope.recording().draws().empty());
    panel->show();
    EXPECT_NE(character.getSkinnedModel(), nullptr);
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 1u);

    panel->deleteDeviceObjectsAll();
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 0u);
}

}  // namespace
