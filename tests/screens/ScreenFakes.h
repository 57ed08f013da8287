/*
 * Test doubles for the main menu's login dialog, the in-game chat input, the lesson checklist and
 * the tutorial driver, so screen code can be driven without real widgets. Most overrides either
 * append a readable entry to a public calls vector or store their argument in a public field for
 * the test to inspect afterwards. The code under test hands in callbacks, which the doubles keep
 * as owned pointers; helpers such as send, pressOk and pressCancel fire them as if the user had
 * acted. Getters return public fields that a test may set beforehand.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/TString.h"
#include "dialogs/MenuLoginPanel.h"
#include "net/CMNLobbyMessages.h"
#include "screens/GameChatPanel.h"
#include "screens/LessonChecklistPanel.h"
#include "screens/ScreenTutorial.h"

// The login dialog's slot, recording what the main menu asks of it.
class RecordingLoginPanel : public MenuLoginPanel {
public:
    // Records the lobby count rather than the list, so a message with three lobbies logs
    // "showLobbies 3".
    void showLobbies(const CMNLobbyListMessage& lobbies) override {
        calls.push_back("showLobbies " + std::to_string(lobbies.lobbies.size()));
    }
    void showFirstPage() override { calls.push_back("showFirstPage"); }
    void showLoginError(int32_t code) override {
        calls.push_back("showLoginError " + std::to_string(code));
    }
    void disableLoginButtons() override {
        // Holds only the latest enable or disable call, starting from enabled; the calls log keeps
        // the full order.
        buttonsEnabled = false;
        calls.push_back("disableLoginButtons");
    }
    void enableLoginButtons() override {
        buttonsEnabled = true;
        calls.push_back("enableLoginButtons");
    }
    TString getNewUserName() const override { return newUserName; }
    TString getNewPassword() const override { return newPassword; }
    // Only the user name reaches the log, so a test can check what was remembered without the
    // password appearing in it.
    void rememberPassword(const TString& userName, const TString& password) override {
        (void)password;  // never kept, not even by a fake
        calls.push_back("rememberPassword " + userName.toUtf8());
    }
    void onShowFirstPage() override { calls.push_back("onShowFirstPage"); }

    std::vector<std::string> calls;
    bool buttonsEnabled = true;
    TString newUserName{u"newbie"};
    TString newPassword{u"hunter2"};
};

// The in-game chat input's slot.
class RecordingChatPanel : public GameChatPanel {
public:
    TString getText() const override { return text; }
    void setOnSend(std::unique_ptr<OVCallback> callback) override { onSend = std::move(callback); }
    // Stands in for the user pressing send: runs the callback the code under test registered, and
    // does nothing if none has been set.
    void send() {
        if (onSend) {
            onSend->invoke();
        }
    }

    TString text{u"hello table"};
    std::unique_ptr<OVCallback> onSend;
};

// The lesson checklist's slot: its rows with the current one, and OK / Cancel.
class RecordingChecklist : public LessonChecklistPanel {
public:
    void clear() override {
        rows.clear();
        // -1 means no row is current; each advance moves one row on, so after clear and two
        // advance calls the second row, index 1, is current.
        current = -1;
    }
    void addItem(const TString& text) override { rows.push_back(text.toUtf8()); }
    void advance() override { ++current; }
    void setTitle(const TString& text) override { title = text.toUtf8(); }
    void setOkText(const TString& text) override { okText = text.toUtf8(); }
    void setCancelText(const TString& text) override { cancelText = text.toUtf8(); }
    void setOnOk(std::unique_ptr<OVCallback> callback) override { onOk = std::move(callback); }
    void setOnCancel(std::unique_ptr<OVCallback> callback) override {
        onCancel = std::move(callback);
    }
    // Counts focus requests rather than flagging them, so a test can tell a single focus from
    // repeated ones.
    void focusOkButton() override { ++okFocused; }
    void pressOk() { onOk->invoke(); }
    void pressCancel() { onCancel->invoke(); }

    std::vector<std::string> rows;
    int current = -1;
    std::string title, okText, cancelText;
    int okFocused = 0;
    std::unique_ptr<OVCallback> onOk, onCancel;
};

// The tutorial driver as a script: the state and lessons are the test's,
// every call is recorded.
class ScriptedTutorial : public ScreenTutorial {
public:
    int32_t getTutorialState() const override { return state; }
    void setTutorialState(int32_t value) override {
        state = value;
        calls.push_back("setTutorialState " + std::to_string(value));
    }
    void startTutorial(const CMNGameSettings& settings) override {
        // Keeps the settings for getSavedSettings and jumps the state to stateAfterStart, which
        // lets the test choose the state the caller sees once the tutorial starts.
        saved = settings;
        calls.push_back("startTutorial");
        state = stateAfterStart;
    }
    void clearLessons() override { calls.push_back("clearLessons"); }
    void startCurrentLesson() override { calls.push_back("startCurrentLesson"); }
    // Counted but not logged, so frame-by-frame updates keep the calls log short.
    void updateTutorial(double seconds) override {
        (void)seconds;
        ++updates;
    }
    void onGamePaused() override { calls.push_back("onGamePaused"); }
    TString getTitle() const override { return u"Klondike Tutorial"; }
    std::vector<TString> getLessonNames() const override { return lessons; }
    bool hasAdvanced() const override { return advanced; }
    const CMNGameSettings& getSavedSettings() const override { return saved; }
    // Stored without ownership; the fake never deletes the dialog.
    void setLessonDialog(OVWidget* dialog) override { lessonDialog = dialog; }

    int32_t state = eTutorialOff;
    int32_t stateAfterStart = eTutorialOff;
    std::vector<TString> lessons{u"Common stacks", u"Tableaus"};
    bool advanced = false;
    CMNGameSettings saved;
    std::vector<std::string> calls;
    int updates = 0;
    OVWidget* lessonDialog = nullptr;
};
