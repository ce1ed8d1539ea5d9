#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "tests/game/screens/TimelineChecks.h"

#ifndef TAVO_SCREEN_LAYOUTS_DIR
#error "the screen tests read the generated layouts"
#endif

// Records numbered messages with their view-name payloads (ids 54..61 carry a name).
class ScreenMessageLog : public QZ::Messaging::IHandler {
public:
    explicit ScreenMessageLog(std::vector<int> ids) : m_ids(std::move(ids))
    {
        for (int id : m_ids) QZ::Messaging::GetDispatcher()->Subscribe(this, id, 100);
    }
    ~ScreenMessageLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t id, void* payload) override
    {
        const bool named = id >= 54 && id <= 61;
        entries.emplace_back(id, named && payload ? static_cast<const char*>(payload) : "");
        return true;
    }
    // Index of the first entry (id, name) at or after `from`; -1 when none.
    int Find(int id, const std::string& name, int from = 0) const
    {
        for (size_t i = static_cast<size_t>(from); i < entries.size(); ++i)
            if (entries[i].first == id && entries[i].second == name) return static_cast<int>(i);
        return -1;
    }
    int Count(int id) const
    {
        int n = 0;
        for (const auto& e : entries) n += e.first == id ? 1 : 0;
        return n;
    }
    std::vector<std::pair<int, std::string>> entries;

private:
    std::vector<int> m_ids;
};

// A fresh headless engine (640 x 960), the process dispatcher, the generated layouts on the
// search path, and a fresh scene manager on a registry given by the test.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZ::Messaging::CreateDispatcher();
        QZ::Messaging::GetDispatcher()->DispatchPending();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::GLView* view = cocos2d::GLView::createWithRect("screens", cocos2d::Rect(0, 0, 640, 960));
        view->setDesignResolutionSize(640, 960, cocos2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        cocos2d::FileUtils::getInstance()->addSearchPath(TAVO_SCREEN_LAYOUTS_DIR);
        GetScreenServices() = ScreenServices();
        GetScreenServices().postSound = [this](const std::string& event) { sounds.push_back(event); };
        GetScreenServices().log = [this](const std::string& line) { logLines.push_back(line); };
        GetScreenServices().arePartnerSdksStarted = [this] { return partnerSdksStarted; };
    }
    void TearDown() override
    {
        CocosSceneManager::DestroyInstance();
        QZ::Messaging::GetDispatcher()->DispatchPending();
        GetScreenServices() = ScreenServices();
        cocos2d::Director::destroyInstance();
    }

    CocosSceneManager* StartManager(const std::string& registry)
    {
        CocosSceneManager* manager = CocosSceneManager::GetInstance();
        manager->InitializeWithRegistryText(registry);
        manager->AttachToDirector();
        Frame(0.0f);
        return manager;
    }

    // One frame: the engine clock, then the posted messages.
    static void Frame(float dt = 1.0f / 60.0f)
    {
        cocos2d::Director::getInstance()->tick(dt);
        QZ::Messaging::GetDispatcher()->DispatchPending();
    }
    static void Frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    // A tap at a point in design points (y up), through the view's touch input.
    static void Tap(const cocos2d::Vec2& point)
    {
        cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
        intptr_t id = 1;
        float x = point.x, y = view->getFrameSize().height - point.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    // A drag from one point to another in design points (y up), in `steps` moves, then let go.
    static void Drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to, int steps = 5)
    {
        cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
        const float height = view->getFrameSize().height;
        intptr_t id = 1;
        float x = from.x, y = height - from.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        for (int i = 1; i <= steps; ++i) {
            x = from.x + (to.x - from.x) * static_cast<float>(i) / static_cast<float>(steps);
            y = height - (from.y + (to.y - from.y) * static_cast<float>(i) / static_cast<float>(steps));
            view->handleTouchesMove(1, &id, &x, &y);
        }
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    // The root of a view of the scene manager, and a node below it by name, as their classes.
    template <class T>
    static T* Root(const std::string& view)
    {
        CocosView* v = CocosSceneManager::GetInstance()->GetView(view);
        return v ? dynamic_cast<T*>(v->root) : nullptr;
    }
    template <class T>
    static T* Find(const std::string& view, const char* name)
    {
        CocosView* v = CocosSceneManager::GetInstance()->GetView(view);
        return v && v->root ? dynamic_cast<T*>(v->root->getChildByName(name)) : nullptr;
    }
    // A tap on the centre of a widget whose anchor is its centre.
    static void TapCentre(cocos2d::ui::Widget* widget) { Tap(widget->getWorldPosition()); }

    std::vector<std::string> sounds;
    std::vector<std::string> logLines;
    // What the start-up loader hears of the partner SDKs' start.
    bool partnerSdksStarted = true;
};

// A registry entry in the registry's own JSON.
inline std::string ViewJson(const std::string& name, const std::string& layout, const std::string& state,
                            const std::string& extra = std::string())
{
    return R"({"viewName":")" + name + R"(","csbFilename":")" + layout + R"(","stateID":")" + state + "\"" +
           (extra.empty() ? "" : "," + extra) + "}";
}

inline std::string RegistryJson(const std::vector<std::string>& views)
{
    std::string text = R"({"Views":[)";
    for (size_t i = 0; i < views.size(); ++i) text += (i ? "," : "") + views[i];
    return text + "]}";
}
