/*
 * Shows a panel in one of two modes, each with its own title, description, picture and Play
 * callback. setMode picks the texts and the image and places the picture from the current rect,
 * and restoreDeviceObjects calls it again so the picture follows every move or resize.
 * startSlideIn hides the children until frameMove's slide step reports the end; then they appear
 * and Play gets the keyboard focus. Play hides the panel before reporting the mode.
 */
#include "dialogs/PlayNowDlg.h"

#include "dialogs/DialogText.h"
#include "ui/OVButton.h"
#include "ui/OVImage.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

constexpr int kButtonStylePlay = 4;
constexpr uint32_t kDescriptionColour = 0xFF105E7Du;

}  // namespace

PlayNowDlg::PlayNowDlg(const TString& panelTitle)
    : title(panelTitle), playText(dialogText(u"playNowDlg.playNow")) {
    // The panel itself can take focus but is skipped when tabbing.
    focusable = true;
    tabStop = false;
}

PlayNowDlg::~PlayNowDlg() = default;

// The picture's rect is worked out from rect, so calling this before the panel is placed puts the
// picture in the wrong spot until restoreDeviceObjects calls it again.
void PlayNowDlg::setMode(const int& newMode) {
    mode = newMode;
    const UIRect& r = rect;
    if (mode == ePlayNowModeTrellane) {
        title = dialogText(u"playNowDlg.playTrellane");
        if (descriptionBox) {
            descriptionBox->setText(dialogText(u"playNowDlg.trellaneDesc"), false);
        }
        if (picture) {
            picture->setImage(u"treli_char_lf_menu.png");
            // A box 494.25 wide anchored 187 right of the panel's left edge; the casts truncate,
            // so with rect.left 100 the right edge is 781.
            picture->setRect(static_cast<int>(r.bottom - 356.5), r.left + 187, r.bottom - 10,
                             static_cast<int>(r.left + 187 + 494.25));
        }
    } else {
        title = dialogText(u"playNowDlg.playSolitaire");
        if (descriptionBox) {
            descriptionBox->setText(dialogText(u"playNowDlg.solitaireDesc"), false);
        }
        if (picture) {
            picture->setImage(u"lizard_solo2.png");
            // A 415.2 by 322.8 box kept 30 from the bottom and 40 from the right; with rect.bottom
            // 500 the top is int(147.2) = 147.
            picture->setRect(static_cast<int>(r.bottom - 30 - 322.8),
                             static_cast<int>(r.right - 40 - 415.2), r.bottom - 30, r.right - 40);
        }
    }
}

void PlayNowDlg::startSlideIn() {
    frame.startSlide(kTop, kBottom);
    childrenVisible = false;
}

void PlayNowDlg::setOnPlayTrellane(std::unique_ptr<OVCallback> callback) {
    onPlayTrellane = std::move(callback);
}

void PlayNowDlg::setOnPlaySolitaire(std::unique_ptr<OVCallback> callback) {
    onPlaySolitaire = std::move(callback);
}

// Hiding comes first, so the callback runs with the panel already gone; any mode other than
// Trellane reports through the solitaire callback, and a missing callback reports nothing.
void PlayNowDlg::onPlayButton() {
    hide();
    OVCallback* report =
        mode == ePlayNowModeTrellane ? onPlayTrellane.get() : onPlaySolitaire.get();
    if (report) {
        report->invoke();
    }
}

void PlayNowDlg::oneTimeSceneInit() {
    // A display-only text box: no caret, no focus and no hit testing, so clicks fall through to
    // the panel.
    auto box = std::make_unique<OVTextBox>();
    box->config.caretEnabled = false;
    box->focusable = false;
    box->hitTestable = false;
    box->tabStop = false;
    box->config.arrowsAllowed = false;
    box->config.drawFrame = false;
    box->config.wrap = true;
    box->config.textColour = kDescriptionColour;
    // The raw pointer is kept before ownership moves into the widget tree.
    descriptionBox = box.get();
    addChild(std::move(box));

    auto play = std::make_unique<OVButton>(kButtonStylePlay);
    play->caption = playText;
    play->fontChoice = 1;
    play->setOnClick(makeCallback(this, &PlayNowDlg::onPlayButton));
    playButton = play.get();
    addChild(std::move(play));

    auto image = std::make_unique<OVImage>(false);
    // The starting image only; setMode replaces it.
    image->setImage(u"treli_char_lf_menu.png");
    picture = image.get();
    addChild(std::move(image));
}

void PlayNowDlg::initDeviceObjects() {
    frame.create(device);
}

void PlayNowDlg::onRectChanged() {
    // A rect change made by the frame while it places the panel does not start another restore
    // pass.
    if (!frame.isPlacingPanel()) {
        restoreDeviceObjectsAll();
    }
}

void PlayNowDlg::restoreDeviceObjects() {
    // Nothing is laid out until the frame has placed the panel.
    if (!frame.restorePanel(*this, kTop, kBottom)) {
        return;
    }
    if (playButton) {
        playButton->setRect(rect.bottom - 43, rect.left + 21, rect.bottom - 20, rect.left + 161);
    }
    setMode(mode);
    if (descriptionBox) {
        descriptionBox->setRect(rect.top + 15, rect.left + 4, rect.bottom - 15, rect.left + 344);
    }
}

void PlayNowDlg::deleteDeviceObjects() {
    frame.release();
}

void PlayNowDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void PlayNowDlg::frameMove(float seconds) {
    (void)seconds;
    // Once the slide finishes, the children become visible and Play is focused, so Enter or Space
    // plays at once.
    if (frame.slideStep(rect)) {
        childrenVisible = true;
        if (app && playButton) {
            app->input.setKeyboardFocus(playButton, false);
        }
    }
}
