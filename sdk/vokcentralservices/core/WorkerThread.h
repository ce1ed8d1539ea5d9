#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vokcentralservices {

// One background thread running queued jobs one at a time, first in first out. Stopping lets
// the thread drain its queue; stopping from another thread waits for that, stopping from a job
// on the worker itself detaches the thread, which finishes its queue on its own.
class WorkerThread {
public:
    using Job = std::function<void()>;

    explicit WorkerThread(std::string name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread; starting twice is a programming error.
    void start();
    // Queues a job: false (and the job dropped) once the worker is stopped.
    bool run(Job job);
    // Stops the worker; does nothing when it never started or is stopped already.
    void stopOnce();

    const std::string& name() const;
    // True when called from this worker's thread.
    bool onWorker() const;

private:
    struct Data {
        std::string name;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> queue;
        bool started = false;
        std::unique_ptr<std::thread> thread;
        std::thread::id threadId;
    };
    static void threadMain(std::shared_ptr<Data> data);

    std::shared_ptr<Data> mData;
};

} // namespace vokcentralservices
