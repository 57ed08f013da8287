#pragma once

#include <memory>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

class OVButton;
class OVImage;
class OVTextBox;

/*
================================================================================
PlayNowDlg

The main menu's play-at-once panel, in one of two modes (the Trellane table
against computer players, or plain solitaire), each with a title, a
description and a picture. The menu opens it with setMode, show and
startSlideIn; once the slide ends the children show and Play takes the
keyboard focus. Play hides the panel and reports the mode through its
callback.
================================================================================
*/
class PlayNowDlg : public OVWidget {
public:
    enum Mode : int { ePlayNowModeTrellane = 1, ePlayNowModeSolitaire = 2 };
    static constexpr int kTop = 200;
    static constexpr int kBottom = 500;

    explicit PlayNowDlg(const TString& title);
    ~PlayNowDlg() override;

    void setMode(const int& newMode);
    void startSlideIn();
    void setOnPlayTrellane(std::unique_ptr<OVCallback> callback);
    void setOnPlaySolitaire(std::unique_ptr<OVCallback> callback);
    void onPlayButton();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void frameMove(float seconds) override;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getTitle() const { return title; }
    int getMode() const { return mode; }
    OVButton* getPlayButton() const { return playButton; }
    OVImage* getPicture() const { return picture; }
    OVTextBox* getDescriptionBox() const { return descriptionBox; }

private:
    TString title;
    TString playText;
    DialogFrame frame{DialogFrame::Variant::slideIn, DialogFrame::kTitleColour, 1};
    std::unique_ptr<OVCallback> onPlayTrellane, onPlaySolitaire;
    OVButton* playButton = nullptr;  // children, owned by the widget tree
    OVImage* picture = nullptr;
    OVTextBox* descriptionBox = nullptr;
    int mode = ePlayNowModeTrellane;
};
