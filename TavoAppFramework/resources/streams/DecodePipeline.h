#pragma once

// The reading machinery of bundle loads: a chain of segments that moves a
// group's data from its file into memory without blocking the main thread.
// The file source reads large aligned blocks on its own thread; the
// decompression filter inflates the zlib texture part on a second thread; a
// sink either copies raw bytes into a pool slot (on a thread) or, on the main
// thread, cuts inflated texture data into units for the driver's decode
// tasks. Blocks travel through thread-safe queues and come back through
// return queues, so a chain holds a bounded amount of memory.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>
#include <zlib.h>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/resources/streams/ResStreamsDriver.h"

namespace Tavo {

struct PipeBlock {
    explicit PipeBlock(uint32_t capacity) : mCapacity(capacity), mData(new uint8_t[capacity == 0 ? 1 : capacity]) {}

    uint32_t Unread() const { return mFillEnd - mReadOffset; }
    uint8_t* ReadPointer() { return mData.get() + mReadOffset; }
    // Moves the unread bytes to the start.
    void Compact();
    // Moves as many unread bytes of `source` as fit after this block's fill end.
    void AppendFrom(PipeBlock& source);
    void Consume(uint32_t count);

    uint32_t mCapacity;
    uint32_t mFillEnd = 0;
    uint32_t mReadOffset = 0;
    std::unique_ptr<uint8_t[]> mData;
};

// A queue of blocks with a wake-up signal. Blocks still queued when it is
// destroyed are freed with it.
class BlockQueue {
public:
    ~BlockQueue();
    void PushBack(PipeBlock* block);
    void PushFront(PipeBlock* block);
    PipeBlock* TakeFront();
    size_t Size();
    // Returns at once when the queue holds a block; otherwise waits up to
    // `milliseconds` for a push.
    void Wait(uint32_t milliseconds);
    // Ends a current wait early (used when a stop is requested).
    void Wake();

private:
    std::recursive_mutex mMutex;
    std::deque<PipeBlock*> mBlocks;
    std::mutex mSignalMutex;
    std::condition_variable mSignal;
    bool mSignalled = false;
};

// The worker thread of a segment. Its body runs on one of the pipeline's parked workers (a
// worker whose body has ended waits for the next instead of ending): a group load starts up to
// four bodies, and making a thread for each cost more than the reading it does.
class PipeThread {
public:
    enum State : int32_t { kIdle = 0, kStarting = 1, kRunning = 2, kStopRequested = 3 };

    PipeThread(const char* name, void (*work)(void*), void* argument) : mName(name), mWork(work), mArgument(argument) {}
    ~PipeThread() { Stop(); }

    bool Start();
    // Asks the body to end, calls `wake` so that a waiting body notices at
    // once and waits until its worker has let go of this thread.
    void Stop(const std::function<void()>& wake = {});
    bool StopRequested() const { return mState.load() == kStopRequested; }
    // The body has run to its end (or never started).
    bool HasEnded() const { return mEnded.load(); }
    // Sleeps until the body has ended, at most `milliseconds`.
    void WaitForEnd(uint32_t milliseconds);
    const std::string& GetName() const { return mName; }

private:
    static void Body(void* self);
    friend class PipeWorkers;

    std::string mName;
    void (*mWork)(void*);
    void* mArgument;
    std::atomic<int32_t> mState{kIdle};
    std::atomic<bool> mEnded{true};
    // A body was handed to a worker and has not been waited for by Stop.
    bool mStarted = false;
    std::mutex mDoneMutex;
    std::condition_variable mDoneSignal;
    bool mDone = false;
};

class IPipeSegment {
public:
    virtual ~IPipeSegment() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Pump() = 0;
    virtual bool IsFinished() = 0;
    virtual bool HasFailed() = 0;
    // Lets the thread that pumps the segment sleep until it may have work (a
    // block arrived, the upstream ended or was stopped), at most `milliseconds`.
    // The default gives the processor up once.
    virtual void WaitForWork(uint32_t milliseconds);
};

class IDataSource : public IPipeSegment {
public:
    virtual BlockQueue& GetOutputQueue() = 0;
    virtual BlockQueue& GetReturnQueue() = 0;
};

// The blocks a data source hands downstream: at most `maximum` in flight,
// recycled through the source's return queue.
class BlockPool {
public:
    BlockPool(IDataSource& owner, PipeThread& thread, uint32_t blockSize, uint32_t maximum)
        : mOwner(owner), mThread(thread), mBlockSize(blockSize), mMaximum(maximum == 0 ? 1 : maximum)
    {
    }
    // A block for the owner's thread; null when its thread is asked to stop.
    PipeBlock* Acquire();
    // Hands a block downstream.
    void Release(PipeBlock* block);
    // After the thread has stopped: frees every block, waiting (bounded) for
    // those still downstream to come back.
    void Drain();
    uint32_t GetInFlight() const { return mInFlight.load(); }

private:
    IDataSource& mOwner;
    PipeThread& mThread;
    std::atomic<uint32_t> mInFlight{0};
    uint32_t mBlockSize;
    uint32_t mMaximum;
};

// A data source that produces blocks on a thread of its own.
class ThreadedDataSource : public IDataSource {
public:
    ThreadedDataSource(const char* name, void (*work)(void*), uint32_t blockSize, uint32_t blockCount)
        : mThread(name, work, this), mPool(*this, mThread, blockSize, blockCount)
    {
    }
    // Clears the flags and starts the thread (a thread that cannot start fails the source).
    void Start() override;
    // Stops the thread, then takes back and frees every block.
    void Stop() override;
    // Wakes the thread's waits on queues; a filter also wakes its input's.
    virtual void WakeWaiters() { mReturn.Wake(); }
    void Pump() override {}
    bool IsFinished() override { return mFinished.load(); }
    bool HasFailed() override { return mFailed.load(); }
    BlockQueue& GetOutputQueue() override { return mOutput; }
    BlockQueue& GetReturnQueue() override { return mReturn; }

protected:
    PipeThread mThread;
    BlockPool mPool;
    BlockQueue mOutput;
    BlockQueue mReturn;
    std::atomic<bool> mFinished{false};
    std::atomic<bool> mFailed{false};
};

// Reads `byteCount` bytes from the file's current position.
class FileDataSource : public ThreadedDataSource {
public:
    FileDataSource(IFile* file, uint32_t byteCount, uint32_t blockSize, uint32_t blockCount);
    ~FileDataSource() override { Stop(); }

private:
    static void Work(void* self);
    bool ReadBlock(PipeBlock& block);

    IFile* mFile;
    uint32_t mByteCount;
    uint32_t mRemaining = 0;
};

// Inflates one zlib-wrapped stream. Unlike a plain inflater it fails when
// its input ends before the stream does, so a truncated texture part never
// passes for a complete one.
class DecompressFilter : public ThreadedDataSource {
public:
    DecompressFilter(IDataSource& upstream, uint32_t blockSize, uint32_t blockCount);
    ~DecompressFilter() override;
    void Start() override;
    void WakeWaiters() override
    {
        mReturn.Wake();
        mUpstream.GetOutputQueue().Wake();
    }

private:
    static void Work(void* self);
    bool InflateBlock(PipeBlock& input);

    IDataSource& mUpstream;
    bool mStreamEnded = false;
    z_stream mStream{};
    PipeBlock* mPartial = nullptr;  // output block being filled
};

// A task resource over bytes it does not own.
class BasePreallocatedBufferResource : public IResStreamsDriver::TaskResource {
public:
    BasePreallocatedBufferResource(int32_t kind, uint8_t* buffer, uint64_t size) : mKind(kind), mBuffer(buffer), mSize(size) {}
    int32_t GetKind() const override { return mKind; }
    bool IsReferenced() const override { return mReferences > 0; }
    bool AddRef() override
    {
        ++mReferences;
        return true;
    }
    bool Release() override
    {
        --mReferences;
        return true;
    }
    uint8_t* GetBuffer() override { return mBuffer; }
    uint64_t GetBufferSize() override { return mSize; }
    const char* GetName() const override { return mName.c_str(); }

private:
    int32_t mReferences = 0;
    int32_t mKind;
    std::string mName;
    uint8_t* mBuffer;
    uint64_t mSize;
};

// Cuts the inflated texture part into the group's textures and hands each
// one's units to decode tasks; runs on the main thread when pumped.
class DecodeSink : public IPipeSegment {
public:
    DecodeSink(IDataSource& upstream, IResStreamsDriver& driver, RSBLoadDesc& desc);
    ~DecodeSink() override;
    void Start() override;
    void Stop() override;
    void Pump() override;
    bool IsFinished() override { return mFinished; }
    bool HasFailed() override { return mFailed; }
    void WaitForWork(uint32_t milliseconds) override;

private:
    void LoadTexture();
    void Advance();
    void Deliver(uint32_t units);
    void ReturnCurrent();
    void Finish(bool failed);

    IDataSource& mUpstream;
    IResStreamsDriver& mDriver;
    RSBLoadDesc& mDesc;
    PipeBlock* mCurrent = nullptr;
    const uint8_t* mEntry = nullptr;
    uint32_t mTextureValue = 0;
    uint32_t mIndex = 0;
    uint32_t mTextureCount = 0;
    uint32_t mUnitsDone = 0;
    uint32_t mUnitsToDeliver = 0;
    uint32_t mUnitsToConsume = 0;
    uint32_t mUnitSize = 0;
    bool mFinished = false;
    bool mFailed = false;
    // The last pump consumed nothing: only a new block can help.
    bool mStalled = false;
};

// Copies the source's bytes into a destination buffer on its own thread.
class BufferSink : public IPipeSegment {
public:
    BufferSink(IDataSource& upstream, uint8_t* destination, uint32_t expected);
    ~BufferSink() override;
    void Start() override;
    void Stop() override;
    void Pump() override {}
    // Filled, or ended short (then it has failed).
    bool IsFinished() override;
    bool HasFailed() override;
    // Its own thread does the work: the pump sleeps until that thread ends.
    void WaitForWork(uint32_t milliseconds) override;

private:
    static void Work(void* self);

    PipeThread mThread;
    IDataSource& mUpstream;
    uint8_t* mDestination;
    uint32_t mExpected;
    std::atomic<uint32_t> mFilled{0};
    std::atomic<bool> mStarted{false};
};

// A chain of segments in order; owns them.
class Pipeline {
public:
    ~Pipeline() { Destroy(); }
    void Add(std::unique_ptr<IPipeSegment> segment) { mSegments.push_back(std::move(segment)); }
    void StartAll();
    void PumpAll();
    // Sleeps until the last segment may have work (see IPipeSegment::WaitForWork).
    void WaitForWork(uint32_t milliseconds);
    void StopAll();
    bool IsFinished();
    bool HasFailed();
    void Destroy();

private:
    std::vector<std::unique_ptr<IPipeSegment>> mSegments;
};

// File source -> decompression -> decode sink.
std::unique_ptr<Pipeline> BuildDecodePipeline(IFile* file, uint32_t byteCount, IResStreamsDriver& driver,
                                              RSBLoadDesc& desc);
// File source -> raw copy into `destination`.
std::unique_ptr<Pipeline> BuildBufferPipeline(IResStreamsDriver& driver, IFile* file, uint8_t* destination,
                                              uint32_t byteCount);

}  // namespace Tavo
