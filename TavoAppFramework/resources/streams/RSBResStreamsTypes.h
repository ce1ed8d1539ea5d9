#pragma once

// The records the bundle manager keeps for its pools, groups and queued
// loads. They live at namespace level so that the resource-stream driver and
// the decode pipeline can take them without seeing the manager.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"

namespace Tavo {

struct RSBGroup;

enum RSBGroupState : int32_t {
    kRsbNotResident = 0,
    kRsbDeleting = 1,  // kept for its debug name; never entered
    kRsbPreparing = 2,
    kRsbResident = 3,
};

struct RSBPool {
    // A slot's memory is made when a group loads into it, of the bytes that group holds, and
    // given back when the group leaves: a pool reserves what its resident groups need, not its
    // slot count times its largest group.
    struct SlotRecord {
        uint8_t* mMemory = nullptr;
        uint32_t mReserved = 0;
        std::unique_ptr<uint8_t[]> mBlock;
    };

    std::string mName;
    bool mAllocated = false;
    uint32_t mSlotCount = 0;
    uint32_t mSlotSize = 0;
    uint32_t mSecondSize = 0;
    uint32_t mFlags = 0;
    std::vector<RSBGroup*> mOccupants;
    // The group whose textures each slot still holds (they outlive the
    // group's residency until the slot is reused).
    std::vector<RSBGroup*> mTextureHolders;
    std::vector<SlotRecord> mSlots;
};

struct RSBGroup {
    std::string mName;
    int32_t mState = kRsbNotResident;
    RSBNameIndex mFileIndex;
    uint32_t mPoolIndex = 0;
    RSBPool* mPool = nullptr;
    uint32_t mDataOffset = 0;
    uint32_t mDataSize = 0;
    const uint8_t* mEntry = nullptr;
    int64_t mLoadTimeMs = 0;
    int64_t mLoadStartMs = 0;
    int64_t mLoadStampMs = 0;
    int32_t mSlot = -1;
    const uint8_t* mHeader = nullptr;
    uint32_t mTextureCount = 0;
    const uint8_t* mFirstTextureEntry = nullptr;
    uint32_t mTextureEntrySize = 0;
    std::vector<uint32_t> mTextureNames;
    std::vector<uint8_t> mSeparateHeader;
    // Bytes of the group file held in its slot (header and resident part).
    uint32_t mLoadedBytes = 0;
    // The last load of this group failed; cleared when a new load is queued.
    bool mLoadFailed = false;

    uint32_t EntryWord(uint32_t offset) const { return RSB::Word(mEntry + offset); }
    uint32_t GetTextureCount() const { return mTextureCount; }
    const uint8_t* GetTextureEntry(uint32_t i) const { return mFirstTextureEntry + size_t{i} * mTextureEntrySize; }
    uint32_t GetTextureName(uint32_t i) const { return i < mTextureNames.size() ? mTextureNames[i] : 0; }
};

struct RSBLoadDesc {
    RSBGroup* mGroup = nullptr;
    RSBPool* mPool = nullptr;
    int32_t mSlot = -1;
    bool mStarted = false;
    bool mResidentDone = false;
    bool mTextureDone = false;
    bool mTimed = false;
    bool mHasTexturePart = false;
    bool mHasResidentPart = false;
    // Set when a step of this load failed; the load still retires.
    bool mFailed = false;
    uint32_t mProgress[3] = {0, 0, 0};
    std::unique_ptr<IFile> mFile;
};

}  // namespace Tavo
