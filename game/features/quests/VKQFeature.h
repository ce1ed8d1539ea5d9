#pragma once

// The quest board as the running program has it: the controller with the player's progress
// file, the quest request it sends (run by this object each update step), the screens' services
// and the numbered messages it follows. The application makes one at start-up.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/data/DataFileStore.h"
#include "game/features/quests/board/VKQController.h"

namespace Tavo {

class IDataTask;
class IFileDriver;
class IHttpDriver;
class INetworkServiceManager;
class URLManager;

// The hooks the application sets. Each seam it leaves unset reports itself once in the log and
// answers "none" (an action: that it did not run); the clock, the network check (unset: reachable)
// and the unlock flag (unset: unlocked) are plain hooks with those defaults.
struct VKQFeatureServices {
    INetworkServiceManager* network = nullptr;
    std::shared_ptr<URLManager> urls;
    Tavo::Seam<double()> clock{"VKQFeatureServices::clock"};
    Tavo::Seam<bool(const std::string& throttle)> isThrottleEnabled{"VKQFeatureServices::isThrottleEnabled"};
    Tavo::Seam<bool()> isNetworkReachable{"VKQFeatureServices::isNetworkReachable"};
    Tavo::Seam<std::string()> trackerUserId{"VKQFeatureServices::trackerUserId", VKQController::kDefaultUserId};
    Tavo::Seam<std::string()> platformId{"VKQFeatureServices::platformId"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{"VKQFeatureServices::crashValue"};
    Tavo::Seam<bool()> questUnlocked{"VKQFeatureServices::questUnlocked"};
    Tavo::Seam<int64_t()> lastSeen{"VKQFeatureServices::lastSeen"};
    Tavo::Seam<void(int64_t)> storeLastSeen{"VKQFeatureServices::storeLastSeen"};
    // The progress file's folder (ends with '/') and the driver that reads and writes it (none:
    // a disk driver of that folder).
    IFileDriver* files = nullptr;
    std::string documentsFolder;
    DataFileReport report;
    Tavo::Seam<void()> goToMainMenu{"VKQFeatureServices::goToMainMenu"};
    Tavo::Seam<bool(const std::string& command)> canRunCommand{"VKQFeatureServices::canRunCommand"};
    Tavo::Seam<void(const std::string& command)> runCommand{"VKQFeatureServices::runCommand"};
    // Play data not yet on the server, and the blocking send that answers with message 116.
    Tavo::Seam<bool()> userReportPending{"VKQFeatureServices::userReportPending"};
    Tavo::Seam<void()> flushUserReport{"VKQFeatureServices::flushUserReport"};
    // The full-screen network loader showing the text while the board waits for that answer, and
    // its end at the answer.
    Tavo::Seam<void(const std::string& text)> showLoader{"VKQFeatureServices::showLoader"};
    Tavo::Seam<void()> hideLoader{"VKQFeatureServices::hideLoader"};
    // Writes the player's data file, which keeps the claims not yet answered: run once a kept
    // claim of a quest the server no longer has was dropped.
    Tavo::Seam<void()> saveUserData{"VKQFeatureServices::saveUserData"};
    // The connected-data manager fetches the quests after each client configuration (through
    // FetchAfterConfiguration); without one the feature fetches on message 29 itself. Never both:
    // a second fetch while one runs would announce the board ready before its reply.
    bool fetchedByManager = false;
};

class VKQFeature : public QZ::Messaging::IHandler {
public:
    static constexpr const char* kThrottle = "enableQuests";
    static constexpr int kMsgClientConfigReceived = 29;

    explicit VKQFeature(VKQFeatureServices services);
    ~VKQFeature() override;
    VKQFeature(const VKQFeature&) = delete;
    VKQFeature& operator=(const VKQFeature&) = delete;

    static VKQFeature* GetInstance();
    // The quest progress a server reply carries ("$.questProgress") reaches the quest board;
    // nothing without the feature. Every reply that may carry progress comes through here.
    static void ReadReplyProgress(const StructuredData& reply);

    void Update(IHttpDriver* http);
    // 29 marks the client configuration arrived (and fetches the quests, unless the manager does);
    // 116 and 165 go to the controller; 164 and 165 look at the kept chest claims; 58
    // ("ChestOpeningSequence") is the scene's.
    bool HandleMessage(int32_t messageId, void* payload) override;
    // The manager's fetch after a client configuration arrived.
    void FetchAfterConfiguration();
    VKQController& GetController() { return *m_controller; }
    DataFileStore& GetProgressFile() { return m_file; }
    size_t GetPendingTaskCount() const { return m_tasks.size() + m_incoming.size(); }

private:
    void Queue(std::unique_ptr<IDataTask> task);
    void ClaimChest(const std::string& questId, int32_t page, std::function<void()> alreadyClaimed);
    // Sends again each kept chest claim of a page this run has not claimed, once the quests'
    // data names its quest and page (the server answers a repeat with what it granted); once a
    // quest reply was read, a claim whose quest, page or reward it does not hold is dropped.
    void ResendKeptClaims();

    VKQFeatureServices m_services;
    std::unique_ptr<IFileDriver> m_ownFiles;
    DataFileStore m_file;
    std::unique_ptr<VKQController> m_controller;
    bool m_configReceived = false;
    // The pages ("<quest>,<page>") whose chest this run claimed or sent again.
    std::vector<std::string> m_claimedPages;
    std::vector<std::unique_ptr<IDataTask>> m_tasks;
    std::vector<std::unique_ptr<IDataTask>> m_incoming;
};

}  // namespace Tavo
