/*
 * Keeps the loaded boost records, the player's loadout and the boosts built for a round in step
 * with one another. LoadCachedConfig fills the record map, and level, cost and unlock queries
 * combine those records with the levels the player object reports. Purchases are checked here and
 * then handed to the upgrade or unlock helper, while loadout edits are written to the player and
 * announced by message. For a round, AssembleRoundBoosts fills the in-round slots first, builds or
 * reuses one boost per playable slot and gives the list to the engine. Built boosts refer to the
 * records, so ReleaseInGameBoosts must run before the records they came from may go.
 */
#include "game/features/boosts/BoostManager.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/features/boosts/InGameBoostAssembly.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/requests/ConfigCacheFile.h"

namespace Tavo {

namespace {

// Title and message, indexed by the error code given to ShowBoostErrorPopup, so the position of a
// row is its meaning and rows must not be reordered. The null rows (codes 6 and 9) hold the place
// of codes that get the general message.
const char* const kErrorTexts[][2] = {
    {"DOWNLOAD IN PROGRESS", "Please be patient while your content downloads."},
    {"WHOOPS!", "You've already selected this Boost."},
    {"WHOOPS!", "Something went wrong while retreiving your Boost data. Please check that you have a strong "
                "internet connection and restart the application."},
    {"WHOOPS!", "Your Boost data appears to be out of sync.Please check that you have a strong internet "
                "connection and restart the application."},
    {"MAX LEVEL", "Boost has already reached max level!"},
    {"LOCKED!", "This Boost is yet to be unlocked!"},
    {nullptr, nullptr},
    {"WHOOPS!", "You have already performed this upgrade."},
    {"WHOOPS!", "You have already unlocked this boost!"},
    {nullptr, nullptr},
    {"NO NETWORK CONNECTION", "Please connect to a network in order to access this feature."},
};

bool ValidSlot(int32_t slot)
{
    return slot >= 0 && slot < BoostManager::kSlotCount;
}

} // namespace

// A replaced document together with its records. They are retired as a pair because the records
// point into the document, and the boosts still in play point at the records.
struct BoostManager::Retired {
    std::unique_ptr<StructuredData> document;
    boostV2::ConfigMap configs;
};

BoostManager::BoostManager()
    : mUpgrade(std::make_unique<BoostUpgradeManager>(*this)), mUnlock(std::make_unique<BoostUnlockManager>(*this))
{
}

BoostManager::~BoostManager()
{
    // Runs while the maps and documents still exist, so the engine is told to forget the boosts
    // before member destruction frees them.
    ReleaseInGameBoosts();
}

BoostManager& BoostManager::GetInstance()
{
    static BoostManager instance;
    return instance;
}

void BoostManager::SetServices(BoostManagerServices services)
{
    mServices = std::move(services);
}

KruspCore::KruspLogic* BoostManager::Engine() const
{
    // An engine supplied through the services takes precedence over the shared instance.
    return mServices.engine != nullptr ? mServices.engine : &KruspCore::KruspLogic::GetInstance();
}

// ---- configurations ------------------------------------------------------------------------

const boostV2::BoostConfig* BoostManager::FindBoostConfig(const std::string& id) const
{
    auto found = mConfigs.find(id);
    return found != mConfigs.end() ? found->second.get() : nullptr;
}

// The map is a copy but the records are borrowed: the pointers hold only as long as the loaded
// configuration does, so callers should not keep them across a reload.
std::map<std::string, const boostV2::BoostConfig*> BoostManager::GetConfigs() const
{
    std::map<std::string, const boostV2::BoostConfig*> configs;
    for (const auto& [id, config] : mConfigs)
        configs[id] = config.get();
    return configs;
}

// Loads only when a reload is due, and returns true only when a new document was taken in. During
// a round it returns before touching the reload flag, so a configuration saved mid-round is picked
// up by the first call after it.
bool BoostManager::LoadCachedConfig()
{
    if (mServices.isInRound.CallOr(false))
        return false;
    if (!mReload)
        return false;
    mReload = false;
    // The cached reply first; one that is missing, does not decode or holds no configurations
    // falls back to the shipped copy, so a damaged cache never leaves the game without boosts.
    auto document = std::make_unique<StructuredData>();
    if (!mServices.documentsFolder.empty() &&
        ConfigCacheFile(mServices.documentsFolder, ConfigCacheFile::kBoostConfig).Load(*document)) {
        // The array check comes before ParseDocument, so a reply without "configs" leaves the
        // records already loaded untouched. ParseDocument takes the document over, hence the fresh
        // one created for the shipped copy below.
        const StructuredData::Node* configs = document->Find("$.configs");
        // A reply whose every boost breaks a bound offers nothing: the shipped copy serves instead.
        if (configs != nullptr && configs->IsArray() && ParseDocument(std::move(document)) && !mConfigs.empty())
            return true;
        ConnectionLog::LogInfo(__LINE__, "Boosts", "Boosts:: the cached configuration holds no boosts");
    }
    Buffer shipped;
    if (!mServices.readShippedConfig(shipped)) {
        ConnectionLog::LogInfo(__LINE__, "Boosts", std::string("Boosts:: no ") + kShippedConfigName);
        // Nothing to play with yet (the resources may not be readable so early): the next call
        // tries again.
        mReload = mConfigs.empty();
        return false;
    }
    document = std::make_unique<StructuredData>();
    // The copy stops at the smaller of the reported length and the bytes really stored, so it
    // cannot read past the buffer.
    std::string text(shipped.GetData().begin(), shipped.GetData().begin() + static_cast<std::ptrdiff_t>(std::min(shipped.GetDataLen(), shipped.GetData().size())));
    if (!JsonReader().Parse(text.data(), text.data() + text.size(), *document, nullptr) || !document->GetRoot()) {
        ConnectionLog::LogInfo(__LINE__, "Boosts", std::string("Boosts:: ") + kShippedConfigName + " does not parse");
        return false;
    }
    return ParseDocument(std::move(document));
}

// Takes ownership of the document and rebuilds the record map from it. The document has to be
// stored in the member, since the new records point into it for as long as they live.
bool BoostManager::ParseDocument(std::unique_ptr<StructuredData> document)
{
    // Boosts built from the records being replaced keep them until the boosts are released.
    if (!mInGame.empty() && mDocument) {
        // Moving the map moves only the pointers to the records, so each record keeps its address
        // and the boosts built from it stay valid. ReleaseInGameBoosts drops the retired pairs.
        auto retired = std::make_unique<Retired>();
        retired->document = std::move(mDocument);
        retired->configs = std::move(mConfigs);
        mRetired.push_back(std::move(retired));
    }
    mDocument = std::move(document);
    mSkipped = boostV2::ParseConfigs(mConfigs, *mDocument);
    return true;
}

// Writes the reply to the cache and only marks a reload as due. Records in memory stay as they are
// until the next LoadCachedConfig, so saving does not invalidate pointers handed out earlier. A
// failed write leaves the flag alone.
bool BoostManager::SaveCachedConfig(const StructuredData& reply)
{
    if (mServices.documentsFolder.empty())
        return false;
    if (!ConfigCacheFile(mServices.documentsFolder, ConfigCacheFile::kBoostConfig).Save(reply))
        return false;
    mReload = true;
    return true;
}

// ---- levels and costs -------------------------------------------------------------------------

int32_t BoostManager::OwnedLevel(const std::string& id) const
{
    return Player() != nullptr ? Player()->GetOwnedLevel(id) : 0;
}

// In-round mode reports the level held by the slot with this id, or -1 when no slot has it. Owned
// mode reports the player's level, raised to 1 for a known boost that has neither a skill nor a
// cost requirement. An unknown mode also gives -1.
int32_t BoostManager::GetBoostLevel(const std::string& id, int32_t mode) const
{
    if (mode == kLevelModeInRound) {
        for (const InRoundSlot& slot : mSlots) {
            if (!slot.boostId.empty() && slot.boostId == id)
                return slot.level;
        }
        return -1;
    }
    if (mode != kLevelModeOwned)
        return -1;
    const int32_t owned = OwnedLevel(id);
    if (owned < 1) {
        // A boost without an unlock requirement is free: every player owns its first level.
        const boostV2::BoostConfig* config = FindBoostConfig(id);
        if (config != nullptr && (!config->unlock || (!config->unlock->skill && !config->unlock->cost)))
            return 1;
    }
    return owned;
}

int32_t BoostManager::GetMaxLevel(const std::string& id) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    // Level 1 needs no upgrade step, so the maximum is one more than the number of steps: 4
    // entries in upgradeLevels make level 5 the highest.
    return config != nullptr ? static_cast<int32_t>(config->upgradeLevels.size()) + 1 : kUnknownMaxLevel;
}

// Cost of going from the given level to the next; a level below 1 means the level the player owns
// now. With 3 steps, level 1 reads element 0 and level 3 reads element 2, while level 4 is the
// maximum and gives an empty currency with amount 0. The empty currency is how callers tell "no
// such step" from a step that costs nothing.
boostV2::Cost BoostManager::GetUpgradeCost(const std::string& id, int32_t level) const
{
    if (level < 1)
        level = GetBoostLevel(id, kLevelModeOwned);
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr || level < 1 || level > static_cast<int32_t>(config->upgradeLevels.size()))
        return boostV2::Cost{"", 0};
    return config->upgradeLevels[static_cast<size_t>(level - 1)].cost;
}

bool BoostManager::IsNextUpgradePaidIn(const std::string& id, int32_t currencyType) const
{
    const int32_t owned = OwnedLevel(id);
    if (owned < 1 || FindBoostConfig(id) == nullptr)
        return false;
    // At the maximum level this cost has an empty currency, which the next line turns into false
    // before any currency lookup.
    const boostV2::Cost cost = GetUpgradeCost(id, owned);
    return !cost.currency.empty() && CurrencyAccount::GetCurrencyTypeFromString(cost.currency) == currencyType;
}

// Rewards of the step that starts at the given level, counted from 1 as in GetUpgradeCost, but
// here a level below 1 gives null and does not stand for the owned level. The pointer leads into
// the record and is valid only while that record is.
const std::vector<boostV2::Reward>* BoostManager::GetUpgradeRewards(const std::string& id, int32_t level) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr || level < 1 || level > static_cast<int32_t>(config->upgradeLevels.size()))
        return nullptr;
    return &config->upgradeLevels[static_cast<size_t>(level - 1)].rewards;
}

bool BoostManager::CanUpgrade(const std::string& id) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    const int32_t owned = GetBoostLevel(id, kLevelModeOwned);
    // The range excludes both ends that cannot be upgraded: level 0 is still locked, and a boost
    // with 3 steps stops at level 4, which is above the step count.
    return config != nullptr && owned >= 1 && owned <= static_cast<int32_t>(config->upgradeLevels.size());
}

const boostV2::Cost* BoostManager::GetUnlockCost(const std::string& id) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr || !config->unlock || !config->unlock->cost)
        return nullptr;
    return &*config->unlock->cost;
}

// Compares in 64 bits, with an addition that saturates, so a large cost plus the extra price
// cannot wrap round to a small number.
bool BoostManager::CanAfford(const boostV2::Cost& cost) const
{
    const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(cost.currency);
    int64_t amount = cost.amount;
    // A cost in coins must leave room for the rare gem coin price as well; a negative price counts
    // as 0. For example, a cost of 500 with a price of 200 needs a balance of 700.
    if (type == CurrencyAccount::GetCurrencyTypeFromString("coins"))
        amount = CurrencySaturatingAdd(amount, std::max<int64_t>(mServices.rareGemCoinPrice(), 0));
    // An unknown currency or an absent currency service counts as a balance of 0, so only a cost
    // of 0 passes.
    const int64_t balance = type >= 0 && mServices.currency != nullptr ? mServices.currency->GetBalance(type) : 0;
    return balance >= amount;
}

float BoostManager::GetUnlockProgressPercent(const std::string& id) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr || !config->unlock || !config->unlock->skill)
        return 0.0f;
    return mUnlock->GetSkillProgressPercent(&*config->unlock->skill, id);
}

std::string BoostManager::GetUnlockProgressText(const std::string& id) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr || !config->unlock || !config->unlock->skill)
        return {};
    return mUnlock->GetSkillProgressText(&*config->unlock->skill, id);
}

std::string BoostManager::GetUnlockDescription(const std::string& id) const
{
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr || !config->unlock || !config->unlock->skill)
        return {};
    return mUnlock->GetSkillUnlockText(&*config->unlock->skill);
}

// ---- purchases -----------------------------------------------------------------------------

void BoostManager::UnlockBoost(const std::string& id)
{
    // Only a boost with an unlock cost can be bought; one with just a skill requirement, or an
    // unknown id, ends here without a popup.
    const boostV2::Cost* cost = GetUnlockCost(id);
    if (cost == nullptr)
        return;
    if (!CanAfford(*cost)) {
        ShowOutOfCurrencyPopup(cost->currency, "BOOST_UNLOCK");
        return;
    }
    mUnlock->RequestCostUnlock(id);
}

void BoostManager::UnlockBoostWithSkill(const std::string& id)
{
    if (FindBoostConfig(id) != nullptr)
        mUnlock->RequestSkillUnlock(id);
}

void BoostManager::UpgradeBoost(const std::string& id)
{
    if (!CanUpgrade(id))
        return;
    // The level -1 asks for the cost at the owned level. CanUpgrade has already confirmed that a
    // step exists there, so this is a real cost and not the empty one.
    const boostV2::Cost cost = GetUpgradeCost(id, -1);
    if (CanAfford(cost))
        mUpgrade->RequestUpgrade(id);
    else
        ShowOutOfCurrencyPopup(cost.currency, "BOOST_UPGRADE");
}

void BoostManager::ShowOutOfCurrencyPopup(const std::string& currency, const std::string& source)
{
    if (mServices.popups != nullptr)
        mServices.popups->ShowOutOfCurrency(currency, source);
}

void BoostManager::ShowBoostErrorPopup(int32_t code)
{
    const char* title = "WHOOPS!";
    const char* message = "We're currently unable to upgrade your Boost. Please try again later.";
    // Codes outside the table and codes with a null row keep the general title and message set
    // above. The range test must come first, as the code is used as an index.
    if (code >= 0 && code < static_cast<int32_t>(std::size(kErrorTexts)) && kErrorTexts[code][0] != nullptr) {
        title = kErrorTexts[code][0];
        message = kErrorTexts[code][1];
    }
    if (mServices.popups != nullptr)
        mServices.popups->ShowMessage(title, message);
}

void BoostManager::ApplyBoostServerResponse(const StructuredData& reply)
{
    if (mServices.currency != nullptr)
        mServices.currency->UpdateBalancesFromServerJson(reply.GetRoot(), "Server sync", "Boosts", "Upgrade/Unlock", "",
                                                         false);
    if (Player() != nullptr)
        Player()->ApplyBoostReply(reply);
}

// Starts at most one progress fetch, however many boosts are still locked, and returns whether it
// did. The result is false both when every boost is owned and when there is no request service.
bool BoostManager::FetchBoostProgressIfNeeded()
{
    for (const auto& [id, config] : mConfigs) {
        if (GetBoostLevel(id, kLevelModeOwned) > 0)
            continue;
        if (mServices.requests == nullptr)
            return false;
        mServices.requests->StartProgressFetch();
        return true;
    }
    return false;
}

// ---- the loadout -----------------------------------------------------------------------------

void BoostManager::SendSlotChanged(int32_t slot, const std::string& id)
{
    // The payload lives for the delivery; receivers copy what they keep.
    BoostSlotChangedMessage message{slot, id, GetBoostLevel(id, kLevelModeOwned)};
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgSlotChanged, &message);
    SetCrashReportValue("BoostAtSlot" + std::to_string(slot), id);
}

// Writes the loadout before sending the message, so a receiver that reads the loadout back sees
// the new boost. An empty id empties the slot. Ownership is not checked here; a live round filters
// on it in AssembleRoundBoosts.
void BoostManager::EquipBoostAtSlot(const std::string& id, int32_t slot)
{
    if (!ValidSlot(slot) || Player() == nullptr)
        return;
    Player()->SetLoadoutSlot(slot, id);
    Player()->SetLoadoutGameMode(mServices.tournamentId.CallOr(std::string()));
    SendSlotChanged(slot, id);
}

// Fills the loadout once per player with owned boosts, leaving out those for which the caller's
// predicate returns true. It does nothing for a contest or while no configurations are loaded, and
// then leaves the player unmarked so that a later call can still seed.
void BoostManager::SeedFirstLoadout(bool contest, const std::function<bool(const boostV2::BoostConfig&)>& held)
{
    IBoostPlayer* player = Player();
    if (contest || player == nullptr || player->IsLoadoutSeeded() || mConfigs.empty())
        return;
    // Marked before looking at the loadout, so a player who already has a boost equipped counts as
    // seeded and does not get slots filled again after emptying them.
    player->MarkLoadoutSeeded();
    if (HasEquippedBoost(false))
        return;
    std::vector<const boostV2::BoostConfig*> offered;
    for (const auto& entry : mConfigs)
        if (IsBoostOwned(entry.first) && !(held && held(*entry.second)))
            offered.push_back(entry.second.get());
    // Lowest order value first. The list was gathered in id order and the sort is stable, so
    // boosts with equal order values stay sorted by id and the result is the same on each run.
    std::stable_sort(offered.begin(), offered.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
    for (size_t slot = 0; slot < offered.size() && slot < static_cast<size_t>(kSlotCount); ++slot)
        EquipBoostAtSlot(offered[slot]->id, static_cast<int32_t>(slot));
}

// Returns the slot that was emptied, or kSlotCount when the boost was not in the loadout.
int32_t BoostManager::UnequipBoost(const std::string& id)
{
    const int32_t slot = FindSlotOfBoost(id, false);
    if (slot == kSlotCount)
        return kSlotCount;
    EquipBoostAtSlot("", slot);
    return slot;
}

// Clears the in-round slots as well as the player's loadout, and sends a slot message for each
// slot.
void BoostManager::UnequipAll()
{
    ClearSlots();
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        EquipBoostAtSlot("", slot);
}

std::string BoostManager::GetLoadoutGameMode() const
{
    return Player() ? Player()->GetLoadoutGameMode() : std::string();
}

// Unlike UnequipAll, this writes to the player directly: no slot messages are sent, the in-round
// slots keep their contents, and the stored game mode is emptied too.
void BoostManager::ClearEquippedBoosts()
{
    IBoostPlayer* player = Player();
    if (player == nullptr)
        return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        player->SetLoadoutSlot(slot, std::string());
    player->SetLoadoutGameMode(std::string());
}

bool BoostManager::IsBoostEquipped(const std::string& id) const
{
    return FindSlotOfBoost(id, false) != kSlotCount;
}

// Returns the lowest matching slot, with kSlotCount meaning none. An empty id finds the first
// empty slot, which FindFirstEmptySlot relies on, turning kSlotCount into -1 for its callers.
int32_t BoostManager::FindSlotOfBoost(const std::string& id, bool inRound) const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (GetEquippedBoostName(slot, inRound) == id)
            return slot;
    }
    return kSlotCount;
}

int32_t BoostManager::FindFirstEmptySlot(bool inRound) const
{
    const int32_t slot = FindSlotOfBoost("", inRound);
    return slot == kSlotCount ? -1 : slot;
}

bool BoostManager::HasEquippedBoost(bool inRound) const
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (!GetEquippedBoostName(slot, inRound).empty())
            return true;
    }
    return false;
}

std::string BoostManager::GetEquippedBoostName(int32_t slot, bool inRound) const
{
    if (!ValidSlot(slot))
        return {};
    if (inRound)
        return mSlots[static_cast<size_t>(slot)].boostId;
    // Without a player, every loadout slot reads as empty.
    return Player() != nullptr ? Player()->GetLoadoutSlot(slot) : std::string();
}

// ---- the in-round slots ------------------------------------------------------------------------

void BoostManager::LoadSlotsFromPlayer()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        InRoundSlot& entry = mSlots[static_cast<size_t>(slot)];
        entry.boostId = GetEquippedBoostName(slot, false);
        entry.level = GetBoostLevel(entry.boostId, kLevelModeOwned);
    }
}

// Entries beyond the slot count are ignored, and slots without an entry stay cleared at an empty
// id and level -1.
void BoostManager::SetSlots(const std::vector<std::pair<std::string, int32_t>>& slots)
{
    ClearSlots();
    for (size_t i = 0; i < slots.size() && i < mSlots.size(); ++i)
        mSlots[i] = {slots[i].first, slots[i].second};
}

void BoostManager::ClearSlots()
{
    for (InRoundSlot& slot : mSlots)
        slot = {"", -1};
}

std::vector<std::pair<std::string, int32_t>> BoostManager::GetEquippedBoosts() const
{
    std::vector<std::pair<std::string, int32_t>> boosts;
    for (const InRoundSlot& slot : mSlots)
        boosts.emplace_back(slot.boostId, slot.level);
    return boosts;
}

bool BoostManager::HasEquippedBoostInRound() const
{
    return HasEquippedBoost(true);
}

const BoostManager::InRoundSlot& BoostManager::GetInRoundSlot(int32_t slot) const
{
    // An index out of range is clamped to the nearest slot, so a reference can be returned for any
    // input: -1 gives the first slot.
    return mSlots[static_cast<size_t>(std::clamp(slot, 0, kSlotCount - 1))];
}

// ---- the round's boosts ----------------------------------------------------------------------

BoostV2InGame* BoostManager::FindInGameBoost(const std::string& id) const
{
    auto found = mInGame.find(id);
    return found != mInGame.end() ? &found->second->boost : nullptr;
}

// Returns the boost for an id, building it on first use, and records it in the slot. Level -1
// means "use the level already in the in-round slots", so those must be filled beforehand. The
// manager keeps ownership, and the pointer is valid until ReleaseInGameBoosts. A boost already
// built is not assembled again, so a different level reaches the assembly only after a release.
BoostV2InGame* BoostManager::CreateInGameBoost(int32_t slot, const std::string& id, int32_t level)
{
    const size_t slotIndex = static_cast<size_t>(std::clamp(slot, 0, kSlotCount - 1));
    if (BoostV2InGame* cached = FindInGameBoost(id)) {
        // A boost built before is reused as it is; the slot keeps the level it holds for -1.
        if (level != -1)
            mSlots[slotIndex] = {id, level};
        else
            mSlots[slotIndex].boostId = id;
        return cached;
    }
    const boostV2::BoostConfig* config = FindBoostConfig(id);
    if (config == nullptr) {
        // An id without a record, including the empty id passed for an unplayable slot, clears the
        // slot so that it does not name a boost that is not in the round.
        mSlots[slotIndex] = {"", -1};
        return nullptr;
    }
    // The level must be looked up before the slot is overwritten below, because the lookup finds
    // it by this id in the same slots.
    const int32_t applied = level == -1 ? GetBoostLevel(id, kLevelModeInRound) : level;
    std::unique_ptr<InGameBoostAssembly> entry = AssembleInGameBoost(*config, Engine(), applied);
    BoostV2InGame* built = &entry->boost;
    mInGame[id] = std::move(entry);
    mSlots[slotIndex] = {id, applied};
    return built;
}

// The order matters: the engine forgets each boost while it still exists, then the boosts are
// destroyed, and only then the retired records and documents they refer to. With no boosts built,
// the engine is not asked for at all.
void BoostManager::ReleaseInGameBoosts()
{
    if (!mInGame.empty()) {
        KruspCore::KruspLogic* engine = Engine();
        if (KruspCore::BoostV2Logic* logic = engine != nullptr ? engine->GetBoostLogic() : nullptr) {
            for (const auto& [id, entry] : mInGame)
                logic->Forget(&entry->boost);
        }
    }
    mInGame.clear();
    mRetired.clear();
}

std::vector<BoostV2InGame*> BoostManager::AssembleRoundBoosts(
    const std::vector<std::pair<std::string, int32_t>>* replaySlots)
{
    if (replaySlots != nullptr) {
        // A recorded round is played with the boosts and levels it was recorded with.
        ReleaseInGameBoosts();
        SetSlots(*replaySlots);
    } else {
        LoadSlotsFromPlayer();
    }
    std::vector<BoostV2InGame*> boosts;
    std::vector<KruspCore::BoostV2*> handed;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        // A copy, because CreateInGameBoost rewrites this same slot while the id and level are
        // still in use.
        const InRoundSlot current = mSlots[static_cast<size_t>(slot)];
        // A live round plays only boosts the player owns.
        const bool playable = replaySlots != nullptr || current.level >= 1;
        BoostV2InGame* boost = CreateInGameBoost(slot, playable ? current.boostId : std::string(), -1);
        // Slots without a boost are skipped, so the lists can be shorter than the slot count and a
        // position in them is not a slot number.
        if (boost == nullptr)
            continue;
        boosts.push_back(boost);
        handed.push_back(boost);
    }
    KruspCore::KruspLogic* engine = Engine();
    if (KruspCore::BoostV2Logic* logic = engine != nullptr ? engine->GetBoostLogic() : nullptr)
        logic->SetBoosts(handed);
    return boosts;
}

} // namespace Tavo
