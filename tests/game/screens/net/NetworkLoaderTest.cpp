// The layer is built in code here, so the generated layouts are not needed.
#define TAVO_SCREEN_LAYOUTS_DIR ""

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/screens/net/NetworkLoader.h"
#include "tests/game/screens/ScreenTestSupport.h"
#undef TAVO_SCREEN_LAYOUTS_DIR

namespace {

class NetworkLoaderTest : public ScreenTest {
protected:
    // Returns a layer on which the caller holds a reference and must call release(). Both texts
    // are made visible before LoadMembers(), so a test that finds them hidden afterwards knows the
    // layer hid them.
    NetworkLoader* MakeLayer()
    {
        NetworkLoader* layer = NetworkLoader::create();
        for (const char* name : {"Text_Loading", "Text_TapToCancel"}) {
            auto* text = cocos2d::ui::Text::create();
            text->setName(name);
            text->setVisible(true);
            layer->addChild(text);
        }
        // Keeps the layer alive after the autorelease pool is drained, which matters for tests
        // that run frames.
        layer->retain();
        layer->LoadMembers();
        return layer;
    }
    // Gives null when the name is missing or the child is not a Text; the tests dereference the
    // result directly, so names must match those in MakeLayer().
    static cocos2d::ui::Text* Child(NetworkLoader* layer, const char* name)
    {
        return dynamic_cast<cocos2d::ui::Text*>(layer->getChildByName(name));
    }
};

TEST_F(NetworkLoaderTest, MembersStartHiddenAndTheTextFollowsTheMessage)
{
    NetworkLoader* layer = MakeLayer();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(Child(layer, "Text_Loading")->isVisible());
    EXPECT_FALSE(Child(layer, "Text_TapToCancel")->isVisible());
    ASSERT_NE(layer->GetLoaderInfo(), nullptr);
    EXPECT_TRUE(layer->OnBackKey());

    layer->SetMessage("Loading Store");
    EXPECT_TRUE(Child(layer, "Text_Loading")->isVisible());
    EXPECT_EQ(Child(layer, "Text_Loading")->getString(), "Loading Store");
    // An empty message hides the text again, undoing what the previous SetMessage() showed.
    layer->SetMessage("");
    EXPECT_FALSE(Child(layer, "Text_Loading")->isVisible());

    layer->StartAnimation();  // no timeline in this layout: shown without animation
    EXPECT_TRUE(layer->isVisible());
    layer->StopAnimation();
    EXPECT_FALSE(layer->isVisible());
    layer->release();
}

TEST_F(NetworkLoaderTest, CloseMessageReachesTheCallbackOnlyWhileTheLayerIsUp)
{
    NetworkLoader* layer = MakeLayer();
    std::vector<int> heard;
    IFullScreenOverlay::Config config;
    config.tapToCancel = true;
    config.messageId = 77;
    config.callback = [&](int id, void*) { heard.push_back(id); };
    layer->Configure(config);
    EXPECT_TRUE(Child(layer, "Text_TapToCancel")->isVisible());
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // The neighbouring id 76 goes first: the list must end as {77}, which shows both that 76 was
    // ignored and that 77 was delivered once.
    dispatcher->Send(76);
    dispatcher->Send(77);
    EXPECT_EQ(heard, std::vector<int>{77});

    // A new info replaces the subscription; an empty callback swallows the message.
    auto quiet = std::make_unique<NetworkLoaderInfo>();
    quiet->closeMessageId = 78;
    layer->SetLoaderInfo(std::move(quiet));
    EXPECT_FALSE(dispatcher->IsSubscribed(layer, 77));
    // The new info leaves tapToCancel unset, so the hint that Configure() had shown must disappear
    // along with the old subscription.
    EXPECT_FALSE(Child(layer, "Text_TapToCancel")->isVisible());
    dispatcher->Send(78);
    EXPECT_EQ(heard, std::vector<int>{77});

    // Stop() has to drop the subscription itself; the check comes before release(), while the
    // layer is still a valid object to ask about.
    layer->Stop();
    EXPECT_FALSE(dispatcher->IsSubscribed(layer, QZ::Messaging::Dispatcher::kAnyId));
    layer->release();
}

TEST_F(NetworkLoaderTest, TapEndsOneWaitOnlyWhenTheInfoAllowsIt)
{
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    // The director only switches to the scene on its next frame, so one is run before the layer is
    // added and tapped.
    Frame();
    NetworkLoader* layer = MakeLayer();
    scene->addChild(layer);
    layer->StartAnimation();
    FullScreenNetworkLoader* loader = FullScreenNetworkLoader::GetInstance();
    // No layout is found here, so the loader only counts the shows.
    loader->Show(false, 0, nullptr);
    loader->Show(false, 0, nullptr);
    ASSERT_EQ(loader->GetShowCount(), 2);

    // The order of the two values matters: the tap under false must leave the count at 2, and the
    // one under true lowers it to 1. A fresh info is needed on each pass because SetLoaderInfo()
    // takes ownership.
    for (bool tapToCancel : {false, true}) {
        auto info = std::make_unique<NetworkLoaderInfo>();
        info->tapToCancel = tapToCancel;
        layer->SetLoaderInfo(std::move(info));
        Tap(cocos2d::Vec2(320, 480));
        Frame();
    }
    EXPECT_EQ(loader->GetShowCount(), 1);
    // The info that allows tapping is still set, so a second tap ends the remaining wait, 1 to 0.
    // This also leaves the shared loader without open shows for later tests.
    Tap(cocos2d::Vec2(320, 480));
    Frame();
    EXPECT_EQ(loader->GetShowCount(), 0);
    layer->removeFromParent();
    layer->release();
}

} // namespace
