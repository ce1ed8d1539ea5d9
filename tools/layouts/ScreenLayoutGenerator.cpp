// Writes the screen framework's layouts and its view registry ("CocosViews.json") in the
// engine layer's JSON layout format, under the names the screens load:
//   screen_layout_generator <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/screens/common/LockedFeatureText.h"
#include "tools/layouts/LayoutFit.h"
#include "tools/layouts/LayoutPictures.h"
#include "tools/layouts/LayoutModel.h"
#include "tools/layouts/LayoutShown.h"

namespace {

using ScreenLayouts::Numbers;
using ScreenLayouts::Value;
using ScreenLayouts::LayoutNode;
using ScreenLayouts::Keyframe;
using ScreenLayouts::Track;
using ScreenLayouts::Animation;
using ScreenLayouts::Layout;
using ScreenLayouts::ViewEntry;
using ScreenLayouts::Make;
using ScreenLayouts::Screen;
using ScreenLayouts::Panel;
using ScreenLayouts::Label;
using ScreenLayouts::ButtonNode;
using ScreenLayouts::InGameLayouts;
using ScreenLayouts::InGameViews;
using ScreenLayouts::MenuLayouts;
using ScreenLayouts::MenuViews;
using ScreenLayouts::StoreLayouts;
using ScreenLayouts::StoreViews;
using ScreenLayouts::TourLayouts;
using ScreenLayouts::TourViews;
using ScreenLayouts::QuestLayouts;
using ScreenLayouts::QuestViews;
using ScreenLayouts::FtueLayouts;
using ScreenLayouts::FtueViews;
using ScreenLayouts::SpinBoardLayouts;
using ScreenLayouts::SpinBoardViews;
using ScreenLayouts::LiveOpsLayouts;
using ScreenLayouts::LiveOpsViews;
using ScreenLayouts::BoostLayouts;
using ScreenLayouts::BoostViews;
using ScreenLayouts::LeaderboardLayouts;
using ScreenLayouts::LeaderboardViews;
using ScreenLayouts::RareGemLayouts;
using ScreenLayouts::RareGemViews;

// Writes one property under the JSON type its variant holds. A null key marks an array element,
// which is how the last branch calls back in for each number. That branch takes whatever is not a
// string, double or bool for Numbers, so a new alternative in Value needs its own branch before
// it: std::get would throw on it.
void WriteValue(Tavo::StructuredData& out, const char* key, const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        out.AddString(key, text->c_str());
    } else if (const auto* number = std::get_if<double>(&value)) {
        // Whole numbers go out as integers: 640.0 is written as 640, while 1.3 fails the round
        // trip through long long and stays a double. The cast is defined only inside the range of
        // long long, so layout values have to be finite and within it.
        if (*number == static_cast<double>(static_cast<long long>(*number))) out.AddInt64(key, static_cast<long long>(*number));
        else out.AddDouble(key, *number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        out.AddBool(key, *flag);
    } else {
        out.BeginArray(key);
        for (double n : std::get<Numbers>(value)) WriteValue(out, nullptr, n);
        out.EndArray();
    }
}

// Writes a node depth first, its children in the order they were added. Properties become direct
// members of the node's object, beside "type" and "name", so a property must not reuse those names
// or "components" and "children". The key is "root" for the top node and null for a child, which
// sits in an array.
void WriteNode(Tavo::StructuredData& out, const char* key, const LayoutNode& node)
{
    out.BeginObject(key);
    out.AddString("type", node.type.c_str());
    out.AddString("name", node.name.c_str());
    for (const auto& prop : node.props) WriteValue(out, prop.first.c_str(), prop.second);
    // Extension data is carried as a component of type ComExtensionData with the text in
    // "customProperty". The array is left out altogether for a node without any, as "children" is
    // for a leaf.
    if (!node.extensionData.empty()) {
        out.BeginArray("components");
        out.BeginObject();
        out.AddString("type", "ComExtensionData");
        out.AddString("customProperty", node.extensionData.c_str());
        out.EndObject();
        out.EndArray();
    }
    if (!node.children.empty()) {
        out.BeginArray("children");
        for (const LayoutNode& child : node.children) WriteNode(out, nullptr, child);
        out.EndArray();
    }
    out.EndObject();
}

// The length is passed along, so the text is written by its size and not up to a terminator. Both
// the layouts and the registry go through here, and its result is what main turns into the exit
// code.
bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    return Tavo::WriteFileReplacing(path.string(), text.data(), text.size());
}

// Turns one layout into one JSON document and writes it at the layout's own relative path, so
// "Common/Layer_Alert.csb" lands in the Common folder under the output folder. The file keeps its
// .csb name although its content is JSON. The path must stay relative: joining an absolute one
// would discard the output folder.
bool WriteLayout(const std::filesystem::path& folder, const Layout& layout)
{
    Tavo::StructuredData out;
    out.BeginObject();
    out.AddInt64("version", 1);
    WriteNode(out, "root", layout.root);
    // Duration, tracks and events are written only when there is at least one named animation. A
    // layout given tracks but no animation would lose them here without a message.
    if (!layout.animations.empty()) {
        out.BeginObject("animation");
        out.AddInt64("duration", layout.duration);
        out.BeginArray("animations");
        for (const Animation& a : layout.animations) {
            out.BeginObject();
            out.AddString("name", a.name.c_str());
            out.AddInt64("start", a.start);
            out.AddInt64("end", a.end);
            out.EndObject();
        }
        out.EndArray();
        out.BeginArray("timelines");
        for (const Track& t : layout.tracks) {
            out.BeginObject();
            out.AddString("node", t.node.c_str());
            out.AddString("property", t.property.c_str());
            out.BeginArray("frames");
            for (const Keyframe& k : t.frames) {
                out.BeginObject();
                out.AddInt64("frame", k.frame);
                WriteValue(out, "value", k.value);
                // Flags step and everything else is eased towards the next frame. A "visible" key
                // therefore holds its value until the next key, while a position given at frames 0
                // and 10 is already on its way at frame 5; holding it still takes a second key
                // with the same value.
                out.AddBool("tween", !std::holds_alternative<bool>(k.value));
                out.EndObject();
            }
            out.EndArray();
            out.EndObject();
        }
        out.EndArray();
        if (!layout.events.empty()) {
            out.BeginArray("events");
            for (const auto& [frame, name] : layout.events) {
                out.BeginObject();
                out.AddInt64("frame", frame);
                out.AddString("name", name.c_str());
                out.EndObject();
            }
            out.EndArray();
        }
        out.EndObject();
    }
    out.EndObject();
    std::string text;
    Tavo::JsonWriter(true).WriteToString(text, out.GetRoot());
    return WriteText(folder / layout.file, text);
}

const Numbers kDark{24, 28, 48};
const Numbers kPanelBlue{40, 90, 170};
const Numbers kYesGreen{40, 160, 70};
const Numbers kNoRed{180, 50, 50};

// --- the layouts -------------------------------------------------------------------------------

Layout GenericPopup()
{
    // A 640 x 960 screen with the message panel in its middle; the three button variants are
    // timeline animations that show and hide the buttons.
    Layout layout{"Common/Scene_GenericPopup.csb", Screen("Layout", "GenericPopup", "CocosSceneGenericPopup"), 30, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("touchEnabled", true);
    // Placed by its lower left corner: 70 + 500 / 2 = 320 and 330 + 300 / 2 = 480, the middle of
    // the 640 x 960 screen. The children below are placed in the panel's own 500 x 300 space, so
    // moving the panel takes them along.
    LayoutNode panel = Panel("Panel_Notify", 70, 330, 500, 300, kPanelBlue);
    panel.Add(Label("Text_Notify_Header", "Notice", 250, 260, 34));
    LayoutNode desc = Label("Text_Notify_Desc", "", 250, 180, 24);
    // The wrap width of 450 leaves 25 on either side of the 500 wide panel. The alignment is
    // wrapped in std::string because a bare literal is a pointer, which older std::variant rules
    // turn into a bool instead of text.
    desc.Set("areaSize", Numbers{450, 0}).Set("hAlign", std::string("center"));
    panel.Add(std::move(desc));
    // Centred at 250 for the variant where it stands alone. There it spans 160 to 340 and would
    // run into Btn_No, which spans 270 to 450, so the position track below moves it to 140 (50 to
    // 230) when both are shown.
    panel.Add(ButtonNode("Btn_Yes", "Text_YES_Button", "OK", 250, 60, 180, 70, kYesGreen));
    panel.Add(ButtonNode("Btn_No", "Text_No_Button", "Cancel", 360, 60, 180, 70, kNoRed));
    // This pair takes the same two places as the two-button variant, 140 and 360. It starts hidden
    // so that the panel is right even before a timeline has run.
    panel.Add(ButtonNode("Btn_Yes_GDPR", "Text_YES_Button", "Ja", 140, 60, 180, 70, kYesGreen).Set("visible", false));
    panel.Add(ButtonNode("Btn_No_GDPR", "Text_NO_Button", "Nein", 360, 60, 180, 70, kNoRed).Set("visible", false));
    layout.root.Add(std::move(panel));
    // Each variant ends on its own last frame: ending on the next variant's first frame, it
    // showed that variant's buttons (a Cancel beside the lone OK, "Ja"/"Nein" for two buttons).
    layout.animations = {{"animation_1_button", 0, 9}, {"animation_2_button", 10, 19}, {"animation_3_GDPR", 20, 30}};
    // The three keys sit on the first frames of the three animations (0, 10 and 20) and have to
    // move with them. For Btn_Yes the values true, true, false mean shown through frame 19 and
    // hidden from frame 20.
    auto visibleTrack = [](const std::string& node, bool one, bool two, bool three) {
        return Track{node, "visible", {{0, one}, {10, two}, {20, three}}};
    };
    // Btn_Yes needs its repeated position key at frame 9. With keys at 0 and 10 alone it would
    // slide from 250 to 140 during the one-button animation, about 195 at frame 5; with it the
    // button stays put and jumps as the second variant begins.
    layout.tracks = {visibleTrack("Btn_Yes", true, true, false), visibleTrack("Btn_No", false, true, false),
                     visibleTrack("Btn_Yes_GDPR", false, false, true), visibleTrack("Btn_No_GDPR", false, false, true),
                     Track{"Btn_Yes", "position", {{0, Numbers{250, 60}}, {9, Numbers{250, 60}}, {10, Numbers{140, 60}},
                                                   {20, Numbers{140, 60}}}}};
    return layout;
}

// The opaque loader shown between states. Its view is registered with "unloadOnClose" false,
// unlike the other views listed in this file's own table.
Layout StateLoader()
{
    // The number after the root node is the timeline's length in frames; it has to reach the end
    // of the last animation, here 60. It stays 0 in layouts without a timeline.
    Layout layout{"Common/Scene_State_Loader.csb", Screen("Layout", "StateLoader", "CSStateLoader"), 60, {}, {}};
    // Opacity runs from 0 to 255 and is written as 255.0 because the property variant holds
    // doubles: a plain int matches none of its alternatives cleanly.
    layout.root.Set("size", Numbers{640, 960}).Set("backgroundColor", kDark).Set("backgroundOpacity", 255.0);
    layout.root.Add(Label("Text_Loading", "0%", 320, 480, 40));
    layout.root.Add(Panel("Image_Spinner", 300, 380, 40, 40, Numbers{230, 200, 60}));
    layout.animations = {{"animation_StateLoader", 0, 60}};
    // A full turn ends at the angle it started from, so repeating the animation shows no jump.
    layout.tracks = {Track{"Image_Spinner", "rotation", {{0, 0.0}, {60, 360.0}}}};
    return layout;
}

// Has no timeline, so its file gets no "animation" object: the bar and the percentage move only
// when code sets them.
Layout StartupLoader()
{
    Layout layout{"Common/Scene_Loading.csb", Screen("Layout", "Loading", "CSLoading"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("backgroundColor", kDark).Set("backgroundOpacity", 255.0);
    layout.root.Add(ScreenLayouts::Bar("LoadingBar", 320, 300, 400, 24, Numbers{230, 200, 60}));
    layout.root.Add(Label("Text_LoadingPercentage", "0%", 320, 350, 30));
    return layout;
}

// The bubble's size and its text box are fixed here, so the longest saying decides both. The
// sayings collected below let the fit check in main judge the box against real sentences.
Layout ToolTip()
{
    Layout layout{"Common/Layer_ToolTip.csb", Screen("Widget", "ToolTip", "CLToolTip"), 0, {}, {}};
    layout.root.Set("size", Numbers{240, 100});
    layout.root.Add(Panel("Panel_ToolTip_BG", 0, 0, 240, 100, Numbers{250, 240, 200}));
    // The text wraps inside the bubble: the main menu's locked buttons say in up to four lines
    // what unlocks them and that the tutorial's rounds are not counted.
    LayoutNode text = Label("Text_Tips", "", 120, 50, 18);
    // The box is 224 x 96 in a bubble of 240 x 100, which leaves 8 at each side and 2 above and
    // below. Changing the bubble means changing the box and the label's centre (120, 50) with it.
    text.Set("textColor", Numbers{20, 20, 20, 255}).Set("areaSize", Numbers{224, 96});
    text.Set("hAlign", std::string("center")).Set("vAlign", std::string("center"));
    // What the locked buttons say, as the program words it: each feature with one round to go,
    // with a two-figure count (the widest) and with none; and the bubble's other sayings.
    std::vector<std::string> sayings = {"New Events Coming Soon", "Keep playing to unlock Krusp Champions!",
                                        "No daily challenge today: come back tomorrow"};
    // Adds three sentences for each feature to the three fixed ones, so two features would give
    // nine in all. They come from the shared sentence function, so a change of its wording or a
    // new feature in the list is measured here without an edit.
    for (const FeatureCalls::LockedFeature& feature : FeatureCalls::kLockedFeatures)
        for (int32_t rounds : {1, 10, 0})
            sayings.push_back(FeatureCalls::LockedFeatureSentence(rounds, feature.name));
    text.Shows(std::move(sayings));
    layout.root.Add(std::move(text));
    return layout;
}

Layout Alert()
{
    Layout layout{"Common/Layer_Alert.csb", Screen("Layout", "Alert", "CLNotificationAlert"), 30, {}, {}};
    layout.root.Set("size", Numbers{40, 40}).Set("backgroundColor", Numbers{220, 40, 40}).Set("backgroundOpacity", 255.0);
    layout.root.Add(Label("Text_Alert", "!", 20, 20, 24));
    layout.animations = {{"animation_Notification", 0, 30}};
    // The mark swells to 1.3 at the halfway frame and is back at 1 on the last, the same as the
    // first, so it can pulse in a loop.
    layout.tracks = {Track{"Text_Alert", "scale", {{0, Numbers{1, 1}}, {15, Numbers{1.3, 1.3}}, {30, Numbers{1, 1}}}}};
    return layout;
}

// The download arrow of downloadable content: an arrow over a bar that bobs while it is shown.
Layout DownloadArrow()
{
    Layout layout{"Common/Layer_DownloadArrow.csb", Screen("Widget", "DownloadArrow", "CLDownloadIndicator"), 40, {}, {}};
    layout.root.Set("size", Numbers{40, 40});
    // Shaft, head and tray are centred on x = 20: 15 + 10 / 2, 8 + 24 / 2 and 4 + 32 / 2. A change
    // of one width needs its x changed as well.
    layout.root.Add(Panel("Image_ArrowShaft", 15, 14, 10, 20, Numbers{80, 200, 120}));
    layout.root.Add(Panel("Image_ArrowHead", 8, 6, 24, 10, Numbers{80, 200, 120}));
    layout.root.Add(Panel("Image_Tray", 4, 0, 32, 4, Numbers{240, 240, 240}));
    layout.animations = {{"animation_DownloadInProgress", 0, 40}};
    // Only the head moves, between y = 10 and y = 4. At the lowest point its foot rests on the
    // tray, whose top is at 4, and its top at 14 just meets the foot of the shaft; any lower and
    // the arrow would come apart and sink into the tray.
    layout.tracks = {Track{"Image_ArrowHead", "position", {{0, Numbers{8, 10}}, {20, Numbers{8, 4}}, {40, Numbers{8, 10}}}}};
    return layout;
}

// Lies over the running screen: its black ground at 160 of 255 dims what is behind instead of
// hiding it as the state loader does, and the root is touch enabled.
Layout NetworkLoader()
{
    Layout layout{"Common/Layer_NetworkLoader.csb", Screen("Layout", "NetworkLoader", "NetworkLoader"), 60, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("backgroundColor", Numbers{0, 0, 0}).Set("backgroundOpacity", 160.0);
    layout.root.Set("touchEnabled", true);
    layout.root.Add(Panel("Image_Spinner", 300, 460, 40, 40, Numbers{255, 255, 255}));
    layout.root.Add(Label("Text_Message", "", 320, 400, 26));
    // Hidden from the start; no track shows it, so that is left to code.
    layout.root.Add(Label("Text_TapToCancel", "Tap to cancel", 320, 340, 22).Set("visible", false));
    layout.animations = {{"animation_Network_Loader", 0, 60}};
    layout.tracks = {Track{"Image_Spinner", "rotation", {{0, 0.0}, {60, 360.0}}}};
    return layout;
}

// The common ground of the plain 640 x 960 screens. With no class name the root is an ordinary
// node, otherwise it is bound to the named class. It leaves the timeline empty and touches off, so
// callers that want either set them on the result.
Layout FullScreen(const std::string& file, const std::string& name, const std::string& customClass, Numbers colour,
                  double opacity)
{
    Layout layout{file, customClass.empty() ? Make("Layout", name) : Screen("Layout", name, customClass), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("backgroundColor", std::move(colour)).Set("backgroundOpacity", opacity);
    return layout;
}

// Sits 16 in from the screen's lower left corner, with the 80 x 80 button centred in 96 x 96 so
// that 8 remain on each side.
Layout BackKey()
{
    Layout layout{"Common/Layer_BackKey.csb", Screen("Layout", "SoftwareBackKey", "CSBackKey"), 0, {}, {}};
    layout.root.Set("size", Numbers{96, 96}).Set("position", Numbers{16, 16});
    layout.root.Add(ButtonNode("Button_Back", "Text_Back", "<", 48, 48, 80, 80, Numbers{90, 90, 90}));
    return layout;
}

// A plain screen and one that fades in and out: empty scenes, and the screens of tests.
Layout Blank()
{
    return FullScreen("Common/Scene_Blank.csb", "Blank", "", Numbers{16, 20, 36}, 255);
}

Layout Fade()
{
    Layout layout = FullScreen("Common/Scene_Fade.csb", "Fade", "", Numbers{30, 60, 120}, 255);
    layout.root.Add(Label("Text_Title", "", 320, 800, 48));
    // FullScreen made the layout with a length of 0, so the length has to be set here along with
    // the animations.
    layout.duration = 20;
    // Both animations may share frame 10 because the title is fully opaque there for the end of
    // one and the start of the other. The generic popup cannot share a frame like this, as its
    // variants differ at the boundary.
    layout.animations = {{"animation_in", 0, 10}, {"animation_out", 10, 20}};
    layout.tracks = {Track{"Text_Title", "opacity", {{0, 0.0}, {10, 255.0}, {20, 0.0}}}};
    return layout;
}

Layout Scrim()
{
    Layout layout = FullScreen("Common/Layer_Scrim.csb", "DoveravoziScrim", "CLDoveravoziScrim", Numbers{0, 0, 0}, 150);
    // FullScreen leaves touches off, and a scrim that covers a screen has to take them itself.
    layout.root.Set("touchEnabled", true);
    return layout;
}

#ifdef SCREEN_LAYOUTS_WITH_DEBUG_SCREENS
// Used twice: as the hidden row inside the server list's scene and as the root of the row's own
// layout, so a change shows in both. Taps belong to Main_Panel, which fills the row, and not to
// the row node around it.
LayoutNode ServerRow(const std::string& name)
{
    LayoutNode row = Screen("Layout", name, "CLServerSelectElement");
    row.Set("size", Numbers{560, 60});
    LayoutNode panel = Panel("Main_Panel", 0, 0, 560, 60, Numbers{60, 60, 80});
    panel.Set("touchEnabled", true);
    panel.Add(Label("ServerName", "", 280, 30, 26));
    row.Add(std::move(panel));
    return row;
}

Layout ServerSelect()
{
    Layout layout{"Scene_ServerSelect/Scene_ServerSelect.csb", Screen("Layout", "ServerSelect", "CSServerSelect"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("backgroundColor", kDark).Set("backgroundOpacity", 255.0);
    layout.root.Add(Label("SelectedServerName", "Choose a server", 320, 900, 32));
    LayoutNode list = Make("ListView", "ListView");
    // As wide as a row, 560, and centred by its left edge at 40. It reaches from 160 to 860,
    // between the OK button, whose top is at 115, and the heading at 900; eleven rows of 60 fit in
    // its 700 when set without gaps.
    list.Set("size", Numbers{560, 700}).Set("position", Numbers{40, 160}).Set("direction", std::string("vertical"));
    layout.root.Add(std::move(list));
    // The row the list's rows are copied from; never shown itself.
    layout.root.Add(ServerRow("DummyElement").Set("visible", false));
    layout.root.Add(ButtonNode("Button_OK", "Text_OK", "OK", 320, 80, 200, 70, kYesGreen));
    return layout;
}

Layout ServerSelectElement()
{
    return Layout{"Scene_ServerSelect/Layer_ServerSelectElement.csb", ServerRow("ServerSelectElement"), 0, {}, {}};
}
#endif

// --- the registry ------------------------------------------------------------------------------

std::vector<ViewEntry> Views()
{
    // Loaders and shared views live in "CommonState", which no state change leaves or enters,
    // so a loader never queues its own release.
    std::vector<ViewEntry> views = {
        {"Loading", "Common/Scene_Loading.csb", "CommonState", {{"zDepth", std::string("Nearer")}}},
        {"StateLoader", "Common/Scene_State_Loader.csb", "CommonState",
         {{"zDepth", std::string("Nearer")}, {"unloadOnClose", false}}},
        // Generic popups come in front at once, also over the pause screen that asks to confirm.
        {"GenericPopup", "Common/Scene_GenericPopup.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Near")}}},
        {"SoftwareBackKey", "Common/Layer_BackKey.csb", "CommonState",
         {{"zDepth", std::string("Nearest")}, {"renderPostDoveravozi", true}}},
        {"DoveravoziScrim", "Common/Layer_Scrim.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Nearer")}, {"allowToasters", false}}},
    };
#ifdef SCREEN_LAYOUTS_WITH_DEBUG_SCREENS
    // Guarded by the same macro as the two server layouts in main, so the registry names this
    // scene only in builds that also write it.
    views.push_back({"ServerSelect", "Scene_ServerSelect/Scene_ServerSelect.csb", "CommonState",
                     {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearest")}}});
#endif
    // The returned vector lives until its loop ends, so its entries can be moved out. A new family
    // of screens needs a loop here for its views and one in main for its layouts; a view without
    // its layout would name a file that is not written.
    for (ViewEntry& view : InGameViews()) views.push_back(std::move(view));
    for (ViewEntry& view : MenuViews()) views.push_back(std::move(view));
    for (ViewEntry& view : StoreViews()) views.push_back(std::move(view));
    for (ViewEntry& view : TourViews()) views.push_back(std::move(view));
    for (ViewEntry& view : BoostViews()) views.push_back(std::move(view));
    for (ViewEntry& view : LeaderboardViews()) views.push_back(std::move(view));
    for (ViewEntry& view : RareGemViews()) views.push_back(std::move(view));
    for (ViewEntry& view : QuestViews()) views.push_back(std::move(view));
    for (ViewEntry& view : FtueViews()) views.push_back(std::move(view));
    for (ViewEntry& view : SpinBoardViews()) views.push_back(std::move(view));
    for (ViewEntry& view : LiveOpsViews()) views.push_back(std::move(view));
    return views;
}

// Writes the table that ties a view's name to its layout file and state. The file name must repeat
// the path in the Layout exactly, as "Common/Layer_Scrim.csb" does for the scrim, since that path
// is where WriteLayout puts it.
bool WriteRegistry(const std::filesystem::path& folder)
{
    Tavo::StructuredData out;
    out.BeginObject();
    out.BeginArray("Views");
    for (const ViewEntry& view : Views()) {
        out.BeginObject();
        out.AddString("viewName", view.name.c_str());
        out.AddString("csbFilename", view.layout.c_str());
        out.AddString("stateID", view.state.c_str());
        // The options keep their own types, so "isPopup" becomes a JSON flag and "zDepth" a
        // string. They sit beside the three fixed members and must not reuse those names.
        for (const auto& extra : view.extra) WriteValue(out, extra.first.c_str(), extra.second);
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    std::string text;
    Tavo::JsonWriter(true).WriteToString(text, out.GetRoot());
    return WriteText(folder / "CocosViews.json", text);
}

} // namespace

// Builds every layout in memory, checks them, and only then writes, so a refused layout leaves the
// output folder as it was. Returns 2 for a wrong call, 1 for a failed check or write and 0 when
// all went well, which lets a build stop on it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<Layout> layouts = {
        GenericPopup(),
        StateLoader(),
        StartupLoader(),
        ToolTip(),
        Alert(),
        DownloadArrow(),
        NetworkLoader(),
        BackKey(),
        Blank(),
        Fade(),
        Scrim(),
#ifdef SCREEN_LAYOUTS_WITH_DEBUG_SCREENS
        ServerSelect(),
        ServerSelectElement(),
#endif
    };
    // From here on the order of the calls fixes the order of the findings printed and of the lines
    // in pictures.txt.
    for (Layout& layout : InGameLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : MenuLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : StoreLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : TourLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : BoostLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : LeaderboardLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : RareGemLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : QuestLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : FtueLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : SpinBoardLayouts()) layouts.push_back(std::move(layout));
    for (Layout& layout : LiveOpsLayouts()) layouts.push_back(std::move(layout));
    // A label that does not fit its box is refused here, at build time, before any screen shows it cut.
    std::string fontError;
    const ScreenLayouts::TextMeasure measure = ScreenLayouts::SystemFontMeasure(fontError);
    // Without a width function no label can be measured, so the run stops instead of passing
    // labels unchecked. The reason is in fontError, which the call above was given to fill.
    if (!measure.width) {
        std::fprintf(stderr, "screen_layout_generator: cannot measure the labels: %s\n", fontError.c_str());
        return 1;
    }
    size_t unfit = 0;
    // Counts the findings and carries on, so one run prints all the labels that need work.
    for (const Layout& layout : layouts)
        for (const std::string& finding : ScreenLayouts::LabelsThatDoNotFit(layout, measure)) {
            std::fprintf(stderr, "label does not fit: %s\n", finding.c_str());
            ++unfit;
        }
    // Returns before the next checks, so nodes that draw nothing are reported only once the labels
    // fit.
    if (unfit > 0) {
        std::fprintf(stderr, "screen_layout_generator: %zu labels do not fit their boxes\n", unfit);
        return 1;
    }
    // So is a node meant to be seen that would draw nothing, and a control that would take the taps
    // meant for another.
    size_t unseen = 0;
    // Both checks add to one count and run for each layout before the verdict, so their findings
    // come out together, grouped by layout.
    for (const Layout& layout : layouts) {
        for (const std::string& finding : ScreenLayouts::NodesThatDrawNothing(layout)) {
            std::fprintf(stderr, "node draws nothing: %s\n", finding.c_str());
            ++unseen;
        }
        for (const std::string& finding : ScreenLayouts::ControlsCoveringControls(layout)) {
            std::fprintf(stderr, "control under another: %s\n", finding.c_str());
            ++unseen;
        }
    }
    if (unseen > 0) {
        std::fprintf(stderr, "screen_layout_generator: %zu nodes draw nothing or lie under another control\n", unseen);
        return 1;
    }
    bool ok = true;
    // The write stands on the left of && on purpose: the other way round, the first failure would
    // skip the remaining layouts. The same order below lets the registry be written after a failed
    // layout, while the failure is still remembered in ok.
    for (const Layout& layout : layouts) ok = WriteLayout(folder, layout) && ok;
    ok = WriteRegistry(folder) && ok;
    // Every picture the layouts name, for the build's check against the default resources.
    std::string pictures;
    // Goes through the layouts one by one, so a picture named by two of them is listed for each.
    for (const Layout& layout : layouts)
        for (const ScreenLayouts::NamedPicture& picture : ScreenLayouts::PicturesNamedBy(layout))
            pictures += ScreenLayouts::PictureListLine(layout, picture);
    // Binary mode keeps line ends the same on each platform, and truncation drops the list of an
    // earlier run. An ofstream does not create a missing folder; opening then fails and the stream
    // tests false below.
    std::ofstream list(folder / "pictures.txt", std::ios::binary | std::ios::trunc);
    list << pictures;
    ok = static_cast<bool>(list) && ok;
    if (!ok) std::fprintf(stderr, "screen_layout_generator: could not write into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
