/*
 * Binds the three slot views of the strip to boosts and hands the boost logic's broadcasts on to
 * the display and the slots. LoadMembers subscribes to message 95 and registers the console with
 * the boost logic; that message runs SetupSlots, which finds the views and configures them from
 * the boost source, or through FillBoostSlots when no source is set. Until SetupSlots has run the
 * slot array holds nulls, so lookups answer null and the relays that depend on a slot do nothing.
 * AttachToScene finds the display, which may also be absent.
 */
#include "game/ingame/boosts/CLInGameBoostConsole.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace {

// Not owned, and read again at each SetupSlots, so a source has to outlive its use here or be
// taken back with SetBoostSource(nullptr).
Tavo::IInRoundBoostSource* gBoostSource = nullptr;

} // namespace

void CLInGameBoostConsole::SetBoostSource(Tavo::IInRoundBoostSource* source)
{
    gBoostSource = source;
}

CLInGameBoostConsole::~CLInGameBoostConsole()
{
    // Repeats the unload in case the view was never unloaded; the subscription check and the
    // registration count make a second run harmless.
    OnViewUnloaded();
}

KruspCore::KruspLogic* CLInGameBoostConsole::Logic() const
{
    return &KruspCore::KruspLogic::GetInstance();
}

void CLInGameBoostConsole::LoadMembers()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        if (!dispatcher->IsSubscribed(this, kMsgBoostsApplied))
            dispatcher->Subscribe(this, kMsgBoostsApplied, 0);
    }
    if (KruspCore::BoostV2Logic* logic = Logic()->GetBoostLogic()) {
        logic->AddHandler(this);
        // AddHandler is not guarded by a check, so registrations are counted and OnViewUnloaded
        // takes back one per call.
        ++m_registrations;
    }
}

void CLInGameBoostConsole::OnViewUnloaded()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        if (dispatcher->IsSubscribed(this, kMsgBoostsApplied))
            dispatcher->Unsubscribe(this, kMsgBoostsApplied, QZ::Messaging::Dispatcher::kAnyPriority);
    }
    if (m_registrations > 0) {
        if (KruspCore::BoostV2Logic* logic = Logic()->GetBoostLogic())
            logic->RemoveHandler(this);
        // Counts down even when the boost logic is already gone, since nothing is left to remove
        // the handler from.
        --m_registrations;
    }
}

void CLInGameBoostConsole::AttachToScene()
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("GameUI");
    m_hud = view ? dynamic_cast<CSInGameUI*>(view->root) : nullptr;
}

bool CLInGameBoostConsole::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    if (messageId == kMsgBoostsApplied)
        SetupSlots();
    return true;
}

int32_t CLInGameBoostConsole::SetupSlots()
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        // Index 0 gives "FileNode_Boost_Slot_01". A child that is missing or of another class
        // leaves null, which the loops below skip.
        const std::string name = "FileNode_Boost_Slot_0" + std::to_string(i + 1);
        m_slots[static_cast<size_t>(i)] = dynamic_cast<CLInGameBoostView*>(getChildByName(name));
    }
    if (gBoostSource == nullptr)
        return ::FillBoostSlots(this, Logic());
    int32_t bound = 0;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        CLInGameBoostView* view = m_slots[static_cast<size_t>(i)];
        if (view == nullptr)
            continue;
        const std::string boostName = gBoostSource->GetInRoundBoostName(i);
        // An empty slot is still configured, with a null boost, so that the view lets go of the
        // boost it showed before.
        KruspCore::BoostV2* boost = boostName.empty() ? nullptr : gBoostSource->FindRoundBoost(boostName);
        // Configure makes the view one of its boost's feedback listeners (once, however often the
        // slots are bound).
        view->Configure(boostName, boost, Logic());
        view->setVisible(true);
        // The empty slot stays visible but is not counted: names "A", "" and "B", with both boosts
        // and all views found, answer 2.
        if (boost == nullptr)
            continue;
        view->InitOrUpdateState();
        ++bound;
    }
    return bound;
}

CLInGameBoostView* CLInGameBoostConsole::GetSlotView(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slots[static_cast<size_t>(slot)] : nullptr;
}

CLInGameBoostView* CLInGameBoostConsole::FindSlotView(const std::string& boostName) const
{
    // An empty name would match the first slot without a boost, which is why PressBoostButton
    // sorts empty names out first.
    for (CLInGameBoostView* view : m_slots) {
        if (view != nullptr && view->GetBoostName() == boostName)
            return view;
    }
    return nullptr;
}

cocos2d::ui::Widget* CLInGameBoostConsole::GetFTUETargetWidget(int32_t target) const
{
    CLInGameBoostView* view = nullptr;
    // Targets 0 to 2 go by position, 3 and 4 by the boost shown, wherever it is equipped. A slot
    // without a view gives null.
    if (target >= 0 && target < kSlotCount)
        view = m_slots[static_cast<size_t>(target)];
    else if (target == kTargetExtraTime)
        view = FindSlotView("ExtraTime");
    else if (target == kTargetMystery)
        view = FindSlotView("Mystery");
    return view != nullptr ? view->GetSlotPanel(0) : nullptr;
}

void CLInGameBoostConsole::PressBoostButton(const std::string& boostName)
{
    if (CLInGameBoostView* view = boostName.empty() ? nullptr : FindSlotView(boostName))
        view->PressBoost();
}

void CLInGameBoostConsole::OnMultiplierChanged(int multiplier)
{
    // The display shows the raise whether or not a boost is equipped; it reads the raise from the
    // engine, so a raise that ends (0) brings back the multiplier reached.
    if (m_hud != nullptr)
        m_hud->UpdateMultiplier(0);
    for (CLInGameBoostView* view : m_slots) {
        if (view != nullptr && !view->GetBoostName().empty())
            view->OnMultiplierChanged(multiplier);
    }
}

void CLInGameBoostConsole::OnBoostCellFeedback(const std::string& boostId, int a, int b, int c, int d, int e)
{
    // The display plays these effects only for a boost that one of the slots shows; the same test
    // guards the two relays below.
    if (m_hud != nullptr && FindSlotView(boostId) != nullptr)
        m_hud->PlayZidozOziIntro(a, b, c, d, e);
}

void CLInGameBoostConsole::OnBoostMatchFeedback(const std::string& boostId, int value)
{
    if (m_hud != nullptr && FindSlotView(boostId) != nullptr)
        m_hud->PlayZidozOziMatch(value != 0);
}

void CLInGameBoostConsole::OnBoostMultiplierAwarded(const std::string& boostId, int value, int raise)
{
    if (m_hud != nullptr && FindSlotView(boostId) != nullptr)
        m_hud->OnZidozOziAwarded(value, raise);
}

void CLInGameBoostConsole::OnBoostForceUIState(const std::string& boostId, bool overrideState,
                                               const std::string& state, const std::string& infoType,
                                               const std::string& progressType, int value, float amount)
{
    // The view does not compare the id itself, so this lookup is what keeps a forced state off the
    // other slots.
    if (CLInGameBoostView* view = FindSlotView(boostId))
        view->OnBoostForceUIState(boostId, overrideState, state, infoType, progressType, value, amount);
}
