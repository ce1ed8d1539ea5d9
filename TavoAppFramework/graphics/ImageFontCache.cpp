// The font cache: a snapshot of a parsed descriptor and its font, stored after the MD5 of the
// descriptor text. All integers little-endian; strings are a u32 length and the bytes.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/PakFileBytes.h"

namespace Tavo {

namespace {

bool gImageFontWriteCache = false;

std::string& ImageFontCacheFolder() {
    static std::string folder;
    return folder;
}

// Appends little-endian values; with no buffer it only counts.
class FontCacheWriter {
public:
    explicit FontCacheWriter(std::uint8_t* out) : mOut(out) {}
    void Bytes(const void* p, std::size_t n) {
        if (mOut)
            std::memcpy(mOut + mSize, p, n);
        mSize += n;
    }
    template <typename T>
    void Put(T v) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the targets are little-endian
        Bytes(b, sizeof(T));
    }
    void I32(std::int64_t v) { Put(static_cast<std::int32_t>(v)); }
    void Str(const std::string& s) {
        Put(static_cast<std::uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Strings(const std::vector<std::string>& list) {
        I32(static_cast<std::int64_t>(list.size()));
        for (const std::string& s : list)
            Str(s);
    }
    void Colour(const Color& c) {
        I32(c.mRed);
        I32(c.mGreen);
        I32(c.mBlue);
        I32(c.mAlpha);
    }
    std::size_t Size() const { return mSize; }

private:
    std::uint8_t* mOut;
    std::size_t mSize = 0;
};

// Reads with every access checked against the end; the first short read fails the record.
class FontCacheReader {
public:
    FontCacheReader(const std::uint8_t* p, std::size_t n) : mP(p), mEnd(n) {}
    bool Ok() const { return mOk; }
    template <typename T>
    T Get() {
        T v{};
        if (!mOk || mEnd - mPos < sizeof(T)) {
            mOk = false;
            return v;
        }
        std::memcpy(&v, mP + mPos, sizeof(T));
        mPos += sizeof(T);
        return v;
    }
    std::int32_t I32() { return Get<std::int32_t>(); }
    // A count of items of at least itemSize bytes each that must fit in what is left.
    std::size_t Count(std::size_t itemSize) {
        std::int32_t n = I32();
        if (!mOk || n < 0 || static_cast<std::size_t>(n) > (mEnd - mPos) / itemSize) {
            mOk = false;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    std::string Str() {
        auto n = Get<std::uint32_t>();
        if (!mOk || n > mEnd - mPos) {
            mOk = false;
            return std::string();
        }
        std::string s(reinterpret_cast<const char*>(mP + mPos), n);
        mPos += n;
        return s;
    }
    std::vector<std::string> Strings() {
        std::vector<std::string> list(Count(4));
        for (std::string& s : list)
            s = Str();
        return list;
    }
    Color Colour() {
        int r = I32(), g = I32(), b = I32(), a = I32();
        return Color(r, g, b, a);
    }

private:
    const std::uint8_t* mP;
    std::size_t mEnd;
    std::size_t mPos = 0;
    bool mOk = true;
};

// Writes to a temporary file in the same folder, then renames it into place, so that a
// failed write never leaves a truncated record behind. Whatever stood there damaged goes: a link,
// an unreadable file, or a folder, which is moved aside (a rename cannot replace one), so that the
// record is made again once rather than at every start.
bool ImageFontWriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteCacheFileReplacing(path, bytes.data(), bytes.size());
}

void ImageFontDigest(const std::vector<std::uint8_t>& bytes, std::uint8_t digest[16]) {
    MD5Context context;
    MD5Init(context);
    // Fed in pieces that fit the 32-bit length of the digest routine.
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t step = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        MD5Update(context, bytes.data() + done, static_cast<std::uint32_t>(step));
        done += step;
    }
    MD5Final(digest, context);
}

}  // namespace

void ImageFont::SetWriteFontCache(bool on) {
    gImageFontWriteCache = on;
}

void ImageFont::SetCacheFolder(const std::string& folder) {
    ImageFontCacheFolder() = folder;
}

std::string ImageFont::GetCacheFileName(const std::string& descriptorPath) {
    std::string folder = ImageFontCacheFolder();
    if (folder.empty()) {
        if (IFileDriver* driver = GetFileDriver())
            folder = driver->GetDocumentsPath();
    }
    if (folder.empty())
        return std::string();
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    // The descriptor path becomes a relative name under the folder: separators unified,
    // leading ones dropped and ".." steps neutralised, so no name leaves the folder.
    std::string name = descriptorPath;
    for (char& c : name) {
        if (c == '\\' || c == ':')
            c = '/';
    }
    std::string safe;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".") {
            if (!safe.empty())
                safe += '/';
            safe += part == ".." ? "__" : part;
        }
        start = end + 1;
    }
    return folder + "cached/" + safe + ".cfw2";
}

void ImageFont::LoadFromDescriptorFile(const std::string& path) {
    mReadFromCache = false;
    std::vector<std::uint8_t> descriptor;
    bool haveDescriptor = ReadPakFileBytes(path, descriptor);
    std::uint8_t digest[16] = {};
    if (haveDescriptor)
        ImageFontDigest(descriptor, digest);

    // Candidates: next to the descriptor, then in the cache folder. The digest is always
    // checked, so an older record never survives a changed descriptor.
    std::string cacheName = GetCacheFileName(path);
    const std::string candidates[] = {path + ".cfw2", cacheName};
    if (haveDescriptor) {
        for (const std::string& name : candidates) {
            std::vector<std::uint8_t> record;
            if (name.empty() || !ReadPakFileBytes(name, record) || record.size() < 16)
                continue;
            if (std::memcmp(record.data(), digest, 16) != 0)
                continue;
            // A record that was read whole is used even when a layer image is missing (that
            // layer then draws nothing); a damaged one changes nothing and is passed over.
            FontData* before = mFontData;
            ReadCacheRecord(record.data() + 16, record.size() - 16);
            if (mFontData != before) {
                mReadFromCache = true;
                return;
            }
        }
    }

    mFontData->Load(path);
    mPointSize = mFontData->mDefaultPointSize;
    // The record is taken before the layers are built: building may repack a layer's sheet,
    // and a record must pair its rectangles with the sheet it names.
    std::vector<std::uint8_t> file;
    if (gImageFontWriteCache && haveDescriptor && !cacheName.empty()) {
        std::size_t size = WriteCacheRecord(nullptr, 0);
        file.resize(16 + size);
        std::memcpy(file.data(), digest, 16);
        WriteCacheRecord(file.data() + 16, size);
    }
    BuildActiveLayers();
    mActiveListValid = true;
    if (!file.empty())
        ImageFontWriteFile(cacheName, file);
}

std::size_t ImageFont::WriteCacheRecord(std::uint8_t* buffer, std::size_t) const {
    FontCacheWriter w(buffer);
    const FontData& d = *mFontData;
    w.I32(mAscent);
    w.I32(mAscentPadding);
    w.I32(mHeight);
    w.I32(mLineSpacingOffset);
    w.Put(static_cast<std::uint8_t>(d.mInitialized ? 1 : 0));
    w.I32(d.mDefaultPointSize);
    w.I32(static_cast<std::int64_t>(d.mCharMap.size()));
    for (const auto& [from, to] : d.mCharMap) {
        w.Put(static_cast<std::uint16_t>(from));
        w.Put(static_cast<std::uint16_t>(to));
    }
    w.I32(static_cast<std::int64_t>(d.mFontLayerList.size()));
    for (const FontLayer& layer : d.mFontLayerList) {
        w.Str(layer.mLayerName);
        w.Strings(layer.mRequiredTags);
        w.Strings(layer.mExcludedTags);
        w.I32(static_cast<std::int64_t>(layer.mKerningData.size()));
        for (const FontKerningEntry& k : layer.mKerningData) {
            w.Put(k.mSecond);
            w.Put(k.mOffset);
        }
        const auto& records = layer.mCharData.Records();
        w.I32(static_cast<std::int64_t>(records.size()));
        for (const FontCharInfo& r : records) {
            w.Put(layer.mCharData.CharOf(r));
            for (std::int32_t v : {r.mRectX, r.mRectY, r.mRectWidth, r.mRectHeight, r.mOffsetX,
                                   r.mOffsetY})
                w.I32(v);
            w.Put(r.mKerningFirst);
            w.Put(r.mKerningCount);
            w.I32(r.mWidth);
            w.I32(r.mOrder);
        }
        w.Colour(layer.mColorMult);
        w.Colour(layer.mColorAdd);
        w.Str(layer.mImageFileName);
        w.I32(layer.mDrawMode);
        w.I32(layer.mOffsetX);
        w.I32(layer.mOffsetY);
        for (std::int32_t v : {layer.mSpacing, layer.mMinPointSize, layer.mMaxPointSize,
                               layer.mPointSize, layer.mAscent, layer.mAscentPadding,
                               layer.mHeight, layer.mDefaultHeight, layer.mLineSpacingOffset,
                               layer.mBaseOrder})
            w.I32(v);
    }
    w.Str(d.mSourceFile);
    std::string header;
    for (wchar_t c : d.mFontErrorHeader)
        header += static_cast<char>(c & 0xFF);
    w.Str(header);
    w.I32(mPointSize);
    w.Strings(mTagVector);
    w.Put(mScale);
    w.Put(std::uint8_t{0});
    w.Put(std::uint8_t{0});
    return w.Size();
}

bool ImageFont::ReadCacheRecord(const std::uint8_t* bytes, std::size_t size) {
    FontCacheReader r(bytes, size);
    auto fresh = std::make_unique<FontData>();
    FontData& d = *fresh;
    d.mImagePathPrefix = mFontData->mImagePathPrefix;
    std::int32_t metrics[4];
    for (std::int32_t& m : metrics)
        m = r.I32();
    d.mInitialized = r.Get<std::uint8_t>() != 0;
    d.mDefaultPointSize = r.I32();
    for (std::size_t i = 0, n = r.Count(4); i < n; ++i) {
        auto from = r.Get<std::uint16_t>();
        auto to = r.Get<std::uint16_t>();
        d.mCharMap.emplace(from, to);
    }
    bool imagesOk = true;
    // A layer block takes at least this many bytes, which bounds the layer count.
    constexpr std::size_t kMinLayerBytes = 4 * 5 + 32 + 4 + 4 * 3 + 40;
    for (std::size_t li = 0, layers = r.Count(kMinLayerBytes); li < layers && r.Ok(); ++li) {
        FontLayer& layer = d.mFontLayerList.emplace_back(&d);
        layer.mBaseOrder = static_cast<std::int32_t>(li);
        layer.mLayerName = r.Str();
        d.mFontLayerMap.emplace(layer.mLayerName, &layer);
        layer.mRequiredTags = r.Strings();
        layer.mExcludedTags = r.Strings();
        for (std::size_t i = 0, n = r.Count(4); i < n; ++i) {
            FontKerningEntry k;
            k.mSecond = r.Get<std::uint16_t>();
            k.mOffset = r.Get<std::int16_t>();
            layer.mKerningData.push_back(k);
        }
        for (std::size_t i = 0, n = r.Count(38); i < n; ++i) {
            auto ch = r.Get<std::uint16_t>();
            FontCharInfo* rec = layer.mCharData.Get(ch, true);
            FontCharInfo scratch;
            if (!rec)
                rec = &scratch;
            rec->mRectX = r.I32();
            rec->mRectY = r.I32();
            rec->mRectWidth = r.I32();
            rec->mRectHeight = r.I32();
            rec->mOffsetX = r.I32();
            rec->mOffsetY = r.I32();
            rec->mKerningFirst = r.Get<std::uint16_t>();
            rec->mKerningCount = r.Get<std::uint16_t>();
            rec->mWidth = r.I32();
            rec->mOrder = r.I32();
            if (!GlyphRecordInRange(*rec))
                return false;  // geometry no font has: refused, nothing changes
        }
        layer.mColorMult = r.Colour();
        layer.mColorAdd = r.Colour();
        layer.mImageFileName = r.Str();
        layer.mDrawMode = r.I32();
        layer.mOffsetX = r.I32();
        layer.mOffsetY = r.I32();
        if (!FontGeometryInRange(layer.mOffsetX) || !FontGeometryInRange(layer.mOffsetY))
            return false;
        for (std::int32_t* v : {&layer.mSpacing, &layer.mMinPointSize, &layer.mMaxPointSize,
                                &layer.mPointSize, &layer.mAscent, &layer.mAscentPadding,
                                &layer.mHeight, &layer.mDefaultHeight, &layer.mLineSpacingOffset,
                                &layer.mBaseOrder})
            *v = r.I32();
    }
    d.mSourceFile = r.Str();
    d.mFontErrorHeader = NarrowToWideStringAlt(r.Str());
    std::int32_t pointSize = r.I32();
    std::vector<std::string> tags = r.Strings();
    auto scale = r.Get<double>();
    r.Get<std::uint8_t>();
    r.Get<std::uint8_t>();
    if (!r.Ok())
        return false;  // damaged or truncated: nothing changes

    // Images are fetched only once the whole record has been read.
    for (FontLayer& layer : d.mFontLayerList) {
        if (layer.mImageFileName.empty())
            continue;
        layer.mImage = FontData::LoadLayerImage(d.mImagePathPrefix + layer.mImageFileName);
        if (!layer.mImage)
            imagesOk = false;
    }
    if (--mFontData->mRefCount <= 0)
        delete mFontData;
    mFontData = fresh.release();
    mAscent = metrics[0];
    mAscentPadding = metrics[1];
    mHeight = metrics[2];
    mLineSpacingOffset = metrics[3];
    mPointSize = pointSize;
    for (const std::string& t : tags)
        mTagVector.push_back(t);
    mScale = scale;
    mActiveListValid = false;
    mActiveLayerList.clear();
    return imagesOk;
}

}  // namespace Tavo
