/*
 * Moves a file through a chain of segments that pass fixed-size blocks downstream by an output
 * queue and get them back by a return queue. The file source and the inflating filter run on
 * pooled worker threads, while the decode sink does its work inside Pump on the caller's thread;
 * the buffer sink copies on a worker instead. A pool per producer limits how many blocks are out,
 * so a slow consumer holds its producer back. The caller builds a pipeline, starts it, pumps and
 * waits until it is finished, asks whether it failed, then stops it. Stopping and destroying go
 * from last segment to first, because a producer's drain counts on the blocks held downstream
 * coming back.
 */
#include "TavoAppFramework/resources/streams/DecodePipeline.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <sched.h>

namespace Tavo {

namespace {
// Also the longest time a waiting segment sleeps before it looks at its stop request again.
constexpr uint32_t kPipeWaitMs = 100;
// How long a drain waits for blocks still held downstream (in waits of
// kPipeWaitMs); with every segment stopped they come back at once.
constexpr int kPipeDrainWaits = 100;
// Thread priority step: three quarters of the way up.
constexpr int kPipePriorityStep = 3;
}  // namespace

// Moves the unread bytes to the start of the buffer, which turns the space already read into room
// at the tail. The ranges may overlap, hence memmove.
void PipeBlock::Compact()
{
    if (mReadOffset == 0)
        return;
    std::memmove(mData.get(), mData.get() + mReadOffset, Unread());
    mFillEnd -= mReadOffset;
    mReadOffset = 0;
}

// Fills only the tail behind mFillEnd; space before mReadOffset is not reclaimed, so Compact first
// if it is needed. With capacity 100, mFillEnd 90 and 30 unread in the source, 10 bytes move and
// 20 stay in the source.
void PipeBlock::AppendFrom(PipeBlock& source)
{
    const uint32_t n = std::min(source.Unread(), mCapacity - mFillEnd);
    if (n > 0)
        std::memcpy(mData.get() + mFillEnd, source.ReadPointer(), n);
    mFillEnd += n;
    source.Consume(n);
}

void PipeBlock::Consume(uint32_t count)
{
    mReadOffset += std::min(count, Unread());
    // An emptied block goes back to offset zero, so its whole capacity can be filled again.
    if (mReadOffset >= mFillEnd)
        mReadOffset = mFillEnd = 0;
}

// Blocks still queued belong to the queue and go with it.
BlockQueue::~BlockQueue()
{
    for (PipeBlock* block : mBlocks)
        delete block;
}

void BlockQueue::PushBack(PipeBlock* block)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mBlocks.push_back(block);
    }
    // The flag stays set until a Wait clears it, so a push that lands between Wait's size check
    // and its sleep is not lost.
    std::lock_guard<std::mutex> signal(mSignalMutex);
    mSignalled = true;
    mSignal.notify_all();
}

// Gives no signal: the consumer uses this to put back a block it has just taken, and it is not
// waiting at that moment.
void BlockQueue::PushFront(PipeBlock* block)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mBlocks.push_front(block);
}

PipeBlock* BlockQueue::TakeFront()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mBlocks.empty())
        return nullptr;
    PipeBlock* block = mBlocks.front();
    mBlocks.pop_front();
    return block;
}

size_t BlockQueue::Size()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mBlocks.size();
}

// Returning does not promise a block. The time may have run out, Wake may have been called, or the
// flag may be left from a block taken earlier, so callers must test TakeFront for null.
void BlockQueue::Wait(uint32_t milliseconds)
{
    if (Size() != 0)
        return;
    std::unique_lock<std::mutex> signal(mSignalMutex);
    if (!mSignalled)
        mSignal.wait_for(signal, std::chrono::milliseconds(milliseconds), [this] { return mSignalled; });
    mSignalled = false;
}

void BlockQueue::Wake()
{
    std::lock_guard<std::mutex> signal(mSignalMutex);
    mSignalled = true;
    mSignal.notify_all();
}

// The parked workers of every pipeline. A worker runs one body at a time; when it ends, the
// worker parks (at most kParkedWorkers of them; one more ends) until the next Start hands it a
// body. The pool is never destroyed: parked workers wait on it until the process ends.
class PipeWorkers {
public:
    static PipeWorkers& Get()
    {
        static PipeWorkers* workers = new PipeWorkers;
        return *workers;
    }

    // Runs thread's body on a parked worker, or on a new one when every parked worker already
    // has a body coming.
    bool Run(PipeThread* thread)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWaiting.push_back(thread);
            // mParked drops only when a woken worker runs again, so it is compared with the bodies
            // still queued, this one included. With two workers parked, a first and a second body
            // each get one; a third queued before either wakes needs a new worker.
            if (static_cast<size_t>(mParked) >= mWaiting.size()) {
                mSignal.notify_one();
                return true;
            }
        }
        if (StartPlatformThread(&PipeWorkers::Work, this, kPipePriorityStep, false, nullptr))
            return true;
        // No new worker: the body does not run unless a worker took it up meanwhile.
        std::lock_guard<std::mutex> lock(mMutex);
        auto waiting = std::find(mWaiting.begin(), mWaiting.end(), thread);
        // A worker that had just ended another body may have taken this one, which then runs
        // although no new worker started.
        if (waiting == mWaiting.end())
            return true;
        mWaiting.erase(waiting);
        return false;
    }

private:
    static constexpr int kParkedWorkers = 6;

    static void Work(void* self)
    {
        auto& workers = *static_cast<PipeWorkers*>(self);
        std::unique_lock<std::mutex> lock(workers.mMutex);
        for (;;) {
            // Looking at the queue before parking lets a busy worker take up bodies that were
            // queued while it ran, without a signal.
            if (workers.mWaiting.empty()) {
                if (workers.mParked >= kParkedWorkers)
                    return;
                ++workers.mParked;
                workers.mSignal.wait(lock, [&] { return !workers.mWaiting.empty(); });
                --workers.mParked;
            }
            PipeThread* thread = workers.mWaiting.front();
            workers.mWaiting.pop_front();
            // The lock is dropped while the body runs, otherwise no other body could be queued or
            // taken up until it ended.
            lock.unlock();
            PipeThread::Body(thread);
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mSignal;
    // Bodies handed over and not yet taken up by a worker.
    std::deque<PipeThread*> mWaiting;
    // Workers waiting for a body.
    int mParked = 0;
};

// Works only from idle, and after a successful start only Stop brings the thread back to idle,
// even when the body has ended by itself. This also keeps a thread from being queued twice.
bool PipeThread::Start()
{
    int32_t expected = kIdle;
    if (!mState.compare_exchange_strong(expected, kStarting))
        return false;
    // Cleared before the hand-over: a short body may end before Run returns, and clearing
    // afterwards would wipe out its end.
    mEnded = false;
    mDone = false;
    if (!PipeWorkers::Get().Run(this)) {
        mState = kIdle;
        mEnded = true;
        return false;
    }
    mStarted = true;
    return true;
}

void PipeThread::Body(void* self)
{
    auto* thread = static_cast<PipeThread*>(self);
    int32_t starting = kStarting;
    // Exchanged rather than stored, so a stop requested before a worker took up the body is not
    // overwritten. The body still runs then, and finds the request.
    thread->mState.compare_exchange_strong(starting, kRunning);
    thread->mWork(thread->mArgument);
    // The last touch of the thread: once Stop has seen mDone under the lock, the thread may go.
    std::lock_guard<std::mutex> lock(thread->mDoneMutex);
    thread->mEnded = true;
    thread->mDone = true;
    thread->mDoneSignal.notify_all();
}

void PipeThread::WaitForEnd(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mDoneMutex);
    // mEnded is tested too because a failed start sets it without mDone; waiting on mDone alone
    // would use up the whole time.
    mDoneSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mDone || mEnded.load(); });
}

// Asks the body to end and blocks, without a time limit, until it has. Does nothing if no start
// succeeded. Bodies must therefore check for the request regularly.
void PipeThread::Stop(const std::function<void()>& wake)
{
    if (!mStarted)
        return;
    int32_t state = mState.load();
    // A failed exchange reloads state, so the loop replaces whatever state the worker sets
    // meanwhile.
    while (!mState.compare_exchange_weak(state, kStopRequested)) {
    }
    // Called after the request is in place, so a body woken by it sees the request instead of
    // going back to sleep.
    if (wake)
        wake();
    {
        std::unique_lock<std::mutex> lock(mDoneMutex);
        mDoneSignal.wait(lock, [this] { return mDone; });
    }
    mStarted = false;
    mState = kIdle;
}

// Below the limit, reuses a returned block or allocates one; at the limit, waits for a return.
// With a maximum of 2, the third Acquire after two Releases blocks until downstream gives one
// back. Null means a stop was requested. The block handed out is not counted until Release, so a
// caller that drops it deletes it and leaves the count alone.
PipeBlock* BlockPool::Acquire()
{
    if (mInFlight.load() < mMaximum) {
        if (PipeBlock* block = mOwner.GetReturnQueue().TakeFront()) {
            --mInFlight;
            return block;
        }
        return new PipeBlock(mBlockSize);
    }
    for (;;) {
        if (mThread.StopRequested())
            return nullptr;
        mOwner.GetReturnQueue().Wait(kPipeWaitMs);
        if (PipeBlock* block = mOwner.GetReturnQueue().TakeFront()) {
            --mInFlight;
            return block;
        }
    }
}

void BlockPool::Release(PipeBlock* block)
{
    ++mInFlight;
    mOwner.GetOutputQueue().PushBack(block);
}

// Deletes what is still queued, then collects the blocks held downstream. The worker must have
// ended, since it uses the same queues and count, and downstream must have been stopped so that it
// hands its blocks back. The number of waits is bounded, so a block that never returns cannot hang
// the stop.
void BlockPool::Drain()
{
    while (PipeBlock* block = mOwner.GetOutputQueue().TakeFront()) {
        delete block;
        --mInFlight;
    }
    for (int waits = 0; mInFlight.load() > 0 && waits < kPipeDrainWaits; ++waits) {
        mOwner.GetReturnQueue().Wait(kPipeWaitMs);
        while (PipeBlock* block = mOwner.GetReturnQueue().TakeFront()) {
            delete block;
            --mInFlight;
        }
    }
}

// ---- file source ----

void ThreadedDataSource::Start()
{
    mFinished = false;
    mFailed = false;
    // With no worker nothing will ever set the end flags, so they are set here and downstream does
    // not wait for data.
    if (!mThread.Start()) {
        mFailed = true;
        mFinished = true;
    }
}

void ThreadedDataSource::Stop()
{
    // The worker ends first; draining earlier would race with blocks it still releases or takes
    // back.
    mThread.Stop([this] { WakeWaiters(); });
    mPool.Drain();
}

FileDataSource::FileDataSource(IFile* file, uint32_t byteCount, uint32_t blockSize, uint32_t blockCount)
    : ThreadedDataSource("FileDataSource", &FileDataSource::Work, blockSize, blockCount), mFile(file),
      mByteCount(byteCount)
{
}

bool FileDataSource::ReadBlock(PipeBlock& block)
{
    const uint32_t n = std::min(mRemaining, block.mCapacity);
    const uint32_t alignment = std::max<uint32_t>(mFile->GetAlignment(), 1);
    // Rounds the request up to the file's alignment: 5000 bytes at alignment 4096 ask for 8192. If
    // that exceeds the block, the exact count is asked for. mFillEnd is n either way, so extra
    // bytes read are not passed on.
    uint64_t request = (uint64_t{n} + alignment - 1) / alignment * alignment;
    if (request > block.mCapacity)
        request = n;
    const bool accepted = mFile->Read(block.mData.get(), request);
    int status = mFile->GetReadStatus();
    while (status == 1 && !mThread.StopRequested()) {
        sched_yield();
        status = mFile->GetReadStatus();
    }
    block.mReadOffset = 0;
    block.mFillEnd = n;
    // A file that ends before the bytes the group declares is damaged: the
    // block would otherwise carry whatever the buffer held before.
    return accepted && status == 0 && mFile->GetBytesRead() >= n;
}

void FileDataSource::Work(void* self)
{
    auto* source = static_cast<FileDataSource*>(self);
    source->mRemaining = source->mByteCount;
    while (!source->mThread.StopRequested() && source->mRemaining > 0) {
        PipeBlock* block = source->mPool.Acquire();
        if (block == nullptr)
            break;
        if (source->mFile == nullptr || !source->ReadBlock(*block)) {
            // Not released yet, so neither a queue nor the pool's count knows this block.
            delete block;
            source->mFailed = true;
            break;
        }
        source->mRemaining -= block->mFillEnd;
        source->mPool.Release(block);
    }
    source->mFinished = true;
    // Whoever waits on the output learns at once that nothing more comes.
    source->mOutput.Wake();
}

// ---- decompression ----

DecompressFilter::DecompressFilter(IDataSource& upstream, uint32_t blockSize, uint32_t blockCount)
    : ThreadedDataSource("DecompressFilter", &DecompressFilter::Work, blockSize, blockCount), mUpstream(upstream)
{
}

DecompressFilter::~DecompressFilter()
{
    // The worker uses this class's members, so it must have ended before they go. mPartial is not
    // counted by the pool, so draining does not free it.
    Stop();
    delete mPartial;
}

void DecompressFilter::Start()
{
    mStreamEnded = false;
    ThreadedDataSource::Start();
}

// Inflates one input block into as many output blocks as it fills. A partly filled one stays in
// mPartial for the next input. False means a zlib error; true covers used-up input, the end of the
// stream and a stop, which the caller tells apart by mStreamEnded and the stop request.
bool DecompressFilter::InflateBlock(PipeBlock& input)
{
    mStream.next_in = input.ReadPointer();
    mStream.avail_in = input.Unread();
    while (!mThread.StopRequested()) {
        if (mPartial == nullptr) {
            mPartial = mPool.Acquire();
            if (mPartial == nullptr)
                return true;
            mPartial->mReadOffset = mPartial->mFillEnd = 0;
        }
        mStream.next_out = mPartial->mData.get() + mPartial->mFillEnd;
        mStream.avail_out = mPartial->mCapacity - mPartial->mFillEnd;
        const int result = inflate(&mStream, Z_NO_FLUSH);
        // Z_BUF_ERROR is left out on purpose of the flow: it only says that no progress was
        // possible without more input, as can happen on the pass after an output block was filled
        // exactly.
        if (result == Z_MEM_ERROR || result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
            delete mPartial;
            mPartial = nullptr;
            return false;
        }
        // With capacity 1000 and 400 filled, avail_out starts at 600; if 250 bytes come out it
        // ends at 350, giving a fill end of 650.
        mPartial->mFillEnd = mPartial->mCapacity - mStream.avail_out;
        if (result == Z_STREAM_END) {
            mStreamEnded = true;
            if (mPartial->mFillEnd > 0)
                mPool.Release(mPartial);
            else
                delete mPartial;
            mPartial = nullptr;
            return true;
        }
        // A full block may mean zlib still holds output, so the loop goes round again even when
        // the input is used up.
        if (mPartial->mFillEnd == mPartial->mCapacity) {
            mPool.Release(mPartial);
            mPartial = nullptr;
            continue;
        }
        // Output space is left: the input is used up.
        return true;
    }
    return true;
}

void DecompressFilter::Work(void* self)
{
    auto* filter = static_cast<DecompressFilter*>(self);
    // Zeroed because inflateInit reads the allocator fields and next_in; null allocators select
    // zlib's own.
    filter->mStream = z_stream{};
    bool stopped = false;
    if (inflateInit(&filter->mStream) != Z_OK) {
        filter->mFailed = true;
        filter->mFinished = true;
        return;
    }
    BlockQueue& input = filter->mUpstream.GetOutputQueue();
    while (!filter->mStreamEnded && !filter->mFailed && !stopped) {
        // The upstream's finished flag is read before its queue, so a block
        // pushed just before it finished is never missed.
        if (filter->mUpstream.IsFinished() && input.Size() == 0)
            break;
        input.Wait(kPipeWaitMs);
        if (filter->mThread.StopRequested()) {
            stopped = true;
            break;
        }
        PipeBlock* block = input.TakeFront();
        if (block == nullptr)
            continue;
        if (!filter->InflateBlock(*block))
            filter->mFailed = true;
        // Returned after a failure too, so the upstream's count goes down and its drain can
        // finish.
        filter->mUpstream.GetReturnQueue().PushBack(block);
        stopped = filter->mThread.StopRequested();
    }
    // Reached with data only when the input ran out before the stream ended, since the stream's
    // end empties mPartial. What was inflated still goes downstream, and the failure is set just
    // below.
    if (filter->mPartial != nullptr && filter->mPartial->mFillEnd > 0 && !filter->mFailed && !stopped) {
        filter->mPool.Release(filter->mPartial);
        filter->mPartial = nullptr;
    }
    // Input that ends before the stream does is a damaged texture part.
    if (!filter->mStreamEnded && !stopped)
        filter->mFailed = true;
    inflateEnd(&filter->mStream);
    filter->mFinished = true;
    filter->mOutput.Wake();
}

// ---- decode sink ----

DecodeSink::DecodeSink(IDataSource& upstream, IResStreamsDriver& driver, RSBLoadDesc& desc)
    : mUpstream(upstream), mDriver(driver), mDesc(desc),
      mTextureCount(desc.mGroup != nullptr ? desc.mGroup->GetTextureCount() : 0)
{
}

// A block not handed back by Stop is deleted without touching the upstream.
DecodeSink::~DecodeSink() { delete mCurrent; }

void DecodeSink::Start()
{
    mFinished = false;
    // No textures, or no group at all, counts as finished without failure.
    if (mIndex >= mTextureCount) {
        mFinished = true;
        return;
    }
    LoadTexture();
    if (!mFinished && mUnitsToConsume == 0)
        Advance();
}

// There is no thread to end here. Giving back the held block is what lets the upstream's drain
// reach zero.
void DecodeSink::Stop() { ReturnCurrent(); }

void DecodeSink::ReturnCurrent()
{
    if (mCurrent != nullptr)
        mUpstream.GetReturnQueue().PushBack(mCurrent);
    mCurrent = nullptr;
}

// The failure flag goes up before the finished flag, so a reader that sees the end also sees the
// failure. After a failure mCurrent is null.
void DecodeSink::Finish(bool failed)
{
    if (failed) {
        mFailed = true;
        ReturnCurrent();
    }
    mFinished = true;
}

void DecodeSink::LoadTexture()
{
    mEntry = mDesc.mGroup->GetTextureEntry(mIndex);
    mTextureValue = mDesc.mGroup->GetTextureName(mIndex);
    const uint64_t size = mDriver.GetTextureDataSize(mEntry);
    mUnitSize = mDriver.GetTextureDataUnit(mEntry);
    mUnitsDone = 0;
    if (mUnitSize == 0) {
        // An entry without a usable unit cannot be cut; refuse it.
        mUnitsToDeliver = mUnitsToConsume = 0;
        Finish(true);
        return;
    }
    // Texture data is padded in the stream, so more units are consumed than delivered. If the
    // padding were 16 and the unit 4, a size of 20 would give 5 units to deliver and 8 to consume.
    const uint64_t padded = (size + RSB::kTexturePadding - 1) / RSB::kTexturePadding * RSB::kTexturePadding;
    mUnitsToDeliver = static_cast<uint32_t>(size / mUnitSize);
    mUnitsToConsume = static_cast<uint32_t>(padded / mUnitSize);
}

// Steps past textures that have no units, since Pump moves on only after consuming something.
// Leaves mCurrent in place between textures because its remaining bytes belong to the next one.
void DecodeSink::Advance()
{
    for (;;) {
        ++mIndex;
        if (mIndex >= mTextureCount) {
            ReturnCurrent();
            mFinished = true;
            return;
        }
        LoadTexture();
        if (mFinished || mUnitsToConsume > 0)
            return;
    }
}

// Runs one decode task to its end on the calling thread. The task is given a resource on this
// stack frame over the bytes of mCurrent, so it must be done and have released the resource before
// this returns, and the bytes are consumed only afterwards.
void DecodeSink::Deliver(uint32_t units)
{
    BasePreallocatedBufferResource resource(2, mCurrent->ReadPointer(), mCurrent->Unread());
    IResStreamsDriver::Task* task = mDriver.CreateDecodeTask(&resource, 0, mEntry, mTextureValue, mUnitsDone, units);
    if (task == nullptr) {
        Finish(true);
        return;
    }
    task->SetLoadDesc(&mDesc);
    task->Execute();
    while (!task->IsDone())
        task->Poll();
    task->ReleaseResource();
    const bool failed = task->HasFailed();
    delete task;
    if (failed)
        Finish(true);
}

void IPipeSegment::WaitForWork(uint32_t)
{
    sched_yield();
}

void DecodeSink::WaitForWork(uint32_t milliseconds)
{
    // Blocks come through the upstream's output queue; its end and its stop
    // wake that queue too. A pump that consumed something may have more to do.
    if (!mFinished && mStalled)
        mUpstream.GetOutputQueue().Wait(milliseconds);
}

// Does one round: gather at least a unit, consume whole units of the current texture, then check
// for the end. A unit must fit into one upstream block, because it is gathered there in one piece.
void DecodeSink::Pump()
{
    if (mFinished)
        return;
    mStalled = true;
    BlockQueue& output = mUpstream.GetOutputQueue();
    // 1. Fill the current block up to at least one unit.
    if (mCurrent == nullptr)
        mCurrent = output.TakeFront();
    if (mCurrent != nullptr) {
        // Compacting keeps the read offset a multiple of 4 and makes tail room for a unit split
        // between blocks. With unit 16 and 8 bytes left at offset 56 of 64, they move to the start
        // and the other 8 are appended from the next block.
        if (mCurrent->mReadOffset % 4 != 0 || (mCurrent->mReadOffset != 0 && mCurrent->Unread() < mUnitSize))
            mCurrent->Compact();
        while (mCurrent->Unread() < mUnitSize) {
            PipeBlock* next = output.TakeFront();
            if (next == nullptr)
                break;
            mCurrent->AppendFrom(*next);
            if (next->Unread() > 0) {
                // Back to the front, so the stream's bytes stay in order.
                output.PushFront(next);
                break;
            }
            mUpstream.GetReturnQueue().PushBack(next);
        }
    }
    // 2. Consume whole units.
    if (mCurrent != nullptr) {
        const uint32_t available = mCurrent->Unread() / mUnitSize;
        // Limited to this texture's units; what follows in the block is cut with the next
        // texture's unit size.
        const uint32_t n = std::min(mUnitsToConsume - mUnitsDone, available);
        if (n > 0) {
            mStalled = false;
            if (mUnitsDone < mUnitsToDeliver) {
                // Padding units are consumed but not delivered. With 5 to deliver, 8 to consume, 4
                // done and 4 available, one is delivered and four are consumed.
                Deliver(std::min(mUnitsToDeliver - mUnitsDone, n));
                // A failed delivery has already handed mCurrent back, so it must not be touched
                // below.
                if (mFinished)
                    return;
            }
            mCurrent->Consume(n * mUnitSize);
            if (mCurrent->Unread() == 0) {
                mUpstream.GetReturnQueue().PushBack(mCurrent);
                mCurrent = nullptr;
            }
            mUnitsDone += n;
            if (mUnitsDone >= mUnitsToConsume)
                Advance();
        }
    }
    // 3. The data ran out: the load is complete only when every texture was.
    if (!mFinished && mUpstream.IsFinished() && output.Size() == 0) {
        // A missing texture or a rest shorter than a unit is a failure; a rest of a unit or more
        // is left for the next Pump.
        if (mCurrent == nullptr)
            Finish(mIndex < mTextureCount);
        else if (mCurrent->Unread() < mUnitSize)
            Finish(true);
    }
}

// ---- buffer sink ----

BufferSink::BufferSink(IDataSource& upstream, uint8_t* destination, uint32_t expected)
    : mThread("BufferSink", &BufferSink::Work, this), mUpstream(upstream), mDestination(destination), mExpected(expected)
{
}

BufferSink::~BufferSink() { Stop(); }

void BufferSink::Start()
{
    // Set whatever the thread's start answers, so that a start that failed shows up as an ended,
    // unfilled sink.
    mStarted = true;
    mThread.Start();
}

void BufferSink::Stop()
{
    mThread.Stop([this] { mUpstream.GetOutputQueue().Wake(); });
}

// Zero expected bytes count as finished even before Start. A worker that ended early also counts,
// so HasFailed must be asked as well.
bool BufferSink::IsFinished() { return mFilled.load() >= mExpected || (mStarted.load() && mThread.HasEnded()); }

bool BufferSink::HasFailed() { return mStarted.load() && mThread.HasEnded() && mFilled.load() < mExpected; }

void BufferSink::WaitForWork(uint32_t milliseconds)
{
    if (mStarted.load() && !IsFinished())
        mThread.WaitForEnd(milliseconds);
}

void BufferSink::Work(void* self)
{
    auto* sink = static_cast<BufferSink*>(self);
    BlockQueue& input = sink->mUpstream.GetOutputQueue();
    while (!sink->mThread.StopRequested() && sink->mFilled.load() < sink->mExpected) {
        input.Wait(kPipeWaitMs);
        PipeBlock* block = input.TakeFront();
        if (block != nullptr) {
            const uint32_t filled = sink->mFilled.load();
            // Clamped to the room left in the destination; bytes beyond the expected count are
            // dropped.
            const uint32_t n = std::min(block->Unread(), sink->mExpected - filled);
            if (n > 0)
                std::memcpy(sink->mDestination + filled, block->ReadPointer(), n);
            // Raised after the copy, so whoever sees the full count finds the bytes in place.
            sink->mFilled = filled + n;
            sink->mUpstream.GetReturnQueue().PushBack(block);
        } else if (sink->mUpstream.IsFinished() && input.Size() == 0) {
            break;
        }
    }
}

// ---- pipeline ----

void Pipeline::StartAll()
{
    for (auto& segment : mSegments)
        segment->Start();
}

void Pipeline::PumpAll()
{
    for (auto& segment : mSegments)
        segment->Pump();
}

void Pipeline::WaitForWork(uint32_t milliseconds)
{
    // The last segment decides when the pipeline is finished, so its wait is the one that matters.
    if (!mSegments.empty())
        mSegments.back()->WaitForWork(milliseconds);
}

// Last to first: a downstream segment must have returned its blocks before its upstream drains.
void Pipeline::StopAll()
{
    for (auto it = mSegments.rbegin(); it != mSegments.rend(); ++it)
        (*it)->Stop();
}

// An empty pipeline never reports itself finished.
bool Pipeline::IsFinished() { return !mSegments.empty() && mSegments.back()->IsFinished(); }

// Asks the segments one by one, since an upstream failure need not be set in the sink.
bool Pipeline::HasFailed()
{
    for (auto& segment : mSegments)
        if (segment->HasFailed())
            return true;
    return false;
}

void Pipeline::Destroy()
{
    // Downstream segments hold on to their upstream's queues: last first.
    while (!mSegments.empty())
        mSegments.pop_back();
}

// Nothing runs until StartAll. The segments refer to one another by reference, which stays valid
// because moving a unique_ptr does not move its object. The driver and desc are held by reference
// too and must outlive the pipeline.
std::unique_ptr<Pipeline> BuildDecodePipeline(IFile* file, uint32_t byteCount, IResStreamsDriver& driver,
                                              RSBLoadDesc& desc)
{
    auto pipeline = std::make_unique<Pipeline>();
    auto source = std::make_unique<FileDataSource>(file, byteCount, driver.GetReadBlockSize(), driver.GetReadBlockCount());
    auto filter = std::make_unique<DecompressFilter>(*source, driver.GetDecompressBlockSize(),
                                                     driver.GetDecompressBlockCount());
    auto sink = std::make_unique<DecodeSink>(*filter, driver, desc);
    pipeline->Add(std::move(source));
    pipeline->Add(std::move(filter));
    pipeline->Add(std::move(sink));
    return pipeline;
}

// Has no filter, so the file's bytes arrive as they are stored. The destination must have room for
// byteCount bytes and stay valid until the pipeline is stopped; the driver supplies only the block
// sizes and counts.
std::unique_ptr<Pipeline> BuildBufferPipeline(IResStreamsDriver& driver, IFile* file, uint8_t* destination,
                                              uint32_t byteCount)
{
    auto pipeline = std::make_unique<Pipeline>();
    auto source = std::make_unique<FileDataSource>(file, byteCount, driver.GetReadBlockSize(), driver.GetReadBlockCount());
    auto sink = std::make_unique<BufferSink>(*source, destination, byteCount);
    pipeline->Add(std::move(source));
    pipeline->Add(std::move(sink));
    return pipeline;
}

}  // namespace Tavo
