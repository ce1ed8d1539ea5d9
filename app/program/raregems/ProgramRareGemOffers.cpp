#include "app/program/raregems/ProgramRareGemOffers.h"

#include <memory>
#include <string>
#include <utility>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "app/application/AppRareGemOffers.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "game/data/RareGemInventory.h"

namespace Tavo {

namespace {

// What a rare-gem offer is worth by game mode: mode 1 (gem, 1, 48), 2 (gem, 2, 96), 3 (gem, 3,
// 0); any other mode offers nothing (empty, 0, -1).
RareGemOfferRecord MakeRareGemOfferRecord(const std::string& gem, int32_t mode)
{
    switch (mode) {
    case 1:
        return {gem, 1, 48};
    case 2:
        return {gem, 2, 96};
    case 3:
        return {gem, 3, 0};
    default:
        return {};
    }
}

// The offers run on the application's game states: entering the offer state makes the state's
// screen, which is also the offer's controller; the screen stays until the offer closes, the
// state is entered again or the offers end with the application.
class ProgramRareGemOffers final : public IRareGemOffers, public QZ::Messaging::IHandler {
public:
    explicit ProgramRareGemOffers(WinJXApp& app) : mApp(app)
    {
        // The dispatcher is the program's, made before the application.
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            if (!dispatcher->IsSubscribed(this, kMsgOfferClosed))
                dispatcher->Subscribe(this, kMsgOfferClosed, 0);
    }
    ~ProgramRareGemOffers() override
    {
        DropOfferScreen();
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            if (dispatcher->IsSubscribed(this, kMsgOfferClosed))
                dispatcher->Unsubscribe(this, kMsgOfferClosed, QZ::Messaging::Dispatcher::kAnyPriority);
    }
    ProgramRareGemOffers(const ProgramRareGemOffers&) = delete;
    ProgramRareGemOffers& operator=(const ProgramRareGemOffers&) = delete;

    void ShowPreGameForMode(int32_t mode) override
    {
        const std::string gem = GemToOffer();
        if (Allowed(gem) && Ask(gem, MakeRareGemOfferRecord(gem, mode), mode != 1 ? 1 : 0))
            return;
        mApp.ShowBoostLoadout("");
    }

    void ProceedToPreGame(int32_t mode) override
    {
        const std::string gem = GemToOffer();
        if (Allowed(gem) && Ask(gem, RareGemOfferRecord(), mode))
            return;
        mApp.ShowBoostLoadout("");
    }

    bool OfferRareGem(const std::string& gem, const RareGemOfferRecord& record, int32_t mode) override
    {
        return Allowed(gem) && Ask(gem, record, mode);
    }

    void OfferRareGemFromInventory(InventoryMap map) override
    {
        const std::string gem = GemToOffer();
        const InventoryEntryKey key = map == InventoryMap::Gifts    ? RareGemInventory::MakeGiftKey(gem)
                                      : map == InventoryMap::Shares ? RareGemInventory::MakeShareKey(gem)
                                                                    : RareGemInventory::MakeGrantKey(gem);
        if (Allowed(gem)) {
            mApp.SetGameState(kStateRareGemOffer);
            auto* controller = dynamic_cast<IRareGemOfferController*>(mOfferScreen);
            if (controller && controller->ShowInventoryOffer(gem, key, map != InventoryMap::Gifts))
                return;
        }
        mApp.ShowBoostLoadout("");
    }

    void OnOfferStateEntered() override
    {
        // An offer left open from an earlier visit goes; it is never leaked.
        DropOfferScreen();
        if (IFrameworkScreenFactory* factory = mApp.GetServices().screenFactory)
            mOfferScreen = factory->CreateRareGemOffer(mApp.GetProxy(), mApp.GetHarvestLaunchFlagA(),
                                                       mApp.GetHarvestLaunchFlagB());
    }

    bool HandleMessage(int32_t messageId, void* payload) override
    {
        (void)payload;
        if (messageId == kMsgOfferClosed)
            DropOfferScreen();
        return false;
    }

private:
    std::string GemToOffer() const
    {
        IRareGemFlow* gems = mApp.GetServices().rareGems;
        return gems ? gems->GetGemToOffer() : std::string();
    }

    bool Allowed(const std::string& gem) const
    {
        const WinJXAppServices& services = mApp.GetServices();
        return !gem.empty() && services.data && services.data->IsFeatureUnlocked("RareGemOfferA") &&
               services.data->IsFeatureUnlocked("RareGemOfferB") && services.isRareGemAvailable(gem);
    }

    // Enters the offer state and asks its controller; true when the offer shows.
    bool Ask(const std::string& gem, const RareGemOfferRecord& record, int32_t mode)
    {
        mApp.SetGameState(kStateRareGemOffer);
        auto* controller = dynamic_cast<IRareGemOfferController*>(mOfferScreen);
        return controller && controller->ShowOffer(gem, record, mode);
    }

    void DropOfferScreen()
    {
        if (IFrameworkScreen* screen = std::exchange(mOfferScreen, nullptr))
            mApp.SafeDeleteWidget(screen);
    }

    WinJXApp& mApp;
    IFrameworkScreen* mOfferScreen = nullptr;
};

}  // namespace

void MakeProgramRareGemOffers(WinJXApp& app, AppFeatureSlot<IRareGemOffers>& offers)
{
    offers.Set(std::make_unique<ProgramRareGemOffers>(app));
}

}  // namespace Tavo
