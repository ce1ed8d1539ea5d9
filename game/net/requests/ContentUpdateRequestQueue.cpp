/*
 * Moves each content update request through three slots: next, current and active. Enqueue fills
 * the current slot when all three are empty and otherwise can only fill next. The setters then add
 * to the current request what was learned about it, until FinishCurrent digests it and moves it to
 * active, where CommitActive records its digests or DropActive forgets it. None of these steps
 * brings a waiting request forward, so the owner has to call PromoteNext.
 */
#include "game/net/requests/ContentUpdateRequestQueue.h"

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

// Names are lowered so that IsQueued and IsInstalling can match any spelling, and the set merges
// repeats across keys: "A.pak" under key 1 and "a.pak" under key 2 give one entry.
std::set<std::string> ContentAllNames(const ContentUpdateRequestQueue::FileLists& lists)
{
    std::set<std::string> names;
    for (const auto& [key, list] : lists) {
        for (const auto& name : list)
            names.insert(LowercaseString(name));
    }
    return names;
}

} // namespace

ContentUpdateRequestQueue::ContentUpdateRequestQueue(std::string name, RegistryWriter registry)
    : mName(std::move(name)), mRegistry(std::move(registry))
{
}

bool ContentUpdateRequestQueue::Enqueue(const FileLists& fileLists)
{
    // An idle queue takes the request without comparing names, even an empty one.
    if (!mNext && !mCurrent && !mActive) {
        mCurrent = std::make_shared<Request>();
        mCurrent->fileLists = fileLists;
        mCurrent->files = ContentAllNames(fileLists);
        return true;
    }
    if (mNext || fileLists.empty())
        return false;
    std::set<std::string> names = ContentAllNames(fileLists);
    // What is being installed or already current is taken off first. With a active and b current,
    // a request for a, b and c leaves only c to wait for.
    if (mActive) {
        for (const auto& name : mActive->files)
            names.erase(name);
    }
    if (names.empty())
        return false;
    if (mCurrent) {
        for (const auto& name : mCurrent->files)
            names.erase(name);
    }
    if (!names.empty()) {
        mNext = std::make_shared<Request>();
        // The lists are kept whole while files holds only the new names, so after promotion
        // GetCurrentFileLists can return more names than GetCurrentFiles.
        mNext->fileLists = fileLists;
        mNext->files = std::move(names);
    }
    // False is also the answer for a request that was just stored as next; HasNext tells that from
    // a dropped one.
    return false;
}

void ContentUpdateRequestQueue::SetCurrentMasterDigest(const std::string& digest)
{
    if (mCurrent)
        mCurrent->masterDigest = digest;
}

void ContentUpdateRequestQueue::SetCurrentListings(const std::vector<ContentHashListing>& listings)
{
    if (mCurrent)
        mCurrent->listings = listings;
}

void ContentUpdateRequestQueue::SetCurrentPendingListings(const std::vector<ContentHashListing>& listings)
{
    if (mCurrent)
        mCurrent->pendingListings = listings;
}

void ContentUpdateRequestQueue::AddResolvedNames(const std::vector<ContentHashListing>& listings)
{
    if (!mCurrent)
        return;
    // These names keep the spelling of the listing, unlike files, which is lower case.
    for (const auto& listing : listings)
        mCurrent->resolvedNames.insert(listing.fileName);
}

void ContentUpdateRequestQueue::AddFinishedNames(const std::vector<std::string>& names)
{
    if (!mCurrent)
        return;
    mCurrent->finishedNames.insert(names.begin(), names.end());
}

// The digest covers the master digest, then the file names in set order, then the listing names in
// list order: "ab" with files x and y and a listing x hashes "abxyx". A request still active is
// replaced here without being recorded, so commit or drop it first.
void ContentUpdateRequestQueue::FinishCurrent(const std::vector<std::string>& names)
{
    if (!mCurrent)
        return;
    mCurrent->finishedNames.insert(names.begin(), names.end());
    std::string fed = mCurrent->masterDigest;
    for (const auto& name : mCurrent->files)
        fed += name;
    for (const auto& listing : mCurrent->listings)
        fed += listing.fileName;
    mCurrent->digest = SHA1HexOfString(fed);
    // The move empties the current slot, which is what lets PromoteNext succeed afterwards.
    mActive = std::move(mCurrent);
}

void ContentUpdateRequestQueue::ClearCurrentRequest()
{
    mCurrent.reset();
}

bool ContentUpdateRequestQueue::PromoteNext()
{
    // A current request is never displaced; false also means that nothing was waiting.
    if (mCurrent)
        return false;
    mCurrent = std::move(mNext);
    return mCurrent != nullptr;
}

// Call this only once the install has succeeded, because the recorded digests make later checks
// skip these files. Pending listings are not recorded, and without a registry writer the request
// is just forgotten.
void ContentUpdateRequestQueue::CommitActive()
{
    if (!mActive)
        return;
    if (mRegistry) {
        mRegistry(mName, mActive->masterDigest);
        for (const auto& listing : mActive->listings)
            mRegistry(FileDigestKey(listing.fileName), listing.digest);
    }
    mActive.reset();
}

ContentUpdateRequestQueue::FileLists ContentUpdateRequestQueue::GetCurrentFileLists() const
{
    return mCurrent ? mCurrent->fileLists : FileLists();
}

std::set<std::string> ContentUpdateRequestQueue::GetCurrentFiles() const
{
    return mCurrent ? mCurrent->files : std::set<std::string>();
}

std::vector<ContentHashListing> ContentUpdateRequestQueue::GetCurrentListings() const
{
    return mCurrent ? mCurrent->listings : std::vector<ContentHashListing>();
}

std::set<std::string> ContentUpdateRequestQueue::GetResolvedNames() const
{
    // FinishCurrent carries the names along to the active request, hence the fallback. A current
    // request wins even while its own set is still empty.
    if (mCurrent)
        return mCurrent->resolvedNames;
    if (mActive)
        return mActive->resolvedNames;
    return {};
}

std::string ContentUpdateRequestQueue::GetActiveDigest() const
{
    return mActive ? mActive->digest : std::string();
}

std::vector<ContentHashListing> ContentUpdateRequestQueue::GetActiveListings() const
{
    return mActive ? mActive->listings : std::vector<ContentHashListing>();
}

bool ContentUpdateRequestQueue::IsQueued(const std::string& fileName) const
{
    const std::string name = LowercaseString(fileName);
    return (mCurrent && mCurrent->files.count(name) > 0) || (mNext && mNext->files.count(name) > 0);
}

bool ContentUpdateRequestQueue::IsInstalling(const std::string& fileName) const
{
    return mActive && mActive->files.count(LowercaseString(fileName)) > 0;
}

} // namespace Tavo
