#include "TavoAppFramework/reflection/rton/RtonDocument.h"

#include <cstring>
#include <limits>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/rton/RtonIdRecord.h"
#include "TavoAppFramework/reflection/rton/RtonTypeCodes.h"

namespace Tavo {

namespace {

bool IsStringType(std::uint8_t type) {
    switch (type) {
    case RtonCode::kStar:
    case RtonCode::kString:
    case RtonCode::kWString:
    case RtonCode::kCachedString:
    case RtonCode::kCachedStringRef:
    case RtonCode::kCachedWString:
    case RtonCode::kCachedWStringRef:
        return true;
    default:
        return false;
    }
}

}  // namespace

// One pass over the stream form, writing the indexed form. Member links and
// array slots are reserved as zeros and patched once the position they name
// is known.
class RtonDocument::Converter {
public:
    Converter(RtonDocument& document, const std::uint8_t* data, std::uint32_t size)
        : mDocument(document), mSource(RtonStream::OverReadOnly(data, size)), mDest(document.mIndexed) {
        mSource.mReadMode = true;
    }

    bool Run() {
        char magic[4];
        std::uint8_t version[4];
        if (!mSource.Read(magic, 4) || !mSource.Read(version, 4))
            return Fail("file too short for an RTON header");
        if (std::memcmp(magic, RtonCode::kMagic, 4) != 0)
            return Fail("not an RTON file (bad magic)");
        const std::uint32_t major = version[0] | version[1] << 8;
        const std::uint32_t minor = version[2] | version[3] << 8;
        if (major != RtonCode::kVersion)
            return Fail(FormatString("unsupported RTON version %u", major));
        if (minor != 0)
            return Fail(FormatString("unexpected header word %u at offset 6 (expected 0)", minor));

        mDest.mReadMode = false;
        mDest.Write(RtonCode::kMagic, 4);
        WriteU16(RtonCode::kVersion);
        WriteU16(1);
        WriteU8(RtonCode::kIxObject);
        mDepth = 1;
        if (!ConvertObject())
            return false;

        char done[4];
        if (!mSource.Read(done, 4) || std::memcmp(done, RtonCode::kDone, 4) != 0)
            return Fail("missing \"DONE\" after the root object");
        mDest.Write(RtonCode::kDone, 4);
        if (mDest.HasWriteError())
            return Fail("indexed form would exceed 4 GiB");
        return true;
    }

private:
    bool Fail(const std::string& message) {
        mDocument.mError = message;
        return false;
    }
    bool Truncated() { return Fail(FormatString("truncated or malformed value at offset %u", mSource.mPosition)); }

    void WriteU8(std::uint8_t value) { mDest.Write(&value, 1); }
    void WriteU16(std::uint16_t value) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
        mDest.Write(bytes, 2);
    }
    void WriteU32(std::uint32_t value) {
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        mDest.Write(bytes, 4);
    }
    void WriteU64(std::uint64_t value) {
        WriteU32(static_cast<std::uint32_t>(value));
        WriteU32(static_cast<std::uint32_t>(value >> 32));
    }
    // Writes value at an earlier position and comes back.
    void Patch(std::uint32_t at, std::uint32_t value) {
        const std::uint32_t here = mDest.mPosition;
        mDest.mPosition = at;
        WriteU32(value);
        mDest.mPosition = here;
    }

    bool ReadType(std::uint8_t& type) { return mSource.Read(&type, 1); }

    // Copies a fixed-width number of `size` bytes.
    bool CopyFixed(std::uint8_t indexedType, std::uint32_t size) {
        std::uint8_t bytes[8];
        if (!mSource.Read(bytes, size))
            return Truncated();
        WriteU8(indexedType);
        mDest.Write(bytes, size);
        return true;
    }
    void WriteZero(std::uint8_t indexedType, std::uint32_t size) {
        static const std::uint8_t zeros[8] = {};
        WriteU8(indexedType);
        mDest.Write(zeros, size);
    }

    // Writes a narrow string (inline the first time its content is seen, as a
    // reference afterwards); as a key, a zero link follows. Gives the position
    // of the string's characters.
    std::uint32_t WriteNarrow(const std::string& text, bool asKey, std::uint32_t* link) {
        std::uint32_t characters = 0;
        const auto found = mDocument.mNarrowStrings.find(text);
        if (found != mDocument.mNarrowStrings.end()) {
            characters = found->second;
            WriteU8(asKey ? RtonCode::kIxKeyStringRef : RtonCode::kIxStringRef);
            WriteU32(characters);
        } else {
            WriteU8(asKey ? RtonCode::kIxKeyString : RtonCode::kIxString);
            WriteU32(static_cast<std::uint32_t>(text.size() + 1));
            characters = mDest.mPosition;
            mDest.Write(text.data(), static_cast<std::uint32_t>(text.size()));
            WriteU8(0);
            mDocument.mNarrowStrings.emplace(text, characters);
        }
        WriteLink(asKey, link);
        return characters;
    }

    std::uint32_t WriteWide(const std::wstring& text, bool asKey, std::uint32_t* link) {
        std::uint32_t characters = 0;
        const auto found = mDocument.mWideStrings.find(text);
        if (found != mDocument.mWideStrings.end()) {
            characters = found->second;
            WriteU8(asKey ? RtonCode::kIxKeyWStringRef : RtonCode::kIxWStringRef);
            WriteU32(characters);
        } else {
            WriteU8(asKey ? RtonCode::kIxKeyWString : RtonCode::kIxWString);
            // The text came from the source with at least one byte per
            // character, so this fits unless the indexed form overflows,
            // which the final write-error check reports.
            WriteU32(static_cast<std::uint32_t>(4 * (static_cast<std::uint64_t>(text.size()) + 1)));
            characters = mDest.mPosition;
            for (const wchar_t unit : text)
                WriteU32(static_cast<std::uint32_t>(unit));
            WriteU32(0);
            mDocument.mWideStrings.emplace(text, characters);
        }
        WriteLink(asKey, link);
        return characters;
    }

    void WriteLink(bool asKey, std::uint32_t* link) {
        if (!asKey)
            return;
        *link = mDest.mPosition;
        WriteU32(0);
    }

    bool WriteReference(std::vector<std::uint32_t>& list, bool wide, bool asKey, std::uint32_t* link) {
        std::uint32_t index = 0;
        if (!mSource.TryReadVarUInt32(index))
            return Truncated();
        if (index >= list.size())
            return Fail(FormatString("%s string back-reference %u is past the %zu cached strings (offset %u)",
                                     wide ? "wide" : "narrow", index, list.size(), mSource.mPosition));
        if (wide)
            WriteU8(asKey ? RtonCode::kIxKeyWStringRef : RtonCode::kIxWStringRef);
        else
            WriteU8(asKey ? RtonCode::kIxKeyStringRef : RtonCode::kIxStringRef);
        WriteU32(list[index]);
        WriteLink(asKey, link);
        return true;
    }

    // Converts one value whose type byte was just read. Keys are string
    // values; their link position is handed back for the object loop.
    bool ConvertValue(std::uint8_t type, bool asKey, std::uint32_t* link) {
        switch (type) {
        case RtonCode::kFalse:
        case RtonCode::kTrue:
            WriteU8(RtonCode::kIxBool);
            WriteU8(type == RtonCode::kTrue ? 1 : 0);
            return true;
        case RtonCode::kInt8:
            return CopyFixed(RtonCode::kInt8, 1);
        case RtonCode::kInt8Zero:
            WriteZero(RtonCode::kInt8, 1);
            return true;
        case RtonCode::kUInt8:
            return CopyFixed(RtonCode::kUInt8, 1);
        case RtonCode::kUInt8Zero:
            WriteZero(RtonCode::kUInt8, 1);
            return true;
        case RtonCode::kInt16:
            return CopyFixed(RtonCode::kInt16, 2);
        case RtonCode::kInt16Zero:
            WriteZero(RtonCode::kInt16, 2);
            return true;
        case RtonCode::kUInt16:
            return CopyFixed(RtonCode::kUInt16, 2);
        case RtonCode::kUInt16Zero:
            WriteZero(RtonCode::kUInt16, 2);
            return true;
        case RtonCode::kInt32:
            return CopyFixed(RtonCode::kInt32, 4);
        case RtonCode::kInt32Zero:
            WriteZero(RtonCode::kInt32, 4);
            return true;
        case RtonCode::kInt32VarInt:
        case RtonCode::kInt32ZigZag: {
            std::uint32_t value = 0;
            if (!mSource.TryReadVarUInt32(value))
                return Truncated();
            if (type == RtonCode::kInt32ZigZag)
                value = (value >> 1) ^ (0u - (value & 1));
            WriteU8(RtonCode::kInt32);
            WriteU32(value);
            return true;
        }
        case RtonCode::kFloat:
            return CopyFixed(RtonCode::kFloat, 4);
        case RtonCode::kFloatZero:
            WriteZero(RtonCode::kFloat, 4);
            return true;
        case RtonCode::kUInt32:
            return CopyFixed(RtonCode::kUInt32, 4);
        case RtonCode::kUInt32Zero:
            WriteZero(RtonCode::kUInt32, 4);
            return true;
        case RtonCode::kUInt32VarInt: {
            std::uint32_t value = 0;
            if (!mSource.TryReadVarUInt32(value))
                return Truncated();
            WriteU8(RtonCode::kUInt32);
            WriteU32(value);
            return true;
        }
        case RtonCode::kInt64:
            return CopyFixed(RtonCode::kInt64, 8);
        case RtonCode::kInt64Zero:
            WriteZero(RtonCode::kInt64, 8);
            return true;
        case RtonCode::kInt64VarInt:
        case RtonCode::kInt64ZigZag: {
            std::uint64_t value = 0;
            if (!mSource.TryReadVarUInt64(value))
                return Truncated();
            if (type == RtonCode::kInt64ZigZag)
                value = (value >> 1) ^ (0ull - (value & 1));
            WriteU8(RtonCode::kInt64);
            WriteU64(value);
            return true;
        }
        case RtonCode::kDouble:
            return CopyFixed(RtonCode::kDouble, 8);
        case RtonCode::kDoubleZero:
            WriteZero(RtonCode::kDouble, 8);
            return true;
        case RtonCode::kUInt64:
            return CopyFixed(RtonCode::kUInt64, 8);
        case RtonCode::kUInt64Zero:
            WriteZero(RtonCode::kUInt64, 8);
            return true;
        case RtonCode::kUInt64VarInt: {
            std::uint64_t value = 0;
            if (!mSource.TryReadVarUInt64(value))
                return Truncated();
            WriteU8(RtonCode::kUInt64);
            WriteU64(value);
            return true;
        }
        case RtonCode::kStar:
            WriteNarrow("*", asKey, link);
            return true;
        case RtonCode::kString:
        case RtonCode::kCachedString: {
            std::string text;
            if (!mSource.ReadString(text))
                return Truncated();
            const std::uint32_t characters = WriteNarrow(text, asKey, link);
            if (type == RtonCode::kCachedString)
                mNarrowCache.push_back(characters);
            return true;
        }
        case RtonCode::kCachedStringRef:
            return WriteReference(mNarrowCache, false, asKey, link);
        case RtonCode::kWString:
        case RtonCode::kCachedWString: {
            std::wstring text;
            if (!mSource.ReadUtf8WString(text))
                return Truncated();
            const std::uint32_t characters = WriteWide(text, asKey, link);
            if (type == RtonCode::kCachedWString)
                mWideCache.push_back(characters);
            return true;
        }
        case RtonCode::kCachedWStringRef:
            return WriteReference(mWideCache, true, asKey, link);
        case RtonCode::kRtId: {
            RtonIdRecord record;
            if (record.ReadFrom(mSource) == RtonIdRecord::ReadResult::Truncated)
                return Truncated();
            WriteU8(RtonCode::kIxRtId);
            record.WriteTo(mDest);
            return true;
        }
        case RtonCode::kNullRtId:
            WriteU8(RtonCode::kIxRtId);
            WriteU8(RtonCode::kIdNull);
            return true;
        case RtonCode::kObject:
            if (!Enter())
                return false;
            WriteU8(RtonCode::kIxObject);
            if (!ConvertObject())
                return false;
            --mDepth;
            return true;
        case RtonCode::kArray:
            if (!Enter())
                return false;
            if (!ConvertArray())
                return false;
            --mDepth;
            return true;
        case RtonCode::kBinaryBlob:
            return ConvertBlob();
        default:
            // Unknown type bytes stand for nothing; the container goes on
            // with the next byte.
            return true;
        }
    }

    bool Enter() {
        if (mDepth >= kMaxNesting)
            return Fail(FormatString("containers nested deeper than %u levels (offset %u)", kMaxNesting,
                                     mSource.mPosition));
        ++mDepth;
        return true;
    }

    bool ConvertObject() {
        for (;;) {
            std::uint8_t type = 0;
            if (!ReadType(type))
                return Fail("data ends inside an object");
            if (type == RtonCode::kEndObject)
                break;
            if (!IsStringType(type))
                return Fail(FormatString("member key of type 0x%02X is not a string (offset %u)", type,
                                         mSource.mPosition - 1));
            std::uint32_t link = 0;
            if (!ConvertValue(type, true, &link))
                return false;
            if (!ReadType(type))
                return Fail("data ends inside an object");
            if (!ConvertValue(type, false, nullptr))
                return false;
            Patch(link, mDest.mPosition);
        }
        WriteU8(RtonCode::kEndObject);
        return true;
    }

    bool ConvertArray() {
        const std::uint32_t at = mSource.mPosition;
        std::uint8_t elementType = 0;
        std::uint32_t count = 0;
        if (!mSource.Read(&elementType, 1) || !mSource.TryReadVarUInt32(count))
            return Truncated();
        // Every element still owed by this array and the arrays around it
        // takes at least one byte of what is left, so a count beyond that is
        // a lie that must not size the slot table.
        if (static_cast<std::uint64_t>(count) + mOutstanding > mSource.GetBytesLeft())
            return Fail(FormatString("array declares %u elements but only %u bytes remain (offset %u)", count,
                                     mSource.GetBytesLeft(), at));
        mOutstanding += count;

        WriteU8(RtonCode::kIxArray);
        WriteU8(elementType);
        WriteU32(count);
        const std::uint32_t firstSlot = mDest.mPosition;
        const std::uint64_t slotBytes = 4 * (static_cast<std::uint64_t>(count) + 1);
        if (slotBytes > std::numeric_limits<std::uint32_t>::max() || !mDest.TryWrite(nullptr, static_cast<std::uint32_t>(slotBytes)))
            return Fail("indexed form would exceed 4 GiB");

        std::uint32_t filled = 0;
        for (;;) {
            std::uint8_t type = 0;
            if (!ReadType(type))
                return Fail("data ends inside an array");
            if (type == RtonCode::kEndArray)
                break;
            // Elements beyond the declared count are converted but get no
            // slot: writing one would run over the element data.
            if (filled < count) {
                Patch(firstSlot + 4 * filled, mDest.mPosition);
                ++filled;
                --mOutstanding;
            }
            if (!ConvertValue(type, false, nullptr))
                return false;
        }
        mOutstanding -= count - filled;
        WriteU8(RtonCode::kEndArray);
        // The slot after the last declared element holds the end position; an
        // array that held fewer elements keeps zeros (no value) in between.
        Patch(firstSlot + 4 * count, mDest.mPosition);
        return true;
    }

    bool ConvertBlob() {
        std::uint8_t ignored = 0;
        std::string description;
        if (!mSource.Read(&ignored, 1) || !mSource.ReadString(description))
            return Truncated();
        std::uint32_t length = 0;
        if (!mSource.TryReadVarUInt32(length))
            return Truncated();
        if (length > mSource.GetBytesLeft())
            return Truncated();
        WriteU8(RtonCode::kIxBinaryBlob);
        WriteNarrow(description, false, nullptr);
        WriteU32(length);
        mDest.Write(mSource.GetData() + mSource.mPosition, length);
        mSource.mPosition += length;
        return true;
    }

    RtonDocument& mDocument;
    RtonStream mSource;
    RtonStream& mDest;
    std::vector<std::uint32_t> mNarrowCache;  // character positions of 0x90 strings, by index
    std::vector<std::uint32_t> mWideCache;    // the same for 0x92 strings
    std::uint32_t mDepth = 0;
    std::uint64_t mOutstanding = 0;  // elements declared by open arrays and not yet seen
};

RtonDocument::RtonDocument(const void* data, std::size_t size) { Load(data, size); }

RtonDocument::~RtonDocument() = default;

void RtonDocument::Clear() {
    mIndexed = RtonStream();
    mNarrowStrings.clear();
    mWideStrings.clear();
    mRoot = 0;
    mError.clear();
    mCursors.clear();
}

bool RtonDocument::Load(const void* data, std::size_t size) {
    Clear();
    bool ok = false;
    if (data == nullptr || size == 0) {
        mError = "no data";
    } else if (size > std::numeric_limits<std::uint32_t>::max()) {
        mError = "file too large";
    } else {
        Converter converter(*this, static_cast<const std::uint8_t*>(data), static_cast<std::uint32_t>(size));
        ok = converter.Run();
    }
    if (!ok) {
        // Nothing of a rejected file stays readable.
        const std::string error = std::move(mError);
        Clear();
        mError = error.empty() ? std::string("invalid RTON data") : error;
    } else {
        mRoot = RtonCode::kHeaderSize;
    }
    mIndexed.mReadMode = true;
    mIndexed.mPosition = 0;
    return ok;
}

}  // namespace Tavo
