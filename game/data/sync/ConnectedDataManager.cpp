/*
 * Sets up the sync manager, turns requests into tasks and drives them. Work is made by the task
 * factory, grouped into named sequences and handed to one root container, which Update steps.
 * After that step, Update deals with a delayed social resume, the authentication dialog, the
 * weekly change and the relaunch, in that order, and some of these end the update early. The
 * constructor registers the manager with the host, the URL manager and the dispatcher, and the
 * destructor takes those registrations back.
 */
#include "game/data/sync/ConnectedDataManager.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "game/data/CommonDataCache.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/TaskSequence.h"
#include "game/net/URLManager.h"

namespace Tavo {

namespace {

// Stands in while the platform offers no social client: never logged in.
class OfflineFacebookDriver final : public IFacebookDriver {
public:
    void Initialize(const std::string&) override {}
    void SetFieldList(const std::string&) override {}
    bool IsLimitedLogin() const override { return false; }
    std::string GetLimitedLoginNonce() const override { return {}; }
    void SetLimitedLoginNonce(const std::string&) override {}
    void OpenSession() override
    {
        // The failure is reported within the call itself, so whoever waits for the session gets an
        // answer instead of waiting without end.
        if (mListener) {
            mListener->OnSocialSessionStateChanged(kSocialSessionLoginFailed);
        }
    }
    void CloseSession() override {}
    int32_t GetSessionState() const override { return kSocialSessionClosed; }
    std::string GetUserId() const override { return {}; }
    std::string GetAccessToken() const override { return {}; }
    void SetSessionStateListener(ISocialSessionListener* listener) override { mListener = listener; }

private:
    ISocialSessionListener* mListener = nullptr;
};

// The profile fields the social client asks for at login.
constexpr const char* kSocialFieldList = "id,name,picture";

ISyncAppHost& ManagerDefaultHost()
{
    // Created on first use and shared by every manager that is built without a host.
    static ISyncAppHost host;
    return host;
}

// Channels that run fewer or more transactions at once than the default of 2.
constexpr std::pair<const char*, int> kManagerChannelConcurrency[] = {
    {"FB_LEADERBOARD", 1}, {"VX_CONFIG", 1},   {"VX_DYNAMICGEM", 1}, {"VX_LEADERBOARD", 1},
    {"VX_SCORES", 1},      {"VX_SCRAPBOOK", 2}, {"VX_PRODUCTS", 1},   {"VX_RECEIPT", 1},
    {"PICTURES", 3},       {"SOUNDBANKS", 3},   {"VX_STATS", 1},
};

} // namespace

std::string SyncReport::Find(const std::string& key) const
{
    // The first field with the key wins if there are duplicates. A missing key and an empty value
    // both give an empty text; Has tells them apart.
    for (const auto& field : mFields) {
        if (field.first == key) {
            return field.second;
        }
    }
    return {};
}

bool SyncReport::Has(const std::string& key) const
{
    return std::any_of(mFields.begin(), mFields.end(), [&](const auto& field) { return field.first == key; });
}

std::unique_ptr<ConnectedDataManager> ConnectedDataManager::Create(Services services)
{
    // A network service passed in by the caller takes precedence. Otherwise the global one is
    // used, but only if it already exists, so the pointer may stay null and later code has to
    // check it.
    if (!services.network && NetworkServiceManager::HasInstance())
        services.network = &NetworkServiceManager::GetInstance();
    return std::make_unique<ConnectedDataManager>(std::move(services));
}

ConnectedDataManager::ConnectedDataManager(Services services)
    : mHost(services.host ? services.host : &ManagerDefaultHost()),
      mPlayerData(services.playerData),
      mCommonData(services.commonData),
      mTasks(services.tasks),
      mNetwork(services.network),
      mUrls(std::move(services.urls)),
      mDispatcher(services.dispatcher),
      mHttp(services.http)
{
    mContentTimestamp = Now();
    if (mUrls) {
        mUrls->AddEnvironmentChangedListener(Delegate0(this, &ConnectedDataManager::RecreateSocialDrivers));
    }
    RecreateSocialDrivers();
    mTaskContainer = std::make_unique<ConnectedDataTaskSequence>(kRootName);
    // The handler captures this manager, so the destructor must replace it with an empty one
    // before the manager is gone.
    mHost->SetNotificationSetupHandler([this] { StartInitSyncSequence(); });
    if (mDispatcher) {
        for (int32_t id : {SyncMessage::kConfigReceived, SyncMessage::kConfigFailed}) {
            if (!mDispatcher->IsSubscribed(this, id)) {
                mDispatcher->Subscribe(this, id);
            }
        }
    }
}

ConnectedDataManager::~ConnectedDataManager()
{
    // The flag is raised before anything is torn down, so code reached through callbacks during
    // the abort can see that the manager is ending.
    mShuttingDown = true;
    if (mSocial) {
        mSocial->SetSessionStateListener(nullptr);
    }
    if (mTaskContainer) {
        // Sequences may have this manager as their listener, so they are cancelled while its
        // members are still alive. Freeing the finished tasks comes after that.
        mTaskContainer->Abort(TASK_CANCELLED);
        mTaskContainer.reset();
    }
    ConnectedDataTaskSequence::DeleteFinishedTasks();
    mHost->SetNotificationSetupHandler({});
    if (mUrls) {
        // The delegate is built from the same object and method as in the constructor so that it
        // matches the registered one.
        mUrls->RemoveEnvironmentChangedListener(Delegate0(this, &ConnectedDataManager::RecreateSocialDrivers));
    }
    if (mDispatcher) {
        mDispatcher->Unsubscribe(this, SyncMessage::kConfigReceived, QZ::Messaging::Dispatcher::kAnyPriority);
        mDispatcher->Unsubscribe(this, SyncMessage::kConfigFailed, QZ::Messaging::Dispatcher::kAnyPriority);
    }
}

void ConnectedDataManager::LogBroken(const char* category, int line, const char* expression) const
{
    ConnectionLog::LogError(line, category, expression);
}

void ConnectedDataManager::SendMessageNow(int32_t id)
{
    if (mDispatcher) {
        mDispatcher->Send(id);
    }
}

void ConnectedDataManager::PostMessage(int32_t id)
{
    if (mDispatcher) {
        mDispatcher->Post(id);
    }
}

// Runs at construction and again whenever the URL manager reports a changed environment, because
// the app id may differ there. The old driver loses its listener and is destroyed before the host
// makes a new one. If the host offers none, the offline driver takes its place, so the calls below
// have an object to work on.
void ConnectedDataManager::RecreateSocialDrivers()
{
    std::string appId = mUrls ? mUrls->GetFacebookAppId() : std::string();
    if (mSocial) {
        mSocial->SetSessionStateListener(nullptr);
    }
    mSocial.reset();
    mSocial = mHost->CreateFacebookDriver();
    if (!mSocial) {
        mSocial = std::make_unique<OfflineFacebookDriver>();
    }
    mSocial->SetFieldList(kSocialFieldList);
    mSocial->Initialize(appId);
    // The listener is attached last, so session changes reported during initialisation do not
    // reach the manager.
    mSocial->SetSessionStateListener(&mSessionForwarder);
}

void ConnectedDataManager::SessionStateForwarder::OnSocialSessionStateChanged(int32_t state)
{
    mManager.NotifySessionStateListeners(mManager.mSocial.get(), state);
}

void ConnectedDataManager::RefreshLastCorvaneId()
{
    mLastCorvaneId = mHost->GetCorvaneId();
}

void ConnectedDataManager::Init()
{
    ConnectionLog::LogInfo(297, "Init", "INITIALIZE");
    if (mCommonData) {
        // After an account deletion, both the file and the values in memory are dropped before the
        // load, which would otherwise bring back the old data.
        if (mHost->RegistryBool("AccountDeletedInLastSession", false)) {
            mCommonData->DeleteCommonDataFile();
            mCommonData->Reset();
        }
        mCommonData->Load();
    }
    mHost->PrepareTournamentController();
    if (mNetwork) {
        for (const auto& [channel, slots] : kManagerChannelConcurrency) {
            mNetwork->SetChannelConcurrency(channel, slots);
        }
    }
    mHost->AddPushRegistrationListener();
}

void ConnectedDataManager::Update()
{
    int64_t now = Now();
    if (!mTaskContainer) {
        LogBroken("Update", 330, "mTaskContainer != NULL");
        return;
    }
    // Tasks are stepped before the checks below, so they go on running during a round.
    mTaskContainer->Update(mHttp);
    // Whatever status the step left, the root is set back to running before finished tasks are
    // freed, since later sequences are added to this same container.
    mTaskContainer->SetStatus(TASK_RUNNING);
    ConnectedDataTaskSequence::DeleteFinishedTasks();

    // Zero means that no resume is planned. The time is cleared before the call, so a new delay
    // set during the resume is not wiped out.
    if (mDeferredResumeAt != 0 && mHost->MonotonicMicros() >= mDeferredResumeAt) {
        mDeferredResumeAt = 0;
        SocialResume();
    }
    // Dialog, weekly reset and relaunch are held back until the round is over.
    if (mHost->GetGameState() == SyncGameState::kRound) {
        return;
    }
    if (mAuthDialogPending) {
        mAuthDialogPending = false;
        mHost->ShowAuthenticationDialog();
        // The weekly check and the relaunch are left to a later update once the dialog has been
        // requested.
        return;
    }
    if (mCommonData) {
        TournamentClock& clock = mCommonData->mTournament;
        int32_t previous = clock.mLastKnownTournamentId;
        int32_t current = clock.CurrentNumber(now);
        // Stored before the reset, so the same change is not seen again on the next update. Moving
        // from 7 to 8 resets once; the next update compares 8 with 8.
        clock.mLastKnownTournamentId = current;
        if (current > previous) {
            ResetUserTransientState();
        }
    }
    // The comparison is strict: a relaunch time of 5000 is first due at 5001. The app clock is set
    // before the sequence starts.
    if (mNextRelaunchTime < static_cast<int32_t>(now)) {
        mHost->SetAppClock(now);
        StartDefaultLaunchSequence();
    }
}

void ConnectedDataManager::AddTaskSequence(std::unique_ptr<IDataTask> task)
{
    if (!mTaskContainer) {
        LogBroken("AddTaskSequence", 476, "mTaskContainer != NULL");
        return;
    }
    if (!task) {
        return;
    }
    if (!mSyncEnabled) {
        // Nothing may run before the application enables syncing. The dropped
        // work is cancelled, so whoever waits for a child hears that it ended;
        // the children are freed with the other finished tasks.
        task->Abort(TASK_CANCELLED);
        return;
    }
    // The container takes over the raw pointer here. On the early returns above, the task is
    // destroyed with its unique_ptr.
    mTaskContainer->AddTask(task.release());
}

void ConnectedDataManager::AddTaskSequence(const std::string& name, std::unique_ptr<IDataTask> task)
{
    if (!task) {
        return;
    }
    // The flag is read before the release below empties the pointer. The wrapping sequence takes
    // it over, so a blocking task stays blocking at the root level.
    bool blocking = task->IsBlocking();
    auto sequence = std::make_unique<ConnectedDataTaskSequence>(name);
    sequence->AddTask(task.release());
    sequence->SetBlocking(blocking);
    AddTaskSequence(std::unique_ptr<IDataTask>(std::move(sequence)));
}

std::unique_ptr<ConnectedDataTaskSequence> ConnectedDataManager::NewSequence(const std::string& name,
                                                                             const std::string& listenerName,
                                                                             bool blocking, bool modal)
{
    auto sequence = std::make_unique<ConnectedDataTaskSequence>(name);
    sequence->SetBlocking(blocking);
    sequence->SetModal(modal);
    // An empty listener name means that nobody is told about this sequence.
    if (!listenerName.empty()) {
        sequence->SetListener(this, listenerName);
    }
    return sequence;
}

std::unique_ptr<IDataTask> ConnectedDataManager::MakeTask(SyncTask kind, bool blocking, bool modal,
                                                         const SyncTaskArgs& args)
{
    // A missing factory and a factory that returns null are treated alike: the gap is reported and
    // logged, and the caller gets null.
    std::unique_ptr<IDataTask> task = mTasks ? mTasks->Create(kind, args) : nullptr;
    if (!task) {
        // A task kind the program's factory cannot make is a seam it left unset.
        ReportUnwired(std::string("SyncTaskFactory::") + SyncTaskDebugName(kind));
        ConnectionLog::LogWarning(0, "MakeTask",
                                  FormatString("%s is not available", SyncTaskDebugName(kind)));
        return nullptr;
    }
    task->SetBlocking(blocking);
    task->SetModal(modal);
    return task;
}

bool ConnectedDataManager::AddTask(ConnectedDataTaskSequence& sequence, SyncTask kind, bool blocking, bool modal,
                                   const SyncTaskArgs& args, ITaskListener* listener,
                                   const std::string& listenerName)
{
    std::unique_ptr<IDataTask> task = MakeTask(kind, blocking, modal, args);
    if (!task) {
        return false;
    }
    // The listener is set while the pointer still owns the task, before the sequence takes it.
    // When the task cannot be made, the sequence stays unchanged and the result is false.
    if (listener) {
        task->SetListener(listener, listenerName);
    }
    sequence.AddTask(task.release());
    return true;
}

void ConnectedDataManager::AddToParentOrOwn(ConnectedDataTaskSequence* parent, const std::string& name,
                                            std::unique_ptr<IDataTask> task)
{
    if (!task) {
        return;
    }
    // With a parent, the task joins it directly and the name is not used. Without one, it gets a
    // sequence of its own under that name and goes through the sync-enabled check.
    if (parent) {
        parent->AddTask(task.release());
    } else {
        AddTaskSequence(name, std::move(task));
    }
}

int32_t ConnectedDataManager::GetClientVersionCode() const
{
    // A version from the server wins, even if it is lower than the others; a negative one means
    // unknown. Then the larger of bundle and stored version counts: bundle 120 with stored 115
    // gives 120, with stored 130 gives 130, and with stored -1 gives 120.
    if (mServerClientVersion >= 0) {
        return mServerClientVersion;
    }
    int32_t bundle = mHost->GetBundleVersionNumber();
    int32_t stored = mCommonData ? mCommonData->mClientVersion : -1;
    if (stored < 0) {
        return bundle;
    }
    return std::max(bundle, stored);
}

void ConnectedDataManager::StoreClientVersionCode()
{
    mHost->SetRegistryInt("ClientVersionCode", GetClientVersionCode());
}

} // namespace Tavo
