// The boost and inventory layouts: the inventory popup with its list, featured block and status
// line, the inventory card, the loadout with its boost cards and their ready-to-upgrade element. Only node and
// animation names are fixed by the code that binds them; the look is plain coloured panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "game/screens/common/ScreenTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kInventoryBack{30, 25, 60};
const Numbers kInventoryPlate{60, 50, 120};
const Numbers kInventoryCard{90, 80, 170};
const Numbers kInventoryGem{200, 60, 200};
const Numbers kInventoryGold{240, 200, 60};
const Numbers kInventoryRed{180, 50, 50};
const Numbers kInventoryGreen{40, 160, 70};

constexpr double kCardWidth = 180;
constexpr double kCardHeight = 200;

// One inventory card: the whole card is a Layer_RG layout, embedded where the list holds one.
LayoutNode InventoryCard(const std::string& name, double x, double y)
{
    LayoutNode card = Screen("Layout", name, "CLInventoryItem");
    card.Set("size", Numbers{kCardWidth, kCardHeight}).Set("position", Numbers{x, y}).Set("anchor", Numbers{0, 0});
    LayoutNode panel = Panel("Panel_GemCard", 0, 0, kCardWidth, kCardHeight, kInventoryCard);
    panel.Set("touchEnabled", true);
    card.Add(std::move(panel));
    LayoutNode icon = Image("Image_GemIcon", 90, 120, 100, 100, kInventoryGem)
                          .FilledAtRunTime("the rare gem's icon the inventory card loads");
    // USE NOW (IN USE) along the icon's foot, inside it.
    icon.Add(Label("Text_UseNow", "", 50, 12, 18));
    card.Add(std::move(icon));
    card.Add(TintedImage("Image_CountBG", 150, 175, 50, 40, kInventoryPlate));
    card.Add(Label("Text_UseCount", "", 150, 175, 40));
    card.Add(FrameImage("Image_MailItem", 30, 175, 36, 28, "Scene_Inventory/MailItem.png"));
    card.Add(Label("Text_CoinAmount", "", 90, 25, 22));
    return card;
}

const std::vector<std::string>& InventoryCardAnimations()
{
    static const std::vector<std::string> names = {"animation_GemInUse", "animation_GemUnavailable",
                                                   "animation_GemVaulted", "animation_GemShares",
                                                   "animation_GemGrant"};
    return names;
}

Layout InventoryCardLayout()
{
    Layout layout{"Scene_Inventory/Layer_RG.csb", InventoryCard("InventoryCard", 0, 0), 0, {}, {}};
    const int step = 20;
    Track glow{"Image_GemIcon", "opacity", {}};
    const std::vector<std::string>& names = InventoryCardAnimations();
    for (size_t i = 0; i < names.size(); ++i) {
        const int start = static_cast<int>(i) * step;
        layout.animations.push_back(Animation{names[i], start, start + step});
        glow.frames.push_back({start, 255.0});
        glow.frames.push_back({start + step / 2, i == 1 || i == 2 ? 90.0 : 200.0});
        glow.frames.push_back({start + step, 255.0});
    }
    layout.duration = static_cast<int>(names.size()) * step;
    layout.tracks.push_back(std::move(glow));
    return layout;
}

Layout InventoryScene()
{
    Layout layout{"Scene_Inventory/Scene_Inventory.csb", Screen("Layout", "Inventory", "CSInventory"), 40, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    // Opaque: the menu beneath is left out of every frame (a backdrop that let a twelfth of it
    // show through cost the whole menu's drawing and a blended screen on top).
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kInventoryBack));
    LayoutNode list = Screen("Layout", "Layer_Inventory", "CLInventoryList");
    list.Set("size", Numbers{640, 960}).Set("position", Numbers{0, 0}).Set("anchor", Numbers{0, 0});
    list.Set("backgroundOpacity", 0.0);
    list.Add(Label("Text_Your_RG", "YOUR RARE DUDU", 320, 880, 40));
    list.Add(Label("Text_Status", "", 320, 880, 28).Set("visible", false));
    list.Add(ButtonNode("Button_Refresh", "Text_Refresh", "REFRESH", 540, 820, 160, 50, kInventoryGreen));
    // A box without a single gem says so where its cards would be.
    LayoutNode empty = Label("Text_Empty", "No rare dudu yet. Win them in rounds, chests and the daily challenge!", 320, 560, 28);
    list.Add(empty.Set("areaSize", Numbers{520, 0}).Set("hAlign", std::string("center")));
    LayoutNode scroll = Make("ScrollView", "ScrollView_Inventory");
    scroll.Set("size", Numbers{600, 660}).Set("position", Numbers{20, 130}).Set("direction", std::string("vertical"));
    scroll.Set("innerSize", Numbers{600, 660});
    LayoutNode featured = Panel("Panel_Featured", 0, 440, 600, 220, kInventoryPlate, 120);
    for (int i = 0; i < 4; ++i)
        featured.Add(InventoryCard("FeaturedRG" + std::to_string(i), 6 + 148.5 * i, 10).Set("scale", Numbers{0.75, 0.75}));
    scroll.Add(std::move(featured));
    scroll.Add(InventoryCard("FileNode_Dummy", 0, 0));
    list.Add(std::move(scroll));
    layout.root.Add(std::move(list));
    layout.root.Add(ButtonNode("Button_Close", "Text_Close", "CLOSE", 320, 65, 200, 70, kInventoryRed));
    // The intro pops the list in, growing and fading in; view more slides it up from below; the
    // plain opening fades it in.
    layout.duration = 49;
    layout.animations = {
        {"animation_InventoryIntro", 0, 14}, {"animation_InventoryViewMore", 15, 29}, {"animation_Open", 30, 49}};
    layout.tracks.push_back(RangeTrack(
        layout, "Layer_Inventory", "opacity", 255.0,
        {{"animation_InventoryIntro", {{0, 0.0}, {8, 255.0}}}, {"animation_Open", {{0, 0.0}, {19, 255.0}}}}));
    layout.tracks.push_back(RangeTrack(
        layout, "Layer_Inventory", "scale", Numbers{1, 1},
        {{"animation_InventoryIntro", {{0, Numbers{0.8, 0.8}}, {10, Numbers{1.04, 1.04}}, {14, Numbers{1, 1}}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Layer_Inventory", "position", Numbers{0, 0},
                   {{"animation_InventoryViewMore", {{0, Numbers{0, -300}}, {14, Numbers{0, 0}}}}}));
    return layout;
}

// The ready-to-upgrade element the boost cards hold: a pulsing plate in coins or diamonds. The
// plate grows about its middle, at its largest (1.3 times) 143 by 47: inside the 150-wide card.
constexpr double kReadyToUpgradeWidth = 110, kReadyToUpgradeHeight = 36;

LayoutNode ReadyToUpgradeNode(const std::string& name, double x, double y)
{
    LayoutNode node = Screen("Layout", name, "CLLevelUpgradeAnim");
    node.Set("size", Numbers{120, 40}).Set("position", Numbers{x, y}).Set("anchor", Numbers{0.5, 0.5});
    node.Add(Panel("Panel_ReadyToUpgrade", 60, 20, kReadyToUpgradeWidth, kReadyToUpgradeHeight, kInventoryGreen)
                 .Set("anchor", Numbers{0.5, 0.5}));
    node.Add(Label("Text_ReadyToUpgrade", "UPGRADE!", 60, 20, 22));
    return node;
}

// The boost card of the loadout's grid and equipped slots.
LayoutNode BoostCardNode(const std::string& name, double x, double y)
{
    LayoutNode card = Screen("Layout", name, "CLBoostCard");
    card.Set("size", Numbers{150, 200}).Set("position", Numbers{x, y}).Set("anchor", Numbers{0.5, 0.5});
    // A white plate tinted to the card's resting colour: the card's state animations change the tint.
    card.Add(Panel("Panel_CardRoot", 0, 0, 150, 200, Numbers{255, 255, 255}).Set("color", kInventoryCard));
    LayoutNode info = Area("Panel_Info", 75, 100, 150, 200);
    info.Set("touchEnabled", true);
    card.Add(std::move(info));
    card.Add(Image("Icon_Boost", 75, 115, 100, 100, kInventoryGem).FilledAtRunTime("the boost's icon the card loads"));
    card.Add(Label("Text_Level_Number", "", 75, 25, 24));
    card.Add(Bar("ProgressBar", 75, 50, 120, 14, kInventoryGreen));
    card.Add(Label("Text_UnlockProgress", "", 75, 50, 18));
    // Low enough that the pulse's largest plate stays under the card's top edge.
    card.Add(ReadyToUpgradeNode("FileNode_ReadyToUpgrade", 75, 176).Set("visible", false));
    card.Add(FrameImage("Image_Equip", 130, 180, 30, 30, "Scene_Boost/ContestMarker.png"));
    return card;
}

// The boost card's state looks, one range each. The plate's tint tells the state (dark while
// locked, gold once equipped, red where the contest forbids it, grey while the art loads); a
// card ready to unlock pulses green, looping; a new locked card flashes gold once; an owned card
// settles in; an empty slot shows no icon. The code sets the icon's picture, the marker's and the
// bar's visibility, so the looks use the plate's colour and the icon's opacity and scale.
Layout BoostCard()
{
    LayoutNode root = BoostCardNode("BoostCard", 0, 0);
    Layout layout{"Scene_Boost/Layer_Cards.csb", std::move(root), 0, {}, {}};
    const char* const states[] = {"animation_ToEquipSlot",         "animation_Card_Locked_New",
                                  "animation_Card_Locked",         "animation_Card_ReadyTo_Unlock",
                                  "animation_Card_Unlocked",       "animation_Card_Equipped",
                                  "animation_EquippedSlot",        "animation_CardNotAvailable",
                                  "animation_Card_Unavailable"};
    const int step = 10;
    for (int i = 0; i < 9; ++i)
        layout.animations.push_back(Animation{states[i], i * step, i * step + step - 1});
    layout.duration = 9 * step - 1;
    const Numbers locked{55, 50, 95};
    layout.tracks.push_back(
        RangeTrack(layout, "Panel_CardRoot", "color", kInventoryCard,
                   {{"animation_ToEquipSlot", {{0, Numbers{45, 40, 80}}}},
                    {"animation_Card_Locked_New", {{0, kInventoryGold}, {9, locked}}},
                    {"animation_Card_Locked", {{0, locked}}},
                    {"animation_Card_ReadyTo_Unlock", {{0, locked}, {5, kInventoryGreen}, {9, locked}}},
                    {"animation_Card_Equipped", {{0, Numbers{200, 170, 70}}}},
                    {"animation_EquippedSlot", {{0, Numbers{110, 100, 200}}}},
                    {"animation_CardNotAvailable", {{0, Numbers{130, 50, 60}}}},
                    {"animation_Card_Unavailable", {{0, Numbers{85, 85, 85}}}}}));
    layout.tracks.push_back(RangeTrack(layout, "Icon_Boost", "opacity", 255.0,
                                       {{"animation_ToEquipSlot", {{0, 0.0}}},
                                        {"animation_Card_Locked_New", {{0, 110.0}}},
                                        {"animation_Card_Locked", {{0, 110.0}}},
                                        {"animation_CardNotAvailable", {{0, 110.0}}},
                                        {"animation_Card_Unavailable", {{0, 110.0}}}}));
    layout.tracks.push_back(RangeTrack(
        layout, "Icon_Boost", "scale", Numbers{1, 1},
        {{"animation_Card_Unlocked", {{0, Numbers{0.85, 0.85}}, {6, Numbers{1.06, 1.06}}, {9, Numbers{1, 1}}}}}));
    return layout;
}

// The cell that completes the grid's last row: a dim plate of a card's size, nothing to tap.
Layout BoostEmptySlot()
{
    LayoutNode root = Make("Layout", "BoostEmptySlot");
    root.Set("size", Numbers{150, 200}).Set("anchor", Numbers{0.5, 0.5});
    root.Add(Panel("Panel_EmptySlot", 0, 0, 150, 200, Numbers{16, 14, 34}, 220));
    return Layout{"Scene_Boost/Layer_BoostEmptySlot.csb", std::move(root), 0, {}, {}};
}

// The celebration after an unlock or upgrade: a plate over the screen (the tap target) with the
// boost, its levels, its reward and its main figure before and after.
LayoutNode BoostUpgradeNode(const std::string& name)
{
    LayoutNode node = Screen("Layout", name, "CLBoostUpgrade");
    node.Set("size", Numbers{640, 960}).Set("position", Numbers{0, 0}).Set("anchor", Numbers{0, 0});
    LayoutNode panel = Panel("Panel_Upgrade", 0, 0, 640, 960, Numbers{0, 0, 0}, 170);
    panel.Set("touchEnabled", true);
    node.Add(std::move(panel));
    node.Add(Panel("Panel_UpgradePlate", 100, 250, 440, 460, kInventoryCard));
    node.Add(Label("Text_Title_LevelUp", "", 320, 670, 36));
    node.Add(Label("Text_BoostName", "", 320, 630, 26));
    node.Add(Image("Icon_Boost", 320, 530, 100, 100, kInventoryGem)
                 .FilledAtRunTime("the boost's icon the upgrade panel loads"));
    node.Add(Label("Text_LevelCurrent", "", 220, 440, 26));
    node.Add(Label("Text_LevelNext", "", 420, 440, 26));
    node.Add(Label("Text_Param_Description", "", 320, 390, 22));
    node.Add(Label("Text_Param_CurrentValue", "", 220, 350, 24));
    node.Add(Label("Text_Param_UpgradedValue", "", 420, 350, 24));
    node.Add(Image("Icon_Reward", 280, 290, 40, 40, kInventoryGold)
                 .FilledAtRunTime("the reward currency's icon the upgrade panel loads"));
    node.Add(Label("Text_Reward", "", 350, 290, 24));
    return node;
}

// The upgrade panel's sequences: intro, main step and reward of each, the plate growing in.
Layout BoostUpgrade()
{
    Layout layout{"Scene_Boost/Layer_BoostUpgrade.csb", BoostUpgradeNode("BoostUpgrade"), 0, {}, {}};
    const char* const names[] = {"animation_BoostIntro",          "animation_Unlock",
                                 "animation_Upgrade",             "animation_Upgrade_Reward",
                                 "animation_SpecialUpgrade_Intro", "animation_SpecialUpgrade",
                                 "animation_SpecialUpgrade_Reward", "animation_MaxLevel_Intro",
                                 "animation_MaxLevel_Upgrade",    "animation_MaxLevel_Upgrade_Reward"};
    const int step = 15;
    for (int i = 0; i < 10; ++i)
        layout.animations.push_back(Animation{names[i], i * step, i * step + step - 1});
    layout.duration = 10 * step - 1;
    // The intros grow the plate in; an unlock fades the boost in; an upgrade pops the boost and
    // its next level (a special one flashes the boost gold, a maxing one pops the title too); a
    // reward pops the reward's icon.
    const Numbers one{1, 1};
    const std::vector<Keyframe> grow{{0, Numbers{0.6, 0.6}}, {14, one}};
    const std::vector<Keyframe> pop{{0, one}, {7, Numbers{1.25, 1.25}}, {14, one}};
    layout.tracks.push_back(
        RangeTrack(layout, "Panel_UpgradePlate", "scale", one, {{names[0], grow}, {names[4], grow}, {names[7], grow}}));
    layout.tracks.push_back(RangeTrack(layout, "Icon_Boost", "opacity", 255.0, {{names[1], {{0, 0.0}, {14, 255.0}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Icon_Boost", "scale", one, {{names[2], pop}, {names[5], pop}, {names[8], pop}}));
    layout.tracks.push_back(RangeTrack(layout, "Icon_Boost", "color", kInventoryGem,
                                       {{names[5], {{0, kInventoryGem}, {7, kInventoryGold}, {14, kInventoryGem}}}}));
    layout.tracks.push_back(RangeTrack(layout, "Text_LevelNext", "scale", one,
                                       {{names[1], pop}, {names[2], pop}, {names[5], pop}, {names[8], pop}}));
    layout.tracks.push_back(RangeTrack(layout, "Text_Title_LevelUp", "scale", one, {{names[8], pop}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Icon_Reward", "scale", one, {{names[3], pop}, {names[6], pop}, {names[9], pop}}));
    return layout;
}

// The sheen over the opened card's upgrade button: a pale strip, clear at rest (the plain tile
// tinted: an image view without a picture draws nothing).
LayoutNode UpgradeSheenNode(const std::string& name, double x, double y)
{
    LayoutNode node = Area(name, x, y, 180, 70);
    node.Add(TintedImage("Image_Sheen", -20, 35, 24, 70, Numbers{255, 255, 240}).Set("opacity", 0.0));
    return node;
}

// The loadout: the boost grid, three equipped slots, hint and header, home and play.
// The loadout's state animations, one range each: the intro pops the three slots in and slides the
// grid up; the opened card grows from the grid; a move shrinks it onto its slot; the slots shake
// (looping) while one is chosen for replacement, the card waiting below them; the upgrade panel
// grows in. Every track holds its resting value through the other ranges, so a state's animation
// leaves the rest of the screen as the layout placed it.
void BoostLoadOutAnimations(Layout& layout)
{
    const int intro = 0, open = 16, move = 30, moveLength = 14, shake = move + 3 * moveLength + 1, upgrade = shake + 25;
    const int end = upgrade + 16;
    layout.duration = end;
    layout.animations = {{"animation_Boost", intro, open - 1},
                         {"animation_OpenCard", open, move - 1},
                         {"animation_SlotsShake", shake, upgrade - 1},
                         {"animation_CardUpgrade", upgrade, end}};
    for (int slot = 0; slot < 3; ++slot)
        layout.animations.push_back({"animation_Move_toSlot" + std::to_string(slot + 1), move + slot * moveLength,
                                     move + (slot + 1) * moveLength - 1});
    const Numbers one{1, 1};
    const auto slotMoves = [](const auto& look) {
        std::vector<Look> looks;
        for (int slot = 0; slot < 3; ++slot)
            looks.push_back({"animation_Move_toSlot" + std::to_string(slot + 1), look(slot)});
        return looks;
    };
    for (int i = 0; i < 3; ++i) {
        const std::string card = "FileNode_Card" + std::to_string(i + 1);
        // Each slot pops a little after the one before it.
        layout.tracks.push_back(RangeTrack(layout, card, "scale", one,
                                           {{"animation_Boost",
                                             {{0, Numbers{0.4, 0.4}},
                                              {3 * i, Numbers{0.4, 0.4}},
                                              {3 * i + 6, Numbers{1.12, 1.12}},
                                              {3 * i + 9, one}}}}));
        const double lean = i == 1 ? -5.0 : 5.0;
        layout.tracks.push_back(RangeTrack(
            layout, card, "rotation", 0.0,
            {{"animation_SlotsShake", {{0, 0.0}, {6, lean}, {12, 0.0}, {18, -lean}, {upgrade - 1 - shake, 0.0}}}}));
    }
    layout.tracks.push_back(RangeTrack(layout, "ScrollView_Boost", "position", Numbers{20, 150},
                                       {{"animation_Boost", {{0, Numbers{20, 60}}, {12, Numbers{20, 150}}}}}));
    // The opened card: grown in, then carried onto the slot's card (the slots stand at x 150,
    // 320, 490 and y 700) and shrunk to the slot's size.
    std::vector<Look> grow = slotMoves([one](int) {
        return std::vector<Keyframe>{{0, one}, {moveLength - 1, Numbers{0.34, 0.38}}};
    });
    grow.push_back({"animation_OpenCard", {{0, Numbers{0.3, 0.3}}, {10, Numbers{1.05, 1.05}}, {move - 1 - open, one}}});
    // While a slot is chosen the card waits smaller below the slots (from y 198 to 562), clear of
    // the slots above it and of Home and Play below.
    grow.push_back({"animation_SlotsShake", {{0, Numbers{0.7, 0.7}}}});
    layout.tracks.push_back(RangeTrack(layout, "Panel_OpenCard", "scale", one, grow));
    std::vector<Look> carry = slotMoves([](int slot) {
        return std::vector<Keyframe>{{0, Numbers{320, 480}}, {moveLength - 1, Numbers{150.0 + 170.0 * slot, 700}}};
    });
    carry.push_back({"animation_SlotsShake", {{0, Numbers{320, 380}}}});
    layout.tracks.push_back(RangeTrack(layout, "Panel_OpenCard", "position", Numbers{320, 480}, carry));
    layout.tracks.push_back(RangeTrack(
        layout, "FileNode_BoostUpgrade", "scale", one,
        {{"animation_CardUpgrade", {{0, Numbers{0.5, 0.5}}, {10, Numbers{1.04, 1.04}}, {end - upgrade, one}}}}));
}

Layout BoostLoadOut()
{
    Layout layout{"Scene_Boost/Scene_BoostLoadOut.csb", Screen("Layout", "BoostLoadOut", "CSBoostLoadOut"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kInventoryBack));
    // Right of the rare-gem button, which would otherwise cover its first letters.
    layout.root.Add(Label("Text_LBResets_Time", "", 360, 900, 30));
    // A contest's time left, above its name; the screen shows it while a contest is current.
    layout.root.Add(Label("Text_TournamentEndTimer", "", 320, 938, 18).Set("visible", false));
    LayoutNode panel = Panel("Panel_Boost", 20, 150, 600, 420, kInventoryPlate, 120);
    panel.Set("touchEnabled", true).CoversOnPurpose("the boosts' grid lies over its backing panel and takes its taps");
    layout.root.Add(std::move(panel));
    LayoutNode grid = Make("ScrollView", "ScrollView_Boost");
    grid.Set("size", Numbers{600, 420}).Set("position", Numbers{20, 150}).Set("direction", std::string("vertical"));
    grid.Set("innerSize", Numbers{600, 420});
    layout.root.Add(std::move(grid));
    layout.root.Add(BoostCardNode("Boost_Element_Dummy", 100, 360).Set("scale", Numbers{0.8, 0.8}).Set("visible", false));
    // While the opened boost waits for the slot it replaces, this scrim dims the middle band below
    // the hint and the three slots, which stay lit and take the player's tap; the bands over HOME
    // and PLAY and over the rare gem dim the rest.
    LayoutNode choice = Panel("Panel_ScrimSlotChoice", 0, 150, 640, 650, Numbers{0, 0, 0}, 150);
    choice.Set("touchEnabled", true).Set("visible", false);
    layout.root.Add(std::move(choice));
    // The hint wraps between the rare-gem button and the screen's right edge: its longest text is
    // wider than the screen on one line.
    LayoutNode hint = Label("Text_Contextual", "", 372, 844, 22);
    hint.Set("areaSize", Numbers{500, 0}).Set("hAlign", std::string("center"));
    layout.root.Add(std::move(hint.Shows({ScreenTexts::kEquipFreeBoostsHint, ScreenTexts::kEquipGemAndBoostsHint,
                                          ScreenTexts::kEquipGemHint, ScreenTexts::kSlotChoiceHint})));
    for (int i = 0; i < 3; ++i)
        layout.root.Add(BoostCardNode("FileNode_Card" + std::to_string(i + 1), 150 + 170 * i, 700));
    // Where the tutorial points while an upgrade's reward flies to the currency panel.
    layout.root.Add(Area("CurrencyTrailSpawnerNode", 320, 480, 60, 60));
    layout.root.Add(ButtonNode("Btn_Home", "Text_Home", "HOME", 170, 75, 200, 80, kInventoryRed));
    layout.root.Add(ButtonNode("Btn_Play", "Text_Play", "PLAY", 470, 75, 240, 90, kInventoryGreen));
    // Above HOME and PLAY while a slot is chosen: neither leaves the screen then.
    layout.root.Add(
        Panel("Panel_ScrimHUD", 0, 0, 640, 150, Numbers{0, 0, 0}, 150).Set("touchEnabled", true).Set("visible", false));
    layout.root.Add(BoostUpgradeNode("FileNode_BoostUpgrade").Set("visible", false));
    // The rare gem: the equip button (an invitation while none is equipped, the gem's picture and
    // price once one is), its remove and change choices, and the contest's buttons and rules alert.
    // The invitation is the button's own label, so that a lesson's highlighted copy of the button
    // shows it too; the area marks where it stands while no gem is equipped.
    LayoutNode equip = ButtonNode("Btn_RGEquip", "Text_RGEquip", "", 60, 880, 90, 90, kInventoryPlate);
    equip.Add(Image("RG_Holder", 45, 45, 70, 70, kInventoryGem)
                  .FilledAtRunTime("the equipped rare gem's picture the loadout loads")
                  .Set("visible", false));
    equip.Add(Label("Text_RGInvite", "RARE GEM +", 45, 45, 14));
    layout.root.Add(std::move(equip));
    layout.root.Add(Area("Panel_RGEquip", 60, 880, 90, 90));
    // The price sits under the gem, clear of the header and the hint beside it; the gem's REMOVE
    // and CHANGE open beside the gem, over the hint, while the player chooses.
    LayoutNode coins = Panel("Panel_Coins", 15, 800, 90, 32, kInventoryPlate);
    coins.Set("visible", false);
    coins.Add(FrameImage("Icon_RGCoins", 16, 16, 22, 22, kCoinIconFrame));
    coins.Add(Label("Text_RGCoins", "", 56, 16, 18));
    layout.root.Add(std::move(coins));
    layout.root.Add(
        ButtonNode("Btn_Unequip", "Text_Unequip", "REMOVE", 175, 857, 120, 44, kInventoryRed).Set("visible", false));
    layout.root.Add(
        ButtonNode("Btn_Change", "Text_Change", "CHANGE", 305, 857, 120, 44, kInventoryGold).Set("visible", false));
    layout.root.Add(ButtonNode("Btn_LB", "Text_LB", "RANKS", 575, 900, 100, 50, kInventoryGold).Set("visible", false));
    layout.root.Add(
        ButtonNode("Btn_Info", "Text_Info", "INFO", 575, 900, 100, 50, kInventoryPlate).Set("visible", false));
    layout.root.Add(
        Label("Alert_Rules", "Your loadout breaks this contest's rules", 320, 600, 20).Set("visible", false));
    // The last game's replay: the screen hides it.
    layout.root.Add(ButtonNode("Btn_Replay", "Text_Replay", "REPLAY", 575, 820, 100, 50, kInventoryPlate, 24)
                        .Set("visible", false));
    // The top band while a slot is chosen: over the rare gem, left of the hint, which stays lit.
    layout.root.Add(Panel("Panel_ScrimRG", 0, 800, 120, 160, Numbers{0, 0, 0}, 150)
                        .Set("touchEnabled", true)
                        .Set("visible", false));
    // An opened card stands over the whole screen, dimmed by one scrim that takes every tap and
    // closes the card: drawn over everything else, so nothing of the screen stands over its card.
    LayoutNode scrim = Panel("Panel_ScrimOpenCard", 0, 0, 640, 960, Numbers{0, 0, 0}, 150);
    scrim.Set("touchEnabled", true).Set("visible", false);
    layout.root.Add(std::move(scrim));
    LayoutNode openPanel = Area("Panel_OpenCard", 320, 480, 440, 520);
    openPanel.Set("visible", false);
    LayoutNode open = Screen("Layout", "Boost_Element", "CLBoostOpenCard");
    open.Set("size", Numbers{440, 520}).Set("position", Numbers{0, 0}).Set("anchor", Numbers{0, 0});
    // A white plate tinted to the card's resting colour: the opened card's state animations change
    // the tint.
    open.Add(Panel("Panel_OpenCardPlate", 0, 0, 440, 520, Numbers{255, 255, 255}).Set("color", kInventoryCard));
    open.Add(Label("Text_Boost_Name", "", 220, 480, 34));
    open.Add(Label("Text_Boost_Level", "", 220, 435, 26));
    open.Add(Label("Text_LevelProgress", "", 220, 400, 20));
    open.Add(Label("Text_Description", "", 220, 340, 20));
    open.Add(Label("Text_BoostCriteria", "", 220, 300, 20).Set("visible", false));
    open.Add(
        Image("Icon_Boost", 60, 450, 80, 80, kInventoryGem).FilledAtRunTime("the boost's icon the opened card loads"));
    LayoutNode dots = Area("Panel_ProgressionDots", 220, 375, 330, 20);
    for (int i = 0; i < 11; ++i)
        dots.Add(FrameImage("Image_Dot" + std::to_string(i + 1), 15 + 30 * i, 10, 16, 16, "Common/Page_Dots.png"));
    open.Add(std::move(dots));
    open.Add(Label("Text_Param_Description", "", 220, 280, 20));
    open.Add(Label("Text_Param_CurrentValue", "", 140, 255, 22));
    open.Add(Label("Text_Param_UpgradeToValue", "", 300, 255, 22));
    // The prices stand beside their buttons on the buttons' row, clear of them and of the USE and
    // REMOVE row above: the upgrade's right of UPGRADE (the unlock button's place, which an owned
    // boost does not show), with its ready-to-upgrade marker below it; the unlock's left of UNLOCK.
    open.Add(Image("Icon_Currency_Upgrade", 262, 122, 24, 24, kInventoryGold)
                 .FilledAtRunTime("the price currency's icon the opened card loads"));
    open.Add(Label("Text_Currency_Upgrade", "", 325, 122, 22));
    open.Add(Image("Image_RewardedCurrecny", 380, 470, 24, 24, kInventoryGold)
                 .FilledAtRunTime("the reward currency's icon the opened card loads"));
    open.Add(Label("Text_RewardsCount", "", 410, 470, 18));
    open.Add(Bar("LoadingBar", 220, 255, 300, 14, kInventoryGreen));
    open.Add(Label("Text_UnlockConditions", "", 220, 280, 18));
    open.Add(Label("Text_LoadingBar_Value", "", 220, 255, 16));
    open.Add(Image("Icon_Currency_Unlock", 50, 110, 24, 24, kInventoryGold)
                 .FilledAtRunTime("the price currency's icon the opened card loads"));
    open.Add(Label("Text_Currency_Available", "", 125, 110, 22));
    open.Add(Label("Text_Currency_Unavailable", "", 125, 110, 22).Set("visible", false));
    open.Add(
        ReadyToUpgradeNode("FileNode_ReadyToUpgrade", 325, 84).Set("scale", Numbers{0.75, 0.75}).Set("visible", false));
    open.Add(ButtonNode("Btn_Use", "Text_Use", "USE", 110, 200, 180, 70, kInventoryGreen));
    open.Add(ButtonNode("Btn_Remove", "Text_Remove", "REMOVE", 330, 200, 180, 70, kInventoryRed));
    open.Add(ButtonNode("Btn_Upgrade", "Text_Upgrade", "UPGRADE", 110, 110, 180, 70, kInventoryGold));
    open.Add(ButtonNode("Btn_Unlock", "Text_Unlock", "UNLOCK", 330, 110, 180, 70, kInventoryGold));
    open.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 220, 35, 180, 50, kInventoryPlate));
    // Over the upgrade button, so its sheen draws on top of it.
    open.Add(UpgradeSheenNode("FileNode_BoostUpgradeAnim", 110, 110));
    openPanel.Add(std::move(open));
    layout.root.Add(std::move(openPanel));
    BoostLoadOutAnimations(layout);
    return layout;
}

// The opened card's state looks: owned states show the figures and the upgrade, locked ones the
// unlock progress and price; the price the player cannot pay shows in its own text.
Layout OpenCardStates()
{
    Layout layout{"Scene_Boost/Layer_OpenCard.csb", Screen("Layout", "OpenCard", "CLBoostOpenCard"), 0, {}, {}};
    const char* const states[] = {"animation_Locked",
                                  "animation_Locked_ResourcesUnavailable",
                                  "animation_Locked_ResourcesAvailable",
                                  "animation_Locked_ResourcesAvailable_Currency",
                                  "animation_Locked_ResourcesUnavailable_Currency",
                                  "animation_Unlocked",
                                  "animation_Selected",
                                  "animation_UnlockedDiamond",
                                  "animation_SelectedDiamond",
                                  "animation_MaxLevel",
                                  "animation_MaxLevelSelected",
                                  "animation_Replace",
                                  "animation_ReplaceMaxBoost"};
    const int step = 12;
    auto show = [&layout, step](const std::string& node, auto visibleIn) {
        Track track{node, "visible", {}};
        for (int i = 0; i < 13; ++i)
            track.frames.push_back({i * step, visibleIn(i)});
        layout.tracks.push_back(std::move(track));
    };
    // Each button shows only in the states it acts in: USE on an owned boost not in a slot, REMOVE
    // on one in a slot, UPGRADE and its price on one below its top level. While the card waits for
    // the slot it replaces, the slots take the choice and only CLOSE is offered.
    const auto locked = [](int i) { return i < 5; };
    const auto owned = [](int i) { return i >= 5; };
    const auto unequipped = [](int i) { return i == 5 || i == 7 || i == 9; };
    const auto inSlot = [](int i) { return i == 6 || i == 8 || i == 10; };
    const auto upgradable = [](int i) { return i >= 5 && i < 9; };
    const auto progress = [](int i) { return i < 3; };
    const auto price = [](int i) { return i >= 1 && i < 5; };
    for (const char* node :
         {"Panel_ProgressionDots", "Text_Param_Description", "Text_Param_CurrentValue", "Text_Param_UpgradeToValue"})
        show(node, owned);
    show("Btn_Use", unequipped);
    show("Btn_Remove", inSlot);
    for (const char* node :
         {"Btn_Upgrade", "FileNode_BoostUpgradeAnim", "Text_Currency_Upgrade", "Icon_Currency_Upgrade"})
        show(node, upgradable);
    show("Btn_Unlock", locked);
    for (const char* node : {"LoadingBar", "Text_UnlockConditions", "Text_LoadingBar_Value"})
        show(node, progress);
    show("Icon_Currency_Unlock", price);
    show("Text_Currency_Available", [](int i) { return i == 2 || i == 3; });
    show("Text_Currency_Unavailable", [](int i) { return i == 1 || i == 4; });
    for (int i = 0; i < 13; ++i)
        layout.animations.push_back(Animation{states[i], i * step, i * step + step - 1});
    layout.duration = 13 * step - 1;
    // Each state draws the eye to what it offers: the unlock button pops where the price can be
    // paid and the price shakes where it cannot; the use or remove button pops on an owned card;
    // the icon pops on a maxed one. The plate is dark while locked and gold while equipped, and
    // pulses red while the card waits to replace one of the full slots; a diamond upgrade's price
    // icon turns the diamonds' colour.
    const Numbers one{1, 1};
    const std::vector<Keyframe> pop{{0, Numbers{0.8, 0.8}}, {6, Numbers{1.12, 1.12}}, {11, one}};
    const std::vector<Keyframe> shake{{0, 0.0}, {2, -6.0}, {4, 6.0}, {6, -4.0}, {8, 4.0}, {11, 0.0}};
    const Numbers dark{55, 50, 95}, equipped{190, 160, 70};
    const std::vector<Keyframe> replace{{0, kInventoryCard}, {6, kInventoryRed}, {11, kInventoryCard}};
    layout.tracks.push_back(RangeTrack(layout, "Panel_OpenCardPlate", "color", kInventoryCard,
                                       {{states[0], {{0, dark}}},
                                        {states[1], {{0, dark}}},
                                        {states[2], {{0, dark}}},
                                        {states[3], {{0, dark}}},
                                        {states[4], {{0, dark}}},
                                        {states[6], {{0, equipped}}},
                                        {states[8], {{0, equipped}}},
                                        {states[10], {{0, equipped}}},
                                        {states[11], replace},
                                        {states[12], replace}}));
    layout.tracks.push_back(RangeTrack(layout, "LoadingBar", "scale", one, {{states[0], pop}}));
    layout.tracks.push_back(RangeTrack(layout, "Btn_Unlock", "scale", one, {{states[2], pop}, {states[3], pop}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Btn_Unlock", "opacity", 255.0, {{states[1], {{0, 120.0}}}, {states[4], {{0, 120.0}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Text_Currency_Unavailable", "rotation", 0.0, {{states[1], shake}, {states[4], shake}}));
    layout.tracks.push_back(RangeTrack(layout, "Btn_Use", "scale", one, {{states[5], pop}, {states[7], pop}}));
    layout.tracks.push_back(RangeTrack(layout, "Btn_Remove", "scale", one, {{states[6], pop}, {states[8], pop}}));
    layout.tracks.push_back(RangeTrack(layout, "Icon_Currency_Upgrade", "color", kInventoryGold,
                                       {{states[7], {{0, kInventoryGem}}}, {states[8], {{0, kInventoryGem}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Icon_Boost", "scale", one, {{states[9], pop}, {states[10], pop}, {states[12], pop}}));
    return layout;
}

// The opened card's upgrade button: a resting look for a maxed boost (no sheen) and a looping
// sheen sweeping across the button.
Layout UpgradeButtonAnim()
{
    Layout layout{"Scene_Boost/Layer_BoostUpdradeAnim.csb", UpgradeSheenNode("BoostUpgradeAnim", 0, 0), 40, {}, {}};
    layout.animations = {{"animation_Static", 0, 9}, {"animation_Sheen", 10, 40}};
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Sheen", "position", Numbers{-20, 35},
                   {{"animation_Sheen", {{0, Numbers{-20, 35}}, {20, Numbers{200, 35}}, {30, Numbers{200, 35}}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Sheen", "opacity", 0.0,
                   {{"animation_Sheen", {{0, 0.0}, {4, 170.0}, {16, 170.0}, {20, 0.0}, {30, 0.0}}}}));
    return layout;
}

// One friend's row of the rare-gem share popup: number, picture, name and tick box over a plate
// that takes the row's taps.
Layout RareGemShareElement()
{
    LayoutNode row = Screen("Layout", "RGshareElement", "CLRareGemShareElement");
    row.Set("size", Numbers{560, 90}).Set("position", Numbers{0, 0}).Set("anchor", Numbers{0, 0});
    LayoutNode plate = Panel("Panel_RGshare", 0, 0, 560, 90, kInventoryPlate);
    plate.Set("touchEnabled", true);
    row.Add(std::move(plate));
    row.Add(Label("Text_Number", "", 40, 45, 26));
    row.Add(Image("ProfilePic", 120, 45, 70, 70, kInventoryCard).FilledAtRunTime("the friend's downloaded picture"));
    row.Add(Label("Text_PlayerName", "", 300, 45, 26));
    row.Add(TickBox("SelectUser", 500, 45, 48)
                .CoversOnPurpose("the tick box and the row's plate under it both choose the friend"));
    return Layout{"Scene_RGshare/Layer_RGshareElement.csb", std::move(row), 0, {}, {}};
}

Layout ReadyToUpgrade()
{
    Layout layout{"Scene_Boost/Layer_ReadyToUpgrade.csb", ReadyToUpgradeNode("ReadyToUpgrade", 0, 0), 40, {}, {}};
    layout.animations = {{"animation_ReadyToUpgrade", 0, 20}, {"animation_ReadyToUpgradeDiamond", 20, 40}};
    Track pulse{"Panel_ReadyToUpgrade", "scale", {{0, Numbers{1, 1}}, {10, Numbers{1.2, 1.2}}, {20, Numbers{1, 1}},
                                                 {20, Numbers{1, 1}}, {30, Numbers{1.3, 1.3}}, {40, Numbers{1, 1}}}};
    layout.tracks.push_back(std::move(pulse));
    return layout;
}

}  // namespace

std::vector<Layout> BoostLayouts()
{
    return {InventoryScene(), InventoryCardLayout(), ReadyToUpgrade(),    BoostCard(),           BoostEmptySlot(),
            BoostUpgrade(),   OpenCardStates(),      UpgradeButtonAnim(), RareGemShareElement(), BoostLoadOut()};
}

std::vector<ViewEntry> BoostViews()
{
    // The loadout's tree is built while the loader is in front (a loader job), not in the frame
    // that first shows it: building it and its cards took about 4.5 ms of that frame on one
    // software core.
    return {{"Inventory",
             "Scene_Inventory/Scene_Inventory.csb",
             "CommonState",
             {{"isPopup", true}, {"zDepth", std::string("Near")}}},
            {"BoostLoadOutView",
             "Scene_Boost/Scene_BoostLoadOut.csb",
             "BoostState",
             {{"hasBG", true}, {"preloadView", true}}}};
}

}  // namespace ScreenLayouts
