// The program's widget trees give up a held press when asked to (the window lost the focus): the
// release that follows clicks nothing, while a press that was not cancelled still clicks. The UI
// library's buttons in them play the sound their description names when a press begins. Points
// pass between the engine's scene and the framework's screen where the screen shown lies.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "app/program/screens/ProgramDialogHost.h"
#include "app/program/screens/ProgramWidgetScreen.h"
#include "engine/base/Director.h"
#include "game/screens/common/CocosSceneUtils.h"

namespace {

// A button clicks on its release while the pointer is over it.
struct Clicks : Tavo::ButtonListener {
    int pressed = 0;
    void ButtonDepress(int) override { ++pressed; }
};

class TestPage : public Tavo::ProgramWidgetScreen {
public:
    TestPage() : ProgramWidgetScreen(200, 200, Tavo::Color(0, 0, 0)) {}
    Tavo::WidgetManager& Widgets() { return mWidgets; }
};

Tavo::TouchRecord At(int x, int y)
{
    Tavo::TouchRecord touch;
    touch.id = 1;
    touch.x = touch.previousX = x;
    touch.y = touch.previousY = y;
    return touch;
}

// One widget tree of the program as a test drives it.
struct Host {
    const char* name;
    std::function<Tavo::WidgetManager&()> widgets;
    std::function<void(const Tavo::TouchRecord&)> began, ended;
    std::function<void()> cancel;
};

TEST(ProgramWidgetTouchesTest, APressCancelledBeforeItsReleaseClicksNothing)
{
    Tavo::ProgramDialogHost dialogs(200, 200);
    TestPage page;
    const std::vector<Host> hosts = {
        {"the dialog host", [&]() -> Tavo::WidgetManager& { return *dialogs.GetWidgetManager(); },
         [&](const Tavo::TouchRecord& t) { dialogs.TouchBegan(t); },
         [&](const Tavo::TouchRecord& t) { dialogs.TouchEnded(t); }, [&] { dialogs.CancelTouches(); }},
        {"a widget page", [&]() -> Tavo::WidgetManager& { return page.Widgets(); },
         [&](const Tavo::TouchRecord& t) { page.TouchBegan(t); },
         [&](const Tavo::TouchRecord& t) { page.TouchEnded(t); }, [&] { page.CancelTouches(); }},
    };
    for (const Host& host : hosts) {
        Clicks clicks;
        auto button = std::make_unique<Tavo::ButtonWidget>(7, &clicks);
        button->Resize(50, 50, 60, 40);
        host.widgets().AddWidget(button.get());
        // Without a cancel the release on the button clicks it.
        host.began(At(70, 60));
        host.ended(At(70, 60));
        EXPECT_EQ(clicks.pressed, 1) << host.name;
        // Pressed, then the focus goes: the release on the button after the return clicks nothing.
        host.began(At(70, 60));
        host.cancel();
        host.ended(At(70, 60));
        EXPECT_EQ(clicks.pressed, 1) << host.name;
        // The next press is a press of its own.
        host.began(At(70, 60));
        host.ended(At(70, 60));
        EXPECT_EQ(clicks.pressed, 2) << host.name;
        host.widgets().RemoveWidget(button.get());
    }
}

// A widget that hears the gestures made over it.
struct GestureLog : Tavo::Widget {
    std::vector<std::string> heard;
    void Swipe(int direction, const Tavo::WidgetPoint& at) override
    {
        heard.push_back("swipe " + std::to_string(direction) + " " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    void Pinch(const Tavo::WidgetPoint& at, int distanceSquared, float) override
    {
        heard.push_back("pinch " + std::to_string(at.x) + "," + std::to_string(at.y) + " " +
                        std::to_string(distanceSquared));
    }
};

TEST(ProgramWidgetTouchesTest, AGestureReachesTheWidgetUnderIt)
{
    Tavo::ProgramDialogHost dialogs(200, 200);
    TestPage page;
    struct GestureHost {
        const char* name;
        Tavo::WidgetManager& widgets;
        std::function<void(int, int, int)> swipe;
        std::function<void(int, int, int)> pinch;
    };
    const GestureHost hosts[] = {
        {"the dialog host", *dialogs.GetWidgetManager(), [&](int d, int x, int y) { dialogs.Swipe(d, x, y); },
         [&](int x, int y, int d2) { dialogs.Pinch(x, y, d2, 1.5f); }},
        {"a widget page", page.Widgets(), [&](int d, int x, int y) { page.Swipe(d, x, y); },
         [&](int x, int y, int d2) { page.Pinch(x, y, d2, 1.5f); }},
    };
    for (const GestureHost& host : hosts) {
        GestureLog target;
        target.Resize(50, 50, 60, 40);
        host.widgets.AddWidget(&target);
        host.swipe(Tavo::kSwipeLeft, 70, 60);
        host.pinch(80, 70, 400);
        host.swipe(Tavo::kSwipeUp, 10, 10);  // over nothing
        EXPECT_EQ(target.heard, (std::vector<std::string>{"swipe 2 70,60", "pinch 80,70 400"})) << host.name;
        host.widgets.RemoveWidget(&target);
    }
}

TEST(ProgramWidgetTouchesTest, PointsConvertWhereTheShownScreenLiesInTheView)
{
    Tavo::ProgramDialogHost dialogs(200, 200);
    dialogs.GetWidgetManager()->SetScreenRects({5, 6, 200, 200}, {0, 0, 210, 212});
    TestPage page;
    page.Widgets().SetScreenRects({30, 40, 200, 200}, {0, 0, 260, 280});
    const Tavo::IFrameworkScreen* shown = nullptr;
    Tavo::InstallScreenOrigin([&] { return shown; }, *dialogs.GetWidgetManager());
    Tavo::CoordinateConverter& convert = Tavo::CoordinateConverter::GetInstance();
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    struct Case {
        const Tavo::IFrameworkScreen* screen;
        int x, y;  // the origin the conversions take
    };
    // A page's own tree while it is shown; the dialogs' tree while no framework screen is.
    for (const Case& c : {Case{&page, 30, 40}, Case{nullptr, 5, 6}}) {
        shown = c.screen;
        EXPECT_EQ(convert.ToFramework(cocos2d::Vec2(130.0f, height - 140.0f)),
                  (Tavo::FrameworkPoint{130 - c.x, 140 - c.y}))
            << c.x;
        EXPECT_EQ(convert.ToCocos(Tavo::FrameworkPoint{100, 100}),
                  cocos2d::Vec2(static_cast<float>(100 + c.x), height - static_cast<float>(100 + c.y)))
            << c.x;
    }
    convert.SetScreenOriginProvider(nullptr);
}

} // namespace

TEST(ProgramWidgetTouchesTest, AUIButtonsPressPlaysItsSoundOnTheApplicationsSound)
{
    std::vector<std::string> played;
    {
        Tavo::ProgramDialogHost dialogs(200, 200);
        dialogs.SetApp([] { return nullptr; }, [&](const std::string& event) { played.push_back(event); });
        TestPage page;
        Tavo::UIButton inDialog(nullptr);
        inDialog.sound = "Play_dialog_tap";
        inDialog.Resize(50, 50, 60, 40);
        dialogs.GetWidgetManager()->AddWidget(&inDialog);
        Tavo::UIButton onPage(nullptr);
        onPage.sound = "Play_page_tap";
        onPage.Resize(50, 50, 60, 40);
        Tavo::UIButton silent(nullptr);
        silent.Resize(0, 0, 40, 40);
        page.Widgets().AddWidget(&onPage);
        page.Widgets().AddWidget(&silent);

        dialogs.TouchBegan(At(70, 60));
        dialogs.TouchEnded(At(70, 60));
        page.TouchBegan(At(70, 60));
        page.TouchEnded(At(70, 60));
        // A button whose description names no sound plays nothing.
        page.TouchBegan(At(10, 10));
        page.TouchEnded(At(10, 10));
        EXPECT_EQ(played, (std::vector<std::string>{"Play_dialog_tap", "Play_page_tap"}));

        // Without the application's sound the presses are silent.
        dialogs.SetApp(nullptr, nullptr);
        dialogs.TouchBegan(At(70, 60));
        dialogs.TouchEnded(At(70, 60));
        EXPECT_EQ(played.size(), 2u);

        dialogs.SetApp([] { return nullptr; }, [&](const std::string& event) { played.push_back(event); });
        page.Widgets().RemoveWidget(&silent);
        page.Widgets().RemoveWidget(&onPage);
        dialogs.GetWidgetManager()->RemoveWidget(&inDialog);
    }
    // The host gone, no button reaches it.
    EXPECT_EQ(Tavo::GetUISoundEvents(), nullptr);
}
