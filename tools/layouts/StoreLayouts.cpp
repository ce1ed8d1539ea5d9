// The store's layouts: the store popup with its tab buttons and list, the product cell with its
// price button, the product popup, the free-coins popup and the out-of-currency popup. Only node and animation names are fixed by the code
// that binds them; the look is plain coloured panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

namespace {

const Numbers kStoreBack{25, 35, 70};
const Numbers kStorePlate{50, 70, 140};
const Numbers kStoreGold{240, 200, 60};
const Numbers kStoreGreen{40, 160, 70};
const Numbers kStoreRed{180, 50, 50};
const Numbers kStorePink{220, 90, 150};

// The price button as cells and product popups embed it.
LayoutNode PurchaseButton(double x, double y)
{
    LayoutNode button = Screen("Layout", "BuyButtonPanel", "ProductBuyButton");
    button.Set("size", Numbers{180, 90}).Set("position", Numbers{x, y}).Set("anchor", Numbers{0.5, 0.5});
    LayoutNode buy = Make("Button", "BuyButton");
    buy.Set("size", Numbers{180, 60}).Set("position", Numbers{90, 30}).Set("anchor", Numbers{0.5, 0.5});
    buy.Set("ignoreSize", false).Set("touchEnabled", true);
    buy.Add(Panel("BuyButton_Plate", 0, 0, 180, 60, kStoreGreen));
    button.Add(std::move(buy));
    LayoutNode buyPanel = Area("Panel_BuyButton", 90, 30, 180, 60);
    buyPanel.Add(Image("CurrencyImage", 30, 30, 36, 36, kStoreGold));
    buyPanel.Add(Label("PriceText", "", 90, 30, 26));
    button.Add(std::move(buyPanel));
    LayoutNode strike = Area("Panel_StrikeOut", 90, 75, 180, 30);
    strike.Add(Image("StruckOutCurrencyImage", 30, 15, 24, 24, kStoreGold));
    LayoutNode struckPanel = Panel("StruckOutPanel", 40, 5, 100, 20, kStoreRed, 80);
    struckPanel.Add(Label("StruckOutPriceText", "", 50, 10, 18));
    strike.Add(std::move(struckPanel));
    button.Add(std::move(strike));
    LayoutNode watch = ButtonNode("WatchAdButton", "Text_WatchAd", "WATCH", 90, 30, 180, 60, kStorePink);
    button.Add(watch.Set("visible", false));
    return button;
}

Layout StoreScene()
{
    Layout layout{"Scene_Store/Scene_Store.csb", Screen("Layout", "Store", "StoreScene"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kStoreBack, 230));
    layout.root.Add(Label("Text_StoreTitle", "STORE", 320, 800, 44));
    const char* const tabs[] = {"Layer_Btn_Chips", "Layer_Btn_Chests", "Layer_Btn_Coins", "Layer_Btn_Spins"};
    const char* const labels[] = {"BARS", "CHESTS", "COINS", "SPINS"};
    for (int i = 0; i < 4; ++i)
        layout.root.Add(ButtonNode(tabs[i], std::string("Text_") + tabs[i], labels[i], 95 + 150 * i, 730, 140, 60,
                                   kStorePlate));
    LayoutNode list = Make("ScrollView", "ScrollView_Items");
    list.Set("size", Numbers{600, 560}).Set("position", Numbers{20, 130}).Set("direction", std::string("vertical"));
    list.Set("innerSize", Numbers{600, 560});
    layout.root.Add(std::move(list));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 320, 65, 200, 70, kStoreRed));
    return layout;
}

Layout StoreItem()
{
    Layout layout{"Scene_Store/Layer_Item.csb", Screen("Layout", "StoreItem", "StoreDialogElement"), 20, {}, {}};
    layout.root.Set("size", Numbers{600, 150}).Set("anchor", Numbers{0, 0});
    LayoutNode item = Panel("Panel_Item", 0, 0, 600, 150, kStorePlate);
    item.Set("touchEnabled", true);
    item.Add(Image("ProductImage", 70, 75, 110, 110, kStoreGold));
    item.Add(Image("Image_Offer_PatternBG", 300, 75, 600, 150, kStorePlate).Set("visible", false));
    item.Add(Label("ProductTitle", "", 280, 110, 28));
    item.Add(Label("ProductDescription", "", 280, 70, 20));
    LayoutNode offer = Area("OfferTextContainer", 280, 30, 300, 30);
    offer.Add(Label("OfferText", "", 150, 15, 18));
    item.Add(std::move(offer));
    item.Add(Label("WatchAdDescription", "", 280, 30, 18).Set("visible", false));
    LayoutNode ribbon = Panel("ProductLabelPanel", 0, 120, 120, 30, kStoreRed);
    ribbon.Add(Label("ProductLabelText", "", 60, 15, 18));
    item.Add(std::move(ribbon));
    item.Add(ButtonNode("Button_i", "Text_i", "i", 140, 125, 30, 30, kStorePlate));
    item.Add(PurchaseButton(495, 75));
    layout.root.Add(std::move(item));
    layout.animations = {{"animation_PurchasableProduct", 0, 10}, {"animation_FreeProduct", 10, 20}};
    return layout;
}

Layout FreeCoinsPopup()
{
    Layout layout{"Scene_Offerwall/Scene_Offerwall.csb", Screen("Layout", "OfferWallPopup", "CSFreeCoinsPopup"), 40,
                  {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 160));
    layout.root.Add(Panel("Panel_FreeCoins", 70, 250, 500, 460, kStorePlate));
    layout.root.Add(Label("Text_FreeCoinsTitle", "FREE COINS", 320, 660, 40));
    layout.root.Add(Image("Btn_Gacha_Box_close", 320, 520, 140, 140, kStoreGold).Set("touchEnabled", true));
    layout.root.Add(Label("Txt_CoinsEarned", "", 320, 430, 34));
    layout.root.Add(ButtonNode("Btn_WatchAd", "Text_WatchAd", "WATCH", 200, 330, 180, 70, kStoreGreen));
    layout.root.Add(ButtonNode("Btn_BankIt", "Text_BankIt", "BANK IT", 440, 330, 180, 70, kStoreGold));
    layout.root.Add(ButtonNode("Btn_Cancel", "Text_Cancel", "CANCEL", 320, 280, 180, 50, kStoreRed));
    layout.animations = {{"animation_Offer", 0, 10},
                         {"animation_RewardTap", 10, 20},
                         {"animation_RewardReveal", 20, 40}};
    return layout;
}

Layout ProductInfoPopup()
{
    Layout layout{"Scene_Store/Scene_ProductInfo.csb", Screen("Layout", "ProductInfo", "StoreItemPurchasePopup"), 0,
                  {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 160));
    layout.root.Add(Panel("Panel_ProductInfo", 70, 280, 500, 420, kStorePlate));
    layout.root.Add(Image("ProductImage", 320, 590, 120, 120, kStoreGold));
    layout.root.Add(Label("ProductTitle", "", 320, 490, 32));
    layout.root.Add(Label("ProductDescription", "", 320, 440, 22));
    layout.root.Add(PurchaseButton(320, 360));
    layout.root.Add(ButtonNode("ButtonClose", "Text_Close", "X", 540, 670, 50, 50, kStoreRed));
    return layout;
}

Layout OutOfCurrencyPopup()
{
    Layout layout{"Common/Scene_OutOfCurrency.csb", Screen("Layout", "OutofCurrency", "CSOutOfCurrencyPopup"), 0, {},
                  {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 160));
    layout.root.Add(Panel("Panel_OutOfCurrency", 70, 330, 500, 300, kStorePlate));
    layout.root.Add(Label("Text_Title", "", 320, 560, 34));
    layout.root.Add(ButtonNode("Btn_Store", "Text_Store", "STORE", 210, 410, 180, 70, kStoreGreen));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 430, 410, 180, 70, kStoreRed));
    return layout;
}

}  // namespace

std::vector<Layout> StoreLayouts()
{
    return {StoreScene(), StoreItem(), FreeCoinsPopup(), ProductInfoPopup(), OutOfCurrencyPopup()};
}

std::vector<ViewEntry> StoreViews()
{
    return {
        {"Store", "Scene_Store/Scene_Store.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"showCurrencyPanel", true}}},
        {"OfferWallPopup", "Scene_Offerwall/Scene_Offerwall.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"showCurrencyPanel", true}}},
        {"StandaloneProductInfo", "Scene_Store/Scene_ProductInfo.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"ChestInfo", "Scene_Store/Scene_ProductInfo.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"OutofCurrency", "Common/Scene_OutOfCurrency.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
    };
}

}  // namespace ScreenLayouts
