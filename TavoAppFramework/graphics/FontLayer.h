#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Color.h"

namespace Tavo {

class FontData;
class Image;

// Glyph geometry (sheet positions, sizes, offsets, advances) comes from descriptors and cache
// files. Every such value is kept within this many pixels either way, so that the sums made
// when laying out, repacking and scaling a layer cannot overflow; a record beyond it is refused.
constexpr std::int32_t kFontGeometryLimit = 1 << 20;

inline bool FontGeometryInRange(std::int64_t v) {
    return v >= -kFontGeometryLimit && v <= kFontGeometryLimit;
}

// One character of one font layer. All fields are zero when the record is created.
struct FontCharInfo {
    std::int32_t mRectX = 0, mRectY = 0, mRectWidth = 0, mRectHeight = 0;  // on the sheet
    std::int32_t mOffsetX = 0, mOffsetY = 0;  // of the rectangle from the pen on the line top
    std::uint16_t mKerningFirst = 0;          // first entry in the layer's kerning list
    std::uint16_t mKerningCount = 0;          // entries whose first character is this one
    std::int32_t mWidth = 0;                  // advance
    std::int32_t mOrder = 0;                  // added to the layer's base order when drawing
    std::int32_t mSlot = 0;                   // table slot holding the character
};

// Whether a record's geometry is one a font can have: every value within the limit above, and
// no negative sheet size.
inline bool GlyphRecordInRange(const FontCharInfo& r) {
    return r.mRectWidth >= 0 && r.mRectHeight >= 0 && FontGeometryInRange(r.mRectX) &&
           FontGeometryInRange(r.mRectY) && FontGeometryInRange(r.mRectWidth) &&
           FontGeometryInRange(r.mRectHeight) && FontGeometryInRange(r.mOffsetX) &&
           FontGeometryInRange(r.mOffsetY) && FontGeometryInRange(r.mWidth);
}

struct FontKerningEntry {
    std::uint16_t mSecond = 0;
    std::int16_t mOffset = 0;
};

// Character -> record, hashed into 1024 buckets with chains behind them. Records are only
// appended; a record's address is valid until the next append.
//
// Keys are 16 bits wide: characters above 0xFFFF have no record and are never added, so text
// outside that range cannot make the table grow.
class FontCharTable {
public:
    static constexpr int kBuckets = 1024;
    static constexpr std::uint16_t kNoRecord = 0xFFFF;
    // At most this many records; further characters are not added.
    static constexpr std::size_t kMaxRecords = 0xFFFF;

    FontCharTable();
    // The character's record; with add a missing one is created empty. Null when absent
    // (without add), above 0xFFFF, or when the table is full.
    FontCharInfo* Get(std::uint32_t ch, bool add);
    // The character held in a record's slot.
    std::uint16_t CharOf(const FontCharInfo& record) const;
    static int BucketOf(std::uint32_t ch);

    std::vector<FontCharInfo>& Records() { return mRecords; }
    const std::vector<FontCharInfo>& Records() const { return mRecords; }
    std::size_t SlotCount() const { return mSlots.size(); }

private:
    struct Slot {
        std::uint16_t mKey = 0;
        std::uint16_t mRecord = kNoRecord;
        std::int32_t mNext = -1;
    };
    FontCharInfo* Attach(std::size_t slot, std::uint16_t ch);

    std::vector<FontCharInfo> mRecords;
    std::vector<Slot> mSlots;
};

// One glyph sheet of an image font with its glyph rectangles, widths, kerning, colours,
// metrics and point range. Filled by the descriptor commands; copied member by member. A copy
// keeps the image path too: the font cache restores a layer's sheet by that path, so a copy
// without it would come back from the cache with no glyphs.
class FontLayer {
public:
    explicit FontLayer(FontData* owner = nullptr);
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer& other) = delete;

    FontData* mOwner;
    std::map<std::wstring, std::wstring> mExtraInfo;
    std::string mLayerName;
    std::vector<std::string> mRequiredTags;
    std::vector<std::string> mExcludedTags;
    std::vector<FontKerningEntry> mKerningData;
    FontCharTable mCharData;
    Color mColorMult{255, 255, 255, 255};
    Color mColorAdd{0, 0, 0, 0};
    std::shared_ptr<Image> mImage;  // the glyph sheet (shared with whoever loaded it)
    std::string mImageFileName;
    std::int32_t mDrawMode = -1;  // -1 keeps the context's mode
    std::int32_t mOffsetX = 0, mOffsetY = 0;
    std::int32_t mSpacing = 0;
    std::int32_t mMinPointSize = -1, mMaxPointSize = -1;
    std::int32_t mPointSize = 0;  // 0: does not scale with the point size
    std::int32_t mAscent = 0;
    std::int32_t mAscentPadding = 0;
    std::int32_t mHeight = 0;  // 0: use mDefaultHeight
    std::int32_t mDefaultHeight = 0;  // largest rectHeight + offsetY of the image map
    std::int32_t mLineSpacingOffset = 0;
    std::int32_t mBaseOrder = 0;
    bool mUseAlphaCorrection = true;
};

}  // namespace Tavo
