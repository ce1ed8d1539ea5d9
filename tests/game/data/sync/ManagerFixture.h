#pragma once

// A manager on doubles: tasks are labelled placeholders that end when the test
// says so, and the root sequence can be described as text.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/net/TaskSequence.h"
#include "tests/game/data/sync/SyncTestSupport.h"

namespace SyncTest {

// A task that only carries its kind's debug name and arguments; it sends
// nothing and stays running until the test ends it.
class LabelTask : public Tavo::ConnectedDataTask {
public:
    LabelTask(Tavo::SyncTask kind, Tavo::SyncTaskArgs args) : mKind(kind), mArgs(std::move(args)) {}
    std::string GetDebugName() const override { return Tavo::SyncTaskDebugName(mKind); }
    void Send() override {}
    Tavo::SyncTask mKind;
    Tavo::SyncTaskArgs mArgs;
};

class LabelFactory : public Tavo::ISyncTaskFactory {
public:
    std::vector<Tavo::SyncTask> unavailable;
    std::vector<LabelTask*> made;
    std::vector<Tavo::SyncTask> cachedApplied;

    std::unique_ptr<Tavo::IDataTask> Create(Tavo::SyncTask kind, const Tavo::SyncTaskArgs& args) override
    {
        if (std::find(unavailable.begin(), unavailable.end(), kind) != unavailable.end()) {
            return nullptr;
        }
        auto task = std::make_unique<LabelTask>(kind, args);
        made.push_back(task.get());
        return task;
    }
    bool ApplyCachedReply(Tavo::SyncTask kind) override
    {
        cachedApplied.push_back(kind);
        return true;
    }
    LabelTask* Last(Tavo::SyncTask kind) const
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if ((*it)->mKind == kind) {
                return *it;
            }
        }
        return nullptr;
    }
};

// "NAME(B,M)" for a task: B / - for blocking, M / - for modal.
inline std::string DescribeSyncTask(const Tavo::IDataTask& task)
{
    auto* sequence = dynamic_cast<const Tavo::ConnectedDataTaskSequence*>(&task);
    std::string text = sequence ? sequence->GetName() : task.GetDebugName();
    text += std::string("(") + (task.IsBlocking() ? "B" : "-") + (task.GetModalFlag() ? "M" : "-") + ")";
    if (sequence) {
        text += "[";
        bool first = true;
        for (const Tavo::IDataTask* child : sequence->GetTasks()) {
            text += (first ? "" : " ") + DescribeSyncTask(*child);
            first = false;
        }
        text += "]";
    }
    return text;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.session = session;
        Tavo::ConnectedDataManager::Services services;
        services.host = &host;
        services.playerData = &player;
        services.tasks = &factory;
        services.dispatcher = &dispatcher;
        manager = std::make_unique<Tavo::ConnectedDataManager>(services);
        manager->SetSyncEnabled(true);
        dispatcher.Subscribe(&messages, QZ::Messaging::Dispatcher::kAnyMessage);
    }

    void TearDown() override
    {
        manager.reset();
        Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks();
    }

    // The root's children, one description each.
    std::vector<std::string> Root() const
    {
        std::vector<std::string> out;
        for (const Tavo::IDataTask* child : manager->GetTaskContainer()->GetTasks()) {
            out.push_back(DescribeSyncTask(*child));
        }
        return out;
    }

    // Drops everything queued (without telling anyone) so a test can start clean.
    void ClearRoot()
    {
        auto* root = manager->GetTaskContainer();
        std::vector<Tavo::IDataTask*> children(root->GetTasks().begin(), root->GetTasks().end());
        for (Tavo::IDataTask* child : children) {
            root->RemoveTask(child);
        }
        Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks();
    }

    struct MessageLog : QZ::Messaging::IHandler {
        std::vector<int32_t> ids;
        bool HandleMessage(int32_t id, void*) override
        {
            ids.push_back(id);
            return true;
        }
        int Count(int32_t id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    };

    RecordingSession* session = new RecordingSession();  // owned by the manager once created
    RecordingHost host;
    MemoryPlayerData player;
    LabelFactory factory;
    QZ::Messaging::Dispatcher dispatcher;
    MessageLog messages;
    std::unique_ptr<Tavo::ConnectedDataManager> manager;
};

} // namespace SyncTest
