/*
 * Shows a panel that describes one game type and lets the player pick players, difficulty and
 * duration before starting. setGameType takes the title, description and picture from a fixed
 * table of looks and shows or hides the three choices. onPlayButton reads the drop-downs and hands
 * them to the dialog host, which sets up the game and then switches screens. The panel slides in
 * between kTop and kBottom through its frame, with children hidden until frameMove reports that
 * the slide has finished.
 */
#include "dialogs/ChooseGameDlg.h"

#include <memory>

#include "core/OVLog.h"
#include "dialogs/DialogHost.h"
#include "dialogs/DialogText.h"
#include "rules/CMNGameSettings.h"
#include "ui/OVButton.h"
#include "ui/OVDropDown.h"
#include "ui/OVImage.h"
#include "ui/OVLabel.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

constexpr int kButtonStylePlay = 4;
constexpr uint32_t kDescriptionColour = 0xFF105E7Du;

// Text keys, picture file, and whether the players, duration and difficulty choices are shown for
// one game type.
struct GameTypeLook {
    const char16_t* titleKey;
    const char16_t* descriptionKey;
    const char16_t* picture;
    bool choicesShown;
};

// The look of a game type; null for a type the panel does not offer.
const GameTypeLook* lookOf(int type) {
    // Function-local statics, built on the first call, so the returned pointers stay valid for the
    // rest of the program.
    static const GameTypeLook klondike{u"chooseGameDlg.playKlondike", u"chooseGameDlg.klondikeDesc",
                                       u"gmklondike3.png", true};
    static const GameTypeLook freecell{u"chooseGameDlg.playFreecell", u"chooseGameDlg.freecellDesc",
                                       u"gmfreecell3.png", true};
    static const GameTypeLook thirteen{u"chooseGameDlg.play13InMiddle",
                                       u"chooseGameDlg.13InMiddleDesc", u"gmthirteen3.png", true};
    // Golf hides the choices, because onPlayButton fixes its players, difficulty and duration.
    static const GameTypeLook golf{u"chooseGameDlg.playGolf", u"chooseGameDlg.golfDesc",
                                   u"gmgolf1.png", false};
    static const GameTypeLook speedFrog{u"chooseGameDlg.playSpeedFrog",
                                        u"chooseGameDlg.speedFrogDesc", u"gmspeedfrog3.png", true};
    // Spider has no picture of its own.
    static const GameTypeLook spider{u"chooseGameDlg.playSpider", u"chooseGameDlg.spiderDesc",
                                     u"gmthirteen3.png", true};
    // Any value that matches none of the listed game types falls to default and gets null.
    switch (static_cast<GameType>(type)) {
        case GameType::Klondike:
            return &klondike;
        case GameType::Freecell:
            return &freecell;
        case GameType::Thirteen:
            return &thirteen;
        case GameType::Golf:
            return &golf;
        case GameType::SpeedFrog:
            return &speedFrog;
        case GameType::Spider:
            return &spider;
        default:
            return nullptr;
    }
}

}  // namespace

ChooseGameDlg::ChooseGameDlg() : playText(dialogText(u"playNowDlg.playNow")) {
    focusable = true;
    tabStop = false;
}

void ChooseGameDlg::focusPlay() {
    if (app && playButton) {
        app->input.setKeyboardFocus(playButton, false);
    }
}

// gameType is stored even for a type without a look, so onPlayButton still passes it on.
void ChooseGameDlg::setGameType(const int& type) {
    gameType = type;
    const GameTypeLook* look = lookOf(type);
    // An unknown type clears the title and falls back to the Klondike picture; the description and
    // the choices' visibility stay as they were.
    if (!look) {
        title.clear();
        if (picture) {
            picture->setImage(u"gmklondike3.png");
        }
        focusPlay();
        return;
    }
    title = dialogText(look->titleKey);
    if (descriptionBox) {
        descriptionBox->setText(dialogText(look->descriptionKey), false);
    }
    if (picture) {
        picture->setImage(look->picture);
    }
    // The six choice widgets are shown or hidden together; null ones are skipped.
    for (OVWidget* w :
         {static_cast<OVWidget*>(playersDropDown), static_cast<OVWidget*>(playersLabel),
          static_cast<OVWidget*>(durationDropDown), static_cast<OVWidget*>(durationLabel),
          static_cast<OVWidget*>(difficultyDropDown), static_cast<OVWidget*>(difficultyLabel)}) {
        if (!w) {
            continue;
        }
        if (look->choicesShown) {
            w->show();
        } else {
            w->hide();
        }
    }
    focusPlay();
}

void ChooseGameDlg::startSlideIn() {
    // Children stay hidden while the frame slides; frameMove shows them again when slideStep
    // reports the end.
    frame.startSlide(kTop, kBottom);
    childrenVisible = false;
}

void ChooseGameDlg::onPlayButton() {
    // Without a drop-down, the defaults are 3 players, first to two, and easy, the same keys
    // oneTimeSceneInit selects.
    int players = playersDropDown ? playersDropDown->selectedKey : 3;
    int duration = durationDropDown ? durationDropDown->selectedKey : eDurationFirstToTwo;
    int difficulty = difficultyDropDown ? difficultyDropDown->selectedKey : eDifficultyEasy;
    // Golf overrides whatever the drop-downs say: one player, normal difficulty and unlimited
    // duration.
    if (static_cast<GameType>(gameType) == GameType::Golf) {
        players = 1;
        difficulty = eDifficultyNormal;
        duration = eDurationUnlimited;
    }
    // Without a host the game cannot be set up, so the press is only logged.
    if (!host) {
        gLog.logMessage(eLogLevelInfo,
                        u"ChooseGameDlg::onPlayButton no application to set up the game");
        return;
    }
    // The game is set up first, then the screen switches to it.
    host->setupGame(players, gameType, difficulty, duration, false);
    host->switchToGameScreen(true);
}

// Adds a white label and a drop-down built with rows. The label is written through the reference
// and the drop-down is returned, already initialised before its items are added.
OVDropDown* ChooseGameDlg::addChoice(OVLabel*& label, const char16_t* labelKey, int rows) {
    auto text = std::make_unique<OVLabel>(0);
    text->text = dialogText(labelKey);
    text->colour = 0xFFFFFFFFu;
    label = text.get();
    addChild(std::move(text));
    auto list = std::make_unique<OVDropDown>(rows);
    OVDropDown* raw = list.get();
    addChild(std::move(list));
    raw->oneTimeSceneInitAll();
    return raw;
}

void ChooseGameDlg::oneTimeSceneInit() {
    auto box = std::make_unique<OVTextBox>();
    box->config.caretEnabled = false;
    box->focusable = false;
    box->hitTestable = false;
    box->tabStop = false;
    box->config.arrowsAllowed = false;
    box->config.drawFrame = false;
    box->config.wrap = true;
    box->config.textColour = kDescriptionColour;
    descriptionBox = box.get();
    addChild(std::move(box));
    // Starts with an empty description until setGameType supplies one.
    descriptionBox->setText(TString(), false);

    auto play = std::make_unique<OVButton>(kButtonStylePlay);
    play->caption = playText;
    play->fontChoice = 1;
    play->setOnClick(makeCallback(this, &ChooseGameDlg::onPlayButton));
    playButton = play.get();
    addChild(std::move(play));

    auto image = std::make_unique<OVImage>(true);
    picture = image.get();
    addChild(std::move(image));

    // The keys given here are the values onPlayButton later reads back through selectedKey.
    playersDropDown = addChoice(playersLabel, u"chooseGameDlg.numberOfPlayers", 4);
    playersDropDown->addItem(dialogText(u"chooseGameDlg.one"), 1);
    playersDropDown->addItem(dialogText(u"chooseGameDlg.two"), 2);
    playersDropDown->addItem(dialogText(u"chooseGameDlg.three"), 3);
    playersDropDown->addItem(dialogText(u"chooseGameDlg.four"), 4);
    playersDropDown->selectKey(3);

    difficultyDropDown = addChoice(difficultyLabel, u"chooseGameDlg.difficulty", 3);
    difficultyDropDown->addItem(dialogText(u"chooseGameDlg.easy"), eDifficultyEasy);
    difficultyDropDown->addItem(dialogText(u"chooseGameDlg.medium"), eDifficultyNormal);
    difficultyDropDown->addItem(dialogText(u"chooseGameDlg.hard"), eDifficultyHard);
    difficultyDropDown->selectKey(eDifficultyEasy);

    durationDropDown = addChoice(durationLabel, u"chooseGameDlg.duration", 3);
    durationDropDown->addItem(dialogText(u"chooseGameDlg.oneGame"), eDurationOneGame);
    durationDropDown->addItem(dialogText(u"chooseGameDlg.firstToTwo"), eDurationFirstToTwo);
    durationDropDown->addItem(dialogText(u"chooseGameDlg.unlimited"), eDurationUnlimited);
    durationDropDown->selectKey(eDurationFirstToTwo);
}

void ChooseGameDlg::initDeviceObjects() {
    frame.create(device);
}

void ChooseGameDlg::onRectChanged() {
    // Rect changes made while frame.isPlacingPanel() holds do not trigger a restore; any other
    // change restores the dialog and its children.
    if (!frame.isPlacingPanel()) {
        restoreDeviceObjectsAll();
    }
}

void ChooseGameDlg::restoreDeviceObjects() {
    // The frame's restore runs first, and a false result stops the layout. The pointer check
    // covers a restore that comes before oneTimeSceneInit.
    if (!frame.restorePanel(*this, kTop, kBottom)) {
        return;
    }
    if (!playButton || !picture || !descriptionBox || !playersLabel) {
        return;
    }
    // Positions are offsets from the dialog's rect, with setRect taking top, left, bottom and
    // right; Play spans 140 pixels wide and 23 high near the bottom left.
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    playButton->setRect(b - 43, l + 21, b - 20, l + 161);
    picture->setRect(0, 0, 139, 200);
    picture->setPosition(r - 220, t + 20);
    descriptionBox->setRect(t + 15, l + 5, t + 115, l + 345);

    // The choices stack under the picture. The first drop-down starts 10 pixels right of its
    // label, the later ones align with its left edge, and each label sits 35 pixels below the
    // drop-down above.
    playersLabel->setPosition(r - 292, picture->rect.bottom + 30);
    playersLabel->sizeToText();
    playersDropDown->setPosition(playersLabel->rect.right + 10, playersLabel->rect.top);
    difficultyLabel->setPosition(r - 236, playersDropDown->rect.bottom + 35);
    difficultyLabel->sizeToText();
    difficultyDropDown->setPosition(playersDropDown->rect.left, difficultyLabel->rect.top);
    durationLabel->setPosition(r - 236, difficultyDropDown->rect.bottom + 35);
    durationLabel->sizeToText();
    durationDropDown->setPosition(playersDropDown->rect.left, durationLabel->rect.top);
}

void ChooseGameDlg::deleteDeviceObjects() {
    frame.release();
}

void ChooseGameDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void ChooseGameDlg::frameMove(float seconds) {
    (void)seconds;
    // slideStep moves the rect; once it returns true, the children are shown again.
    if (frame.slideStep(rect)) {
        childrenVisible = true;
    }
}

// Each time the panel is shown, keyboard focus goes to Play.
void ChooseGameDlg::onShow() {
    focusPlay();
}
