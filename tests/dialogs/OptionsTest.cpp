#include <gtest/gtest.h>

#include <memory>

#include "core/OVConfig.h"
#include "core/TFormat.h"
#include "dialogs/CharacterObjectPreview.h"
#include "dialogs/DialogText.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/OptionsDlg.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingDialogHost.h"
#include "ui/OVCheckBox.h"
#include "ui/OVDropDown.h"
#include "ui/OVImage.h"
#include "ui/OVSlider.h"

namespace {

// Records what the panel asks of the preview.
class PreviewLog : public CharacterPreview {
public:
    explicit PreviewLog(std::vector<std::string>& out) : log(out) {}
    void initDeviceObjects(gfx::RenderDevice*) override {}
    void restoreDeviceObjects(gfx::RenderDevice*) override {}
    void invalidateDeviceObjects() override {}
    void deleteDeviceObjects() override {}
    void place(int model, float, float, float) override {
        log.push_back("place " + std::to_string(model));
    }
    void setState(int state) override { log.push_back("state " + std::to_string(state)); }
    void update(float) override {}
    void render(gfx::RenderDevice&) override {}
    void releaseModel() override { log.push_back("release"); }

private:
    std::vector<std::string>& log;
};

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
    OptionsDlg* open(std::unique_ptr<CharacterPreview> preview = nullptr) {
        auto owned = std::make_unique<OptionsDlg>(dialogText(u"mainMenu.options"));
        OptionsDlg* panel = owned.get();
        panel->setHost(&host);
        panel->setPreview(preview ? std::move(preview) : std::make_unique<PreviewLog>(previewLog));
        root->addChild(std::move(owned));
        panel->oneTimeSceneInitAll();
        panel->initDeviceObjectsAll();
        panel->restoreDeviceObjectsAll();
        panel->show();
        return panel;
    }
    RecordingDialogHost host;
    std::vector<std::string> previewLog;
};

TEST_F(OptionsTest, CardBackKeysAndFilesMapBothWays) {
    const char16_t* files[] = {u"cardBack01.png", u"cardBack03.png", u"cardBack04.png",
                               u"cardBack07.png", u"cardBack08.png", u"cardBack06.png",
                               u"cardBack02.png"};
    for (int key = 0; key < 7; ++key) {
        EXPECT_EQ(OptionsDlg::cardBackFile(key), TString(files[key]));
        EXPECT_EQ(OptionsDlg::cardBackKey(files[key]), key);
    }
    EXPECT_EQ(OptionsDlg::cardBackFile(9), TString(u"cardBack06.png"));
    EXPECT_EQ(OptionsDlg::cardBackKey(u"cardBack05.png"), 0);

    OptionsDlg* panel = open();
    panel->getCardBackList()->selectKey(5);  // park
    panel->onCardBackChanged();
    EXPECT_EQ(host.cardBack, TString(u"cardBack06.png"));
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->getCardBackList()->selectedKey, 5);

    // A stored file none of the seven: key 0, the picture still the stored file.
    host.cardBack = u"mine.png";
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->getCardBackList()->selectedKey, 0);
    EXPECT_EQ(panel->getCardBackImage()->imageName, TString(u"mine.png"));
}

TEST_F(OptionsTest, FirstRunShowsWhatIsPlayed) {
    OptionsDlg* panel = open();
    EXPECT_EQ(panel->getMusicSlider()->percent, static_cast<float>(kDefaultMusicVolumePercent));
    EXPECT_EQ(panel->getSoundSlider()->percent, static_cast<float>(kDefaultEffectsVolumePercent));
    // The card set is the one the table draws with nothing stored, in both places.
    EXPECT_EQ(panel->getCardFrontList()->selectedKey, kDefaultCardSet);
    EXPECT_EQ(panel->getCardFrontImage()->imageName, OptionsDlg::cardSetPreview(kDefaultCardSet));
    EXPECT_EQ(panel->getCharacterList()->selectedKey, 1);
}

// The preview over the table's own character object: the panel's character
// in the pool's model, at the preview's scale and place, animated by the
// panel's choices, drawn over the panel, and given back while hidden.
TEST_F(OptionsTest, ThePreviewIsTheTablesCharacterObject) {
    scope.manager().setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
    gConfig.setConfigValue(u"localCharacter", u"2");
    auto owned = std::make_unique<CharacterObjectPreview>(nullptr, nullptr, nullptr);
    const CharacterObject& character = owned->getCharacter();
    OptionsDlg* panel = open(std::move(owned));

    ASSERT_NE(character.getSkinnedModel(), nullptr);
    EXPECT_EQ(character.getSkinModelType(), eSkinModelTypeSurfer);
    EXPECT_FLOAT_EQ(character.getSkinnedModel()->scaleFactor, 0.4f);
    EXPECT_FALSE(character.followsRaisedAreas);
    // Full screen: the fixed place.
    EXPECT_EQ(character.getPosition().x, 240.0f);
    EXPECT_EQ(character.getPosition().y, 70.0f);
    EXPECT_EQ(character.getPosition().z, 2.0f);
    EXPECT_EQ(character.getState(), eCharacterWalk);
    EXPECT_EQ(character.getSkinnedModel()->currentAnimation(), eAnimWalk);

    panel->frameMoveAll(0.1f);
    scope.recording().forgetCalls();
    panel->renderOverlay();
    EXPECT_FALSE(scope.recording().draws().empty());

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
    EXPECT_FLOAT_EQ(character.getPosition().x, 454.0f + 5000.0f / 599.0f - 0.2f * 799.0f);
    EXPECT_FLOAT_EQ(character.getPosition().y, 0.2f * 599.0f - 90.0f);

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
