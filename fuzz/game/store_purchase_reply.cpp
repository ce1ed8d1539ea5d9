// fuzz-deps: krusp_store
// Arbitrary bytes as the game server's answer to a currency purchase or a
// claim. Applying it must never crash, must end the purchase, and must leave
// every reward amount it granted readable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/InternalPurchaseGateway.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "game/features/store/StoreHost.h"

namespace {

// Parses the input once as JSON and passes that one reply to the gateway for four purchases in
// turn: three fixed products and a null one. They share one currency manager, observer and
// granter, so whatever one purchase leaves there is in place for the next. The host offers no
// network service or URL manager, so the reply arrives by a direct call to the gateway.
class FuzzStoreHost : public Tavo::IStoreHost {
public:
    bool IsNetworkReachable() const override { return true; }
    Tavo::INetworkServiceManager* GetNetworkService() override { return nullptr; }
    std::shared_ptr<Tavo::URLManager> GetUrlManager() override { return nullptr; }
    // The task is taken by value and destroyed on return, so nothing handed over here ever runs.
    void AddTaskSequence(const std::string&, std::unique_ptr<Tavo::IDataTask>) override {}
    double GetAppTime() const override { return 0.0; }
    std::string CreateUuid() override { return "00000000-0000-0000-0000-000000000000"; }
    void ShowRewardedAd(int32_t, const std::string&, std::function<void(bool)>) override {}
};

std::unique_ptr<Tavo::ProductInfo> FuzzProduct(const char* json)
{
    std::string text(json);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Tavo::StructuredData record;
    Tavo::JsonReader reader;
    auto product = std::make_unique<Tavo::ProductInfo>();
    // Text that does not parse leaves the product default-constructed, never null.
    if (reader.Parse(buffer.data(), buffer.data() + text.size(), record, nullptr))
        product->Deserialize(record.GetRoot());
    return product;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> buffer(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    // With size 0 the buffer still holds one element, so data() is a valid pointer; the zero byte
    // itself lies outside the range given to Parse.
    buffer.push_back('\0');
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    if (!reader.Parse(buffer.data(), buffer.data() + size, reply, nullptr))
        return 0;

    // Built on the first input that parses and kept for later ones, while the managers below are
    // new for each input.
    static FuzzStoreHost host;
    static const auto coins =
        FuzzProduct(R"({"sku":"g1","type":"coins","cost":[{"currencyType":"currency1","price":"30"}]})");
    static const auto board = FuzzProduct(R"({"sku":"pb","type":"premiumboard","price_usd":"2"})");
    static const auto chest = FuzzProduct(R"({"sku":"ch","type":"chest","cost":[{"currencyType":"coins","price":"0"}]})");

    Tavo::CurrencyManager currencies;
    Tavo::ProductCatalogue catalogue;
    Tavo::PurchaseObserver observer(host, currencies);
    Tavo::PurchaseRewardGranter granter(host, currencies, observer);
    Tavo::InternalPurchaseGateway gateway(host, catalogue, observer, granter, currencies);
    Tavo::ProductInfo* products[] = {coins.get(), board.get(), chest.get(), nullptr};
    // Serves as both the id suffix and the kind argument: coins get TX0 and 0, the null product
    // TX3 and 3.
    int32_t kind = 0;
    for (Tavo::ProductInfo* product : products) {
        Tavo::PurchaseInfo* purchase = observer.CreatePurchase(product, "TX" + std::to_string(kind), kind, "", "");
        gateway.OnInternalPurchaseResponse(purchase, &reply);
        // Checked right after the call, since nothing later in the loop would finish a purchase
        // left waiting.
        if (!purchase->IsFinished())
            __builtin_trap();
        for (const auto* element : purchase->GetRewards())
            (void)purchase->GetRewardAmount(element->GetType());
        ++kind;
    }
    if (const auto* root = reply.GetRoot()) {
        Tavo::PurchaseInfo parsed(nullptr, "TX", 0, "");
        Tavo::PurchaseRewardGranter::ParseRewards(parsed, *root);
    }
    for (int32_t type = 0; type < Tavo::CurrencyManager::kCurrencyCount; ++type)
        (void)currencies.GetBalance(type);
    return 0;
}
