/*
 * Draws and measures text with glyphs cut from image sheets, arranged in layers that can lie over
 * one another. The descriptor data is shared between copies of a font through a reference count,
 * while point size, scale and tags belong to each font. From these BuildActiveLayers picks the
 * layers that apply and prepares their images; changing a setting only marks that list as stale,
 * so measuring and drawing call EnsureActiveLayers first. Drawing lays out the glyphs as commands
 * sorted by order, then carries them out.
 */
#include "TavoAppFramework/graphics/ImageFont.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <mutex>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace Tavo {

namespace {

// Font values come from descriptors and cache files: every result is kept within this range
// so that no arithmetic on them can overflow.
constexpr double kImageFontLimit = 1.0e8;
// Glyph sheets made here (repacked or scaled) stay below this many pixels.
constexpr long long kImageFontMaxSheetPixels = 4096LL * 4096;

bool ImageFontSheetSize(long long width, long long height) {
    return MemoryImage::IsValidSize(width, height) && width * height <= kImageFontMaxSheetPixels;
}

int ImageFontClamp(double v) {
    // The test is written in the negative so that NaN also lands here; casting NaN or a value
    // outside int's range would be undefined. Values in range are cut towards zero: 2.9 gives 2
    // and -2.9 gives -2.
    if (!(v > -kImageFontLimit))
        return static_cast<int>(-kImageFontLimit);
    if (v > kImageFontLimit)
        return static_cast<int>(kImageFontLimit);
    return static_cast<int>(v);
}

// Rounds half away from zero, with 0.501 as the half.
int ImageFontRound(double v) {
    // 2.4995 + 0.501 = 3.0005 gives 3, so values a hair under the half go up as well.
    return ImageFontClamp(v >= 0 ? v + 0.501 : v - 0.501);
}

std::recursive_mutex& ImageFontDrawMutex() {
    // One lock serves all fonts, and it is recursive so that a thread already drawing text can
    // enter again without blocking itself.
    static std::recursive_mutex mutex;
    return mutex;
}

// One glyph waiting to be drawn. mLayer points into mActiveLayerList, so that list must not be
// rebuilt until the commands have been carried out. A draw mode of -1 keeps the context's own
// mode.
struct ImageFontCommand {
    const ActiveFontLayer* mLayer;
    int mLeft;
    int mTop;
    Rect mRect;
    int mDrawMode;
    Color mColor;
    float mSizeFactor;
};

std::string ImageFontUpper(const std::string& s) {
    return UppercaseString(s);
}

}  // namespace

ImageFont::ImageFont() : mFontData(new FontData()) {}

ImageFont::ImageFont(const std::string& descriptorPath, const std::string& imagePathPrefix)
    : mFontData(new FontData()) {
    mFontData->mImagePathPrefix = imagePathPrefix;
    LoadFromDescriptorFile(descriptorPath);
}

ImageFont::ImageFont(std::shared_ptr<Image> image) : mFontData(new FontData()) {
    // There is no descriptor to load here, so the data is marked as ready by hand; otherwise
    // BuildActiveLayers and DrawStringRects would return at once.
    mFontData->mInitialized = true;
    FontLayer& layer = mFontData->mFontLayerList.emplace_back(mFontData);
    mFontData->mFontLayerMap.emplace("", &layer);
    mOverrideImage = image;
    layer.mImage = image;
    int height = image ? image->GetHeight() : 0;
    layer.mAscent = height;
    layer.mDefaultHeight = height;
}

ImageFont::ImageFont(const ImageFont& o)
    : Font(o),
      mFontData(o.mFontData),
      mPointSize(o.mPointSize),
      mTagVector(o.mTagVector),
      mActiveListValid(o.mActiveListValid),
      mScale(o.mScale),
      mOverrideImage(o.mOverrideImage) {
    // The copied active layers point into the shared data, so this font must be counted as one of
    // its holders. A stale list is not copied; the new font builds its own on first use.
    ++mFontData->mRefCount;
    if (mActiveListValid)
        mActiveLayerList = o.mActiveLayerList;
}

ImageFont::~ImageFont() {
    if (--mFontData->mRefCount <= 0)
        delete mFontData;
}

RtClass* ImageFont::StaticRtClass() {
    static RtClass* cls = nullptr;
    if (cls)
        return cls;
    return ResourceClass::GetOrCreateResourceClass(cls, "ImageFont", &Font::StaticRtClass,
                                                   &ImageFont::CreateInstance);
}

RtClass* ImageFont::GetRtClass() const {
    return StaticRtClass();
}

RtObject* ImageFont::CreateInstance() {
    return new ImageFont();
}

std::unique_ptr<Font> ImageFont::Duplicate() const {
    return std::make_unique<ImageFont>(*this);
}

void ImageFont::SetPointSize(int pointSize) {
    mPointSize = pointSize;
    mActiveListValid = false;
}

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mActiveListValid = false;
}

bool ImageFont::HasTag(const std::string& tag) const {
    // Tags are stored in upper case and looked up that way here, whereas BuildActiveLayers
    // compares them with the layers' tags exactly as they stand.
    std::string upper = ImageFontUpper(tag);
    return std::find(mTagVector.begin(), mTagVector.end(), upper) != mTagVector.end();
}

bool ImageFont::AddTag(const std::string& tag) {
    if (HasTag(tag))
        return false;
    mTagVector.push_back(ImageFontUpper(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
    auto it = std::find(mTagVector.begin(), mTagVector.end(), ImageFontUpper(tag));
    if (it == mTagVector.end())
        return false;
    mTagVector.erase(it);
    mActiveListValid = false;
    return true;
}

std::wstring ImageFont::GetDefineText(const std::wstring& name) {
    DataElement* define = mFontData->FindDefine(name);
    return define ? DescParser::ElementToText(define, false) : std::wstring();
}

void ImageFont::EnsureActiveLayers() {
    if (mActiveListValid)
        return;
    BuildActiveLayers();
    mActiveListValid = true;
}

std::int32_t ImageFont::MapChar(std::int32_t c) const {
    auto it = mFontData->mCharMap.find(c);
    return it == mFontData->mCharMap.end() ? c : it->second;
}

double ImageFont::LayerScale(const FontLayer& layer) const {
    // A layer point size of 0 means that only mScale applies. With mScale 1.5, a font of 20 points
    // and a layer made for 10, the result is 1.5 * 20 / 10 = 3. Multiplying by mScale first keeps
    // the division in floating point.
    return layer.mPointSize != 0 ? mScale * mPointSize / layer.mPointSize : mScale;
}

void ImageFont::BuildActiveLayers() {
    if (!mFontData->mInitialized)
        return;
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    for (FontLayer& layer : mFontData->mFontLayerList) {
        // A maximum of -1 means no upper limit; both ends of the range are included.
        if (mPointSize < layer.mMinPointSize ||
            (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1))
            continue;
        bool tagsOk = true;
        // The layer needs every required tag to be set on the font, and none of the font's tags
        // may be on its excluded list.
        for (const std::string& t : layer.mRequiredTags)
            tagsOk = tagsOk && std::find(mTagVector.begin(), mTagVector.end(), t) != mTagVector.end();
        for (const std::string& t : mTagVector)
            tagsOk = tagsOk && std::find(layer.mExcludedTags.begin(), layer.mExcludedTags.end(),
                                         t) == layer.mExcludedTags.end();
        if (!tagsOk)
            continue;
        mActiveLayerList.emplace_back();
        ActiveFontLayer& active = mActiveLayerList.back();
        active.mBaseFontLayer = &layer;
        double m = 1.0;
        // At natural size the sheet is used as it is, with the rectangles from the records; any
        // other size gets a new image of stretched glyphs.
        if (mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize)) {
            active.mScaledImage = mOverrideImage ? mOverrideImage : layer.mImage;
            for (const FontCharInfo& rec : layer.mCharData.Records())
                active.mScaledCharImageRects[layer.mCharData.CharOf(rec)] =
                    Rect(rec.mRectX, rec.mRectY, rec.mRectWidth, rec.mRectHeight);
        } else {
            double f = layer.mPointSize != 0 ? mScale * mPointSize : mScale;
            double d = layer.mPointSize != 0 ? layer.mPointSize : 1;
            BuildScaledLayer(layer, active, f, d);
            m = f / d;
        }
        int layerHeight = layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight;
        mAscent = std::max(mAscent, ImageFontRound(m * layer.mAscent));
        mHeight = std::max(mHeight, ImageFontRound(m * layerHeight));
        int padding = ImageFontRound(m * layer.mAscentPadding);
        int lineOffset = ImageFontRound(m * layer.mLineSpacingOffset);
        // The first layer sets both values outright. Against the 0 from the reset, min could never
        // give a positive padding and max never a negative offset.
        if (mActiveLayerList.size() == 1) {
            mAscentPadding = padding;
            mLineSpacingOffset = lineOffset;
        } else {
            mAscentPadding = std::min(mAscentPadding, padding);
            mLineSpacingOffset = std::max(mLineSpacingOffset, lineOffset);
        }
    }
}

// Re-draws the layer's glyphs, stretched by f / d, into one row of cells of a new image. A
// layer whose glyphs do not share one band (some glyph starts lower or ends higher than those
// before it) is first repacked into one row, which changes the shared descriptor.
void ImageFont::BuildScaledLayer(FontLayer& layer, ActiveFontLayer& active, double f, double d) {
    std::vector<FontCharInfo>& records = layer.mCharData.Records();
    // The band starts as 0 to 0, and each glyph must cover what was seen before it. Offset 0 with
    // height 10 followed by offset 3 with height 5 fails, as 3 is below the top. total allows two
    // extra columns per glyph.
    long long top = 0, bottom = 0;
    long long total = 0;
    bool ok = true;
    for (const FontCharInfo& r : records) {
        long long rowEnd = static_cast<long long>(r.mOffsetY) + r.mRectHeight;
        ok = ok && r.mOffsetY <= top && rowEnd >= bottom;
        top = std::min<long long>(top, r.mOffsetY);
        bottom = std::max(bottom, rowEnd);
        total += std::max(0, r.mRectWidth) + 2;
    }
    if (!records.empty() && !ok && ImageFontSheetSize(total, bottom - top)) {
        auto sheet = std::make_shared<MemoryImage>();
        sheet->Create(static_cast<int>(total), static_cast<int>(bottom - top));
        sheet->GetPixels();
        sheet->ForceTransparencyFlags(true, true);
        Graphics g(sheet.get());
        int x = 0;
        for (FontCharInfo& r : records) {
            // This reads the record's old rectangle, so it must come before the fields are
            // overwritten. The glyph's own offset goes into the picture: with top -2, an offset of
            // 3 is drawn at row 5.
            if (layer.mImage)
                g.DrawImage(layer.mImage.get(), x, static_cast<int>(r.mOffsetY - top),
                            Rect(r.mRectX, r.mRectY, r.mRectWidth, r.mRectHeight), 1.0f);
            // Each cell is as wide as the sheet's own total counted it (a negative width
            // draws nothing), so x stays below the sheet's width, which the size check bounds.
            int cellWidth = std::max(0, r.mRectWidth) + 2;
            // Offsets come from cache records and descriptors: step left without wrapping.
            if (r.mOffsetX > std::numeric_limits<int>::min())
                r.mOffsetX -= 1;
            // Afterwards all records share one top and height, so a later build finds them in one
            // band and does not repack again.
            r.mOffsetY = static_cast<int>(top);
            r.mRectX = x;
            r.mRectY = 0;
            r.mRectWidth = cellWidth;
            r.mRectHeight = static_cast<int>(bottom - top);
            x += cellWidth;
        }
        // The sheet is replaced only now, since the loop above still copies from the old one.
        layer.mImage = sheet;
    }
    double div = static_cast<float>(d);
    // Gives a scaled cell size. The end is rounded up and the start down before one is taken off,
    // so the size depends on where the glyph starts. With p 3, n 5 and a factor of 1.5 it is
    // ceil(12) - floor(4.5) - 1 = 7.
    auto cell = [&](int p, int n) {
        double start = static_cast<double>(p);
        return std::max(0, ImageFontClamp(std::ceil((start + n) * f / div) -
                                          std::floor(start * f / div) - 1));
    };
    long long x = 0;
    int maxHeight = 0;
    for (const FontCharInfo& r : records) {
        int cw = cell(r.mOffsetX, r.mRectWidth);
        int ch = cell(r.mOffsetY, r.mRectHeight);
        active.mScaledCharImageRects.emplace(layer.mCharData.CharOf(r),
                                             Rect(static_cast<int>(x), 0, cw, ch));
        x += cw;
        maxHeight = std::max(maxHeight, ch);
    }
    auto image = std::make_shared<MemoryImage>();
    active.mScaledImage = image;
    // On failure the layer keeps its rectangles, so layout goes on with them, but no glyphs are
    // drawn into the image.
    if (!ImageFontSheetSize(x, maxHeight) || !image->Create(static_cast<int>(x), maxHeight))
        return;
    image->GetPixels();
    Graphics g(image.get());
    for (const FontCharInfo& r : records) {
        if (layer.mImage)
            g.DrawImage(layer.mImage.get(),
                        active.mScaledCharImageRects[layer.mCharData.CharOf(r)],
                        Rect(r.mRectX, r.mRectY, r.mRectWidth, r.mRectHeight));
    }
    image->mFlags |= 0x80;
    image->PurgeHook();
}

// Gives the advance that ch adds after prev: the widest layer decides, and the result is never
// below 0. Spacing and kerning belong to a pair, so they are left out when prev is 0. At scale 1,
// width 10, spacing 1 and kerning -2 give 9.
int ImageFont::CharWidthKern(wchar_t ch, wchar_t prev) {
    EnsureActiveLayers();
    std::int32_t c = MapChar(static_cast<std::int32_t>(ch));
    std::int32_t p = prev ? MapChar(static_cast<std::int32_t>(prev)) : 0;
    int result = 0;
    for (ActiveFontLayer& active : mActiveLayerList) {
        FontLayer& layer = *active.mBaseFontLayer;
        double s = LayerScale(layer);
        FontCharInfo* rec = layer.mCharData.Get(static_cast<std::uint32_t>(c), true);
        long long w = rec ? ImageFontRound(s * rec->mWidth) : 0;
        long long k = 0;
        if (p != 0) {
            k = layer.mSpacing;
            FontCharInfo* prevRec = layer.mCharData.Get(static_cast<std::uint32_t>(p), true);
            if (prevRec) {
                // The previous character's kerning entries are one run in the table, cut here to
                // the table's end so that a count that is too large cannot read past it.
                std::size_t end = std::min<std::size_t>(
                    layer.mKerningData.size(),
                    static_cast<std::size_t>(prevRec->mKerningFirst) + prevRec->mKerningCount);
                for (std::size_t i = prevRec->mKerningFirst; i < end; ++i) {
                    if (layer.mKerningData[i].mSecond == static_cast<std::uint32_t>(c))
                        k += s == 1.0 ? layer.mKerningData[i].mOffset
                                      : ImageFontClamp(layer.mKerningData[i].mOffset * s);
                }
            }
        }
        result = std::max(result, ImageFontClamp(static_cast<double>(w + k)));
    }
    return result;
}

int ImageFont::StringWidth(const std::wstring& text) {
    // The sum is kept in 64 bits and clamped at the end, so that a long text does not overflow an
    // int.
    long long width = 0;
    wchar_t prev = 0;
    for (wchar_t c : text) {
        width += CharWidthKern(c, prev);
        prev = c;
    }
    return ImageFontClamp(static_cast<double>(width));
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text,
                           const Color& color, const Rect& clipRect) {
    DrawStringRects(g, x, y, text, color, clipRect, nullptr, nullptr);
}

void ImageFont::DrawStringRects(Graphics* g, int x, int y, const std::wstring& text,
                                const Color& color, const Rect&, std::vector<Rect>* rects,
                                int* width) {
    std::lock_guard<std::recursive_mutex> lock(ImageFontDrawMutex());
    if (rects)
        rects->clear();
    if (!mFontData->mInitialized) {
        if (width)
            *width = 0;
        return;
    }
    EnsureActiveLayers();
    bool colorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    // There is one bucket per order value from -128 to 127. Lower orders are drawn first and end
    // up underneath; inside a bucket glyphs keep text order, then layer order.
    std::vector<ImageFontCommand> buckets[256];
    int commands = 0;
    bool full = false;
    int penX = x;
    const int n = static_cast<int>(text.size());
    int runEnd = -1;  // last index of an open small run
    for (int i = 0; i < n && !full; ++i) {
        std::int32_t c = MapChar(static_cast<std::int32_t>(text[i]));
        std::int32_t next = i + 1 < n ? MapChar(static_cast<std::int32_t>(text[i + 1])) : 0;
        // A "#" opens a small run only if another follows; a lone one is drawn as a normal
        // character. In "5#th#" the run covers indices 1 to 4, so "th" is small and both marks
        // become blanks with no advance. The test on runEnd keeps the closing mark from opening a
        // new run.
        if (runEnd < i && c == L'#') {
            for (int j = i + 1; j < n; ++j) {
                if (MapChar(static_cast<std::int32_t>(text[j])) == L'#') {
                    runEnd = j;
                    break;
                }
            }
        }
        bool small = i <= runEnd;
        std::int32_t drawn = small && c == L'#' ? L' ' : c;
        int best = penX;
        bool any = false;
        for (ActiveFontLayer& active : mActiveLayerList) {
            FontLayer& layer = *active.mBaseFontLayer;
            double s = LayerScale(layer);
            FontCharInfo* rec = layer.mCharData.Get(static_cast<std::uint32_t>(drawn), true);
            FontCharInfo empty;
            if (!rec)
                rec = &empty;
            double top, left, advance;
            if (s == 1.0) {
                // y is the baseline: at 100, with ascent 20, no layer offset and a glyph offset of
                // 2, the glyph's top is at 82.
                top = static_cast<double>(y) - layer.mAscent + layer.mOffsetY + rec->mOffsetY;
                left = static_cast<double>(penX) + layer.mOffsetX + rec->mOffsetX;
                advance = small ? (drawn == L' ' ? 0 : ImageFontClamp(0.6f * static_cast<float>(rec->mWidth)))
                                : rec->mWidth;
            } else {
                top = y - std::floor(s * (static_cast<double>(layer.mAscent) - layer.mOffsetY -
                                          rec->mOffsetY));
                left = penX + std::floor(s * (static_cast<double>(rec->mOffsetX) + layer.mOffsetX));
                advance = small ? (drawn == L' ' ? 0 : ImageFontClamp(s * 0.6 * rec->mWidth))
                                : ImageFontClamp(s * rec->mWidth);
            }
            double kern = 0;
            if (next != 0) {
                // Spacing and kerning look ahead to the next character, so nothing is added after
                // the last one.
                kern = layer.mSpacing;
                std::size_t end = std::min<std::size_t>(
                    layer.mKerningData.size(),
                    static_cast<std::size_t>(rec->mKerningFirst) + rec->mKerningCount);
                for (std::size_t k = rec->mKerningFirst; k < end; ++k) {
                    if (layer.mKerningData[k].mSecond == static_cast<std::uint32_t>(next))
                        kern += s == 1.0 ? layer.mKerningData[k].mOffset
                                         : ImageFontClamp(s * layer.mKerningData[k].mOffset);
                }
            }
            if (small)
                top = ImageFontClamp(top - 10.0);
            if (commands >= kMaxGlyphCommands) {
                full = true;
                break;
            }
            auto channel = [](int c1, int mult, int add) {
                // mult is in 255ths: 200 * 128 / 255 + 10 gives 110. The clamp is needed because
                // add can push the value out of the 0 to 255 range.
                long long v = static_cast<long long>(c1) * mult / 255 + add;
                return static_cast<int>(std::clamp<long long>(v, 0, 255));
            };
            Color glyphColor(channel(color.mRed, layer.mColorMult.mRed, layer.mColorAdd.mRed),
                             channel(color.mGreen, layer.mColorMult.mGreen, layer.mColorAdd.mGreen),
                             channel(color.mBlue, layer.mColorMult.mBlue, layer.mColorAdd.mBlue),
                             channel(color.mAlpha, layer.mColorMult.mAlpha, layer.mColorAdd.mAlpha));
            Rect glyph = active.mScaledCharImageRects[drawn];
            int bucket = static_cast<int>(std::clamp<long long>(
                             static_cast<long long>(rec->mOrder) + layer.mBaseOrder, -128, 127)) +
                         128;
            int drawLeft = ImageFontClamp(left);
            int drawTop = ImageFontClamp(top);
            buckets[bucket].push_back(ImageFontCommand{&active, drawLeft, drawTop, glyph,
                                                       layer.mDrawMode, glyphColor,
                                                       small ? 0.6f : 1.0f});
            ++commands;
            if (rects)
                rects->push_back(Rect(drawLeft, drawTop, glyph.mWidth, glyph.mHeight));
            // Each layer proposes a pen position and the one furthest right wins, so that the
            // layers start the next character together.
            int candidate = ImageFontClamp(penX + advance + kern);
            best = any ? std::max(best, candidate) : candidate;
            any = true;
        }
        if (any)
            penX = best;
    }
    if (width)
        *width = penX - x;

    Color savedColor = g->GetColor();
    for (auto& bucket : buckets) {
        for (const ImageFontCommand& cmd : bucket) {
            Image* image = cmd.mLayer->mScaledImage.get();
            // A layer without an image has still counted in the layout above, so the reported
            // width includes it.
            if (!image)
                continue;
            int mode = g->GetDrawMode();
            if (cmd.mDrawMode != -1)
                g->SetDrawMode(cmd.mDrawMode);
            g->SetColor(cmd.mColor);
            g->DrawImage(image, cmd.mLeft, cmd.mTop, cmd.mRect, cmd.mSizeFactor);
            // The mode is put back after each glyph, so that a layer's mode does not leak into a
            // following command that carries -1.
            g->SetDrawMode(mode);
        }
    }
    g->SetColor(savedColor);
    g->SetColorizeImages(colorize);
}

}  // namespace Tavo
