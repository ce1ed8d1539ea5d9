/*
 * Turns a tree of plain description structs into the bytes of a particle-effect file.
 * WriteEffectFile makes a writer for the chosen form, and its Effect method walks textures,
 * emitter types and layers in file order, appending to one byte vector through small little-endian
 * helpers. The values carry no names or offsets, so their order and width are the format, and
 * unused places are filled with zeros. The two forms differ mainly in Bool, Tag, Curve, Track and
 * the texture data. Tagged output also depends on a running table of classes and objects, so a
 * writer serves for one file.
 */
#pragma once

// Writes particle-effect files in both forms the effect loader reads (tagged and compact),
// from a small description: the default resources, test fixtures and fuzz seeds are all written
// with it.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/effects/particles/PIEffectRecords.h"

namespace Tavo {

// A curve without keys is valid and is written as a count of zero. Constant makes a single key at
// time 0.
struct WCurve {
    std::vector<std::pair<float, float>> keys;  // (time, value), linear
    WCurve() = default;
    WCurve(std::initializer_list<std::pair<float, float>> k) : keys(k) {}
    static WCurve Constant(float v) { return WCurve{{0.0f, v}}; }
};

struct WTrackKey {
    std::int32_t time = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// textureIndex counts into WEffect::textures and is written unchecked. A curve missing from the
// map is written as an empty one, so a fixture sets just those it needs.
struct WParticleType {
    std::int32_t textureIndex = 0;
    bool drawModeFlag = false, flag1 = false, drawTwice = false, attachedToEmitter = false;
    float attachAmount = 0.0f;
    bool flipX = false, flipY = false, randomStartFrame = false;
    std::int32_t colorRepeat = 0, alphaRepeat = 0;
    bool flag2 = false;
    std::string text;
    bool flag3 = false, randomStartAngle = false, alignToMotion = false;
    std::int32_t startAngle = 0, angleOffset = 0, animFrameHold = -1;
    bool birthColorFromGradient = false;
    std::vector<std::pair<std::uint32_t, float>> colorPoints;  // (0xRRGGBB, time)
    std::vector<std::pair<std::uint8_t, float>> alphaPoints;
    std::map<int, WCurve> curves;  // by ParticleTypeCurve
    float anchorX = 0.0f, anchorY = 0.0f;
    bool sameSizeVariation = false;
    std::int32_t startAngleRange = 0, startAngleCentre = 0;
    bool useParticleColor = false, flag4 = false, useOwnSpawnCurves = false;
    bool birthColorStepped = false, flag5 = false, birthColorCycle = false;
    std::int32_t birthColorCycleStep = 0;
    bool useParticleAlpha = false;
};

struct WEmitterType {
    std::string name = "type";
    bool reverseOrder = false;
    std::vector<WParticleType> types;
    std::map<int, WCurve> curves;  // by EmitterTypeCurve
};

// The writer uses curve indices 0 to 18 of the map and ignores others. typeIndex and typeList are
// written as given, without a check against the emitter types.
struct WEmitter {
    std::string name = "emitter";
    std::int32_t warmUp = 0;
    std::int32_t shape = 0;
    bool round = false, otherSide = false, bothSides = false;
    std::int32_t tint[3] = {255, 255, 255};
    std::int32_t countX = 0, countY = 0;
    std::int32_t typeIndex = 0;
    std::vector<WTrackKey> position{{0, 0.0f, 0.0f}};
    std::vector<std::vector<WTrackKey>> points;
    std::map<int, WCurve> curves;  // by EmitterCurve
    std::vector<std::string> imageFiles;
    bool hasImage = false;
    std::string imageName;
    bool flagC = false;
    bool useTypeList = false;
    // In tagged files these are object indices as collected in typeObjectIndex, not positions in
    // emitterTypes. The list is written even when useTypeList is false.
    std::vector<std::int16_t> typeList;
};

struct WDeflector {
    std::string name = "deflector";
    float strength = 1.0f, hitChance = 1.0f, jitterWidth = 0.0f;
    bool visible = false;
    std::vector<WTrackKey> position{{0, 0.0f, 0.0f}};
    std::vector<std::vector<WTrackKey>> points;
    // Activity starts as a constant 1 here and in WForce, while a blocker's starts without keys.
    WCurve activity = WCurve::Constant(1.0f), angle;
};

struct WBlocker {
    std::string name = "blocker";
    std::vector<WTrackKey> position{{0, 0.0f, 0.0f}};
    std::vector<std::vector<WTrackKey>> points;
    WCurve activity, angle;
};

struct WForce {
    std::string name = "force";
    bool visible = false;
    std::vector<WTrackKey> position{{0, 0.0f, 0.0f}};
    WCurve strength, direction, activity = WCurve::Constant(1.0f), angle, width, height;
};

struct WLayer {
    std::string name = "layer";
    std::vector<WEmitter> emitters;
    std::vector<WDeflector> deflectors;
    std::vector<WBlocker> blockers;
    std::vector<WForce> forces;
    std::vector<WTrackKey> position{{0, 0.0f, 0.0f}};
    WCurve angle;
};

// The number of pixels is not stored or checked, so pixels must hold width * height values for the
// dimensions written before them. With 8 bits per pixel just the top byte of each value reaches
// the file.
struct WFrame {
    std::int32_t width = 0, height = 0, bitsPerPixel = 32;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB as the file stores it (bytes 0 and 2 swapped on load)
};

// frameCount is written as it stands, while the tagged form writes as many frames as the vector
// holds, so the two must agree there. A tagged texture with the default count of 1 needs one
// frame.
struct WTexture {
    std::string name = "tex";
    std::int16_t frameCount = 1;
    std::int16_t rows = 1;       // compact
    bool inset = false;          // compact
    std::string imageFile;       // compact
    std::vector<WFrame> frames;  // tagged
};

// version and startState belong to the compact form, and startState also needs a version of at
// least 1. In other cases they are left out of the file.
struct WEffect {
    bool compact = true;
    std::int32_t version = 0;
    std::string header = "effect";
    std::string notes;
    std::vector<WTexture> textures;
    std::vector<WEmitterType> emitterTypes;
    std::vector<WLayer> layers;
    std::int32_t color[3] = {0, 0, 0};
    std::int16_t fps = 30;
    std::int32_t width = 100, height = 100;
    std::int32_t firstFrame = 0, lastFrame = 100;
    std::vector<std::uint8_t> startState;
};

// Appends to bytes as it goes and does not go back to patch earlier values, so counts are written
// before the items they count.
class EffectFileWriter {
public:
    explicit EffectFileWriter(bool compact) : mCompact(compact) {}
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t v) { bytes.push_back(v); }
    void I16(std::int32_t v)
    {
        // Low byte first, and just the low 16 bits are kept: 0x8002 becomes 02 80 and -1 becomes
        // FF FF. Counts above 65535 do not fit.
        U8(static_cast<std::uint8_t>(v & 0xFF));
        U8(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    void I32(std::int32_t v)
    {
        // The shifts are done on the unsigned value, so negative numbers give their two's
        // complement bytes.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
    }
    void F32(float f)
    {
        std::int32_t v;
        // Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and is
        // written as 00 00 80 3F.
        std::memcpy(&v, &f, 4);
        I32(v);
    }
    // One byte in compact files, four in tagged ones. Writing a flag with U8 or I32 directly would
    // misplace all that follows in one of the forms.
    void Bool(bool b) { mCompact ? U8(b ? 1 : 0) : I32(b ? 1 : 0); }
    void Str(const std::string& s)
    {
        // The length takes one byte, so a string may hold at most 255 bytes. No terminator is
        // written.
        U8(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Tagged files: a new class the first time, its table index afterwards.
    void Tag(const std::string& name)
    {
        // Compact files carry no tags and keep no table, so callers can call Tag in both forms.
        if (mCompact)
            return;
        auto found = mClassIndex.find(name);
        if (found != mClassIndex.end()) {
            // A known class is written as its index with the top bit set, which leaves 15 bits for
            // the index. The object itself still takes a table entry, hence the increase by one.
            I16(0x8000 | found->second);
            mTableSize += 1;
            return;
        }
        // A new class is written as -1, then 1, the name's length and its characters. It takes two
        // entries, one for the class and one for its first object. From an empty table
        // CMultiTexture gets index 0 and the size becomes 2; a first CTexture gets index 2 and the
        // size becomes 4; a second CTexture is written as 0x8002 and the size becomes 5.
        I16(-1);
        I16(1);
        I16(static_cast<std::int32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        mClassIndex[name] = mTableSize;
        mTableSize += 2;
    }
    std::int32_t TableSize() const { return mTableSize; }

    void Curve(const WCurve& c)
    {
        auto n = static_cast<std::int32_t>(c.keys.size());
        if (mCompact) {
            // Counts up to 6 fit in one byte; 7 marks that a 16-bit count follows. So 6 keys start
            // with 06, while 7 keys start with 07 07 00.
            if (n < 7) {
                U8(static_cast<std::uint8_t>(n));
            } else {
                U8(7);
                I16(n);
            }
            for (const auto& k : c.keys) {
                F32(k.first);
                F32(k.second);
            }
            return;
        }
        I16(n);
        for (const auto& k : c.keys) {
            Tag("CDataOverLifeKey");
            F32(k.first);
            F32(k.second);
            // A tagged key has 24 more bytes than a compact one: four zero floats, a zero and the
            // 1 that selects linear.
            for (int i = 0; i < 4; ++i)
                F32(0.0f);
            I32(0);
            I32(1);  // linear
        }
    }
    void Track(const std::vector<WTrackKey>& keys)
    {
        I16(static_cast<std::int32_t>(keys.size()));
        // A compact track with two or more keys has one extra byte between the count and the keys.
        // With one key or none it is absent, so adding a second key changes the layout by more
        // than the key's size.
        if (mCompact && keys.size() > 1)
            U8(0);
        for (const WTrackKey& k : keys) {
            Tag("CKey");
            I32(k.time);
            F32(k.x);
            F32(k.y);
            // The same 24 trailing bytes as for a tagged curve key; compact track keys end after x
            // and y.
            if (!mCompact) {
                for (int i = 0; i < 4; ++i)
                    F32(0.0f);
                I32(0);
                I32(1);
            }
        }
    }
    void PointRecords(const std::vector<std::vector<WTrackKey>>& records)
    {
        I16(static_cast<std::int32_t>(records.size()));
        for (const auto& rec : records) {
            Tag("CEPoint");
            // Each record starts with two zero floats before its key count. Its keys have no
            // trailing fields in either form, unlike those written by Track.
            F32(0.0f);
            F32(0.0f);
            I16(static_cast<std::int32_t>(rec.size()));
            for (const WTrackKey& k : rec) {
                Tag("CPointKey");
                I32(k.time);
                F32(k.x);
                F32(k.y);
            }
        }
    }
    static WCurve CurveOf(const std::map<int, WCurve>& curves, int index)
    {
        // An absent curve must still take its place in the file, so it comes back empty instead of
        // being skipped.
        auto found = curves.find(index);
        return found != curves.end() ? found->second : WCurve();
    }

    // Writes one particle type in fixed order. Adding, dropping or resizing one value shifts all
    // the later ones, so a change here needs the same change in the loader.
    void ParticleType(const WParticleType& p)
    {
        Tag("CEmParticleType");
        // 64 bytes of zeros come before the first described field: three integers, a float and
        // twelve integers.
        for (int i = 0; i < 3; ++i)
            I32(0);
        F32(0.0f);
        for (int i = 0; i < 12; ++i)
            I32(0);
        Bool(p.drawModeFlag);
        Bool(p.flag1);
        Bool(p.drawTwice);
        Bool(p.attachedToEmitter);
        F32(p.attachAmount);
        Bool(p.flipX);
        Bool(p.flipY);
        Bool(p.randomStartFrame);
        I32(p.colorRepeat);
        I32(p.alphaRepeat);
        Bool(p.flag2);
        Str(p.text);
        Bool(p.flag3);
        Bool(p.randomStartAngle);
        Bool(p.alignToMotion);
        I32(p.startAngle);
        I32(p.angleOffset);
        I32(p.animFrameHold);
        Bool(p.birthColorFromGradient);
        I32(0);
        I32(p.textureIndex);
        I16(static_cast<std::int32_t>(p.colorPoints.size()));
        for (const auto& c : p.colorPoints) {
            Tag("CColorPoint");
            // Takes the colour apart as red, green, blue: 0xFF8040 becomes FF 80 40. Bits above
            // the lowest 24 are dropped.
            U8(static_cast<std::uint8_t>(c.first >> 16));
            U8(static_cast<std::uint8_t>(c.first >> 8));
            U8(static_cast<std::uint8_t>(c.first));
            F32(c.second);
        }
        I16(static_cast<std::int32_t>(p.alphaPoints.size()));
        for (const auto& a : p.alphaPoints) {
            Tag("CAlphaPoint");
            U8(a.first);
            F32(a.second);
        }
        // Relies on the numeric values of ParticleTypeCurve: indices 0 to 22 are written here in
        // order. Renumbering the enumerators would move curves to other places in the file.
        for (int i = 0; i <= 22; ++i)
            Curve(CurveOf(p.curves, i));
        F32(p.anchorX);
        F32(p.anchorY);
        I32(0);
        I32(0);
        Bool(p.sameSizeVariation);
        // These three curves, and the two emission curves further down, are written by name
        // because other fields stand between them and the numbered run.
        Curve(CurveOf(p.curves, PTC_SizeY));
        Curve(CurveOf(p.curves, PTC_SizeYVar));
        Curve(CurveOf(p.curves, PTC_HeightOverLife));
        I32(p.startAngleRange);
        I32(p.startAngleCentre);
        Bool(p.useParticleColor);
        Bool(p.flag4);
        Bool(p.useOwnSpawnCurves);
        Curve(CurveOf(p.curves, PTC_EmissionAngle));
        Curve(CurveOf(p.curves, PTC_EmissionRange));
        I32(0);
        // Holds the place of a curve that the description does not offer; its zero count must stay
        // in the file.
        Curve(WCurve());
        Bool(p.birthColorStepped);
        Bool(p.flag5);
        Bool(p.birthColorCycle);
        I32(p.birthColorCycleStep);
        Bool(p.useParticleAlpha);
    }

    // Writes one emitter in fixed order, with zeros for the fields WEmitter does not describe.
    // countX comes before the position track, but countY comes after the first run of curves.
    void Emitter(const WEmitter& e)
    {
        Tag("CEmitter");
        for (int i = 0; i < 12; ++i)
            F32(0.0f);
        I32(0);
        I32(0);
        I32(e.warmUp);
        I32(0);
        Str(e.name);
        I32(e.shape);
        F32(0.0f);
        F32(0.0f);
        Bool(e.round);
        Bool(e.otherSide);
        Bool(e.bothSides);
        for (int c : e.tint)
            I32(c);
        I32(0);
        I32(e.countX);
        I32(e.typeIndex);
        Track(e.position);
        PointRecords(e.points);
        // Curves 0 to 16 stand together; 17 and 18 follow separately, each after a zero integer,
        // and so cannot be drawn into this loop.
        for (int i = 0; i <= 16; ++i)
            Curve(CurveOf(e.curves, i));
        I32(e.countY);
        I32(0);
        Curve(CurveOf(e.curves, 17));
        I32(0);
        Curve(CurveOf(e.curves, 18));
        I16(static_cast<std::int32_t>(e.imageFiles.size()));
        for (const std::string& f : e.imageFiles)
            Str(f);
        Bool(e.hasImage);
        Str(e.imageName);
        I32(0);
        I32(0);
        Bool(e.flagC);
        I32(0);
        I32(0);
        Bool(e.useTypeList);
        // The count is written even for an empty list, and useTypeList does not affect it.
        I16(static_cast<std::int32_t>(e.typeList.size()));
        for (std::int16_t v : e.typeList)
            I16(v);
        I32(0);
        F32(0.0f);
        F32(0.0f);
    }

    // Writes the layer's children grouped by kind, each group behind its 16-bit count. The layer's
    // own position and angle come between the blockers and the forces, so forces cannot be moved
    // up next to the other groups.
    void Layer(const WLayer& l)
    {
        Tag("CLayer");
        Str(l.name);
        I16(static_cast<std::int32_t>(l.emitters.size()));
        for (const WEmitter& e : l.emitters)
            Emitter(e);
        I16(static_cast<std::int32_t>(l.deflectors.size()));
        for (const WDeflector& d : l.deflectors) {
            Tag("CDeflector");
            Str(d.name);
            F32(d.strength);
            F32(d.hitChance);
            F32(d.jitterWidth);
            Bool(d.visible);
            Track(d.position);
            PointRecords(d.points);
            Curve(d.activity);
            Curve(d.angle);
        }
        I16(static_cast<std::int32_t>(l.blockers.size()));
        for (const WBlocker& b : l.blockers) {
            Tag("CBlocker");
            Str(b.name);
            // A blocker has five zero integers where a deflector has its strength, chance, jitter
            // and visible fields.
            for (int i = 0; i < 5; ++i)
                I32(0);
            Track(b.position);
            PointRecords(b.points);
            Curve(b.activity);
            Curve(b.angle);
        }
        Track(l.position);
        Curve(l.angle);
        Str("");
        for (int i = 0; i < 32; ++i)
            U8(0);
        I16(0);
        for (int i = 0; i < 36; ++i)
            U8(0);
        I16(static_cast<std::int32_t>(l.forces.size()));
        for (const WForce& f : l.forces) {
            Tag("CForce");
            Str(f.name);
            Bool(f.visible);
            Track(f.position);
            // The file's order is not that of WForce: activity comes first and direction last. All
            // seven curves are written, since leaving out an empty one would shift the later ones
            // into the wrong slots.
            Curve(f.activity);   // -> activity slot
            Curve(WCurve());     // dropped
            Curve(f.strength);   // -> strength slot
            Curve(f.width);      // -> width slot
            Curve(f.height);     // -> height slot
            Curve(f.angle);      // -> angle slot
            Curve(f.direction);  // -> direction slot
        }
        for (int i = 0; i < 28; ++i)
            U8(0);
    }

    // Tagged files: the object index each emitter type gets (for type lists).
    std::vector<std::int32_t> typeObjectIndex;

    // Writes a whole file and is meant to run once per writer, because bytes and the class table
    // are not reset. The form comes from the constructor; fx.compact is not looked at here.
    void Effect(const WEffect& fx)
    {
        Str(fx.header);
        // The tagged form has no version field, so its notes follow the header directly.
        if (mCompact)
            I32(fx.version);
        Str(fx.notes);
        I16(static_cast<std::int32_t>(fx.textures.size()));
        for (const WTexture& t : fx.textures) {
            Tag("CMultiTexture");
            Str(t.name);
            I16(t.frameCount);
            // A compact texture names an image file, with its rows and inset flag; a tagged one
            // embeds the pixels of its frames.
            if (mCompact) {
                I16(t.rows);
                Bool(t.inset);
                Str(t.imageFile);
            } else {
                for (const WFrame& f : t.frames) {
                    Tag("CTexture");
                    Str("");
                    I32(0);
                    I32(f.width);
                    I32(f.height);
                    I32(f.bitsPerPixel);
                    I32(0);
                    for (std::uint32_t px : f.pixels) {
                        // An 8-bit frame keeps just the alpha byte, so 0x80FFFFFF becomes 80.
                        // Other depths write four bytes, low byte first: 0x80112233 becomes 33 22
                        // 11 80.
                        if (f.bitsPerPixel == 8)
                            U8(static_cast<std::uint8_t>(px >> 24));
                        else
                            I32(static_cast<std::int32_t>(px));
                    }
                }
            }
        }
        I16(static_cast<std::int32_t>(fx.emitterTypes.size()));
        for (const WEmitterType& t : fx.emitterTypes) {
            Tag("CEmitterType");
            // Taken after Tag has counted this object: the first type of a tagged effect without
            // textures records 2. Particle types and their keys raise the table size before the
            // next type. Layers come later and do not affect these values, so one pass can supply
            // the indices that a second pass, with a new writer, puts into typeList. In compact
            // files the entries are all 0.
            typeObjectIndex.push_back(mTableSize);
            I32(0);
            Str(t.name);
            Bool(false);
            I32(0);
            Bool(t.reverseOrder);
            I16(static_cast<std::int32_t>(t.types.size()));
            for (const WParticleType& p : t.types)
                ParticleType(p);
            I32(0);
            for (int i = 0; i < ETC_Count; ++i)
                Curve(CurveOf(t.curves, i));
            I32(0);
            I32(0);
        }
        I16(static_cast<std::int32_t>(fx.layers.size()));
        for (const WLayer& l : fx.layers)
            Layer(l);
        for (int c : fx.color)
            I32(c);
        I32(0);
        I32(0);
        I16(fx.fps);
        for (int i = 0; i < 3; ++i)
            I16(0);
        I32(fx.width);
        I32(fx.height);
        for (int i = 0; i < 5; ++i)
            I32(0);
        I32(fx.firstFrame);
        I32(fx.lastFrame);
        Str("");
        U8(0);
        I16(0);
        I16(0);
        // The start state is a 32-bit length and its raw bytes, present even when empty once the
        // version is at least 1. For version 0 and for tagged files nothing is written, whatever
        // startState holds.
        if (mCompact && fx.version >= 1) {
            I32(static_cast<std::int32_t>(fx.startState.size()));
            bytes.insert(bytes.end(), fx.startState.begin(), fx.startState.end());
        }
    }

private:
    bool mCompact;
    // Table index of each class already written, by class name.
    std::map<std::string, std::int32_t> mClassIndex;
    // Counts classes and objects together, as both take entries; it stays 0 in compact files.
    std::int32_t mTableSize = 0;
};

inline std::vector<std::uint8_t> WriteEffectFile(const WEffect& fx)
{
    // A new writer for each call gives an empty class table. The writer is gone afterwards, so a
    // caller who needs typeObjectIndex has to use EffectFileWriter directly.
    EffectFileWriter w(fx.compact);
    w.Effect(fx);
    return w.bytes;
}

// A one-layer, one-emitter effect of one particle type drawn with texture 0: the base of
// most fixtures. number is particles per second before the density scale (0.5).
inline WEffect SimpleEffect(float number, float life, const std::string& imageFile = "spark.png")
{
    WEffect fx;
    // The texture below has an image file name and no frames, which suits the compact form. A
    // caller who switches to tagged must add a frame, as frameCount stays 1.
    fx.compact = true;
    fx.notes = "Rand: 1234";
    WTexture tex;
    tex.imageFile = imageFile;
    fx.textures.push_back(tex);
    WParticleType pt;
    // The type carries the given life, while the emitter's Life curve stays at 1. The rate is
    // split the other way: the type's Number is 1 and the emitter's holds the number passed in.
    pt.curves[PTC_Life] = WCurve::Constant(life);
    pt.curves[PTC_Number] = WCurve::Constant(1.0f);
    pt.curves[PTC_Size] = WCurve::Constant(4.0f);
    pt.curves[PTC_SizeY] = WCurve::Constant(4.0f);
    pt.curves[PTC_Velocity] = WCurve::Constant(50.0f);
    pt.curves[PTC_Visibility] = WCurve::Constant(1.0f);
    // The over-life curves are set to 1 explicitly, because an entry left out would be written as
    // a curve without keys.
    pt.curves[PTC_WidthOverLife] = WCurve::Constant(1.0f);
    pt.curves[PTC_HeightOverLife] = WCurve::Constant(1.0f);
    pt.curves[PTC_VelocityOverLife] = WCurve::Constant(1.0f);
    pt.curves[PTC_WeightOverLife] = WCurve::Constant(1.0f);
    pt.curves[PTC_SpinOverLife] = WCurve::Constant(1.0f);
    pt.curves[PTC_EmissionRange] = WCurve::Constant(360.0f);
    pt.colorPoints = {{0xFFFFFF, 0.0f}};
    // Alpha is 255 at both time 0 and time 1, so the particle does not fade.
    pt.alphaPoints = {{255, 0.0f}, {255, 1.0f}};
    WEmitterType et;
    et.types.push_back(pt);
    fx.emitterTypes.push_back(et);
    WEmitter em;
    // A single key at (50, 50), the middle of the default 100 x 100 effect, keeps the emitter
    // still.
    em.position = {{0, 50.0f, 50.0f}};
    em.curves[EC_Life] = WCurve::Constant(1.0f);
    em.curves[EC_Number] = WCurve::Constant(number);
    em.curves[EC_Size] = WCurve::Constant(1.0f);
    em.curves[EC_SizeY] = WCurve::Constant(1.0f);
    em.curves[EC_Velocity] = WCurve::Constant(1.0f);
    em.curves[EC_Zoom] = WCurve::Constant(1.0f);
    em.curves[EC_Visibility] = WCurve::Constant(1.0f);
    em.curves[EC_Activity] = WCurve::Constant(1.0f);
    WLayer layer;
    layer.emitters.push_back(em);
    fx.layers.push_back(layer);
    return fx;
}

}  // namespace Tavo
