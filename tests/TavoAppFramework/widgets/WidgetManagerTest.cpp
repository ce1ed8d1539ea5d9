/*
 * Drives a widget manager, its containers, dialogs, buttons and labels with made-up touches, keys,
 * gestures and frames, and compares what they did with an exact list of text lines. The logging
 * widgets and listeners of one test write into one shared log, so the order of events is checked
 * along with the events themselves. Manager behaviour is tested from a table in which each case
 * works on a newly built scene. Container, dialog, button and label tests build their own small
 * trees and mostly check geometry, ownership and fonts directly. Most widgets here are locals or
 * members, so they are taken out of the tree before their lifetime ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WidgetTestSupport.h"
#include "TavoAppFramework/graphics/SurfaceLockable.h"
#include "TavoAppFramework/widgets/LabelWidget.h"

namespace {

using TavoTest::EventLog;
using TavoTest::LoggingButtonListener;
using TavoTest::LoggingWidget;
using TavoTest::MakeTouch;

// A 1136 x 640 device showing a 960 x 640 design area: 88 pixels of margin on each side.
struct ManagerScene {
    // Declared first, so it is destroyed last: the listener and the logging widgets below hold its
    // address.
    EventLog log;
    Tavo::WidgetManager manager;
    LoggingButtonListener listener{&log};
    LoggingWidget back{&log, "back", 0, 0, 960, 640};
    Tavo::ButtonWidget button{7, &listener};
    LoggingWidget field{&log, "field", 200, 0, 100, 50};
    LoggingWidget modal{&log, "modal", 400, 300, 200, 100};
    TavoTest::RecordingGraphics gfx{1136, 640};

    // Builds a tree in which back fills the design area and holds the button (x 10 to 109, y 10 to
    // 49) and the field (x 200 to 299, y 0 to 49). The modal widget stays out until ShowModal.
    // Clearing the log at the end means a case sees only what its own steps cause.
    ManagerScene() {
        manager.SetScreenRects(Tavo::TRect<int>(88, 0, 960, 640), Tavo::TRect<int>(0, 0, 1136, 640));
        button.Resize(10, 10, 100, 40);
        field.mWantsFocus = true;
        manager.AddWidget(&back);
        back.AddWidget(&button);
        back.AddWidget(&field);
        log.clear();
    }
    // The widgets are members of the scene, so they are detached without the delete flags that
    // RecursiveDeleteAndColours passes. The children leave back first, then whatever the manager
    // still holds at top level, including a modal widget that a case left in.
    ~ManagerScene() {
        back.RemoveAllWidgets();
        manager.RemoveAllWidgets();
    }
    // These three take device positions, so a case adds 88 to a design x: Began(88 + 20, 20) lands
    // on design (20, 20), inside the button. Each call builds a new touch, so nothing carries over
    // from the one before.
    void Began(int x, int y) { auto t = MakeTouch(x, y); manager.TouchBegan(&t); }
    void Moved(int x, int y) { auto t = MakeTouch(x, y); manager.TouchMoved(&t); }
    void Ended(int x, int y) { auto t = MakeTouch(x, y); manager.TouchEnded(&t); }
    // The largest int as priority sorts the modal widget after all the others, which puts it on
    // top. It joins the tree before it is made the modal layer.
    void ShowModal() {
        modal.mPriority = 2147483647;
        manager.AddWidget(&modal);
        manager.PushModalLayer(&modal);
    }
};

// A screen image with pixel access: the draw holds it locked.
struct LockableImage : Tavo::MemoryImage, Tavo::ISurfaceLockable {
    // Not owned; it is the scene's log, so lock and unlock lines fall in order among the draw
    // lines.
    EventLog* log;
    explicit LockableImage(EventLog* l) : log(l) {}
    Tavo::ISurfaceLockable* ToSurfaceLockable() override { return this; }
    bool Lock() override
    {
        log->push_back("lock");
        return true;
    }
    bool Unlock() override
    {
        log->push_back("unlock");
        return true;
    }
};

// One row of the table: steps acts on a new scene, and expected is the whole log afterwards, so a
// surplus event fails the case just as a missing one does.
struct ManagerCase {
    const char* name;
    std::function<void(ManagerScene&)> steps;
    EventLog expected;
};

// Expected lines give positions local to the widget for touches, but translated screen positions
// for drawing.
TEST(WidgetManagerTest, InputDrawingAndModalLayers) {
    const ManagerCase cases[] = {
        {"device positions lose the centring offset",
         [](ManagerScene& s) {
             s.Began(88 + 210, 10);  // design (210, 10): inside the field at local (10, 10)
             s.Ended(88 + 210, 10);
             s.Began(80, 10);        // design (-8, 10): outside every widget
             s.Ended(80, 10);
         },
         {"field:GotFocus", "field:TouchBegan 10,10", "field:TouchEnded 10,10 hovered", "field:MouseUp 10,10 b0 c1"}},
        {"the screen is drawn translated by the offset",
         [](ManagerScene& s) {
             s.button.mNoDraw = true;
             // The draw origin adds up down the tree: back is at 88 + 0 and the field at 88 + 200
             // = 288.
             s.manager.DrawScreen(s.gfx.g.get());
         },
         {"back:Draw 88,0", "field:Draw 288,0"}},
        {"press, release inside: a click",
         [](ManagerScene& s) {
             s.Began(88 + 20, 20);
             s.Ended(88 + 20, 20);
         },
         {"press 7", "depress 7"}},
        {"press, drag off, release: a press with no depress",
         [](ManagerScene& s) {
             s.Began(88 + 20, 20);
             // The press is still over the button here, so this frame gives the one tick of the
             // case.
             s.manager.UpdateFrame();
             s.Moved(88 + 500, 500);
             s.manager.UpdateFrame();  // held outside: no tick
             s.Ended(88 + 500, 500);
         },
         {"press 7", "tick 7"}},
        {"dragging back over the button resumes the ticks and clicks",
         [](ManagerScene& s) {
             s.Began(88 + 20, 20);
             s.Moved(88 + 500, 500);
             // Design (30, 20) is inside the button again. The press was kept while the finger was
             // outside, so the next frame ticks and the release counts as a click.
             s.Moved(88 + 30, 20);
             s.manager.UpdateFrame();
             s.Ended(88 + 30, 20);
         },
         {"press 7", "tick 7", "depress 7"}},
        {"a modal layer cancels the press below it without a click",
         [](ManagerScene& s) {
             s.Began(88 + 20, 20);
             s.ShowModal();
             // Written straight after the layer opens, so the line shows that the press ended at
             // that moment and not at the later release, which adds nothing to the log.
             s.log.push_back(s.button.mPressed ? "still pressed" : "released");
             s.Ended(88 + 20, 20);
             s.Began(88 + 20, 20);  // below the modal layer: nothing is hit
             s.Ended(88 + 20, 20);
         },
         {"press 7", "released"}},
        {"the focus below the layer comes back when it is popped",
         [](ManagerScene& s) {
             s.Began(88 + 210, 10);
             s.Ended(88 + 210, 10);
             s.ShowModal();
             // Pushing the layer logged LostFocus for the field, so this character leaves no line.
             // Popping the layer logs GotFocus, and the next character arrives as 98, the code of
             // 'b'.
             s.manager.KeyChar(L'a');  // nobody has the focus now
             s.manager.PopModalLayer(&s.modal);
             s.manager.KeyChar(L'b');
             s.manager.RemoveWidget(&s.modal);
         },
         {"field:GotFocus", "field:TouchBegan 10,10", "field:TouchEnded 10,10 hovered", "field:MouseUp 10,10 b0 c1",
          "field:LostFocus", "field:GotFocus", "field:KeyChar 98"}},
        {"overlays are drawn after every top-level widget, by priority then request",
         [](ManagerScene& s) {
             s.button.mNoDraw = true;
             // Requested as 3 then 1, but drawn 1 then 3. At the equal priority 1, back comes
             // before the field because back is drawn, and so makes its request, first.
             s.field.mOverlays = {3, 1};
             s.back.mOverlays = {1};
             s.manager.DrawScreen(s.gfx.g.get());
         },
         {"back:Draw 88,0", "field:Draw 288,0", "back:Overlay 1", "field:Overlay 1", "field:Overlay 3"}},
        {"a control-tab is swallowed",
         [](ManagerScene& s) {
             s.manager.SetFocus(&s.field);
             // The key pressed here is what makes the following tab a control-tab. The tab is
             // dropped, while the x after it still reaches the field as 120, although no key
             // release was sent.
             s.manager.KeyDown(17);
             s.manager.KeyChar(L'\t');
             s.manager.KeyChar(L'x');
         },
         {"field:GotFocus", "field:KeyChar 120"}},
        {"gestures reach the enabled widget under them, in design coordinates",
         [](ManagerScene& s) {
             // The manager rewrites the point in place: 298 becomes 210, as the logged "at" line
             // shows. That is why the point is set again before each further gesture; reusing it
             // would take off the 88 twice.
             Tavo::WidgetPoint at{88 + 210, 10};
             s.manager.SwipeGesture(2, &at);
             s.log.push_back("at " + std::to_string(at.x) + "," + std::to_string(at.y));
             at = {88 + 250, 20};
             s.manager.PinchGesture(&at, 400, 0.5f);
             at = {80, 10};  // design (-8, 10): outside every widget
             s.manager.SwipeGesture(0, &at);
             // Once disabled, the field gets neither of the last two gestures, and they are not
             // handed to back beneath it either.
             s.field.SetDisabled(true);
             at = {88 + 210, 10};
             s.manager.SwipeGesture(1, &at);
             at = {88 + 210, 10};
             s.manager.PinchGesture(&at, 400, 2.0f);
         },
         {"field:Swipe 2 210,10", "at 210,10", "field:Pinch 250,20 400 0.500000"}},
        {"each frame's update reaches every widget with the fraction, not below a layer that stops updates, "
         "one a step opened after the step's update too",
         [](ManagerScene& s) {
             s.manager.UpdateFrameF(0.25f);
             // Plain Update calls are logged just for widgets with this flag set, so the field's
             // update leaves no line, while UpdateF is logged without it.
             s.back.mLogUpdates = true;
             s.manager.UpdateFrame();
             s.modal.mPriority = 2147483647;
             s.manager.AddWidget(&s.modal);
             // The flag change takes updating away from what lies below the layer, so the 0.5
             // fraction reaches the modal widget alone.
             s.manager.PushModalLayer(&s.modal, Tavo::FlagChange{0, Tavo::WidgetFlag::Update});
             s.manager.UpdateFrameF(0.5f);
             s.manager.PopModalLayer(&s.modal);
             s.manager.RemoveWidget(&s.modal);
         },
         {"back:UpdateF 0.250000", "field:UpdateF 0.250000", "back:Update", "modal:UpdateF 0.500000"}},
        {"the screen widget takes the screen's size and leaves with the focus it held",
         [](ManagerScene& s) {
             // Becoming the screen widget does not resize it: the first size line is still
             // 200x100. The next SetScreenRects does, and it uses the second rectangle (1000 x
             // 700), not the 960 x 640 of the first.
             s.manager.SetScreenWidget(&s.modal);
             s.log.push_back("size " + std::to_string(s.modal.mWidth) + "x" + std::to_string(s.modal.mHeight));
             s.manager.SetScreenRects(Tavo::TRect<int>(0, 0, 960, 640), Tavo::TRect<int>(0, 0, 1000, 700));
             s.log.push_back("size " + std::to_string(s.modal.mWidth) + "x" + std::to_string(s.modal.mHeight));
             s.manager.SetFocus(&s.modal);
             s.manager.SetScreenWidget(nullptr);
             // "gone" needs both: the widget is out of the tree and the manager's focus pointer is
             // null, so no pointer to it is left in either place.
             s.log.push_back(s.manager.HasWidget(&s.modal) || s.manager.mFocusWidget != nullptr ? "kept" : "gone");
         },
         {"size 200x100", "size 1000x700", "modal:GotFocus", "modal:LostFocus", "gone"}},
        {"a screen image with pixel access is locked while the tree draws",
         [](ManagerScene& s) {
             LockableImage screen(&s.log);
             s.manager.mScreenImage = &screen;
             s.button.mNoDraw = true;
             s.manager.DrawScreen(s.gfx.g.get());
             // The image is a local of this step, so the manager's pointer to it is cleared before
             // it goes out of scope.
             s.manager.mScreenImage = nullptr;
         },
         {"lock", "back:Draw 88,0", "field:Draw 288,0", "unlock"}},
        {"disabling the pressed widget releases it once",
         [](ManagerScene& s) {
             s.Began(88 + 210, 10);
             // Disabling ends the press with a MouseUp and a LostFocus but no TouchEnded. The real
             // release that follows finds nothing pressed and logs nothing.
             s.field.SetDisabled(true);
             s.Ended(88 + 210, 10);
         },
         {"field:GotFocus", "field:TouchBegan 10,10", "field:MouseUp 10,10 b0 c1", "field:LostFocus"}},
    };
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerScene scene;
        c.steps(scene);
        EXPECT_EQ(scene.log, c.expected);
        // However a case ends, even with the pressed widget disabled or covered by a layer, the
        // manager must not go on pointing at a widget under the finger.
        EXPECT_EQ(scene.manager.mOverWidget, nullptr);
    }
}

TEST(WidgetContainerTest, OrderAndWalkSurviveChanges) {
    EventLog log;
    Tavo::WidgetManager manager;
    LoggingWidget a{&log, "a", 0, 0, 10, 10}, b{&log, "b", 0, 0, 10, 10}, c{&log, "c", 0, 0, 10, 10};
    LoggingWidget high{&log, "high", 0, 0, 10, 10};
    high.mPriority = 5;
    // The second a changes nothing, as a widget is held once. The high one is added second but
    // listed last, because children are sorted by rising priority and keep their order of adding
    // among equals.
    for (LoggingWidget* w : {&a, &high, &b, &c, &a})
        manager.AddWidget(w);
    auto names = [&] {
        std::string s;
        for (Tavo::Widget* w : manager.GetChildren())
            s += static_cast<LoggingWidget*>(w)->mName + " ";
        return s;
    };
    EXPECT_EQ(names(), "a b c high ");
    // Front means the front of its own priority: a passes b and c but stays before high.
    manager.BringToFront(&a);
    EXPECT_EQ(names(), "b c a high ");
    manager.BringToBack(&a);
    EXPECT_EQ(names(), "a b c high ");
    // Being put behind a widget also takes over that widget's priority, so a goes from 0 to 5 and
    // stays next to high in the sorted list.
    manager.PutBehind(&a, &high);
    EXPECT_EQ(names(), "b c a high ");
    EXPECT_EQ(a.mPriority, 5);
    manager.PutInFront(&b, &c);
    EXPECT_EQ(names(), "c b a high ");

    // A widget removing itself from inside Update does not stop the walk.
    struct SelfRemover : LoggingWidget {
        using LoggingWidget::LoggingWidget;
        // The parent is used after the base Update has run, and nothing touches the widget after
        // its removal.
        void Update() override { LoggingWidget::Update(); mParent->RemoveWidget(this); }
    } remover{&log, "remover", 0, 0, 1, 1};
    remover.mPriority = 5;
    manager.PutBehind(&remover, &high);
    manager.AddWidget(&remover);
    // The remover's own flag stays off, so it logs no line; that its Update ran is seen from its
    // absence from the manager afterwards. The two lines from a and high show that the walk
    // reached the others.
    high.mLogUpdates = a.mLogUpdates = true;
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (EventLog{"a:Update", "high:Update"}));
    EXPECT_FALSE(manager.HasWidget(&remover));
    manager.RemoveAllWidgets();
}

TEST(WidgetContainerTest, HitTestingHonoursInsetsAndHiddenHitTest) {
    EventLog log;
    Tavo::WidgetManager manager;
    LoggingWidget parent{&log, "parent", 0, 0, 100, 100};
    LoggingWidget child{&log, "child", 90, 90, 40, 40};  // sticks out of its parent
    manager.AddWidget(&parent);
    parent.AddWidget(&child);
    // The point is outside the parent, which ends at 100, but inside the child, which reaches 130,
    // so a parent's bounds do not limit hits on its children. The null pointers mean that the
    // local position is not wanted.
    EXPECT_EQ(manager.GetWidgetAt(120, 120, nullptr, nullptr), &child);
    parent.mHitTestable = false;
    EXPECT_EQ(manager.GetWidgetAt(50, 50, nullptr, nullptr), nullptr);
    parent.mHitTestable = true;
    // Insets of 5 shrink the child's hit area from 90..130 to 95..125, so (92, 92) falls through
    // to the parent.
    child.mHitInsets = {5, 5, 5, 5};
    EXPECT_EQ(manager.GetWidgetAt(92, 92, nullptr, nullptr), &parent);
    int lx = 0, ly = 0;
    // Local positions count from the child's real corner (90, 90) and not from the inset edge: 100
    // - 90 = 10 and 96 - 90 = 6.
    EXPECT_EQ(manager.GetWidgetAt(100, 96, &lx, &ly), &child);
    EXPECT_EQ(lx, 10);
    EXPECT_EQ(ly, 6);
    parent.RemoveAllWidgets();
    manager.RemoveAllWidgets();
}

TEST(WidgetContainerTest, RecursiveDeleteAndColours) {
    Tavo::WidgetManager manager;
    auto* top = new Tavo::Widget;
    auto* mid = new Tavo::Widget;
    auto* leaf = new Tavo::Widget;
    top->AddWidget(mid);
    mid->AddWidget(leaf);
    manager.AddWidget(top);
    // The leaf was attached before its branch joined the manager, so adding a branch must pass the
    // manager on to all its levels.
    EXPECT_EQ(leaf->mManager, &manager);
    // The widgets were made with new and are deleted by this call, together with their
    // descendants, so top, mid and leaf must not be used after it.
    manager.RemoveAllWidgets(true, true);  // leak or double free shows under the sanitizers
    EXPECT_TRUE(manager.GetChildren().empty());

    Tavo::Widget w;
    w.SetColor(2, Tavo::Color(1, 2, 3));
    // Setting index 2 grows the list to three entries. Reading past the end, as with index 5
    // below, gives opaque black instead of failing.
    EXPECT_EQ(w.mColors.size(), 3u);
    EXPECT_EQ(w.GetColor(5).mAlpha, 255);
    EXPECT_EQ(w.GetColor(5).mRed, 0);
    EXPECT_EQ(w.GetNumDigits(0), 1);
    EXPECT_EQ(w.GetNumDigits(10), 2);
    EXPECT_EQ(w.GetNumDigits(999), 3);
}

TEST(DialogTest, ButtonsLayoutResultAndDrag) {
    EventLog log;
    LoggingButtonListener listener{&log};
    Tavo::WidgetManager manager;
    manager.SetScreenRects(Tavo::TRect<int>(0, 0, 960, 640), Tavo::TRect<int>(0, 0, 960, 640));
    // With empty texts, button mode 2 supplies its own OK and CANCEL labels. Further down, mode 0
    // is used for a dialog without content, and mode 3 makes a single button whose label stays
    // empty.
    Tavo::Dialog dialog(nullptr, nullptr, 42, true, L"", L"", L"", 2, &listener);
    ASSERT_NE(dialog.mYesButton, nullptr);
    EXPECT_EQ(dialog.mYesButton->mLabel, L"OK");
    EXPECT_EQ(dialog.mNoButton->mLabel, L"CANCEL");
    dialog.Resize(100, 100, 300, 200);
    // Across 300 pixels, margins of 24 on both sides and a gap of 8 leave 244, so each button is
    // 122 wide and the second starts at 24 + 122 + 8 = 154. The top is 200 - 24 - 24 = 152.
    EXPECT_EQ(dialog.mYesButton->GetRect(), Tavo::TRect<int>(24, 152, 122, 24));
    EXPECT_EQ(dialog.mNoButton->GetRect(), Tavo::TRect<int>(154, 152, 122, 24));
    manager.AddWidget(&dialog);
    manager.PushModalLayer(&dialog);

    // Local (160, 160) is inside the second button, whose id 1001 becomes the dialog's result.
    auto t = MakeTouch(100 + 160, 100 + 160);
    manager.TouchBegan(&t);
    t = MakeTouch(100 + 160, 100 + 160);
    manager.TouchEnded(&t);
    EXPECT_EQ(dialog.mResult, 1001);
    EXPECT_EQ(log, (EventLog{"dialog press 42/1001", "dialog depress 42/1001"}));

    // Dragged far to the left, the panel stops 8 pixels over the edge.
    t = MakeTouch(100 + 50, 100 + 50);
    // The panel is grabbed at local (50, 50), away from the buttons. Following the finger to -400
    // would put its left edge at -450, which is held at -8.
    manager.TouchBegan(&t);
    t = MakeTouch(-400, 150);
    manager.TouchMoved(&t);
    EXPECT_EQ(dialog.mX, -8);
    t = MakeTouch(-400, 150);
    manager.TouchEnded(&t);
    EXPECT_FALSE(dialog.mDragging);

    Tavo::Dialog empty(nullptr, nullptr, 1, false, L"", L"", L"", 0);
    EXPECT_EQ(empty.GetPreferredHeight(300), 48);
    Tavo::Dialog single(nullptr, nullptr, 1, false, L"", L"", L"", 3);
    ASSERT_NE(single.mYesButton, nullptr);
    EXPECT_EQ(single.mNoButton, nullptr);
    EXPECT_TRUE(single.mYesButton->mLabel.empty());
    // The dialog is a local, so both the layer and the tree must let go of it before it is
    // destroyed.
    manager.PopModalLayer(&dialog);
    manager.RemoveWidget(&dialog);
}

TEST(DialogTest, FontsAreTheDialogsOwnCopies)
{
    TavoTest::FixedTestFont font;
    Tavo::Dialog dialog(nullptr, nullptr, 1, false, L"Hi", L"", L"", 1);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    dialog.SetButtonFont(&font);
    EXPECT_EQ(dialog.GetPreferredHeight(300), 48 + 10 - 1 + 24 + 16);  // header: height less padding
    TavoTest::RecordingGraphics gfx;
    dialog.Resize(0, 0, 300, 200);
    dialog.Draw(gfx.g.get());
    // The test font notes each text it draws, so the one entry in the copy and none in the
    // original show which object did the drawing.
    auto* header = dynamic_cast<TavoTest::FixedTestFont*>(dialog.mHeaderFont.get());
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header, &font);
    EXPECT_EQ(header->mDrawn.size(), 1u);
    EXPECT_TRUE(font.mDrawn.empty());
    for (Tavo::DialogButton* button : {dialog.mYesButton, dialog.mNoButton}) {
        auto* own = dynamic_cast<TavoTest::FixedTestFont*>(button->mFont.get());
        EXPECT_NE(own, nullptr);
        EXPECT_NE(own, &font);
    }
}

// The application's loop as a waiting dialog runs it: each step may bring the tap on a button,
// take the dialog out of the tree or find the loop stopped.
struct WaitingApp : Tavo::WidgetAppServices {
    EventLog log;
    // Returns whether the loop goes on; false makes the wait end without a click.
    std::function<bool(int step)> step;
    int steps = 0;
    void PrepareModalWait() override { log.push_back("prepare"); }
    // Counts before calling, so the first step is number 1 and 0 can stand for "none" in the table
    // below.
    bool RunUpdateStep() override { return step(++steps); }
    void KillDialog(int id) override { log.push_back("kill " + std::to_string(id)); }
};

TEST(DialogTest, WaitForResultRunsTheLoopUntilAButtonIsClicked)
{
    struct Case {
        const char* name;
        // Whether the wait ends with KillDialog for the dialog's id. The row that passes false
        // logs "prepare" alone.
        bool autoKill;
        int clickAt;    // the step whose tap lands on the second button (0: none)
        int removeAt;   // the step that takes the dialog out of the tree (0: none)
        int stopAfter;  // the loop runs this many steps (0: on and on)
        int result;
        int steps;
        EventLog log;
    };
    const Case cases[] = {
        {"a click on the second button ends it", true, 3, 0, 0, 1001, 3, {"prepare", "kill 42"}},
        {"the dialog leaving the tree ends it", false, 0, 2, 0, Tavo::Dialog::kNoResult, 2, {"prepare"}},
        {"a loop that stops ends it", true, 0, 0, 1, Tavo::Dialog::kNoResult, 1, {"prepare", "kill 42"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tavo::WidgetManager manager;
        manager.SetScreenRects(Tavo::TRect<int>(0, 0, 960, 640), Tavo::TRect<int>(0, 0, 960, 640));
        WaitingApp app;
        Tavo::Dialog dialog(nullptr, nullptr, 42, true, L"", L"", L"", 2, nullptr, &app);
        dialog.Resize(100, 100, 300, 200);
        manager.AddWidget(&dialog);
        manager.PushModalLayer(&dialog);
        // Set once the dialog exists, since the step refers to it, to the manager and to the
        // current row.
        app.step = [&](int step) {
            if (step == c.clickAt) {
                auto t = MakeTouch(100 + 160, 100 + 160);
                manager.TouchBegan(&t);
                t = MakeTouch(100 + 160, 100 + 160);
                manager.TouchEnded(&t);
            }
            if (step == c.removeAt) {
                manager.PopModalLayer(&dialog);
                manager.RemoveWidget(&dialog);
            }
            // With stopAfter 1 the first step gives 1 < 1, which is false, so the loop ends after
            // one step; with 0 the wait has to end by itself.
            return c.stopAfter == 0 || step < c.stopAfter;
        };
        EXPECT_EQ(dialog.WaitForResult(c.autoKill), c.result);
        EXPECT_EQ(app.steps, c.steps);
        EXPECT_EQ(app.log, c.log);
        // In the row that removes the dialog during the wait, these calls repeat what its step
        // already did.
        manager.PopModalLayer(&dialog);
        manager.RemoveWidget(&dialog);
    }
}

TEST(ButtonWidgetTest, InvertedFrameAndFade) {
    EventLog log;
    LoggingButtonListener listener{&log};
    TavoTest::RecordingGraphics gfx;
    TavoTest::FixedTestFont font;
    Tavo::ButtonWidget button(1, &listener);
    button.Resize(0, 0, 40, 20);
    button.mLabel = L"ab";
    button.SetFont(&font);
    button.mLabelJustify = 2;
    button.Draw(gfx.g.get());
    // The button draws with its own copy of the font, so the drawn texts are read from that copy.
    // The pointer stays good for the second draw because the font is not set again.
    auto* drawn = static_cast<TavoTest::FixedTestFont*>(button.mFont.get());
    ASSERT_EQ(drawn->mDrawn.size(), 1u);
    // Left-justified at x 0; y = (20 + 8 - 8/6 - 1) / 2 = 13.
    EXPECT_EQ(drawn->mDrawn[0].substr(0, 7), "0,13 ab");
    button.mInverted = true;
    button.Draw(gfx.g.get());
    EXPECT_EQ(drawn->mDrawn[1].substr(0, 7), "1,14 ab");  // the pressed look, one pixel down

    Tavo::WidgetManager manager;
    manager.AddWidget(&button);
    // Leaving starts the fade at 0.5, and each update takes off 0.05: nine ticks leave 0.5 - 0.45
    // = 0.05 and the tenth reaches 0. Repeated subtraction of 0.05 is not exact in binary, hence
    // the tolerance.
    button.mOverAlphaSpeed = 0.05;
    button.mOverImage = &gfx.dest;
    button.MouseLeave();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.5);
    for (int tick = 0; tick < 9; ++tick)
        manager.UpdateFrame();
    EXPECT_NEAR(button.mOverAlpha, 0.05, 1e-9);
    manager.UpdateFrame();
    EXPECT_NEAR(button.mOverAlpha, 0.0, 1e-9);  // faded out over ten ticks
    manager.RemoveWidget(&button);
}

TEST(LabelWidgetTest, DrawsOwnFontCopyAndTakesNoFocus) {
    TavoTest::RecordingGraphics gfx;
    TavoTest::FixedTestFont font;
    // A label without a font keeps a null one, and drawing it must simply do nothing harmful.
    Tavo::LabelWidget empty(L"", nullptr);
    empty.Draw(gfx.g.get());
    EXPECT_EQ(empty.mFont, nullptr);
    Tavo::LabelWidget label(L"hi", &font);
    EXPECT_NE(label.mFont.get(), &font);
    label.Draw(gfx.g.get());
    auto* copy = static_cast<TavoTest::FixedTestFont*>(label.mFont.get());
    ASSERT_EQ(copy->mDrawn.size(), 1u);
    // With no colour set, the text is drawn in opaque black, which is the 0,0,0,255 at the end.
    EXPECT_EQ(copy->mDrawn[0], "0,10 hi 0,0,0,255");
    EXPECT_TRUE(font.mDrawn.empty());
    EXPECT_FALSE(label.WantsFocus());
    EXPECT_FALSE(label.mClips);
}

} // namespace
