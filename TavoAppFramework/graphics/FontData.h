#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/parsers/DescParser.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/FontLayer.h"

namespace Tavo {

class Image;

// A parsed font descriptor: the layers of an image font with their glyph sheets, rectangles,
// widths, kerning, colours and metrics, a character map and the default point size. Shared by
// reference count between an image font and its duplicates.
//
// Descriptor commands are matched without regard to case; every error message is
// "Font Descriptor Error in <path>\r\n<message>" plus the line and text of the statement, kept
// in GetMessages (and reported through the message hook when one is installed).
class FontData : public DescParser {
public:
    // Fetches a layer's glyph sheet by its resolved path (prefix included); null when it
    // cannot be loaded. The default decodes the file with the image library into a memory
    // image the font holds, not the resource manager's picture of the file: copies of a font
    // (labels, buttons and dialogs keep them) outlive the manager that made it, which a content
    // reload replaces, and a picture the manager frees would go from under them. A loader set
    // here must give pictures that live as long as the font.
    using ImageLoader = std::function<std::shared_ptr<Image>(const std::string& path)>;
    static void SetImageLoader(ImageLoader loader);
    static std::shared_ptr<Image> LoadLayerImage(const std::string& path);
    // Where error messages go besides GetMessages (none by default).
    using MessageHook = std::function<void(const std::wstring& message)>;
    static void SetMessageHook(MessageHook hook);

    FontData();
    ~FontData() override;

    // Parses the descriptor once; false (nothing done) when already loaded. Otherwise true
    // whatever the parse gave: callers test mInitialized.
    bool Load(const std::string& path);

    bool Error(const std::wstring& message) override;
    bool HandleCommand(const ListDataElement& params) override;

    FontLayer* GetLayer(const std::string& upperName);
    const std::vector<std::wstring>& GetMessages() const { return mMessages; }

    bool mInitialized = false;
    std::int32_t mRefCount = 1;
    std::int32_t mDefaultPointSize = 0;
    std::map<std::int32_t, std::int32_t> mCharMap;
    std::list<FontLayer> mFontLayerList;  // stable addresses: layers are pointed at
    std::map<std::string, FontLayer*> mFontLayerMap;
    std::string mSourceFile;
    std::wstring mFontErrorHeader;
    std::string mImagePathPrefix;

private:
    friend class ImageFont;
    bool DataToLayer(const DataElement* element, FontLayer*& layer);
    bool DataToColor(const DataElement* element, Color& color);
    bool DataToInt(const DataElement* element, std::int32_t& value);
    FontLayer& AppendLayer(const std::string& upperName, const FontLayer* from);
    bool SetLayerImage(FontLayer& layer, const DataElement* file);

    std::vector<std::wstring> mMessages;
};

}  // namespace Tavo
