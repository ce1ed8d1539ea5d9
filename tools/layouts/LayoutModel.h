#pragma once

// The in-memory model of a layout file of the engine layer (nodes with properties and children,
// plus named animation ranges and keyframe tracks) and the small builders the layout writers
// share. Everything here is written out by ScreenLayoutGenerator.cpp.

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ScreenLayouts {

using Numbers = std::vector<double>;
using Value = std::variant<std::string, double, bool, Numbers>;

struct LayoutNode {
    std::string type;
    std::string name;
    std::vector<std::pair<std::string, Value>> props;
    std::vector<LayoutNode> children;
    // Extension data for this placement (its custom property text); written when not empty.
    std::string extensionData;
    // The texts a screen puts into this label at run time (the build checks each fits).
    std::vector<std::string> shownTexts;
    // For a node meant to be seen that the layout leaves without a picture: what puts its content
    // in at run time (the build refuses such a node that names nothing).
    std::string filledBy;
    // For a touch-enabled node that lies over other touch-enabled nodes on purpose (a modal scrim
    // whose tap closes what it holds): why the taps under it are meant to reach it instead.
    std::string coverReason;
    // For a node its screen moves where it is needed (over a board's cell, beside a tapped
    // control): what moves it (the build then checks its labels in its own box only).
    std::string movedBy;

    // A key set again takes the new value in its first place: a node's object has each key once.
    LayoutNode& Set(const std::string& key, Value value)
    {
        for (auto& prop : props)
            if (prop.first == key) {
                prop.second = std::move(value);
                return *this;
            }
        props.emplace_back(key, std::move(value));
        return *this;
    }
    // The placement's own picture of a reusable layer, as a sprite-frame name.
    LayoutNode& Extension(const std::string& customProperty)
    {
        extensionData = customProperty;
        return *this;
    }
    LayoutNode& Shows(std::vector<std::string> texts)
    {
        shownTexts = std::move(texts);
        return *this;
    }
    LayoutNode& FilledAtRunTime(std::string what)
    {
        filledBy = std::move(what);
        return *this;
    }
    LayoutNode& MovedAtRunTime(std::string what)
    {
        movedBy = std::move(what);
        return *this;
    }
    LayoutNode& CoversOnPurpose(std::string why)
    {
        coverReason = std::move(why);
        return *this;
    }
    LayoutNode& Add(LayoutNode child)
    {
        children.push_back(std::move(child));
        return *this;
    }
};

// The value of a node's property, or null when the node does not set it (the loader keeps the last
// setting of a key).
inline const Value* PropertyOf(const LayoutNode& node, const std::string& key)
{
    const Value* found = nullptr;
    for (const auto& prop : node.props)
        if (prop.first == key)
            found = &prop.second;
    return found;
}

inline double NumberOf(const LayoutNode& node, const std::string& key, double fallback)
{
    const Value* value = PropertyOf(node, key);
    const double* number = value ? std::get_if<double>(value) : nullptr;
    return number ? *number : fallback;
}

inline std::string TextOf(const LayoutNode& node, const std::string& key)
{
    const Value* value = PropertyOf(node, key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string();
}

inline bool FlagOf(const LayoutNode& node, const std::string& key, bool fallback)
{
    const Value* value = PropertyOf(node, key);
    const bool* flag = value ? std::get_if<bool>(value) : nullptr;
    return flag ? *flag : fallback;
}

// A pair of numbers (size, position, anchor, scale), or the fallback.
inline std::pair<double, double> PairOf(const LayoutNode& node, const std::string& key,
                                        std::pair<double, double> fallback)
{
    const Value* value = PropertyOf(node, key);
    const Numbers* numbers = value ? std::get_if<Numbers>(value) : nullptr;
    if (!numbers || numbers->size() < 2)
        return fallback;
    return {(*numbers)[0], (*numbers)[1]};
}

// Where a node's anchor stands when the layout gives none: at the lower left corner of the engine's
// nodes and panels, in the middle of its other widgets.
inline std::pair<double, double> DefaultAnchor(const std::string& type)
{
    const bool corner = type == "Node" || type == "ProjectNode" || type == "Layout" || type == "Panel" ||
                        type == "ScrollView" || type == "ListView" || type == "PageView";
    return corner ? std::pair<double, double>{0, 0} : std::pair<double, double>{0.5, 0.5};
}

struct Keyframe {
    int frame;
    Value value;
};
struct Track {
    std::string node;
    std::string property;
    std::vector<Keyframe> frames;
};
struct Animation {
    std::string name;
    int start;
    int end;
};
struct Layout {
    std::string file;
    LayoutNode root;
    int duration = 0;
    std::vector<Animation> animations;
    std::vector<Track> tracks;
    // Named event frames (frame, event name) the timeline fires as a play passes them.
    std::vector<std::pair<int, std::string>> events;
};

// What one animation does to a node's property: its keyframes counted from the animation's first
// frame. A single keyframe is held through the whole range (a state's look).
struct Look {
    std::string animation;
    std::vector<Keyframe> frames;
};

// A track over every range of `layout`: each animation `looks` names runs its own keyframes in its
// range, and every other range holds `rest` at both its ends. A timeline applies every track at
// every frame of whichever animation plays, so an animation leaves the nodes it is not about as
// the layout placed them. The layout's ranges must not share frames.
inline Track RangeTrack(const Layout& layout, const std::string& node, const std::string& property, const Value& rest,
                        const std::vector<Look>& looks)
{
    Track track{node, property, {}};
    for (const Animation& animation : layout.animations) {
        const auto look = std::find_if(looks.begin(), looks.end(),
                                       [&animation](const Look& l) { return l.animation == animation.name; });
        if (look == looks.end() || look->frames.empty()) {
            track.frames.push_back({animation.start, rest});
            track.frames.push_back({animation.end, rest});
        } else if (look->frames.size() == 1) {
            track.frames.push_back({animation.start, look->frames.front().value});
            track.frames.push_back({animation.end, look->frames.front().value});
        } else {
            for (const Keyframe& key : look->frames)
                track.frames.push_back({std::min(animation.start + key.frame, animation.end), key.value});
        }
    }
    std::stable_sort(track.frames.begin(), track.frames.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
    return track;
}

// One entry of the view registry ("CocosViews.json").
struct ViewEntry {
    std::string name;
    std::string layout;
    std::string state;
    std::vector<std::pair<std::string, Value>> extra;
};

inline LayoutNode Make(const std::string& type, const std::string& name)
{
    return LayoutNode{type, name, {}, {}, {}, {}, {}, {}, {}};
}

inline LayoutNode Screen(const std::string& type, const std::string& name, const std::string& customClass)
{
    LayoutNode node = Make(type, name);
    node.Set("customClass", customClass);
    return node;
}

inline LayoutNode Panel(const std::string& name, double x, double y, double w, double h, Numbers colour,
                        double opacity = 255)
{
    LayoutNode node = Make("Layout", name);
    node.Set("size", Numbers{w, h}).Set("position", Numbers{x, y}).Set("backgroundColor", std::move(colour));
    node.Set("backgroundOpacity", opacity);
    return node;
}

inline LayoutNode Label(const std::string& name, const std::string& text, double x, double y, double size)
{
    LayoutNode node = Make("Text", name);
    node.Set("text", text).Set("fontSize", size).Set("position", Numbers{x, y}).Set("anchor", Numbers{0.5, 0.5});
    return node;
}

// A disabled button is drawn greyed, plate and label alike.
inline const Numbers kDisabledButtonTint{110, 110, 110};

// A button drawn as a coloured plate with its label centred on it (at a smaller font size where
// the label would not fit the plate at the usual one); greyed while it is disabled.
inline LayoutNode ButtonNode(const std::string& name, const std::string& labelName, const std::string& label,
                             double x, double y, double w, double h, Numbers colour, double fontSize = 28)
{
    LayoutNode button = Make("Button", name);
    button.Set("size", Numbers{w, h}).Set("position", Numbers{x, y}).Set("anchor", Numbers{0.5, 0.5});
    button.Set("ignoreSize", false).Set("touchEnabled", true).Set("disabledColor", kDisabledButtonTint);
    button.Add(Panel(name + "_Plate", 0, 0, w, h, std::move(colour)));
    button.Add(Label(labelName, label, w / 2, h / 2, fontSize));
    return button;
}

// A node of a given type, place, size and anchor.
inline LayoutNode Sized(const std::string& type, const std::string& name, double x, double y, double w, double h,
                 Numbers anchor = Numbers{0.5, 0.5})
{
    LayoutNode node = Make(type, name);
    node.Set("size", Numbers{w, h}).Set("position", Numbers{x, y}).Set("anchor", std::move(anchor));
    if (type != "Node") node.Set("ignoreSize", false);
    return node;
}

inline LayoutNode Image(const std::string& name, double x, double y, double w, double h, Numbers colour)
{
    return Sized("ImageView", name, x, y, w, h).Set("color", std::move(colour));
}

// An image view showing a sprite frame of the default pictures untinted (the build checks the
// frame is drawn).
inline LayoutNode FrameImage(const std::string& name, double x, double y, double w, double h, const std::string& frame)
{
    return Image(name, x, y, w, h, Numbers{255, 255, 255}).Set("image", frame).Set("textureType", std::string("frame"));
}

// A surface in one colour: the plain white square of the default pictures, tinted.
inline constexpr const char* kPlainTileFrame = "Common/Plain_Tile.png";
inline LayoutNode TintedImage(const std::string& name, double x, double y, double w, double h, Numbers colour)
{
    return Image(name, x, y, w, h, std::move(colour))
        .Set("image", std::string(kPlainTileFrame))
        .Set("textureType", std::string("frame"));
}

// The frames of the default pictures the layouts name more than once.
inline constexpr const char* kCoinIconFrame = "Common/HUD_Coin_Icon.png";
inline constexpr const char* kStoreTimerIconFrame = "Scene_Store/Timer_Icon.png";

// The bars' fill (white, lit along its top: a bar's colour tints it), the round's low-time glow
// (white, a soft band) and the check boxes' box and tick, in the default pictures.
inline constexpr const char* kBarFillFrame = "Common/Bar_Fill.png";
inline constexpr const char* kLowTimeGlowFrame = "Scene_Game/LowTime_Glow.png";
inline constexpr const char* kCheckBoxFrame = "Common/CheckBox_Box.png";
inline constexpr const char* kCheckBoxTickFrame = "Common/CheckBox_Tick.png";
// The lessons' pointers: the hand that shows a swipe or a tap (pale, outlined, its finger up) and
// the arrow that points at a control (gold, its head up), in the default pictures.
inline constexpr const char* kTipHandFrame = "Scene_FTUE/Tip_Hand.png";
inline constexpr const char* kLessonArrowFrame = "Scene_FTUE/Lesson_Arrow.png";
// The quest's mascot, standing (7 by 9), in the default pictures.
inline constexpr const char* kQuestMascotFrame = "Scene_VKQ/Vantrellian.png";
// The particle effects of the default resources the layouts place.
inline constexpr const char* kBlazeFlamesEffect = "Particles/particle_BlazeFlames.plist";
inline constexpr const char* kHighScoreSparklesEffect = "Particles/particle_HighScore.plist";
inline constexpr const char* kConfettiPinkEffect = "Particles/particle_ConfettiPink.plist";
inline constexpr const char* kConfettiBlueEffect = "Particles/particle_ConfettiBlue.plist";
inline constexpr const char* kRankUpSparklesEffect = "Particles/particle_RankUp.plist";

// A "NEW" tag: its word on a red plate 40 by 20, hidden until its screen shows it. The tag itself
// is white: an image's colour tints its children too, the word with it.
inline LayoutNode NewTag(double x, double y, Numbers red)
{
    LayoutNode tag = TintedImage("Image_NewTag", x, y, 40, 20, Numbers{255, 255, 255}).Set("visible", false);
    tag.Add(TintedImage("Image_NewTagPlate", 20, 10, 40, 20, std::move(red)));
    tag.Add(Label("Text_NewTag", "NEW", 20, 10, 14));
    return tag;
}

// A bar filled from its left by its percent, in a colour.
inline LayoutNode Bar(const std::string& name, double x, double y, double w, double h, Numbers colour = {255, 255, 255})
{
    return Sized("LoadingBar", name, x, y, w, h)
        .Set("percent", 100.0)
        .Set("image", std::string(kBarFillFrame))
        .Set("textureType", std::string("frame"))
        .Set("color", std::move(colour));
}

// A tick box: its box, and the tick over it while it is selected.
inline LayoutNode TickBox(const std::string& name, double x, double y, double side)
{
    return Sized("CheckBox", name, x, y, side, side)
        .Set("background", std::string(kCheckBoxFrame))
        .Set("cross", std::string(kCheckBoxTickFrame))
        .Set("textureType", std::string("frame"));
}

// A particle effect of the default resources, playing at a point.
inline LayoutNode Particles(const std::string& name, double x, double y, const std::string& effect)
{
    return Make("Particle", name).Set("file", effect).Set("position", Numbers{x, y});
}

// A panel whose only job is to mark a place and a size (no background).
inline LayoutNode Area(const std::string& name, double x, double y, double w, double h, Numbers anchor = Numbers{0.5, 0.5})
{
    return Sized("Layout", name, x, y, w, h, std::move(anchor)).Set("backgroundOpacity", 0.0);
}

// The in-game screen's layouts (heads-up display, game view, boost slot and the timelines they
// run) and their registry entries; defined in InGameLayouts.cpp.
std::vector<Layout> InGameLayouts();
std::vector<ViewEntry> InGameViews();

// The menu screens' layouts (toasters, main menu, background, results, pause, settings and the
// pages and popups they open) and their registry entries; defined in MenuLayouts.cpp.
std::vector<Layout> MenuLayouts();
std::vector<ViewEntry> MenuViews();
// The store's popups and cells; defined in StoreLayouts.cpp.
std::vector<Layout> StoreLayouts();
std::vector<ViewEntry> StoreViews();
// The inventory popup, its cards and the boost cards' ready-to-upgrade element; defined in
// BoostLayouts.cpp.
std::vector<Layout> BoostLayouts();
std::vector<ViewEntry> BoostViews();

// The tournament screens' layouts and registry entries; defined in TourLayouts.cpp.
std::vector<Layout> TourLayouts();
std::vector<ViewEntry> TourViews();

// The leaderboard, rank and nickname screens' layouts and registry entries; defined in
// LeaderboardLayouts.cpp.
std::vector<Layout> LeaderboardLayouts();
std::vector<ViewEntry> LeaderboardViews();

// The rare-gem layouts and registry entries; defined in RareGemLayouts.cpp.
std::vector<Layout> RareGemLayouts();
std::vector<ViewEntry> RareGemViews();
// The quest board's scene, its elements and the chest opening popup; defined in QuestLayouts.cpp.
std::vector<Layout> QuestLayouts();
std::vector<ViewEntry> QuestViews();
// The tutorial's overlay and welcome screen; defined in FtueLayouts.cpp.
std::vector<Layout> FtueLayouts();
std::vector<ViewEntry> FtueViews();
// The spin board's popups, layers and registry entries; defined in SpinBoardLayouts.cpp.
std::vector<Layout> SpinBoardLayouts();
std::vector<ViewEntry> SpinBoardViews();

std::vector<Layout> LiveOpsLayouts();
std::vector<ViewEntry> LiveOpsViews();

} // namespace ScreenLayouts
