/*
 * Keeps a persistent record of when picture URLs were last used and clears out cache files of
 * those left unused too long. Loading splits the saved history into a recent and an expired table,
 * and that is the one place where entries become expired, so a URL that ages past the limit during
 * a run waits for the next load. Recording an access touches the recent table alone, while the
 * per-frame tick drives both the periodic save and the gradual deletion. One shared instance is
 * built on first request from the configured folder and clock.
 */
#include "TavoAppFramework/widgets/WebImageManager.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace Tavo {

namespace {

struct WebImageManagerConfig {
    std::string folder;
    std::function<double()> clock;
    std::unique_ptr<WebImageManager> instance;
};

WebImageManagerConfig& ManagerConfig()
{
    static WebImageManagerConfig config;
    return config;
}

} // namespace

void WebImageManager::Configure(const std::string& documentsFolder, std::function<double()> clock)
{
    ManagerConfig().folder = documentsFolder;
    ManagerConfig().clock = std::move(clock);
}

WebImageManager& WebImageManager::GetInstance()
{
    WebImageManagerConfig& config = ManagerConfig();
    if (!config.instance) {
        std::string folder = config.folder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        // The clock is copied, not moved, so an instance made after a reset still gets it. Calling
        // Configure later does not affect an existing instance.
        config.instance = std::make_unique<WebImageManager>(folder + kHistoryFileName, config.clock);
    }
    return *config.instance;
}

void WebImageManager::ResetInstance()
{
    // References handed out by GetInstance dangle after this, and unsaved changes are not written.
    ManagerConfig().instance.reset();
}

WebImageManager::WebImageManager(const std::string& historyPath, std::function<double()> clock)
    : mHistoryPath(historyPath), mClock(std::move(clock))
{
    mRecent.max_load_factor(1.0f);
    mExpired.max_load_factor(1.0f);
    LoadFromCache();
}

int64_t WebImageManager::Now() const
{
    const double now = mClock ? mClock() : 0.0;
    // The clamp keeps the cast inside the int64_t range, where an oversized double would be
    // undefined behaviour; NaN and infinity become 0.
    return std::isfinite(now) ? static_cast<int64_t>(std::trunc(std::fmax(-9.0e15, std::fmin(9.0e15, now)))) : 0;
}

void WebImageManager::RecordAccess(const std::string& url)
{
    if (mRecent.find(url) == mRecent.end()) mDirty = true;
    mRecent[url] = Now();
}

void WebImageManager::Tick(float dt)
{
    // Written as a negation so that NaN is rejected too; it would otherwise stick in both timers.
    if (!(dt > 0.0f)) return;
    mSaveElapsed += dt;
    if (mSaveElapsed >= kSaveInterval) {
        // Keeps the remainder and saves at most once: 3 s elapsed plus a 25 s frame leaves 8 s.
        mSaveElapsed = std::fmod(mSaveElapsed, kSaveInterval);
        if (mDirty) {
            SaveToCache();
            mDirty = false;
        }
    }
    if (mDeleteScheduled) {
        mDeleteElapsed += dt;
        if (mDeleteElapsed >= kDeleteInterval) {
            // At most one file per tick, however long the frame was.
            mDeleteElapsed = std::fmod(mDeleteElapsed, kDeleteInterval);
            DeleteNextExpired();
        }
    }
}

void WebImageManager::LoadFromCache()
{
    // The newest history may still be waiting for the background writer. The reader decodes
    // strings in place: it parses this writable copy of the file.
    std::string text;
    // A failed read or parse returns before the tables are cleared, so they keep their content.
    if (!ReadFileOrPending(mHistoryPath, text, kMaxHistoryBytes)) return;
    StructuredData tree;
    JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), tree, nullptr)) return;
    mRecent.clear();
    mExpired.clear();
    const double now = mClock ? mClock() : 0.0;
    if (const StructuredData::Node* list = tree.Find("$.ImageTimeDict"); list && list->IsArray()) {
        for (const auto* entry = list->ChildrenBegin(); entry != list->ChildrenEnd(); entry = entry->Next()) {
            const char* url = entry->GetMemberString("imageUrl", "");
            const int64_t time = entry->GetMemberInt64("lastAccessTime", 0);
            if (!url || !*url) continue;
            // Exactly 864000 seconds of age still counts as recent; one second more is expired.
            if (now - static_cast<double>(time) > static_cast<double>(kExpirySeconds)) mExpired[url] = time;
            else mRecent[url] = time;
        }
    }
    if (!mExpired.empty()) {
        mDeleteScheduled = true;
        mDeleteElapsed = 0.0f;
    }
}

void WebImageManager::SaveToCache()
{
    StructuredData tree;
    tree.BeginObject();
    tree.BeginArray("ImageTimeDict");
    // Expired entries are saved as well, so a clean-up cut short by exit resumes at the next load.
    for (const auto* table : {&mRecent, &mExpired}) {
        for (const auto& entry : *table) {
            tree.BeginObject();
            tree.AddString("imageUrl", entry.first.c_str());
            tree.AddInt64("lastAccessTime", entry.second);
            tree.EndObject();
        }
    }
    tree.EndArray();
    tree.EndObject();
    std::string text;
    JsonWriter().WriteToString(text, tree.GetRoot());
    // The line end the writer adds is not part of the compact form on disk.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Replaced whole, so an interrupted save never leaves a truncated history; written and synced
    // by the background writer where there is one, so the frame that saves does not wait for the
    // device.
    HandOverFileReplacing(mHistoryPath, text.data(), text.size());
}

void WebImageManager::DeleteNextExpired()
{
    if (mExpired.empty()) {
        mDeleteScheduled = false;
        return;
    }
    auto first = mExpired.begin();
    const std::string url = first->first;
    // A URL that expired at load but was used again sits in both tables; its file stays and just
    // the expired entry goes.
    if (mRecent.find(url) == mRecent.end() && WebImage::CacheFileExists(url)) {
        std::error_code error;
        std::filesystem::remove(WebImage::CachePathForUrl(url), error);
    }
    mExpired.erase(first);
    mDirty = true;
}

} // namespace Tavo
