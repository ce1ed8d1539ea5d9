/*
 * Tells the player why the spin board cannot open or why a claim failed, and picks the cell the
 * highlight jumps to next. The popup manager reacts to messages and direct calls, builds a popup
 * record and hands it to the controller's services for display. Between calls it remembers whether
 * it waits for the catalogue: ShowPopup starts the wait, and a later catalogue message ends it.
 * The highlight picker combines the unclaimed cells of the balance's record with the weights of
 * the active board, and remembers its last pick.
 */
#include "game/features/spinboard/controller/SpinBoardPopups.h"

#include <ctime>
#include <random>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "game/features/spinboard/controller/SpinBoardClaims.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

namespace {

constexpr const char* kNoInternetTitle = "No Internet";
constexpr const char* kNoInternetMessage = "Please connect to the internet to access Duzav Uduz.";
constexpr const char* kExpiredTitle = "Access Expired";
constexpr const char* kExpiredMessage =
    "Deluxe Spin access has ended. Upgrade again from the Deluxe Spin preview page anytime.";
constexpr const char* kCannotAccessTitle = "Uh Oh!";
constexpr const char* kCannotAccessMessage =
    "We couldn't access the Duzav Uduz. Please check your network connection and try again.";
constexpr const char* kLoaderMessage = "Please wait while your content downloads..";
constexpr const char* kUnavailableTitle = "Oops!";
constexpr const char* kUnavailableMessage = "Duzav Uduz is currently unavailable. Please check back later.";

struct ClaimPopupRow {
    int32_t state;
    const char* title;
    const char* message;
    bool retry;  // "RETRY" / "CLOSE" instead of one "OK"
};

// Searched by state, so the order of the rows does not matter as long as a state has one row. A
// further claim state that needs a popup needs a row here.
constexpr ClaimPopupRow kClaimPopups[] = {
    {kClaimAlreadyUsed, "Oops!", "You have already claimed this reward.", false},
    {kClaimBoardInvalid, "The Spin board time has ended",
     "Current Spin has ended. Please close and reopen to get a new Duzav Uduz.", false},
    {kClaimNoPaidSpins, "No Spins available", "You can always purchase more spins from the store.", false},
    {kClaimFreeSpinUsed, "Oops!", "You are out of FREE SPINS.", false},
    {kClaimBadTimestamp, "Oops!",
     "Something was wrong with your device's date and time settings.  Please verify your device's time and date "
     "information is correct and try again.",
     true},
    {kClaimFailedOffline, "Uh Oh!",
     "We couldn't retrieve your reward. Please check your network connection and try again. Your Spin balance was "
     "not deducted.",
     true},
    {kClaimFailed, "Oops!",
     "Something went wrong while trying to retrieve your reward. Please check your network connection and try "
     "again. Your Spin balance was not deducted.",
     true},
};

SpinBoardPopup OkPopup(const char* title, const char* message)
{
    return SpinBoardPopup{title, message, {{"OK", ""}}, false};
}

}  // namespace

SpinBoardPopupManager::SpinBoardPopupManager(SpinBoardController& controller) : m_controller(controller)
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, SpinBoardMessages::kClaimStateChanged);
        dispatcher->Subscribe(this, SpinBoardMessages::kCheckPremiumExpiry);
        dispatcher->Subscribe(this, SpinBoardMessages::kCatalogueStateChanged);
    }
}

SpinBoardPopupManager::~SpinBoardPopupManager()
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
}

bool SpinBoardPopupManager::HandleMessage(int32_t messageId, void* payload)
{
    // The payload is cast by message id alone: a claim message must carry a SpinBoardClaimInfo and
    // a catalogue message an int32_t, and both are passed over when it is null. Catalogue messages
    // count only during a wait, since otherwise a finished fetch would open the board unasked.
    if (messageId == SpinBoardMessages::kClaimStateChanged && payload != nullptr)
        ShowClaimResultPopup(static_cast<const SpinBoardClaimInfo*>(payload)->state);
    else if (messageId == SpinBoardMessages::kCheckPremiumExpiry)
        ShowPremiumExpiredPopup();
    else if (messageId == SpinBoardMessages::kCatalogueStateChanged && payload != nullptr && m_waitingForCatalogue)
        OnCatalogueState(*static_cast<const int32_t*>(payload));
    return true;
}

void SpinBoardPopupManager::ShowPopup(int32_t catalogueState)
{
    const SpinBoardServices& services = m_controller.GetServices();
    const bool configFetching = services.isClientConfigFetching();
    // A running configuration fetch makes states 0 and 2 wait like state 1, because a new
    // catalogue state may still follow. Without that fetch, state 2 gives the unavailable popup
    // and state 0 the cannot-access one, as state 3 does.
    if (catalogueState == 1 || ((catalogueState == 0 || catalogueState == 2) && configFetching)) {
        m_waitingForCatalogue = true;
        services.showLoader(kLoaderMessage);
    } else {
        if (catalogueState == 2)
            services.showPopup(OkPopup(kUnavailableTitle, kUnavailableMessage));
        else
            services.showPopup(OkPopup(kCannotAccessTitle, kCannotAccessMessage));
    }
    TrackSpinBoardUnavailable(m_controller, catalogueState, "MainMenu");
}

void SpinBoardPopupManager::OnCatalogueState(int32_t state)
{
    const SpinBoardServices& services = m_controller.GetServices();
    // Any other state is not an outcome yet, so the loader stays up and the wait goes on.
    if (state != 2 && state != 3) return;
    // Cleared before the board is opened, so a catalogue message delivered during the opening is
    // not handled as a second outcome.
    m_waitingForCatalogue = false;
    if (state == 2)
        m_controller.OpenSpinBoard(true);
    else
        services.showPopup(OkPopup(kCannotAccessTitle, kCannotAccessMessage));
    services.hideLoader();
}

void SpinBoardPopupManager::ShowNoInternetPopup()
{
    m_controller.GetServices().showPopup(OkPopup(kNoInternetTitle, kNoInternetMessage));
    TrackSpinBoardError(m_controller, "NoInternet", "MainMenu", "");
}

void SpinBoardPopupManager::ShowClaimResultPopup(int32_t claimState)
{
    for (const ClaimPopupRow& row : kClaimPopups) {
        if (row.state != claimState) continue;
        SpinBoardPopup popup{row.title, row.message, {}, true};
        // OnPopupButton compares against these same names, so a button with a new name needs a
        // branch there too.
        if (row.retry)
            popup.buttons = {{"RETRY", kRetryClaim}, {"CLOSE", kCloseSpinBoard}};
        else
            popup.buttons = {{"OK", kCloseReward}, {"", ""}};
        m_controller.GetServices().showPopup(popup);
        return;
    }
}

void SpinBoardPopupManager::OnPopupButton(const std::string& name)
{
    const SpinBoardServices& services = m_controller.GetServices();
    // A retry sends the claim message again and closes no view here, while the two close buttons
    // both take down the reward view and one of them the spin board as well. A name that matches
    // none, such as the empty one, does nothing.
    if (name == kRetryClaim) {
        SpinBoardMessages::Send(SpinBoardMessages::kClaimCell);
    } else if (name == kCloseSpinBoard) {
        services.closeView("SpinBoardReward");
        m_controller.CloseSpinBoard();
    } else if (name == kCloseReward) {
        services.closeView("SpinBoardReward");
    }
}

void SpinBoardPopupManager::ShowPremiumExpiredPopup()
{
    SpinBalance& balance = m_controller.GetSpinBalance().Get();
    const SpinBoardProgress* premium = balance.GetProgress(kSpinBoardPremium);
    // Without a premium record the time is 0, which the next check treats as nothing to announce.
    const int64_t resetTime = premium ? premium->loadedResetTime : 0;
    if (resetTime <= 0) return;
    if (m_controller.Now() <= static_cast<double>(resetTime))
        return;
    // Each bought board's end is told once, also across restarts: the time told is kept.
    if (balance.GetPremiumBoardExpiryNotificationTime() >= resetTime) {
        ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the premium board's end was told before");
        return;
    }
    // The stored value is the board's reset time, not the current time, so a later board can be
    // announced again. With a reset time of 1000, a check at 1001 stores 1000 and shows the popup;
    // the next check stops at 1000 >= 1000. A board ending at 2000 passes once the clock is beyond
    // 2000.
    balance.SetPremiumBoardExpiryNotificationTime(resetTime);
    m_controller.GetServices().showPopup(OkPopup(kExpiredTitle, kExpiredMessage));
    ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the premium board's end is told");
}

void SpinBoardPopupManager::ShowAdSpinResultPopup(bool success)
{
    if (success)
        m_controller.GetServices().showPopup({"EXTRA SPIN", "You have earned an extra spin by watching Ad.", {}, false});
    else
        m_controller.GetServices().showPopup(
            {"Error!",
             "Something went wrong while processing your reward. Please check your network connection and try again "
             "later.",
             {},
             false});
}

int32_t SpinBoardHighlightController::PickNextCell()
{
    const auto active = m_controller.GetActiveBoard();
    if (!active) return m_currentCell;
    const SpinBoardProgress* record = m_controller.GetSpinBalance().FindBoardEntry(active->type, active->spinBoardId);
    // A missing record gives an empty list and so ends like a fully claimed board. Past the empty
    // check the record is therefore known to exist, which the weight lookup below relies on.
    const std::vector<int32_t> cells = record ? record->unclaimedCells : std::vector<int32_t>();
    if (cells.empty()) {
        m_currentCell = -1;
        m_controller.GetBoardWatcher().Update();
        return -1;
    }
    // With one cell left the highlight may stay where it is, as there is nothing else to jump to.
    if (cells.size() == 1) {
        m_currentCell = cells[0];
        return m_currentCell;
    }
    // Two cells simply alternate without weights: with cells 3 and 8, a current 3 gives 8, and a
    // current 8 or any other value gives 3.
    if (cells.size() == 2) {
        m_currentCell = cells[0] == m_currentCell ? cells[1] : cells[0];
        return m_currentCell;
    }
    // Returns false for a cell outside the board's entries or with an empty entry, so such a cell
    // takes no part in the weighing. An upgraded cell is weighed by its upgraded reward.
    auto weightOf = [&](int32_t cell, int64_t& weight) {
        if (cell < 0 || static_cast<size_t>(cell) >= active->boardEntries.size() || !active->boardEntries[cell])
            return false;
        weight = active->boardEntries[cell]->GetWeight(record->IsUpgraded(cell));
        return true;
    };
    int64_t largest = 0, second = 0;
    int32_t largestCell = -1, secondCell = -1;
    for (int32_t cell : cells) {
        int64_t w = 0;
        if (!weightOf(cell, w)) continue;
        // The old leader moves down to second place before it is replaced. The comparisons are
        // strict, so of two equal weights the earlier cell leads, and a weight of 0 takes neither
        // place.
        if (w > largest) {
            secondCell = largestCell;
            second = largest;
            largest = w;
            largestCell = cell;
        } else if (w > second) {
            secondCell = cell;
            second = w;
        }
    }
    // A generator of this picker's own, seeded from the wall clock at every multi-cell pick.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(std::time(nullptr) % 2000000000) + 1u);
    const int64_t draw = static_cast<int64_t>(random() & 0x7fffffff);
    std::vector<int32_t> candidates;
    if (largest > 0) {
        // The threshold lies between 0 and largest - 1, so the heaviest cell always reaches it and
        // lighter ones do so less often. With weights 10, 4 and 1, a draw of 23 gives 3 and admits
        // the first two; a draw of 30 gives 0 and admits all three. The current cell is left out
        // either way.
        const int64_t threshold = draw % largest;
        for (int32_t cell : cells) {
            int64_t w = 0;
            if (weightOf(cell, w) && cell != m_currentCell && w >= threshold) candidates.push_back(cell);
        }
    }
    // Tops up a short list with the second heaviest cell, so the heaviest does not win each high
    // threshold. With weights 10, 4 and 1, the highlight on the lightest and a threshold of 5,
    // only the heaviest qualifies, and the cell of weight 4 joins it for the final draw.
    if (candidates.size() < 2 && m_currentCell != secondCell) candidates.push_back(secondCell);
    if (!candidates.empty()) m_currentCell = candidates[static_cast<size_t>(random() & 0x7fffffff) % candidates.size()];
    return m_currentCell;
}

} // namespace Tavo
