/*
 * Sends HTTP requests for listeners through named channels, each a queue with a set number of
 * slots. A structured description becomes a record, PumpChannel moves the record into a free slot
 * and starts its transaction, and the driver's callbacks find that slot again through the
 * transaction's user data. Failed requests keep their slot on a process-wide deferred list until
 * ProcessPendingSlots closes them, so that pass has to run regularly; it also sends downloads
 * again once their back-off is over. Resumable downloads pass their bytes to a
 * ResumableRequestInfo, which can outlive the slot, while other replies collect in the slot.
 * SlotLock guards changes to a slot's record and its state.
 */
#include "game/net/NetworkServiceManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonSchemaValidator.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/ResumableRequestInfo.h"

namespace Tavo {

namespace {

// Settings that belong to the process and not to one manager: they can be set before an instance
// exists and survive DestroyInstance.
struct NsmProcessState {
    // Owned here: GetInstance creates it on demand and DestroyInstance deletes it.
    NetworkServiceManager* instance = nullptr;
    // Read only at the moment GetInstance creates the manager, and not deleted here.
    IHttpDriver* defaultDriver = nullptr;
    std::string resumableFolder;
    std::vector<std::string> downloadFolders;
    // While this is empty, Trace drops its text.
    std::function<void(const std::string&)> traceSink;
};

// The cap of a reply of this content type, lowered by the request's own limit.
uint64_t NsmReplyCap(const std::string& contentType, uint64_t requestLimit)
{
    // A request limit can only lower the cap of its type. With a type cap of 5000, a limit of 1000
    // gives 1000, a limit of 9000 gives 5000, and 0 means the request sets no limit of its own.
    const uint64_t cap = contentType.starts_with("image") ? NetworkServiceManager::kMaxPictureReplyBytes
                                                           : NetworkServiceManager::kMaxDataReplyBytes;
    return requestLimit > 0 ? std::min(cap, requestLimit) : cap;
}

NsmProcessState& NsmState()
{
    // Built on the first call, so the setters also work when another file's static initialiser
    // calls them.
    static NsmProcessState state;
    return state;
}

// Named in the Content-Type header and written between the parts of the body; the receiver can
// split the body only if both carry the same text.
const char* const kNsmFormBoundary = "_{{}}_";
// Reported in place of the url when an error has none to name.
const char* const kNsmUnknownUrl = "unknown from HttpTransactionError";

// Copies a node into a tree of its own (as the root).
void NsmCopyNode(StructuredData& target, const StructuredData::Node* node)
{
    target.Clear();
    target.AddValue(nullptr, node);
}

} // namespace

// ---- records and slots ----------------------------------------------------------

NetworkRequestRecord::NetworkRequestRecord() : listener(DummyNetworkServiceListener::Get()) {}
NetworkRequestRecord::~NetworkRequestRecord() = default;

// The record alone decides: a closing or deferred request still holds its slot, so no new request
// can overwrite the reply data.
bool NetworkSlot::IsFree() const
{
    return record == nullptr;
}

// Narrower than not free. A slot with a deferred record is neither free nor busy: it takes no new
// request, and cancelling passes over it.
bool NetworkSlot::IsBusy() const
{
    return record != nullptr && record->state == NetworkRequestRecord::Active && record->transaction != nullptr;
}

// ---- process-wide state ---------------------------------------------------------

std::recursive_mutex& NetworkServiceManager::SlotLock()
{
    // Never deleted, so the lock still exists for code that runs while static objects are being
    // destroyed at exit.
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}

NetworkServiceManager& NetworkServiceManager::GetInstance()
{
    // The driver set at this moment stays with the instance. If it is null, the manager is still
    // created, but StartRequest refuses every request.
    if (!NsmState().instance) {
        NsmState().instance = new NetworkServiceManager(NsmState().defaultDriver);
    }
    return *NsmState().instance;
}

bool NetworkServiceManager::HasInstance()
{
    return NsmState().instance != nullptr;
}

void NetworkServiceManager::SetDefaultHttpDriver(IHttpDriver* driver)
{
    // Affects only an instance created later; an existing manager keeps the driver it was built
    // with.
    NsmState().defaultDriver = driver;
}

void NetworkServiceManager::DestroyInstance()
{
    NetworkServiceManager* instance = NsmState().instance;
    // Cleared before the delete, so that ForgetDeferred, called from the destructor, finds no
    // instance and returns instead of working on the list of an object being destroyed.
    NsmState().instance = nullptr;
    delete instance;
}

void NetworkServiceManager::SetResumableCacheFolder(const std::string& folder)
{
    // The constructor creates and sweeps this folder, so that happens only if it is set before the
    // first GetInstance. Resumable requests read it again each time one starts.
    NsmState().resumableFolder = folder;
}

std::string NetworkServiceManager::GetResumableCacheFolder()
{
    return NsmState().resumableFolder;
}

void NetworkServiceManager::SetDownloadTargetFolders(std::vector<std::string> folders)
{
    NsmState().downloadFolders = std::move(folders);
}

std::vector<std::string> NetworkServiceManager::GetDownloadTargetFolders()
{
    // A configured list replaces the defaults completely. Without one, the file driver's non-empty
    // folders are used, and without a file driver the list is empty.
    if (!NsmState().downloadFolders.empty()) {
        return NsmState().downloadFolders;
    }
    std::vector<std::string> folders;
    if (IFileDriver* files = GetFileDriver()) {
        for (const std::string& folder :
             {files->GetDocumentsPath(), files->GetCachesPath(), files->GetApplicationSupportPath()}) {
            if (!folder.empty()) {
                folders.push_back(folder);
            }
        }
    }
    return folders;
}

void NetworkServiceManager::Trace(const std::string& text)
{
    if (NsmState().traceSink) {
        NsmState().traceSink(text);
    }
}

void NetworkServiceManager::MakeErrorData(StructuredData& target, const std::string& url, const std::string& errorId)
{
    // Whatever the target held is dropped first, so a slot's reply tree can be reused for its
    // error.
    target.Clear();
    target.BeginObject();
    target.AddString("url", url.empty() ? kNsmUnknownUrl : url.c_str());
    target.AddString("errorID", errorId.c_str());
    target.EndObject();
}

bool NetworkServiceManager::CanHandleUrlRequest(const std::string& url)
{
    // Checks the form only: a lower-case http or https scheme, something that can begin a host,
    // and no blanks or control characters.
    size_t hostStart;
    if (url.starts_with("http://")) {
        hostStart = 7;
    } else if (url.starts_with("https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == ':' || url[hostStart] == '?') {
        return false;
    }
    for (char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

std::string NetworkServiceManager::BuildUrl(const std::string& base, const char* path,
                                            const StructuredData::Node* params)
{
    std::string url = base;
    if (path) {
        std::string p = path;
        if (!url.empty() && url.back() == '/') {
            if (!p.empty() && p.front() == '/') {
                p.erase(0, 1);
            }
        } else if (p.empty() || p.front() != '/') {
            p.insert(p.begin(), '/');
        }
        url += p;
    }
    if (params && params->IsObject()) {
        // AppendUrlQuery works on a whole tree, so the params node is first copied out of the
        // description to become a root.
        StructuredData copy;
        NsmCopyNode(copy, params);
        std::string query;
        copy.AppendUrlQuery(query);
        url += query;
    }
    return url;
}

// ---- construction ---------------------------------------------------------------

NetworkServiceManager::NetworkServiceManager(IHttpDriver* driver)
    : mDriver(driver), mAsync(std::make_unique<AsyncTaskManager>())
{
    // The default channel is a member and never an entry of mChannels, which is why the lookups
    // test for its name before they search the map.
    mDefaultChannel.name = kDefaultChannelName;
    std::string folder = GetResumableCacheFolder();
    if (!folder.empty()) {
        // The error code only keeps create_directories from throwing. If the folder still cannot
        // be opened, CleanPartialDownloads finds nothing to do.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        CleanPartialDownloads();
    }
}

NetworkServiceManager::~NetworkServiceManager()
{
    // Sends waiting for their back-off are in no channel, so the loop below would miss them;
    // dropping them releases their partial files.
    DropWaitingSends([](const ResumableRequestInfo&) { return true; });
    // Drop everything without telling listeners: they may be gone already.
    std::vector<NetworkChannel*> channels = AllChannels();
    for (NetworkChannel* channel : channels) {
        for (auto& record : channel->queue) {
            record->listener = DummyNetworkServiceListener::Get();
        }
        channel->queue.clear();
        for (auto& slot : channel->slots) {
            // The slot may be on the process-wide list even when this manager is not the
            // process-wide one, and its address must leave that list before the slot is destroyed.
            ForgetDeferred(slot.get());
            if (slot->record) {
                slot->record->listener = DummyNetworkServiceListener::Get();
                // CloseRecord reports a cancel only when this flag is set, so clearing it makes
                // the close silent.
                slot->record->cancelled = false;
                CloseRequest(slot.get());
            }
        }
    }
    // Downloads closed above only queued tasks; the worker stops and every
    // task goes before the rest of the manager.
    mAsync.reset();
}

// ---- schemas --------------------------------------------------------------------

bool NetworkServiceManager::RegisterSchemaDocument(const std::string& name, std::vector<char>& text,
                                                   StructuredData* errors)
{
    // Parses the text, checks it against the meta schema and only then stores it. A failure at any
    // step leaves a schema registered earlier under this name untouched.
    auto document = std::make_unique<StructuredData>();
    JsonReader reader;
    bool opened = false;
    if (errors) {
        // An errors tree that is empty or finished gets an object of its own here. One the caller
        // is still building is written into and left open for the caller to end.
        if (errors->IsEmpty() || errors->IsFinished()) {
            errors->Clear();
            errors->BeginObject();
            opened = true;
        }
    }
    // The parser works on writable, terminated text, and the end passed to it leaves the
    // terminator out: "{}" grows to 3 bytes, of which 2 are parsed.
    text.push_back('\0');
    bool parsed = reader.Parse(text.data(), text.data() + text.size() - 1, *document, errors);
    if (opened) {
        errors->EndObject();
    }
    if (!parsed || !document->GetRoot() || !document->GetRoot()->IsObject()) {
        return false;
    }
    // Loaded with the first registration and kept for later ones. A failed load stores nothing, so
    // the next registration tries again.
    if (!mMetaSchema) {
        auto meta = std::make_unique<StructuredData>();
        if (!JsonSchemaValidator::LoadMetaSchema(*meta)) {
            return false;
        }
        mMetaSchema = std::move(meta);
    }
    if (!document->Validate(mMetaSchema.get(), nullptr)) {
        return false;
    }
    mSchemas[name] = std::move(document);
    return true;
}

bool NetworkServiceManager::RegisterSchemaFromFile(const std::string& name, const std::string& path,
                                                   StructuredData* errors)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A file of exactly 16 MiB, 16777216 bytes, is still accepted. The size is checked before the
    // buffer is allocated.
    if (ec || size > 16u * 1024u * 1024u) {
        return false;
    }
    std::vector<char> text(static_cast<size_t>(size));
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    // An empty file skips the read, since the data pointer of an empty vector may be null.
    size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    // A short read counts as failure, so a file that shrank after its size was taken is not parsed
    // as a fragment.
    if (got != text.size()) {
        return false;
    }
    return RegisterSchemaDocument(name, text, errors);
}

bool NetworkServiceManager::RegisterSchemaFromString(const std::string& name, const std::string& json,
                                                     StructuredData* errors)
{
    // A copy is needed because RegisterSchemaDocument appends to the text and the parser changes
    // it, while the caller's string is const.
    std::vector<char> text(json.begin(), json.end());
    return RegisterSchemaDocument(name, text, errors);
}

bool NetworkServiceManager::RegisterSchemaFromBytes(const std::string& name, const void* bytes, size_t length,
                                                    StructuredData* errors)
{
    const char* start = static_cast<const char*>(bytes);
    // A null pointer is treated as zero bytes, whatever length says.
    std::vector<char> text(start, start + (bytes ? length : 0));
    return RegisterSchemaDocument(name, text, errors);
}

// Returns null for an unknown name. The document stays owned by mSchemas, so the pointer holds
// until the same name is registered again or the manager is destroyed.
const StructuredData* NetworkServiceManager::FindSchema(const std::string& name) const
{
    auto it = mSchemas.find(name);
    return it == mSchemas.end() ? nullptr : it->second.get();
}

// ---- channels -------------------------------------------------------------------

std::vector<NetworkChannel*> NetworkServiceManager::AllChannels()
{
    // A list of pointers taken at this moment. Channels are held by unique_ptr, so their addresses
    // stay the same when a listener's call adds another channel during a walk over the list.
    std::vector<NetworkChannel*> channels{&mDefaultChannel};
    for (auto& entry : mChannels) {
        channels.push_back(entry.second.get());
    }
    return channels;
}

NetworkChannel* NetworkServiceManager::FindOrCreateChannel(const std::string& name)
{
    // The empty name and the default name mean the same channel.
    if (name.empty() || name == kDefaultChannelName) {
        return &mDefaultChannel;
    }
    auto& channel = mChannels[name];
    if (!channel) {
        // A new channel starts without slots, so nothing queued in it can run until
        // SetChannelConcurrency adds some; StartRequest sees to that.
        channel = std::make_unique<NetworkChannel>();
        channel->name = name;
    }
    return channel.get();
}

const NetworkChannel* NetworkServiceManager::FindChannel(const std::string& name) const
{
    // Unlike FindOrCreateChannel this adds nothing, so asking for the counts of an unknown channel
    // leaves the map as it was.
    if (name.empty() || name == kDefaultChannelName) {
        return &mDefaultChannel;
    }
    auto it = mChannels.find(name);
    return it == mChannels.end() ? nullptr : it->second.get();
}

void NetworkServiceManager::SetChannelConcurrency(const std::string& name, int count)
{
    // Grows or shrinks the channel to count slots, with negative counts taken as 0. Zero slots
    // last only until the next request, because StartRequest gives a channel without slots the
    // default concurrency.
    NetworkChannel* channel = FindOrCreateChannel(name);
    if (count < 0) {
        count = 0;
    }
    while (static_cast<int>(channel->slots.size()) < count) {
        auto slot = std::make_unique<NetworkSlot>();
        slot->owner = this;
        slot->channel = channel;
        channel->slots.push_back(std::move(slot));
    }
    while (static_cast<int>(channel->slots.size()) > count) {
        // Slots go from the back: shrinking from 4 to 2 closes slot 3 and then slot 2, whatever
        // the lower slots are doing.
        NetworkSlot* slot = channel->slots.back().get();
        // A running request in a removed slot is cancelled.
        if (slot->record) {
            {
                std::lock_guard<std::recursive_mutex> lock(SlotLock());
                // Only an Active request is reported as cancelled. One that is closing or deferred
                // has had its outcome settled, and a second report would contradict it.
                slot->record->cancelled = slot->record->state == NetworkRequestRecord::Active;
            }
            CloseRequest(slot);
        }
        // Closing may call a listener that changes this channel's slots, so the slot is removed
        // only if it is still the last one.
        if (channel->slots.back().get() == slot) {
            channel->slots.pop_back();
        }
    }
    // Added slots should take waiting requests at once and not at the next send.
    PumpChannel(channel);
}

int NetworkServiceManager::GetSlotCount(const std::string& name) const
{
    const NetworkChannel* channel = FindChannel(name);
    return channel ? static_cast<int>(channel->slots.size()) : 0;
}

int NetworkServiceManager::GetQueuedCount(const std::string& name) const
{
    const NetworkChannel* channel = FindChannel(name);
    return channel ? static_cast<int>(channel->queue.size()) : 0;
}

int NetworkServiceManager::GetRunningCount(const std::string& name) const
{
    const NetworkChannel* channel = FindChannel(name);
    if (!channel) {
        return 0;
    }
    int running = 0;
    for (const auto& slot : channel->slots) {
        // Deferred and closing requests are left out; HasWorkUnderway does count them.
        running += slot->IsBusy() ? 1 : 0;
    }
    return running;
}

std::string NetworkServiceManager::DescribeWork()
{
    // Lists the channels that have work, then the manager's other work, such as "channel a 1
    // running, 0 ending, 2 queued, 0 to send again, 0 deferred, 0 with the worker". Ending means
    // taken but not busy, so a deferred slot of this manager shows up under ending and under
    // deferred.
    std::string text;
    for (const NetworkChannel* channel : AllChannels()) {
        int running = 0, ending = 0;
        for (const auto& slot : channel->slots) {
            if (slot->IsBusy())
                ++running;
            else if (!slot->IsFree())
                ++ending;
        }
        if (running + ending == 0 && channel->queue.empty())
            continue;
        text += (text.empty() ? "" : ", ") + std::string("channel ") + channel->name + " " + std::to_string(running) +
                " running, " + std::to_string(ending) + " ending, " + std::to_string(channel->queue.size()) + " queued";
    }
    text += (text.empty() ? "" : ", ") + std::to_string(mWaitingSends.size()) + " to send again, " +
            std::to_string(GetDeferredSlotCount()) + " deferred, " +
            std::to_string(mAsync ? mAsync->GetWorkerBacklog() : 0) + " with the worker";
    return text;
}

bool NetworkServiceManager::HasWorkUnderway()
{
    // A failed request keeps this true after its listener was told, until ProcessPendingSlots
    // frees the slot. Whoever waits for false must keep calling that pass.
    for (const NetworkChannel* channel : AllChannels()) {
        if (!channel->queue.empty()) {
            return true;
        }
        for (const auto& slot : channel->slots) {
            if (!slot->IsFree()) {
                return true;
            }
        }
    }
    return !mWaitingSends.empty() || GetDeferredSlotCount() > 0 || (mAsync && mAsync->HasWork());
}

size_t NetworkServiceManager::GetDeferredSlotCount() const
{
    // The list lives in the process-wide instance, and GetInstance would create one just to be
    // counted.
    if (!HasInstance()) {
        return 0;
    }
    NetworkServiceManager& global = GetInstance();
    std::lock_guard<std::recursive_mutex> lock(global.mDeferredMutex);
    return global.mDeferredSlots.size();
}

void NetworkServiceManager::PumpChannel(NetworkChannel* channel)
{
    // Starts requests in the order they were queued until either the queue or the free slots run
    // out. The search for a slot begins afresh each round, so no position in the slot list is kept
    // across Start.
    while (!channel->queue.empty()) {
        NetworkSlot* free = nullptr;
        for (auto& slot : channel->slots) {
            if (slot->IsFree()) {
                free = slot.get();
                break;
            }
        }
        if (!free) {
            return;
        }
        free->channel = channel;
        // The previous request's reply must be gone before the slot changes hands.
        free->reply.Clear();
        free->response.clear();
        {
            std::lock_guard<std::recursive_mutex> lock(SlotLock());
            free->record = std::move(channel->queue.front());
        }
        channel->queue.pop_front();
        IHttpTransaction* transaction = free->record->transaction;
        // Everything is in place before Start: the callbacks find the slot through the user data,
        // and NsmSlotOf drops an event whose slot does not hold a record with this transaction.
        transaction->SetListener(this);
        transaction->SetUserData(free);
        transaction->Start();
    }
}

// ---- sending --------------------------------------------------------------------

int32_t NetworkServiceManager::DrawRequestId()
{
    // For example, 2147483647 is handed out and the count moves to -2147483648; that id is handed
    // out too, and the count then returns to 1. The step is taken in unsigned arithmetic because
    // signed overflow is undefined.
    int32_t id = mNextRequestId;
    // Ids count up from 1 and wrap (in unsigned arithmetic) past the largest
    // value; after a negative id the count starts again at 1, so -1 is never
    // handed out.
    mNextRequestId = id < -1 ? 1 : static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
    return id;
}

int32_t NetworkServiceManager::SendRequest(const StructuredData& description, NetworkServiceListener* listener,
                                           uint64_t userValue)
{
    // -1 asks StartRequest to draw a new id.
    return SendRequestWithId(description, -1, listener, userValue);
}

int32_t NetworkServiceManager::SendRequestWithId(const StructuredData& description, int32_t requestId,
                                                 NetworkServiceListener* listener, uint64_t userValue)
{
    const char* base = description.GetString("$.url");
    // A description without a url ends here with -1, and the listener hears nothing of it.
    if (!base) {
        return -1;
    }
    std::string url = BuildUrl(base, description.GetString("$.path"), description.GetObject("$.params"));
    return StartRequest(description, requestId, url, listener, userValue);
}

int32_t NetworkServiceManager::SendRequestWithUrl(const StructuredData& description, const NetworkUrl& urlObject,
                                                  NetworkServiceListener* listener, uint64_t userValue)
{
    // No params are passed here because the query is put together below from two sources: first
    // the url object's own, then the description's.
    std::string url = BuildUrl(urlObject.base, description.GetString("$.path"), nullptr);
    std::string query;
    // The query tree may be empty or still being built; only a finished object is turned into
    // text.
    if (urlObject.query.IsFinished() && urlObject.query.GetRoot() && urlObject.query.GetRoot()->IsObject()) {
        urlObject.query.AppendUrlQuery(query);
    }
    if (const StructuredData::Node* params = description.GetObject("$.params")) {
        StructuredData copy;
        NsmCopyNode(copy, params);
        copy.AppendUrlQuery(query);
    }
    return StartRequest(description, -1, url + query, listener, userValue);
}

int32_t NetworkServiceManager::SendRequestToUrl(const StructuredData& description, const std::string& url,
                                                NetworkServiceListener* listener, uint64_t userValue)
{
    // The address is taken as given: the description's url, path and params play no part in
    // building it.
    return StartRequest(description, -1, url, listener, userValue);
}

int32_t NetworkServiceManager::StartRequest(const StructuredData& description, int32_t requestId,
                                            const std::string& url, NetworkServiceListener* listener,
                                            uint64_t userValue)
{
    // Turns a description into a record with a transaction and queues it. The record enters a
    // channel only at the very end, so a refusal has nothing to undo there, but its listener may
    // be called before this returns and the caller knows any id.
    if (!listener) {
        listener = DummyNetworkServiceListener::Get();
    }
    const StructuredData::Node* postData = description.Find("$.postData");
    const StructuredData::Node* formData = description.GetObject("$.formData");
    // A request that carries a body defaults to POST; a method named in the description wins in
    // either case.
    const char* method = description.GetString("$.method", (postData || formData) ? "POST" : "GET");
    std::string channelName = description.GetString("$.channel", "");
    int32_t priority = static_cast<int32_t>(description.GetInt64("$.priority", 0));
    const char* schemaName = description.GetString("$.schema");
    int64_t timeout = description.GetInt64("$.timeout", kDefaultTimeoutSeconds);
    const char* trace = description.GetString("$.trace");
    const char* user = description.GetString("$.basicAuth.username");
    const char* password = description.GetString("$.basicAuth.password");
    int64_t readSize = description.GetInt64("$.responseBufferSize", kDefaultReadSize);
    // Sizes from 256 to 16777216 are kept. Others fall back to the default and are not moved to
    // the nearest limit, so 100 becomes kDefaultReadSize and not 256.
    if (readSize < 256 || readSize > (1 << 24)) {
        readSize = kDefaultReadSize;
    }

    bool resumable = description.GetBool("$.resumable", false);
    // Comparing with the default stands for "no usable size given", so a download that names
    // another valid size keeps it.
    if (resumable && readSize == kDefaultReadSize) {
        readSize = kResumableReadSize;
    }
    // An id passed in is kept, which is how a download sent again stays the same request for its
    // caller. A drawn id is used up even if the request is refused below.
    if (requestId == -1) {
        requestId = DrawRequestId();
    }
    auto record = std::make_unique<NetworkRequestRecord>();
    record->userValue = userValue;
    record->listener = listener;
    record->priority = priority;
    record->requestId = requestId;
    const int64_t maxReplyBytes = description.GetInt64("$.maxReplyBytes", 0);
    // Zero stands for no limit in NsmReplyCap, so a negative value is turned into 0 before the
    // cast could make it huge.
    record->maxReplyBytes = maxReplyBytes > 0 ? static_cast<uint64_t>(maxReplyBytes) : 0;

    // A manager without a driver refuses here just as it does a malformed url: the listener gets a
    // cancel and the caller gets -1.
    if (!CanHandleUrlRequest(url) || !mDriver) {
        Trace(FormatString("URL validation failed for url %s", url.c_str()));
        listener->ServiceRequestCancelled(userValue);
        return -1;
    }
    IHttpTransaction* transaction = mDriver->CreateTransaction(method, url, static_cast<size_t>(readSize));
    if (!transaction) {
        listener->ServiceRequestCancelled(userValue);
        return -1;
    }
    record->transaction = transaction;
    // Values from 0 to 3600 go through unchanged; 3601 or -5 is replaced by the default.
    if (timeout < 0 || timeout > 3600) {
        timeout = kDefaultTimeoutSeconds;
    }
    transaction->SetTimeout(static_cast<int>(timeout));
    transaction->SetRequestKind(resumable ? HttpRequestKind::ContentDownload : HttpRequestKind::ServerCall);

    if (resumable) {
        const char* target = description.GetString("$.targetFilePath", "");
        // Shared and not owned by the record alone, since the download still has writing and
        // reporting to do after its slot has closed.
        record->resumeInfo = std::make_shared<ResumableRequestInfo>(
            description, description.GetInt64("$.diskBufferSize", kDefaultDiskBufferSize), target ? target : "",
            description.GetInt64("$.resumePos", 0), GetResumableCacheFolder());
        record->resumeInfo->SetTargetFolders(GetDownloadTargetFolders());
        record->resumeInfo->Attach(this, mAsync.get(), listener, userValue, requestId);
        // mDownloads holds weak pointers, which do not vanish with their downloads; dropping the
        // expired ones with each new download keeps the list from growing for good.
        mDownloads.erase(std::remove_if(mDownloads.begin(), mDownloads.end(),
                                        [](const std::weak_ptr<ResumableRequestInfo>& d) { return d.expired(); }),
                         mDownloads.end());
        mDownloads.push_back(record->resumeInfo);
        ResumableRequestInfo::Prepared prepared = record->resumeInfo->PrepareRequest(transaction, url);
        if (prepared != ResumableRequestInfo::Prepared::Send) {
            // Nothing to send: the file was already whole (its queue moves it
            // and tells the listener), or it cannot be written.
            transaction->Release();
            // The record is destroyed on return without passing through CloseRecord, so the
            // release has to happen here.
            record->transaction = nullptr;
            if (prepared == ResumableRequestInfo::Prepared::Error) {
                StructuredData error;
                ResumableRequestInfo::MakeErrorData(error, url, record->resumeInfo->GetErrorCode(), *listener);
                listener->ServiceRequestFailed(error, userValue);
            }
            // A download that was already whole also ends with -1, so this value alone does not
            // tell the caller that the request failed.
            return -1;
        }
    }

    if (trace) {
        // The label is also the switch: the reply and error traces are written only for records
        // whose label is not empty.
        record->traceLabel = trace;
    } else if (mTraceLevel > 0) {
        record->traceLabel = FormatString("%s:%p", channelName.empty() ? "default" : channelName.c_str(),
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(userValue)));
    }
    if (user && password) {
        transaction->SetBasicAuth(user, password);
    }
    // If a description has both, postData is sent and formData is ignored.
    if (postData) {
        std::string json;
        JsonWriter().WriteToString(json, postData);
        transaction->SetHeader("Content-Type", "application/json;charset=UTF-8");
        transaction->SetBody(json.data(), json.size());
    } else if (formData) {
        std::string body;
        for (const auto* member = formData->ChildrenBegin(); member != formData->ChildrenEnd();
             member = member->Next()) {
            // Containers, unnamed members and, below, empty values get no part at all, so the
            // server sees such a field as absent and not as blank.
            if (member->IsContainer() || !member->GetName()) {
                continue;
            }
            std::string value = member->ValueToString();
            if (value.empty()) {
                continue;
            }
            body += std::string("--") + kNsmFormBoundary + "\r\n";
            body += std::string("Content-Disposition: form-data; name=\"") + member->GetName() + "\"\r\n";
            body += "\r\n";
            body += value + "\r\n";
        }
        // The extra two dashes after the boundary mark the end of a multipart body.
        body += std::string("--") + kNsmFormBoundary + "--\r\n";
        transaction->SetHeader("Content-Type", std::string("multipart/form-data; boundary=") + kNsmFormBoundary);
        // Taken after the closing boundary was added, so it covers the whole body.
        transaction->SetHeader("Content-Length", std::to_string(body.size()));
        transaction->SetBody(body.data(), body.size());
    }
    if (schemaName) {
        // An unknown name gives null, and DeliverCompletion then skips validation.
        record->schema = FindSchema(schemaName);
    }
    if (!record->traceLabel.empty()) {
        size_t hostEnd = url.find('/', url.find("//") + 2);
        Trace(FormatString("\n>>>>>\n[%s]\n%s\n%s\n>>>>>\n\n", record->traceLabel.c_str(),
                           url.substr(0, hostEnd).c_str(), transaction->GetSerializedRequest().c_str()));
    }
    NetworkChannel* channel = FindOrCreateChannel(channelName);
    if (channel->slots.empty()) {
        // The default channel is passed as an empty name, which FindOrCreateChannel maps back to
        // the member. The record is not queued yet, so the pump inside this call cannot start it.
        SetChannelConcurrency(channel == &mDefaultChannel ? std::string() : channel->name, kDefaultConcurrency);
    }
    channel->queue.push_back(std::move(record));
    PumpChannel(channel);
    return requestId;
}

// ---- slot life ------------------------------------------------------------------

void NetworkServiceManager::ForgetDeferred(NetworkSlot* slot)
{
    // Asking GetInstance without this check would create a new manager while the old one is being
    // destroyed.
    if (!HasInstance()) {
        return;
    }
    NetworkServiceManager& global = GetInstance();
    std::lock_guard<std::recursive_mutex> lock(global.mDeferredMutex);
    auto& list = global.mDeferredSlots;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
}

// Needs a slot that holds a record. Releases the transaction but leaves the slot taken; since the
// record no longer names the transaction, NsmSlotOf ignores its later events.
void NetworkServiceManager::DeferSlot(NetworkSlot* slot)
{
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        NetworkRequestRecord& record = *slot->record;
        if (record.transaction) {
            record.transaction->Release();
            record.transaction = nullptr;
        }
        record.state = NetworkRequestRecord::Deferred;
    }
    // One list in the process-wide instance serves the slots of all managers, so a single
    // ProcessPendingSlots call reaches them all.
    NetworkServiceManager& global = GetInstance();
    std::lock_guard<std::recursive_mutex> lock(global.mDeferredMutex);
    // A slot is listed at most once, even if it is deferred again before the pass.
    if (std::find(global.mDeferredSlots.begin(), global.mDeferredSlots.end(), slot) == global.mDeferredSlots.end()) {
        global.mDeferredSlots.push_back(slot);
    }
}

void NetworkServiceManager::CloseRecord(NetworkRequestRecord& record)
{
    // Ends queued and running requests alike. The flag is copied under the lock and acted on after
    // it, so that the listener is called without the lock.
    bool cancelled;
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        if (record.transaction) {
            record.transaction->Release();
            record.transaction = nullptr;
        }
        if (record.resumeInfo) {
            // A download still attached at this point is given up. Paths that let it carry on,
            // such as CloseDownloadQuietly, clear resumeInfo beforehand.
            record.resumeInfo->Abandon();
            record.resumeInfo.reset();
        }
        record.state = NetworkRequestRecord::Closed;
        cancelled = record.cancelled;
    }
    if (cancelled) {
        record.listener->ServiceRequestCancelled(record.userValue);
    }
}

void NetworkServiceManager::CloseRequest(NetworkSlot* slot)
{
    std::unique_ptr<NetworkRequestRecord> record;
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        // Moving the record out frees the slot before the listener hears of a cancel, so a request
        // it sends from that call can already use the slot. A second close finds no record and
        // tells no one.
        record = std::move(slot->record);
    }
    ForgetDeferred(slot);
    // Cleared before CloseRecord, because the listener called there may start a new request in
    // this very slot, whose data a later clear would wipe.
    slot->reply.Clear();
    slot->response.clear();
    if (record) {
        CloseRecord(*record);
    }
}

// True means that the event must be ignored. Callers go on only with an Active record; a request
// that is closing or deferred is finished here and its slot handed to the next one.
bool NetworkServiceManager::CheckSlot(NetworkSlot* slot)
{
    int state;
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        if (slot->IsFree()) {
            return true;  // nothing runs here any more: ignore stray events
        }
        state = slot->record->state;
    }
    if (state == NetworkRequestRecord::Closed) {
        return true;
    }
    if (state == NetworkRequestRecord::Active) {
        return false;
    }
    // A closing or deferred request ends here; the closing and the next request's start run
    // without the slot lock, which is never held while a listener runs.
    if (state == NetworkRequestRecord::Closing) {
        // This releases the transaction; CloseRequest below takes the slot off the deferred list
        // again.
        DeferSlot(slot);
    }
    // Kept in a local, as the close may call a listener.
    NetworkChannel* channel = slot->channel;
    CloseRequest(slot);
    slot->owner->PumpChannel(channel);
    return true;
}

std::chrono::steady_clock::time_point NetworkServiceManager::Now() const
{
    // mClock, when set, replaces the system clock for the back-off times.
    return mClock ? mClock() : std::chrono::steady_clock::now();
}

void NetworkServiceManager::SendAgainAfterBackOff(std::shared_ptr<ResumableRequestInfo> info)
{
    // Tries are bounded (kMaxSendAgain), so the longest wait stays a few seconds.
    const int64_t tries = std::min<int64_t>(std::max<int64_t>(info->GetSentAgain(), 0), 16);
    // The wait doubles with each try: 0 tries gives kSendAgainBackOffMs, 3 tries give eight times
    // that. Limiting tries to 0 through 16 keeps the shift valid.
    const auto wait = std::chrono::milliseconds(kSendAgainBackOffMs << tries);
    // Nothing wakes up by itself when the time comes; the next ProcessPendingSlots after that
    // sends it.
    mWaitingSends.push_back(WaitingSendAgain{Now() + wait, std::move(info)});
}

void NetworkServiceManager::SendAgainNow(const std::shared_ptr<ResumableRequestInfo>& info)
{
    // The request sent again is a download of its own, on the same partial file.
    info->ReleasePartial();
    NetworkServiceListener* listener = info->GetListener();
    // With no real listener left, the partial file is released and nothing is sent.
    if (listener == DummyNetworkServiceListener::Get())
        return;
    StructuredData again;
    info->MakeSendAgainDescription(again);
    // The old id goes along, so CancelRequest still works with the id the caller was given at
    // first.
    SendRequestWithId(again, info->GetRequestId(), listener, info->GetUserValue());
}

void NetworkServiceManager::DropWaitingSends(const std::function<bool(const ResumableRequestInfo&)>& which)
{
    // Matching entries leave the list before their partial files are released, so the calls into
    // the downloads are not made in the middle of the walk.
    std::vector<WaitingSendAgain> dropped;
    for (auto it = mWaitingSends.begin(); it != mWaitingSends.end();) {
        if (which(*it->info)) {
            dropped.push_back(std::move(*it));
            it = mWaitingSends.erase(it);
        } else {
            ++it;
        }
    }
    for (const WaitingSendAgain& waiting : dropped)
        waiting.info->ReleasePartial();
}

void NetworkServiceManager::ProcessPendingSlots()
{
    if (!mWaitingSends.empty()) {
        const auto now = Now();
        // The due ones are taken out first: sending can call a listener, and a cancel made there
        // changes mWaitingSends and would break an iterator into it.
        std::vector<std::shared_ptr<ResumableRequestInfo>> due;
        for (auto it = mWaitingSends.begin(); it != mWaitingSends.end();) {
            if (it->due <= now) {
                due.push_back(std::move(it->info));
                it = mWaitingSends.erase(it);
            } else {
                ++it;
            }
        }
        for (const std::shared_ptr<ResumableRequestInfo>& info : due)
            SendAgainNow(info);
    }
    // The list's lock is held only to read and change the list: a slot's check calls into the
    // driver and the listeners.
    std::vector<NetworkSlot*> pending;
    {
        std::lock_guard<std::recursive_mutex> lock(mDeferredMutex);
        // Works on a copy, since each check removes slots from the list and the requests it starts
        // may add others.
        pending = mDeferredSlots;
    }
    // Compares addresses only and does not look into the slot, so it also works for one that an
    // earlier step destroyed.
    const auto stillDeferred = [this](NetworkSlot* slot) {
        std::lock_guard<std::recursive_mutex> lock(mDeferredMutex);
        return std::find(mDeferredSlots.begin(), mDeferredSlots.end(), slot) != mDeferredSlots.end();
    };
    for (NetworkSlot* slot : pending) {
        if (!stillDeferred(slot)) {
            continue;  // closed by an earlier step of this pass
        }
        slot->owner->CheckSlot(slot);
        // CheckSlot may already have put the next request into this slot, so it is looked at
        // again. The removal matters for a slot that was free beforehand, because CheckSlot
        // returns early for it and leaves it listed.
        if (slot->IsFree()) {
            std::lock_guard<std::recursive_mutex> lock(mDeferredMutex);
            mDeferredSlots.erase(std::remove(mDeferredSlots.begin(), mDeferredSlots.end(), slot),
                                 mDeferredSlots.end());
        }
    }
}

void NetworkServiceManager::LogChannelState()
{
    // The player's program keeps no per-channel log: nothing to write.
}

// ---- transaction callbacks ------------------------------------------------------

namespace {

NetworkSlot* NsmSlotOf(IHttpTransaction* transaction)
{
    auto* slot = static_cast<NetworkSlot*>(transaction->GetUserData());
    // A late event can arrive after the slot was closed or given to another request. Comparing the
    // transaction keeps it from touching the wrong record.
    if (!slot || !slot->record || slot->record->transaction != transaction) {
        return nullptr;
    }
    return slot;
}

} // namespace

void NetworkServiceManager::OnTransactionResponse(IHttpTransaction* transaction)
{
    NetworkSlot* slot = NsmSlotOf(transaction);
    if (!slot || CheckSlot(slot)) {
        return;
    }
    slot->reply.Clear();
    slot->response.clear();
    NetworkRequestRecord& record = *slot->record;
    if (!record.resumeInfo) {
        // A reply that announces more than its cap fails before any of it is kept.
        const int64_t length = transaction->GetContentLength();
        // A length that is missing or negative is not judged here, because -1 cast to unsigned
        // would exceed any cap; OnTransactionData counts the bytes instead.
        if (length > 0 && static_cast<uint64_t>(length) >
                              NsmReplyCap(transaction->GetResponseHeader("Content-Type"), record.maxReplyBytes)) {
            FailReplyTooLarge(slot);
        }
        return;
    }
    long status = transaction->GetStatusCode();
    if (!ResumableRequestInfo::IsResumableStatus(status)) {
        // Not a body for the file: handled as an ordinary reply.
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        record.resumeInfo->Abandon();
        // From here on the request counts as ordinary: its bytes collect in the slot, a status of
        // 400 or more ends in FailRequest, and anything else goes through DeliverCompletion.
        record.resumeInfo.reset();
        return;
    }
    ResumableRequestInfo& info = *record.resumeInfo;
    if (!info.OnResponse(status, transaction->GetResponseHeader("Content-Range"),
                         transaction->GetResponseHeader("Last-Modified"), transaction->GetContentLength())) {
        FailResumable(slot);
        return;
    }
    record.listener->ServiceRequestProgress(static_cast<int64_t>(info.GetReceived()),
                                            static_cast<int64_t>(info.GetExpectedSize()), record.userValue);
}

void NetworkServiceManager::FailResumable(NetworkSlot* slot)
{
    NetworkRequestRecord& record = *slot->record;
    // Copied first, because DeferSlot releases the transaction that holds the url.
    std::string url = record.transaction ? record.transaction->GetUrl() : std::string();
    int code = record.resumeInfo ? record.resumeInfo->GetErrorCode() : ResumableRequestInfo::kSizeMismatch;
    ResumableRequestInfo::MakeErrorData(slot->reply, url, code, *record.listener);
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        record.state = NetworkRequestRecord::Closing;
        // The failure is the one outcome the listener gets; with the flag still set, the later
        // close would report a cancel as well.
        record.cancelled = false;
        if (record.resumeInfo) {
            record.resumeInfo->Abandon();
            record.resumeInfo.reset();
        }
    }
    DeferSlot(slot);
    NetworkChannel* channel = slot->channel;
    // The slot is deferred and therefore not busy, so a cancel the listener makes now passes over
    // it and the reply it is reading stays in place.
    record.listener->ServiceRequestFailed(slot->reply, record.userValue);
    PumpChannel(channel);
}

void NetworkServiceManager::OnTransactionData(IHttpTransaction* transaction, const void* bytes, long count)
{
    NetworkSlot* slot = NsmSlotOf(transaction);
    if (!slot || CheckSlot(slot) || !bytes || count <= 0) {
        return;
    }
    NetworkRequestRecord& record = *slot->record;
    if (record.resumeInfo) {
        ResumableRequestInfo& info = *record.resumeInfo;
        // Sent before the block is written, so the figures do not include the bytes that just
        // arrived.
        record.listener->ServiceRequestProgress(static_cast<int64_t>(info.GetReceived()),
                                                static_cast<int64_t>(info.GetExpectedSize()), record.userValue);
        // Failed and SendAgain both drop the record's hold on the download, so info must not be
        // used after either of them.
        switch (info.Write(bytes, static_cast<size_t>(count))) {
            case ResumableRequestInfo::Written::Kept:
                break;
            case ResumableRequestInfo::Written::Failed:
                FailResumable(slot);
                break;
            case ResumableRequestInfo::Written::SendAgain:
                CloseDownloadQuietly(slot);  // its queue sends the request again
                break;
        }
        return;
    }
    // Without a length (or with a false one) the reply is cut off at its cap.
    const uint64_t cap = NsmReplyCap(transaction->GetResponseHeader("Content-Type"), record.maxReplyBytes);
    // Checked before anything is added, and reaching the cap exactly is allowed: with a cap of
    // 1000 and 900 bytes held, 100 more fit and 101 fail the request.
    if (slot->response.size() + static_cast<uint64_t>(count) > cap) {
        FailReplyTooLarge(slot);
        return;
    }
    const char* start = static_cast<const char*>(bytes);
    slot->response.insert(slot->response.end(), start, start + count);
}

// Swapping with an empty vector gives the memory back, whereas clear would keep the capacity for
// as long as the slot lives.
void NetworkServiceManager::FailReplyTooLarge(NetworkSlot* slot)
{
    // What arrived goes at once; the rest of the transfer is ignored until the slot closes.
    std::vector<char>().swap(slot->response);
    FailRequest(slot, kReplyTooLargeError);
}

void NetworkServiceManager::OnTransactionError(IHttpTransaction* transaction)
{
    NetworkSlot* slot = NsmSlotOf(transaction);
    if (!slot || CheckSlot(slot)) {
        return;
    }
    if (slot->record->resumeInfo) {
        // Whatever arrived goes to disk first, so the next request resumes
        // there; the download's queue tells the listener after that write.
        StructuredData failure;
        // Built while the transaction is still there to ask; CloseDownloadQuietly releases it.
        MakeErrorData(failure, transaction->GetUrl(), transaction->GetErrorDescription());
        // Has to come before the close, which drops the record's reference to the download.
        slot->record->resumeInfo->Interrupt(failure);
        CloseDownloadQuietly(slot);
        return;
    }
    FailRequest(slot, transaction->GetErrorDescription());
}

void NetworkServiceManager::FailRequest(NetworkSlot* slot, const std::string& errorId)
{
    NetworkRequestRecord& record = *slot->record;
    // Read before DeferSlot, after which the record has no transaction to ask.
    std::string url = record.transaction ? record.transaction->GetUrl() : std::string();
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        record.state = NetworkRequestRecord::Active;
    }
    if (!record.traceLabel.empty()) {
        std::string message = record.transaction ? record.transaction->GetErrorMessage() : std::string();
        Trace(FormatString("xxxxx\n[%s]\n%s\nxxxxx\n\n", record.traceLabel.c_str(), message.c_str()));
    }
    MakeErrorData(slot->reply, url, errorId);
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        record.state = NetworkRequestRecord::Closing;
        // Keeps the close in ProcessPendingSlots from adding a cancel to the failure reported
        // below.
        record.cancelled = false;
    }
    DeferSlot(slot);
    NetworkChannel* channel = slot->channel;
    // The slot stays taken (deferred) until ProcessPendingSlots, so the reply
    // data is safe during the call.
    record.listener->ServiceRequestFailed(slot->reply, record.userValue);
    // This slot is still taken, so only other free slots of the channel can pick up queued work
    // here.
    PumpChannel(channel);
}

void NetworkServiceManager::OnTransactionComplete(IHttpTransaction* transaction)
{
    NetworkSlot* slot = NsmSlotOf(transaction);
    if (!slot || CheckSlot(slot)) {
        return;
    }
    NetworkRequestRecord& record = *slot->record;
    long status = transaction->GetStatusCode();
    // The transfer itself succeeded, but the server refused: the listener gets a failure whose
    // errorID is kHttpStatusErrorDomain followed by the status, such as ": 404". The body is not
    // delivered.
    if (status >= 400) {
        FailRequest(slot, FormatString("%s: %ld", kHttpStatusErrorDomain, status));
        return;
    }
    if (record.resumeInfo) {
        if (!record.resumeInfo->Complete()) {
            FailResumable(slot);
            return;
        }
        // The last write, the move and the listener's completion are queued.
        {
            std::lock_guard<std::recursive_mutex> lock(SlotLock());
            transaction->Release();
            record.transaction = nullptr;
            record.state = NetworkRequestRecord::Closing;
            record.cancelled = false;
            // Dropped before CloseRequest, which would otherwise call Abandon on a download whose
            // last steps are still queued.
            record.resumeInfo.reset();
        }
        NetworkChannel* channel = slot->channel;
        // Closed at once and not deferred, because no listener is reading this slot's reply.
        CloseRequest(slot);
        PumpChannel(channel);
        return;
    }
    DeliverCompletion(slot);
}

void NetworkServiceManager::DeliverCompletion(NetworkSlot* slot)
{
    // Turns the collected bytes into one of three results, an image, a reply tree or raw bytes,
    // and makes exactly one completion call. The transaction must still be present on entry, as
    // the status and content type come from it.
    NetworkRequestRecord& record = *slot->record;
    IHttpTransaction* transaction = record.transaction;
    long status = transaction->GetStatusCode();
    std::string contentType = transaction->GetResponseHeader("Content-Type");
    std::vector<char>& body = slot->response;
    StructuredData& reply = slot->reply;
    std::unique_ptr<ImageLib::Image> image;
    bool validated = false;
    bool parsedJson = false;
    reply.Clear();

    if (contentType.starts_with("image")) {
        Buffer buffer;
        buffer.SetDataBytes(body.data(), body.size());
        image = body.empty() ? nullptr : ImageLib::DecodeImageFromBuffer(buffer);
        // A picture that cannot be decoded is not a failed request: the error object fills the
        // reply and reaches the listener through ServiceRequestCompleted.
        if (!image) {
            reply.BeginObject();
            reply.AddString("error", "Could not decode image.");
            reply.AddString("contentType", contentType.c_str());
            reply.EndObject();
        }
    } else if (contentType.starts_with("application/json")) {
        // Parsed in place: the reply (or its errors) replaces the bytes, which
        // nothing reads afterwards except for their count.
        body.push_back('\0');
        StructuredData errors;
        errors.BeginObject();
        JsonReader reader;
        bool ok = reader.Parse(body.data(), body.data() + body.size() - 1, reply, &errors);
        // Takes the terminator off again so that the size is the true byte count: 12 bytes grew to
        // 13 for the parser and are 12 once more.
        body.pop_back();
        errors.EndObject();
        if (ok && reply.IsFinished()) {
            parsedJson = true;
        } else {
            // Text that claims to be JSON but does not parse is answered with its parse errors,
            // also through ServiceRequestCompleted.
            reply = errors;
        }
    } else {
        JsonReader reader;
        // Other content types may still carry JSON, so the text is tested for an object or array
        // before the cost of a copy is paid.
        if (reader.IsObjectOrArrayText(body.data(), body.data() + body.size())) {
            // Parsing writes into its text, and a body that is not JSON after
            // all goes out raw as it came: only this case parses a copy.
            std::vector<char> text;
            text.reserve(body.size() + 1);
            text.assign(body.begin(), body.end());
            text.push_back('\0');
            if (reader.Parse(text.data(), text.data() + text.size() - 1, reply, nullptr) && reply.IsFinished()) {
                parsedJson = true;
            } else {
                // What a failed parse left behind must go, because an empty reply is what selects
                // the raw delivery below.
                reply.Clear();
            }
        }
    }
    // Only a reply with status 200 is checked. A 201 with a schema arrives through
    // ServiceRequestCompleted without having been validated.
    if (parsedJson && record.schema && status == 200) {
        StructuredData errors;
        errors.BeginObject();
        validated = reply.Validate(record.schema, &errors);
        errors.EndObject();
        if (!validated) {
            // The listener gets the validation errors instead of the reply, and through
            // ServiceRequestCompleted, since validated is false.
            reply = errors;
        }
    }
    // Traced before delivery, while the image and the reply are still in this method's hands.
    if (!record.traceLabel.empty()) {
        std::string text = FormatString("\n<<<<<\n[%s]\n", record.traceLabel.c_str());
        if (image) {
            text += FormatString("image %dx%d\n<<<<<\n\n", image->GetWidth(), image->GetHeight());
        } else if (reply.IsEmpty()) {
            text += FormatString("buffer %d bytes\n<<<<<\n\n", static_cast<int>(body.size()));
        } else {
            std::string json;
            JsonWriter(true).WriteToString(json, reply.GetRoot());
            text += FormatString("JSON%s\n%s\n<<<<<\n\n", validated ? " (validated)" : "", json.c_str());
        }
        Trace(text);
    }
    // The request is over: release the transaction now; the slot stays taken
    // until after the call so that its reply data cannot be reused meanwhile,
    // and a channel cancel made by the listener no longer sees this request.
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        transaction->Release();
        record.transaction = nullptr;
        record.state = NetworkRequestRecord::Closing;
        record.cancelled = false;
    }
    NetworkServiceListener* listener = record.listener;
    uint64_t userValue = record.userValue;
    if (image) {
        listener->ServiceRequestCompletedImage(image, userValue);
    } else if (!reply.IsEmpty()) {
        if (validated) {
            listener->ServiceRequestValidated(reply, userValue);
        } else {
            listener->ServiceRequestCompleted(reply, userValue);
        }
    } else {
        Buffer raw;
        raw.SetDataBytes(body.data(), body.size());
        listener->ServiceRequestCompletedRaw(raw, userValue);
    }
    NetworkChannel* channel = slot->channel;
    if (slot->record) {
        CloseRequest(slot);
    }
    PumpChannel(channel);
}

// ---- cancelling -----------------------------------------------------------------

void NetworkServiceManager::CancelChannelObject(NetworkChannel* channel)
{
    // The queue is swapped out first: a listener that sends a request from its cancel call then
    // changes channel->queue and not the list being walked.
    std::deque<std::unique_ptr<NetworkRequestRecord>> queued;
    queued.swap(channel->queue);
    for (auto& record : queued) {
        record->cancelled = true;
        CloseRecord(*record);
    }
    // Uses an index because a cancel calls a listener, which may add slots and so invalidate
    // iterators.
    for (size_t i = 0; i < channel->slots.size(); ++i) {
        NetworkSlot* slot = channel->slots[i].get();
        if (slot->IsBusy()) {
            CancelRunningSlot(slot);
        }
    }
}

// Needs a busy slot. It does not pump the channel itself; CancelRequest does that afterwards.
void NetworkServiceManager::CancelRunningSlot(NetworkSlot* slot)
{
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        // Set before the close, since CloseRecord reads the flag to decide whether the listener is
        // told.
        slot->record->cancelled = true;
        slot->record->state = NetworkRequestRecord::Closing;
    }
    CloseRequest(slot);  // a download keeps what arrived: a later request resumes
}

void NetworkServiceManager::CancelChannel(const std::string& name)
{
    const bool isDefault = name.empty() || name == kDefaultChannelName;
    DropWaitingSends([&](const ResumableRequestInfo& info) {
        // A waiting download is in no channel, so its channel is read from its description. The
        // default channel can be written there in two ways, and both have to match.
        const std::string channel = info.GetDescription().GetString("$.channel", "");
        return isDefault ? channel.empty() || channel == kDefaultChannelName : channel == name;
    });
    NetworkChannel* channel = FindOrCreateChannel(name);
    CancelChannelObject(channel);
}

void NetworkServiceManager::CancelAllRequests()
{
    DropWaitingSends([](const ResumableRequestInfo&) { return true; });
    for (NetworkChannel* channel : AllChannels()) {
        CancelChannelObject(channel);
    }
}

void NetworkServiceManager::CancelRequest(int32_t requestId)
{
    // -1 is what a refused send returns, so it names no request.
    if (requestId == -1) {
        return;
    }
    // A download in its back-off sits in neither a queue nor a slot and would be missed by the
    // search below.
    DropWaitingSends([&](const ResumableRequestInfo& info) { return info.GetRequestId() == requestId; });
    std::vector<NetworkChannel*> channels = AllChannels();
    for (NetworkChannel* channel : channels) {
        for (auto it = channel->queue.begin(); it != channel->queue.end(); ++it) {
            if ((*it)->requestId == requestId) {
                // Taken out of the queue before the listener hears of it, because its call may
                // change the queue. The return right after matters too, as the iterator is no
                // longer valid.
                std::unique_ptr<NetworkRequestRecord> record = std::move(*it);
                channel->queue.erase(it);
                record->cancelled = true;
                CloseRecord(*record);
                return;
            }
        }
        for (auto& slotPtr : channel->slots) {
            NetworkSlot* slot = slotPtr.get();
            // A request that is closing or deferred has already had its result, so it is passed
            // over.
            if (!slot->IsBusy() || slot->record->requestId != requestId) {
                continue;
            }
            CancelRunningSlot(slot);
            // The cancelled request freed a slot, which the next one in the queue can take.
            PumpChannel(channel);
            return;
        }
    }
}

void NetworkServiceManager::AbandonRequest(int32_t requestId)
{
    if (requestId == -1) {
        return;
    }
    std::vector<NetworkChannel*> channels = AllChannels();
    for (NetworkChannel* channel : channels) {
        for (auto& record : channel->queue) {
            if (record->requestId == requestId) {
                // The dummy takes the listener's place before CancelRequest runs, so the cancel
                // notice goes to the dummy and the real listener is not called.
                record->listener = DummyNetworkServiceListener::Get();
            }
        }
        for (auto& slot : channel->slots) {
            // Any record counts here, not only that of a busy slot, because a deferred one still
            // holds the listener too.
            if (slot->record && slot->record->requestId == requestId) {
                slot->record->listener = DummyNetworkServiceListener::Get();
            }
        }
    }
    for (const std::weak_ptr<ResumableRequestInfo>& download : mDownloads) {
        // A download can outlive its record and keeps the listener itself. Locking the weak
        // pointer holds it alive for the call.
        if (std::shared_ptr<ResumableRequestInfo> info = download.lock(); info && info->GetRequestId() == requestId) {
            info->AbandonListener();
        }
    }
    CancelRequest(requestId);
}

void NetworkServiceManager::AbandonListener(NetworkServiceListener* listener)
{
    if (!listener) {
        return;
    }
    // Ids are collected first, because AbandonRequest changes the queues and slots that this walk
    // goes through.
    std::vector<int32_t> ids;
    for (NetworkChannel* channel : AllChannels()) {
        for (auto& record : channel->queue) {
            if (record->listener == listener) {
                ids.push_back(record->requestId);
            }
        }
        for (auto& slot : channel->slots) {
            if (slot->record && slot->record->listener == listener) {
                ids.push_back(slot->record->requestId);
            }
        }
    }
    for (const std::weak_ptr<ResumableRequestInfo>& download : mDownloads) {
        // Matched by listener and not by id, since a download whose slot has closed is no longer
        // found through any record.
        if (std::shared_ptr<ResumableRequestInfo> info = download.lock(); info && info->GetListener() == listener) {
            info->AbandonListener();
        }
    }
    for (int32_t id : ids) {
        AbandonRequest(id);
    }
}

// ---- partial downloads ----------------------------------------------------------

void NetworkServiceManager::CloseDownloadQuietly(NetworkSlot* slot)
{
    NetworkChannel* channel = slot->channel;
    {
        std::lock_guard<std::recursive_mutex> lock(SlotLock());
        slot->record->state = NetworkRequestRecord::Closing;
        slot->record->cancelled = false;
        // Only the record's reference goes, without Abandon, so the download's queue can finish
        // its work and report the outcome. The listener hears nothing from here.
        slot->record->resumeInfo.reset();
    }
    DeferSlot(slot);
    PumpChannel(channel);
}

void NetworkServiceManager::DetachDownload(const ResumableRequestInfo* info)
{
    for (NetworkChannel* channel : AllChannels()) {
        for (auto& slot : channel->slots) {
            // Found by address. If no slot holds this download any more, nothing happens.
            if (slot->record && slot->record->resumeInfo.get() == info) {
                CloseDownloadQuietly(slot.get());
                return;
            }
        }
    }
}

bool NetworkServiceManager::CleanPartialDownloads()
{
    // Returns false only when a removal fails; having no folder set, or one that cannot be opened,
    // counts as nothing to clean.
    std::string folder = GetResumableCacheFolder();
    if (folder.empty()) {
        return true;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return true;
    }
    // 24 * 14 is 336 hours, so files changed within the last 14 days are kept.
    auto limit = fs::file_time_type::clock::now() - std::chrono::hours(24 * 14);
    // Paths are gathered before anything is removed, so that the removals do not disturb the
    // directory walk.
    std::vector<fs::path> entries;
    for (const auto& entry : it) {
        entries.push_back(entry.path());
    }
    for (const fs::path& path : entries) {
        std::string name = path.filename().string();
        // Files without "partial" in their name are left alone. A meta file is the partial's name
        // plus ".txt", so it passes this test and ages by itself.
        if (name.find("partial") == std::string::npos) {
            continue;
        }
        // A download of an earlier start that no later start asks for again: its partial file,
        // meta file and meta file in the making go whatever their age.
        if (ResumableRequestInfo::IsKeptForAnotherStart(path.string() + ".txt")) {
            for (const std::string& part : {path.string(), path.string() + ".txt", path.string() + ".txt.new"}) {
                // Removing a file that is not there sets no error, so a missing meta file does not
                // stop the sweep; only a real error does.
                if (fs::remove(part, ec); ec) {
                    return false;
                }
            }
            continue;
        }
        fs::directory_entry entry(path, ec);
        // An entry may be gone by now, such as a meta file removed together with its partial
        // earlier in this loop.
        if (ec || !entry.exists(ec)) {
            continue;
        }
        auto modified = entry.last_write_time(ec);
        if (ec || modified >= limit) {
            continue;
        }
        if (!fs::remove(entry.path(), ec) || ec) {
            return false;
        }
    }
    return true;
}

} // namespace Tavo
