#pragma once

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVWidget.h"

class DialogHost;
class OVButton;
class OVDropDown;
class OVImage;
class OVLabel;
class OVTextBox;

/*
================================================================================
ChooseGameDlg

The main menu's game choice panel: the title, description and picture of one
game type, the number of players, the difficulty and the length of the
series, and Play, which sets up a local game with those choices through the
application and shows the game screen. The menu opens it with setGameType,
startSlideIn and show, in that order. The choices stay as the player left
them from one opening to the next, across game types; Golf hides them and
always plays one player, normal difficulty, an unlimited series.
================================================================================
*/
class ChooseGameDlg : public OVWidget {
public:
    static constexpr int kTop = 150;
    static constexpr int kBottom = 550;

    ChooseGameDlg();

    // The application Play asks to set up the game; not owned.
    void setHost(DialogHost* dialogHost) { host = dialogHost; }
    void setGameType(const int& type);
    void startSlideIn();
    void onPlayButton();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void frameMove(float seconds) override;
    void onShow() override;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getTitle() const { return title; }
    int getGameType() const { return gameType; }
    OVButton* getPlayButton() const { return playButton; }
    OVImage* getPicture() const { return picture; }
    OVTextBox* getDescriptionBox() const { return descriptionBox; }
    OVDropDown* getPlayersDropDown() const { return playersDropDown; }
    OVDropDown* getDifficultyDropDown() const { return difficultyDropDown; }
    OVDropDown* getDurationDropDown() const { return durationDropDown; }
    OVLabel* getPlayersLabel() const { return playersLabel; }

private:
    OVDropDown* addChoice(OVLabel*& label, const char16_t* labelKey, int rows);
    void focusPlay();

    TString title;
    TString playText;
    DialogFrame frame{DialogFrame::Variant::slideIn, DialogFrame::kTitleColour, 1};
    OVButton* playButton = nullptr;  // children, owned by the widget tree
    OVTextBox* descriptionBox = nullptr;
    int gameType = 0;
    OVImage* picture = nullptr;
    OVLabel* playersLabel = nullptr;
    OVDropDown* playersDropDown = nullptr;
    OVLabel* difficultyLabel = nullptr;
    OVDropDown* difficultyDropDown = nullptr;
    OVDropDown* durationDropDown = nullptr;
    OVLabel* durationLabel = nullptr;
    DialogHost* host = nullptr;  // not owned
};
