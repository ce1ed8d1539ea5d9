#pragma once

// The sister studio's SDKs in the program: the central services (with their consent service and
// bus module), analytics and the ads SDK over the stand-in mediation client, started through the
// SDK wrapper, and the ad controller over them. The player's consent comes from the consent
// service, whose consent page is the local game server's, drawn by the browser engine over the
// game's window and answered with taps. Where that page cannot be shown (no browser engine, no
// server, a page that fails to load or says it failed), the questions are put in-game instead: a
// popup for the terms and privacy notice and one for personalised ads, each answered Accept or
// Decline, and where the service asks the age, a month-and-year picker answered Confirm or Not
// now. A question closed without an answer gives nothing. Nothing counts as given before the
// answer, and no ad is requested before the player
// has answered (now, or in an earlier run): then a rewarded ad is preloaded, personalised only
// when the player accepted, and of the child-directed kind unless the player is known to be no
// child. Personalised ads are put only to a player whose given age is an adult's. The central
// services' in-app messages are pages of the browser engine over the game's window. SDK callbacks
// come on their own threads and run on the main thread through Pump. The offerwall's page and
// the stand-in's ads with a length are the local server's pictures over the game. The main menu's
// billboard shows the native in-game ad, under the same consent as every other ad.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/application/parts/AppGameSeams.h"
#include "game/screens/menus/BirthMonthPopup.h"
#include "TavoAppFramework/core/Seam.h"

namespace cocos2d {
class Node;
}
namespace vokads {
class IAdvertisingListener;
class StandInMediationClient;
class StandInOfferwallClient;
}
namespace vokanalytics {
class IVokAnalytics;
}
namespace vokcentralservices {
class VokPlatformLinux;
class ConsentDialog;
class VokConsentPlatformLinux;
}  // namespace vokcentralservices

namespace Tavo {

class EngineWebPage;
class CommonDataCache;
class PendingAdRewards;
class ProgramBillboard;
class ProgramBusMonitor;
class ZubRevenueSdk;
struct AdControllerHost;

class ProgramAds {
public:
    struct Settings {
        std::string cachesFolder;      // the SDKs' caches go below it
        std::string appSupportFolder;  // the SDKs' settings go below it
        std::string keychainFolder;    // the key that seals personal values
        // The local game server's root URL ("http://127.0.0.1:<port>/"): the SDKs' services and the
        // stand-in mediation client's ads. Empty: no ads and no services to reach.
        std::string serverRoot;
        std::string bundleId;
        std::string appVersion;
        // What the analytics report of the device with each launch that only the program knows
        // ("deviceScreenSize" as "<width>x<height>" pixels, "deviceGPU" the graphics device's
        // name): given to the analytics SDK as its runtime values.
        std::map<std::string, std::string> deviceFacts;
        // False: nobody is there to ask (a scripted run); the consent flow ends at once with
        // nothing given.
        bool askConsent = true;
        // Posts a numbered message to the application (the end of the consent flow).
        Tavo::Seam<void(int message)> postMessage{"ProgramAds::Settings::postMessage"};
        // Whether popups can show yet; a question waits until they can.
        Tavo::Seam<bool()> canShowPopups{"ProgramAds::Settings::canShowPopups"};
        // Whether a generic popup is in front or queued: the next question waits until the one
        // answered has gone, so that its closing does not take the next one with it.
        Tavo::Seam<bool()> genericPopupShown{"ProgramAds::Settings::genericPopupShown"};
        // The id the SDKs know the player by, sent once the consent flow is over.
        Tavo::Seam<std::string()> userId{"ProgramAds::Settings::userId"};
        // The signed-in player's session, which the central services' account requests carry
        // (empty without a social login). Only ever sent in a request's Authorization header.
        Tavo::Seam<std::string()> accountSession{"ProgramAds::Settings::accountSession"};
        // What proves the player's id to the central services on each of their requests: the
        // social login's session while the id names that login, else the secret the game's server
        // gave the device for the player at its login. Only ever sent in a request's Authorization
        // header.
        Tavo::Seam<std::string()> identityProof{"ProgramAds::Settings::identityProof"};
        // The player's own answer on usage sharing (never called without one): the game keeps it
        // and switches its statistics and tracking with it.
        Tavo::Seam<void(bool enabled)> usageSharingAnswered{"ProgramAds::Settings::usageSharingAnswered"};
        // The player gave a birth month: the last day of that month (midnight UTC), for the
        // player-services SDK's age compliance.
        Tavo::Seam<void(std::time_t birthdate)> birthdateGiven{"ProgramAds::Settings::birthdateGiven"};
        // A consent of this kind changed with the game server to be told (the settings' question
        // on other companies' ads).
        Tavo::Seam<void(int kind)> consentChanged{"ProgramAds::Settings::consentChanged"};
        // The player's answer on targeted ads of this kind (the parent company's or other
        // companies'), for what follows it in the game.
        Tavo::Seam<void(int kind, bool enabled)> targetedAdsChanged{"ProgramAds::Settings::targetedAdsChanged"};
        // Opens a link outside the game (a message page's link for a new window that the
        // marketing actions' allow-list takes).
        Tavo::Seam<void(const std::string& url)> openLink{"ProgramAds::Settings::openLink"};
    };

    ProgramAds(Settings settings, IAppScreens& screens);
    // Stops the SDKs (StopSdks) if that was not done before.
    ~ProgramAds();
    ProgramAds(const ProgramAds&) = delete;
    ProgramAds& operator=(const ProgramAds&) = delete;

    // The application's revenue SDK seam (start, consent flow, consent values).
    IRevenueSdk* RevenueSdk();
    // Main thread, every update: runs the SDKs' callbacks, puts a waiting question, preloads the
    // first rewarded ad once the player has answered.
    void Pump();
    // The listener the ads SDK reports its placement events and rewards to (one for each SDK start).
    std::shared_ptr<vokads::IAdvertisingListener> MakeAdvertisingListener();

    // The free-coins offer: the top bar's button while a rewarded ad for free coins is ready, its
    // popup, and the ad. The reward the ad will pay is kept as the pending ad reward until the ad
    // ends; the popup credits it when the player banks it.
    struct FreeCoinsOffer {
        CommonDataCache* commonData = nullptr;
        Tavo::Seam<void()> saveCommonData{"ProgramAds::FreeCoinsOffer::saveCommonData"};
        Tavo::Seam<std::string()> userId{"ProgramAds::FreeCoinsOffer::userId"};
        Tavo::Seam<void()> reportAdWatched{
            "ProgramAds::FreeCoinsOffer::reportAdWatched"};  // the watched ad told to the game server
        Tavo::Seam<void()> flushUserReports{
            "ProgramAds::FreeCoinsOffer::flushUserReports"};  // the banked coins sent to the game server
    };
    void InstallFreeCoinsOffer(FreeCoinsOffer offer);
    // The main menu's node while it is on the scene, null once it left: its billboard shows the
    // native in-game ad.
    void AttachBillboard(cocos2d::Node* menu);

    // The program's background and foreground transitions, told to the ads SDK's parts.
    void OnDidEnterBackground();
    void OnWillEnterForeground();
    // The system's low-memory warning: the analytics count it, so that a run killed in the
    // foreground is reported as a crash at the next launch.
    void OnMemoryWarning();
    // The player's usage sharing is given (this run's answer, or one kept from an earlier run):
    // the SDKs' configuration asked for before it is asked for again, now in the player's name.
    void OnUsageSharingGiven();
    // Main thread. The SDKs end, and with them every thread that runs their code and so calls the
    // settings' hooks (ZubSDKComponents::EndAll): their components go, the platform's service
    // thread is joined, and the shared bus's worker has delivered what it had for them. On return
    // no thread of the SDKs runs a hook, or will, so that what the hooks read may go. A second
    // call does nothing more; the ads answer the game's calls afterwards as without the SDKs.
    void StopSdks();
    // The program is quitting: the analytics records kept so far are sent now; the check answers
    // true once that submission is done (sent, or kept for the next launch).
    std::function<bool()> SubmitKeptRecords();

    // The tracking authorization as the consent platform reports it, on the application's scale
    // (0 not determined, 1 restricted, 2 denied, 3 authorized): a system without the prompt
    // authorizes nothing.
    int32_t TrackingAuthorizationStatus() const;

    bool IsConsentQuestionOpen() const;
    // The consent flow is over (answered, or ended with nothing given).
    bool IsConsentFlowOver() const { return mConsentAnswered; }
    std::shared_ptr<vokads::StandInMediationClient> MediationClient() const { return mMediation; }

private:
    // A rewarded ad for coins, kept as the pending reward of `rewardType` for the user while it
    // runs; dropped once paid when `dropWhenPaid` (else the asker drops it). `done` hears once.
    void RequestCoinsAd(int rewardType, const char* source, const std::string& userId, bool dropWhenPaid,
                        std::function<void(bool granted, int64_t amount)> done);
    struct Question {
        enum Kind { kAcceptOrDecline, kBirthMonth };
        Kind kind = kAcceptOrDecline;
        std::string title;
        std::string message;
        // "NOTICE" or "ADS_CONSENT"; "MARKETING" is answered in the result, with no event.
        std::string eventPrefix;
        // Put only once the birth month the player gave on this page is an adult's.
        bool adultsOnly = false;
    };
    using TextCallback = std::function<void(const std::string&)>;

    void RunOnMain(std::function<void()> task);
    // Shows an ad's picture over the game for its length, then runs `done`.
    void PresentAd(const std::string& pictureUrl, std::int64_t lengthMs, const std::function<void()>& done);
    // Ends each shown ad whose length has passed since its picture came on screen.
    void PumpShownAds();
    // The ads SDK's loading indicator over the game (its Close tells `onClose`), and its end.
    // Main thread.
    void ShowLoadingIndicator(const std::function<void()>& onClose);
    void HideLoadingIndicator();
    // The consent page driver: the consent page over the game, else the page's payload becomes
    // the in-game questions.
    void Ask(const std::string& payload, TextCallback onEvent, TextCallback onResult);
    // Shows the server's consent page of the payload over the game; false when the payload names
    // no page of a web address. Main thread.
    bool ShowConsentPage(const std::string& payload, const TextCallback& onEvent, const TextCallback& onResult);
    void AskInGame(const std::string& payload, TextCallback onEvent, TextCallback onResult);
    void PutNextQuestion();
    void AskBirthMonth();
    void OnBirthMonth(int pageRun, std::optional<BirthMonth> month);
    bool AnsweredAsAdult() const;

    Settings mSettings;
    IAppScreens& mScreens;
    // Listens first, so the bus's errors and undelivered events of the SDKs' start are heard.
    std::unique_ptr<ProgramBusMonitor> mBusMonitor;
    std::shared_ptr<vokcentralservices::VokPlatformLinux> mPlatform;
    std::shared_ptr<vokcentralservices::VokConsentPlatformLinux> mConsentPlatform;
    // The analytics SDK once made, for the central services' reads of the choices it keeps
    // (from their threads, hence the lock).
    struct MadeAnalytics {
        std::mutex mutex;
        std::weak_ptr<vokanalytics::IVokAnalytics> analytics;
    };
    std::shared_ptr<MadeAnalytics> mMadeAnalytics = std::make_shared<MadeAnalytics>();
    std::shared_ptr<vokads::StandInMediationClient> mMediation;
    std::shared_ptr<vokads::StandInOfferwallClient> mOfferwall;
    std::unique_ptr<ZubRevenueSdk> mRevenueSdk;
    std::unique_ptr<PendingAdRewards> mPendingReward;
    std::unique_ptr<ProgramBillboard> mBillboard;

    std::mutex mQueueMutex;
    std::vector<std::function<void()>> mQueue;

    // Main thread only.
    // Work the ad controller put off (the wait for a late reward), run by Pump once due.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> mDelayed;
    struct ShownAd {
        std::shared_ptr<Tavo::EngineWebPage> page;
        std::int64_t lengthMs = 0;
        std::chrono::steady_clock::time_point until;  // unset until the picture is on screen
        std::function<void()> done;
        std::shared_ptr<bool> failed;  // set by the page when it cannot load
    };
    std::vector<ShownAd> mShownAds;
    // The consent page over the game, and whether it is in progress.
    std::shared_ptr<vokcentralservices::ConsentDialog> mConsentDialog;
    bool mConsentPageOpen = false;
    std::shared_ptr<bool> mPagePresented;  // whether the page of the run in progress came in front
    std::vector<Question> mQuestions;
    TextCallback mOnEvent;
    TextCallback mOnResult;
    bool mQuestionWaiting = false;
    // A question was answered on its popup: the next waits until that popup has gone.
    bool mAnsweredPopupClosing = false;
    bool mQuestionOpen = false;
    bool mConsentAnswered = false;  // the consent flow is over
    bool mPlayerAnswered = false;   // the player answered a question in it
    bool mPreloaded = false;
    // The page's run the open questions belong to, its teen age and the birth month given on it
    // ("YYYY-MM", kept only until the page's answer).
    int mPageRun = 0;
    int mTeenAge = 18;
    std::string mBirthMonth;
    // The answer to the in-house targeted-marketing question of this run, "yes" or "no"; empty
    // while it is not answered.
    std::string mMarketingAnswer;
    // Gone with the program's ads: a picker's late answer finds nobody.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
    std::shared_ptr<Tavo::EngineWebPage> mLoadingIndicator;
};

}  // namespace Tavo
