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
    template <class D>
    D* add(std::unique_ptr<D> owned) {
        D* raw = owned.get();
        root->addChild(std::move(owned));
        raw->oneTimeSceneInitAll();
        raw->initDeviceObjectsAll();
        raw->restoreDeviceObjectsAll();
        return raw;
    }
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

}  // namespace
