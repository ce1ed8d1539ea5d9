// The store's layouts: the store popup with its tab buttons and list, the product cells (plain,
// featured, limited-time) with their price button, the limited-time store, the product and chest
// popups with the reward items, the drop-rate popup with its tables, the free-coins, offerwall
// payout, harvest offer and out-of-currency popups. Only node and animation names are fixed by
// the code that binds them; the look is plain coloured panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "tools/assets/DefaultServedTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kStoreBack{25, 35, 70};
// The store's pages cover the whole screen in this colour (the store colour as it looked at 90 %
// over the menu's backdrop), opaque, so that the menu beneath them is not drawn every frame.
const Numbers kStorePageBack{24, 33, 67};
const Numbers kStorePlate{50, 70, 140};
const Numbers kStoreGold{240, 200, 60};
const Numbers kStoreGreen{40, 160, 70};
const Numbers kStoreRed{180, 50, 50};
const Numbers kStorePink{220, 90, 150};
const Numbers kStoreShine{255, 255, 220};
const char* const kShineGlintFrame = "Common/Glint.png";

// The glint the price button's timeline sweeps along its top edge: the band between the plate's
// top (60 points up) and the top of the price's letters (17 points over the plate's middle).
constexpr double kGlintY = 54, kGlintSize = 12;
LayoutNode ShineGlint(const std::string& name)
{
    return FrameImage(name, 0, kGlintY, kGlintSize, kGlintSize, kShineGlintFrame);
}

// The price button as cells and product popups embed it.
LayoutNode PurchaseButton(double x, double y, const std::string& name = "BuyButtonPanel")
{
    LayoutNode button = Screen("Layout", name, "ProductBuyButton");
    button.Set("size", Numbers{180, 90}).Set("position", Numbers{x, y}).Set("anchor", Numbers{0.5, 0.5});
    LayoutNode buy = Make("Button", "BuyButton");
    buy.Set("size", Numbers{180, 60}).Set("position", Numbers{90, 30}).Set("anchor", Numbers{0.5, 0.5});
    buy.Set("ignoreSize", false).Set("touchEnabled", true).Set("disabledColor", kDisabledButtonTint);
    buy.Add(Panel("BuyButton_Plate", 0, 0, 180, 60, kStoreGreen));
    // The shine, a glint, runs along the button's top edge, clear of its label and middle.
    buy.Add(ShineGlint("Image_BuyShine"));
    button.Add(std::move(buy));
    LayoutNode buyPanel = Area("Panel_BuyButton", 90, 30, 180, 60);
    buyPanel.Add(Image("CurrencyImage", 30, 30, 36, 36, kStoreGold)
                     .FilledAtRunTime("the price currency's icon the buy button loads"));
    buyPanel.Add(Label("PriceText", "", 90, 30, 26));
    button.Add(std::move(buyPanel));
    LayoutNode strike = Area("Panel_StrikeOut", 90, 75, 180, 30);
    strike.Add(Image("StruckOutCurrencyImage", 30, 15, 24, 24, kStoreGold)
                   .FilledAtRunTime("the price currency's icon the buy button loads"));
    LayoutNode struckPanel = Panel("StruckOutPanel", 40, 5, 100, 20, kStoreRed, 80);
    struckPanel.Add(Label("StruckOutPriceText", "", 50, 10, 18));
    strike.Add(std::move(struckPanel));
    button.Add(std::move(strike));
    LayoutNode watch = ButtonNode("WatchAdButton", "Text_WatchAd", "WATCH", 90, 30, 180, 60, kStorePink);
    watch.children.insert(watch.children.begin() + 1,
                          ShineGlint("Image_WatchShine"));
    button.Add(watch.Set("visible", false));
    return button;
}

// A sweep of `node` across a plate `width` wide, from `start` to `end` (looped, it starts over).
Track Sweep(const std::string& node, int start, int end, double width, double y)
{
    return Track{node, "position", {{start, Numbers{0, y}}, {end, Numbers{width, y}}}};
}

// A node shown or hidden from each frame given on (a timeline holds a visibility until its next
// keyframe).
Track Shown(const std::string& node, std::vector<std::pair<int, bool>> from)
{
    Track track{node, "visible", {}};
    for (const auto& [frame, visible] : from) track.frames.push_back({frame, visible});
    return track;
}

// The price button's own file: its timeline's two looks. The default look sweeps a shine across
// the buy button; the watch-ad look shows the watch-ad button in its place with its own shine.
// (The button is a node of each embedding layout; only its timeline comes from here.)
Layout PurchaseButtonLayer()
{
    Layout layout{"Scene_Store/Layer_PurchaseButton.csb", PurchaseButton(90, 45, "PurchaseButton"), 121, {}, {}};
    layout.animations = {{"animation_PurchaseDefault", 0, 60}, {"animation_WatchAD", 61, 121}};
    layout.tracks = {Sweep("Image_BuyShine", 0, 60, 180 - kGlintSize, kGlintY),
                     Sweep("Image_WatchShine", 61, 121, 180 - kGlintSize, kGlintY),
                     Shown("BuyButton", {{0, true}, {61, false}}), Shown("WatchAdButton", {{0, false}, {61, true}})};
    return layout;
}

// A popup over the whole design area, behind it a dimming backdrop.
Layout DimmedPopup(const std::string& file, const std::string& name, const std::string& customClass, int duration = 0)
{
    Layout layout{file, Screen("Layout", name, customClass), duration, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 160));
    return layout;
}

// One page of the store: its sale banner over the list of its cells, the two cell templates that
// give the cells their sizes, the loader and scrim shown until the page is first filled, its help
// button and Close.
LayoutNode StorePage(const std::string& panel, const std::string& help)
{
    LayoutNode page = Area(panel, 0, 0, 640, 830, Numbers{0, 0});
    LayoutNode banner = Panel("HappyHour_BG", 20, 770, 600, 50, kStorePink);
    banner.Add(Label("Text_Store_0", "", 320, 25, 24));
    banner.Add(FrameImage("Layer_HappyHourTimerIcon", 30, 25, 34, 34, kStoreTimerIconFrame));
    page.Add(std::move(banner));
    LayoutNode list = Make("ScrollView", "ScrollView_Item");
    list.Set("size", Numbers{600, 560}).Set("position", Numbers{20, 130}).Set("direction", std::string("vertical"));
    list.Set("innerSize", Numbers{600, 560});
    page.Add(std::move(list));
    page.Add(Area("Layer_Feature_Item", 320, 410, 600, 150));
    page.Add(Area("Layer_Item", 320, 410, 600, 150));
    page.Add(TintedImage("Panel_Scrim", 320, 410, 600, 560, kStoreBack).Set("opacity", 160.0));
    // The loader's ring is the body its timeline (Layer_Loading) turns.
    LayoutNode loader = Sized("Node", "Loader", 320, 410, 60, 60);
    loader.Add(FrameImage("Layer_Loading_Body", 30, 30, 60, 60, "Scene_Store/Loader.png"));
    page.Add(std::move(loader));
    page.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 320, 65, 200, 70, kStoreRed));
    page.Add(ButtonNode(help, "Text_" + help, "?", 570, 65, 60, 60, kStorePlate));
    return page;
}

// A tab button with its "new" tag in the corner.
LayoutNode StoreTabButtonNode(const std::string& name, const std::string& label, double x)
{
    LayoutNode button = ButtonNode(name, "Text_" + name, label, x, 35, 120, 60, kStorePlate);
    button.Add(NewTag(110, 48, kStoreRed));
    return button;
}

Layout StoreScene()
{
    Layout layout{"Scene_Store/Scene_Store.csb", Screen("Layout", "Store", "StoreScene"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kStorePageBack));
    // The pages, one per product type, turned by the tab buttons (or a swipe).
    LayoutNode pages = Sized("PageView", "PageView_Items", 320, 415, 640, 830);
    pages.Set("scrollTime", 0.3);
    pages.Add(StorePage("Panel_Chips", "Btn_Help_GoldBars"));
    pages.Add(StorePage("Panel_Chests", "Btn_Help_Chests"));
    pages.Add(StorePage("Panel_Coins", "Btn_Help_Coins"));
    pages.Add(StorePage("Panel_Spins", "Btn_Help_Spins"));
    layout.root.Add(std::move(pages));
    LayoutNode buttons = Sized("PageView", "PageView_Buttons", 320, 730, 640, 70);
    LayoutNode row = Area("Panel_TabButtons", 0, 0, 640, 70, Numbers{0, 0});
    const char* const tabs[] = {"Layer_Btn_Chips", "Layer_Btn_Chests", "Layer_Btn_Coins", "Layer_Btn_Spins"};
    const char* const labels[] = {"BARS", "CHESTS", "COINS", "SPINS"};
    for (int i = 0; i < 4; ++i) row.Add(StoreTabButtonNode(tabs[i], labels[i], 95 + 150 * i));
    buttons.Add(std::move(row));
    layout.root.Add(std::move(buttons));
    // The offerwall's row, copied to the top of the chest page when the offerwall is on.
    LayoutNode offerwall = Panel("Offerwall_Element", 0, 0, 600, 80, kStoreGreen);
    offerwall.Set("touchEnabled", true);
    offerwall.Add(Label("Text_Offerwall", "FREE SHARDS", 300, 40, 26));
    layout.root.Add(offerwall.Set("visible", false));
    return layout;
}

// The loader's turning of a store page that is not filled yet.
Layout StoreLoading()
{
    Layout layout{"Scene_Store/Layer_Loading.csb", Make("Node", "Layer_Loading"), 40, {}, {}};
    layout.root.Set("size", Numbers{60, 60});
    layout.root.Add(Sized("Node", "Layer_Loading_Body", 30, 30, 60, 60));
    layout.animations = {{"animation_loading", 0, 40}};
    layout.tracks.push_back(Track{"Layer_Loading_Body", "rotation", {{0, 0.0}, {40, 360.0}}});
    return layout;
}

// A product cell; the featured and limited-time cells are the same cell under their own class.
Layout StoreItem(const std::string& file = "Scene_Store/Layer_Item.csb",
                 const std::string& customClass = "StoreDialogElement")
{
    Layout layout{file, Screen("Layout", "StoreItem", customClass), 20, {}, {}};
    layout.root.Set("size", Numbers{600, 150}).Set("anchor", Numbers{0, 0});
    LayoutNode item = Panel("Panel_Item", 0, 0, 600, 150, kStorePlate);
    item.Set("touchEnabled", true);
    // A white plate under the cell's content, tinted to the store's plate colour: the free look
    // changes its tint (a node's colour reaches its children, so the cell itself is not tinted).
    item.Add(Panel("Panel_ItemTint", 0, 0, 600, 150, Numbers{255, 255, 255}).Set("color", kStorePlate));
    item.Add(Image("ProductImage", 70, 75, 110, 110, Numbers{255, 255, 255})
                 .FilledAtRunTime("the product's picture the store loads"));
    item.Add(Image("Image_Offer_PatternBG", 300, 75, 600, 150, kStorePlate)
                 .FilledAtRunTime("the offer's downloaded pattern")
                 .Set("visible", false));
    item.Add(Label("ProductTitle", "", 280, 110, 28));
    // The served descriptions (the longest of the default data's), shrunk into the room between
    // the product's picture and its buy button.
    item.Add(Label("ProductDescription", "", 265, 70, 20)
                 .Set("areaSize", Numbers{270, 28})
                 .Set("overflow", std::string("shrink"))
                 .Set("hAlign", std::string("center"))
                 .Set("vAlign", std::string("center"))
                 .Shows({TavoDefaults::kFreeCoinsDescription, TavoDefaults::kLimitedCoinsDescription,
                         TavoDefaults::kFreeMysteryChestDescription}));
    LayoutNode offer = Area("OfferTextContainer", 280, 30, 300, 30);
    offer.Add(Label("OfferText", "", 150, 15, 18));
    item.Add(std::move(offer));
    item.Add(Label("WatchAdDescription", "", 280, 30, 18).Set("visible", false));
    LayoutNode ribbon = Panel("ProductLabelPanel", 0, 120, 120, 30, kStoreRed);
    ribbon.Add(Label("ProductLabelText", "", 60, 15, 18));
    item.Add(std::move(ribbon));
    item.Add(ButtonNode("Button_i", "Text_i", "i", 140, 125, 30, 30, kStorePlate, 22));
    item.Add(PurchaseButton(495, 75));
    layout.root.Add(std::move(item));
    // Both looks loop. A product for sale keeps the store's plate; a free one tints its plate
    // green and beats its picture, inviting the tap.
    layout.duration = 59;
    layout.animations = {{"animation_PurchasableProduct", 0, 19}, {"animation_FreeProduct", 20, 59}};
    const Numbers freeGreen{45, 130, 80}, freeBright{70, 170, 100};
    layout.tracks.push_back(
        RangeTrack(layout, "Panel_ItemTint", "color", kStorePlate,
                   {{"animation_FreeProduct", {{0, freeGreen}, {20, freeBright}, {39, freeGreen}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "ProductImage", "scale", Numbers{1, 1},
                   {{"animation_FreeProduct", {{0, Numbers{1, 1}}, {20, Numbers{1.1, 1.1}}, {39, Numbers{1, 1}}}}}));
    return layout;
}

Layout FreeCoinsPopup()
{
    Layout layout = DimmedPopup("Scene_Offerwall/Scene_Offerwall.csb", "OfferWallPopup", "CSFreeCoinsPopup", 150);
    layout.root.Add(Panel("Panel_FreeCoins", 70, 250, 500, 460, kStorePlate));
    layout.root.Add(Label("Text_FreeCoinsTitle", "FREE COINS", 320, 660, 40));
    // Rays turning behind the box: a square's quarter turn loops without a seam.
    layout.root.Add(Panel("Image_OfferRays", 320, 520, 170, 170, kStoreShine, 90).Set("anchor", Numbers{0.5, 0.5}));
    layout.root.Add(
        FrameImage("Btn_Gacha_Box_close", 320, 520, 140, 140, "Scene_Store/GachaBox.png").Set("touchEnabled", true));
    layout.root.Add(Label("Txt_CoinsEarned", "", 320, 430, 34));
    // Above CANCEL, clear of it.
    layout.root.Add(ButtonNode("Btn_WatchAd", "Text_WatchAd", "WATCH", 200, 345, 180, 70, kStoreGreen));
    layout.root.Add(ButtonNode("Btn_BankIt", "Text_BankIt", "BANK IT", 440, 345, 180, 70, kStoreGold));
    layout.root.Add(ButtonNode("Btn_Cancel", "Text_Cancel", "CANCEL", 320, 280, 180, 50, kStoreRed));
    // The offer turns the rays slowly; a reward ready to be tapped turns them fast and beats the
    // box; the reveal holds the box and grows the earned amount in.
    layout.animations = {{"animation_Offer", 0, 60}, {"animation_RewardTap", 61, 100}, {"animation_RewardReveal", 101, 150}};
    layout.tracks = {Track{"Image_OfferRays", "rotation", {{0, 0.0}, {60, 90.0}, {61, 0.0}, {100, 90.0}, {101, 0.0}}},
                     Track{"Btn_Gacha_Box_close", "scale",
                           {{0, Numbers{1, 1}}, {61, Numbers{1, 1}}, {80, Numbers{1.2, 1.2}}, {100, Numbers{1, 1}}}},
                     Track{"Txt_CoinsEarned", "scale", {{0, Numbers{1, 1}}, {101, Numbers{0.2, 0.2}}, {130, Numbers{1.3, 1.3}}, {150, Numbers{1, 1}}}}};
    return layout;
}

Layout ProductInfoPopup()
{
    Layout layout = DimmedPopup("Scene_Store/Scene_ProductInfo.csb", "ProductInfo", "StoreItemPurchasePopup");
    layout.root.Add(Panel("Panel_ProductInfo", 70, 280, 500, 420, kStorePlate));
    layout.root.Add(
        Image("ProductImage", 320, 590, 120, 120, kStoreGold).FilledAtRunTime("the product's picture the store loads"));
    layout.root.Add(Label("ProductTitle", "", 320, 490, 32));
    layout.root.Add(Label("ProductDescription", "", 320, 440, 22));
    layout.root.Add(PurchaseButton(320, 360));
    layout.root.Add(ButtonNode("ButtonClose", "Text_Close", "X", 540, 670, 50, 50, kStoreRed));
    return layout;
}

// The limited-time store: a sale banner with its countdown over one list of cells.
Layout LimitedTimeStore()
{
    Layout layout{"Scene_Store/Scene_LTO.csb", Screen("Layout", "LTOStore", "LTOStoreScene"), 180, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kStorePageBack));
    LayoutNode banner = Panel("SaleOfferBannerPanel", 20, 720, 600, 90, kStorePink);
    banner.Add(Panel("Image_BannerShine", 0, 76, 20, 14, kStoreShine, 120));
    banner.Add(Label("SaleOfferBannerText", "", 320, 45, 26));
    // The clock's tick beats the icon's body.
    LayoutNode timer = Sized("Node", "Layer_HappyHourTimerIcon", 40, 45, 40, 40);
    LayoutNode body = Sized("Node", "Layer_ClockTick_Body", 20, 20, 40, 40);
    body.Add(FrameImage("Image_TimerIcon", 20, 20, 40, 40, kStoreTimerIconFrame));
    timer.Add(std::move(body));
    banner.Add(std::move(timer));
    layout.root.Add(std::move(banner));
    LayoutNode list = Make("ScrollView", "ScrollView_Item");
    list.Set("size", Numbers{600, 560}).Set("position", Numbers{20, 130}).Set("direction", std::string("vertical"));
    list.Set("innerSize", Numbers{600, 560});
    layout.root.Add(std::move(list));
    layout.root.Add(Area("DummyLTOItem", 20, 0, 600, 150, Numbers{0, 0}));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 320, 65, 200, 70, kStoreRed));
    // Each entry look sweeps a shine along the banner's top, the fewer offers the slower.
    layout.animations = {{"animation_1Entry", 0, 60}, {"animation_2Entries", 61, 110}, {"animation_default", 111, 150}};
    layout.tracks = {Track{"Image_BannerShine", "position",
                           {{0, Numbers{0, 76}}, {60, Numbers{580, 76}}, {61, Numbers{0, 76}}, {110, Numbers{580, 76}},
                            {111, Numbers{0, 76}}, {150, Numbers{580, 76}}}}};
    return layout;
}

// One currency reward: its icon and amount.
Layout CurrencyReward()
{
    Layout layout{"Common/Layer_CurrencyReward.csb", Screen("Layout", "CurrencyReward", "CurrencyRewardUIItem"), 60,
                  {}, {}};
    layout.root.Set("size", Numbers{110, 110}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_CurrencyPlate", 0, 0, 110, 110, kStoreBack));
    layout.root.Add(Image("CurrencyImage", 55, 70, 50, 50, kStoreGold).FilledAtRunTime("the reward currency's icon"));
    layout.root.Add(Label("Amount", "", 55, 22, 20));
    // The scaled look beats the currency's picture; the information look holds it still, a size
    // up, over a plate lit for reading.
    layout.animations = {{"animation_Scaled", 0, 40}, {"animation_Info", 41, 60}};
    layout.tracks = {
        RangeTrack(layout, "CurrencyImage", "scale", Numbers{1, 1},
                   {{"animation_Scaled", {{0, Numbers{1, 1}}, {20, Numbers{1.25, 1.25}}, {40, Numbers{1, 1}}}},
                    {"animation_Info", {{0, Numbers{1.15, 1.15}}}}}),
        RangeTrack(layout, "Panel_CurrencyPlate", "opacity", 255.0, {{"animation_Info", {{0, 200.0}}}})};
    return layout;
}

// The small currency reward of the tournament lists: icon left, amount right.
Layout CurrencyRewardSmall()
{
    Layout layout{"Common/Layer_CurrencyRewardSmall.csb",
                  Screen("Layout", "CurrencyRewardSmall", "CurrencyRewardSmallUIItem"), 0, {}, {}};
    layout.root.Set("size", Numbers{160, 44}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Image("Image_Currency", 22, 22, 36, 36, kStoreGold).FilledAtRunTime("the reward currency's icon"));
    layout.root.Add(Label("Text_Currency", "", 100, 22, 20));
    return layout;
}

// One rare-gem reward: the gem's picture, how many, and the exclusive tag.
Layout RareGemReward()
{
    Layout layout{"Common/Layer_RareGemReward.csb", Screen("Layout", "RareGemReward", "GemRewardUIItem"), 0, {}, {}};
    layout.root.Set("size", Numbers{110, 110}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_GemPlate", 0, 0, 110, 110, kStoreBack));
    layout.root.Add(
        Image("GemImage", 55, 65, 60, 60, kStorePink).FilledAtRunTime("the rare gem's picture the reward loads"));
    layout.root.Add(Label("GemCountText", "", 55, 18, 20));
    layout.root.Add(FrameImage("ExclusiveTag", 90, 95, 30, 16, "Scene_Store/ExclusiveTag.png"));
    return layout;
}

// The chest popup: the product popup with rows of what the chest holds.
Layout ChestInfoPopup()
{
    Layout layout = DimmedPopup("Scene_Store/Scene_ItemInfo.csb", "ChestInfo", "StoreItemChestPurchasePopup", 180);
    layout.root.Add(Panel("Panel_ProductInfo", 40, 170, 560, 620, kStorePlate));
    layout.root.Add(
        Image("ProductImage", 320, 700, 110, 110, kStoreGold).FilledAtRunTime("the product's picture the store loads"));
    layout.root.Add(Label("ProductTitle", "", 320, 620, 32));
    layout.root.Add(Label("ProductDescription", "", 320, 580, 20));
    layout.root.Add(Area("CurrencyRewardContainer", 60, 440, 520, 110, Numbers{0, 0}));
    layout.root.Add(Area("GemContainer", 60, 290, 520, 110, Numbers{0, 0}));
    layout.root.Add(Area("DummyCurrencyReward", 0, 0, 110, 110, Numbers{0, 0}));
    layout.root.Add(Area("DummyRareGemReward", 0, 0, 110, 110, Numbers{0, 0}));
    layout.root.Add(Area("Panel_Root", 0, 0, 640, 960, Numbers{0, 0}));
    layout.root.Add(PurchaseButton(320, 220));
    layout.root.Add(ButtonNode("ButtonClose", "Text_Close", "X", 570, 760, 50, 50, kStoreRed));
    // Played once as the popup opens: the chest's picture grows in and what it holds (the items
    // over the root panel) fades in with it. The three looks differ only in their length here.
    layout.animations = {{"animation_Currencies", 0, 60}, {"animation_Dudu", 61, 120}, {"animation_Both", 121, 180}};
    const auto grow = [](int at) {
        return std::vector<Keyframe>{{at, Numbers{0.3, 0.3}}, {at + 40, Numbers{1.1, 1.1}}, {at + 59, Numbers{1, 1}}};
    };
    Track picture{"ProductImage", "scale", grow(0)};
    for (int at : {61, 121})
        for (const Keyframe& k : grow(at)) picture.frames.push_back(k);
    layout.tracks = {std::move(picture),
                     Track{"Panel_Root", "opacity",
                           {{0, 0.0}, {60, 255.0}, {61, 0.0}, {120, 255.0}, {121, 0.0}, {180, 255.0}}}};
    return layout;
}

// One row of a drop table: the gem's picture and its chance.
Layout LootBoxItem()
{
    Layout layout{"Scene_Store/Layer_LootBoxItem.csb", Screen("Layout", "LootBoxItem", "CLLootBoxUIItem"), 0, {}, {}};
    layout.root.Set("size", Numbers{220, 50}).Set("anchor", Numbers{0, 0});
    layout.root.Add(
        Image("Image_RG", 30, 25, 40, 40, kStorePink).FilledAtRunTime("the rare gem's picture the chest's list loads"));
    layout.root.Add(Label("Text_RGWeight", "", 140, 25, 22));
    return layout;
}

LayoutNode LootBoxRow(const std::string& name, double y)
{
    LayoutNode row = Make("ProjectNode", name);
    row.Set("file", std::string("Scene_Store/Layer_LootBoxItem.csb")).Set("position", Numbers{10, y});
    return row;
}

// A drop table: its header over four rows.
Layout DropRateTable()
{
    Layout layout{"Scene_Store/Layer_DroprateTable.csb", Screen("Layout", "DropRateTable", "CLLootBoxTable"), 0, {},
                  {}};
    layout.root.Set("size", Numbers{240, 270}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Label("Text_Header", "", 120, 245, 22));
    for (int i = 0; i < 4; ++i)
        layout.root.Add(LootBoxRow("FileNode_Item" + std::to_string(i + 1), 170 - 55 * i));
    return layout;
}

// The drop-rate popup: currency columns, the drop tables and the price button.
Layout DropRateInfoPopup()
{
    Layout layout = DimmedPopup("Scene_Store/Scene_Droprateinfo.csb", "DropRateInfo", "CSDropRateInfo");
    layout.root.Add(Panel("Panel_DropRate", 40, 130, 560, 700, kStorePlate));
    layout.root.Add(
        Image("ProductImage", 320, 750, 90, 90, kStoreGold).FilledAtRunTime("the product's picture the store loads"));
    layout.root.Add(Label("ProductTitle", "", 320, 680, 30));
    LayoutNode currencies = Area("Panel_CurrencyReward", 60, 540, 520, 110, Numbers{0, 0});
    currencies.Add(Area("FileNode_LayerCurrencyReward", 0, 0, 110, 110, Numbers{0, 0}));
    layout.root.Add(std::move(currencies));
    LayoutNode tables = Area("Panel_TableParent", 80, 250, 480, 270, Numbers{0, 0});
    LayoutNode first = Make("ProjectNode", "FileNode_DummyTable");
    first.Set("file", std::string("Scene_Store/Layer_DroprateTable.csb")).Set("position", Numbers{0, 0});
    tables.Add(std::move(first));
    layout.root.Add(std::move(tables));
    layout.root.Add(Panel("Panel_GridLineMidTop", 80, 525, 480, 2, Numbers{200, 200, 220}));
    layout.root.Add(Panel("Panel_GridLineMid", 319, 250, 2, 270, Numbers{200, 200, 220}));
    layout.root.Add(Label("Text_RewardRGCount", "", 320, 225, 24));
    layout.root.Add(PurchaseButton(320, 175, "FileNode_PurchaseButton"));
    layout.root.Add(ButtonNode("ButtonClose", "Text_Close", "X", 570, 800, 50, 50, kStoreRed));
    return layout;
}

// The offerwall's payout: the shards it paid and the way to the store.
Layout OfferwallRewardsPopup()
{
    Layout layout = DimmedPopup("Scene_Offerwall/Scene_OfferwallRewards.csb", "OfferwallRewardsReceived",
                                "CSOfferwallRewardsReceived");
    layout.root.Add(Panel("Panel_Offerwall", 70, 330, 500, 300, kStorePlate));
    layout.root.Add(Label("Text_ShardsCount", "", 320, 540, 40));
    layout.root.Add(ButtonNode("Btn_Store", "Text_Store", "STORE", 210, 410, 180, 70, kStoreGreen));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 430, 410, 180, 70, kStoreRed));
    return layout;
}

// A price of the harvest view: a panel with its coin amount.
LayoutNode HarvestPrice(const std::string& name, double x, double y, Numbers colour)
{
    LayoutNode panel = Panel(name, x, y, 200, 50, std::move(colour));
    panel.Add(Label("Text_Coin", "", 100, 25, 26));
    return panel;
}

// The rays of light turning behind an offered picture: six pale bars crossed at its middle make
// twelve rays, so a twelfth of a turn loops without a seam.
constexpr int kGodraysLoopFrames = 120;

Layout GodraysLayer()
{
    LayoutNode root = Make("Node", "Layer_Godrays");
    LayoutNode rays = Make("Node", "Node_Rays");
    for (int ray = 0; ray < 6; ++ray)
        rays.Add(Panel("Image_Ray" + std::to_string(ray + 1), 0, 0, 330, 30, kStoreShine, 70)
                     .Set("anchor", Numbers{0.5, 0.5})
                     .Set("rotation", 30.0 * ray));
    root.Add(std::move(rays));
    Layout layout{"Common/Layer_Godrays.csb", std::move(root), kGodraysLoopFrames, {}, {}};
    layout.animations = {{"animation_godrays_loop", 0, kGodraysLoopFrames}};
    layout.tracks = {Track{"Node_Rays", "rotation", {{0, 0.0}, {kGodraysLoopFrames, 30.0}}}};
    return layout;
}

// The rare-gem offer before a round.
Layout HarvestViewPopup()
{
    Layout layout = DimmedPopup("Scene_Harvest/Scene_HarvestView.csb", "HarvestView", "CSHarvestViewPopup");
    layout.root.Add(Panel("Panel_Harvest", 40, 170, 560, 640, kStorePlate));
    // The rays behind the gem's picture, turned by their own file's timeline.
    layout.root.Add(Make("ProjectNode", "FileNode_Godrays")
                        .Set("file", std::string("Common/Layer_Godrays.csb"))
                        .Set("position", Numbers{320, 640}));
    LayoutNode holder = Area("Panel_GemHolder", 320, 640, 160, 160);
    // Hidden until the gem's picture loads, and then drawn in its own colours (an image's colour
    // tints its picture).
    holder.Add(
        Image("Gem_Image", 80, 80, 140, 140, Numbers{255, 255, 255}).FilledAtRunTime("the offered rare gem's picture"));
    layout.root.Add(std::move(holder));
    // The limited-time tag stands left of the X (545..595), clear of it.
    layout.root.Add(FrameImage("LTO_Image", 490, 760, 80, 40, "Scene_Harvest/LTO_Tag.png"));
    layout.root.Add(Label("Text_GemName", "", 320, 530, 34));
    // The streak's message is longer than the plate is wide: it wraps, centred, within it.
    layout.root.Add(
        Label("Text_GemInfo", "", 320, 480, 20).Set("areaSize", Numbers{520, 0}).Set("hAlign", std::string("center")));
    layout.root.Add(HarvestPrice("Panel_Base_Price", 110, 390, kStoreBack));
    layout.root.Add(HarvestPrice("Panel_Streak_Price", 330, 390, kStoreGold));
    layout.root.Add(HarvestPrice("Panel_Current_Price", 220, 390, kStoreGold));
    layout.root.Add(Bar("Progress_Bar", 320, 360, 400, 16, kStorePink));
    layout.root.Add(ButtonNode("Btn_ActivateNow", "Text_ActivateNow", "ACTIVATE", 200, 270, 200, 70, kStoreGreen));
    layout.root.Add(ButtonNode("Btn_NoThanks", "Text_NoThanks", "NO THANKS", 440, 270, 200, 70, kStorePlate));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 570, 780, 50, 50, kStoreRed));
    return layout;
}

Layout OutOfCurrencyPopup()
{
    Layout layout = DimmedPopup("Common/Scene_OutOfCurrency.csb", "OutofCurrency", "CSOutOfCurrencyPopup");
    layout.root.Add(Panel("Panel_OutOfCurrency", 70, 330, 500, 300, kStorePlate));
    layout.root.Add(Label("Text_Title", "", 320, 590, 34));
    layout.root.Add(
        Image("Image_Item", 320, 520, 70, 70, Numbers{240, 200, 60}).FilledAtRunTime("the missing currency's icon"));
    layout.root.Add(ButtonNode("Btn_Store", "Text_Store", "STORE", 210, 410, 180, 70, kStoreGreen));
    layout.root.Add(Label("Text_Or", "OR", 320, 410, 24));
    layout.root.Add(ButtonNode("Btn_EarnNow", "Text_EarnNow", "EARN NOW", 430, 410, 180, 70, kStoreGreen));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 545, 605, 50, 50, kStoreRed));
    return layout;
}

}  // namespace

std::vector<Layout> StoreLayouts()
{
    return {StoreScene(),
            StoreLoading(),
            StoreItem(),
            PurchaseButtonLayer(),
            FreeCoinsPopup(),
            ProductInfoPopup(),
            OutOfCurrencyPopup(),
            CurrencyReward(),
            CurrencyRewardSmall(),
            RareGemReward(),
            ChestInfoPopup(),
            StoreItem("Scene_Store/Layer_Feature_Item.csb", "StoreDialogFeaturedElement"),
            StoreItem("Scene_Store/Layer_LTO_Item.csb", "LTOStoreDialogElement"),
            LimitedTimeStore(),
            LootBoxItem(),
            DropRateTable(),
            DropRateInfoPopup(),
            OfferwallRewardsPopup(),
            GodraysLayer(),
            HarvestViewPopup()};
}

std::vector<ViewEntry> StoreViews()
{
    return {
        {"Store", "Scene_Store/Scene_Store.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"showCurrencyPanel", true}}},
        {"LTOStore", "Scene_Store/Scene_LTO.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"showCurrencyPanel", true}}},
        {"OfferWallPopup", "Scene_Offerwall/Scene_Offerwall.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"showCurrencyPanel", true}}},
        {"StandaloneProductInfo", "Scene_Store/Scene_ProductInfo.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"ChestInfo", "Scene_Store/Scene_ItemInfo.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"DropRateInfo", "Scene_Store/Scene_Droprateinfo.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"OfferwallRewardsReceived", "Scene_Offerwall/Scene_OfferwallRewards.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"HarvestView", "Scene_Harvest/Scene_HarvestView.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"showCurrencyPanel", true}}},
        {"OutofCurrency", "Common/Scene_OutOfCurrency.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
    };
}

}  // namespace ScreenLayouts
