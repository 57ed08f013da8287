/*
 * Drives GameChatDlg as the game screen holds it and checks what its callbacks receive. The
 * fixture builds the box as a hidden, centred child of the root, gives it a FloodLimit chat
 * service and binds on-send and on-cancel to members that record the sent text and count cancels.
 * Tests type straight into the chat input through onKey and use the fixture's click for buttons.
 * Each test then checks the sent list, the cancel count, whether the box is visible, what its
 * input holds and whether a refusal box is showing. The flood limit reads gAppTime, so tests move
 * that clock to step outside or inside its window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/CLIChatFilter.h"
#include "core/AppClock.h"
#include "dialogs/ChatServices.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameChatDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/OVButton.h"
#include "ui/OVImage.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"

namespace {

// The application's flood limit on the test clock; no word is masked.
class FloodLimit : public ChatServices {
public:
    // Passes the current test clock, so CLIChatFilter's window follows whatever the tests store in
    // gAppTime.
    bool allowChatSend() override { return filter.allowChatSend(gAppTime.load()); }
    // Leaves the text untouched, so what onSend records is exactly what the box passed on.
    void filterChatText(TString& text) override { (void)text; }

    CLIChatFilter filter;
};

// The in-game chat box as the game screen holds it: a hidden child, given
// 400 x 100 and centred, with on-send and on-cancel callbacks that record the
// text they read.
class GameChatTest : public DialogFixture {
protected:
    // The chat services are set before the init calls and the callbacks after layout. setRect
    // comes before centerInParent so centring uses the 400 x 100 size.
    void SetUp() override {
        DialogFixture::SetUp();
        auto owned = std::make_unique<GameChatDlg>();
        box = owned.get();
        root->addChild(std::move(owned));
        box->setChatServices(&flood);
        box->oneTimeSceneInitAll();
        box->initDeviceObjectsAll();
        box->restoreDeviceObjectsAll();
        box->hide();
        box->setRect(0, 0, 100, 400);
        box->centerInParent();
        box->setOnSend(makeCallback(this, &GameChatTest::onSend));
        box->setOnCancel(makeCallback(this, &GameChatTest::onCancel));
    }
    // Reads the box's text while the callback runs; the box is empty again afterwards, so a later
    // read would find nothing.
    void onSend() { sent.push_back(box->getText().toUtf8()); }
    void onCancel() { ++cancels; }

    void open() { box->show(); }
    void type(const std::u16string& text) {
        for (char16_t c : text) {
            box->getChatInput()->onKey(c, true);
        }
    }
    void press(uint32_t key) { box->getChatInput()->onKey(key, true); }
    std::string input() const { return box->getText().toUtf8(); }
    // The refusal is looked for among the box's own children, not the root's, and only while
    // visible; nullptr means no refusal is showing.
    MessageBoxDlg* refusal() const {
        for (const auto& c : box->getChildren()) {
            if (auto* found = dynamic_cast<MessageBoxDlg*>(c.get()); found && found->visible) {
                return found;
            }
        }
        return nullptr;
    }

    FloodLimit flood;
    GameChatDlg* box = nullptr;  // owned by the root
    std::vector<std::string> sent;
    int cancels = 0;
};

TEST_F(GameChatTest, IsBuiltWithItsTextsAndLaidOutInsideItsFrame) {
    EXPECT_EQ(box->getTitle(), dialogText(u"gameChatDlg.sendChatMsg"));
    EXPECT_EQ(box->getSendButton()->caption, dialogText(u"gameDetailsDlg.send"));
    EXPECT_EQ(box->getCancelButton()->caption, dialogText(u"button.cancel"));
    EXPECT_EQ(box->getMessageLabel()->text, dialogText(u"gameChatDlg.message"));
    EXPECT_EQ(box->getFrame().getVariant(), DialogFrame::Variant::framedNarrow);

    const UIRect& r = box->rect;
    // (1023 - 400) / 2 = 311 with integer division.
    EXPECT_EQ(r.left, (1023 - 400) / 2);
    const UIRect& cancel = box->getCancelButton()->rect;
    // Cancel is 58 wide and 4 pixels in from the right; Send is 62 wide and sits 4 pixels left of
    // Cancel on the same top.
    EXPECT_EQ(cancel.left, r.right - 62);
    EXPECT_EQ(cancel.top, r.bottom - 27);
    EXPECT_EQ(cancel.right, r.right - 4);
    const UIRect& send = box->getSendButton()->rect;
    EXPECT_EQ(send.left, cancel.left - 66);
    EXPECT_EQ(send.right, cancel.left - 4);
    EXPECT_EQ(send.top, cancel.top);
    const UIRect& label = box->getMessageLabel()->rect;
    EXPECT_EQ(label.left, r.left + 10);
    EXPECT_EQ(label.top, r.top + 14);
    const UIRect& field = box->getChatInput()->rect;
    EXPECT_EQ(field.left, label.right + 4);
    EXPECT_EQ(field.right, r.right - 10);
    EXPECT_EQ(field.bottom, r.top + 37);

    open();
    // Showing the box hands keyboard focus to its input, which is why type() can go straight to
    // onKey afterwards.
    EXPECT_EQ(app.input.focus, box->getChatInput());
}

// Five cases run through one box. Blank-only and empty input send nothing but still close the box
// with no refusal, and blanks around text are passed on untrimmed.
TEST_F(GameChatTest, SendHandsOnTheTextAsTypedUnlessItIsBlank) {
    struct Case {
        const char* how;
        std::u16string typed;
        bool enter;  // Enter in the field, else the Send button
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"a line by Enter", u"good game", true, {"good game"}},
        {"a line by Send", u"good game", false, {"good game"}},
        {"blanks around a line stay", u"  well played  ", true, {"  well played  "}},
        {"blanks only", u"   ", true, {}},
        {"nothing at all", u"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        sent.clear();
        // Without the 20-second jump, the fifth case would be the fifth attempt within ten seconds
        // and be refused, since even blank attempts count (see the next test).
        gAppTime = gAppTime.load() + 20.0;  // out of reach of the flood limit
        open();
        type(c.typed);
        if (c.enter) {
            press(kKeyEnter);
        } else {
            click(box->getSendButton());
        }
        EXPECT_EQ(sent, c.sent);
        // Whatever was sent, the box closes empty.
        EXPECT_FALSE(box->visible);
        EXPECT_EQ(input(), "");
        EXPECT_EQ(refusal(), nullptr);
    }
    EXPECT_EQ(cancels, 0);
}

// Four blank Enter presses send nothing, yet each is put to the filter. The fifth attempt, with
// real text, is then refused. After the refusal is dismissed and the clock moves on, a click on
// Send delivers the kept text.
TEST_F(GameChatTest, BlankAttemptsCountTowardTheFloodLimit) {
    for (int i = 0; i < 4; ++i) {
        open();
        type(u"  ");
        press(kKeyEnter);
    }
    EXPECT_TRUE(sent.empty());
    // Four recorded send times show the filter is consulted before the blank check rejects the
    // text.
    ASSERT_EQ(flood.filter.sendTimes().size(), 4u);

    // The fifth attempt within ten seconds is refused: the box explains, stays
    // open and keeps the text.
    open();
    type(u"hello");
    press(kKeyEnter);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(box->visible);
    EXPECT_EQ(input(), "hello");
    MessageBoxDlg* refused = refusal();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->getTitle(), dialogText(u"tooManyChats.title"));
    EXPECT_TRUE(refused->getExclamationImage()->visible);
    // Dismisses the refusal before the clock moves and Send is clicked.
    refused->onOkButton();

    // 10.5 seconds puts all earlier attempts outside the ten-second window, so the same text now
    // goes.
    gAppTime = gAppTime.load() + 10.5;
    click(box->getSendButton());
    EXPECT_EQ(sent, (std::vector<std::string>{"hello"}));
    EXPECT_FALSE(box->visible);
}

// Escape and Cancel must behave alike: one cancel callback, nothing sent, the box hidden and its
// input cleared.
TEST_F(GameChatTest, EscapeAndCancelCloseEmptyAndSendNothing) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        cancels = 0;
        open();
        type(u"never mind");
        if (escape) {
            press(kKeyEscape);
        } else {
            click(box->getCancelButton());
        }
        // cancels is reset per case, so exactly one callback per close is required.
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(box->visible);
        EXPECT_EQ(input(), "");
    }
    // Cancelling asks nothing of the flood limit.
    EXPECT_TRUE(flood.filter.sendTimes().empty());
}

// Types 111 characters; the input keeps the first 110 and drops the 'b' rather than shifting out
// an earlier character.
TEST_F(GameChatTest, TheInputTakesAtMost110Characters) {
    open();
    type(std::u16string(110, u'a') + u"b");
    EXPECT_EQ(input(), std::string(110, 'a'));
}

}  // namespace
