// Reading effect files: the byte cursor with its running fingerprint, strings, class tags,
// curves and tracks, then the sections of the file (textures, emitter types with their
// particle types, layers with emitters, deflectors, blockers and forces, the trailer and the
// start state). Every read is checked against the end of the data: a short file records
// "Unexpected end of effect data" and later reads give zeros. Every index read from the file
// is checked against its list.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/PakFileBytes.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/imagelib/ImageLimits.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace Tavo {

namespace {

// One lock for all effect streams, held around the bytes of each single value.
std::mutex& EffectStreamLock()
{
    static std::mutex lock;
    return lock;
}

// The extension is looked for anywhere in the path, in any letter case, so "fx/Boom.VPF" selects
// the compact layout. The answer sets isCompact, on which the width of booleans, the presence of
// class tags and the form of curves depend.
bool PIEffectPathIsCompact(const std::string& path)
{
    std::string lower = path;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(".vpf") != std::string::npos;
}

// Collected points of a keyed curve or track while its keys are read.
struct PIEffectPathPoints {
    std::vector<BezierPath::Point> points;
    std::vector<BezierPath::Point> controls;
    std::vector<float> times;

    // Handles arrive as offsets from their point and are stored as absolute positions. The first
    // point has no incoming handle, so three points leave five controls in the order out0, in1,
    // out1, in2, out2.
    void Add(float t, float x, float y, float dxIn, float dyIn, float dxOut, float dyOut, bool first)
    {
        points.push_back({x, y});
        times.push_back(t);
        if (!first)
            controls.push_back({x + dxIn, y + dyIn});
        controls.push_back({x + dxOut, y + dyOut});
    }
    void Build(BezierPath& path) const
    {
        // A segment needs two ends, so with fewer points the path stays as the caller left it.
        if (points.size() >= 2)
            path.Init(points.data(), controls.data(), times.data(), static_cast<std::int32_t>(points.size()));
    }
};

}  // namespace

// ---- primitives ----

void PIEffect::BeginReading(bool compact)
{
    isCompact = compact;
    readPos = 0;
    // Starting at a full count makes the very first byte read fold the first block into the
    // fingerprint. Starting at zero would leave that block out and shift the later ones.
    chunkCount = 1024;
    fingerprint = 0;
    readFailed = false;
    classNames.clear();
    frameSerial = 0;
}

// The first message wins, because later errors are usually results of the first one. ResetForLoad
// has to empty the text before a new load can report anything.
void PIEffect::SetError(const std::string& text)
{
    if (error.empty())
        error = text;
}

// A read is all or nothing: if the whole count does not fit, the output is zeroed, the cursor
// stays where it was and readFailed blocks the reads after it. Parsing code can therefore read
// several values in a row and test readFailed once, before it relies on them.
bool PIEffect::ReadBytes(void* out, std::int32_t count)
{
    auto* dest = static_cast<std::uint8_t*>(out);
    const std::vector<std::uint8_t>& data = fileData.GetData();
    std::int64_t length = static_cast<std::int64_t>(fileData.GetDataLen());
    // The sum is formed in 64 bits, so a large count cannot wrap round and pass the test. A
    // negative count is refused here too.
    if (readFailed || count < 0 || readPos + static_cast<std::int64_t>(count) > length) {
        if (count > 0)
            std::memset(dest, 0, static_cast<std::size_t>(count));
        // When a caller has set readFailed itself after finding a bad value, no end-of-data
        // message is added.
        if (!readFailed)
            SetError("Unexpected end of effect data");
        readFailed = true;
        return false;
    }
    std::lock_guard<std::mutex> guard(EffectStreamLock());
    for (std::int32_t i = 0; i < count; ++i) {
        // After each 1024 bytes consumed, the next block is folded in ahead of the cursor, so the
        // fingerprint covers whole blocks even when parsing stops inside one. It depends on the
        // position in the data and not on how the reads are split up.
        if (chunkCount == 1024) {
            chunkCount = 0;
            std::int64_t n = std::min<std::int64_t>(length - readPos, 1024);
            // Only full little-endian words count. With 10 bytes left, words 0 and 1 are added and
            // the last two bytes are left out.
            if (n >= 4) {
                for (std::int64_t w = 0; w < n / 4; ++w) {
                    const std::uint8_t* b = &data[static_cast<std::size_t>(readPos + 4 * w)];
                    std::uint32_t word = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
                    // The XOR with the word's position in its block makes the sum sensitive to
                    // order, since a plain sum would not notice two swapped words. The addition is
                    // unsigned and wraps.
                    fingerprint += word ^ static_cast<std::uint32_t>(w);
                }
            }
        }
        dest[i] = data[static_cast<std::size_t>(readPos)];
        ++readPos;
        ++chunkCount;
    }
    return true;
}

std::uint8_t PIEffect::ReadU8()
{
    std::uint8_t v = 0;
    ReadBytes(&v, 1);
    return v;
}

std::int16_t PIEffect::ReadI16()
{
    std::uint8_t b[2];
    ReadBytes(b, 2);
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

std::int32_t PIEffect::ReadI32()
{
    std::uint8_t b[4];
    ReadBytes(b, 4);
    // The top byte is widened to unsigned before the shift, because shifting a value of 128 or
    // more by 24 would overflow a signed int.
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

float PIEffect::ReadF32()
{
    std::int32_t bits = ReadI32();
    float v;
    // Copying the bits reinterprets the integer as a float without breaking the aliasing rules
    // that a pointer cast would violate.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A boolean takes one byte in the compact layout and four in the tagged one, so swapping this for
// a plain integer read would put the cursor out of step in one of them.
bool PIEffect::ReadBool() { return isCompact ? ReadU8() != 0 : ReadI32() != 0; }

// A text is one length byte followed by that many characters without a terminator, so it holds at
// most 255. After a failed read the result is empty, not a run of zero bytes.
std::string PIEffect::ReadString()
{
    std::uint8_t n = ReadU8();
    std::string text(n, '\0');
    if (n != 0)
        ReadBytes(text.data(), n);
    if (readFailed)
        return std::string();
    // Every text of the file leaves a breadcrumb, so a crash report shows how far a load got.
    if (n != 0)
        LogLoadLine("ReadString " + text);
    return text;
}

// A tag has three forms: -1 introduces a class with a schema number and a name, a set high bit
// refers back to an earlier slot of classNames, and another value is itself the length of a name
// that follows. The method both returns the name and extends the table, so each tag must be read
// exactly once and in file order.
std::string PIEffect::ReadClassTag()
{
    std::int16_t tag = ReadI16();
    std::string name;
    if (tag == -1) {
        ReadI16();  // schema number
        std::int16_t n = ReadI16();
        if (n > 0) {
            name.assign(static_cast<std::size_t>(n), '\0');
            ReadBytes(name.data(), n);
        }
        // A new class takes two slots and a reference takes one. If the first tag names CKey,
        // slots 0 and 1 hold it, and a later tag 0x8001 finds it in slot 1. Adding one entry fewer
        // would shift the back references that follow.
        classNames.push_back(name);
        classNames.push_back(name);
    } else if (tag & 0x8000) {
        // The low 15 bits are the slot number, so 0x8003 means slot 3.
        std::size_t index = static_cast<std::size_t>(tag & 0x7FFF);
        if (index < classNames.size()) {
            name = classNames[index];
        } else {
            SetError("Class index out of range");
            // Without a class name the layout of what follows is unknown, so reading stops here
            // instead of going on with a wrong record.
            readFailed = true;
        }
        classNames.push_back(name);
    } else {
        if (tag > 0) {
            name.assign(static_cast<std::size_t>(tag), '\0');
            ReadBytes(name.data(), tag);
        }
        classNames.push_back(name);
        classNames.push_back(name);
    }
    return readFailed ? std::string() : name;
}

// The compact layout stores no tags, so nothing is consumed there. In the tagged layout a mismatch
// records an error but does not stop the reading; ParseLoadedData rejects the effect when it tests
// the error text.
bool PIEffect::ExpectClass(const char* name)
{
    if (isCompact)
        return true;
    if (ReadClassTag() == name)
        return true;
    SetError(std::string("Expected '") + name + "'");
    return false;
}

// Replaces the keys, path and table of the curve with what is read. Both layouts end in the same
// form: a list of time and value keys, plus a Bezier path if the curve is smooth and has at least
// two points. A null curve returns before any byte is consumed.
void PIEffect::ReadKeyedCurve(KeyedCurve* curve)
{
    if (curve == nullptr)
        return;
    PIEffectPathPoints pts;
    bool smooth = false;
    if (isCompact) {
        // One byte packs the common cases: bits 0 to 2 are the key count, bit 3 marks handles, bit
        // 4 a first time of zero, and bits 5 and 6 a first value that is not stored. The single
        // byte 0x51 is a whole curve: one key, at time 0, with value 1.
        std::uint8_t flags = ReadU8();
        std::int32_t n = flags & 7;
        // A count field of 7 means that the real count follows in 16 bits, so a curve with exactly
        // seven keys uses the long form as well.
        if (n == 7)
            n = ReadI16();
        curve->keys.assign(n > 0 ? static_cast<std::size_t>(n) : 0, CurveKey());
        smooth = n > 1 && (flags & 8);
        for (std::int32_t i = 0; i < n && !readFailed; ++i) {
            float t = (i == 0 && (flags & 0x10)) ? 0.0f : ReadF32();
            float v;
            if (i == 0 && (flags & 0x60))
                v = static_cast<float>(((flags & 0x60) >> 5) - 1);
            else
                v = ReadF32();
            float dtIn = 0, dvIn = 0, dtOut = 0, dvOut = 0;
            // Handles are present only in smooth curves here, so reading them without this test
            // would consume the next key.
            if (smooth) {
                dtIn = ReadF32();
                dvIn = ReadF32();
                dtOut = ReadF32();
                dvOut = ReadF32();
            }
            curve->keys[static_cast<std::size_t>(i)] = {t, v};
            // On the path the horizontal axis is time and the vertical one is the value, so
            // handles can shift a curve in both.
            pts.Add(t, t, v, dtIn, dvIn, dtOut, dvOut, i == 0);
        }
    } else {
        std::int16_t n = ReadI16();
        curve->keys.assign(n > 0 ? static_cast<std::size_t>(n) : 0, CurveKey());
        for (std::int32_t i = 0; i < n && !readFailed; ++i) {
            // Each key carries its own tag, and the tag decides whether its time is stored as an
            // integer or as a float.
            std::string tag = ReadClassTag();
            float t;
            if (tag == "CDataKey") {
                t = static_cast<float>(ReadI32());
            } else if (tag == "CDataOverLifeKey") {
                t = ReadF32();
            } else {
                SetError("CDataKey or CDataOverLifeKey expected");
                // The body of an unknown key is not read and its slot keeps a default key. The
                // recorded error makes the load fail in the end.
                continue;
            }
            float v = ReadF32();
            float dtIn = ReadF32(), dvIn = ReadF32(), dtOut = ReadF32(), dvOut = ReadF32();
            ReadI32();
            std::int32_t k = ReadI32();
            // Bit 0 clear on a single key is enough to make the whole curve smooth. The handles
            // are stored either way, so they have already been collected by the time this is
            // known.
            if ((k & 1) == 0)
                smooth = true;
            curve->keys[static_cast<std::size_t>(i)] = {t, v};
            // The first point is recognised by the empty list and not by the index, because a
            // skipped key at index 0 would otherwise give the first collected point an incoming
            // handle.
            pts.Add(t, t, v, dtIn, dvIn, dtOut, dvOut, pts.points.empty());
        }
    }
    // A path or table from earlier contents would not match the new keys, so both are emptied
    // before a path may be built.
    curve->path = BezierPath();
    curve->table.clear();
    if (smooth && pts.points.size() >= 2)
        pts.Build(curve->path);
    // Two equal keys without smoothing describe a constant, so keys (0, 1) and (50, 1) shrink to
    // (0, 1). Smooth curves are exempt, as their handles can bend the line between equal ends.
    if (!smooth && curve->keys.size() == 2 && curve->keys[0].value == curve->keys[1].value)
        curve->keys.pop_back();
}

// Keys are appended, so the track must be empty on entry. The path is built here from x and y,
// with the key times passed alongside; without smoothing only the keys are filled in.
void PIEffect::ReadPositionTrack(PointCurve& track)
{
    std::int16_t n = ReadI16();
    bool smooth = false;
    // The compact layout stores one smooth flag for the whole track, and only when there is more
    // than one key. Reading it for a single key would take a byte from that key's time.
    if (isCompact && n > 1)
        smooth = ReadU8() != 0;
    PIEffectPathPoints pts;
    for (std::int32_t i = 0; i < n && !readFailed; ++i) {
        ExpectClass("CKey");
        float t = static_cast<float>(ReadI32());
        float x = ReadF32();
        float y = ReadF32();
        float dxIn = 0, dyIn = 0, dxOut = 0, dyOut = 0;
        // The tagged layout stores handles for each key whether they matter or not; the compact
        // one stores them only for smooth tracks.
        if (!isCompact || smooth) {
            dxIn = ReadF32();
            dyIn = ReadF32();
            dxOut = ReadF32();
            dyOut = ReadF32();
        }
        if (!isCompact) {
            ReadI32();
            if ((ReadI32() & 1) == 0)
                smooth = true;
        }
        track.keys.push_back({t, x, y});
        pts.Add(t, x, y, dxIn, dyIn, dxOut, dyOut, i == 0);
    }
    if (n > 1 && smooth && !readFailed)
        pts.Build(track.path);
}

// These keys have an integer time and a position but no handles or smooth flag, so no path is
// built. Keys are appended to the list passed in.
void PIEffect::ReadPointKeys(PointCurve& list)
{
    std::int16_t n = ReadI16();
    for (std::int32_t i = 0; i < n && !readFailed; ++i) {
        ExpectClass("CPointKey");
        float t = static_cast<float>(ReadI32());
        float x = ReadF32();
        float y = ReadF32();
        list.keys.push_back({t, x, y});
    }
}

namespace {

std::function<void(const std::string&)>& LoadStageSink()
{
    // The sink is shared by all effects in the process. While it is empty, LogLoadLine returns
    // before it copies the text.
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void PIEffect::SetLoadStageSink(std::function<void(const std::string& line)> sink)
{
    LoadStageSink() = std::move(sink);
}

void PIEffect::LogLoadStage(const std::string& name, std::int32_t stage)
{
    // With stage 4 and the name "fx/a" the line reads "4 - ReadValue from fx/a".
    LogLoadLine(std::to_string(stage) + " - ReadValue from " + name);
}

void PIEffect::LogLoadLine(const std::string& line)
{
    const std::function<void(const std::string&)>& sink = LoadStageSink();
    if (!sink)
        return;
    // The text comes from the file: a line break or other control byte in it must not start
    // a line of its own in the log the breadcrumb lands in.
    std::string shown = line;
    // Bytes from 0x80 up are left alone, so UTF-8 text survives.
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    sink(shown);
}

// Steps 1 to 3 come from emitters, 4 and 5 from deflectors, 6 and 7 from blockers, 8 from the
// layer curve and 9 to 15 from forces. The last number in the log thus tells which curve was about
// to be read.
void PIEffect::Breadcrumb(int step)
{
    LogLoadStage(fileName, step);
}

// ---- loading ----

void PIEffect::ResetForLoad()
{
    // The definition is cleared in place, so callers must first detach from one that is shared;
    // otherwise the other holders would lose their data.
    error.clear();
    ClearParticles();
    // Layer instances hold raw pointers into definition->layers, so they are dropped before the
    // layers themselves.
    layerInstances.clear();
    classNames.clear();
    notesParams.clear();
    definition->emitterTypes.clear();
    definition->textures.clear();
    definition->layers.clear();
    definition->typeByObjectIndex.clear();
    definition->usesAtlas = 0;
    randValues.clear();
    version = 0;
    loaded = false;
}

bool PIEffect::LoadEffect(const std::string& path)
{
    // Through the packs and the file driver, like every other resource file, so that manifest
    // paths (with either separator) and packed effects load.
    std::vector<std::uint8_t> bytes;
    if (!ReadPakFileBytes(path, bytes)) {
        // A definition with other holders stays theirs: this effect gives up its reference and
        // starts on a new one, so a reload does not change the others.
        if (definition->refCount > 1) {
            --definition->refCount;
            definition = new EffectDefinition();
        }
        ResetForLoad();
        fingerprint = 0;
        fileName = path;
        // The message is set after the reset, which would have erased it. The effect is left
        // empty, with fileName telling what was asked for.
        SetError("Unable to open file: " + path);
        return false;
    }
    return LoadEffectFromMemory(path, bytes);
}

// The path is not opened here. It selects the layout by its extension and names the effect in log
// lines and in the images made for embedded frames.
bool PIEffect::LoadEffectFromMemory(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (definition->refCount > 1) {
        --definition->refCount;
        definition = new EffectDefinition();
    }
    ResetForLoad();
    fingerprint = 0;
    version = 0;
    fileName = path;
    fileData.SetData(bytes);
    const bool compact = PIEffectPathIsCompact(path);
    LogLoadLine("LoadEffect from " + path);
    // The cursor state is reset after the new data is in place and before the first read, since
    // parsing goes on from whatever readPos and classNames hold.
    BeginReading(compact);
    loaded = ParseLoadedData();
    if (!loaded) {
        // A failed effect keeps no half-built run-time state: nothing plays or draws it.
        layerInstances.clear();
    }
    return loaded;
}

// The sections depend on each other in file order: particle types check their texture index
// against the textures already read, and emitters check theirs against the emitter types. Unused
// entries are removed only after the last layer, when the usage flags are complete.
bool PIEffect::ParseLoadedData()
{
    ReadString();  // header
    if (isCompact) {
        version = ReadI32();
        if (version < 0)
            SetError("VPF version too old");
    }
    notes = ReadString();

    std::int16_t textureCount = ReadI16();
    for (std::int32_t i = 0; i < textureCount && !readFailed; ++i)
        ReadTexture();

    std::int16_t typeCount = ReadI16();
    std::size_t types = typeCount > 0 ? static_cast<std::size_t>(typeCount) : 0;
    // The list is sized before its entries exist, so a read that fails part way leaves null
    // entries behind.
    definition->emitterTypes.resize(types);
    for (std::size_t i = 0; i < types && !readFailed; ++i) {
        definition->emitterTypes[i] = std::make_unique<EmitterType>();
        ExpectClass("CEmitterType");
        // The record after a tag gets the size of the class-name table as its object index.
        if (!isCompact)
            definition->typeByObjectIndex[static_cast<std::int32_t>(classNames.size())] = static_cast<std::int32_t>(i);
        ReadEmitterType(*definition->emitterTypes[i]);
    }
    // Reading layers dereferences emitter types, so a partly filled list must not get past this
    // point.
    if (readFailed)
        return false;

    std::int16_t layerCount = ReadI16();
    std::size_t layers = layerCount > 0 ? static_cast<std::size_t>(layerCount) : 0;
    // Both lists get their final size before the first layer is read, because ReadLayer stores
    // pointers to their elements and a later resize would leave those dangling.
    definition->layers.resize(layers);
    layerInstances.resize(layers);
    std::vector<bool> typesUsed(definition->emitterTypes.size(), false);
    std::vector<bool> texturesUsed(definition->textures.size(), false);
    for (std::size_t i = 0; i < layers && !readFailed; ++i)
        ReadLayer(i, typesUsed, texturesUsed);
    // Errors that did not stop the reading, such as a wrong class tag or an image that did not
    // load, end the load here, before the indexes are used for renumbering.
    if (readFailed || !error.empty())
        return false;

    CleanUpUnused(typesUsed, texturesUsed);
    ReadTrailer();
    startState.Clear();
    if (isCompact && version >= 1) {
        std::int32_t n = ReadI32();
        if (n > 0) {
            // The length is compared with the bytes left before the block is allocated, so a huge
            // number in a short file cannot request that much memory.
            if (static_cast<std::int64_t>(n) > static_cast<std::int64_t>(fileData.GetDataLen()) - readPos) {
                SetError("Start state larger than the effect data");
                readFailed = true;
            } else {
                std::vector<std::uint8_t> block(static_cast<std::size_t>(n));
                ReadBytes(block.data(), n);
                startState.SetData(block);
            }
        }
    }
    ParseNotes();
    // Fresh per-emitter state vectors sized to the renumbered types.
    for (std::size_t i = 0; i < layerInstances.size(); ++i) {
        for (std::size_t j = 0; j < layerInstances[i].emitters.size(); ++j) {
            EmitterInstance& ei = layerInstances[i].emitters[j];
            Emitter& e = *ei.emitter;
            // These lists run parallel to typeList and to the particle types of the emitter's own
            // type: entry k of the state belongs to entry k there.
            ei.typeListState.assign(e.typeList.size(), EmissionState());
            ei.particleTypeState.assign(definition->emitterTypes[e.typeIndex]->particleTypes.size(), EmissionState());
        }
    }
    UpdateEmitterFlags();
    return error.empty() && !readFailed;
}

// Ends with one TextureFrame per frame, either cut from one image file in the compact layout or
// built from pixels stored in the data. A texture's position in definition->textures is the number
// particle types refer to, until CleanUpUnused renumbers it.
void PIEffect::ReadTexture()
{
    ExpectClass("CMultiTexture");
    auto texture = std::make_unique<MultiTexture>();
    texture->name = ReadString();
    texture->frameCount = ReadI16();
    if (texture->frameCount < 0) {
        SetError("Bad texture frame count");
        readFailed = true;
        return;
    }
    // Turns a pixel rectangle into texture coordinates and a size relative to its longer side. A
    // 64 by 32 cell at (64, 32) in a 256 by 128 image gives u from 0.25 to 0.5, v from 0.25 to
    // 0.5, maxSide 64, sizeX 1 and sizeY 0.5.
    auto addFrame = [&](Image* image, Rect r, float ax, float ay, float w, float h) {
        TextureFrame f;
        // This raw pointer stays valid when the unique_ptr is moved into the definition, because
        // the move does not relocate the texture itself.
        f.texture = texture.get();
        f.image = image;
        float m = static_cast<float>(std::max(r.mWidth, r.mHeight));
        if (w > 0.0f && h > 0.0f) {
            f.uMin = (ax + static_cast<float>(r.mX)) / w;
            f.vMin = (ay + static_cast<float>(r.mY)) / h;
            f.uMax = (ax + static_cast<float>(r.mX + r.mWidth)) / w;
            f.vMax = (ay + static_cast<float>(r.mY + r.mHeight)) / h;
        }
        f.maxSide = m;
        // An empty rectangle gets size zero here instead of a division by zero.
        f.sizeX = m > 0.0f ? static_cast<float>(r.mWidth) / m : 0.0f;
        f.sizeY = m > 0.0f ? static_cast<float>(r.mHeight) / m : 0.0f;
        texture->frames.push_back(f);
    };
    if (isCompact) {
        std::int16_t rows = ReadI16();
        texture->insetFrames = ReadBool() ? 1 : 0;
        std::string imageFile = ReadString();
        if (readFailed)
            return;
        texture->image = LoadImage(texture->name, imageFile);
        Image* image = texture->image.get();
        if (image == nullptr) {
            // Reading goes on so that the cursor stays in step, and the recorded error fails the
            // load after the layers.
            SetError("Unable to load image: " + imageFile);
        } else {
            // The image is shared with every other user of the file: its own cell grid wins,
            // and an image without one is cut by the effect's grid here, never by changing it.
            std::int32_t gridRows = image->mNumRows, gridCols = image->mNumCols;
            if (gridRows == 1 && gridCols == 1) {
                gridRows = rows > 0 ? rows : 0;
                gridCols = rows > 0 ? texture->frameCount / rows : 0;
            }
            const std::int32_t cellWidth = gridCols > 0 ? image->GetWidth() / gridCols : 0;
            const std::int32_t cellHeight = gridRows > 0 ? image->GetHeight() / gridRows : 0;
            OnImageLoaded(image);
            for (std::int32_t n = 0; n < texture->frameCount; ++n) {
                // Frames run row by row: with 4 columns of 64 by 64 cells, frame 5 is column 1 of
                // row 1, at (64, 64). Without columns the rectangle has no width, which also
                // avoids dividing by zero.
                Rect r = gridCols > 0 ? Rect(n % gridCols * cellWidth, n / gridCols * cellHeight, cellWidth, cellHeight)
                                      : Rect(0, 0, 0, cellHeight);
                if (texture->insetFrames)
                    r = Rect(r.mX + 1, r.mY + 1, r.mWidth - 2, r.mHeight - 2);
                addFrame(image, r, 0.0f, 0.0f, static_cast<float>(image->GetWidth()),
                         static_cast<float>(image->GetHeight()));
            }
        }
    } else {
        for (std::int32_t n = 0; n < texture->frameCount && !readFailed; ++n) {
            ExpectClass("CTexture");
            ReadString();
            ReadI32();
            std::int32_t w = ReadI32();
            std::int32_t h = ReadI32();
            std::int32_t bpp = ReadI32();
            ReadI32();
            if (readFailed)
                break;
            // Sizes from the file, checked in 64 bits against the image limits and the data.
            std::int64_t pixels = static_cast<std::int64_t>(w) * h;
            // Frames of 8 bits take one byte per pixel and the others are read as four, so a 100
            // by 100 frame needs 10000 or 40000 bytes still unread.
            std::int64_t bytesPer = bpp == 8 ? 1 : 4;
            std::int64_t left = static_cast<std::int64_t>(fileData.GetDataLen()) - readPos;
            if (w < 0 || h < 0 || !IsAcceptableImageSize(w, h) || pixels * bytesPer > left) {
                SetError("Bad texture frame size");
                readFailed = true;
                break;
            }
            // The serial number keeps the names of the frames within one effect apart.
            // BeginReading sets it back to zero, so a reload under the same file name produces the
            // same names.
            std::string name = "!" + fileName + ":" + std::to_string(frameSerial);
            std::shared_ptr<MemoryImage> image = pixels > 0 ? CreateFrameImage(name, w, h) : nullptr;
            if (pixels > 0 && image == nullptr) {
                SetError("Unable to create texture frame " + name);
                readFailed = true;
                break;
            }
            if (image) {
                OnImageLoaded(image.get());
                std::uint32_t* dest = image->GetPixels();
                if (dest == nullptr) {
                    SetError("Unable to create texture frame " + name);
                    readFailed = true;
                    break;
                }
                for (std::int64_t i = 0; i < pixels; ++i) {
                    if (bpp == 8) {
                        // The single byte is opacity over white: 0x80 becomes 0x80FFFFFF.
                        dest[i] = (static_cast<std::uint32_t>(ReadU8()) << 24) | 0x00FFFFFFu;
                    } else {
                        auto v = static_cast<std::uint32_t>(ReadI32());
                        // Swaps the lowest and third bytes and keeps the other two, so 0x11223344
                        // becomes 0x11443322.
                        dest[i] = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
                    }
                }
                // Called after the last pixel is written, so the image is told of the change once
                // its contents are complete.
                image->PixelsChanged();
                texture->frameImages.push_back(image);
                addFrame(image.get(), image->GetCellRect(0), 0.0f, 0.0f, static_cast<float>(w),
                         static_cast<float>(h));
            } else {
                // A frame without pixels still takes a place in both lists, so the numbers of the
                // frames after it do not shift.
                texture->frameImages.push_back(nullptr);
                addFrame(nullptr, Rect(0, 0, 0, 0), 0.0f, 0.0f, 0.0f, 0.0f);
            }
            ++frameSerial;
        }
    }
    definition->textures.push_back(std::move(texture));
}

// Values read without being stored still move the cursor, so none of these reads may be dropped or
// reordered. The same holds for the other record readers.
void PIEffect::ReadEmitterType(EmitterType& type)
{
    ReadI32();
    type.name = ReadString();
    type.recordFlag = ReadBool();
    ReadI32();
    // This must be known before the particle types are read, as ReadParticleType uses it to choose
    // the end at which it inserts.
    type.reverseOrder = ReadBool();
    std::int16_t count = ReadI16();
    for (std::int32_t i = 0; i < count && !readFailed; ++i)
        ReadParticleType(type);
    ReadI32();
    for (KeyedCurve& c : type.curves) {
        if (readFailed)
            break;
        ReadKeyedCurve(&c);
    }
    type.firstCurveHasKeys = !type.curves[0].keys.empty();
    ReadI32();
    ReadI32();
}

// Fills a local record and adds it to the owner only at the end, so a type cut short by the end of
// the data does not reach the list.
void PIEffect::ReadParticleType(EmitterType& owner)
{
    ParticleType pt;
    ExpectClass("CEmParticleType");
    for (int i = 0; i < 3; ++i)
        ReadI32();
    ReadF32();
    for (int i = 0; i < 12; ++i)
        ReadI32();
    pt.drawModeFlag = ReadBool();
    pt.drawMode = pt.drawModeFlag ? 1 : 0;
    pt.flag1 = ReadBool();
    pt.drawTwice = ReadBool();
    pt.attachedToEmitter = ReadBool();
    pt.attachAmount = ReadF32();
    pt.flipX = ReadBool();
    pt.flipY = ReadBool();
    pt.randomStartFrame = ReadBool();
    pt.colorRepeat = ReadI32();
    pt.alphaRepeat = ReadI32();
    pt.flag2 = ReadBool();
    pt.text = ReadString();
    pt.flag3 = ReadBool();
    pt.randomStartAngle = ReadBool();
    pt.alignToMotion = ReadBool();
    pt.startAngle = ReadI32();
    pt.angleOffset = ReadI32();
    pt.animFrameHold = ReadI32();
    pt.birthColorFromGradient = ReadBool();
    ReadI32();
    pt.textureIndex = ReadI32();
    std::int16_t n = ReadI16();
    for (std::int32_t i = 0; i < n && !readFailed; ++i) {
        ExpectClass("CColorPoint");
        // The three reads are separate declarators and so run from left to right, which keeps red,
        // green and blue in file order. As arguments of one call their order would not be
        // guaranteed.
        std::uint32_t r = ReadU8(), g = ReadU8(), b = ReadU8();
        float t = ReadF32();
        pt.colorPoints.push_back({0xFF000000u | (r << 16) | (g << 8) | b, t});
    }
    std::int16_t m = ReadI16();
    for (std::int32_t i = 0; i < m && !readFailed; ++i) {
        ExpectClass("CAlphaPoint");
        std::uint32_t a = ReadU8();
        float t = ReadF32();
        pt.alphaPoints.push_back({a, t});
    }
    for (int i = 0; i <= 22 && !readFailed; ++i)
        ReadKeyedCurve(&pt.curves[static_cast<std::size_t>(i)]);
    pt.imageAnchorX = ReadF32();
    pt.imageAnchorY = ReadF32();
    if (readFailed)
        return;

    MultiTexture* texture = nullptr;
    // A bad index records an error without stopping, so the rest of the record is still read, with
    // no frames, and the load fails later.
    if (pt.textureIndex >= 0 && static_cast<std::size_t>(pt.textureIndex) < definition->textures.size())
        texture = definition->textures[static_cast<std::size_t>(pt.textureIndex)].get();
    else
        SetError("Texture index out of range");
    if (texture != nullptr) {
        // The tagged layout gives the anchor in pixels, and dividing by the size of the first
        // frame makes it a fraction: 32 in a frame 64 wide becomes 0.5. Compact values are taken
        // as they are.
        if (!isCompact && !texture->frameImages.empty() && texture->frameImages[0]) {
            Image* image = texture->frameImages[0].get();
            if (image->GetWidth() > 0 && image->GetHeight() > 0) {
                pt.imageAnchorX /= static_cast<float>(image->GetWidth());
                pt.imageAnchorY /= static_cast<float>(image->GetHeight());
            }
        }
        // The frames are copied because the anchor and flips belong to this particle type, while
        // other types may use the same texture with different ones.
        pt.frames = texture->frames;
        for (TextureFrame& f : pt.frames) {
            // The fraction is scaled by the longer side and negated: 0.5 with a longer side of 64
            // gives -32.
            f.anchorX = -pt.imageAnchorX * f.maxSide;
            f.anchorY = -pt.imageAnchorY * f.maxSide;
            if (pt.flipX)
                f.sizeX = -f.sizeX;
            if (pt.flipY)
                f.sizeY = -f.sizeY;
        }
    }
    ReadI32();
    ReadI32();
    pt.sameSizeVariation = ReadBool();
    ReadKeyedCurve(&pt.curves[PTC_SizeY]);
    ReadKeyedCurve(&pt.curves[PTC_SizeYVar]);
    ReadKeyedCurve(&pt.curves[PTC_HeightOverLife]);
    pt.startAngleRange = ReadI32();
    pt.startAngleCentre = ReadI32();
    pt.useParticleColor = ReadBool();
    pt.flag4 = ReadBool();
    pt.useOwnSpawnCurves = ReadBool();
    ReadKeyedCurve(&pt.curves[PTC_EmissionAngle]);
    ReadKeyedCurve(&pt.curves[PTC_EmissionRange]);
    ReadI32();
    // A curve has no fixed length in the file, so even one whose contents are not kept has to be
    // parsed to find where it ends.
    KeyedCurve dropped;
    ReadKeyedCurve(&dropped);
    pt.birthColorStepped = ReadBool();
    pt.flag5 = ReadBool();
    pt.birthColorCycle = ReadBool();
    pt.birthColorCycleStep = ReadI32();
    pt.useParticleAlpha = ReadBool();
    if (readFailed)
        return;

    // The table combines curves from both halves of the record with the colour and alpha points,
    // so it can be built only when all of them have been read.
    pt.overLifeTable = BuildOverLifeTable(pt.curves[PTC_WidthOverLife], pt.curves[PTC_HeightOverLife],
                                          pt.curves[PTC_VelocityOverLife], pt.curves[PTC_WeightOverLife],
                                          pt.curves[PTC_SpinOverLife], pt.curves[PTC_MotionRandOverLife],
                                          pt.colorPoints, pt.alphaPoints, pt.colorRepeat, pt.alphaRepeat);
    pt.usesEmitterRotation = pt.attachedToEmitter || pt.flag1;
    if (owner.reverseOrder)
        owner.particleTypes.insert(owner.particleTypes.begin(), pt);
    else
        owner.particleTypes.push_back(pt);
}

// Expects definition->layers and layerInstances to have their final size already. It fills the
// shared layer and this effect's instance side by side and links the two by pointer.
void PIEffect::ReadLayer(std::size_t index, std::vector<bool>& typesUsed, std::vector<bool>& texturesUsed)
{
    Layer& layer = definition->layers[index];
    LayerInstance& li = layerInstances[index];
    li.layer = &layer;
    ExpectClass("CLayer");
    layer.name = ReadString();
    std::int16_t emitterCount = ReadI16();
    std::size_t emitters = emitterCount > 0 ? static_cast<std::size_t>(emitterCount) : 0;
    // Sized once, before the loop takes addresses of the elements; adding emitters one at a time
    // could move them and break the instance pointers.
    layer.emitters.resize(emitters);
    li.emitters.resize(emitters);
    for (std::size_t j = 0; j < emitters && !readFailed; ++j) {
        li.emitters[j].emitter = &layer.emitters[j];
        ReadEmitter(layer.emitters[j], li.emitters[j], typesUsed, texturesUsed);
    }
    // Each point record is a tag, two floats that are not kept, and a list of point keys.
    // Deflectors and blockers share this form.
    auto readPointRecords = [&](std::vector<PointCurve>& out) {
        std::int16_t n = ReadI16();
        for (std::int32_t i = 0; i < n && !readFailed; ++i) {
            ExpectClass("CEPoint");
            ReadF32();
            ReadF32();
            PointCurve pc;
            ReadPointKeys(pc);
            out.push_back(std::move(pc));
        }
    };
    std::int16_t deflectorCount = ReadI16();
    for (std::int32_t i = 0; i < deflectorCount && !readFailed; ++i) {
        Deflector d;
        ExpectClass("CDeflector");
        d.name = ReadString();
        for (float& v : d.values)
            v = ReadF32();
        d.flag = ReadBool() ? 1 : 0;
        ReadPositionTrack(d.positionTrack);
        readPointRecords(d.pointCurves);
        d.pointState.assign(d.pointCurves.size(), EffectPoint());
        Breadcrumb(4);
        ReadKeyedCurve(&d.curves[0]);
        Breadcrumb(5);
        ReadKeyedCurve(&d.curves[1]);
        layer.deflectors.push_back(d);
    }
    std::int16_t blockerCount = ReadI16();
    for (std::int32_t i = 0; i < blockerCount && !readFailed; ++i) {
        Blocker b;
        ExpectClass("CBlocker");
        b.name = ReadString();
        for (int k = 0; k < 5; ++k)
            ReadI32();
        ReadPositionTrack(b.positionTrack);
        readPointRecords(b.pointCurves);
        Breadcrumb(6);
        ReadKeyedCurve(&b.curves[0]);
        Breadcrumb(7);
        ReadKeyedCurve(&b.curves[1]);
        layer.blockers.push_back(b);
    }
    ReadPositionTrack(layer.positionTrack);
    // The start position is the track evaluated at time 0, so the track has to be read first.
    layer.startPosition = layer.positionTrack.GetPoint(0.0f);
    Breadcrumb(8);
    ReadKeyedCurve(&layer.layerCurve);
    ReadString();
    for (int k = 0; k < 32; ++k)
        ReadU8();
    std::int16_t names = ReadI16();
    for (std::int32_t k = 0; k < names && !readFailed; ++k)
        ReadString();
    for (int k = 0; k < 36; ++k)
        ReadU8();
    std::int16_t forceCount = ReadI16();
    for (std::int32_t i = 0; i < forceCount && !readFailed; ++i) {
        Force f;
        ExpectClass("CForce");
        f.name = ReadString();
        f.flag = ReadBool() ? 1 : 0;
        ReadPositionTrack(f.positionTrack);
        // Maps the file order of the curves to their slots: the first goes to slot 2, the second
        // is parsed and dropped, and the next four go to 0, 4, 5 and 3. The seventh, read after
        // the loop, fills slot 1.
        static const int kOrder[6] = {2, -1, 0, 4, 5, 3};
        for (int k = 0; k < 6; ++k) {
            Breadcrumb(9 + k);
            if (kOrder[k] < 0) {
                KeyedCurve dropped;
                ReadKeyedCurve(&dropped);
            } else {
                ReadKeyedCurve(&f.curves[static_cast<std::size_t>(kOrder[k])]);
            }
        }
        Breadcrumb(15);
        ReadKeyedCurve(&f.curves[1]);
        layer.forces.push_back(f);
    }
    for (int k = 0; k < 28; ++k)
        ReadU8();
}

void PIEffect::ReadEmitter(Emitter& e, EmitterInstance& instance, std::vector<bool>& typesUsed,
                           std::vector<bool>& texturesUsed)
{
    ExpectClass("CEmitter");
    for (int k = 0; k < 12; ++k)
        ReadF32();
    ReadI32();
    ReadI32();
    e.emitterValue = ReadI32();
    ReadI32();
    e.name = ReadString();
    e.shape = ReadI32();
    ReadF32();
    ReadF32();
    bool round = ReadBool();
    // The flag only affects shape 2, which becomes shape 4; with other shapes it is read and has
    // no effect.
    if (round && e.shape == 2)
        e.shape = 4;
    e.emitOtherSide = ReadBool() ? 1 : 0;
    e.emitBothSides = ReadBool() ? 1 : 0;
    std::int32_t r = ReadI32(), g = ReadI32(), b = ReadI32();
    // Only the low byte of each component is kept, so 256 becomes 0 and -1 becomes 255.
    instance.tint = Color(r & 0xFF, g & 0xFF, b & 0xFF, 255);
    ReadI32();
    e.countX = ReadI32();
    e.typeIndex = ReadI32();
    // After a failed read typeIndex is 0, which would pass the range check below and mark type 0
    // as used.
    if (readFailed)
        return;
    if (e.typeIndex < 0 || static_cast<std::size_t>(e.typeIndex) >= definition->emitterTypes.size()) {
        SetError("Emitter type index out of range");
        // Reading stops because the next lines need a real type, and CleanUpUnused later indexes
        // its table with this number unchecked.
        readFailed = true;
        return;
    }
    typesUsed[static_cast<std::size_t>(e.typeIndex)] = true;
    EmitterType& main = *definition->emitterTypes[static_cast<std::size_t>(e.typeIndex)];
    instance.particleTypeState.assign(main.particleTypes.size(), EmissionState());
    // Marks the textures of a type as needed. Indexes out of range are passed over, as
    // ReadParticleType has already recorded an error for them.
    auto markTextures = [&](const EmitterType& type) {
        for (const ParticleType& p : type.particleTypes) {
            if (p.textureIndex >= 0 && static_cast<std::size_t>(p.textureIndex) < texturesUsed.size())
                texturesUsed[static_cast<std::size_t>(p.textureIndex)] = true;
        }
    };
    markTextures(main);
    ReadPositionTrack(e.positionTrack);
    std::int16_t points = ReadI16();
    for (std::int32_t i = 0; i < points && !readFailed; ++i) {
        ExpectClass("CEPoint");
        ReadF32();
        ReadF32();
        PointCurve pc;
        ReadPointKeys(pc);
        e.pointCurves.push_back(std::move(pc));
    }
    Breadcrumb(1);
    for (int k = 0; k <= 16 && !readFailed; ++k)
        ReadKeyedCurve(&e.curves[static_cast<std::size_t>(k)]);
    e.countY = ReadI32();
    ReadI32();
    Breadcrumb(2);
    ReadKeyedCurve(&e.curves[17]);
    ReadI32();
    Breadcrumb(3);
    ReadKeyedCurve(&e.curves[18]);
    std::int16_t files = ReadI16();
    std::string imageFile;
    for (std::int32_t i = 0; i < files && !readFailed; ++i)
        imageFile = ReadString();
    bool hasImage = ReadBool();
    std::string imageName = ReadString();
    if (hasImage && !readFailed)
        instance.image = LoadImage(imageName, imageFile);
    ReadI32();
    ReadI32();
    e.flagC = ReadBool() ? 1 : 0;
    ReadI32();
    ReadI32();
    e.useTypeList = ReadBool() ? 1 : 0;
    std::int16_t m = ReadI16();
    for (std::int32_t i = 0; i < m && !readFailed; ++i) {
        std::int16_t v = ReadI16();
        std::int32_t typeIndex = v;
        if (!isCompact) {
            // In the tagged layout an entry is an object index and not a type number. In a file
            // without textures the first emitter type's tag leaves two class-name slots, so object
            // 2 stands for type 0. An index that is not in the map is entered as type 0.
            auto found = definition->typeByObjectIndex.find(v);
            if (found == definition->typeByObjectIndex.end())
                found = definition->typeByObjectIndex.emplace(v, 0).first;
            typeIndex = found->second;
        }
        if (typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= definition->emitterTypes.size()) {
            SetError("Emitter type list entry out of range");
            readFailed = true;
            return;
        }
        e.typeList.push_back(typeIndex);
        typesUsed[static_cast<std::size_t>(typeIndex)] = true;
        // Textures of types reached only through the list are kept too.
        markTextures(*definition->emitterTypes[static_cast<std::size_t>(typeIndex)]);
    }
    if (m > 0)
        instance.typeListState.assign(static_cast<std::size_t>(m), EmissionState());
    ReadI32();
    ReadF32();
    ReadF32();
}

// Drops emitter types and textures that no emitter needs and rewrites the indexes that pointed
// past the gaps. It relies on ReadEmitter having marked each type and texture reached from an
// emitter, and on those indexes having been range checked.
void PIEffect::CleanUpUnused(std::vector<bool>& typesUsed, std::vector<bool>& texturesUsed)
{
    auto renumber = [](const std::vector<bool>& used) {
        // With entries 0 and 2 in use the table is 0, 0, 1. The 0 of a dropped entry is only a
        // filler, since whatever an emitter refers to has been marked.
        std::vector<std::int32_t> table(used.size(), 0);
        std::int32_t next = 0;
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (used[i])
                table[i] = next++;
        }
        return table;
    };
    std::vector<std::int32_t> newType = renumber(typesUsed);
    {
        std::vector<std::unique_ptr<EmitterType>> kept;
        for (std::size_t i = 0; i < definition->emitterTypes.size(); ++i) {
            if (typesUsed[i])
                kept.push_back(std::move(definition->emitterTypes[i]));
        }
        // Types go before textures: the particle types left after this refer only to marked
        // textures, so the frame pointers they hold stay valid when the other textures are
        // destroyed.
        definition->emitterTypes = std::move(kept);
    }
    for (Layer& layer : definition->layers) {
        for (Emitter& e : layer.emitters) {
            e.typeIndex = newType[static_cast<std::size_t>(e.typeIndex)];
            for (std::int32_t& t : e.typeList)
                t = newType[static_cast<std::size_t>(t)];
        }
    }
    std::vector<std::int32_t> newTexture = renumber(texturesUsed);
    {
        std::vector<std::unique_ptr<MultiTexture>> kept;
        for (std::size_t i = 0; i < definition->textures.size(); ++i) {
            if (texturesUsed[i])
                kept.push_back(std::move(definition->textures[i]));
        }
        definition->textures = std::move(kept);
    }
    for (auto& type : definition->emitterTypes) {
        for (ParticleType& p : type->particleTypes) {
            if (p.textureIndex >= 0 && static_cast<std::size_t>(p.textureIndex) < newTexture.size())
                p.textureIndex = newTexture[static_cast<std::size_t>(p.textureIndex)];
        }
    }
}

// The fields are at fixed places and only some are stored, so the discarded reads in between are
// needed to reach the frame range at the right position.
void PIEffect::ReadTrailer()
{
    std::int32_t r = ReadI32(), g = ReadI32(), b = ReadI32();
    effectColor = Color(r & 0xFF, g & 0xFF, b & 0xFF, 255);
    ReadI32();
    ReadI32();
    frameRate = ReadI16();
    for (int k = 0; k < 3; ++k)
        ReadI16();
    width = ReadI32();
    height = ReadI32();
    for (int k = 0; k < 5; ++k)
        ReadI32();
    firstFrame = ReadI32();
    lastFrame = ReadI32();
    ReadString();
    ReadU8();
    ReadI16();
    ReadI16();
}

// Notes are lines of the form "key: value", with keys stored in upper case. A line without a colon
// becomes a key with an empty value, and a repeated key keeps its last value.
void PIEffect::ParseNotes()
{
    notesParams.clear();
    std::size_t start = 0;
    // The bound includes the size itself so that empty notes make one harmless pass. After the
    // last line start is size + 1, which ends the loop.
    while (start <= notes.size()) {
        std::size_t end = notes.find('\n', start);
        if (end == std::string::npos)
            end = notes.size();
        std::string piece = TrimString(notes.substr(start, end - start));
        start = end + 1;
        if (piece.empty())
            continue;
        std::size_t colon = piece.find(':');
        if (colon == std::string::npos) {
            notesParams[UppercaseString(piece)] = "";
        } else {
            // Only the first colon splits the line, so a value may contain colons itself.
            notesParams[UppercaseString(piece.substr(0, colon))] = TrimString(piece.substr(colon + 1));
        }
    }
    randValues.clear();
    std::string rands = GetNotesParam("Rand", "");
    std::size_t pos = 0;
    while (pos < rands.size()) {
        std::size_t comma = rands.find(',', pos);
        if (comma == std::string::npos)
            comma = rands.size();
        // "1, 2,3" gives 1, 2 and 3. Text that is not a number counts as 0, and a comma at the
        // very end adds no value.
        randValues.push_back(std::atoi(TrimString(rands.substr(pos, comma - pos)).c_str()));
        pos = comma + 1;
    }
    // Only the exact text "no", which is also the default, leaves this off.
    emitAfter = GetNotesParam("EmitAfter", "no") != "no";
}

}  // namespace Tavo
