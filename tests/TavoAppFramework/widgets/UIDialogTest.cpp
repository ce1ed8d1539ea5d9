/*
 * Exercises modal dialogs from opening to deferred deletion, without a running application. A fake
 * host supplies the widget manager and scene builder and records what the dialogs report: opens
 * and closes, sounds, warnings and deletion requests. Dialogs reach it through a global pointer,
 * which the fixture sets before a test and clears afterwards. Closing a dialog removes it from the
 * manager at once but only queues its deletion, so the tests may still use the pointer after the
 * close.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "UISceneTestSupport.h"

namespace {

// The open count rises on open and falls on close, so a dialog that reports its closing twice
// would drive it below the true number.
class UITestDialogHost : public Tavo::IUIDialogHost {
public:
    Tavo::WidgetManager* GetWidgetManager() override { return &manager; }
    Tavo::UILibSceneBuilder* GetSceneBuilder() override { return &builder; }
    void OnModalDialogOpened(bool, bool) override { ++open; }
    void OnModalDialogClosed() override { --open; }
    // Takes over ownership but does not delete yet. A dialog often closes from inside its own
    // message handler, where immediate deletion would pull the object from under the running call.
    void SafeDelete(Tavo::ISafeDeletable* object) override { pending.push_back(object); }
    void PostSoundEvent(const std::string& name) override { sounds.push_back(name); }
    void LogWarning(const std::string& category, const std::string& message) override {
        warnings.push_back(category + ":" + message);
    }
    // The later update that really deletes.
    void RunDeferredDeletes() {
        for (Tavo::ISafeDeletable* object : pending)
            delete object;
        // Without this a second run would delete the same objects again.
        pending.clear();
    }

    Tavo::WidgetManager manager;
    Tavo::UILibSceneBuilder builder{2};
    int open = 0;
    std::vector<Tavo::ISafeDeletable*> pending;
    std::vector<std::string> sounds;
    std::vector<std::string> warnings;
};

class UIDialogTest : public UISceneTest::UIDataFixture {
protected:
    void SetUp() override {
        UISceneTest::UIDataFixture::SetUp();
        Tavo::SetUIDialogHost(&host);
    }
    void TearDown() override {
        // Queued dialogs are deleted while the host is still installed and the UI data still
        // loaded; the rest is undone in the reverse order of SetUp.
        host.RunDeferredDeletes();
        Tavo::SetUIDialogHost(nullptr);
        UISceneTest::UIDataFixture::TearDown();
    }
    UITestDialogHost host;
    // Passed to the dialogs as their controller; it logs the messages and the removal in the order
    // they arrive.
    UISceneTest::Recorder recorder;
};

TEST_F(UIDialogTest, AButtonMessageReachesTheControllerPrefixedThenTheDialogGoes) {
    Tavo::UIDialog* dialog = Tavo::UIDialog::Create("Confirm", "p", &recorder);
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    EXPECT_EQ(host.open, 1);
    EXPECT_TRUE(host.manager.HasWidget(dialog));

    Tavo::UIButton* ok = host.builder.GetButton("btn_ok", dialog);
    ASSERT_FALSE(ok->IsNullObject());
    Tavo::TouchRecord touch;
    ok->TouchBegan(&touch);
    // Set by hand, since the touch goes straight to the button and not through the widget manager.
    ok->mHovered = true;
    ok->TouchEnded(&touch);
    // The prefix "p" and the button's message "m" are joined with a dot. The message has to arrive
    // before the removal, so the controller handles it while the dialog is still in place.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"msg:p.m", "remove"}));
    EXPECT_FALSE(host.manager.HasWidget(dialog));
    EXPECT_EQ(host.open, 0);
    // Closed but not yet deleted; TearDown frees it.
    ASSERT_EQ(host.pending.size(), 1u);
}

TEST_F(UIDialogTest, ClosingTwiceRemovesAndQueuesTheDialogOnce) {
    Tavo::UIDialog* dialog = Tavo::UIDialog::Create("Confirm", "", &recorder);
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    // The back button does the real closing. The two calls after it must change nothing: one queue
    // entry, one "remove", and no trace of "late".
    EXPECT_TRUE(dialog->OnBackButton());
    dialog->OnRemove();
    dialog->OnMessage("late");
    EXPECT_EQ(host.pending.size(), 1u);
    EXPECT_EQ(host.open, 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"remove"}));
}

TEST_F(UIDialogTest, PlainModalDialogsStackAndClickCloses) {
    // Allocated with new and not deleted here: once closed, each dialog belongs to the host's
    // pending list.
    auto* first = new Tavo::ModalDialog(true);
    auto* second = new Tavo::ModalDialog(true);
    first->Show();
    second->Show();
    EXPECT_EQ(host.open, 2);
    EXPECT_EQ(host.manager.GetChildren().back(), second);  // later one on top among equals
    // A plain modal dialog takes any message as a click: it plays the sound and closes, leaving
    // the first one open.
    EXPECT_TRUE(second->OnMessage("anything"));
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"play_click"}));
    EXPECT_EQ(host.open, 1);
    first->OnRemove();
    EXPECT_EQ(host.open, 0);
    EXPECT_EQ(host.pending.size(), 2u);
}

TEST_F(UIDialogTest, ButtonLabelsAndTextsAndFailedScenes) {
    Tavo::UIDialog* dialog = Tavo::UIDialog::Create("Confirm", "q", nullptr);
    ASSERT_NE(dialog, nullptr);
    // With L"1" as the third argument the first label goes to btn_ok and btn_yes is hidden. With
    // an empty third argument, as in the next call, btn_ok is hidden and the second label goes to
    // btn_no.
    dialog->SetButtonLabels(L"Continue", L"", L"1");
    Tavo::UIButton* ok = host.builder.GetButton("btn_ok", dialog);
    EXPECT_EQ(ok->label.text, "Continue");
    EXPECT_TRUE(ok->mVisible);
    EXPECT_FALSE(host.builder.GetButton("btn_yes", dialog)->mVisible);
    dialog->SetButtonLabels(L"Yes!", L"No!", L"");
    EXPECT_FALSE(ok->mVisible);
    EXPECT_EQ(host.builder.GetButton("btn_no", dialog)->label.text, "No!");
    dialog->SetNotifyTexts(L"Title", L"Body");
    EXPECT_EQ(host.builder.GetText("l_notify", dialog)->label.text, "Title");
    // The description text is a child of l_notify, so it is addressed by a dotted path.
    Tavo::UIText* body = host.builder.GetText("l_notify.l_notifydesc", dialog);
    EXPECT_EQ(body->label.text, "Body");
    EXPECT_EQ(body->label.justification, 1);
    delete dialog;  // never shown: owned by the test

    // An unknown scene gives null and exactly one warning, which the fake host stores as category
    // and message joined by a colon.
    EXPECT_EQ(Tavo::UIDialog::Create("Nope", "p", nullptr), nullptr);
    EXPECT_EQ(host.warnings, (std::vector<std::string>{"Create:DLG FAIL! Nope"}));
}

}  // namespace
