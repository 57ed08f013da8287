/*
 * Checks that, in each dialog and panel opened with its English texts, no label's drawn text runs
 * under a visible sibling widget that is drawn after it. A recursive walk measures each label's
 * text with the label's font and builds the rectangle the text covers from the label's top-left
 * corner. It tests that rectangle against every later sibling and turns each clash into a readable
 * line. Each test opens a dialog through the fixture's add and compares the collected lines with
 * an empty list, so a failure prints every clash at once.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dialogs/ChecklistDlg.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameChatDlg.h"
#include "dialogs/GameDetailsDlg.h"
#include "dialogs/GameDetailsLobby.h"
#include "dialogs/InputDlg.h"
#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/NetLoginDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "dialogs/PromotionsDlg.h"
#include "dialogs/TextInfoDlg.h"
#include "engine/CD3DFont.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNLobbyRecords.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingDialogHost.h"
#include "ui/OVLabel.h"

namespace {

// Strict comparisons make the test half-open: edges that only touch do not count. For example, a
// right edge of 100 against a left edge of 100 gives 100 < 100, which is false, so there is no
// overlap.
bool overlaps(const UIRect& a, const UIRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string describe(const OVWidget& w) {
    const UIRect& r = w.rect;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer and sets status to 0 on success. If it fails, the
    // mangled typeid name is used instead.
    char* name = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status);
    const std::string kind = status == 0 && name ? name : typeid(w).name();
    // The buffer is freed only after kind has copied it; freeing a null pointer does nothing.
    std::free(name);
    return kind + " (" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") to (" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// Every shown label of the tree whose text, where the label draws it, runs
// under a shown sibling drawn after it; one line per case.
void labelsUnderSiblings(const OVWidget& parent, std::vector<std::string>& found) {
    // A hidden widget, or one whose children are hidden, prunes its whole subtree, so nothing
    // beneath it is reported.
    if (!parent.visible || !parent.childrenVisible) {
        return;
    }
    const auto& children = parent.getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        const OVWidget& child = *children[i];
        // Only labels are measured; every other child is only recursed into at the end of the
        // loop.
        const auto* label = dynamic_cast<const OVLabel*>(&child);
        CD3DFont* font = label ? label->labelFont() : nullptr;
        // A label with no font, or with empty text, is skipped, because there is nothing to
        // measure.
        if (label && label->visible && !label->text.empty() && font) {
            FontExtent extent;
            font->getTextExtent(label->text, extent);
            // The text box is measured from the label's top-left corner, whatever the label's own
            // width. For example, a label at (10, 20) with an extent of 50 by 12 gives (10, 20) to
            // (60, 32).
            const UIRect text{label->rect.left, label->rect.top, label->rect.left + extent.cx,
                              label->rect.top + extent.cy};
            // Earlier siblings are never checked, because they are drawn beneath the label.
            for (size_t j = i + 1; j < children.size(); ++j) {
                const OVWidget& sibling = *children[j];
                // The sibling's whole rect counts, so a wide but empty widget still reports a
                // clash.
                if (sibling.visible && overlaps(text, sibling.rect)) {
                    std::string line = "\"";
                    line += label->text.toUtf8();
                    line += "\" (";
                    line += std::to_string(text.left);
                    line += " to ";
                    line += std::to_string(text.right);
                    line += ") runs under ";
                    line += describe(sibling);
                    found.push_back(std::move(line));
                }
            }
        }
        // Every child recurses, labels included, so nested panels are checked against their own
        // siblings.
        labelsUnderSiblings(child, found);
    }
}

// The lobby as the game details dialog sees it: nobody there yet.
class EmptyLobby : public GameDetailsLobby {
public:
    // The overrides do nothing and the finders return null, so the dialog can open with no players
    // or games.
    void publishGame(int, int, int, int) override {}
    void onStartGameButtonPress() override {}
    void clearPendingGame() override {}
    void leavePendingGame() override {}
    const CMNLobbyPlayer* findLobbyPlayer(int32_t) const override { return nullptr; }
    const CMNLobbyGame* findOpenGame(int32_t) const override { return nullptr; }
};

// Each dialog and panel made, placed and opened as its creator does it, with
// the English texts.
class LabelLayout : public DialogFixture {
protected:
    // The labels of the dialog that run under its other widgets.
    static std::vector<std::string> covered(const OVWidget* dialog) {
        std::vector<std::string> found;
        labelsUnderSiblings(*dialog, found);
        return found;
    }

    // The host is passed to the panels through setHost and to the login dialog through its
    // constructor.
    RecordingDialogHost host;
};

using Lines = std::vector<std::string>;

TEST_F(LabelLayout, TheGameChoicePanelsLabelsStayClearOfTheirDropDowns) {
    ChooseGameDlg* panel = add(std::make_unique<ChooseGameDlg>());
    panel->setHost(&host);
    panel->show();
    // The same panel is laid out again for each listed type; SCOPED_TRACE names the type on any
    // failure.
    for (int gameType : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(gameType);
        panel->setGameType(gameType);
        EXPECT_EQ(covered(panel), Lines{});
    }
}

TEST_F(LabelLayout, TheMainMenuPanelsLabelsStayClear) {
    OptionsDlg* options = add(std::make_unique<OptionsDlg>(dialogText(u"mainMenu.options")));
    options->setHost(&host);
    options->show();
    EXPECT_EQ(covered(options), Lines{});
    // Each dialog is hidden after its check, so the final walk from the root, which is pruned at
    // hidden widgets, does not see it again.
    options->hide();

    PlayNowDlg* playNow = add(std::make_unique<PlayNowDlg>(dialogText(u"playNowDlg.playTrellane")));
    for (int mode : {PlayNowDlg::ePlayNowModeTrellane, PlayNowDlg::ePlayNowModeSolitaire}) {
        SCOPED_TRACE(mode);
        // The mode is set before each show, so each mode's texts are laid out before measuring.
        playNow->setMode(mode);
        playNow->show();
        EXPECT_EQ(covered(playNow), Lines{});
    }
}

TEST_F(LabelLayout, TheLoginDialogsLabelsStayClearOnEveryPage) {
    NetLoginDlg* login = add(std::make_unique<NetLoginDlg>(nullptr, &host));
    login->setRect(200, 324, 450, 774);
    login->show();
    struct Page {
        const char* name;
        // A member-function pointer lets one loop open each page in turn on the same dialog.
        void (NetLoginDlg::*open)();
    };
    for (const Page& page : {Page{"welcome", &NetLoginDlg::showWelcomePage},
                             Page{"existing user", &NetLoginDlg::showExistingUserPage},
                             Page{"create account", &NetLoginDlg::showCreateAccountPage},
                             Page{"password reminder", &NetLoginDlg::showPasswordReminderPage}}) {
        SCOPED_TRACE(page.name);
        (login->*page.open)();
        EXPECT_EQ(covered(login), Lines{});
    }
    // One named lobby gives the lobby-choice page a row whose text can be measured.
    CMNLobbyListMessage lobbies;
    CMNLobbyInfo lobby;
    lobby.lobbyId = 1;
    lobby.lobbyName = u"Harbour";
    lobbies.lobbies.push_back(lobby);
    login->showLobbies(lobbies);
    EXPECT_EQ(covered(login), Lines{}) << "lobby choice";
}

TEST_F(LabelLayout, TheOtherDialogsLabelsStayClear) {
    // The message box is shown under the root and is not hidden; it is checked only by the final
    // walk from the root.
    showMessageBox(u"Connection lost", u"The connection to the game server was lost.", root.get(),
                   nullptr, MessageBoxDlg::eIconExclamation, nullptr);

    InputDlg* input = add(std::make_unique<InputDlg>(u"High score"));
    input->setMessage(u"Enter your name");
    input->setRect(200, 200, 330, 500);
    input->showModal();
    EXPECT_EQ(covered(input), Lines{});
    input->hide();

    TextInfoDlg* info = add(std::make_unique<TextInfoDlg>(u"News"));
    info->setText(u"Nothing new today.");
    info->setRect(100, 100, 500, 600);
    info->show();
    EXPECT_EQ(covered(info), Lines{});
    info->hide();

    EmptyLobby lobby;
    CLIServerSession session;
    // The dialog gets the empty lobby by address, and the session is set before add takes
    // ownership of the dialog.
    auto details = std::make_unique<GameDetailsDlg>(&lobby);
    details->setSession(&session);
    GameDetailsDlg* gameDetails = add(std::move(details));
    gameDetails->isCreator = true;
    gameDetails->showModal();
    EXPECT_EQ(covered(gameDetails), Lines{});
    gameDetails->hide();

    GameChatDlg* chat = add(std::make_unique<GameChatDlg>());
    chat->setRect(0, 0, 100, 400);
    // Centring uses the 100 by 400 size just set, so setRect must come first.
    chat->centerInParent();
    chat->show();
    EXPECT_EQ(covered(chat), Lines{});
    chat->hide();

    PromotionsDlg* promotions = add(std::make_unique<PromotionsDlg>());
    promotions->showModal();
    EXPECT_EQ(covered(promotions), Lines{});
    promotions->hide();

    LessonDlg* lesson = add(std::make_unique<LessonDlg>());
    lesson->applyRect({400, 30, 850, 150});
    lesson->setText(u"Click the stock to deal three cards.");
    lesson->showSkipButton();
    lesson->show();
    EXPECT_EQ(covered(lesson), Lines{});
    lesson->hide();

    ChecklistDlg* checklist = add(std::make_unique<ChecklistDlg>());
    checklist->setRect(200, 200, 600, 760);
    // The rows are added before showModal, so their labels exist when the layout is measured.
    for (const char16_t* row : {u"1) The object of the game", u"2) Dealing from the stock"}) {
        checklist->addItem(row);
    }
    checklist->showModal();
    EXPECT_EQ(covered(checklist), Lines{});
    checklist->hide();

    // The message box from the start, over everything else.
    EXPECT_EQ(covered(root.get()), Lines{});
}

}  // namespace
