// Every named animation of the generated layouts shows something: loaded as the program loads
// them, each animation's range is played frame by frame on the layout's own node tree, and an
// animation is dead when no node it drives changes within its range, nor looks different there
// from how the layout placed it or from how the other ranges leave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "engine/2d/Node.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/JsonHelpers.h"
#include "engine/base/Ref.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"

#ifndef TAVO_SCREEN_LAYOUTS_DIR
#error "the layout animation test reads the generated layouts"
#endif

namespace {

using cocostudio::timeline::ActionTimeline;
using cocostudio::timeline::Timeline;
using cocostudio::timeline::TimelineProperty;

// The animations no screen plays and nothing asks for, each with why it stays as it is.
struct KnownException {
    const char* layout;
    const char* animation;
    const char* reason;
};
const std::vector<KnownException> kKnownExceptions = {};

// What one property of one node shows, rounded as the timeline writes it.
using Shown = std::array<float, 3>;

Shown Read(const cocos2d::Node& node, TimelineProperty property)
{
    switch (property) {
    case TimelineProperty::Position:
        return {node.getPositionX(), node.getPositionY(), 0};
    case TimelineProperty::Scale:
        return {node.getScaleX(), node.getScaleY(), 0};
    case TimelineProperty::Rotation:
        return {node.getRotation(), 0, 0};
    case TimelineProperty::Opacity:
        return {static_cast<float>(node.getOpacity()), 0, 0};
    case TimelineProperty::Color: {
        const cocos2d::Color3B colour = node.getColor();
        return {static_cast<float>(colour.r), static_cast<float>(colour.g), static_cast<float>(colour.b)};
    }
    case TimelineProperty::Visible:
        return {node.isVisible() ? 1.0f : 0.0f, 0, 0};
    }
    return {};
}

bool Same(const Shown& a, const Shown& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 0.01f)
            return false;
    return true;
}

struct Dead {
    std::string layout;
    std::string animation;
    bool operator<(const Dead& o) const { return std::tie(layout, animation) < std::tie(o.layout, o.animation); }
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LayoutAnimationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::GLView* view = cocos2d::GLView::createWithRect("layouts", cocos2d::Rect(0, 0, 640, 960));
        view->setDesignResolutionSize(640, 960, cocos2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        // Layouts that place other layouts find them here.
        cocos2d::FileUtils::getInstance()->addSearchPath(TAVO_SCREEN_LAYOUTS_DIR);
    }
    void TearDown() override { cocos2d::Director::destroyInstance(); }

    // Where a screen runs a layout's timeline when the layout's own tree lacks the nodes it
    // drives: a node placed in another layout (that layout's text and the node's name; empty
    // for its root).
    struct Host {
        const std::string* text;
        std::string file;
        std::string node;
    };

    // The dead animations of one layout file's text, named by `relative`.
    static std::vector<Dead> DeadAnimations(const std::string& text, const std::string& relative,
                                            const std::vector<Host>& hosts = {})
    {
        std::vector<Dead> dead;
        cocos2d::PoolManager::getInstance()->push();
        cocos2d::RefPtr<cocos2d::Node> root(cocos2d::CSLoader::createNodeWithContent(cocos2d::Data(text), relative));
        cocos2d::RefPtr<ActionTimeline> timeline(cocos2d::CSLoader::createTimeline(cocos2d::Data(text), relative));
        cocos2d::PoolManager::getInstance()->pop();
        if (!root || !timeline) {
            ADD_FAILURE() << relative << " does not load";
            return dead;
        }
        const auto binds = [&timeline](cocos2d::Node* target) {
            for (Timeline* track : timeline->getTimelines())
                if (target->getName() != track->getNodeName() && !target->getChildByName(track->getNodeName()))
                    return false;
            return true;
        };
        cocos2d::RefPtr<cocos2d::Node> hostTree;
        for (size_t h = 0; h < hosts.size() && !binds(root.get()); ++h) {
            if (hosts[h].file == relative)
                continue;
            cocos2d::PoolManager::getInstance()->push();
            hostTree.reset(cocos2d::CSLoader::createNodeWithContent(cocos2d::Data(*hosts[h].text), hosts[h].file));
            cocos2d::PoolManager::getInstance()->pop();
            cocos2d::Node* placed =
                !hostTree || hosts[h].node.empty() ? hostTree.get() : hostTree->getChildByName(hosts[h].node);
            if (placed && binds(placed))
                root.reset(placed);
        }
        // The infos are kept by name; every name a layout declares is looked up through them.
        std::vector<cocostudio::timeline::AnimationInfo> infos;
        for (const std::string& name : AnimationNames(text))
            infos.push_back(timeline->getAnimationInfo(name));
        if (infos.empty())
            return dead;

        // Each track's node as the timeline binds it, and what it shows as placed.
        std::vector<cocos2d::Node*> nodes;
        std::vector<Shown> placed;
        for (Timeline* track : timeline->getTimelines()) {
            cocos2d::Node* node =
                root->getName() == track->getNodeName() ? root.get() : root->getChildByName(track->getNodeName());
            nodes.push_back(node);
            placed.push_back(node ? Read(*node, track->getProperty()) : Shown{});
        }
        // What every track shows at every frame.
        const int duration = timeline->getDuration();
        std::vector<std::vector<Shown>> shown(static_cast<size_t>(duration) + 1);
        for (int frame = 0; frame <= duration; ++frame) {
            for (size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i])
                    timeline->getTimelines().at(i)->apply(nodes[i], static_cast<float>(frame));
            for (size_t i = 0; i < nodes.size(); ++i)
                shown[static_cast<size_t>(frame)].push_back(
                    nodes[i] ? Read(*nodes[i], timeline->getTimelines().at(i)->getProperty()) : Shown{});
        }
        // Per animation and track: whether the track holds one look through the whole range.
        std::vector<std::vector<bool>> holds(infos.size(), std::vector<bool>(nodes.size(), true));
        std::vector<std::pair<int, int>> ranges;
        for (size_t a = 0; a < infos.size(); ++a) {
            const int start = std::clamp(infos[a].startIndex, 0, duration);
            ranges.emplace_back(start, std::clamp(infos[a].endIndex, start, duration));
            for (size_t i = 0; i < nodes.size(); ++i)
                for (int frame = ranges[a].first; frame <= ranges[a].second; ++frame)
                    if (!Same(shown[static_cast<size_t>(frame)][i], shown[static_cast<size_t>(ranges[a].first)][i]))
                        holds[a][i] = false;
        }
        // Alive: a node moves within the range, or the range holds a look other than the placed
        // one or than the one another range ends on (one state of several: playing it after the
        // other changes what shows).
        for (size_t a = 0; a < infos.size(); ++a) {
            bool alive = false;
            for (size_t i = 0; i < nodes.size() && !alive; ++i) {
                if (!nodes[i])
                    continue;
                const Shown& held = shown[static_cast<size_t>(ranges[a].first)][i];
                alive = !holds[a][i] || !Same(held, placed[i]);
                for (size_t b = 0; b < infos.size() && !alive; ++b)
                    alive = b != a && !Same(shown[static_cast<size_t>(ranges[b].second)][i], held);
            }
            if (!alive)
                dead.push_back({relative, infos[a].name});
        }
        return dead;
    }

    // The animation names a layout file declares, in its order.
    static std::vector<std::string> AnimationNames(const std::string& text)
    {
        std::vector<std::string> names;
        Tavo::StructuredData tree;
        std::string error;
        if (!cocos2d::EngineJson::Parse(cocos2d::Data(text), tree, error))
            return names;
        const auto* list = tree.Find("$.animation.animations");
        if (!list)
            return names;
        for (const auto* a = list->ChildrenBegin(); a != list->ChildrenEnd(); a = a->Next())
            names.emplace_back(a->GetMemberString("name", ""));
        return names;
    }

    // Every node below the root of a layout, by its custom class and by its name.
    static void CollectPlacements(const Tavo::StructuredData::Node* node, bool isRoot, const std::string& text,
                                  const std::string& file, std::multimap<std::string, Host>& placements)
    {
        if (!node)
            return;
        const std::string name = node->GetMemberString("name", "");
        if (!isRoot) {
            const std::string customClass = node->GetMemberString("customClass", "");
            if (!customClass.empty())
                placements.emplace("class " + customClass, Host{&text, file, name});
            placements.emplace("name " + name, Host{&text, file, name});
        }
        if (const auto* children = node->GetMemberArray("children"))
            for (const auto* child = children->ChildrenBegin(); child != children->ChildrenEnd(); child = child->Next())
                CollectPlacements(child, false, text, file, placements);
    }

    // Where the layout's timeline may run: nodes of its root's class, then nodes of its root's
    // name, then any layout's whole tree.
    static std::vector<Host> Hosts(const std::string& text, const std::multimap<std::string, Host>& placements,
                                   const std::vector<std::pair<std::string, std::string>>& layouts)
    {
        std::vector<Host> hosts;
        Tavo::StructuredData tree;
        std::string error;
        if (!cocos2d::EngineJson::Parse(cocos2d::Data(text), tree, error) || !tree.Find("$.root"))
            return hosts;
        const auto* root = tree.Find("$.root");
        for (const std::string& key : {std::string("class ") + root->GetMemberString("customClass", ""),
                                       std::string("name ") + root->GetMemberString("name", "")}) {
            const auto [from, to] = placements.equal_range(key);
            for (auto it = from; it != to; ++it)
                hosts.push_back(it->second);
        }
        for (const auto& [name, other] : layouts)
            hosts.push_back(Host{&other, name, ""});
        return hosts;
    }

    std::vector<Dead> AllDeadAnimations()
    {
        std::vector<Dead> dead;
        const std::filesystem::path folder(TAVO_SCREEN_LAYOUTS_DIR);
        std::vector<std::pair<std::string, std::string>> layouts;  // (name, text)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".csb")
                layouts.emplace_back(std::filesystem::relative(entry.path(), folder).generic_string(),
                                     ReadFile(entry.path()));
        std::sort(layouts.begin(), layouts.end());
        EXPECT_GT(layouts.size(), 50u) << "the generated layouts are not in " << folder;
        std::multimap<std::string, Host> placements;
        for (const auto& [name, text] : layouts) {
            Tavo::StructuredData tree;
            std::string error;
            if (cocos2d::EngineJson::Parse(cocos2d::Data(text), tree, error))
                CollectPlacements(tree.Find("$.root"), true, text, name, placements);
        }
        for (const auto& [name, text] : layouts) {
            auto found = DeadAnimations(text, name, Hosts(text, placements, layouts));
            dead.insert(dead.end(), found.begin(), found.end());
        }
        return dead;
    }
};

// A glow that pulses, a state that dims its node and a state that holds the look as placed (it
// undoes the dimming) all show something; in a layout whose ranges all hold the look as placed,
// and whose one moving track names no node of the layout, nothing does.
TEST_F(LayoutAnimationsTest, AnAnimationIsDeadWhenNothingItDrivesLooksDifferentInItsRange)
{
    const std::string states = R"({"version": 1,
        "root": {"type": "Layout", "name": "Root", "children": [
            {"type": "Layout", "name": "Glow", "opacity": 255}, {"type": "Layout", "name": "Tick"}]},
        "animation": {"duration": 29,
            "animations": [{"name": "Pulse", "start": 0, "end": 9}, {"name": "Dim", "start": 10, "end": 19},
                           {"name": "Rest", "start": 20, "end": 29}],
            "timelines": [
                {"node": "Glow", "property": "opacity", "frames": [{"frame": 0, "value": 255}, {"frame": 5, "value": 120},
                    {"frame": 9, "value": 255}, {"frame": 10, "value": 255}, {"frame": 29, "value": 255}]},
                {"node": "Tick", "property": "color", "frames": [{"frame": 0, "value": [255, 255, 255]},
                    {"frame": 9, "value": [255, 255, 255]}, {"frame": 10, "value": [90, 90, 90]},
                    {"frame": 19, "value": [90, 90, 90]}, {"frame": 20, "value": [255, 255, 255]},
                    {"frame": 29, "value": [255, 255, 255]}]}]}})";
    const std::string resting = R"({"version": 1,
        "root": {"type": "Layout", "name": "Root", "children": [{"type": "Layout", "name": "Glow", "opacity": 200}]},
        "animation": {"duration": 19,
            "animations": [{"name": "On", "start": 0, "end": 9}, {"name": "Off", "start": 10, "end": 19}],
            "timelines": [{"node": "Glow", "property": "opacity", "frames": [{"frame": 0, "value": 200},
                {"frame": 19, "value": 200}]},
                {"node": "Missing", "property": "opacity", "frames": [{"frame": 10, "value": 0}, {"frame": 19, "value": 255}]}]}})";
    std::vector<std::string> dead;
    for (const Dead& d : DeadAnimations(states, "Test/Layer_States.csb"))
        dead.push_back(d.animation);
    for (const Dead& d : DeadAnimations(resting, "Test/Layer_Resting.csb"))
        dead.push_back(d.animation);
    EXPECT_EQ(dead, (std::vector<std::string>{"On", "Off"}));
}

TEST_F(LayoutAnimationsTest, EveryNamedAnimationChangesWhatItsLayoutShows)
{
    std::set<Dead> excepted;
    for (const auto& exception : kKnownExceptions)
        excepted.insert({exception.layout, exception.animation});
    std::ostringstream unexpected;
    std::set<Dead> stillDead;
    for (const Dead& dead : AllDeadAnimations()) {
        if (excepted.count(dead))
            stillDead.insert(dead);
        else
            unexpected << "\n  " << dead.layout << " " << dead.animation;
    }
    EXPECT_TRUE(unexpected.str().empty()) << "animations that change nothing on screen:" << unexpected.str();
    // An exception that came to life leaves the table.
    for (const Dead& dead : excepted)
        EXPECT_TRUE(stillDead.count(dead)) << dead.layout << " " << dead.animation << " is no longer dead";
}

}  // namespace
