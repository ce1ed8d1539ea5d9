/*
 * Records the order in which widget callbacks, button and dialog events arrive, as plain strings a
 * test can compare. The widget and the listener each take a pointer to an EventLog owned by the
 * test, so handing the same log to several of them gives one sequence across all.
 * RecordingGraphics supplies the drawing target for Draw and DrawOverlay, and MakeTouch the
 * records for the touch handlers. The log has to outlive whatever writes to it.
 */
#pragma once

// Widgets and listeners that write what happens to them into one shared log, and a graphics
// context over the recording render device.

#include <memory>
#include <string>
#include <vector>

#include "../graphics/GraphicsTestSupport.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/Dialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace TavoTest {

using EventLog = std::vector<std::string>;

class LoggingWidget : public Tavo::Widget {
public:
    // The log is borrowed, and the name becomes the prefix that tells widgets sharing it apart:
    // "a" drawing at the origin logs "a:Draw 0,0".
    LoggingWidget(EventLog* log, std::string name, int x, int y, int w, int h)
        : mLog(log), mName(std::move(name)) {
        Resize(x, y, w, h);
    }
    using Tavo::Widget::MouseDown;
    using Tavo::Widget::MouseUp;
    void Add(const std::string& s) { mLog->push_back(mName + ":" + s); }
    void Draw(Tavo::Graphics* g) override {
        // Logs the translation in force during the draw, cut to whole numbers, so 10.75 is written
        // as 10.
        Add("Draw " + std::to_string(int(g->GetTransX())) + "," + std::to_string(int(g->GetTransY())));
        // Each priority listed in mOverlays is deferred again on every draw. The list is not
        // emptied here.
        for (int p : mOverlays)
            DeferOverlay(p);
    }
    void DrawOverlay(Tavo::Graphics* g, int priority) override {
        (void)g;
        Add("Overlay " + std::to_string(priority));
    }
    void TouchBegan(Tavo::TouchRecord* t) override {
        // Logged before the base handler runs, so entries that handler causes come after this one.
        Add("TouchBegan " + std::to_string(t->x) + "," + std::to_string(t->y));
        Widget::TouchBegan(t);
    }
    void TouchEnded(Tavo::TouchRecord* t) override {
        // mHovered has to be read before the base handler gets the touch, as the entry tells the
        // state at the moment of release.
        Add("TouchEnded " + std::to_string(t->x) + "," + std::to_string(t->y) +
            (mHovered ? " hovered" : ""));
        Widget::TouchEnded(t);
    }
    void MouseUp(int x, int y, int button, int count) override {
        Add("MouseUp " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button) +
            " c" + std::to_string(count));
    }
    void UpdateF(float frac) override { Add("UpdateF " + std::to_string(frac)); }
    // The base runs first here and in LostFocus, the reverse of the touch handlers.
    void GotFocus() override { Widget::GotFocus(); Add("GotFocus"); }
    void LostFocus() override { Widget::LostFocus(); Add("LostFocus"); }
    void KeyChar(wchar_t ch) override { Add("KeyChar " + std::to_string(int(ch))); }
    void Swipe(int direction, const Tavo::WidgetPoint& at) override
    {
        Add("Swipe " + std::to_string(direction) + " " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    void Pinch(const Tavo::WidgetPoint& at, int distanceSquared, float scaleChange) override
    {
        Add("Pinch " + std::to_string(at.x) + "," + std::to_string(at.y) + " " + std::to_string(distanceSquared) + " " +
            std::to_string(scaleChange));
    }
    void Update() override { Widget::Update(); if (mLogUpdates) Add("Update"); }

    EventLog* mLog;
    std::string mName;
    std::vector<int> mOverlays;
    // Off by default, so that frame updates do not crowd out the other entries.
    bool mLogUpdates = false;
};

class LoggingButtonListener : public Tavo::ButtonListener, public Tavo::DialogListener {
public:
    explicit LoggingButtonListener(EventLog* log) : mLog(log) {}
    void ButtonPress(int id) override { mLog->push_back("press " + std::to_string(id)); }
    void ButtonDepress(int id) override { mLog->push_back("depress " + std::to_string(id)); }
    void ButtonDownTick(int id) override { mLog->push_back("tick " + std::to_string(id)); }
    void DialogButtonPress(int d, int b) override {
        mLog->push_back("dialog press " + std::to_string(d) + "/" + std::to_string(b));
    }
    void DialogButtonDepress(int d, int b) override {
        mLog->push_back("dialog depress " + std::to_string(d) + "/" + std::to_string(b));
    }
    EventLog* mLog;
};

// A graphics context drawing into a small memory image through the recording device.
struct RecordingGraphics {
    RecordingDeviceHost host;
    // Keeps the address of host, so host must stay declared above it; dest must likewise stay
    // above g, which draws into it.
    ScopedImageHost scoped{&host};
    Tavo::MemoryImage dest;
    std::unique_ptr<Tavo::Graphics> g;
    explicit RecordingGraphics(int w = 64, int h = 64) {
        dest.Create(w, h);
        g = std::make_unique<Tavo::Graphics>(&dest);
    }
};

inline Tavo::TouchRecord MakeTouch(int x, int y) {
    Tavo::TouchRecord t;
    t.x = x;
    t.y = y;
    // The previous position equals the current one, so the touch starts with no movement.
    t.previousX = x;
    t.previousY = y;
    return t;
}

} // namespace TavoTest
