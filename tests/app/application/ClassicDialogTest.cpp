// The application's classic message boxes in the program's dialog host: one the dialog service
// makes shows over the screen (its texts are written, it takes the touches), a tap on its
// second button answers a wait on it, and the answered dialog leaves the host again; the host
// shows for its own dialogs alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TavoAppFramework/widgets/Dialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "app/program/screens/ProgramClassicDialogs.h"
#include "app/program/screens/ProgramDialogHost.h"
#include "tests/TavoAppFramework/widgets/WidgetTestSupport.h"
#include "tests/app/application/AppGameFakes.h"

namespace {

std::string Texts(const Tavo::ProgramDialogHost& host)
{
    std::ostringstream out;
    host.WriteTexts(out);
    return out.str();
}

// The program's dialog host and classic dialogs, served to an application that has started.
class ClassicDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root);
        rig = std::make_unique<AppTest::AppRig>(
            root.string(), true, nullptr,
            [this](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) { services.dialogs = &classic; });
        ASSERT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->SetScreenSize(640, 960);
        classic.SetApp(rig->app.get());
        rig->app->SetDialogHost(&classic);
    }
    void TearDown() override
    {
        rig->app->ProcessDeferredDeletes();
        rig->app->SetDialogHost(nullptr);
        rig.reset();
        std::filesystem::remove_all(root);
    }

    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("classic_dialog_" + std::to_string(::getpid()));
    Tavo::ProgramDialogHost host{640, 960};
    Tavo::ProgramClassicDialogs classic{host};
    std::unique_ptr<AppTest::AppRig> rig;
};

TEST_F(ClassicDialogTest, ADialogTheServiceMakesShowsAndATapOnItsButtonAnswersTheWait)
{
    Tavo::WinJXApp& app = *rig->app;
    Tavo::IDialog* asked = app.DoDialog(5, true, L"Leave?", L"Your round is lost.", L"", 1);
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(host.IsShowing());
    EXPECT_EQ(Texts(host), "DialogHeader Leave?\nDialogLines Your round is lost.\nWidgetButton YES\nWidgetButton NO\n");
    auto* dialog = dynamic_cast<Tavo::Dialog*>(asked);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mButtonHeight, 60);
    EXPECT_EQ(host.GetWidgetManager()->mBaseModal, dialog);

    // Each pass of the loop while the dialog waits: the second taps the middle of the drawn
    // "NO" button through the host, as the platform's touches come.
    int passes = 0;
    classic.runLoopPass = [&] {
        if (++passes == 2) {
            const Tavo::WidgetPoint at = dialog->mNoButton->GetAbsPos();
            const int x = at.x + dialog->mNoButton->mWidth / 2, y = at.y + dialog->mNoButton->mHeight / 2;
            host.TouchBegan(TavoTest::MakeTouch(x, y));
            host.TouchEnded(TavoTest::MakeTouch(x, y));
        }
        return passes < 10;
    };
    EXPECT_EQ(dialog->WaitForResult(true), Tavo::Dialog::kSecondButtonId);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(app.GetDialog(5), nullptr);
    EXPECT_FALSE(host.IsShowing());
    EXPECT_EQ(host.GetWidgetManager()->mBaseModal, nullptr);
    EXPECT_TRUE(host.GetWidgetManager()->GetChildren().empty());
}

// The host shows while the application keeps a message box, modal or not, and while one of the
// UI library's dialogs is open; a popup the application counts that stands outside the host (the
// finishers' offer) leaves it hidden, so the offer keeps its own taps.
TEST_F(ClassicDialogTest, TheHostShowsForItsOwnDialogsAndNotForAPopupTheApplicationCountsElsewhere)
{
    Tavo::WinJXApp& app = *rig->app;
    ASSERT_NE(app.DoDialog(6, false, L"Note", L"A plain box.", L"", 0), nullptr);
    EXPECT_TRUE(host.IsShowing());
    EXPECT_TRUE(app.KillDialog(6));
    EXPECT_FALSE(host.IsShowing());
    EXPECT_TRUE(host.GetWidgetManager()->GetChildren().empty());

    host.OnModalDialogOpened(true, false);
    EXPECT_TRUE(host.IsShowing());
    host.OnModalDialogClosed();
    EXPECT_FALSE(host.IsShowing());

    app.OnDialogOpened(false, false);
    EXPECT_EQ(app.GetOpenDialogCount(), 1);
    EXPECT_FALSE(host.IsShowing());
    app.OnDialogClosed();
}

// The application's own button height (its factory's call) changes only that of the dialog the
// service would make.
TEST_F(ClassicDialogTest, ADialogMadeWithAButtonHeightIsTheServicesDialogWithThatHeight)
{
    const std::unique_ptr<Tavo::IDialog> plain(classic.NewDialog(7, true, L"Leave?", L"Lost.", L"Footer", 1));
    const std::unique_ptr<Tavo::IDialog> sized(classic.NewDialog(7, true, L"Leave?", L"Lost.", L"Footer", 1, 44));
    const auto* a = dynamic_cast<const Tavo::Dialog*>(plain.get());
    const auto* b = dynamic_cast<const Tavo::Dialog*>(sized.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mButtonHeight, 44);
    EXPECT_NE(a->mButtonHeight, 44);
    EXPECT_EQ(sized->GetId(), 7);
    EXPECT_TRUE(sized->IsModal());
    EXPECT_EQ(b->mHeader, a->mHeader);
    EXPECT_EQ(b->mLines, a->mLines);
    EXPECT_EQ(b->mFooter, a->mFooter);
    EXPECT_EQ(b->mYesButton != nullptr, a->mYesButton != nullptr);
    EXPECT_EQ(b->mNoButton != nullptr, a->mNoButton != nullptr);
}

}  // namespace
