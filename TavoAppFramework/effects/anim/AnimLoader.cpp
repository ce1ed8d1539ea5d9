/*
 * Reads an animation file into a VexAnim and resolves the image names in it. LoadFile fetches the
 * bytes, LoadBytes creates the definition, and AnimFileReader fills it in file order: header,
 * images, sprites, main sprite. Frames are stored in the file as changes to a stage, and the
 * reader replays them and keeps a full copy of the stage per frame. Image names pass through the
 * remap rules and ParseAnimImageName before files are requested from the image provider. A failure
 * puts a message in mError and leaves mLoaded unset, which keeps Draw from using a partly filled
 * definition.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/files/RemappedName.h"
#include "TavoAppFramework/graphics/Image.h"

namespace Tavo {

namespace {

// Finds pattern in name ignoring case: the matched range, or false.
bool AnimMatchPattern(const std::string& name, const std::string& pattern, std::size_t& b, std::size_t& c) {
    // An empty pattern matches nothing, and the front and back calls below rely on it being ruled
    // out here.
    if (pattern.empty())
        return false;
    // The range is found in the lower-cased copy but used by the caller on the original name, so
    // lower-casing must keep every character at its position.
    const std::string n = LowercaseString(name);
    const std::string p = LowercaseString(pattern);
    if (p == "*") {
        b = 0;
        c = n.size();
        return true;
    }
    const bool lead = p.front() == '*';
    const bool trail = p.size() > 1 && p.back() == '*';
    if (lead && trail) {
        // For "*bar*" and the name "FooBar1" the search finds "bar" at 3 and reports the range 3
        // to 6. The first occurrence wins.
        const std::string x = p.substr(1, p.size() - 2);
        const std::size_t at = n.find(x);
        if (at == std::string::npos)
            return false;
        b = at;
        c = at + x.size();
        return true;
    }
    if (lead) {
        const std::string x = p.substr(1);
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the suffix.
        if (n.size() < x.size() || n.compare(n.size() - x.size(), x.size(), x) != 0)
            return false;
        b = n.size() - x.size();
        c = n.size();
        return true;
    }
    if (p.back() == '*') {
        const std::string x = p.substr(0, p.size() - 1);
        if (n.compare(0, x.size(), x) != 0 || n.size() < x.size())
            return false;
        b = 0;
        c = x.size();
        return true;
    }
    // A pattern without a star never matches here. AnimRemapName and WildcardMatch handle plain
    // text themselves, each with its own view of case.
    return false;
}

} // namespace

// Rules are tried in order and the first match ends the search, so a specific rule has to stand
// before a broader wildcard one. The result is not fed through the rules again.
std::string AnimRemapName(const AnimRemapRules& rules, const std::string& name) {
    for (const auto& [from, to] : rules) {
        if (from.empty())
            continue;
        std::size_t b = 0, c = 0;
        const bool wild = from.front() == '*' || from.back() == '*';
        if (wild) {
            // The matched range tells BuildRemappedName which part of the name the pattern
            // covered.
            if (AnimMatchPattern(name, from, b, c))
                return BuildRemappedName(name, static_cast<int>(b), static_cast<int>(c), to);
            continue;
        }
        if (LowercaseString(name) != LowercaseString(from))
            continue;
        if (to.empty())
            return std::string();
        // In a plain rule a star in the target stands for the original name, in its original case.
        // For the name "Hat", the target "big_*" gives "big_Hat" and "*_big" gives "Hat_big". A
        // target of just "*" falls to the second test and returns the name unchanged.
        if (to.back() == '*' && to.front() != '*')
            return to.substr(0, to.size() - 1) + name;
        if (to.front() == '*')
            return name + to.substr(1);
        return to;
    }
    return name;
}

bool WildcardMatch(const std::string& name, const std::string& pattern) {
    if (pattern.empty())
        return false;
    // Plain text is compared with case, unlike the wildcard forms and unlike plain rules in
    // AnimRemapName.
    if (pattern.front() != '*' && pattern.back() != '*')
        return name == pattern;
    std::size_t b = 0, c = 0;
    return AnimMatchPattern(name, pattern, b, c);
}

// Takes the name apart from the outside in: tag, then grid, then file list. "(add)glow[4,2]" gives
// draw mode 1, 4 columns, 2 rows and the single file "glow". The grid must be removed before the
// list is split, as its comma would otherwise cut the name in two.
AnimImageName ParseAnimImageName(const std::string& remappedName) {
    AnimImageName out;
    std::string name = remappedName;
    std::string tag;
    const std::size_t open = name.find('(');
    const std::size_t close = open == std::string::npos ? std::string::npos : name.find(')', open);
    // The "add$" form is tried only when there is no complete pair of parentheses. Either way the
    // tag is removed from the name even if it does not contain "add".
    if (open != std::string::npos && close != std::string::npos) {
        tag = LowercaseString(name.substr(open + 1, close - open - 1));
        name = TrimString(name.substr(0, open) + name.substr(close + 1));
    } else if (const std::size_t dollar = name.find('$'); dollar != std::string::npos) {
        tag = LowercaseString(name.substr(0, dollar));
        name = TrimString(name.substr(dollar + 1));
    }
    out.drawMode = tag.find("add") != std::string::npos ? 1 : 0;
    const std::size_t lb = name.find('[');
    const std::size_t rb = lb == std::string::npos ? std::string::npos : name.find(']', lb);
    if (lb != std::string::npos && rb != std::string::npos) {
        const std::string grid = LowercaseString(name.substr(lb + 1, rb - lb - 1));
        name = TrimString(name.substr(0, lb) + name.substr(rb + 1));
        const std::size_t comma = grid.find(',');
        if (comma != std::string::npos) {
            out.columns = std::atoi(grid.substr(0, comma).c_str());
            out.rows = std::atoi(grid.substr(comma + 1).c_str());
            // A grid of no cells would divide by zero when cells are measured.
            out.columns = std::clamp(out.columns, 1, 4096);
            // Text that is not a number reads as 0 and becomes 1 here, so "[x,3]" is a grid of one
            // column and three rows.
            out.rows = std::clamp(out.rows, 1, 4096);
        }
    }
    out.cleaned = name;
    std::size_t start = 0;
    // "a,b" gives two files and a trailing comma adds none, but "a,,b" gives an empty name in the
    // middle, which LoadImage later rejects. Spaces around the commas stay part of the names.
    while (!name.empty() && start < name.size()) {
        const std::size_t comma = name.find(',', start);
        if (comma == std::string::npos) {
            out.files.push_back(name.substr(start));
            break;
        }
        out.files.push_back(name.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::int32_t VASpriteDef::GetLabelFrame(const std::string& label) const {
    // ReadFrame stores labels in upper case, so the same conversion here makes the lookup ignore
    // case.
    auto it = labels.find(UppercaseString(label));
    return it == labels.end() ? -1 : it->second;
}

// The map is ordered by text and not by frame, so every label is checked for the nearest one that
// starts later. With labels at 0, 10 and 25 in a sprite of 40 frames, the label at 10 covers 10 to
// 24 and the one at 25 covers 25 to 39.
void VASpriteDef::GetLabelFrameRange(const std::string& label, std::int32_t& first, std::int32_t& last) const {
    first = GetLabelFrame(label);
    last = -1;
    if (first == -1)
        return;
    std::int32_t next = -1;
    for (const auto& [text, frame] : labels)
        if (frame > first && (next == -1 || frame < next))
            next = frame;
    last = next == -1 ? static_cast<std::int32_t>(frames.size()) - 1 : next - 1;
}

// Little-endian reading of an animation file. Reading past the end yields zeros and marks the
// read as short; every count is checked against the limits and against the bytes left before
// anything is sized from it.
class AnimFileReader {
public:
    // Keeps a reference to the animation and a pointer to the bytes, so both must outlive the
    // reader. Results are written straight into the animation as they are read and are not rolled
    // back on failure.
    AnimFileReader(VexAnim& anim, const std::uint8_t* data, std::size_t size)
        : mAnim(anim), mData(data), mSize(size) {}

    bool Read();

private:
    std::uint8_t U8() { return mPos < mSize ? mData[mPos++] : (mShort = true, 0); }
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation; two reads in one expression could swap the bytes. U32 does the same with its
    // halves.
    std::uint16_t U16() { std::uint16_t lo = U8(); return static_cast<std::uint16_t>(lo | (U8() << 8)); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() { std::uint32_t lo = U16(); return lo | (static_cast<std::uint32_t>(U16()) << 16); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // A 16-bit length followed by that many bytes. A length beyond the end moves the position to
    // the end, so all later reads also come up short instead of taking text bytes for fields.
    std::string Str() {
        const std::size_t n = U16();
        if (n > mSize - std::min(mPos, mSize)) {
            mShort = true;
            mPos = mSize;
            return std::string();
        }
        std::string s(reinterpret_cast<const char*>(mData + mPos), n);
        mPos += n;
        return s;
    }
    std::size_t Left() const { return mPos < mSize ? mSize - mPos : 0; }
    // Returns false so that a check can report and leave in one statement. A later message
    // replaces an earlier one.
    bool Fail(const std::string& message) {
        mAnim.mError = message;
        return false;
    }
    // A count that must be 0..kMaxCount and no more than one record per remaining byte.
    bool CheckCount(std::int32_t n, const char* what) {
        if (n < 0 || n > AnimFileLimits::kMaxCount || static_cast<std::size_t>(n) > Left())
            return Fail(std::string("Invalid ") + what + " count");
        return true;
    }
    // Counts bytes the definition will hold; false (and the file refused) past the limit.
    bool Spend(std::size_t bytes) {
        // Written as a subtraction because mSpent never exceeds the limit, while adding a large
        // byte count to it could overflow.
        if (bytes > AnimFileLimits::kMaxLoadedBytes - mSpent)
            return Fail("Animation too large");
        mSpent += bytes;
        return true;
    }
    bool CheckId(std::int32_t id) {
        if (id < 0 || id > AnimFileLimits::kMaxObjectId)
            return Fail("Invalid object id");
        return true;
    }
    // Small counts take one byte, and 255 announces a 16-bit count: 254 is stored directly, 300 as
    // 255 followed by 300. The long form is signed and may be negative, which CheckCount turns
    // down.
    std::int32_t FrameCount() {
        std::int32_t n = U8();
        if (n == 255)
            n = I16();
        return n;
    }
    bool ReadImage(VAImage& entry);
    bool ReadSprite(VASpriteDef& sprite);
    bool ReadFrame(VASpriteDef& sprite, std::vector<VAObjectInst>& stage, std::int32_t frameIndex);

    VexAnim& mAnim;
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
    // Set by the first read past the end and never cleared, so it can be tested after a whole
    // group of fields instead of after each one.
    bool mShort = false;
    std::size_t mSpent = 0;
    std::vector<std::vector<std::string>> mParsedFiles;  // per image entry
};

// Reads one image record without loading any file. The fields depend on the version: nominal sizes
// exist from version 4 on and otherwise stay -1, which switches off the size correction in
// AddImageFile.
bool AnimFileReader::ReadImage(VAImage& entry) {
    const std::string stored = Str();
    if (mAnim.mVersion >= 4) {
        entry.nominalWidth = I16();
        entry.nominalHeight = I16();
    }
    if (mAnim.mVersion == 1) {
        // Version 1 stores only an angle in thousandths of a radian: 1571 is about a quarter turn.
        // Later versions store the four matrix terms, where 1310720 means 1.0.
        const float angle = I16() / 1000.0f;
        entry.transform.m00 = std::cos(angle);
        entry.transform.m01 = -std::sin(angle);
        entry.transform.m10 = std::sin(angle);
        entry.transform.m11 = std::cos(angle);
    } else {
        entry.transform.m00 = static_cast<float>(I32() / 1310720.0);
        entry.transform.m01 = static_cast<float>(I32() / 1310720.0);
        entry.transform.m10 = static_cast<float>(I32() / 1310720.0);
        entry.transform.m11 = static_cast<float>(I32() / 1310720.0);
    }
    // Positions are stored in twentieths of a pixel, so 30 means 1.5.
    entry.transform.m02 = static_cast<float>(I16() / 20.0);
    entry.transform.m12 = static_cast<float>(I16() / 20.0);
    // Remapping comes before parsing, so a rule can also change the tag, the grid or the file list
    // of an image.
    const AnimImageName parsed = ParseAnimImageName(mAnim.RemapName(stored));
    entry.drawMode = parsed.drawMode;
    entry.columns = parsed.columns;
    entry.rows = parsed.rows;
    entry.name = parsed.cleaned;
    mParsedFiles.push_back(parsed.files);
    return true;
}

// Applies one frame's changes to the stage, which the caller carries from frame to frame, and
// stores a copy in the sprite. The sections come in a fixed order, each present only if its flag
// bit is set. Removing comes before adding, so an id can be replaced within one frame, and adding
// comes before moving, so a new object can be placed in the frame where it appears.
bool AnimFileReader::ReadFrame(VASpriteDef& sprite, std::vector<VAObjectInst>& stage, std::int32_t frameIndex) {
    VAFrame& frame = sprite.frames[static_cast<std::size_t>(frameIndex)];
    const std::uint8_t flags = U8();
    auto findOnStage = [&stage](std::int32_t id) {
        return std::find_if(stage.begin(), stage.end(), [id](const VAObjectInst& o) { return o.id == id; });
    };
    if (flags & 0x01) {
        const std::int32_t n = FrameCount();
        if (!CheckCount(n, "remove"))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            // Ids below 2047 fit in the short form; any larger value only announces a 32-bit id.
            // Removing an id that is not on stage has no effect.
            std::int32_t id = I16();
            if (id >= 2047)
                id = I32();
            if (!CheckId(id))
                return false;
            auto it = findOnStage(id);
            if (it != stage.end())
                stage.erase(it);
        }
    }
    if (flags & 0x02) {
        const std::int32_t n = FrameCount();
        if (!CheckCount(n, "add"))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            // The low 11 bits hold the id and the upper five are flags. 0x8805 is a sprite object
            // with id 5 and a time scale field. The optional fields must be read in exactly this
            // order, since nothing in the record marks where each one starts.
            const std::uint16_t f = U16();
            std::int32_t id = f & 0x07FF;
            if (id == 0x7FF)
                id = I32();
            if (!CheckId(id))
                return false;
            VAObjectInst obj;
            obj.id = id;
            obj.isSprite = (f & 0x8000) != 0;
            obj.additive = (f & 0x4000) != 0;
            obj.resource = U8();
            if (obj.resource == 255)
                obj.resource = I16();
            if (f & 0x2000)
                obj.preRollFrames = I16();
            std::string name;
            const bool hasName = (f & 0x1000) != 0;
            if (hasName)
                name = Str();
            if (f & 0x0800)
                obj.timeScale = static_cast<float>(I32() / 65536.0);
            // Only the size of the sprite table is checked, not whether the entry has been read,
            // so an object may refer to a sprite that comes later in the file.
            if (obj.isSprite && (obj.resource < 0 || static_cast<std::size_t>(obj.resource) >= mAnim.mDef->sprites.size()))
                return Fail("Invalid sprite reference");
            if (!obj.isSprite && (obj.resource < 0 || static_cast<std::size_t>(obj.resource) >= mAnim.mImages.size()))
                return Fail("Invalid image reference");
            // The smallest accepted stored value is 256, which gives 1/256; 255, zero and negative
            // values are refused.
            if (obj.isSprite && !(obj.timeScale >= AnimFileLimits::kMinTimeScale))
                return Fail("Invalid time scale");
            if (static_cast<std::size_t>(id) >= sprite.objectDefs.size()) {
                // Only the growth is charged: a table of 4 entries that receives id 9 pays for 6
                // more. The charge comes before the resize, so a refused file never causes the
                // allocation.
                if (!Spend((static_cast<std::size_t>(id) + 1 - sprite.objectDefs.size()) * sizeof(VAObjectDef)))
                    return false;
                sprite.objectDefs.resize(static_cast<std::size_t>(id) + 1);
            }
            // Taken after the resize, which may move the entries. The name and sprite pointers
            // stay valid because the pool and the sprite table are deques.
            VAObjectDef& def = sprite.objectDefs[static_cast<std::size_t>(id)];
            def.name = hasName ? mAnim.mDef->Intern(name) : nullptr;
            def.sprite = obj.isSprite ? &mAnim.mDef->sprites[static_cast<std::size_t>(obj.resource)] : nullptr;
            obj.name = def.name;
            // An id already on stage keeps its object, so ids stay unique on the stage, as the
            // lookups by id expect.
            if (findOnStage(id) == stage.end())
                stage.push_back(obj);
        }
    }
    if (flags & 0x04) {
        const std::int32_t n = FrameCount();
        if (!CheckCount(n, "move"))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint16_t f = U16();
            // A move has only 10 bits for the id, because bit 0x0400 is needed to announce a
            // sprite frame. The escape value is therefore 0x3FF and not 0x7FF as in an add record.
            std::int32_t id = f & 0x03FF;
            if (id == 0x3FF)
                id = I32();
            if (!CheckId(id))
                return false;
            auto it = findOnStage(id);
            // Its length depends on flags the format does not repeat: the rest of the file
            // cannot be read in step, so the file is refused.
            if (it == stage.end())
                return Fail("Move of an object that is not on stage");
            VAObjectInst& obj = *it;
            // Starts from the default matrix and not from the object's present one. A move
            // replaces the whole placement, so a record with only a translation also drops an
            // earlier rotation or scale.
            TavoMatrix3 m;
            if (f & 0x1000) {
                m.m00 = static_cast<float>(I32() / 65536.0);
                m.m01 = static_cast<float>(I32() / 65536.0);
                m.m10 = static_cast<float>(I32() / 65536.0);
                m.m11 = static_cast<float>(I32() / 65536.0);
            } else if (f & 0x4000) {
                const float angle = I16() / 1000.0f;
                // Version 2 files store the angle with the opposite sign.
                const float s = mAnim.mVersion == 2 ? -std::sin(angle) : std::sin(angle);
                m.m00 = std::cos(angle);
                m.m01 = -s;
                m.m10 = s;
                m.m11 = std::cos(angle);
            }
            if (f & 0x0800) {
                m.m02 = static_cast<float>(I32() / 20.0);
                m.m12 = static_cast<float>(I32() / 20.0);
            } else {
                m.m02 = static_cast<float>(I16() / 20.0);
                m.m12 = static_cast<float>(I16() / 20.0);
            }
            obj.transform = m;
            // The cut belongs to this move alone and is switched off when the bit is missing,
            // while colour and sprite frame below keep their earlier values. Whole pixels are
            // kept: 30 / 20 gives 1.
            obj.hasSrcRect = (f & 0x8000) != 0;
            if (obj.hasSrcRect) {
                obj.srcRect.mX = I16() / 20;
                obj.srcRect.mY = I16() / 20;
                obj.srcRect.mWidth = I16() / 20;
                obj.srcRect.mHeight = I16() / 20;
            }
            if (f & 0x2000) {
                obj.color.mRed = U8();
                obj.color.mGreen = U8();
                obj.color.mBlue = U8();
                obj.color.mAlpha = U8();
            }
            if (f & 0x0400)
                obj.spriteFrame = I16();
        }
    }
    if (flags & 0x08) {
        const std::string label = UppercaseString(mAnim.RemapName(Str()));
        sprite.labels.emplace(label, frameIndex);  // an earlier frame keeps the label
    }
    if (flags & 0x10)
        frame.stop = true;
    if (flags & 0x20) {
        const std::int32_t n = U8();
        if (!CheckCount(n, "command"))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            VACommand cmd;
            cmd.command = mAnim.RemapName(Str());
            cmd.parameter = mAnim.RemapName(Str());
            frame.commands.push_back(std::move(cmd));
        }
    }
    // New objects were appended at the end, and the order by id is also the drawing order, so
    // lower ids lie behind higher ones. Ids are unique, which makes the unstable sort give a
    // definite result.
    std::sort(stage.begin(), stage.end(), [](const VAObjectInst& a, const VAObjectInst& b) { return a.id < b.id; });
    // Every frame keeps its own copy of the stage, exactly as large as the stage.
    if (!Spend(stage.size() * sizeof(VAObjectInst)))
        return false;
    frame.objects.reserve(stage.size());
    frame.objects.assign(stage.begin(), stage.end());
    // Cleared after the copy, so the pre-roll appears only in the frame where the object is added
    // and not in the frames that follow.
    for (VAObjectInst& o : stage)
        o.preRollFrames = 0;
    // Missing bytes were read as zeros up to here; this test rejects the frame before the next one
    // is started.
    return !mShort || Fail("Truncated file");
}

// Reads a sprite header and all its frames. Files before version 4 have no name or rate of their
// own and use the rate from the file header.
bool AnimFileReader::ReadSprite(VASpriteDef& sprite) {
    if (mAnim.mVersion >= 6)
        sprite.description = Str();
    if (mAnim.mVersion >= 4) {
        sprite.name = mAnim.mDef->Intern(Str());
        sprite.frameRate = static_cast<float>(I32() / 65536.0);
    } else {
        sprite.frameRate = mAnim.mFrameRate;
    }
    // A negative rate would run the clock backwards without end.
    if (!(sprite.frameRate >= 0.0f))
        return Fail("Invalid frame rate");
    const std::int32_t frameCount = I16();
    // Each frame takes at least its flag byte, so a count above the bytes left cannot be honest
    // and is refused before the frames are allocated.
    if (frameCount < 0 || static_cast<std::size_t>(frameCount) > Left())
        return Fail("Invalid frame count");
    if (!Spend(static_cast<std::size_t>(std::max(frameCount, 1)) * sizeof(VAFrame)))
        return false;
    std::int32_t start = 0;
    // The length counts steps after the start frame, so the default for 10 frames is 9 and covers
    // frames 0 to 9.
    std::int32_t length = frameCount - 1;
    if (mAnim.mVersion >= 5) {
        start = I16();
        length = I16();
    }
    // A sprite without frames still gets one empty frame, so there is a valid current frame to
    // read. The charge above uses the same minimum.
    sprite.frames.resize(static_cast<std::size_t>(std::max(frameCount, 1)));
    // Each sprite begins with an empty stage; nothing carries over from the sprite read before.
    std::vector<VAObjectInst> stage;
    for (std::int32_t i = 0; i < frameCount; ++i)
        if (!ReadFrame(sprite, stage, i))
            return false;
    sprite.workAreaStart = start;
    // Cuts the work area at the last frame: with 30 frames, start 20 and length 15 the end is
    // limited to 29 and the length becomes 9.
    sprite.workAreaLen = std::min(start + length, frameCount - 1) - start;
    // A work area outside the frames would index past them while playing.
    const std::int32_t last = static_cast<std::int32_t>(sprite.frames.size()) - 1;
    if (start < 0 || start > last)
        return Fail("Invalid work area");
    // Without frames the default length is -1. Raising it to 0 makes a work area of one frame and
    // keeps len + 1 in CalcObjectPos from becoming zero, which its remainder could not take.
    if (sprite.workAreaLen < 0)
        sprite.workAreaLen = 0;
    return true;
}

// Reads the whole file in its fixed order. Images and the sprite table must exist before any frame
// is read, because object records are checked against their sizes.
bool AnimFileReader::Read() {
    if (U32() != 0xBAF01954u)
        return Fail("Invalid header");
    const std::uint32_t version = U32();
    if (version >= 7)
        return Fail("Invalid version");
    mAnim.mVersion = version;
    mAnim.mFrameRate = U8();
    mAnim.mAnimRect.mX = I16() / 20;
    mAnim.mAnimRect.mY = I16() / 20;
    mAnim.mAnimRect.mWidth = U16() / 20;
    mAnim.mAnimRect.mHeight = U16() / 20;
    // A negative count is treated as zero here, so for images and sprites only the upper limit and
    // the bytes left can refuse it.
    const std::int32_t imageCount = std::max<std::int32_t>(I16(), 0);
    if (!CheckCount(imageCount, "image"))
        return false;
    const std::string directory = GetDirectoryPart(mAnim.mFileName, false);
    for (std::int32_t i = 0; i < imageCount; ++i) {
        mAnim.mImages.emplace_back();
        if (!ReadImage(mAnim.mImages.back()) || mShort)
            return mShort ? Fail("Truncated file") : false;
    }
    // Images are requested once every record is read, so a malformed table loads nothing.
    for (std::size_t i = 0; i < mAnim.mImages.size(); ++i)
        if (!mAnim.LoadImageEntry(mAnim.mImages[i], mParsedFiles[i], directory))
            return false;
    const std::int32_t spriteCount = std::max<std::int32_t>(I16(), 0);
    if (!CheckCount(spriteCount, "sprite"))
        return false;
    // Sprites may refer to each other in any order: create the table first.
    if (!Spend(static_cast<std::size_t>(spriteCount) * sizeof(VASpriteDef)))
        return false;
    mAnim.mDef->sprites.resize(static_cast<std::size_t>(spriteCount));
    for (VASpriteDef& sprite : mAnim.mDef->sprites)
        if (!ReadSprite(sprite))
            return false;
    // From version 4 on a byte tells whether a main sprite follows; older files always have one.
    // Without it mainSprite stays null and the load still succeeds.
    const bool hasMain = mAnim.mVersion >= 4 ? U8() != 0 : true;
    if (hasMain) {
        mAnim.mDef->mainSprite = std::make_unique<VASpriteDef>();
        if (!ReadSprite(*mAnim.mDef->mainSprite))
            return false;
    }
    return !mShort || Fail("Truncated file");
}

bool VexAnim::LoadImageEntry(VAImage& entry, const std::vector<std::string>& files,
                             const std::string& directory) {
    // An image with no name left after parsing, for example one remapped to nothing, uses the
    // provider's white pixel. With no provider the entry stays without images and draws nothing.
    if (entry.name.empty()) {
        if (mImageProvider != nullptr)
            if (Image* white = mImageProvider->GetWhitePixel())
                entry.images.push_back(white);
    } else {
        for (const std::string& part : files)
            if (!AddImageFile(entry, directory, part, part))
                break;
    }
    // Failure is recognised by the message and not by a return value, so an error text left from
    // before would also make this entry fail.
    if (!mError.empty())
        return false;
    OnImageLoaded(entry);
    return true;
}

// Tries the image directories in order, each resolved against the directory of the animation file,
// and returns the first hit. Misses along the way are not errors; a message is set only when no
// directory has the image.
Image* VexAnim::LoadImage(const std::string& directory, const std::string& fileName,
                          const std::string& displayName) {
    if (fileName.empty()) {
        mError = "No image file name specified";
        return nullptr;
    }
    if (mImageProvider != nullptr) {
        for (const std::string& d : mImageDirectories) {
            std::string base = ResolveRelativePath(d, directory);
            if (!base.empty() && base.back() != '\\' && base.back() != '/')
                base += '\\';
            if (Image* image = mImageProvider->GetSharedImage(base + fileName, mMirrored, &mImageCreated))
                return image;
        }
    }
    mError = "Unable to load image: " + fileName + " (" + displayName + ")";
    return nullptr;
}

bool VexAnim::AddImageFile(VAImage& entry, const std::string& directory, const std::string& fileName,
                           const std::string& displayName) {
    Image* image = LoadImage(directory, fileName, displayName);
    if (image == nullptr)
        return false;
    // Keeps artwork of another size than planned centred on its place. A single-cell image 110
    // wide with a nominal width of 100 at scale 1 moves left by (110 - 100) / 2 = 5. Only the
    // first file does this, since the transform is shared by all files of the entry and would
    // shift once per file.
    if (entry.images.empty() && entry.nominalWidth != -1 && entry.nominalHeight != -1) {
        entry.transform.m02 -= (image->GetWidth() - entry.nominalWidth * mImageScale) / (entry.columns + 1);
        entry.transform.m12 -= (image->GetHeight() - entry.nominalHeight * mImageScale) / (entry.rows + 1);
    }
    // The drawing code asks the image and not the entry for cell count and cell rectangles, so the
    // grid has to be stored on the image.
    image->mNumCols = entry.columns;
    image->mNumRows = entry.rows;
    entry.images.push_back(image);
    return true;
}

// An animation loads at most once: an existing definition makes this return false with no message,
// and that includes one left by a failed load. The path is stored first because Read takes the
// image directory from it.
bool VexAnim::LoadBytes(const std::uint8_t* data, std::size_t size, const std::string& path) {
    mFileName = path;
    if (mDef != nullptr)
        return false;
    mMainInst = std::make_unique<VASpriteInst>();
    mDef = std::make_shared<VexAnimDef>();
    AnimFileReader reader(*this, data, size);
    if (!reader.Read())
        return false;
    mLoaded = true;
    return true;
}

bool VexAnim::LoadFile(const std::string& path) {
    mFileName = path;
    // Checked here as well as in LoadBytes, so a second load is turned down before the file is
    // read.
    if (mDef != nullptr)
        return false;
    std::vector<std::uint8_t> bytes;
    if (mReadFile == nullptr || !mReadFile(path, bytes)) {
        mError = "Unable to load file: " + path;
        return false;
    }
    return LoadBytes(bytes.data(), bytes.size(), path);
}

} // namespace Tavo
