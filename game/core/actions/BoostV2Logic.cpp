/*
 * Keeps the round's boosts in a map by name and registers each with the engine and clock for the
 * events its scripts use. SetBoosts swaps the whole set, ClearBoosts empties it, and Forget drops
 * a single boost when that boost is destroyed. Feedback takes two paths: results for one boost go
 * through FindBoost to that boost's own listeners, while the Notify calls that loop over
 * m_handlers reach the handlers added here. The engine is used unchecked and must not be null.
 */
#include "game/core/actions/BoostV2Logic.h"

#include <algorithm>

#include "game/core/actions/ActionNode.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/EquippedRareGem.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/events/ConvertNonCascadingDuduEvent.h"

namespace KruspCore {

namespace {

// Names compared upper-cased byte by byte, bytes unsigned, a proper prefix first.
bool UpperCaseNameLess(const BoostV2* a, const BoostV2* b) {
    if (a == nullptr || b == nullptr) return false;
    const std::string left = a->GetName();
    const std::string right = b->GetName();
    auto upper = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return static_cast<unsigned char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    };
    // Names differing only in case, such as "bomb" and "Bomb", tie here and keep their input order
    // under the stable sort, yet the map holds them as two boosts because its lookup is
    // case-sensitive.
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [&](char x, char y) { return upper(x) < upper(y); });
}

} // namespace

BoostV2Logic::BoostV2Logic(KruspLogic* engine) : m_engine(engine) {
    // Dudu converted by the non-cascading-dudu event are shown by the boost that asked for them.
    if (ConvertNonCascadingDuduEventPool* pool = engine->GetConvertNonCascadingDuduEventPool()) {
        pool->SetBoostFeedback([this](const std::string& boostName, std::vector<std::unique_ptr<ActionQueue>> records) {
            BoostV2* boost = FindBoost(boostName);
            // With no boost of that name the records are freed along with the parameter and no
            // listener is told.
            if (boost == nullptr) return;
            BoostFeedbackQueue queue;
            for (auto& record : records) queue.emplace_back(std::move(record));
            boost->NotifyFeedbackListeners(queue);
        });
        // The dudu it converts take the colour of the equipped gem's special gem; a gem the
        // catalogue does not know converts nothing.
        pool->SetRareGemValueLookup([](const std::string& rareGem) {
            if (rareGem.empty())
                return -1;
            int color = -1;
            int bonus = 0;
            // The lookup also fills in a bonus, which is not needed here; only the colour is
            // passed on.
            return LookUpRareGemCatalogue(rareGem, color, bonus) ? color : -1;
        });
    }
}

// Boosts still in the map may outlive this object, and their destructor calls Forget through the
// pointer cleared here.
BoostV2Logic::~BoostV2Logic() {
    for (const auto& entry : m_boosts) {
        if (entry.second != nullptr) entry.second->DetachBoostLogic();
    }
}

// HasTrigger reads the boost's compute and activation nodes, so both maps must be filled before
// this call and keep the same triggers until Unsubscribe; otherwise the registrations made and
// removed would not match.
void BoostV2Logic::Subscribe(BoostV2* boost) {
    // Needed whatever the triggers are: game start, game end and blocking events arrive through
    // this handler.
    m_engine->AddHandler(boost);
    if (boost->HasTrigger(kTriggerTimeTick)) m_engine->GetTimerLogic()->AddTimeChangeHandler(boost);
    if (boost->HasTrigger(kTriggerGemSpawn)) m_engine->AddSpawnHandler(boost);
    if (boost->HasTrigger(kTriggerMatch)) m_engine->AddEventHandler(boost);
    if (boost->HasTrigger(kTriggerSpecialGemBlast)) m_engine->AddEventHandler(boost);
}

void BoostV2Logic::Unsubscribe(BoostV2* boost) {
    m_engine->RemoveHandler(boost);
    if (boost->HasTrigger(kTriggerTimeTick)) m_engine->GetTimerLogic()->RemoveTimeChangeHandler(boost);
    if (boost->HasTrigger(kTriggerGemSpawn)) m_engine->RemoveSpawnHandler(boost);
    if (boost->HasTrigger(kTriggerMatch)) m_engine->RemoveEventHandler(boost);
    if (boost->HasTrigger(kTriggerSpecialGemBlast)) m_engine->RemoveEventHandler(boost);
}

void BoostV2Logic::SetBoosts(const std::vector<BoostV2*>& boosts) {
    // Boosts from an earlier set would otherwise stay subscribed next to the new ones (and a boost
    // handed in again would be called twice for every event).
    ClearBoosts();
    std::vector<BoostV2*> sorted = boosts;
    // Boosts subscribe in name order, and among boosts with exactly the same name the one later in
    // the input is handled last and stays.
    std::stable_sort(sorted.begin(), sorted.end(), UpperCaseNameLess);
    for (BoostV2* boost : sorted) {
        if (boost == nullptr) continue;
        auto it = m_boosts.find(boost->GetName());
        if (it != m_boosts.end() && it->second != boost) {
            // A second boost of the same name takes the place of the first.
            Unsubscribe(it->second);
        } else if (it != m_boosts.end()) {
            // The same boost listed twice is already subscribed, so the repeat is skipped.
            continue;
        }
        m_boosts[boost->GetName()] = boost;
        Subscribe(boost);
    }
}

void BoostV2Logic::OnNewGame() {}

void BoostV2Logic::ClearBoosts() {
    // Walks a copy, so the loop stays valid even if a call made from it changes m_boosts.
    const std::map<std::string, BoostV2*> boosts = m_boosts;
    for (const auto& entry : boosts) {
        BoostV2* boost = entry.second;
        if (boost == nullptr) continue;
        boost->Reset();
        Unsubscribe(boost);
    }
    m_boosts.clear();
}

// Matches by pointer, not by name: a boost whose place was taken by a namesake finds no entry and
// leaves the newer one registered. The boost's destructor calls this while its node maps still
// exist, which Unsubscribe needs to read the triggers.
void BoostV2Logic::Forget(BoostV2* boost) {
    for (auto it = m_boosts.begin(); it != m_boosts.end(); ++it) {
        if (it->second == boost) {
            Unsubscribe(boost);
            m_boosts.erase(it);
            return;
        }
    }
}

BoostV2* BoostV2Logic::FindBoost(const std::string& name) const {
    auto it = m_boosts.find(name);
    return it == m_boosts.end() ? nullptr : it->second;
}

void BoostV2Logic::NotifyBoostListeners(const std::string& name, const std::vector<Gem*>& dudu) {
    if (BoostV2* boost = FindBoost(name)) boost->NotifyDuduAffected(name, dudu);
}

void BoostV2Logic::AddHandler(IBoostV2Handler* handler) {
    // A handler added twice is called twice, and RemoveHandler takes out one entry per call.
    if (handler != nullptr) m_handlers.push_back(handler);
}

void BoostV2Logic::RemoveHandler(IBoostV2Handler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void BoostV2Logic::NotifyMultiplierChanged(float value) {
    const int multiplier = TruncateToInt(value);
    // This loop and those below walk the member list itself, so a handler must not add or remove
    // handlers from inside its callback.
    for (IBoostV2Handler* handler : m_handlers) handler->OnMultiplierChanged(multiplier);
}

void BoostV2Logic::NotifyBoostEvent(const std::string& boost, int a, int b, int c, int d, int e) {
    for (IBoostV2Handler* handler : m_handlers) handler->OnBoostCellFeedback(boost, a, b, c, d, e);
}

void BoostV2Logic::NotifyCellProperties(const std::string& boost, int value) {
    for (IBoostV2Handler* handler : m_handlers) handler->OnBoostMatchFeedback(boost, value);
}

void BoostV2Logic::NotifyMultiplierAwarded(const std::string& boost, int value, int raise)
{
    for (IBoostV2Handler* handler : m_handlers)
        handler->OnBoostMultiplierAwarded(boost, value, raise);
}

void BoostV2Logic::NotifyUIStateChange(const std::string& boost, bool overrideState, const std::string& state,
                                       const std::string& infoType, const std::string& progressType, int value,
                                       float amount) {
    for (IBoostV2Handler* handler : m_handlers) {
        handler->OnBoostForceUIState(boost, overrideState, state, infoType, progressType, value, amount);
    }
}

} // namespace KruspCore
