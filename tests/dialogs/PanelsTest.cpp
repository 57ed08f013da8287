#include <gtest/gtest.h>

#include <memory>

#include "core/AppClock.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/InputDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "dialogs/TextInfoDlg.h"
#include "rules/CMNGameSettings.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingDialogHost.h"
#include "ui/OVButton.h"
#include "ui/OVDropDown.h"
#include "ui/OVImage.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVTextBox.h"

namespace {

struct Recorder {
    std::vector<std::string> seen;
    InputDlg* box = nullptr;
    void onOk() { seen.push_back(box->getText().toUtf8()); }
    void trellane() { seen.push_back("trellane"); }
    void solitaire() { seen.push_back("solitaire"); }
};

class PanelsTest : public DialogFixture {
protected:
    // Runs frames until the panel's slide has ended.
    void slideToTheEnd(OVWidget* panel) {
        const double end = gAppTime.load() + 1.0;
        for (double t = gAppTime.load(); t < end; t += 0.02) {
            gAppTime.store(t);
            panel->frameMoveAll(0.02f);
        }
    }
};

TEST_F(PanelsTest, InputBoxLimitsTheNameAndEnterReportsBeforeClearing) {
    Recorder r;
    InputDlg* box = add(std::make_unique<InputDlg>(u"High score"));
    r.box = box;
    box->setMessage(u"Enter your name");
    box->setOnOk(makeCallback(&r, &Recorder::onOk));
    box->setRect(200, 200, 330, 500);
    box->showModal();
    EXPECT_EQ(app.input.focus, box->getInputLine());

    box->setText(u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(box->getText(), TString(u"ABCDEFGHIJKLMNOP"));
    app.input.onKey('X', true);  // a seventeenth character is refused
    EXPECT_EQ(box->getText().length(), 16u);

    app.input.onKey(13, true);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"ABCDEFGHIJKLMNOP"}));
    EXPECT_TRUE(box->getText().empty());

    click(box->getOkButton());  // an empty field still reports
    EXPECT_EQ(r.seen.back(), "");

    const OVLabel* label = box->getMessageLabel();
    EXPECT_EQ(box->getInputLine()->rect.top, label->rect.bottom + 5);
    EXPECT_EQ(box->getOkButton()->rect.left, box->rect.right - 64);
    EXPECT_EQ(box->getOkButton()->rect.bottom, box->rect.bottom - 8);
}

TEST_F(PanelsTest, DocumentBoxClosesFromItsFocusedButton) {
    TextInfoDlg* box = add(std::make_unique<TextInfoDlg>(u"News"));
    box->setText(u"");
    box->setRect(100, 100, 500, 600);
    box->showModal();
    EXPECT_EQ(app.input.focus, box->getCloseButton());
    EXPECT_EQ(box->getCloseButton()->rect.top, box->rect.bottom - 27);
    EXPECT_EQ(box->getCloseButton()->rect.bottom, box->rect.bottom - 4);
    EXPECT_EQ(box->getCloseButton()->rect.left, box->rect.right - 4 - 40);
    app.input.onKey(13, true);
    EXPECT_FALSE(box->visible);
}

TEST_F(PanelsTest, PlayNowOpensSlidesAndReportsItsMode) {
    Recorder r;
    PlayNowDlg* panel = add(std::make_unique<PlayNowDlg>(u"Play"));
    panel->setOnPlayTrellane(makeCallback(&r, &Recorder::trellane));
    panel->setOnPlaySolitaire(makeCallback(&r, &Recorder::solitaire));
    EXPECT_EQ(panel->rect.left, 324);
    EXPECT_EQ(panel->rect.right, static_cast<int>(scope.device().backBufferDesc().width) - 20);

    // The main menu's order: set the mode, show, slide in.
    panel->setMode(1);
    panel->setMode(2);
    panel->show();
    panel->startSlideIn();
    EXPECT_EQ(panel->getTitle(), dialogText(u"playNowDlg.playSolitaire"));
    EXPECT_EQ(panel->getPicture()->imageName, TString(u"lizard_solo2.png"));
    EXPECT_EQ(panel->getPicture()->rect.left, static_cast<int>(panel->rect.right - 40 - 415.2));
    EXPECT_FALSE(panel->childrenVisible);
    EXPECT_EQ(panel->hitTest(
                  {panel->getPlayButton()->rect.left + 5, panel->getPlayButton()->rect.top + 5}),
              panel);  // Play cannot be pressed during the slide

    slideToTheEnd(panel);
    EXPECT_TRUE(panel->childrenVisible);
    EXPECT_EQ(app.input.focus, panel->getPlayButton());
    panel->restoreDeviceObjectsAll();  // a device reset keeps the mode
    EXPECT_EQ(panel->getDescriptionBox()->getText(), dialogText(u"playNowDlg.solitaireDesc"));

    app.input.onKey(32, true);
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"solitaire"}));

    panel->setMode(7);  // any other mode is solitaire
    panel->show();
    click(panel->getPlayButton());
    panel->setMode(1);
    panel->show();
    click(panel->getPlayButton());
    EXPECT_EQ(r.seen, (std::vector<std::string>{"solitaire", "solitaire", "trellane"}));
    EXPECT_EQ(panel->getPicture()->rect.top, static_cast<int>(panel->rect.bottom - 356.5));
}

TEST_F(PanelsTest, ChooseGameDefaultsAndTheGolfOverride) {
    RecordingDialogHost host;
    ChooseGameDlg* panel = add(std::make_unique<ChooseGameDlg>());
    panel->setHost(&host);
    panel->hide();

    auto open = [&](GameType type) {
        panel->setGameType(static_cast<int>(type));
        panel->startSlideIn();
        panel->show();
        slideToTheEnd(panel);
    };

    open(GameType::Klondike);
    EXPECT_EQ(app.input.focus, panel->getPlayButton());
    click(panel->getPlayButton());
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"setupGame 3 0 1 2 0", "switchToGameScreen 1"}));
    EXPECT_TRUE(panel->visible);

    panel->getPlayersDropDown()->selectKey(4);
    panel->getDifficultyDropDown()->selectKey(3);
    panel->getDurationDropDown()->selectKey(1);
    open(GameType::Golf);
    EXPECT_FALSE(panel->getPlayersDropDown()->visible);
    EXPECT_FALSE(panel->getPlayersLabel()->visible);
    host.calls.clear();
    click(panel->getPlayButton());
    EXPECT_EQ(host.calls.front(), "setupGame 1 3 2 3 0");

    open(GameType::Klondike);  // the choices come back as they were left
    EXPECT_TRUE(panel->getPlayersDropDown()->visible);
    host.calls.clear();
    app.input.onKey(13, true);
    EXPECT_EQ(host.calls.front(), "setupGame 4 0 3 1 0");

    open(GameType::Spider);
    EXPECT_EQ(panel->getPicture()->imageName, TString(u"gmthirteen3.png"));
    EXPECT_EQ(panel->getTitle(), dialogText(u"chooseGameDlg.playSpider"));

    // The picture and labels follow the right edge, Play the left.
    EXPECT_EQ(panel->getPicture()->rect.left, panel->rect.right - 220);
    EXPECT_EQ(panel->getPlayersLabel()->rect.left, panel->rect.right - 292);
    EXPECT_EQ(panel->getPlayButton()->rect.left, panel->rect.left + 21);
}

// Hidden in the middle of its slide (the menu opened another panel), the
// play panel slides in afresh from the strip at x 324 when it is opened
// again, with its children and title held back until the end.
TEST_F(PanelsTest, PlayNowHiddenWhileSlidingSlidesAgainWhenReopened) {
    PlayNowDlg* panel = add(std::make_unique<PlayNowDlg>(u"Play"));
    panel->hide();
    auto open = [&](int mode) {
        panel->setMode(mode);
        panel->show();
        panel->startSlideIn();
    };
    open(1);
    // Times a binary fraction apart, so the pixels come out whole.
    const double start = gAppTime.load();
    gAppTime.store(start + 0.0625);
    root->frameMoveAll(0.0625f);
    EXPECT_EQ(panel->getFrame().getSlideRight(), 324 + 250 + 1);
    panel->hide();
    gAppTime.store(start + 2.0);
    root->frameMoveAll(0.05f);  // a hidden panel does not slide on
    EXPECT_TRUE(panel->getFrame().isSliding());
    EXPECT_FALSE(panel->childrenVisible);

    open(2);
    EXPECT_EQ(panel->getFrame().getSlideRight(), 325);
    gAppTime.store(start + 2.03125);
    root->frameMoveAll(0.03125f);
    EXPECT_EQ(panel->getFrame().getSlideRight(), 324 + 125 + 1);
    EXPECT_FALSE(panel->childrenVisible);
    EXPECT_NE(app.input.focus, panel->getPlayButton());
    slideToTheEnd(panel);
    EXPECT_TRUE(panel->childrenVisible);
    EXPECT_EQ(app.input.focus, panel->getPlayButton());
    EXPECT_EQ(panel->getTitle(), dialogText(u"playNowDlg.playSolitaire"));
    EXPECT_EQ(panel->getPicture()->imageName, TString(u"lizard_solo2.png"));

    // Re-shown without a slide (the panel had ended its slide): at once whole.
    panel->hide();
    panel->show();
    EXPECT_TRUE(panel->childrenVisible);
    EXPECT_FALSE(panel->getFrame().isSliding());
}

// The play panel's picture follows the mode whichever order the menu uses:
// a mode set before the device objects exist is laid out by the restore.
TEST_F(PanelsTest, PlayNowModeSetBeforeTheDeviceObjectsIsLaidOutLater) {
    auto owned = std::make_unique<PlayNowDlg>(u"Play");
    PlayNowDlg* panel = owned.get();
    root->addChild(std::move(owned));
    panel->oneTimeSceneInitAll();
    panel->setMode(2);
    panel->initDeviceObjectsAll();
    panel->restoreDeviceObjectsAll();
    EXPECT_EQ(panel->rect.left, 324);
    EXPECT_EQ(panel->rect.top, PlayNowDlg::kTop);
    EXPECT_EQ(panel->rect.bottom, PlayNowDlg::kBottom);
    EXPECT_EQ(panel->getPicture()->imageName, TString(u"lizard_solo2.png"));
    EXPECT_EQ(panel->getPicture()->rect.right, panel->rect.right - 40);
    EXPECT_EQ(panel->getDescriptionBox()->getText(), dialogText(u"playNowDlg.solitaireDesc"));
}

// The game panel's order is set the type, slide in, show: the focus is on
// Play from the first step, so Enter after the slide plays the chosen type.
TEST_F(PanelsTest, ChooseGameHoldsThePlayFocusThroughTheSlide) {
    RecordingDialogHost host;
    ChooseGameDlg* panel = add(std::make_unique<ChooseGameDlg>());
    panel->setHost(&host);
    panel->hide();

    panel->setGameType(static_cast<int>(GameType::Freecell));
    panel->startSlideIn();
    panel->show();
    EXPECT_EQ(app.input.focus, panel->getPlayButton());
    EXPECT_FALSE(panel->childrenVisible);
    EXPECT_TRUE(panel->getFrame().isSliding());
    const UIPoint onPlay{panel->getPlayButton()->rect.left + 5,
                         panel->getPlayButton()->rect.top + 5};
    EXPECT_EQ(panel->hitTest(onPlay), panel);
    slideToTheEnd(panel);
    EXPECT_EQ(panel->hitTest(onPlay), panel->getPlayButton());
    app.input.onKey(kKeySpace, true);
    EXPECT_EQ(host.calls.front(), "setupGame 3 1 1 2 0");

    // Another type while the panel is open: no new slide, the new type plays.
    host.calls.clear();
    panel->setGameType(static_cast<int>(GameType::SpeedFrog));
    EXPECT_FALSE(panel->getFrame().isSliding());
    EXPECT_EQ(panel->getTitle(), dialogText(u"chooseGameDlg.playSpeedFrog"));
    app.input.onKey(kKeyEnter, true);
    EXPECT_EQ(host.calls.front(), "setupGame 3 4 1 2 0");
    EXPECT_TRUE(panel->visible);  // the panel does not hide itself
}

// A type the panel does not offer: no title, the Klondike picture, and the
// description and choices as they were; Play still asks for that type.
TEST_F(PanelsTest, ChooseGameOfAnUnofferedTypeKeepsTheRest) {
    RecordingDialogHost host;
    ChooseGameDlg* panel = add(std::make_unique<ChooseGameDlg>());
    panel->setHost(&host);
    panel->setGameType(static_cast<int>(GameType::Golf));
    panel->setGameType(5);
    EXPECT_TRUE(panel->getTitle().empty());
    EXPECT_EQ(panel->getPicture()->imageName, TString(u"gmklondike3.png"));
    EXPECT_EQ(panel->getDescriptionBox()->getText(), dialogText(u"chooseGameDlg.golfDesc"));
    EXPECT_FALSE(panel->getPlayersDropDown()->visible);
    click(panel->getPlayButton());
    EXPECT_EQ(host.calls.front(), "setupGame 3 5 1 2 0");

    // Without an application Play does nothing at all.
    ChooseGameDlg* alone = add(std::make_unique<ChooseGameDlg>());
    alone->setGameType(static_cast<int>(GameType::Klondike));
    alone->onPlayButton();
    EXPECT_EQ(host.calls.size(), 2u);
}

// A device reset to another width lays the panels out again: the right-hand
// children follow the right edge, Play and the description the left.
TEST_F(PanelsTest, PanelsFollowTheDrawingAreaAfterAReset) {
    ChooseGameDlg* choose = add(std::make_unique<ChooseGameDlg>());
    PlayNowDlg* play = add(std::make_unique<PlayNowDlg>(u"Play"));
    choose->setGameType(static_cast<int>(GameType::Klondike));
    play->setMode(2);

    gfx::PresentParams params;
    params.backBufferWidth = 1280;
    params.backBufferHeight = 1024;
    root->invalidateDeviceObjectsAll();
    for (auto& f : fonts) {
        f->invalidateDeviceObjects();
    }
    ASSERT_TRUE(scope.device().reset(params));
    for (auto& f : fonts) {
        f->restoreDeviceObjects();
    }
    root->restoreDeviceObjectsAll();
    for (OVWidget* panel : {static_cast<OVWidget*>(choose), static_cast<OVWidget*>(play)}) {
        EXPECT_EQ(panel->rect.left, 324);
        EXPECT_EQ(panel->rect.right, 1260);
    }
    EXPECT_EQ(choose->getPicture()->rect.left, 1260 - 220);
    EXPECT_EQ(choose->getPlayersLabel()->rect.left, 1260 - 292);
    EXPECT_EQ(choose->getPlayButton()->rect.left, 324 + 21);
    EXPECT_EQ(choose->getDescriptionBox()->rect.left, 324 + 5);
    EXPECT_EQ(play->getPicture()->rect.right, 1260 - 40);
    EXPECT_EQ(play->getPlayButton()->rect.left, 324 + 21);
}

}  // namespace
