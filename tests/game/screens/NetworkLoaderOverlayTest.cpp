#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Layout.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace network_loader_overlay_test {

// Stands in for the network layer's overlay on the root of the generated layout.
class RecordingOverlay : public cocos2d::ui::Layout, public IFullScreenOverlay {
public:
    static RecordingOverlay* create() { return CreateScreenNode<RecordingOverlay>(); }
    void BindMembers() override { calls.push_back("bind"); }
    void Configure(const Config& config) override
    {
        calls.push_back("configure " + std::to_string(config.messageId) + (config.tapToCancel ? " tap" : ""));
    }
    void Start() override { calls.push_back("start"); }
    void Stop() override { calls.push_back("stop"); }
    void SetMessage(const std::string& text) override { calls.push_back("message " + text); }
    static std::vector<std::string> calls;
};
std::vector<std::string> RecordingOverlay::calls;

class NetworkLoaderOverlayTest : public ScreenTest {};

TEST_F(NetworkLoaderOverlayTest, NestedShowsCountAndOnlyTheFirstConfigures)
{
    RegisterScreenReader<RecordingOverlay>("NetworkLoader");
    CocosSceneManager* manager = StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState")}));
    FullScreenNetworkLoader* loader = FullScreenNetworkLoader::GetInstance();
    // The log outlives any one overlay, so it starts empty here.
    RecordingOverlay::calls.clear();

    // No overlay is up yet, so this text is dropped and never reaches the log.
    loader->SetMessage("too early");
    loader->Show(true, 71, nullptr);
    // Raises the count to 2 but leaves the overlay as 71 configured it, still cancellable by tap.
    loader->Show(false, 116, nullptr);
    loader->SetMessage("Loading Store");
    EXPECT_EQ(loader->GetShowCount(), 2);
    EXPECT_EQ(RecordingOverlay::calls,
              (std::vector<std::string>{"bind", "configure 71 tap", "start", "message Loading Store"}));
    // Taken while the overlay is attached, so one child fewer is expected after the last hide.
    const size_t children = manager->GetSceneRoot()->getChildrenCount();
    // The text stays while another show is counted and goes with the last.
    loader->Hide();
    EXPECT_TRUE(loader->IsUp());
    EXPECT_EQ(RecordingOverlay::calls.back(), "message Loading Store");
    loader->Hide();
    EXPECT_FALSE(loader->IsUp());
    EXPECT_EQ(RecordingOverlay::calls, (std::vector<std::string>{"bind", "configure 71 tap", "start",
                                                                 "message Loading Store", "message ", "stop"}));
    EXPECT_EQ(manager->GetSceneRoot()->getChildrenCount(), children - 1);
    loader->Hide();  // unbalanced: the count stays at 0
    EXPECT_EQ(loader->GetShowCount(), 0);
    // The object factory is shared, so a reader left registered would give later tests the
    // recording overlay.
    cocos2d::ObjectFactory::getInstance()->unregisterType("NetworkLoaderReader");
}

} // namespace network_loader_overlay_test
