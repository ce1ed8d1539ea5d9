/*
 * Runs layout texts held in memory through CSLoader and checks the nodes, timelines and error
 * messages that come back. The fixture registers two readers with the object factory and installs
 * file hooks that look names up in its own map, so a test puts text under a resource name and then
 * loads that name. Other tests hand the bytes over directly with a file name, which skips the
 * hooks. After a refused load the tests read the reason from the loader's last error, so it has to
 * be read before the next load. The parse counter belongs to the shared loader and is therefore
 * compared before and after a step.
 */
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ObjectFactory.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/cocostudio/ComExtensionData.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_layout_loader_test {

using namespace cocos2d;
using cocostudio::timeline::ActionTimeline;

// A screen class of the kind the game registers: a widget that also hands out named callbacks.
class TestScreen : public ui::Widget, public cocostudio::WidgetCallBackHandlerProtocol {
public:
    static TestScreen* create() { return InitAndAutorelease(new TestScreen()); }
    // The returned callback holds a bare pointer to this screen, so it must not be called after
    // the screen is gone. Names other than "OnPlay" give an empty callback.
    ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& name) override {
        if (name != "OnPlay") return nullptr;
        return [this](Ref*) { ++plays; };
    }
    int plays = 0;
};

// Serves layouts whose customClass is "TestScreen": the factory name is the custom class name with
// "Reader" added.
class TestScreenReader : public cocostudio::NodeReader {
public:
    // The factory gets this function's address and calls it when a reader is wanted. The instance
    // is made at the first call and is not deleted, so the same reader serves every test in the
    // process.
    static Ref* GetInstance() {
        static TestScreenReader* instance = new TestScreenReader();
        return instance;
    }
    // Creating the screen alone would leave the layout's values unused; the inherited call applies
    // them from the node's data. The result is autoreleased, so the caller must retain it or give
    // it a parent to keep it.
    Node* CreateNodeWithFlatBuffers(const cocostudio::NodeData& data) override {
        TestScreen* screen = TestScreen::create();
        setPropsWithFlatBuffers(screen, data);
        return screen;
    }
};

// Stands for a reader that is found but gives no node. That has to fail the load, unlike a custom
// class with no reader, which falls back to the declared type.
class FailingReader : public cocostudio::NodeReader {
public:
    static Ref* GetInstance() {
        static FailingReader* instance = new FailingReader();
        return instance;
    }
    Node* CreateNodeWithFlatBuffers(const cocostudio::NodeData&) override { return nullptr; }
};

class EngineLayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The string is the lookup key, and the class behind it can have another name, as the next
        // registration shows.
        ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo("TestScreenReader", &TestScreenReader::GetInstance));
        ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo("BrokenScreenReader", &FailingReader::GetInstance));
        // The resource layer's hooks, served from memory.
        FileUtils::Hooks hooks;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "RESFILE_CSB_ROW" passes and "my_RESFILE_" does not.
        hooks.isResourceName = [](const std::string& name) { return name.rfind("RESFILE_", 0) == 0; };
        // The hook captures the fixture and reads the map at each call, so a test can change a
        // file between two loads. It must not outlive the fixture.
        hooks.readFile = [this](const std::string& path, Data& out) {
            auto it = files.find(path);
            // A name that is not in the map reports a failed read and leaves the output untouched.
            if (it == files.end()) return false;
            out = Data(it->second);
            return true;
        };
        FileUtils::getInstance()->setHooks(hooks);
    }
    void TearDown() override {
        // Empty hooks replace those that point at this fixture, before the fixture is destroyed.
        // Left in place, they would reach a dead map when a later load read a file.
        FileUtils::getInstance()->setHooks({});
        EngineTest::TearDown();
    }
    // Maps a resource name to its file's whole text. It starts empty for each test, since the
    // framework builds a new fixture each time.
    std::map<std::string, std::string> files;
};

// The numbers here are tied to the checks below. Panel's corner is at (120, 300) and the button
// sits at (200, 150) inside it, so the button is at (320, 450) in the root. Panel's opacity runs
// from 0 to 255 over 30 frames.
const char* const kScreenLayout = R"({
  "version": 1,
  "root": { "type": "Widget", "name": "Root", "customClass": "TestScreen", "size": [640, 960],
            "anchor": [0, 0],
    "children": [
      { "type": "Layout", "name": "Panel", "size": [400, 300], "position": [120, 300], "anchor": [0, 0],
        "backgroundColor": [20, 30, 40], "backgroundOpacity": 200,
        "children": [
          { "type": "Button", "name": "Button_Play", "size": [200, 80], "position": [200, 150],
            "title": "Play", "titleFontSize": 30, "callbackType": "Click", "callbackName": "OnPlay" },
          { "type": "Text", "name": "Label_Title", "text": "Hello", "fontSize": 24, "position": [200, 260],
            "color": [255, 200, 0] }
        ] },
      { "type": "ListView", "name": "List", "size": [300, 200], "itemsMargin": 4,
        "children": [ { "type": "Widget", "name": "Row1", "size": [300, 50] },
                      { "type": "Widget", "name": "Row2", "size": [300, 50] } ] }
    ] },
  "animation": { "duration": 30, "animations": [ { "name": "in", "start": 0, "end": 30 } ],
                 "timelines": [ { "node": "Panel", "property": "opacity",
                                  "frames": [ { "frame": 0, "value": 0 }, { "frame": 30, "value": 255 } ] } ] }
})";

// Follows one layout the whole way: nodes built, properties applied, a callback found by name, and
// an animation run on the finished tree.
TEST_F(EngineLayoutTest, ALayoutWithARegisteredCustomClassLoadsIntoThatClass)
{
    files["RESFILE_CSB_SCREEN"] = kScreenLayout;
    std::vector<std::string> created;
    // The callback is given each object as it is made. Recording names rather than pointers lets
    // one comparison cover both the set and the order.
    Node* root = CSLoader::createNode("RESFILE_CSB_SCREEN", [&](Ref* object) {
        created.push_back(static_cast<Node*>(object)->getName());
    });
    ASSERT_NE(root, nullptr) << CSLoader::getInstance()->getLastError();
    auto* screen = dynamic_cast<TestScreen*>(root);
    ASSERT_NE(screen, nullptr);
    // The order is that of the text, each parent before its children: Panel's button and label
    // come before List, and List before its rows.
    EXPECT_EQ(created, (std::vector<std::string>{"Root", "Panel", "Button_Play", "Label_Title", "List", "Row1", "Row2"}));

    // The button is a grandchild of the root, so this also relies on the name search going below
    // direct children.
    auto* play = dynamic_cast<ui::Button*>(root->getChildByName("Button_Play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_EQ(play->getContentSize(), Size(200, 80));
    auto* title = dynamic_cast<ui::Text*>(root->getChildByName("Label_Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getColor(), Color3B(255, 200, 0));
    auto* list = dynamic_cast<ui::ListView*>(root->getChildByName("List"));
    ASSERT_NE(list, nullptr);
    // The rows are children in the layout but must arrive as list items, which is what this count
    // shows.
    EXPECT_EQ(list->getItems().size(), 2u);

    // The named callback came from the custom class: a tap on the button reaches it.
    scene->addChild(root);
    // The tap needs scene coordinates, while the layout gives the button's position relative to
    // Panel. The root must already be in the scene for the tap to reach it.
    Vec2 at = play->getWorldPosition();
    tap(at.x, at.y);
    EXPECT_EQ(screen->plays, 1);

    // The timeline is loaded separately from the nodes and names its target as "Panel". It gets a
    // tree to work on when the root runs it.
    ActionTimeline* timeline = CSLoader::createTimeline("RESFILE_CSB_SCREEN");
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->IsAnimationInfoExists("in"));
    root->runAction(timeline);
    timeline->gotoFrameAndPause(15);
    // Frame 15 is halfway through 30, so the value is 255 * 15 / 30 = 127.5. The tolerance of 1
    // accepts rounding either way.
    EXPECT_NEAR(root->getChildByName("Panel")->getOpacity(), 128, 1);
}

// The steps run in order on one loader, and each depends on what the earlier ones left there, so
// they can't be reordered or run alone.
TEST_F(EngineLayoutTest, ALayoutIsParsedOnceForItsNodesItsTimelineAndItsCopiesAndAgainWhenItChanged)
{
    // The duration is the one part that varies, so two texts are equal exactly when their
    // durations are.
    const auto withDuration = [](int duration) {
        return R"({"version":1,"root":{"type":"Node","name":"Root"},"animation":{"duration":)" +
               std::to_string(duration) + R"(,"animations":[{"name":"in","start":0,"end":5}]}})";
    };
    enum class Make { Nodes, Timeline };
    struct Step {
        const char* what;
        const char* file;
        int duration;  // what the file holds when the step reads it
        Make make;
        // How many new parses the step may cause: 0 means that a kept tree was used, 1 that the
        // text was parsed.
        size_t parses;
    } const steps[] = {
        {"a view's nodes", "RESFILE_CSB_TIMED", 30, Make::Nodes, 1},
        {"then its timeline, from the same tree", "RESFILE_CSB_TIMED", 30, Make::Timeline, 0},
        {"the same layout again, a card built twice", "RESFILE_CSB_TIMED", 30, Make::Nodes, 0},
        {"the same bytes under another name", "RESFILE_CSB_ALIAS", 30, Make::Timeline, 0},
        {"the file changed", "RESFILE_CSB_TIMED", 40, Make::Timeline, 1},
        {"other layouts, more than are kept", "RESFILE_CSB_OTHER", 51, Make::Nodes, 1},
        {"", "RESFILE_CSB_OTHER", 52, Make::Nodes, 1},
        {"", "RESFILE_CSB_OTHER", 53, Make::Nodes, 1},
        {"", "RESFILE_CSB_OTHER", 54, Make::Nodes, 1},
        {"the first one was let go", "RESFILE_CSB_TIMED", 30, Make::Timeline, 1},
    };
    // The steps use six different texts: 30, 40, 51, 52, 53 and 54. The first four fill the four
    // places, so 53 and 54 must each push one out, and the last step expects 30 to be gone. A
    // larger limit needs more steps.
    static_assert(CSLoader::kKeptDocuments == 4, "the steps push out the first layout with four others");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.what) + " " + std::to_string(step.duration));
        // The text is written again at every step, even when it is the same, so reuse has to come
        // from equal content and not from an untouched file.
        files[step.file] = withDuration(step.duration);
        // The counter also holds parses from earlier loads, so the difference is what counts.
        const size_t before = CSLoader::getInstance()->getDocumentsParsed();
        if (step.make == Make::Nodes) {
            ASSERT_NE(CSLoader::createNode(step.file), nullptr) << CSLoader::getInstance()->getLastError();
        } else {
            ActionTimeline* timeline = CSLoader::createTimeline(step.file);
            ASSERT_NE(timeline, nullptr) << CSLoader::getInstance()->getLastError();
            // The parse count alone would not show which tree was used. When the file goes from 30
            // to 40, a stale tree would still answer 30 here.
            EXPECT_EQ(timeline->getDuration(), step.duration) << "the file as it is now";
        }
        EXPECT_EQ(CSLoader::getInstance()->getDocumentsParsed() - before, step.parses);
    }
}

// Two layouts of the same length whose bytes hash alike under FNV-1a, a hash a cache of layouts
// might key them by (a pair found by search; a downloaded layout can be made so): the second is
// parsed for itself and never handed the first one's tree.
TEST_F(EngineLayoutTest, ALayoutWhoseBytesHashLikeAKeptOnesIsParsedForItself)
{
    // Only the root's name differs between the two texts, so the name on the built node tells
    // which text it came from.
    const auto layout = [](const char* name) {
        return std::string(R"({"version":1,"root":{"type":"Node","name":")") + name + R"("}})";
    };
    const std::string first = layout("2y2Hsqkm_ZL");
    const std::string second = layout("WwV4LN1NS0P");
    // FNV-1a in 64 bits: xor in a byte, then multiply, letting the unsigned product wrap. Reading
    // the bytes as unsigned char matters, because a negative char would be sign-extended and
    // change the high bits.
    const auto fnv1a = [](const std::string& bytes) {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
        return hash;
    };
    // These two checks guard the test itself. If an edit to the layout text broke the equal length
    // or hash, the checks below would still pass but prove nothing about collisions.
    ASSERT_EQ(first.size(), second.size());
    ASSERT_EQ(fnv1a(first), fnv1a(second)) << "the pair no longer collides under FNV-1a";
    const size_t before = CSLoader::getInstance()->getDocumentsParsed();
    Node* one = CSLoader::createNodeWithContent(Data(first), "one.csb");
    ASSERT_NE(one, nullptr) << CSLoader::getInstance()->getLastError();
    EXPECT_EQ(one->getName(), "2y2Hsqkm_ZL");
    Node* other = CSLoader::createNodeWithContent(Data(second), "other.csb");
    ASSERT_NE(other, nullptr) << CSLoader::getInstance()->getLastError();
    EXPECT_EQ(other->getName(), "WwV4LN1NS0P");
    // Two parses for two texts: neither was answered from a kept tree.
    EXPECT_EQ(CSLoader::getInstance()->getDocumentsParsed() - before, 2u);
}

// No reader is registered for this class name, so the load goes on with the declared "Layout" type
// instead of failing.
TEST_F(EngineLayoutTest, ACustomClassWithoutAReaderIsBuiltAsItsDeclaredType)
{
    Node* node = CSLoader::createNodeWithContent(
        Data(std::string(R"({"version":1,"root":{"type":"Layout","name":"R","customClass":"Unregistered"}})")), "x.csb");
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(node), nullptr);
}

// One bad layout and the part of the message that must point to its fault.
struct MalformedCase {
    const char* layout;
    const char* expected;  // the message must contain this
};

// A refusal must give both a null node and a message with the file name and, for a fault in a
// node, its path. The path joins names from the root down, as in 'Root/Thing'; a child without a
// name is shown by its index, as in 'Root/#0'.
TEST_F(EngineLayoutTest, MalformedLayoutsAreRefusedNamingFileAndNode)
{
    // Several cases sit just outside a limit: opacity 300 against 255, a height of -1 against 0,
    // and an animation ending at frame 20 in a timeline of 10. Others have the wrong JSON type, a
    // repeated component, a misspelt property or text that is cut short.
    const MalformedCase cases[] = {
        {R"({"version":1,"root":{"type":"Node","name":"Root","children":[{"type":"Gizmo","name":"Thing"}]}})",
         "bad.csb: node 'Root/Thing': unknown type 'Gizmo'"},
        {R"({"version":1,"root":{"type":"Node","name":"Root","children":[{"type":"Text","name":"T","opacity":300}]}})",
         "bad.csb: node 'Root/T': \"opacity\" must be a whole number from 0 to 255"},
        {R"({"version":1,"root":{"type":"Node","name":"Root","children":[{"name":"NoType"}]}})",
         "bad.csb: node 'Root/NoType': missing \"type\""},
        {R"({"version":1,"root":{"type":"Node","name":"Root","children":[{"type":"Node"}]}})",
         "bad.csb: node 'Root/#0': missing \"name\""},
        {R"({"version":1,"root":{"type":"Button","name":"B","size":[10,-1]}})",
         "bad.csb: node 'B': \"size\" must be two numbers of at least 0"},
        {R"({"version":1,"root":{"type":"Sprite","name":"S","titel":"x"}})",
         "bad.csb: node 'S': unknown property 'titel' for type 'Sprite'"},
        {R"({"version":1,"root":{"type":"Node","name":"R","customClass":"BrokenScreen"}})",
         "bad.csb: node 'R': custom class 'BrokenScreen' could not be created"},
        {R"({"version":1,"root":{"type":"Node","name":"R"},"animation":{"duration":10,
             "animations":[{"name":"in","start":0,"end":20}]}})",
         "bad.csb: animation: animation 'in' needs \"start\" and \"end\" frames"},
        {R"({"version":1,"root":{"type":"Node","name":"R","components":{"type":"ComExtensionData"}}})",
         "bad.csb: node 'R': \"components\" must be an array of components"},
        {R"({"version":1,"root":{"type":"Node","name":"R","components":[{"customProperty":"a.png"}]}})",
         "bad.csb: node 'R': component #0 needs a \"type\" string"},
        {R"({"version":1,"root":{"type":"Node","name":"R","components":[{"type":"ComAudio"}]}})",
         "bad.csb: node 'R': component #0: unknown component type 'ComAudio'"},
        {R"({"version":1,"root":{"type":"Node","name":"R","components":[{"type":"ComExtensionData"},
             {"type":"ComExtensionData"}]}})",
         "bad.csb: node 'R': component 'ComExtensionData' given twice"},
        {R"({"version":1,"root":{"type":"Node","name":"R","components":[{"type":"ComExtensionData","customProperty":7}]}})",
         "bad.csb: node 'R': component 'ComExtensionData': \"customProperty\" must be a string"},
        {R"({"version":1,"root":{"type":"Node","name":"R","components":[{"type":"ComExtensionData","tag":"x"}]}})",
         "bad.csb: node 'R': component 'ComExtensionData': unknown member 'tag'"},
        {R"({"version":2,"root":{"type":"Node","name":"R"}})", "bad.csb: layout version 2 is newer"},
        {R"({"root":{"type":"Node","name":"R"}})", "bad.csb: missing or bad \"version\""},
        {R"({"version":1,"root":{"type":"Node","name":"R")", "bad.csb: not valid JSON"},
    };
    // The checks in the loop don't stop the test, so one run reports every case that fails.
    for (const MalformedCase& c : cases) {
        Node* node = CSLoader::createNodeWithContent(Data(std::string(c.layout)), "bad.csb");
        EXPECT_EQ(node, nullptr) << c.layout;
        EXPECT_NE(CSLoader::getInstance()->getLastError().find(c.expected), std::string::npos)
            << "got: " << CSLoader::getInstance()->getLastError();
    }
    // Here the read itself fails, as the name is not in the map. The message must still say which
    // file was wanted.
    EXPECT_EQ(CSLoader::createNode("RESFILE_CSB_MISSING"), nullptr);
    EXPECT_NE(CSLoader::getInstance()->getLastError().find("RESFILE_CSB_MISSING"), std::string::npos);
}

// A ProjectNode places another layout file inside this one, so loading one name can read several
// files, or the same file again.
TEST_F(EngineLayoutTest, NestedLayoutsLoadAndSelfInclusionIsRefused)
{
    files["RESFILE_CSB_ROW"] = R"({"version":1,"root":{"type":"Widget","name":"RowRoot","children":[
        {"type":"Text","name":"Score","text":"10"}]}})";
    files["RESFILE_CSB_OUTER"] = R"({"version":1,"root":{"type":"Node","name":"Outer","children":[
        {"type":"ProjectNode","name":"Row","file":"RESFILE_CSB_ROW","position":[5,6]}]}})";
    files["RESFILE_CSB_LOOP"] = R"({"version":1,"root":{"type":"Node","name":"L","children":[
        {"type":"ProjectNode","name":"Again","file":"RESFILE_CSB_LOOP"}]}})";
    Node* outer = CSLoader::createNode("RESFILE_CSB_OUTER");
    ASSERT_NE(outer, nullptr) << CSLoader::getInstance()->getLastError();
    // The placed root answers to the placement's name "Row" and takes the placement's position,
    // although its own file calls it "RowRoot".
    Node* row = outer->getChildByName("Row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPosition(), Vec2(5, 6));
    // "Score" exists only in the row's file, so finding it from the outer root shows that the
    // placed children came along.
    EXPECT_NE(outer->getChildByName("Score"), nullptr);
    // Each level contains one more copy of the file, so without a depth limit the load would not
    // end.
    EXPECT_EQ(CSLoader::createNode("RESFILE_CSB_LOOP"), nullptr);
    EXPECT_NE(CSLoader::getInstance()->getLastError().find("nested too deep"), std::string::npos);
    // Including itself twice per level would double at every level: the node budget stops it.
    files["RESFILE_CSB_FORK"] = R"({"version":1,"root":{"type":"Node","name":"F","children":[
        {"type":"ProjectNode","name":"A","file":"RESFILE_CSB_FORK"},{"type":"ProjectNode","name":"B","file":"RESFILE_CSB_FORK"}]}})";
    EXPECT_EQ(CSLoader::createNode("RESFILE_CSB_FORK"), nullptr);
    // Asks only that some reason is given, so the test does not depend on which limit is reached
    // first.
    EXPECT_FALSE(CSLoader::getInstance()->getLastError().empty());
}

// Both placements use the same file. "Gold" brings its own component, which wins over the file's,
// and "Usual" brings none and keeps the file's value.
TEST_F(EngineLayoutTest, APlacementsExtensionDataReplacesThatOfThePlacedLayout)
{
    files["RESFILE_CSB_METER"] = R"({"version":1,"root":{"type":"Widget","name":"Meter",
        "components":[{"type":"ComExtensionData","customProperty":"meter_default.png"}],
        "children":[{"type":"Text","name":"Plain","components":[{"type":"ComExtensionData"}]}]}})";
    files["RESFILE_CSB_BOARD"] = R"({"version":1,"root":{"type":"Node","name":"Board","children":[
        {"type":"ProjectNode","name":"Gold","file":"RESFILE_CSB_METER",
         "components":[{"type":"ComExtensionData","customProperty":"meter_gold.png"}]},
        {"type":"ProjectNode","name":"Usual","file":"RESFILE_CSB_METER"},
        {"type":"Node","name":"Bare"}]}})";
    Node* board = CSLoader::createNode("RESFILE_CSB_BOARD");
    ASSERT_NE(board, nullptr) << CSLoader::getInstance()->getLastError();
    using cocostudio::ComExtensionData;
    Node* gold = board->getChildByName("Gold");
    Node* usual = board->getChildByName("Usual");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(usual, nullptr);
    EXPECT_EQ(ComExtensionData::customPropertyOf(gold), "meter_gold.png");
    EXPECT_EQ(ComExtensionData::customPropertyOf(usual), "meter_default.png");
    ASSERT_NE(ComExtensionData::of(gold->getChildByName("Plain")), nullptr);  // present, with no text
    // An empty text can mean a component without text, as here, or a null node, as in the last
    // check. Code that must tell whether the component is there has to use "of".
    EXPECT_EQ(ComExtensionData::customPropertyOf(gold->getChildByName("Plain")), "");
    EXPECT_EQ(ComExtensionData::of(board->getChildByName("Bare")), nullptr);
    EXPECT_EQ(ComExtensionData::customPropertyOf(nullptr), "");
}

// The text is the same in every case, so whether a load succeeds depends on the name and on the
// callback alone.
TEST_F(EngineLayoutTest, LayoutsAreReadByTheTypeOfTheirName)
{
    const std::string layout = R"({"version":1,"root":{"type":"Node","name":"N"}})";
    const struct {
        const char* name;
        bool withCallback;
        bool loads;
    } cases[] = {
        {"RESFILE_CSB_A", false, true},       {"RESFILE_CSB_A", true, true},
        {"RESFILE_JSON_A", false, true},      {"RESFILE_JSON_A", true, false},  // a callback wants a binary layout
        {"RESFILE_EXPORTJSON_A", false, true}, {"RESFILE_PNG_A", false, false},
        {"RESFILE_CSBX", false, true},        // the type is found by containment, as in the ids
    };
    for (const auto& c : cases) {
        files[c.name] = layout;
        // The two forms are separate calls because passing a callback, even one that does nothing,
        // narrows the accepted names: RESFILE_JSON_A loads without it and is refused with it.
        Node* node = c.withCallback ? CSLoader::createNode(c.name, [](Ref*) {}) : CSLoader::createNode(c.name);
        EXPECT_EQ(node != nullptr, c.loads) << c.name << " callback " << c.withCallback;
        if (!c.loads)
            EXPECT_NE(CSLoader::getInstance()->getLastError().find("not a layout file"), std::string::npos) << c.name;
    }
    // With bytes given directly, the type comes from the file name's ending. The same valid text
    // is refused as ".png" and accepted as ".json".
    EXPECT_EQ(CSLoader::createTimeline(Data(layout), "screen.png"), nullptr);
    EXPECT_NE(CSLoader::createTimeline(Data(layout), "screen.json"), nullptr);
}

// A colour's three channels, to compare and print.
std::array<int, 3> Rgb(const Color3B& c) { return {c.r, c.g, c.b}; }

// A button drawn by its children (a plate and a label) greys as a whole while it is disabled and
// takes back its own colour, and its children theirs, once it is enabled again.
TEST_F(EngineLayoutTest, AButtonWithADisabledTintIsDrawnInItWhileDisabled)
{
    // The button starts out disabled, so the tint must be applied by the load itself, without a
    // call to setEnabled.
    const std::string layout = R"({"version": 1, "root": {"type": "Layout", "name": "Root", "size": [640, 960],
        "children": [{"type": "Button", "name": "Btn_Clear", "size": [200, 60], "position": [320, 480],
                      "color": [250, 240, 230], "disabledColor": [110, 110, 110], "enabled": false,
                      "children": [{"type": "Layout", "name": "Plate", "size": [200, 60],
                                    "backgroundColor": [160, 60, 60], "backgroundOpacity": 255}]}]}})";
    // The reference keeps the tree alive for the whole test; the loader's result is not given a
    // parent here.
    RefPtr<Node> root(CSLoader::createNodeWithContent(Data(layout), "Test/Layer_Button.csb"));
    ASSERT_TRUE(root);
    auto* button = dynamic_cast<ui::Button*>(root->getChildByName("Btn_Clear"));
    ASSERT_NE(button, nullptr);
    Node* plate = button->getChildByName("Plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(Rgb(button->getColor()), (std::array<int, 3>{110, 110, 110}));
    // The plate has no "color" of its own, so it shows the button's colour unchanged. Its
    // background colour is a separate setting and plays no part in this value.
    EXPECT_EQ(Rgb(plate->getDisplayedColor()), (std::array<int, 3>{110, 110, 110}));
    button->setEnabled(true);
    EXPECT_EQ(Rgb(button->getColor()), (std::array<int, 3>{250, 240, 230}));
    EXPECT_EQ(Rgb(plate->getDisplayedColor()), (std::array<int, 3>{250, 240, 230}));
    // One only not bright (a screen's own dim look, a locked feature's) keeps its colour.
    button->setBright(false);
    EXPECT_EQ(Rgb(button->getColor()), (std::array<int, 3>{250, 240, 230}));
    button->setBright(true);
    // Disabling again after the bright changes shows that they did not lose the tint.
    button->setEnabled(false);
    EXPECT_EQ(Rgb(button->getColor()), (std::array<int, 3>{110, 110, 110}));
    // A button without a tint keeps its colour disabled, as before.
    auto* plain = ui::Button::create();
    // This button is made in code and given no disabled colour, so there is nothing to swap in.
    plain->setColor(Color3B(1, 2, 3));
    plain->setEnabled(false);
    EXPECT_EQ(Rgb(plain->getColor()), (std::array<int, 3>{1, 2, 3}));
}

} // namespace engine_layout_loader_test
