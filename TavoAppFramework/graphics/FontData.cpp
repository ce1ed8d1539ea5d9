/*
 * Carries out the commands of a font descriptor, building up defines, a character map and a list
 * of layers. HandleCommand takes one tokenised command, checks its parameters with the DataTo and
 * Get helpers, and then writes to the font or to the layer it names. Layers are found by
 * upper-case name, so a layer must be created before another command refers to it. Problems go
 * through Error, which keeps the message and returns false for the caller to pass on. Layer images
 * come from a loader shared by all FontData objects, or from the built-in decoder when none is
 * set.
 */
#include "TavoAppFramework/graphics/FontData.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace Tavo {

namespace {

// A function-local static is built on first use, so the loader can be set even while other globals
// are still being initialised.
FontData::ImageLoader& FontDataImageLoader() {
    static FontData::ImageLoader loader;
    return loader;
}

FontData::MessageHook& FontDataMessageHook() {
    static FontData::MessageHook hook;
    return hook;
}

std::shared_ptr<Image> FontDataDecodeImage(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> decoded = ImageLib::LoadImage(path, true, -1);
    if (!decoded || !decoded->GetPixels())
        return nullptr;
    auto image = std::make_shared<MemoryImage>();
    if (!image->AdoptPixels(std::move(decoded->mPixels), decoded->GetWidth(), decoded->GetHeight(), true))
        return nullptr;
    image->mFilePath = path;
    return image;
}

// Gives null both for a missing element and for a list, so callers need one test. The mIsList
// check is what makes the downcast valid.
const SingleDataElement* FontDataSingle(const DataElement* e)
{
    return e && !e->mIsList ? static_cast<const SingleDataElement*>(e) : nullptr;
}

}  // namespace

// Setting an empty loader brings the built-in decoder back.
void FontData::SetImageLoader(ImageLoader loader) { FontDataImageLoader() = std::move(loader); }

// A loader that is set replaces the decoder completely: when it returns null, the decoder is not
// tried as a second choice.
std::shared_ptr<Image> FontData::LoadLayerImage(const std::string& path)
{
    if (FontDataImageLoader())
        return FontDataImageLoader()(path);
    return FontDataDecodeImage(path);
}

void FontData::SetMessageHook(MessageHook hook) {
    FontDataMessageHook() = std::move(hook);
}

FontData::FontData() = default;
FontData::~FontData() = default;

// The result says only whether a load was attempted; mInitialized holds whether it succeeded.
// After a success further calls return false and change nothing, while after a failure the call
// may be repeated.
bool FontData::Load(const std::string& path) {
    if (mInitialized)
        return false;
    // An empty current line makes Error leave out the line number, so a problem met before the
    // first line is read is not pinned to a line. The header and the source path must also be set
    // before LoadDescriptor runs, since error texts and relative image paths are built from them.
    mCurrentLine.clear();
    mFontErrorHeader = L"Font Descriptor Error in " + NarrowToWideStringAlt(path) + L"\r\n";
    mSourceFile = path;
    mInitialized = LoadDescriptor(path);
    return true;
}

bool FontData::Error(const std::wstring& message) {
    std::wstring text = mFontErrorHeader + message;
    if (!mCurrentLine.empty()) {
        char line[32];
        std::snprintf(line, sizeof line, "%d:\r\n\r\n", mCurrentLineNum);
        text += L" on Line " + NarrowToWideStringAlt(line) + mCurrentLine;
    }
    // Stored before the hook runs, so the message is kept whether or not a hook is set.
    mMessages.push_back(text);
    if (FontDataMessageHook())
        FontDataMessageHook()(text);
    return false;
}

// Expects the name already in upper case, as the map's keys are; a name in another case is simply
// not found.
FontLayer* FontData::GetLayer(const std::string& upperName) {
    auto it = mFontLayerMap.find(upperName);
    return it == mFontLayerMap.end() ? nullptr : it->second;
}

// An unknown name is reported here, and the caller in HandleCommand then adds its own type error,
// so one wrong name leaves two messages. On that path layer is left null.
bool FontData::DataToLayer(const DataElement* element, FontLayer*& layer) {
    const SingleDataElement* single = FontDataSingle(element);
    if (!single)
        return false;
    layer = GetLayer(WideToNarrowString(UppercaseWideString(single->mString)));
    if (!layer) {
        Error(L"Undefined Layer");
        return false;
    }
    return true;
}

bool FontData::DataToInt(const DataElement* element, std::int32_t& value) {
    const SingleDataElement* single = FontDataSingle(element);
    return single && ParseInt(single->mString, value);
}

// Takes either a list of four fractions or one packed number. The list {1, 0.5, 0, 1} gives (255,
// 127, 0, 255), as 127.5 is cut to 127, and fractions outside 0 to 1 are not clamped. The packed
// number 16711680 has an alpha byte of 0 and so becomes opaque red; full transparency needs the
// list form.
bool FontData::DataToColor(const DataElement* element, Color& color) {
    if (!element)
        return false;
    if (element->mIsList) {
        std::vector<double> v;
        if (!GetDoubleListValue(element, v) || v.size() != 4)
            return false;
        color = Color(static_cast<int>(v[0] * 255), static_cast<int>(v[1] * 255),
                      static_cast<int>(v[2] * 255), static_cast<int>(v[3] * 255));
        return true;
    }
    std::int32_t packed = 0;
    if (!DataToInt(element, packed))
        return false;
    color = Color::FromPacked(static_cast<std::uint32_t>(packed));
    return true;
}

// Adds a layer at the end of the list, either blank or copied from another. The map holds the
// address of the list's own element, so the list must be a container that does not move its
// elements when it grows.
FontLayer& FontData::AppendLayer(const std::string& upperName, const FontLayer* from) {
    if (from) {
        mFontLayerList.emplace_back(*from);
    } else {
        mFontLayerList.emplace_back(this);
    }
    FontLayer& layer = mFontLayerList.back();
    layer.mLayerName = upperName;
    // The position in the list becomes the base order, so the third layer gets 2. This also
    // replaces the order a copied layer brought along; LAYERSETBASEORDER can change it afterwards.
    layer.mBaseOrder = static_cast<std::int32_t>(mFontLayerList.size() - 1);
    // emplace does not replace an existing entry: after a repeated name, later commands still
    // reach the first layer of that name, while the new one stays in the list.
    if (!mFontLayerMap.emplace(upperName, &layer).second)
        Error(L"Layer Already Exists");
    return layer;
}

bool FontData::SetLayerImage(FontLayer& layer, const DataElement* file) {
    std::wstring name;
    if (!GetStringValue(file, name))
        return Error(L"Invalid Paramater Type");
    // Relative names are taken from the descriptor's own directory, not from the working
    // directory.
    std::string path = ResolveRelativePath(WideToNarrowString(name),
                                           GetDirectoryPart(mSourceFile, true));
    // The prefix is used only for loading; mImageFileName keeps the path without it. Both fields
    // are written before the check, so a failed load leaves the layer with no image, even if it
    // had one.
    layer.mImage = LoadLayerImage(mImagePathPrefix + path);
    layer.mImageFileName = path;
    if (!layer.mImage)
        return Error(L"Failed to Load Image");
    return true;
}

// Runs one command. The caller must pass a list that is not empty and whose first element is a
// single word, as that element is cast without a check. The word is matched without regard to
// case, and the branch that matches returns, so no command falls through to a later one.
bool FontData::HandleCommand(const ListDataElement& params) {
    const auto& p = params.mElementVector;
    std::wstring word = UppercaseWideString(static_cast<const SingleDataElement&>(*p[0]).mString);
    const std::size_t count = p.size();
    // The count includes the command word itself, so countIs(3) means two parameters. It has to
    // pass before p[1] and the following elements are read.
    auto countIs = [&](std::size_t wanted) {
        return count == wanted || Error(L"Invalid Number of Parameters");
    };
    auto typeError = [&]() { return Error(L"Invalid Paramater Type"); };
    auto sizeError = [&]() { return Error(L"List Size Mismatch"); };
    // Commands on a layer: the layer, then the rest.
    FontLayer* layer = nullptr;
    // Sets the shared layer pointer, which may be used only after this has returned true.
    auto withLayer = [&](std::size_t wanted) {
        if (!countIs(wanted))
            return false;
        if (!DataToLayer(p[1].get(), layer))
            return typeError();
        return true;
    };
    // A layer integer field.
    auto layerInt = [&](std::int32_t FontLayer::*field) {
        if (!withLayer(3))
            return false;
        std::int32_t v = 0;
        if (!DataToInt(p[2].get(), v))
            return typeError();
        layer->*field = v;
        return true;
    };
    // Two lists of equal length (strings, then a conversion of the second), walked together.
    auto oneCharacter = [](const std::wstring& s) { return s.size() == 1; };

    if (word == L"DEFINE") {
        if (!countIs(3))
            return false;
        const SingleDataElement* name = FontDataSingle(p[1].get());
        if (!name || IsLiteralToken(name->mString))
            return typeError();
        std::wstring upper = UppercaseWideString(name->mString);
        // The old value goes before the new one is worked out, so a list that fails to resolve
        // leaves the name undefined instead of keeping its earlier meaning.
        mDefineMap.erase(upper);
        if (p[2]->mIsList) {
            auto list = std::make_unique<ListDataElement>();
            if (!ResolveTokens(static_cast<const ListDataElement&>(*p[2]), *list))
                return false;
            SetDefine(upper, std::move(list));
        } else if (DataElement* existing =
                       FindDefine(static_cast<const SingleDataElement&>(*p[2]).mString)) {
            SetDefine(upper, existing->Duplicate());
        } else {
            SetDefine(upper, p[2]->Duplicate());
        }
        return true;
    }
    if (word == L"CREATEHORZSPANRECTLIST") {
        if (!countIs(4))
            return false;
        const SingleDataElement* name = FontDataSingle(p[1].get());
        std::vector<std::int32_t> rect, widths;
        if (!name || !p[2]->mIsList || !p[3]->mIsList || !GetIntListValue(p[2].get(), rect) ||
            rect.size() != 4 || !GetIntListValue(p[3].get(), widths))
            return typeError();
        auto list = std::make_unique<ListDataElement>();
        // Lays rectangles side by side from the start rectangle's x, each with its own width and
        // the shared y and height. Start (10, 20, 0, 16) with widths 5 and 7 gives (10, 20, 5, 16)
        // and (15, 20, 7, 16); the start's own width is not used. The running x has 64 bits so
        // that adding up the widths cannot overflow a 32-bit integer.
        std::int64_t x = rect[0];
        for (std::int32_t w : widths) {
            auto item = std::make_unique<ListDataElement>();
            for (std::int64_t v : {x, std::int64_t{rect[1]}, std::int64_t{w},
                                   std::int64_t{rect[3]}})
                item->mElementVector.push_back(
                    std::make_unique<SingleDataElement>(std::to_wstring(static_cast<std::int32_t>(v))));
            list->mElementVector.push_back(std::move(item));
            x += w;
        }
        SetDefine(name->mString, std::move(list));
        return true;
    }
    if (word == L"SETDEFAULTPOINTSIZE") {
        if (!countIs(2))
            return false;
        return DataToInt(p[1].get(), mDefaultPointSize) || typeError();
    }
    if (word == L"SETCHARMAP") {
        if (!countIs(3))
            return false;
        std::vector<std::wstring> from, to;
        if (!GetStringListValue(p[1].get(), from) || !GetStringListValue(p[2].get(), to))
            return typeError();
        if (from.size() != to.size())
            return sizeError();
        // A pair that is not one character to one character is passed over and the others still
        // take effect. The error comes only after the loop, so a false result here does not mean
        // that nothing changed.
        bool skipped = false;
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (!oneCharacter(from[i]) || !oneCharacter(to[i])) {
                skipped = true;
                continue;
            }
            // emplace does not overwrite, so a mapping made earlier for the same character stays.
            mCharMap.emplace(static_cast<std::int32_t>(from[i][0]),
                             static_cast<std::int32_t>(to[i][0]));
        }
        return !skipped || typeError();
    }
    if (word == L"CREATELAYER") {
        if (!countIs(2))
            return false;
        const SingleDataElement* name = FontDataSingle(p[1].get());
        if (!name)
            return typeError();
        AppendLayer(WideToNarrowString(UppercaseWideString(name->mString)), nullptr);
        return true;
    }
    if (word == L"CREATELAYERFROM") {
        if (!countIs(3))
            return false;
        const SingleDataElement* name = FontDataSingle(p[1].get());
        FontLayer* source = nullptr;
        if (!name || !DataToLayer(p[2].get(), source))
            return typeError();
        AppendLayer(WideToNarrowString(UppercaseWideString(name->mString)), source);
        return true;
    }
    if (word == L"LAYERREQUIRETAGS" || word == L"LAYEREXCLUDETAGS") {
        if (!withLayer(3))
            return false;
        std::vector<std::wstring> tags;
        if (!GetStringListValue(p[2].get(), tags))
            return typeError();
        // Tags are added to those already there, so repeating the command extends the list. They
        // are stored in upper case, which makes the spelling in the descriptor irrelevant.
        auto& target = word == L"LAYERREQUIRETAGS" ? layer->mRequiredTags : layer->mExcludedTags;
        for (const std::wstring& t : tags)
            target.push_back(WideToNarrowString(UppercaseWideString(t)));
        return true;
    }
    if (word == L"LAYERPOINTRANGE") {
        if (!withLayer(4))
            return false;
        // Both limits are parsed before either is stored, so a bad second one cannot leave half a
        // range behind.
        std::int32_t lo = 0, hi = 0;
        if (!DataToInt(p[2].get(), lo) || !DataToInt(p[3].get(), hi))
            return typeError();
        layer->mMinPointSize = lo;
        layer->mMaxPointSize = hi;
        return true;
    }
    if (word == L"LAYERSETPOINTSIZE")
        return layerInt(&FontLayer::mPointSize);
    if (word == L"LAYERSETHEIGHT")
        return layerInt(&FontLayer::mHeight);
    if (word == L"LAYERSETIMAGE")
        return withLayer(3) && SetLayerImage(*layer, p[2].get());
    if (word == L"LAYERSETDRAWMODE") {
        if (!withLayer(3))
            return false;
        std::int32_t mode = -1;
        if (!DataToInt(p[2].get(), mode) || (mode != 0 && mode != 1))
            return typeError();
        layer->mDrawMode = mode;
        return true;
    }
    if (word == L"LAYERSETCOLORMULT" || word == L"LAYERSETCOLORADD") {
        if (!withLayer(3))
            return false;
        Color c;
        if (!DataToColor(p[2].get(), c))
            return typeError();
        (word == L"LAYERSETCOLORMULT" ? layer->mColorMult : layer->mColorAdd) = c;
        return true;
    }
    if (word == L"LAYERSETASCENT")
        return layerInt(&FontLayer::mAscent);
    if (word == L"LAYERSETASCENTPADDING")
        return layerInt(&FontLayer::mAscentPadding);
    if (word == L"LAYERSETLINESPACINGOFFSET")
        return layerInt(&FontLayer::mLineSpacingOffset);
    if (word == L"LAYERSETOFFSET") {
        if (!withLayer(3))
            return false;
        std::vector<std::int32_t> v;
        if (!GetIntListValue(p[2].get(), v) || v.size() != 2)
            return typeError();
        // Both parts are checked before either is written, so a refused offset leaves the layer's
        // old one in place.
        if (!FontGeometryInRange(v[0]) || !FontGeometryInRange(v[1]))
            return Error(L"Offset out of range");
        layer->mOffsetX = v[0];
        layer->mOffsetY = v[1];
        return true;
    }
    if (word == L"LAYERSETCHARWIDTHS" || word == L"LAYERSETCHARORDERS") {
        if (!withLayer(4))
            return false;
        std::vector<std::wstring> chars;
        std::vector<std::int32_t> values;
        if (!GetStringListValue(p[2].get(), chars) || !GetIntListValue(p[3].get(), values))
            return typeError();
        if (chars.size() != values.size())
            return sizeError();
        // Entries that are not a single character, or for which no record can be had, are skipped
        // and reported once at the end.
        bool skipped = false;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            FontCharInfo* rec = oneCharacter(chars[i])
                                    ? layer->mCharData.Get(static_cast<std::uint32_t>(chars[i][0]), true)
                                    : nullptr;
            if (!rec) {
                skipped = true;
                continue;
            }
            // A width out of range ends the command at once, unlike a skipped entry, and the
            // widths already stored stay. Orders are not held to this range.
            if (word == L"LAYERSETCHARWIDTHS" && !FontGeometryInRange(values[i]))
                return Error(L"Width out of range");
            (word == L"LAYERSETCHARWIDTHS" ? rec->mWidth : rec->mOrder) = values[i];
        }
        return !skipped || typeError();
    }
    if (word == L"LAYERSETSPACING")
        return layerInt(&FontLayer::mSpacing);
    if (word == L"LAYERSETIMAGEMAP" || word == L"LAYERSETCHAROFFSETS") {
        if (!withLayer(4))
            return false;
        bool imageMap = word == L"LAYERSETIMAGEMAP";
        std::vector<std::wstring> chars;
        ListDataElement values;
        if (!GetStringListValue(p[2].get(), chars) || !GetListValue(p[3].get(), values))
            return typeError();
        if (chars.size() != values.mElementVector.size())
            return sizeError();
        // The rectangles are checked against the image's size, so LAYERSETIMAGE must come before
        // LAYERSETIMAGEMAP for the same layer. Offsets need no image.
        if (imageMap && !layer->mImage)
            return Error(L"Layer image not set");
        bool skipped = false;
        const std::size_t wanted = imageMap ? 4 : 2;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            std::vector<std::int32_t> v;
            if (!oneCharacter(chars[i]) || !GetIntListValue(values.mElementVector[i].get(), v) ||
                v.size() != wanted) {
                skipped = true;
                continue;
            }
            // A rectangle is x, y, width, height. Negative sizes are refused for every entry,
            // including those that the check against the image below does not cover.
            if (imageMap && (v[2] < 0 || v[3] < 0 || !FontGeometryInRange(v[0]) ||
                             !FontGeometryInRange(v[1]) || !FontGeometryInRange(v[2]) ||
                             !FontGeometryInRange(v[3])))
                return Error(L"Image rectangle out of bounds");
            if (!imageMap && (!FontGeometryInRange(v[0]) || !FontGeometryInRange(v[1])))
                return Error(L"Offset out of range");
            // Only a rectangle at least one pixel wide has to lie inside the image, so a character
            // without a picture can use width 0. In an image 256 wide, x 250 with width 6 just
            // fits and width 7 does not. The sums use 64 bits so that they cannot overflow before
            // the comparison.
            if (imageMap && v[2] >= 1 &&
                (v[0] < 0 || v[1] < 0 ||
                 static_cast<std::int64_t>(v[0]) + v[2] > layer->mImage->GetWidth() ||
                 static_cast<std::int64_t>(v[1]) + v[3] > layer->mImage->GetHeight()))
                return Error(L"Image rectangle out of bounds");
            FontCharInfo* rec = layer->mCharData.Get(static_cast<std::uint32_t>(chars[i][0]), true);
            if (!rec) {
                skipped = true;
                continue;
            }
            if (imageMap) {
                rec->mRectX = v[0];
                rec->mRectY = v[1];
                rec->mRectWidth = v[2];
                rec->mRectHeight = v[3];
            } else {
                rec->mOffsetX = v[0];
                rec->mOffsetY = v[1];
            }
        }
        // The default height is the largest sum of rectangle height and vertical offset over all
        // the layer's records, not just those of this command, and never less than 0. A character
        // 12 high with offset 3 counts as 15. It is worked out only here, so offsets set by a
        // later command do not change it until another image map is given.
        if (imageMap) {
            std::int64_t tallest = 0;
            for (const FontCharInfo& r : layer->mCharData.Records())
                tallest = std::max<std::int64_t>(tallest, std::int64_t{r.mRectHeight} + r.mOffsetY);
            layer->mDefaultHeight = static_cast<std::int32_t>(tallest);
        }
        return !skipped || typeError();
    }
    if (word == L"LAYERSETKERNINGPAIRS") {
        if (!withLayer(4))
            return false;
        std::vector<std::wstring> pairs;
        std::vector<std::int32_t> offsets;
        if (!GetStringListValue(p[2].get(), pairs) || !GetIntListValue(p[3].get(), offsets))
            return typeError();
        if (pairs.size() != offsets.size())
            return sizeError();
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t>> triples;
        bool skipped = false;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Both codes must fit in 16 bits, because the kerning entry stores the second
            // character in that size; a larger code would be cut down to a different character.
            if (pairs[i].size() != 2 || static_cast<std::uint32_t>(pairs[i][0]) > 0xFFFF ||
                static_cast<std::uint32_t>(pairs[i][1]) > 0xFFFF) {
                skipped = true;
                continue;
            }
            triples.emplace_back(static_cast<std::uint32_t>(pairs[i][0]),
                                 static_cast<std::uint32_t>(pairs[i][1]), offsets[i]);
        }
        // Sorting brings all pairs with the same first character together, which lets a record
        // describe them by a start index and a count. "AV", "To", "AT" become AT, AV, To: A gets
        // start 0 and count 2, T gets start 2 and count 1. Repeated pairs are all kept, in no
        // fixed order among themselves.
        std::sort(triples.begin(), triples.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        // A second kerning command replaces the list: every old range goes first, so none can
        // point past the new list.
        for (FontCharInfo& r : layer->mCharData.Records()) {
            r.mKerningFirst = 0;
            r.mKerningCount = 0;
        }
        layer->mKerningData.clear();
        // The start index is stored in 16 bits, so entries from index 65535 onwards are dropped.
        for (std::size_t i = 0; i < triples.size() && i < 0xFFFF; ++i) {
            auto [first, second, offset] = triples[i];
            // Added before the record is looked up, so that i remains the entry's index in
            // mKerningData even when there is no record for the first character.
            layer->mKerningData.push_back(
                FontKerningEntry{static_cast<std::uint16_t>(second), static_cast<std::int16_t>(offset)});
            FontCharInfo* rec = layer->mCharData.Get(first, true);
            if (!rec)
                continue;
            // A count of 0 marks the first pair of this character, which is why the counts had to
            // be cleared above.
            if (rec->mKerningCount == 0)
                rec->mKerningFirst = static_cast<std::uint16_t>(i);
            ++rec->mKerningCount;
        }
        return !skipped || typeError();
    }
    if (word == L"LAYERSETBASEORDER")
        return layerInt(&FontLayer::mBaseOrder);
    if (word == L"LAYERSETEXINFO") {
        if (!withLayer(4))
            return false;
        std::vector<std::wstring> keys, values;
        if (!GetStringListValue(p[2].get(), keys) || !GetStringListValue(p[3].get(), values))
            return typeError();
        if (keys.size() != values.size())
            return sizeError();
        // emplace does not overwrite, so a value stored earlier is not replaced by a later one for
        // the same key.
        for (std::size_t i = 0; i < keys.size(); ++i)
            layer->mExtraInfo.emplace(keys[i], values[i]);
        return true;
    }
    if (word == L"LAYERSETALPHACORRECTION") {
        if (!withLayer(3))
            return false;
        std::int32_t v = 0;
        if (!GetIntValue(p[2].get(), v))
            return typeError();
        // Any number other than 0 turns the correction on, negative ones included.
        layer->mUseAlphaCorrection = v != 0;
        return true;
    }
    // Reached only when no command name matched; the number of parameters plays no part in this.
    return Error(L"Unknown Command");
}

}  // namespace Tavo
