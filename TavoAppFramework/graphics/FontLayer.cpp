/*
 * A hash table from 16-bit characters to glyph records, and the copying of a font layer that holds
 * one. The first 1024 slots are bucket heads; colliding characters go into slots appended after
 * them and chained by index. Slots and records refer to each other by index, not by pointer, so
 * growth and copying leave the links valid.
 */
#include "TavoAppFramework/graphics/FontLayer.h"

namespace Tavo {

FontCharTable::FontCharTable() : mSlots(kBuckets) {}

int FontCharTable::BucketOf(std::uint32_t c) {
    std::uint32_t h = (c ^ 0xBEEFCAFEu) * 0x5BD1E995u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<int>(h & 0x3FF);
}

FontCharInfo* FontCharTable::Attach(std::size_t slot, std::uint16_t ch) {
    // Record numbers stop at 0xFFFE, so none can equal kNoRecord, the mark of an empty slot.
    if (mRecords.size() >= kMaxRecords)
        return nullptr;
    mSlots[slot].mKey = ch;
    mSlots[slot].mRecord = static_cast<std::uint16_t>(mRecords.size());
    mRecords.emplace_back();
    mRecords.back().mSlot = static_cast<std::int32_t>(slot);
    return &mRecords.back();
}

FontCharInfo* FontCharTable::Get(std::uint32_t ch, bool add) {
    if (ch > 0xFFFF)
        return nullptr;
    auto key = static_cast<std::uint16_t>(ch);
    std::size_t index = static_cast<std::size_t>(BucketOf(ch));
    Slot* slot = &mSlots[index];
    if (slot->mRecord == kNoRecord)
        return add ? Attach(index, key) : nullptr;
    for (;;) {
        if (slot->mKey == key && slot->mRecord != kNoRecord)
            return &mRecords[slot->mRecord];
        if (slot->mNext < 0)
            break;
        index = static_cast<std::size_t>(slot->mNext);
        slot = &mSlots[index];
    }
    // Tested before a slot is appended; otherwise a failed Attach would leave an empty slot in the
    // chain.
    if (!add || mRecords.size() >= kMaxRecords)
        return nullptr;
    mSlots.emplace_back();
    std::size_t fresh = mSlots.size() - 1;
    // The append may have moved the slots, so the old tail is reached through index, not through
    // the slot pointer.
    mSlots[index].mNext = static_cast<std::int32_t>(fresh);
    return Attach(fresh, key);
}

std::uint16_t FontCharTable::CharOf(const FontCharInfo& record) const {
    auto slot = static_cast<std::size_t>(record.mSlot);
    return slot < mSlots.size() ? mSlots[slot].mKey : 0;
}

FontLayer::FontLayer(FontData* owner) : mOwner(owner) {}

// The copy shares the glyph sheet and the owner pointer but gets its own table and kerning list. A
// new field has to be added here by hand, or copies take its default.
FontLayer::FontLayer(const FontLayer& o)
    : mOwner(o.mOwner),
      mExtraInfo(o.mExtraInfo),
      mLayerName(o.mLayerName),
      mRequiredTags(o.mRequiredTags),
      mExcludedTags(o.mExcludedTags),
      mKerningData(o.mKerningData),
      mCharData(o.mCharData),
      mColorMult(o.mColorMult),
      mColorAdd(o.mColorAdd),
      mImage(o.mImage),
      mImageFileName(o.mImageFileName),
      mDrawMode(o.mDrawMode),
      mOffsetX(o.mOffsetX),
      mOffsetY(o.mOffsetY),
      mSpacing(o.mSpacing),
      mMinPointSize(o.mMinPointSize),
      mMaxPointSize(o.mMaxPointSize),
      mPointSize(o.mPointSize),
      mAscent(o.mAscent),
      mAscentPadding(o.mAscentPadding),
      mHeight(o.mHeight),
      mDefaultHeight(o.mDefaultHeight),
      mLineSpacingOffset(o.mLineSpacingOffset),
      mBaseOrder(o.mBaseOrder),
      mUseAlphaCorrection(o.mUseAlphaCorrection) {}

}  // namespace Tavo
