#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/FontData.h"

namespace Tavo {

class Image;

// A descriptor layer taking part in an image font at its current point size, scale and tags,
// with the image it draws from (the layer's own sheet, or a scaled glyph image) and where each
// glyph lies in it.
class ActiveFontLayer {
public:
    virtual ~ActiveFontLayer() = default;

    FontLayer* mBaseFontLayer = nullptr;
    std::shared_ptr<Image> mScaledImage;
    std::map<std::int32_t, Rect> mScaledCharImageRects;
};

// The font the game's text is drawn with: glyphs from the sheets of a shared font descriptor,
// at a point size and scale, with tags that select layers. Layers whose glyphs were drawn for
// another size get a scaled glyph image of their own. Drawing is sorted by a per-glyph order
// (layer base order + character order), so whole layers lie under others.
//
// A font made from a descriptor file keeps a snapshot of the parsed descriptor in a cache file
// ("<path>.cfw2" under "cached/" in the cache folder) keyed by the MD5 of the descriptor, and
// reads it back instead of parsing while it is current. A damaged, truncated or stale record is
// ignored and the descriptor parsed again.
class ImageFont : public Font {
public:
    // Glyphs recorded per DrawStringRects call; later glyphs are not drawn.
    static constexpr int kMaxGlyphCommands = 4096;

    ImageFont();
    // From a descriptor file: the cache record when current, else a parse (and a new record
    // when cache writing is on).
    explicit ImageFont(const std::string& descriptorPath, const std::string& imagePathPrefix = "");
    // Over one glyph sheet: one unnamed layer whose ascent and height are the image height;
    // the caller fills its character records.
    explicit ImageFont(std::shared_ptr<Image> image);
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* CreateInstance();

    ImageFont* ToImageFont() override { return this; }
    int StringWidth(const std::wstring& text) override;
    int CharWidth(wchar_t ch) override { return CharWidthKern(ch, 0); }
    int CharWidthKern(wchar_t ch, wchar_t prev) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clipRect) override;
    std::unique_ptr<Font> Duplicate() const override;

    virtual void BuildActiveLayers();
    // rects (when given) receives each glyph's drawn rectangle; width the pen advance.
    virtual void DrawStringRects(Graphics* g, int x, int y, const std::wstring& text,
                                 const Color& color, const Rect& clipRect,
                                 std::vector<Rect>* rects, int* width);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize() const { return mPointSize; }
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize() const { return mFontData->mDefaultPointSize; }
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag) const;
    virtual std::wstring GetDefineText(const std::wstring& name);
    virtual void EnsureActiveLayers();

    // The cache record (everything after the digest). With no buffer only the size.
    std::size_t WriteCacheRecord(std::uint8_t* buffer, std::size_t size) const;
    // Replaces the descriptor and the font's fields from a record; false, with nothing
    // changed, when the record is damaged or truncated. A layer image that cannot be
    // fetched leaves the layer without glyphs and also answers false (the rest is kept).
    bool ReadCacheRecord(const std::uint8_t* bytes, std::size_t size);

    // Cache settings (process-wide): writing is off by default; the folder defaults to the
    // file driver's documents folder.
    static void SetWriteFontCache(bool on);
    static void SetCacheFolder(const std::string& folder);
    static std::string GetCacheFileName(const std::string& descriptorPath);
    // How the last file constructor got its descriptor: true from a cache record.
    bool WasReadFromCache() const { return mReadFromCache; }

    FontData* GetFontData() { return mFontData; }
    const std::vector<ActiveFontLayer>& GetActiveLayers() const { return mActiveLayerList; }
    const std::vector<std::string>& GetTags() const { return mTagVector; }

    FontData* mFontData;
    std::int32_t mPointSize = 0;
    std::vector<std::string> mTagVector;
    bool mActiveListValid = false;
    std::vector<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    std::shared_ptr<Image> mOverrideImage;

private:
    std::int32_t MapChar(std::int32_t c) const;
    double LayerScale(const FontLayer& layer) const;
    void BuildScaledLayer(FontLayer& layer, ActiveFontLayer& active, double f, double d);
    void LoadFromDescriptorFile(const std::string& path);

    bool mReadFromCache = false;
};

}  // namespace Tavo
