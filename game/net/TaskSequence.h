#pragma once

#include <functional>
#include <list>
#include <set>
#include <string>

#include "game/net/DataTask.h"

namespace Tavo {

// A task that runs child tasks in the order they were added: a blocking child
// holds back every child after it until it is done, other children run side by
// side. Finished children are unlinked at once and parked in a finished set;
// DeleteFinishedTasks destroys them later, so no task dies while a caller up
// the stack may still use it. A modal sequence shows the busy loader while it
// runs; a modal child that fails fails the whole sequence.
class ConnectedDataTaskSequence : public IDataTask {
public:
    using FinishedSet = std::set<IDataTask*>;

    // `finished` null means the process-wide finished set.
    explicit ConnectedDataTaskSequence(const std::string& name, FinishedSet* finished = nullptr);
    // Children still listed are forgotten, not destroyed (logged "mTasks.empty()").
    ~ConnectedDataTaskSequence() override;

    std::string GetDebugName() const override { return "ConnectedDataTaskSequence." + mName; }
    void Update(IHttpDriver* driver) override;
    void Abort(int32_t status) override;
    void Begin() override;
    void End() override;
    bool ContainsTask(const std::string& typeName) const override;
    // Ends the child, parks it and unlinks every entry equal to it.
    virtual void RemoveTask(IDataTask* child);

    // A null task is refused (logged "task != NULL").
    void AddTask(IDataTask* task);
    const std::string& GetName() const { return mName; }
    const std::list<IDataTask*>& GetTasks() const { return mTasks; }

    // Destroys every task parked in the process-wide finished set.
    static void DeleteFinishedTasks();
    static FinishedSet& GetFinishedSet();

    // The application's busy loader, shown by modal sequences: seams the program sets.
    static void SetBusyLoaderHooks(std::function<void(const std::string&)> show, std::function<void()> hide);

private:
    void Park(IDataTask* child);

    FinishedSet* mFinished;
    std::string mName;
    std::list<IDataTask*> mTasks;
};

} // namespace Tavo
