#include "tools/assets/DefaultAssets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "TavoAppFramework/effects/particles/EffectFileWriter.h"
#include "TavoAppFramework/gles2/MeshFile.h"
#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "engine/platform/AssetPathResolver.h"
#include "tools/assets/scenes/DailyChallengeScene.h"
#include "tools/assets/DefaultFtueFlows.h"
#include "tools/assets/DefaultOfflineLeaderboard.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/assets/GemArt.h"
#include "tools/assets/scenes/MessageCenterScene.h"
#include "tools/assets/RareGemArt.h"
#include "tools/assets/SoundArt.h"
#include "tools/assets/TextImageFont.h"

namespace Tavo::DefaultAssets {

namespace {

using GemArt::Canvas;

constexpr const char* kGemsGroup = "EXP_GAMECOREGEMS";
constexpr const char* kEffectsGroup = "EXP_GAMECORE";
constexpr const char* kBoardGroup = "GameAssets";
// The text fonts, apart from the round's groups: the program keeps this group loaded from start to
// end, so that screens outside rounds draw their texts too.
constexpr const char* kFontsGroup = "EXP_FONTS";

bool DefaultAssetsEncode(const Canvas& canvas, std::vector<uint8_t>& bytes)
{
    std::unique_ptr<ImageLib::Image> image = ImageLib::Image::Create(canvas.width, canvas.height);
    if (!image)
        return false;
    std::copy(canvas.pixels.begin(), canvas.pixels.end(), image->GetPixels());
    std::string encoded;
    if (!ImageLib::EncodePNG(*image, 0, encoded))
        return false;
    bytes.assign(encoded.begin(), encoded.end());
    return true;
}

// The upper-case id piece of a name ("red" -> "RED").
std::string DefaultAssetsUpper(const std::string& text)
{
    return UppercaseString(text);
}

// A configured gem's animated offer picture of a scale ("2x", "3x"): its file in the gem's
// content folder, and the resource id its configuration names it by.
std::string HarvestAnimationPath(const std::string& gem, const std::string& scale)
{
    return "content/" + gem + "/harvest_" + scale + ".vam";
}

std::string HarvestAnimationId(const std::string& gem, const std::string& scale)
{
    return AssetPathResolver::PathToResourceId("", HarvestAnimationPath(gem, scale));
}

// Collects the catalogue, stopping at the first picture that fails to encode.
class CatalogueBuilder {
public:
    CatalogueBuilder(std::vector<Asset>& assets, std::string& error, bool nextRelease)
        : mAssets(assets), mError(error), mNextRelease(nextRelease)
    {
    }

    bool Ok() const { return mError.empty(); }
    // The main menu's backdrop of the release being drawn.
    uint32_t MainMenuBackdrop() const { return mNextRelease ? kNextReleaseMenuBackdropColour : kMainMenuBackdropColour; }

    void Picture(const std::string& group, const std::string& path, AssetKind kind, const std::string& id,
                 const Canvas& canvas, int columns = 1, int rows = 1)
    {
        Asset asset;
        asset.group = group;
        asset.path = path;
        asset.kind = kind;
        asset.id = id;
        if (!id.empty())
            asset.manifestType = kind == AssetKind::Texture ? "Image" : "File";
        asset.columns = columns;
        asset.rows = rows;
        asset.width = canvas.width;
        asset.height = canvas.height;
        if (!DefaultAssetsEncode(canvas, asset.bytes) && mError.empty())
            mError = "cannot encode " + path;
        mAssets.push_back(std::move(asset));
    }

    void File(const std::string& group, const std::string& path, AssetKind kind, const std::string& id,
              const std::string& manifestType, std::vector<uint8_t> bytes)
    {
        Asset asset;
        asset.group = group;
        asset.path = path;
        asset.kind = kind;
        asset.id = id;
        asset.manifestType = manifestType;
        asset.bytes = std::move(bytes);
        mAssets.push_back(std::move(asset));
    }

private:
    std::vector<Asset>& mAssets;
    std::string& mError;
    bool mNextRelease;
};

// ---- plain pictures ----

// A soft round spot: bright in the middle, fading to nothing at the edge.
Canvas DefaultAssetsGlow(int size, uint32_t rgb, float hardness)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(1.0f), [rgb, hardness](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        const float alpha = std::clamp(std::pow(std::max(1.0f - d, 0.0f), hardness), 0.0f, 1.0f);
        return static_cast<uint32_t>(alpha * 255.0f) << 24 | rgb;
    });
    return canvas;
}

Canvas DefaultAssetsStarSpark(int size, uint32_t rgb)
{
    Canvas canvas = DefaultAssetsGlow(size, rgb, 2.0f);
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Polygon(4, 0.95f, 0.18f, 0.0f),
                      [rgb](float, float) { return 0xFF000000u | rgb; });
    return canvas;
}

// The board: an 8 x 8 checker of two dark blues with a lighter rim.
Canvas DefaultAssetsBoard(int cell)
{
    Canvas canvas(cell * 8, cell * 8);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = dark ? 0xE0102838u : 0xE0183848u;
        }
    return canvas;
}

Canvas DefaultAssetsFrame(int width, int height, int border, uint32_t argb)
{
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < border || y < border || x >= width - border || y >= height - border)
                canvas.pixels[static_cast<std::size_t>(y) * width + x] = argb;
    return canvas;
}

// The hint's bracket, drawn centred below a gem at some distance and turned to its other sides:
// a bar with two ticks towards the gem, all in the picture's top rows, so that the bracket hugs
// the gem although the picture's centre lies about a cell away.
Canvas DefaultAssetsHintBracket(int width, int height, int bar, uint32_t argb)
{
    Canvas canvas(width, height);
    for (int y = 0; y < 2 * bar; ++y)
        for (int x = 0; x < width; ++x)
            if (y >= bar || x < bar || x >= width - bar)
                canvas.pixels[static_cast<std::size_t>(y) * width + x] = argb;
    return canvas;
}

// A panel with rounded corners and a top-to-bottom shade.
Canvas DefaultAssetsPanel(int width, int height, uint32_t top, uint32_t bottom)
{
    Canvas canvas(width, height);
    const float ru = 0.2f * static_cast<float>(height) / static_cast<float>(width);
    GemArt::DrawShape(canvas, 0, 0, width, height,
                      [ru](float u, float v) {
                          const float cu = std::max(std::fabs(u) - (1.0f - ru), 0.0f) / ru;
                          const float cv = std::max(std::fabs(v) - 0.8f, 0.0f) / 0.2f;
                          return cu * cu + cv * cv <= 1.0f;
                      },
                      [top, bottom](float, float v) {
                          const float t = (v + 1.0f) * 0.5f;
                          auto mix = [t](uint32_t a, uint32_t b, int shift) {
                              const float x = static_cast<float>(a >> shift & 0xFF), y = static_cast<float>(b >> shift & 0xFF);
                              return static_cast<uint32_t>(x + (y - x) * t) << shift;
                          };
                          return mix(top, bottom, 24) | mix(top, bottom, 16) | mix(top, bottom, 8) | mix(top, bottom, 0);
                      });
    return canvas;
}

Canvas DefaultAssetsStrip(int size, int frames, const std::function<void(Canvas&, int x, int frame)>& draw)
{
    Canvas strip(size * frames, size);
    for (int frame = 0; frame < frames; ++frame)
        draw(strip, frame * size, frame);
    return strip;
}

Canvas DefaultAssetsCoin(int size, int frame)
{
    Canvas canvas(size, size);
    // The coin turns: its width follows the frame.
    const float squeeze = 0.35f + 0.65f * std::fabs(std::cos(static_cast<float>(frame) * std::numbers::pi_v<float> / 8.0f));
    GemArt::DrawShape(canvas, 0, 0, size, size,
                      [squeeze](float u, float v) { return (u / squeeze) * (u / squeeze) + v * v <= 0.7f; },
                      [](float u, float v) { return u + v < -0.3f ? 0xFFFFF0A0u : 0xFFF0C020u; });
    return canvas;
}

// The spinning coin's eight frames side by side, half a board cell high: the board's collected
// coins and the daily challenge's coin bursts.
constexpr int kCoinStripFrames = 8;

Canvas DefaultAssetsCoinStrip()
{
    return DefaultAssetsStrip(kGemCellSize / 2, kCoinStripFrames, [](Canvas& c, int x, int frame) {
        c.Paste(DefaultAssetsCoin(kGemCellSize / 2, frame), x, 0);
    });
}

Canvas DefaultAssetsCorner(int size, bool right, bool bottom)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size,
                      [right, bottom](float u, float v) {
                          const float x = right ? -u : u, y = bottom ? -v : v;
                          return (x < -0.55f && y < 0.9f) || (y < -0.55f && x < 0.9f);
                      },
                      [](float, float) { return 0xFFFFFFFFu; });
    return canvas;
}

// A button of two cells, up and pressed, with a gem mark on each.
Canvas DefaultAssetsGemButton(int size, int kind)
{
    Canvas canvas(size * 2, size);
    for (int cell = 0; cell < 2; ++cell) {
        GemArt::DrawShape(canvas, cell * size, 0, size, size, GemArt::Circle(0.95f),
                          [cell](float, float) { return cell == 0 ? 0xFF303848u : 0xFF606878u; });
        GemArt::DrawGem(canvas, cell * size + size / 10, size / 10, size * 8 / 10, 7, kind, 0);
    }
    return canvas;
}

Canvas DefaultAssetsBolt(int width, int height)
{
    Canvas canvas(width, height);
    GemArt::DrawShape(canvas, 0, 0, width, height,
                      [](float u, float v) { return std::fabs(u - 0.3f * std::sin(v * 6.0f)) < 0.18f; },
                      [](float u, float) { return std::fabs(u) < 0.1f ? 0xFFFFFFFFu : 0xFF90C8FFu; });
    return canvas;
}

// The announcements' pictures: the UI data's element name, the picture's id, the words and the
// panel's shade (top, bottom).
struct DefaultAssetsAnnouncement {
    const char* name;
    const char* id;
    const char* words;
    uint32_t top;
    uint32_t bottom;
};
constexpr DefaultAssetsAnnouncement kDefaultAssetsAnnouncements[] = {
    {"go", "IMAGE_GAME_TEXT_GO", "GO!", 0xFF40C040u, 0xFF207020u},
    {"1min", "IMAGE_GAME_TEXT_1MIN", "1 MINUTE", 0xFFF0A020u, 0xFFB06010u},
    {"timeup", "IMAGE_GAME_TEXT_TIMEUP", "TIME UP", 0xFFE04040u, 0xFF902020u},
};

// Block letters of 5 x 7 cells for the board's announcements ("GO!", "1 MINUTE", "TIME UP"):
// rows top first, '#' a lit cell. Characters without a glyph leave a gap.
const std::map<char, std::array<const char*, 7>>& DefaultAssetsGlyphs()
{
    static const std::map<char, std::array<const char*, 7>> glyphs = {
        {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ### "}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
        {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
        {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
        {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    };
    return glyphs;
}

// An announcement banner: a rounded panel with the words in block letters, each lit cell a
// square of `cell` pixels with a dark rim so that the words read over any gem.
Canvas DefaultAssetsBanner(const std::string& words, int cell, uint32_t top, uint32_t bottom)
{
    const int letterWidth = 6 * cell;
    const int width = static_cast<int>(words.size()) * letterWidth + 4 * cell;
    const int height = 11 * cell;
    Canvas canvas = DefaultAssetsPanel(width, height, top, bottom);
    const std::map<char, std::array<const char*, 7>>& glyphs = DefaultAssetsGlyphs();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto glyph = glyphs.find(words[i]);
        if (glyph == glyphs.end())
            continue;
        const int left = 2 * cell + static_cast<int>(i) * letterWidth + cell / 2;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                if (glyph->second[static_cast<std::size_t>(row)][column] != '#')
                    continue;
                const int x0 = left + column * cell, y0 = 2 * cell + row * cell;
                for (int y = y0; y < y0 + cell; ++y)
                    for (int x = x0; x < x0 + cell; ++x) {
                        const bool rim = x == x0 || y == y0 || x == x0 + cell - 1 || y == y0 + cell - 1;
                        canvas.pixels[static_cast<std::size_t>(y) * width + x] = rim ? 0xFF302010u : 0xFFFFFFFFu;
                    }
            }
    }
    return canvas;
}

// ---- particle effects ----

// The outline colour order of the effects' colour layers: red, white,
// green, yellow, purple, orange, blue (gem colours 1, 7, 4, 3, 6, 2, 5).
uint32_t DefaultAssetsLayerColour(int layer)
{
    static const int gemColours[] = {1, 7, 4, 3, 6, 2, 5};
    return GemArt::BaseColour(gemColours[((layer % 7) + 7) % 7]);
}

Tavo::WEmitter DefaultAssetsEmitter(const std::string& name, uint32_t rgb, float number, float velocity,
                                    bool tinted = false)
{
    Tavo::WEffect base = Tavo::SimpleEffect(number, 0.8f);
    Tavo::WEmitter emitter = base.layers[0].emitters[0];
    emitter.name = name;
    emitter.tint[0] = static_cast<int32_t>(rgb >> 16 & 0xFF);
    emitter.tint[1] = static_cast<int32_t>(rgb >> 8 & 0xFF);
    emitter.tint[2] = static_cast<int32_t>(rgb & 0xFF);
    emitter.curves[Tavo::EC_Velocity] = Tavo::WCurve::Constant(velocity);
    // A tinted emitter draws its particles wholly in its tint (the white sparkle turns its colour).
    if (tinted)
        emitter.curves[Tavo::EC_TintStrength] = Tavo::WCurve::Constant(1.0f);
    return emitter;
}

// An effect whose layers each hold the named emitters, tinted by the
// layer's colour; with `extraLayer` a last untinted layer of that name. An
// empty `texture` writes the self-contained form, its picture inside the file
// (for the engine layer's particle files, which are read by name alone).
// Without `tinted` the layers carry their colour but draw the plain picture.
std::vector<uint8_t> DefaultAssetsLayeredEffect(int colourLayers, const std::vector<std::string>& emitters,
                                                const std::string& extraLayer, float number, float velocity,
                                                const std::string& texture, bool tinted = false)
{
    Tavo::WEffect fx = Tavo::SimpleEffect(number, 0.8f, texture);
    if (texture.empty()) {
        const Canvas spark = DefaultAssetsStarSpark(16, 0xFFFFFF);
        fx.compact = false;
        fx.textures[0].frames.push_back(Tavo::WFrame{spark.width, spark.height, 32, spark.pixels});
    }
    fx.layers.clear();
    for (int layer = 0; layer < colourLayers; ++layer) {
        Tavo::WLayer written;
        written.name = std::to_string(layer);
        for (const std::string& name : emitters)
            written.emitters.push_back(
                DefaultAssetsEmitter(name, DefaultAssetsLayerColour(layer), number, velocity, tinted));
        fx.layers.push_back(written);
    }
    if (!extraLayer.empty()) {
        Tavo::WLayer written;
        written.name = extraLayer;
        written.emitters.push_back(DefaultAssetsEmitter("Sparks", 0xFFFFFF, number, velocity));
        fx.layers.push_back(written);
    }
    return Tavo::WriteEffectFile(fx);
}

// A one-layer burst in the engine layer's self-contained form: stars of one colour (0xRRGGBB)
// thrown out all round, larger than the layered effects' sparks so that a burst over a menu reads.
std::vector<uint8_t> DefaultAssetsBurstEffect(uint32_t rgb, float number, float velocity, float size, float frames,
                                              float stripWidth = 0.0f, float stripHeight = 0.0f)
{
    Tavo::WEffect fx = Tavo::SimpleEffect(number, 0.8f, "");
    // The effect file's pictures hold red and blue the other way round from a canvas.
    const Canvas spark = DefaultAssetsStarSpark(16, (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
    fx.compact = false;
    fx.textures[0].frames.push_back(Tavo::WFrame{spark.width, spark.height, 32, spark.pixels});
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Size] = Tavo::WCurve::Constant(size);
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_SizeY] = Tavo::WCurve::Constant(size);
    fx.layers.clear();
    Tavo::WLayer layer;
    layer.name = "Burst";
    layer.emitters.push_back(DefaultAssetsEmitter("Burst", rgb, number, velocity));
    // From the node's own point, all round; or from anywhere in a strip centred on it.
    layer.emitters.back().position = {{0, 0.0f, 0.0f}};
    if (stripWidth > 0.0f && stripHeight > 0.0f) {
        fx.width = static_cast<int32_t>(stripWidth);
        fx.height = static_cast<int32_t>(stripHeight);
        layer.emitters.back().shape = 3;  // the whole box
        layer.emitters.back().curves[Tavo::EC_Width] = Tavo::WCurve::Constant(stripWidth);
        layer.emitters.back().curves[Tavo::EC_Height] = Tavo::WCurve::Constant(stripHeight);
    }
    layer.emitters.back().curves[Tavo::EC_EmissionRange] = Tavo::WCurve::Constant(360.0f);
    // A burst: it throws for its first `frames` frames (30 a second) and then lets them fly out.
    layer.emitters.back().curves[Tavo::EC_Activity] = Tavo::WCurve{{0.0f, 1.0f}, {frames, 1.0f}, {frames + 0.5f, 0.0f}};
    // A long stream outlasts the effect's usual length, at whose end it would stop throwing.
    fx.lastFrame = std::max(fx.lastFrame, static_cast<int32_t>(frames) + 1);
    fx.layers.push_back(layer);
    return Tavo::WriteEffectFile(fx);
}

// The harvest offer's sparkles: white stars darting out from the gem's middle in every direction
// for three seconds, out past its square, their picture inside the file.
std::vector<uint8_t> DefaultAssetsOfferSparkles()
{
    Tavo::WEffect fx = Tavo::SimpleEffect(60.0f, 0.7f, "");
    const Canvas spark = DefaultAssetsStarSpark(16, 0xFFF8E0);
    fx.compact = false;
    fx.textures[0].frames.push_back(Tavo::WFrame{spark.width, spark.height, 32, spark.pixels});
    Tavo::WEmitter& emitter = fx.layers[0].emitters[0];
    emitter.position = {{0, 0.0f, 0.0f}};
    emitter.curves[Tavo::EC_Velocity] = Tavo::WCurve::Constant(5.0f);
    Tavo::WParticleType& particle = fx.emitterTypes[0].types[0];
    // Its own spawn curves: the whole round of directions.
    particle.useOwnSpawnCurves = true;
    particle.curves[Tavo::PTC_Size] = Tavo::WCurve::Constant(10.0f);
    particle.curves[Tavo::PTC_SizeY] = Tavo::WCurve::Constant(10.0f);
    return Tavo::WriteEffectFile(fx);
}

// Twinkling white stars all over a `width` x `height` box, for as long as the effect plays: each
// grows in and fades out where it was born, drifting a little. The star is the picture `star`
// beside the file.
std::vector<uint8_t> DefaultAssetsAreaSparkles(int width, int height, const std::string& star)
{
    Tavo::WEffect fx = Tavo::SimpleEffect(5.0f, 0.9f, star);
    fx.width = width;
    fx.height = height;
    Tavo::WEmitter& emitter = fx.layers[0].emitters[0];
    emitter.shape = 3;  // the whole box
    emitter.position = {{0, static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f}};
    emitter.curves[Tavo::EC_Width] = Tavo::WCurve::Constant(static_cast<float>(width));
    emitter.curves[Tavo::EC_Height] = Tavo::WCurve::Constant(static_cast<float>(height));
    Tavo::WParticleType& particle = fx.emitterTypes[0].types[0];
    particle.curves[Tavo::PTC_Size] = Tavo::WCurve::Constant(14.0f);
    particle.curves[Tavo::PTC_SizeY] = Tavo::WCurve::Constant(14.0f);
    particle.curves[Tavo::PTC_Velocity] = Tavo::WCurve::Constant(6.0f);
    particle.curves[Tavo::PTC_WidthOverLife] = Tavo::WCurve{{0.0f, 0.3f}, {0.4f, 1.0f}, {1.0f, 0.5f}};
    particle.curves[Tavo::PTC_HeightOverLife] = Tavo::WCurve{{0.0f, 0.3f}, {0.4f, 1.0f}, {1.0f, 0.5f}};
    particle.alphaPoints = {{0, 0.0f}, {255, 0.3f}, {255, 0.6f}, {0, 1.0f}};
    return Tavo::WriteEffectFile(fx);
}

// ---- animations ----

// A one-image animation: the image grows from the middle for `frames` frames, as the flame gem's
// creation and explosion bursts. Its last frame is a stop: the animation ends there and tells its
// listener, so the board effect playing it ends too. A burst that started over would stay on the
// board, over the gems, for the rest of the round. With `grow` 0 the image stands still, centred
// on the animation's place (the finishers' preview).
std::vector<uint8_t> DefaultAssetsBurst(const std::string& image, int size, int frames, int grow = 1)
{
    Tavo::AnimFileWriter w;
    w.Header(6, size, size).I16(1).Image(image, -size / 2, -size / 2).I16(0).U8(1).Sprite("main", 30, frames, 0, frames);
    for (int frame = 0; frame < frames; ++frame) {
        const bool first = frame == 0;
        const int stop = frame == frames - 1 ? 0x10 : 0;
        w.U8(static_cast<uint8_t>((first ? (0x02 | 0x04 | 0x08) : 0x04) | stop));
        if (first)
            w.U8(1).AddImageObject(1, 0);
        w.U8(1).MoveTo(1, (size / 2 - frame) * grow, (size / 2 - frame) * grow);
        if (first)
            w.Str("burst");
    }
    w.U8(0).U8(0x10);
    return w.bytes;
}

// The finishers' board frame: the band from the left edge and the glint over it, which runs from
// just left of the band to its right end in the animation's frames and starts over (no stop).
std::vector<uint8_t> MakeFinisherBoardFrameAnimation()
{
    const int width = kFinisherBoardFrameWidth;
    const int height = kFinisherBoardFrameHeight;
    const int glint = kFinisherBoardFrameGlintWidth;
    const int frames = kFinisherBoardFrameFrames;
    Tavo::AnimFileWriter w;
    w.Header(6, width, height).I16(2);
    w.Image("finisher_frame_band", 0, -height / 2).Image("finisher_frame_glint", 0, -height / 2);
    w.I16(0).U8(1).Sprite("main", 30, frames, 0, frames);
    for (int frame = 0; frame < frames; ++frame) {
        const bool first = frame == 0;
        w.U8(first ? 0x02 | 0x04 : 0x04);
        if (first)
            w.U8(2).AddImageObject(1, 0).AddImageObject(2, 1);
        const int x = -glint + (width + glint) * frame / frames;
        if (first)
            w.U8(2).MoveTo(1, 0, 0).MoveTo(2, x, 0);
        else
            w.U8(1).MoveTo(2, x, 0);
    }
    return w.bytes;
}

// One square picture turning about the middle of a `width` x `height` animation, `degrees` in
// `frames` frames at 30 a second, over and over: a turn by the rays' own spacing looks seamless.
std::vector<uint8_t> DefaultAssetsTurningPicture(const std::string& image, int size, int width, int height, int frames,
                                                 float degrees)
{
    Tavo::AnimFileWriter w;
    w.Header(6, width, height)
        .I16(1)
        .Image(image, -size / 2, -size / 2)
        .I16(0)
        .U8(1)
        .Sprite("main", 30, frames, 0, frames);
    for (int frame = 0; frame < frames; ++frame) {
        const bool first = frame == 0;
        w.U8(first ? 0x02 | 0x04 : 0x04);
        if (first)
            w.U8(1).AddImageObject(1, 0);
        const double angle = degrees * std::numbers::pi / 180.0 * frame / frames;
        const auto c = static_cast<int32_t>(std::cos(angle) * 65536.0),
                   s = static_cast<int32_t>(std::sin(angle) * 65536.0);
        w.U8(1).U16(0x1000u | 0x0800u | 1u).I32(c).I32(s).I32(-s).I32(c);
        w.I32(width / 2 * 20).I32(height / 2 * 20);
    }
    return w.bytes;
}

// ---- sprite sheet ----

std::string DefaultAssetsSheetJson(const std::vector<std::pair<std::string, std::array<int, 4>>>& frames, int width,
                                   int height)
{
    std::ostringstream out;
    out << "{\"frames\": [";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& [name, rect] = frames[i];
        out << (i ? ", " : "") << "{\"name\": \"" << name << "\", \"rect\": [" << rect[0] << ", " << rect[1] << ", "
            << rect[2] << ", " << rect[3] << "]}";
    }
    out << "], \"textureSize\": [" << width << ", " << height << "]}";
    return out.str();
}

// The file store takes only absolute paths without a root; the font folder may be given relative.
bool DefaultAssetsReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code code;
    return DiskFileStore().ReadWholeFile(std::filesystem::absolute(path, code).string(), bytes) && !bytes.empty();
}

std::string DefaultAssetsPathWithoutExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

void DefaultAssetsGems(CatalogueBuilder& out)
{
    const int size = kGemCellSize;
    for (int colour = GemArt::kFirstColour; colour <= GemArt::kLastColour; ++colour) {
        const std::string name = GemArt::ColourName(colour);
        out.Picture(kGemsGroup, "images/gems/" + name + "_strip.png", AssetKind::Texture,
                    "game_assets." + name + "_strip", GemArt::MakeGemStrip(size, colour, true),
                    GemArt::kStripFrames, 1);
        out.Picture(kGemsGroup, "images/gems/" + name + "_noshadow.png", AssetKind::Texture,
                    "game_assets.dudu_noshadow." + name, GemArt::MakeGemStrip(size, colour, false),
                    GemArt::kStripFrames, 1);
    }
    out.Picture(kGemsGroup, "images/gems/specials.png", AssetKind::Texture, "game_assets.specials",
                GemArt::MakeSpecialsSheet(size), GemArt::kKindCount, GemArt::kLastColour);
    out.Picture(kGemsGroup, "images/gems/hypercube_strip.png", AssetKind::Texture, "game_assets.hcube_strip",
                DefaultAssetsStrip(size, GemArt::kStripFrames,
                                   [](Canvas& c, int x, int frame) { GemArt::DrawGem(c, x, 0, kGemCellSize, 1, 4, frame); }),
                GemArt::kStripFrames, 1);
    out.Picture(kGemsGroup, "images/gems/coin_strip.png", AssetKind::Texture, "game_assets.coin_strip",
                DefaultAssetsCoinStrip(), kCoinStripFrames, 1);
    out.Picture(kGemsGroup, "images/gems/selection.png", AssetKind::Texture, "game_assets.g_sel",
                DefaultAssetsFrame(size, size, 4, 0xFFFFFFFFu));
    out.Picture(kGemsGroup, "images/gems/hint_bracket.png", AssetKind::Texture, "game_assets.hint.bottom",
                DefaultAssetsHintBracket(size * 5 / 8, size * 5 / 4, size / 10, 0xFFFFF060u));
    out.Picture(kGemsGroup, "images/gems/detonator_button.png", AssetKind::Texture, "game_assets.detonator",
                DefaultAssetsGemButton(size, 6), 2, 1);
    out.Picture(kGemsGroup, "images/gems/scramble_button.png", AssetKind::Texture, "game_assets.scramble",
                DefaultAssetsGemButton(size, 7), 2, 1);
}

void DefaultAssetsEffects(CatalogueBuilder& out)
{
    // Images the board's own effects draw by id.
    out.Picture(kEffectsGroup, "images/fx/sparkle.png", AssetKind::Texture, "IMAGE_SPARKLE",
                DefaultAssetsStarSpark(32, 0xFFFFFF));
    out.Picture(kEffectsGroup, "images/fx/sparklet.png", AssetKind::Texture, "IMAGE_SPARKLET",
                DefaultAssetsStarSpark(16, 0xFFF8C0));
    out.Picture(kEffectsGroup, "images/fx/fireparticle.png", AssetKind::Texture, "IMAGE_FIREPARTICLE",
                DefaultAssetsGlow(32, 0xFF8020, 1.5f));
    out.Picture(kEffectsGroup, "images/fx/steam.png", AssetKind::Texture, "IMAGE_FX_STEAM",
                DefaultAssetsGlow(64, 0xE0E0E0, 2.5f));
    out.Picture(kEffectsGroup, "images/fx/hyperflare_line.png", AssetKind::Texture, "IMAGE_EXPORT_HYPERFLARELINE",
                DefaultAssetsBolt(16, 128));
    Canvas ring(128, 128);
    GemArt::DrawShape(ring, 0, 0, 128, 128, GemArt::Ring(0.8f, 0.95f), [](float, float) { return 0xFFC0E8FFu; });
    out.Picture(kEffectsGroup, "images/fx/hyperflare_ring.png", AssetKind::Texture, "IMAGE_EXPORT_HYPERFLARERING",
                ring);
    const char* corners[] = {"TL", "TR", "BL", "BR"};
    for (int i = 0; i < 4; ++i)
        out.Picture(kEffectsGroup, std::string("images/fx/corner_") + corners[i] + ".png", AssetKind::Texture,
                    std::string("IMAGE_UI_CORNER_") + corners[i], DefaultAssetsCorner(24, i % 2 == 1, i >= 2));
    // The UI library's scroll indicator: a round white dot whose halves are a bar's caps and whose
    // middle line is stretched along it, tinted by the scroller's fade. It stands with the text
    // fonts in the group the program keeps loaded, as its scrollers are pages outside rounds.
    out.Picture(kFontsGroup, "images/ui/scroll_indicator.png", AssetKind::Texture, "IMAGE_EXPORT_SCROLL_INDICATOR", [] {
        Canvas dot(12, 12);
        GemArt::DrawShape(dot, 0, 0, 12, 12, GemArt::Circle(0.95f), [](float, float) { return 0xE0FFFFFFu; });
        return dot;
    }());
    // The statistics graph's dots and lines, in each player's colour: kept loaded with the scroll
    // indicator, as the statistics screen is a page outside rounds.
    struct GraphArt {
        const char* id;
        const char* file;
        int size;
        uint32_t colour;
        bool round;
    };
    for (const GraphArt& art :
         {GraphArt{kStatsGraphDotYou, "graph_dot_you", kStatsGraphDotSize, kStatsGraphYouColour, true},
          GraphArt{kStatsGraphDotThem, "graph_dot_them", kStatsGraphDotSize, kStatsGraphThemColour, true},
          GraphArt{kStatsGraphLineYou, "graph_line_you", kStatsGraphLineSize, kStatsGraphYouColour, false},
          GraphArt{kStatsGraphLineThem, "graph_line_them", kStatsGraphLineSize, kStatsGraphThemColour, false}}) {
        Canvas picture(art.size, art.size);
        if (art.round)
            GemArt::DrawShape(picture, 0, 0, art.size, art.size, GemArt::Circle(0.95f),
                              [colour = art.colour](float, float) { return colour; });
        else
            picture.Fill(art.colour);
        out.Picture(kFontsGroup, std::string("images/ui/") + art.file + ".png", AssetKind::Texture, art.id, picture);
    }
    // The board's announcements, drawn over its centre as ".game_text.<name>" of the UI data.
    for (const DefaultAssetsAnnouncement& banner : kDefaultAssetsAnnouncements)
        out.Picture(kEffectsGroup, std::string("images/fx/game_text_") + banner.name + ".png", AssetKind::Texture,
                    banner.id, DefaultAssetsBanner(banner.words, 8, banner.top, banner.bottom));
    out.Picture(kEffectsGroup, "images/fx/lightning.png", AssetKind::Texture, "IMAGE_LIGHTNING", DefaultAssetsBolt(32, 256));
    for (const char* part : {"tex", "main", "center", "blur"})
        out.Picture(kEffectsGroup, std::string("images/fx/lightning_") + part + ".png", AssetKind::Texture,
                    std::string("IMAGE_LIGHTNING_") + DefaultAssetsUpper(part), DefaultAssetsBolt(32, 256));
    // The tutorial's arrow points left, at a gem on its left; the game screen turns it for the others.
    out.Picture(kEffectsGroup, "images/fx/tip_arrow.png", AssetKind::Texture, "IMAGE_TIP_ARROW", [] {
        Canvas arrow(48, 48);
        GemArt::DrawShape(arrow, 0, 0, 48, 48, GemArt::Polygon(3, 0.9f, 0.0f, std::numbers::pi_v<float>),
                          [](float, float) { return 0xFFFFE040u; });
        return arrow;
    }());

    // The particle effects and the pictures they name (beside them, by file name).
    out.Picture(kEffectsGroup, "particles/sparkle.png", AssetKind::Texture, "", DefaultAssetsStarSpark(32, 0xFFFFFF));
    out.Picture(kEffectsGroup, "particles/glow.png", AssetKind::Texture, "", DefaultAssetsGlow(32, 0xFFFFFF, 1.2f));
    // Star gems: eight colour layers (the front effect uses 0 to 6, the back
    // 1 to 7) with a glow and a star emitter each, and a "Top" layer. The star
    // gems', multipliers' and hypercubes' colour layers draw in their colours.
    out.File(kEffectsGroup, "particles/stargem.vpf", AssetKind::Effect, "PIEFFECT_STARGEM", "PIEffect",
             DefaultAssetsLayeredEffect(8, {"Glow", "Stars"}, "Top", 6.0f, 20.0f, "sparkle.png", true));
    out.File(kEffectsGroup, "particles/multiplier.vpf", AssetKind::Effect, "PIEFFECT_MULTIPLIER", "PIEffect",
             DefaultAssetsLayeredEffect(8, {"Ring"}, "", 8.0f, 10.0f, "glow.png", true));
    out.File(kEffectsGroup, "particles/hypercube.vpf", AssetKind::Effect, "PIEFFECT_HYPERCUBE", "PIEffect",
             DefaultAssetsLayeredEffect(7, {"Sparks"}, "", 4.0f, 30.0f, "sparkle.png", true));
    out.File(kEffectsGroup, "particles/hintflash.vpf", AssetKind::Effect, "PIEFFECT_HINTFLASH", "PIEffect",
             DefaultAssetsLayeredEffect(1, {"Flash"}, "", 10.0f, 15.0f, "sparkle.png"));
    out.File(kEffectsGroup, "particles/horseshoe.vpf", AssetKind::Effect, "PIEFFECT_HORSESHOE", "PIEffect",
             DefaultAssetsLayeredEffect(1, {"Sparks"}, "", 12.0f, 40.0f, "sparkle.png"));
    // The sparkle that follows a gem holding a coin.
    out.File(kEffectsGroup, "particles/coinsparkle.vpf", AssetKind::Effect, "PIEFFECT_COINSPARKLE", "PIEffect",
             DefaultAssetsLayeredEffect(1, {"Sparkle"}, "", 5.0f, 12.0f, "sparkle.png"));

    // The render effect, beside the particle effects of the game core.
    out.File(kEffectsGroup, kTintEffectPath, AssetKind::Data, kTintEffectId, "RenderEffect", MakeTintEffect());
    // The mesh and its picture, beside the render effect.
    out.File(kEffectsGroup, kMeshPath, AssetKind::Data, kMeshId, "File", MakeDefaultMesh());
    out.Picture(kEffectsGroup, kMeshTexturePath, AssetKind::Texture, "", [] {
        Canvas picture(kMeshTextureWidth, kMeshTextureHeight);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels[static_cast<size_t>(y) * picture.width + x] =
                    x < picture.width / 2 ? kMeshTextureLeftColour : kMeshTextureRightColour;
        return picture;
    }());

    // The portal the Voz'e Vor's head comes out of.
    out.File(kEffectsGroup, kVozeVorPortalEffectPath, AssetKind::Effect, kVozeVorPortalEffect, "PIEffect",
             MakeVozeVorPortalEffect());
    // The fire the Dazuzuz Azuri's mascot burns in at the end of its round.
    // It ships in the gem's own group, with a copy of the glow its particles name beside it.
    out.File(kDazuzuzAzuriArtGroup, kPhoenixFireEffectPath, AssetKind::Effect, kPhoenixFireEffect, "PIEffect",
             MakePhoenixFireEffect());
    out.Picture(kDazuzuzAzuriArtGroup, "particles/phoenix/glow.png", AssetKind::Texture, "",
                DefaultAssetsGlow(32, 0xFFFFFF, 1.2f));

    // The blazing steed's horseshoe, which grows and fades where the steed explodes.
    out.Picture(kEffectsGroup, "images/fx/horseshoe.png", AssetKind::Texture, "IMAGE_HORSESHOE", MakeHorseshoe(64));

    // The flame gem's bursts.
    out.Picture(kEffectsGroup, "anims/flame_ring.png", AssetKind::Texture, "", [] {
        Canvas flame(64, 64);
        GemArt::DrawShape(flame, 0, 0, 64, 64, GemArt::Ring(0.5f, 0.95f), [](float u, float v) {
            const float d = std::sqrt(u * u + v * v);
            return static_cast<uint32_t>(std::clamp(1.3f - d, 0.0f, 1.0f) * 255.0f) << 24 | 0xFF9020u;
        });
        return flame;
    }());
    out.File(kEffectsGroup, "anims/flame_gem_creation.vam", AssetKind::Animation, "VEXANIM_FLAME_GEM_CREATION",
             "VexAnim", DefaultAssetsBurst("flame_ring", 64, 12));
    out.File(kEffectsGroup, "anims/flame_gem_explosion.vam", AssetKind::Animation, "VEXANIM_FLAME_GEM_EXPLOSION",
             "VexAnim", DefaultAssetsBurst("flame_ring", 64, 20));
    // The finishers' board frame (its band and the glint that runs along it) and their preview: still
    // pictures of one colour each.
    const auto solid = [](int width, int height, unsigned colour) {
        Canvas picture(width, height);
        picture.Fill(colour);
        return picture;
    };
    out.Picture(kEffectsGroup, "anims/finisher_frame_band.png", AssetKind::Texture, "",
                solid(kFinisherBoardFrameWidth, kFinisherBoardFrameHeight, kFinisherBoardFrameColour));
    out.Picture(kEffectsGroup, "anims/finisher_frame_glint.png", AssetKind::Texture, "",
                solid(kFinisherBoardFrameGlintWidth, kFinisherBoardFrameHeight, kFinisherBoardFrameGlintColour));
    out.File(kEffectsGroup, "anims/finisher_board_frame.vam", AssetKind::Animation, kFinisherBoardFrameAnim, "VexAnim",
             MakeFinisherBoardFrameAnimation());
    out.Picture(kEffectsGroup, "anims/finisher_preview.png", AssetKind::Texture, "",
                solid(kFinisherPreviewSize, kFinisherPreviewSize, kFinisherPreviewColour));
    out.File(kEffectsGroup, "anims/finisher_preview.vam", AssetKind::Animation, kFinisherPreviewAnim, "VexAnim",
             DefaultAssetsBurst("finisher_preview", kFinisherPreviewSize, kFinisherPreviewFrames, 0));
    // The token gems' burst: a solid ring of its own colour, growing for half a second.
    out.Picture(kEffectsGroup, "anims/token_ring.png", AssetKind::Texture, "", [] {
        Canvas ring(64, 64);
        GemArt::DrawShape(ring, 0, 0, 64, 64, GemArt::Ring(0.45f, 0.95f),
                          [](float, float) { return static_cast<uint32_t>(kTokenExplosionColour); });
        return ring;
    }());
    out.File(kEffectsGroup, "anims/token_explosion.vam", AssetKind::Animation, kTokenExplosionAnim, "VexAnim",
             DefaultAssetsBurst("token_ring", 64, 30));
    // The configured gems' blast, grown the same way in its own colour.
    out.Picture(kEffectsGroup, "anims/dynamic_gem_ring.png", AssetKind::Texture, "", [] {
        Canvas ring(64, 64);
        GemArt::DrawShape(ring, 0, 0, 64, 64, GemArt::Ring(0.45f, 0.95f),
                          [](float, float) { return static_cast<uint32_t>(kDynamicGemExplosionColour); });
        return ring;
    }());
    out.File(kEffectsGroup, "anims/dynamic_gem_explosion.vam", AssetKind::Animation, kDynamicGemExplosionAnim,
             "VexAnim", DefaultAssetsBurst("dynamic_gem_ring", 64, 30));
    // The kangaroo's punch lands on each hit gem with a yellow star.
    out.Picture(kEffectsGroup, "anims/kpow.png", AssetKind::Texture, "", DefaultAssetsStarSpark(64, 0xFFE040));
    out.File(kEffectsGroup, "anims/zirorovor_kpow.vam", AssetKind::Animation, "VEXANIM_ZIROROVOR_KPOW", "VexAnim",
             DefaultAssetsBurst("kpow", 64, 14));
    // The Ziror Ovor's kangaroo, belt, burst and tip, which its scene's elements play.
    for (ZirorOvorAnimationPicture& picture : MakeZirorOvorAnimationPictures())
        out.Picture(kEffectsGroup, picture.path, AssetKind::Texture, "", picture.canvas);
    for (ZirorOvorAnimationFile& anim : MakeZirorOvorAnimations())
        out.File(kEffectsGroup, anim.path, AssetKind::Animation, anim.id, "VexAnim", anim.bytes);
    // The configured gems' end-of-round show.
    out.Picture(kEffectsGroup, kPrestigeShowPicturePath, AssetKind::Texture, "", MakePrestigeShowPicture());
    out.File(kEffectsGroup, kPrestigeShowAnimPath, AssetKind::Animation, kPrestigeShowAnim, "VexAnim",
             MakePrestigeShowAnimation());
    // The token gems' gacha show.
    for (GachaShowPicture& picture : MakeGachaShowPictures())
        out.Picture(kEffectsGroup, picture.path, AssetKind::Texture, "", picture.canvas);
    out.File(kEffectsGroup, kGachaShowAnimPath, AssetKind::Animation, kGachaShowAnim, "VexAnim",
             MakeGachaShowAnimation());
}

// The gem kind that marks a boost on its icons.
int DefaultAssetsBoostPiece(const std::string& boost)
{
    if (boost == "Detonator") return 6;
    if (boost == "ExtraTime") return 2;
    if (boost == "Multiplier") return 4;
    if (boost == "Mystery") return 5;
    if (boost == "Gemerator")
        return 1;
    if (boost == "RGDash")
        return 3;
    return 7;
}

// A boost's icon: its piece on a disc of the given colour, the piece dimmed by `light`.
void DefaultAssetsBoostIcon(Canvas& into, int x, int y, int icon, int piece, uint32_t disc, float light)
{
    GemArt::DrawShape(into, x, y, icon, icon, GemArt::Circle(0.96f), [disc](float, float) { return disc; });
    Canvas drawn(icon, icon);
    GemArt::DrawGem(drawn, icon / 8, icon / 8, icon * 3 / 4, 7, piece, 0);
    auto dim = [light](uint32_t channel) { return static_cast<uint32_t>(static_cast<float>(channel) * light); };
    for (int py = 0; py < icon; ++py) {
        for (int px = 0; px < icon; ++px) {
            const uint32_t p = drawn.At(px, py);
            into.Blend(x + px, y + py, (p & 0xFF000000u) | dim(p >> 16 & 0xFF) << 16 | dim(p >> 8 & 0xFF) << 8 | dim(p & 0xFF),
                       1.0f);
        }
    }
}

void DefaultAssetsBoardAndHud(CatalogueBuilder& out)
{
    const int cell = kGemCellSize;
    out.Picture(kBoardGroup, "images/board/board.png", AssetKind::Texture, "IMAGE_BOARD_BACK", DefaultAssetsBoard(cell));
    out.Picture(kBoardGroup, "images/board/frame.png", AssetKind::Texture, "IMAGE_BOARD_FRAME",
                DefaultAssetsFrame(cell * 8 + 16, cell * 8 + 16, 8, 0xFF3C6478u));

    // Pictures the engine layer's layouts name by file.
    auto picture = [&out](const std::string& path, const Canvas& canvas) {
        out.Picture(kBoardGroup, path, AssetKind::Picture, AssetPathResolver::PathToResourceId("", path), canvas);
    };
    picture("_Game/Game_Panel_Header_BG.png", DefaultAssetsPanel(640, 160, 0xF0204858u, 0xF0102838u));
    picture("_Game/Game_Panel_Footer_BG.png", DefaultAssetsPanel(640, 200, 0xF0102838u, 0xF0204858u));
    picture("_Game/Panel_ScoreBar.png", DefaultAssetsPanel(300, 64, 0xFF303C50u, 0xFF1C2430u));
    picture("_Game/Panel_TimerBar.png", DefaultAssetsPanel(560, 32, 0xFF1C2430u, 0xFF101418u));
    picture("_Game/LoadingBar_GameTime.png", DefaultAssetsPanel(560, 32, 0xFFFAC72Eu, 0xFFD09010u));
    picture("_Game/Button_Pause.png", [] {
        Canvas button = DefaultAssetsPanel(72, 72, 0xFF405870u, 0xFF28384Au);
        GemArt::DrawShape(button, 0, 0, 72, 72, [](float u, float v) {
            return std::fabs(v) < 0.45f && ((u > -0.35f && u < -0.1f) || (u > 0.1f && u < 0.35f));
        }, [](float, float) { return 0xFFFFFFFFu; });
        return button;
    }());
    picture("_Game/Icon_Coin.png", DefaultAssetsCoin(48, 0));
    picture("_Game/Boost_Image_Gembacker.png", DefaultAssetsGlow(96, 0x80C0FF, 0.8f));
    // The boost slot in each of its states: one frame colour per state.
    const std::pair<const char*, uint32_t> boostStates[] = {
        {"Active", 0xFF40A0F0u},      {"Active_Gembacker", 0xFF2870C0u}, {"Inactive", 0xFF606870u},
        {"NoProc", 0xFF505860u},      {"Press", 0xFF80C8FFu},            {"Proc", 0xFFF0C040u},
        {"SuperCharge", 0xFFF06030u}, {"SuperChargePress", 0xFFFF9060u}, {"Unavailable", 0xFF303438u},
    };
    for (const auto& [state, stateColour] : boostStates) {
        const uint32_t rim = stateColour;
        Canvas slot(112, 112);
        GemArt::DrawShape(slot, 0, 0, 112, 112, GemArt::Circle(0.96f), [rim](float, float) { return rim; });
        GemArt::DrawShape(slot, 0, 0, 112, 112, GemArt::Circle(0.8f), [](float, float) { return 0xFF182028u; });
        picture(std::string("_Game/Boost_Image_") + state + ".png", slot);
    }

    // A sprite sheet of the HUD's small pieces, in the engine layer's sheet form.
    const int piece = 48;
    Canvas sheet(piece * 4, piece);
    sheet.Paste(DefaultAssetsCoin(piece, 0), 0, 0);
    GemArt::DrawGem(sheet, piece, 0, piece, 5, 3, 0);
    sheet.Paste(DefaultAssetsStarSpark(piece, 0xFFFFFF), piece * 2, 0);
    sheet.Paste(DefaultAssetsGlow(piece, 0xF0C020, 1.0f), piece * 3, 0);
    out.Picture(kBoardGroup, "_Game/GameHud.png", AssetKind::Picture,
                AssetPathResolver::PathToResourceId("", "_Game/GameHud.png"), sheet, 4, 1);
    const std::string json = DefaultAssetsSheetJson({{"Coin.png", {0, 0, piece, piece}},
                                                     {"Gem.png", {piece, 0, piece, piece}},
                                                     {"Spark.png", {piece * 2, 0, piece, piece}},
                                                     {"Glow.png", {piece * 3, 0, piece, piece}}},
                                                    sheet.width, sheet.height);
    out.File(kBoardGroup, "_Game/GameHud.json", AssetKind::Data,
             AssetPathResolver::PathToResourceId("", "_Game/GameHud.json"), "File",
             std::vector<uint8_t>(json.begin(), json.end()));

    // The boost icons: each boost's piece on a disc whose colour tells the slot's look; an icon
    // that cannot be pressed now is drawn dimmer.
    auto lookStyle = [](const std::string& look) -> std::pair<uint32_t, float> {
        if (look == "active") return {0xFF3890E0u, 1.0f};
        if (look == "press") return {0xFF90D0FFu, 1.0f};
        if (look == "inactive") return {0xFF505860u, 0.7f};
        return {0xFF303438u, 0.45f};
    };
    const std::vector<std::string>& boosts = BoostIconNames();
    const std::vector<std::string>& looks = BoostIconLooks();
    const int icon = kBoostIconSize;
    Canvas icons(icon * static_cast<int>(looks.size()), icon * static_cast<int>(boosts.size()));
    std::vector<std::pair<std::string, std::array<int, 4>>> iconFrames;
    for (std::size_t b = 0; b < boosts.size(); ++b) {
        const int piece = DefaultAssetsBoostPiece(boosts[b]);
        for (std::size_t l = 0; l < looks.size(); ++l) {
            const int x = static_cast<int>(l) * icon;
            const int y = static_cast<int>(b) * icon;
            const std::pair<uint32_t, float> style = lookStyle(looks[l]);
            DefaultAssetsBoostIcon(icons, x, y, icon, piece, style.first, style.second);
            iconFrames.push_back({BoostIconFrame(boosts[b], looks[l]), {x, y, icon, icon}});
        }
    }
    const std::string iconPicture = DefaultAssetsPathWithoutExtension(kBoostIconSheet) + ".png";
    out.Picture(kBoardGroup, iconPicture, AssetKind::Picture, AssetPathResolver::PathToResourceId("", iconPicture), icons,
                static_cast<int>(looks.size()), static_cast<int>(boosts.size()));
    const std::string iconJson = DefaultAssetsSheetJson(iconFrames, icons.width, icons.height);
    out.File(kBoardGroup, kBoostIconSheet, AssetKind::Data, AssetPathResolver::PathToResourceId("", kBoostIconSheet),
             "File", std::vector<uint8_t>(iconJson.begin(), iconJson.end()));

    // The menu pictures: star medals (gold for thousands, platinum for millions) and two
    // backdrops, dark vertical gradients.
    const std::vector<std::string>& medals = StarMedalNames();
    const int medal = kStarMedalSize;
    const int backdropWidth = 64, backdropHeight = 96;
    // A row below holds the store's product pictures.
    const int storePicture = 96;
    // The results card's rare-gem and finisher pictures in a row below, and below that the
    // currencies' small icons.
    const int currencyIcon = kCurrencyIconSize;
    // The pictures the screens name in code in a last row (see below).
    const int codePicture = 96;
    // And the tournament cards' backers and the leaders' position tags in a row of their own, and
    // the player ranks' badges in a last one.
    const int backerWidth = 160, backerHeight = 64, positionTag = 64, rankBadge = 64;
    Canvas menuArt(medal * static_cast<int>(medals.size()),
                   medal + backdropHeight + storePicture + medal + currencyIcon + kSpinTileFrameSize + codePicture +
                       backerHeight + rankBadge + kChestBoxHeight + kDecorPicture + kDecorPicture);
    std::vector<std::pair<std::string, std::array<int, 4>>> menuFrames;
    for (std::size_t m = 0; m < medals.size(); ++m) {
        const bool millions = medals[m].back() == 'm';
        const uint32_t face = millions ? 0xFFD8E0F0u : 0xFFF0C040u;
        const uint32_t ring = millions ? 0xFF8090B0u : 0xFFB07818u;
        const int x = static_cast<int>(m) * medal;
        GemArt::DrawShape(menuArt, x, 0, medal, medal, GemArt::Circle(0.95f), [ring](float, float) { return ring; });
        GemArt::DrawShape(menuArt, x, 0, medal, medal, GemArt::Circle(0.8f), [face](float, float) { return face; });
        GemArt::DrawShape(menuArt, x, 0, medal, medal, GemArt::Polygon(5, 0.62f, 0.26f, -1.5708f),
                          [ring](float, float) { return ring; });
        menuFrames.push_back({"Common/" + medals[m] + ".png", {x, 0, medal, medal}});
    }
    const std::pair<const char*, uint32_t> backdrops[] = {{"Common/MainMenu_BG.png", out.MainMenuBackdrop()},
                                                          {"Common/bg_dailychallenges.png", 0xFF241018u}};
    for (int b = 0; b < 2; ++b) {
        const int x = b * backdropWidth;
        const uint32_t base = backdrops[b].second;
        GemArt::DrawShape(menuArt, x, medal, backdropWidth, backdropHeight, [](float, float) { return true; },
                          [base](float, float v) {
                              const auto lift = static_cast<uint32_t>((1.0f - v) * 6.0f);
                              return base + (lift << 16) + (lift << 8) + lift;
                          });
        menuFrames.push_back({backdrops[b].first, {x, medal, backdropWidth, backdropHeight}});
    }
    // The spin board's per-placement pictures beside the backdrops: the regular and the premium
    // frenzy meters' fills (bright at the top edge) and the claim button's halo (soft edges).
    const int fillWidth = 240, fillHeight = 24;
    const std::pair<const char*, uint32_t> fills[] = {{"SpinBoard/FrenzyFill_Regular.png", 0xFFF0AA28u},
                                                      {"SpinBoard/FrenzyFill_Premium.png", 0xFFE040B0u}};
    for (int f = 0; f < 2; ++f) {
        const int x = 2 * backdropWidth, y = medal + f * fillHeight;
        const uint32_t base = fills[f].second;
        GemArt::DrawShape(menuArt, x, y, fillWidth, fillHeight, [](float, float) { return true; },
                          [base](float, float v) { return v < -0.5f ? (base | 0x00303030u) : base; });
        menuFrames.push_back({fills[f].first, {x, y, fillWidth, fillHeight}});
    }
    // The halo is drawn at half the size it is shown at: the button's plate covers its middle (the
    // inner box, in unit lengths of the halo) and it is brightest at the plate's edge, fading out
    // over the margin around it, so that its pulse is seen round the button.
    const int glowWidth = 138, glowHeight = 48;
    const int glowX = 2 * backdropWidth + fillWidth;
    GemArt::DrawShape(
        menuArt, glowX, medal, glowWidth, glowHeight, [](float, float) { return true; },
        [](float u, float v) {
            const float innerU = 220.0f / 276.0f, innerV = 70.0f / 96.0f;
            const float du = std::max(0.0f, std::abs(u) - innerU) / (1.0f - innerU);
            const float dv = std::max(0.0f, std::abs(v) - innerV) / (1.0f - innerV);
            const float fade = std::max(0.0f, 1.0f - std::sqrt(du * du + dv * dv));
            return (static_cast<uint32_t>(fade * fade * 240.0f) << 24) | 0x00FFE890u;
        });
    menuFrames.push_back({"SpinBoard/ClaimGlow.png", {glowX, medal, glowWidth, glowHeight}});
    // The settings' controls beside the halo: a slider's track, its fill up to the thumb and the
    // thumb, and a switch's box and the mark that shows it on.
    const int controlsX = glowX + glowWidth + 8;
    const auto solid = [](uint32_t colour) { return [colour](float, float) { return colour; }; };
    const auto everywhere = [](float, float) { return true; };
    GemArt::DrawShape(menuArt, controlsX, medal, 120, 12, everywhere, solid(0xFF5A5A5Au));
    menuFrames.push_back({kSliderTrackFrame, {controlsX, medal, 120, 12}});
    GemArt::DrawShape(menuArt, controlsX, medal + 16, 120, 12, everywhere, solid(0xFFF0C83Cu));
    menuFrames.push_back({kSliderFillFrame, {controlsX, medal + 16, 120, 12}});
    GemArt::DrawShape(menuArt, controlsX + 128, medal, 32, 32, GemArt::Circle(0.95f), solid(0xFFF4F4F4u));
    menuFrames.push_back({kSliderThumbFrame, {controlsX + 128, medal, 32, 32}});
    const int boxX = controlsX + 168;
    GemArt::DrawShape(menuArt, boxX, medal, 48, 48, everywhere, solid(0xFF5A5A5Au));
    GemArt::DrawShape(menuArt, boxX, medal, 48, 48, [](float u, float v) { return std::abs(u) < 0.8f && std::abs(v) < 0.8f; },
                      solid(0xFF202838u));
    menuFrames.push_back({kSwitchBoxFrame, {boxX, medal, 48, 48}});
    GemArt::DrawShape(menuArt, boxX + 56, medal, 48, 48, [](float u, float v) { return std::abs(u) < 0.6f && std::abs(v) < 0.6f; },
                      solid(0xFF3CC85Au));
    menuFrames.push_back({kSwitchOnFrame, {boxX + 56, medal, 48, 48}});
    // The currency panel's arrow beside them: a pale wedge pointing down, the way the panel opens;
    // the panel turns it about when it opens, so that it points the way back.
    GemArt::DrawShape(
        menuArt, boxX + 112, medal, kCurrencyArrowWidth, kCurrencyArrowHeight,
        [](float u, float v) { return v > -0.85f && v < 0.85f && std::abs(u) < (0.85f - v) / 1.7f; },
        solid(0xFFE0E0F0u));
    menuFrames.push_back({kCurrencyArrowFrame, {boxX + 112, medal, kCurrencyArrowWidth, kCurrencyArrowHeight}});
    // The store's default product pictures, one per product type, on a transparent ground: a coin,
    // a stack of gold bars, a chest with its gold band and a spin wheel.
    const int storeY = medal + backdropHeight;
    GemArt::DrawShape(menuArt, 0, storeY, storePicture, storePicture, GemArt::Circle(0.9f), solid(0xFFB07818u));
    GemArt::DrawShape(menuArt, 0, storeY, storePicture, storePicture, GemArt::Circle(0.72f), solid(0xFFF0C040u));
    menuFrames.push_back({"Scene_Store/coins.png", {0, storeY, storePicture, storePicture}});
    GemArt::DrawShape(menuArt, storePicture, storeY, storePicture, storePicture,
                      [](float u, float v) { return std::abs(u) < 0.85f && std::abs(v) < 0.6f; },
                      [](float, float v) { return std::fmod(v + 1.0f, 0.4f) < 0.06f ? 0xFFB07818u : 0xFFF8D048u; });
    menuFrames.push_back({"Scene_Store/currency1.png", {storePicture, storeY, storePicture, storePicture}});
    GemArt::DrawShape(menuArt, 2 * storePicture, storeY, storePicture, storePicture,
                      [](float u, float v) { return std::abs(u) < 0.85f && std::abs(v) < 0.7f; },
                      [](float u, float v) { return std::abs(u) < 0.12f || std::abs(v + 0.1f) < 0.08f ? 0xFFF0C040u : 0xFF8A4E22u; });
    menuFrames.push_back({"Scene_Store/chest.png", {2 * storePicture, storeY, storePicture, storePicture}});
    GemArt::DrawShape(menuArt, 3 * storePicture, storeY, storePicture, storePicture, GemArt::Circle(0.9f), solid(0xFF7A3CC8u));
    GemArt::DrawShape(menuArt, 3 * storePicture, storeY, storePicture, storePicture, GemArt::Polygon(8, 0.8f, 0.3f, 0.0f),
                      solid(0xFFF4F4F4u));
    menuFrames.push_back({"Scene_Store/spins.png", {3 * storePicture, storeY, storePicture, storePicture}});
    // Beside them the gem character's meter: a dark back with a lighter rim, and its bright fill.
    const int meterX = 4 * storePicture + 8;
    GemArt::DrawShape(menuArt, meterX, storeY, 200, 30, everywhere, solid(0xFF6A6A90u));
    GemArt::DrawShape(menuArt, meterX, storeY, 200, 30, [](float u, float v) { return std::abs(u) < 0.97f && std::abs(v) < 0.8f; },
                      solid(0xFF32324Eu));
    menuFrames.push_back({kCharacterMeterBackFrame, {meterX, storeY, 200, 30}});
    GemArt::DrawShape(menuArt, meterX, storeY + 40, 160, 12, everywhere, solid(kCharacterMeterFillColour));
    menuFrames.push_back({kCharacterMeterFillFrame, {meterX, storeY + 40, 160, 12}});
    // Beside it the speed meter: a dark red back with a lighter rim, an orange fill for the speed
    // and a yellow one for the progress towards blazing speed.
    const int speedX = meterX + 210;
    GemArt::DrawShape(menuArt, speedX, storeY, 220, 24, everywhere, solid(0xFF9A4A40u));
    GemArt::DrawShape(menuArt, speedX, storeY, 220, 24, [](float u, float v) { return std::abs(u) < 0.97f && std::abs(v) < 0.75f; },
                      solid(0xFF501E1Eu));
    menuFrames.push_back({kSpeedMeterBackFrame, {speedX, storeY, 220, 24}});
    GemArt::DrawShape(menuArt, speedX, storeY + 30, 210, 10, everywhere, solid(0xFFF08020u));
    menuFrames.push_back({kSpeedMeterFillFrame, {speedX, storeY + 30, 210, 10}});
    GemArt::DrawShape(menuArt, speedX, storeY + 46, 210, 6, everywhere, solid(0xFFF8D048u));
    menuFrames.push_back({kSpeedMeterProgressFrame, {speedX, storeY + 46, 210, 6}});
    const int cardY = storeY + storePicture;
    const std::vector<std::pair<std::string, uint32_t>>& gems = RareGemIconColours();
    for (std::size_t g = 0; g < gems.size(); ++g) {
        const int x = static_cast<int>(g) * medal;
        GemArt::DrawShape(menuArt, x, cardY, medal, medal, GemArt::Circle(0.95f), solid(0xFF000000u | gems[g].second));
        // The rare gem itself: a white gem in the disc's middle.
        const Canvas gem = GemArt::MakeGem(medal / 2, 7, 0);
        for (int y = 0; y < gem.height; ++y)
            for (int gx = 0; gx < gem.width; ++gx)
                menuArt.Blend(x + medal / 4 + gx, cardY + medal / 4 + y, gem.At(gx, y), 1.0f);
        menuFrames.push_back({RareGemIconFrame(gems[g].first), {x, cardY, medal, medal}});
    }
    // The finisher's figure: an orange body with a darker head.
    const int finisherX = static_cast<int>(gems.size()) * medal;
    GemArt::DrawShape(menuArt, finisherX, cardY, medal, medal, GemArt::Rectangle(-0.55f, -0.2f, 0.55f, 0.95f),
                      solid(0xFF000000u | kFinisherIconColour));
    GemArt::DrawShape(menuArt, finisherX, cardY, medal, medal, GemArt::Circle(0.38f, 0.0f, -0.55f), solid(0xFFC8402Eu));
    menuFrames.push_back({std::string("Common/") + kDefaultFinisherId + ".png", {finisherX, cardY, medal, medal}});
    // The objectives' pictures after the finisher's.
    const std::vector<std::string>& objectives = ObjectiveIconKeys();
    for (std::size_t o = 0; o < objectives.size(); ++o) {
        const int x = finisherX + static_cast<int>(o + 1) * medal;
        const std::string& key = objectives[o];
        GemArt::DrawShape(menuArt, x, cardY, medal, medal, GemArt::Circle(0.95f), solid(0xFF000000u | kObjectiveIconPlateColour));
        const auto gemAt = [&](int colour, int size, int left, int top) {
            const Canvas gem = GemArt::MakeGem(size, colour, 0);
            for (int y = 0; y < gem.height; ++y)
                for (int gx = 0; gx < gem.width; ++gx) menuArt.Blend(x + left + gx, cardY + top + y, gem.At(gx, y), 1.0f);
        };
        if (key == "AllDudu") {
            gemAt(1, medal * 3 / 8, medal / 8, medal / 2 - medal / 8);
            gemAt(4, medal * 3 / 8, medal / 2, medal / 2 - medal / 8);
            gemAt(5, medal * 3 / 8, medal * 5 / 16, medal / 8);
        } else if (key == "SpecialDudu") {
            GemArt::DrawShape(menuArt, x, cardY, medal, medal, GemArt::Polygon(5, 0.75f, 0.32f, -1.5708f), solid(0xFFF0C040u));
        } else {
            for (int colour = 1; colour <= 7; ++colour)
                if (key == "gem_" + GemArt::ColourName(colour)) gemAt(colour, medal / 2, medal / 4, medal / 4);
        }
        menuFrames.push_back({ObjectiveIconFrame(key), {x, cardY, medal, medal}});
    }
    // The currencies' icons, each a shape of its own so that a cost tells them apart: a coin, a
    // gold bar, a chip with its white notches and a violet shard.
    const int iconY = cardY + medal;
    const std::vector<std::pair<std::string, std::string>>& currencyIcons = CurrencyIconFrames();
    for (std::size_t c = 0; c < currencyIcons.size(); ++c) {
        const int x = static_cast<int>(c) * currencyIcon;
        const std::string& key = currencyIcons[c].first;
        if (key == "coins") {
            menuArt.Paste(DefaultAssetsCoin(currencyIcon, 0), x, iconY);
        } else if (key == "currency1") {
            GemArt::DrawShape(menuArt, x, iconY, currencyIcon, currencyIcon,
                              [](float u, float v) { return std::abs(v) < 0.45f && std::abs(u) < 0.9f - 0.3f * (v + 0.45f); },
                              [](float, float v) { return v < -0.25f ? 0xFFFFE890u : 0xFFE0A820u; });
        } else if (key == "currency2") {
            GemArt::DrawShape(menuArt, x, iconY, currencyIcon, currencyIcon, GemArt::Circle(0.92f), solid(0xFFD03030u));
            GemArt::DrawShape(menuArt, x, iconY, currencyIcon, currencyIcon, GemArt::Polygon(6, 0.92f, 0.55f, 0.0f),
                              [](float u, float v) { return std::sqrt(u * u + v * v) > 0.7f ? 0xFFF4F4F4u : 0xFFD03030u; });
            GemArt::DrawShape(menuArt, x, iconY, currencyIcon, currencyIcon, GemArt::Circle(0.5f), solid(0xFFA02020u));
        } else {
            GemArt::DrawShape(menuArt, x, iconY, currencyIcon, currencyIcon, GemArt::Polygon(4, 0.95f, 0.4f, -1.5708f),
                              [](float u, float) { return u < 0.0f ? 0xFFC080FFu : 0xFF8040D0u; });
        }
        menuFrames.push_back({currencyIcons[c].second, {x, iconY, currencyIcon, currencyIcon}});
    }
    // Beside the currencies the store banner's stopwatch: a white face, its dark hands and the
    // gold crown on top.
    const int timerX = static_cast<int>(currencyIcons.size()) * currencyIcon + 8;
    GemArt::DrawShape(menuArt, timerX, iconY, currencyIcon, currencyIcon, GemArt::Rectangle(-0.15f, -1.0f, 0.15f, -0.7f),
                      solid(0xFFF0C040u));
    GemArt::DrawShape(menuArt, timerX, iconY, currencyIcon, currencyIcon, GemArt::Circle(0.82f, 0.0f, 0.1f),
                      solid(0xFFB07818u));
    GemArt::DrawShape(menuArt, timerX, iconY, currencyIcon, currencyIcon, GemArt::Circle(0.66f, 0.0f, 0.1f),
                      solid(0xFFF8F8F8u));
    GemArt::DrawShape(menuArt, timerX, iconY, currencyIcon, currencyIcon, GemArt::Rectangle(-0.06f, -0.42f, 0.06f, 0.14f),
                      solid(0xFF202838u));
    GemArt::DrawShape(menuArt, timerX, iconY, currencyIcon, currencyIcon, GemArt::Rectangle(-0.06f, 0.04f, 0.4f, 0.16f),
                      solid(0xFF202838u));
    menuFrames.push_back({kStoreTimerIconFrame, {timerX, iconY, currencyIcon, currencyIcon}});
    // The spin board's tiles in a row below: the backers (white, which the tile tints; each board
    // and exclusive kind with a rim of its own) and the upgrade frames (the reward layer tints
    // them: the first of each board a hollow square round the tile, the second the arrow in its
    // corner, pointing up).
    const int tileY = iconY + currencyIcon, tile = kSpinTileFrameSize;
    const std::pair<const char*, uint32_t> backers[] = {{"Scene_SpinBoard/Tile_Normal_Backer.png", 0xFFB8B8B8u},
                                                        {"Scene_SpinBoard/Tile_Premium_Backer.png", 0xFFE0C0F0u},
                                                        {"Scene_SpinBoard/Tile_Exclusive_Backer.png", 0xFFF0D890u},
                                                        {"Scene_SpinBoard/Tile_Exclusive_PremiumBacker.png", 0xFFF0A0D0u}};
    const char* const upgradeFrames[] = {"Scene_SpinBoard/Tile_UpgradeFrame.png", "Scene_SpinBoard/Tile_UpgradeFrame01.png",
                                         "Scene_SpinBoard/Tile_UpgradeFrame_Regular.png",
                                         "Scene_SpinBoard/Tile_UpgradeFrame_Regular01.png"};
    for (int b = 0; b < 4; ++b) {
        const int x = b * tile;
        const uint32_t rim = backers[b].second;
        GemArt::DrawShape(menuArt, x, tileY, tile, tile, everywhere, [rim](float u, float v) {
            return std::max(std::abs(u), std::abs(v)) > 0.82f ? rim : 0xFFFFFFFFu;
        });
        menuFrames.push_back({backers[b].first, {x, tileY, tile, tile}});
    }
    for (int f = 0; f < 4; ++f) {
        const int x = (4 + f) * tile;
        const bool arrow = f % 2 == 1;
        GemArt::DrawShape(
            menuArt, x, tileY, tile, tile,
            [arrow](float u, float v) {
                if (arrow) {
                    const bool head = v > -0.9f && v < 0.1f && std::abs(u) < v + 0.9f;
                    return head || (v >= 0.1f && v < 0.9f && std::abs(u) < 0.32f);
                }
                return std::max(std::abs(u), std::abs(v)) > 0.84f;
            },
            solid(0xFFFFFFFFu));
        menuFrames.push_back({upgradeFrames[f], {x, tileY, tile, tile}});
    }
    // The pictures the screens name in code, in a row below the tiles: a player without a picture
    // of their own (a pale head and shoulders on slate), the loadout's rare-gem slot (a dark disc,
    // green-rimmed when equipped), the boost card's level dots (grey, the current one a white
    // ring), the spin reward's wheel and the rare gems' offer figures on discs of their colours.
    const int codeY = tileY + tile, dot = 16, spin = kSpinTileFrameSize;
    GemArt::DrawShape(menuArt, 0, codeY, codePicture, codePicture, everywhere, solid(0xFF4A5A70u));
    GemArt::DrawShape(menuArt, 0, codeY, codePicture, codePicture, GemArt::Circle(0.62f, 0.0f, 1.0f), solid(0xFFD0D8E0u));
    GemArt::DrawShape(menuArt, 0, codeY, codePicture, codePicture, GemArt::Circle(0.34f, 0.0f, -0.2f), solid(0xFFD0D8E0u));
    menuFrames.push_back({"Common/N_ProfilePic.png", {0, codeY, codePicture, codePicture}});
    const std::pair<const char*, uint32_t> gemSlots[] = {{"Common/N_RGIcon_BG.png", 0xFF5A6A90u},
                                                         {"Common/N_RGIcon_Equipped.png", 0xFF3CC85Au}};
    for (int s = 0; s < 2; ++s) {
        const int x = (1 + s) * codePicture;
        GemArt::DrawShape(menuArt, x, codeY, codePicture, codePicture, GemArt::Circle(0.95f), solid(gemSlots[s].second));
        GemArt::DrawShape(menuArt, x, codeY, codePicture, codePicture, GemArt::Circle(0.82f), solid(0xFF283048u));
        menuFrames.push_back({gemSlots[s].first, {x, codeY, codePicture, codePicture}});
    }
    const int dotsX = 3 * codePicture;
    GemArt::DrawShape(menuArt, dotsX, codeY, dot, dot, GemArt::Circle(0.7f), solid(0xFF808890u));
    menuFrames.push_back({"Common/Page_Dots.png", {dotsX, codeY, dot, dot}});
    GemArt::DrawShape(menuArt, dotsX + dot, codeY, dot, dot, GemArt::Ring(0.55f, 0.9f), solid(0xFFF4F4F4u));
    menuFrames.push_back({"Common/Page_Dots_Outline.png", {dotsX + dot, codeY, dot, dot}});
    // Below the dots, a leaderboard row's empty boost slot: a dim disc with a lighter rim.
    GemArt::DrawShape(menuArt, dotsX, codeY + dot, 2 * dot, 2 * dot, GemArt::Circle(0.9f), solid(0xFF5A6478u));
    GemArt::DrawShape(menuArt, dotsX, codeY + dot, 2 * dot, 2 * dot, GemArt::Circle(0.7f), solid(0xFF2A3040u));
    menuFrames.push_back({"Common/No_BoostBG.png", {dotsX, codeY + dot, 2 * dot, 2 * dot}});
    // Below it, a plain white square the layouts tint for surfaces drawn in one colour (the
    // board's checks, the in-game bars).
    GemArt::DrawShape(menuArt, dotsX, codeY + 3 * dot, dot, dot, everywhere, solid(0xFFFFFFFFu));
    menuFrames.push_back({"Common/Plain_Tile.png", {dotsX, codeY + 3 * dot, dot, dot}});
    const int spinX = dotsX + 2 * dot;
    GemArt::DrawShape(menuArt, spinX, codeY, spin, spin, GemArt::Circle(0.9f), solid(0xFF7A3CC8u));
    GemArt::DrawShape(menuArt, spinX, codeY, spin, spin, GemArt::Polygon(8, 0.8f, 0.3f, 0.0f), solid(0xFFF4F4F4u));
    menuFrames.push_back({"Common/Spin_Icon.png", {spinX, codeY, spin, spin}});
    // Each figure in white: the moon a crescent, the cat a head with ears, the bird a round body
    // with a wing and beak, the steed a head on a neck, the kangaroo a body with a head and tail.
    using Figure = std::function<bool(float, float)>;
    const auto inEllipse = [](float u, float v, float cu, float cv, float ru, float rv) {
        const float du = (u - cu) / ru, dv = (v - cv) / rv;
        return du * du + dv * dv < 1.0f;
    };
    const std::pair<const char*, std::pair<const char*, Figure>> figures[] = {
        {"zuvevadod", {"Common/rg_moon.png", [=](float u, float v) {
             return inEllipse(u, v, 0.0f, 0.0f, 0.6f, 0.6f) && !inEllipse(u, v, 0.28f, -0.12f, 0.5f, 0.5f);
         }}},
        {"vozevor", {"Common/rg_cat.png", [=](float u, float v) {
             const bool ear = v < -0.1f && v > -0.65f && std::abs(std::abs(u) - 0.32f) < (v + 0.65f) * 0.4f;
             return ear || inEllipse(u, v, 0.0f, 0.15f, 0.5f, 0.42f);
         }}},
        {"dazuzuzAzuri", {"Common/rg_bird.png", [=](float u, float v) {
             const bool beak = u > 0.3f && u < 0.7f && std::abs(v + 0.2f) < (0.7f - u) * 0.3f;
             return beak || inEllipse(u, v, -0.05f, 0.05f, 0.42f, 0.36f) || inEllipse(u, v, -0.2f, -0.1f, 0.3f, 0.14f);
         }}},
        {"rodudezIziru", {"Common/rg_steed.png", [=](float u, float v) {
             return inEllipse(u, v, 0.12f, -0.28f, 0.45f, 0.2f) || (std::abs(u + 0.18f) < 0.18f && v > -0.3f && v < 0.62f);
         }}},
        {"zirorOvor", {"Common/rg_kanga.png", [=](float u, float v) {
             const bool tail = v > 0.3f && v < 0.42f && u < -0.2f && u > -0.7f;
             return tail || inEllipse(u, v, 0.0f, 0.2f, 0.32f, 0.42f) || inEllipse(u, v, 0.15f, -0.38f, 0.2f, 0.16f) ||
                    inEllipse(u, v, 0.08f, -0.6f, 0.06f, 0.14f);
         }}}};
    const int figuresX = spinX + spin;
    for (std::size_t f = 0; f < std::size(figures); ++f) {
        const int x = figuresX + static_cast<int>(f) * codePicture;
        uint32_t disc = 0xFF808080u;
        for (const auto& [gem, colour] : gems)
            if (gem == figures[f].first) disc = 0xFF000000u | colour;
        GemArt::DrawShape(menuArt, x, codeY, codePicture, codePicture, GemArt::Circle(0.95f), solid(disc));
        GemArt::DrawShape(menuArt, x, codeY, codePicture, codePicture, figures[f].second.second, solid(0xFFF8F8F8u));
        menuFrames.push_back({figures[f].second.first, {x, codeY, codePicture, codePicture}});
    }
    // The tournament cards' three backers, each a band of its tier's colour, darker over its right
    // third, with a white top edge, and the first three places' tags: gold, silver and bronze
    // discs with a darker rim, side by side after them. They are the lobby's own sheet
    // ("Scene_Tournament/<r>.plist", see DefaultAssetsTournamentSheet), which the lobby holds
    // while it is loaded; their places in this row stay empty.
    const int tournamentY = codeY + codePicture;
    // The feature buttons' padlock after the tags: a gold body with a dark keyhole under a silver
    // shackle, on a transparent ground (48 by 64 pixels; u and v are scaled to pixels here).
    const int lockX = static_cast<int>(kTournamentBackdropImages.size()) * backerWidth +
                      static_cast<int>(kTournamentPositionTags.size()) * positionTag + 8;
    const int lockWidth = 48, lockHeight = 64;
    GemArt::DrawShape(
        menuArt, lockX, tournamentY, lockWidth, lockHeight,
        [](float u, float v) {
            const float x = u * 24.0f, y = v * 32.0f, above = y + 4.0f;
            const float bend = std::sqrt(x * x + above * above);
            return (std::abs(x) < 21.0f && y > -4.0f && y < 30.0f) || (y <= -4.0f && bend >= 9.0f && bend <= 15.0f);
        },
        [](float u, float v) {
            const float x = u * 24.0f, y = v * 32.0f;
            const bool keyhole = x * x + (y - 8.0f) * (y - 8.0f) < 16.0f || (std::abs(x) < 2.0f && y > 8.0f && y < 20.0f);
            if (keyhole) return 0xFF302818u;
            return y <= -4.0f ? 0xFFD8D8E0u : 0xFFF0C040u;
        });
    menuFrames.push_back({kFeatureLockFrame, {lockX, tournamentY, lockWidth, lockHeight}});
    // After the padlock, the icon of a contest card whose contest names none of its own: a gold
    // star on a deep blue disc with a gold rim.
    const int iconX = lockX + lockWidth + 8;
    GemArt::DrawShape(menuArt, iconX, tournamentY, positionTag, positionTag, GemArt::Circle(0.95f), solid(0xFFF0C040u));
    GemArt::DrawShape(menuArt, iconX, tournamentY, positionTag, positionTag, GemArt::Circle(0.82f), solid(0xFF1C2C60u));
    GemArt::DrawShape(menuArt, iconX, tournamentY, positionTag, positionTag, GemArt::Polygon(5, 0.7f, 0.3f, -1.5708f),
                      solid(0xFFF0C040u));
    menuFrames.push_back({std::string(kTournamentDefaultIcon), {iconX, tournamentY, positionTag, positionTag}});
    // Then the toaster's icons: a feature group's is a disc of its own colour with its mark (the
    // game's a white gem, its pro mode's the gem on gold, the quests' a gold banner, the rest a
    // white star), and the task's a red and white target.
    const int toasterX = iconX + positionTag + 8;
    const uint32_t featureDiscs[] = {0xFF2E5AA8u, 0xFFC89A20u, 0xFF6A3CB8u, 0xFF586070u};
    for (int g = 0; g < ArtFrameNames::kToasterFeatureIconCount; ++g) {
        const int x = toasterX + g * positionTag;
        GemArt::DrawShape(menuArt, x, tournamentY, positionTag, positionTag, GemArt::Circle(0.95f),
                          solid(featureDiscs[g]));
        if (g < 2) {
            const Canvas gem = GemArt::MakeGem(positionTag / 2, 7, 0);
            for (int y = 0; y < gem.height; ++y)
                for (int gx = 0; gx < gem.width; ++gx)
                    menuArt.Blend(x + positionTag / 4 + gx, tournamentY + positionTag / 4 + y, gem.At(gx, y), 1.0f);
        } else if (g == 2) {
            GemArt::DrawShape(
                menuArt, x, tournamentY, positionTag, positionTag,
                [](float u, float v) { return std::abs(u) < 0.55f && std::abs(v) < 0.3f; }, solid(0xFFF0C040u));
        } else {
            GemArt::DrawShape(menuArt, x, tournamentY, positionTag, positionTag,
                              GemArt::Polygon(5, 0.7f, 0.3f, -1.5708f), solid(0xFFF8F8F8u));
        }
        menuFrames.push_back({ArtFrameNames::ToasterFeatureIconFrame(g), {x, tournamentY, positionTag, positionTag}});
    }
    const int taskX = toasterX + ArtFrameNames::kToasterFeatureIconCount * positionTag;
    for (int ring = 0; ring < 4; ++ring)
        GemArt::DrawShape(menuArt, taskX, tournamentY, positionTag, positionTag,
                          GemArt::Circle(0.95f - 0.24f * static_cast<float>(ring)),
                          solid(ring % 2 == 0 ? 0xFFD03030u : 0xFFF8F8F8u));
    menuFrames.push_back({ArtFrameNames::kToasterTaskIconFrame, {taskX, tournamentY, positionTag, positionTag}});
    // The rank badges, one a ten ranks ("Scene_PostGame/rb_<n>.png", 0 to 10): a hexagon from
    // bronze through silver to gold with a white star, the higher the brighter.
    const int badgeY = tournamentY + backerHeight;
    for (int b = 0; b <= 10; ++b) {
        const int x = b * rankBadge;
        const uint32_t face = b < 4 ? 0xFFC07840u : b < 8 ? 0xFFC8D0DCu : 0xFFF0C040u;
        const uint32_t rim = b < 4 ? 0xFF6A3A18u : b < 8 ? 0xFF707888u : 0xFFA07010u;
        GemArt::DrawShape(menuArt, x, badgeY, rankBadge, rankBadge, GemArt::Polygon(6, 0.95f, 0.95f, 0.0f), solid(rim));
        GemArt::DrawShape(menuArt, x, badgeY, rankBadge, rankBadge, GemArt::Polygon(6, 0.8f, 0.8f, 0.0f), solid(face));
        const float star = 0.3f + 0.02f * static_cast<float>(b);
        GemArt::DrawShape(menuArt, x, badgeY, rankBadge, rankBadge, GemArt::Polygon(5, star, star * 0.45f, -1.5708f),
                          solid(0xFFF8F8F8u));
        menuFrames.push_back({"Scene_PostGame/rb_" + std::to_string(b) + ".png", {x, badgeY, rankBadge, rankBadge}});
    }
    // The opening's chests in a last row: the box below its lid's seam, the lid lighter above it,
    // the band across both and the lock on the seam.
    const int chestY = badgeY + rankBadge;
    for (int t = 1; t <= kChestTierCount; ++t) {
        const int x = (t - 1) * kChestBoxWidth;
        const uint32_t band = t == 1 ? 0xFFB08830u : t == 2 ? 0xFFD0A030u : t == 3 ? 0xFFF0C040u : 0xFFFFE070u;
        constexpr uint32_t wood = 0xFF000000u | kChestBoxColour, lid = wood + 0x00141008u;
        GemArt::DrawShape(
            menuArt, x, chestY, kChestBoxWidth, kChestBoxHeight,
            [](float u, float v) { return std::abs(u) < 0.92f && std::abs(v) < 0.85f; },
            [band](float u, float v) {
                if (std::abs(u) < 0.1f || std::abs(v + 0.2f) < 0.05f)
                    return band;
                return v < -0.2f ? lid : wood;
            });
        GemArt::DrawShape(menuArt, x, chestY, kChestBoxWidth, kChestBoxHeight,
                          GemArt::Rectangle(-0.14f, -0.3f, 0.14f, 0.02f), solid(0xFF302818u));
        menuFrames.push_back({"Scene_ChestReward/Chest0" + std::to_string(t) + "_Box.png",
                              {x, chestY, kChestBoxWidth, kChestBoxHeight}});
    }
    // The quest icon's buttons beside the chests, two rows of three (normal, pressed, disabled):
    // a violet plate with a gold pennant on its pole in the top left corner (clear of the label
    // across the middle) while the quest runs, a green one with a white check once it is done;
    // pressed is darker, disabled grey.
    const int questWidth = 120, questHeight = 90, questX = kChestTierCount * kChestBoxWidth;
    const auto darker = [](uint32_t c) {
        return 0xFF000000u | ((((c >> 16) & 0xFFu) * 3 / 4) << 16) | ((((c >> 8) & 0xFFu) * 3 / 4) << 8) |
               ((c & 0xFFu) * 3 / 4);
    };
    const auto plate = [](float u, float v) { return std::abs(u) < 0.94f && std::abs(v) < 0.9f; };
    const auto banner = [](float u, float v) {
        const bool pole = u > -0.86f && u < -0.8f && v > -0.85f && v < -0.3f;
        const bool flag = u >= -0.8f && u < -0.45f && std::abs(v + 0.675f) < 0.175f * (1.0f - (u + 0.8f) / 0.35f);
        return pole || flag;
    };
    const auto check = [](float u, float v) {
        return (u > -0.45f && u < -0.1f && std::abs(v - (0.1f + (u + 0.45f))) < 0.12f) ||
               (u >= -0.1f && u < 0.5f && std::abs(v - (0.45f - (u + 0.1f) * 1.5f)) < 0.12f);
    };
    for (int set = 0; set < 2; ++set)
        for (int look = 0; look < 3; ++look) {
            const int x = questX + look * questWidth, y = chestY + set * questHeight;
            uint32_t ground = set == 0 ? 0xFF6A3CB8u : 0xFF2EA85Au;
            uint32_t mark = set == 0 ? 0xFFF0C040u : 0xFFF8F8F8u;
            if (look == 1)
                ground = darker(ground), mark = darker(mark);
            if (look == 2)
                ground = 0xFF707478u, mark = 0xFFA8ACB0u;
            GemArt::DrawShape(menuArt, x, y, questWidth, questHeight, plate, solid(ground));
            GemArt::DrawShape(menuArt, x, y, questWidth, questHeight,
                              set == 0 ? GemArt::Shape(banner) : GemArt::Shape(check), solid(mark));
            const char* looks[] = {"Normal", "Pressed", "Disabled"};
            menuFrames.push_back(
                {std::string("Scene_Mainmenu/N_Btn_VKQ_") + (set == 1 ? "Check" : "") + looks[look] + ".png",
                 {x, y, questWidth, questHeight}});
        }
    // The small pictures the layouts name in a last row, each drawn as what it stands for: the
    // currency trail's glint (a four-pointed sparkle), the rank-up burst (rays from a bright
    // middle), the free-coins box (a gold box with a red ribbon and bow), the store pages' loader
    // (a ring with a gap), the inventory card's mail mark (an envelope), the toaster's check mark,
    // the daily challenge button's glow, the quest pages' edge shades, the gem reward's exclusive
    // tag, the boost card's contest marker (a cup) and the gem offer's limited-time tag.
    const int decorY = chestY + kChestBoxHeight, d = kDecorPicture;
    int decorX = 0;
    const auto nextDecor = [&decorX](int width = kDecorPicture) {
        const int x = decorX;
        decorX += width + 4;
        return x;
    };
    {
        const int x = nextDecor();
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Polygon(4, 0.98f, 0.2f, -1.5708f), [](float u, float v) {
            const float r = std::min(1.0f, std::sqrt(u * u + v * v));
            return (static_cast<uint32_t>((1.0f - 0.6f * r) * 255.0f) << 24) | 0x00FFFAD2u;
        });
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Circle(0.18f), solid(0xFFFFFFFFu));
        menuFrames.push_back({kGlintFrame, {x, decorY, d, d}});
    }
    {
        const int x = nextDecor();
        GemArt::DrawShape(
            menuArt, x, decorY, d, d,
            [](float u, float v) {
                const float r = std::sqrt(u * u + v * v);
                const float turn = std::atan2(v, u) / 6.2831853f * 12.0f;
                return r < 0.98f && (r < 0.3f || std::abs(turn - std::round(turn)) < 0.2f);
            },
            [](float u, float v) {
                const float r = std::min(1.0f, std::sqrt(u * u + v * v));
                return (static_cast<uint32_t>((1.0f - 0.8f * r) * 255.0f) << 24) | 0x00F8D860u;
            });
        menuFrames.push_back({kRankUpBurstFrame, {x, decorY, d, d}});
    }
    {
        const int x = nextDecor();
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Rectangle(-0.8f, -0.2f, 0.8f, 0.9f), solid(0xFFE0A830u));
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Rectangle(-0.9f, -0.42f, 0.9f, -0.2f), solid(0xFFF0C040u));
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Rectangle(-0.12f, -0.42f, 0.12f, 0.9f), solid(0xFFD03038u));
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Circle(0.22f, -0.22f, -0.6f), solid(0xFFD03038u));
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Circle(0.22f, 0.22f, -0.6f), solid(0xFFD03038u));
        menuFrames.push_back({kGachaBoxFrame, {x, decorY, d, d}});
    }
    {
        const int x = nextDecor();
        GemArt::DrawShape(
            menuArt, x, decorY, d, d,
            [](float u, float v) {
                const float r = std::sqrt(u * u + v * v);
                return r > 0.6f && r < 0.95f && !(u > 0.0f && v < 0.0f && u > -v * 0.4f);
            },
            [](float u, float v) {
                // Brighter towards the ring's leading end.
                const float along = (std::atan2(v, u) + 3.1415927f) / 6.2831853f;
                return (static_cast<uint32_t>((0.35f + 0.65f * along) * 255.0f) << 24) | 0x00F0C040u;
            });
        menuFrames.push_back({kStoreLoaderFrame, {x, decorY, d, d}});
    }
    {
        const int x = nextDecor();
        const int h = d * 3 / 4;
        GemArt::DrawShape(menuArt, x, decorY, d, h, GemArt::Rectangle(-0.95f, -0.9f, 0.95f, 0.9f), solid(0xFFF0C040u));
        GemArt::DrawShape(
            menuArt, x, decorY, d, h,
            [](float u, float v) {
                const bool flap = std::abs(v - (-0.9f + (1.0f - std::abs(u)) * 1.1f)) < 0.12f;
                return std::abs(u) < 0.95f && v > -0.9f && v < 0.9f && flap;
            },
            solid(0xFF906010u));
        menuFrames.push_back({kMailItemFrame, {x, decorY, d, h}});
    }
    {
        const int x = nextDecor();
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Circle(0.95f), solid(0xFF2EA85Au));
        GemArt::DrawShape(menuArt, x, decorY, d, d, check, solid(0xFFF8F8F8u));
        menuFrames.push_back({kToasterCheckMarkFrame, {x, decorY, d, d}});
    }
    {
        const int x = nextDecor(d * 3 / 2);
        GemArt::DrawShape(menuArt, x, decorY, d * 3 / 2, d, GemArt::Circle(1.0f), [](float u, float v) {
            const float fade = 1.0f - std::min(1.0f, std::sqrt(u * u + v * v));
            return (static_cast<uint32_t>(fade * 230.0f) << 24) | 0x00F8D048u;
        });
        menuFrames.push_back({kDailyChallengeGlowFrame, {x, decorY, d * 3 / 2, d}});
    }
    for (int edge = 0; edge < 2; ++edge) {
        // White, for the layout's tint: opaque at the page's edge, clear towards its middle.
        const int x = nextDecor(d / 2);
        GemArt::DrawShape(menuArt, x, decorY, d / 2, d, everywhere, [edge](float, float v) {
            const float cover = edge == 0 ? (1.0f - v) / 2.0f : (1.0f + v) / 2.0f;
            return (static_cast<uint32_t>(cover * 255.0f) << 24) | 0x00FFFFFFu;
        });
        menuFrames.push_back({edge == 0 ? kQuestTopShadeFrame : kQuestBottomShadeFrame, {x, decorY, d / 2, d}});
    }
    {
        const int x = nextDecor(), h = d / 2;
        GemArt::DrawShape(
            menuArt, x, decorY, d, h,
            [](float u, float v) { return std::abs(v) < 0.9f && u < 0.95f - std::abs(v) * 0.3f && u > -0.95f; },
            solid(0xFFD03038u));
        GemArt::DrawShape(menuArt, x, decorY, d, h, GemArt::Rectangle(-0.7f, -0.15f, 0.6f, 0.15f), solid(0xFFF8F8F8u));
        menuFrames.push_back({kExclusiveTagFrame, {x, decorY, d, h}});
    }
    {
        const int x = nextDecor();
        GemArt::DrawShape(
            menuArt, x, decorY, d, d,
            [](float u, float v) {
                return v < 0.1f && v > -0.85f && u * u + (v + 0.85f) * (v + 0.85f) * 0.4f < 0.5f && std::abs(u) < 0.6f;
            },
            solid(0xFFF0C040u));
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Rectangle(-0.1f, 0.05f, 0.1f, 0.6f), solid(0xFFD0A030u));
        GemArt::DrawShape(menuArt, x, decorY, d, d, GemArt::Rectangle(-0.45f, 0.6f, 0.45f, 0.85f), solid(0xFFB07818u));
        menuFrames.push_back({kContestMarkerFrame, {x, decorY, d, d}});
    }
    {
        const int x = nextDecor(), h = d / 2;
        GemArt::DrawShape(menuArt, x, decorY, d, h, GemArt::Rectangle(-0.95f, -0.85f, 0.95f, 0.85f),
                          solid(0xFFD03038u));
        GemArt::DrawShape(menuArt, x, decorY, d, h, GemArt::Circle(0.55f, -0.55f, 0.0f), solid(0xFFF8F8F8u));
        GemArt::DrawShape(menuArt, x, decorY, d, h, GemArt::Rectangle(-0.58f, -0.45f, -0.52f, 0.05f),
                          solid(0xFFD03038u));
        GemArt::DrawShape(menuArt, x, decorY, d, h, GemArt::Rectangle(0.0f, -0.2f, 0.8f, 0.2f), solid(0xFFF8F8F8u));
        menuFrames.push_back({kLimitedTimeTagFrame, {x, decorY, d, h}});
    }
    {
        const int x = nextDecor(), bar = 24, glow = 64;
        GemArt::DrawShape(menuArt, x, decorY, d, bar, everywhere, [](float, float v) {
            // v runs from -1 at the top to 1 at the bottom.
            const float light = v < -0.5f ? 1.0f : v > 0.6f ? 0.62f : 0.9f - 0.2f * v;
            const uint32_t c = static_cast<uint32_t>(std::min(1.0f, light) * 255.0f);
            return 0xFF000000u | c << 16 | c << 8 | c;
        });
        menuFrames.push_back({kBarFillFrame, {x, decorY, d, bar}});
        GemArt::DrawShape(menuArt, x, decorY + bar + 4, d, glow, everywhere, [](float, float v) {
            const float cover = 1.0f - std::abs(v);
            return (static_cast<uint32_t>(cover * cover * 255.0f) << 24) | 0x00FFFFFFu;
        });
        menuFrames.push_back({kLowTimeGlowFrame, {x, decorY + bar + 4, d, glow}});
    }
    {
        const int x = nextDecor(), box = d / 2;
        GemArt::DrawShape(menuArt, x, decorY, box, box, GemArt::Rectangle(-0.9f, -0.9f, 0.9f, 0.9f),
                          solid(0xFF505A70u));
        GemArt::DrawShape(menuArt, x, decorY, box, box, GemArt::Rectangle(-0.72f, -0.72f, 0.72f, 0.72f),
                          solid(0xFFF4F4F4u));
        menuFrames.push_back({kCheckBoxFrame, {x, decorY, box, box}});
        GemArt::DrawShape(menuArt, x + box, decorY, box, box, check, solid(0xFF2EA85Au));
        menuFrames.push_back({kCheckBoxTickFrame, {x + box, decorY, box, box}});
    }
    {
        // The lessons' hand: a pale hand, its index finger up and the others folded, with a brown
        // outline (each part grown by `grow` for the outline under it).
        const int x = nextDecor();
        const auto handPart = [](float u, float v, float grow) {
            const auto round = [](float u, float v, float cu, float cv, float r) {
                return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
            };
            const bool finger = (u >= -0.38f - grow && u <= -0.06f + grow && v >= -0.8f && v <= 0.2f) ||
                                round(u, v, -0.22f, -0.8f, 0.16f + grow);
            const bool palm = u >= -0.45f - grow && u <= 0.55f + grow && v >= -0.05f - grow && v <= 0.9f + grow &&
                              !(v > 0.7f && (u < -0.25f || u > 0.35f) &&
                                !round(u, v, u < 0.0f ? -0.25f : 0.35f, 0.7f, 0.2f + grow));
            const bool knuckles = round(u, v, 0.06f, -0.02f, 0.14f + grow) || round(u, v, 0.28f, 0.0f, 0.14f + grow) ||
                                  round(u, v, 0.46f, 0.06f, 0.12f + grow);
            const bool thumb = round(u, v, -0.52f, 0.3f, 0.2f + grow);
            return finger || palm || knuckles || thumb;
        };
        GemArt::DrawShape(menuArt, x, decorY, d, d, [handPart](float u, float v) { return handPart(u, v, 0.07f); },
                          solid(0xFF000000u | kTipHandOutlineColour));
        GemArt::DrawShape(menuArt, x, decorY, d, d, [handPart](float u, float v) { return handPart(u, v, 0.0f); },
                          solid(0xFF000000u | kTipHandColour));
        menuFrames.push_back({kTipHandFrame, {x, decorY, d, d}});
    }
    {
        // The lessons' arrow: a gold head over a shaft, outlined in a darker gold.
        const int x = nextDecor(d * 2 / 3), w = d * 2 / 3;
        const auto arrow = [](float u, float v, float grow) {
            const bool head = v >= -0.95f - grow && v <= -0.1f + grow && std::abs(u) <= (v + 0.95f) / 0.85f * 0.95f + grow;
            const bool shaft = std::abs(u) <= 0.38f + grow && v >= -0.2f && v <= 0.95f + grow;
            return head || shaft;
        };
        GemArt::DrawShape(menuArt, x, decorY, w, d, [arrow](float u, float v) { return arrow(u, v, 0.05f); },
                          solid(0xFFA07818u));
        GemArt::DrawShape(menuArt, x, decorY, w, d, [arrow](float u, float v) { return arrow(u, v, 0.0f); },
                          solid(0xFFF0C83Cu));
        menuFrames.push_back({kLessonArrowFrame, {x, decorY, w, d}});
    }
    // A second row of such pictures.
    const int moreY = decorY + d;
    int moreX = 0;
    {
        // The quest's mascot, 7 by 9: a round orange creature with a paler belly, two eyes, small
        // feet and a hammer held up at its side. It faces left, its hammer on that side; the quest
        // board mirrors it to face a chest on its right.
        const int x = moreX, w = d * 7 / 9;
        moreX += w + 4;
        GemArt::DrawShape(menuArt, x, moreY, w, d, GemArt::Rectangle(-0.6f, -0.85f, -0.45f, 0.2f), solid(0xFF4A4A5Au));
        GemArt::DrawShape(menuArt, x, moreY, w, d, GemArt::Rectangle(-0.95f, -0.98f, -0.2f, -0.68f),
                          solid(0xFF808890u));
        GemArt::DrawShape(menuArt, x, moreY, w, d, GemArt::Circle(0.16f, -0.45f, 0.88f), solid(0xFFC8500Au));
        GemArt::DrawShape(menuArt, x, moreY, w, d, GemArt::Circle(0.16f, 0.3f, 0.88f), solid(0xFFC8500Au));
        GemArt::DrawShape(menuArt, x, moreY, w, d,
                          [](float u, float v) { return u * u / 0.72f + (v - 0.2f) * (v - 0.2f) / 0.56f <= 1.0f; },
                          solid(0xFFF07828u));
        GemArt::DrawShape(menuArt, x, moreY, w, d,
                          [](float u, float v) { return u * u / 0.2f + (v - 0.4f) * (v - 0.4f) / 0.16f <= 1.0f; },
                          solid(0xFFFAC88Cu));
        for (const float eye : {-0.3f, 0.25f}) {
            GemArt::DrawShape(menuArt, x, moreY, w, d, GemArt::Circle(0.17f, eye, -0.12f), solid(0xFFFFFFFFu));
            GemArt::DrawShape(menuArt, x, moreY, w, d, GemArt::Circle(0.08f, eye + 0.03f, -0.1f), solid(0xFF202028u));
        }
        menuFrames.push_back({kQuestMascotFrame, {x, moreY, w, d}});
    }
    const std::string menuPicture = DefaultAssetsPathWithoutExtension(kMenuArtSheet) + ".png";
    out.Picture(kBoardGroup, menuPicture, AssetKind::Picture, AssetPathResolver::PathToResourceId("", menuPicture),
                menuArt);
    const std::string menuJson = DefaultAssetsSheetJson(menuFrames, menuArt.width, menuArt.height);
    out.File(kBoardGroup, kMenuArtSheet, AssetKind::Data, AssetPathResolver::PathToResourceId("", kMenuArtSheet), "File",
             std::vector<uint8_t>(menuJson.begin(), menuJson.end()));
    // The boost configuration used until the game server's has been cached.
    const std::string& boostConfig = DefaultBoostConfig();
    out.File(kBoardGroup, kBoostConfigPath, AssetKind::Data, AssetPathResolver::PathToResourceId("", kBoostConfigPath),
             "File", std::vector<uint8_t>(boostConfig.begin(), boostConfig.end()));
    // The shipped menus: the score achievements (the medal table: 19 medals of 25,000 points
    // each from 25,000, the last without a top), which the client configuration reads from here.
    std::string menus = "{\"achievements\": [";
    for (int medal = 1; medal <= 19; ++medal) {
        menus += std::string(medal > 1 ? ", " : "") + "{\"id\": \"" + std::to_string(medal) + "\", \"name\": \"Medal " +
                 std::to_string(medal) + "\", \"definition\": {\"score\": {\"min\": \"" + std::to_string(25000 * medal) +
                 "\"" + (medal < 19 ? ", \"max\": \"" + std::to_string(25000 * (medal + 1) - 1) + "\"" : std::string()) +
                 "}}}";
    }
    menus += "]}";
    out.File(kBoardGroup, "default_menus.json", AssetKind::Data, AssetPathResolver::PathToResourceId("", "default_menus.json"),
             "File", std::vector<uint8_t>(menus.begin(), menus.end()));
    // The countries whose players the privacy rules of the EU cover (its members, the rest of the
    // economic area and the United Kingdom), which the locale provider looks the device's up in.
    const std::string euConfig = "{\"EuCountryList\": \"AT,BE,BG,CY,CZ,DE,DK,EE,ES,FI,FR,GB,GR,HR,HU,IE,IS,IT,LI,"
                                 "LT,LU,LV,MT,NL,NO,PL,PT,RO,SE,SI,SK\"}";
    out.File(kBoardGroup, "coppa_config.json", AssetKind::Data,
             AssetPathResolver::PathToResourceId("", "coppa_config.json"), "File",
             std::vector<uint8_t>(euConfig.begin(), euConfig.end()));
    // The tutorial's flow files.
    for (const auto& [name, text] : DefaultFtueFlowFiles())
        out.File(kBoardGroup, name, AssetKind::Data, AssetPathResolver::PathToResourceId("", name), "File",
                 std::vector<uint8_t>(text.begin(), text.end()));

    // The boost slots' feedback particles, named as the engine layer's particle files: a dense
    // ball of stars about a third of a cell across riding from the slot to its gem, and a burst
    // about a cell across where it lands.
    out.File(kBoardGroup, "Particles/particle_BoostFeedback.plist", AssetKind::Effect,
             AssetPathResolver::PathToResourceId("", "Particles/particle_BoostFeedback.plist"), "File",
             DefaultAssetsBurstEffect(kBoostFeedbackColour, 200.0f, 3.0f, 12.0f, 120.0f));
    out.File(kBoardGroup, "Particles/particle_BoostHitFeedback.plist", AssetKind::Effect,
             AssetPathResolver::PathToResourceId("", "Particles/particle_BoostHitFeedback.plist"), "File",
             DefaultAssetsBurstEffect(kBoostFeedbackColour, 600.0f, 10.0f, 12.0f, 6.0f));
    // The spin board's frenzy burst, read while the board is open over the menus: it lives in the
    // group the program keeps loaded from start to end, not in the round's.
    out.File(kFontsGroup, kFrenzyBurstEffectPath, AssetKind::Effect,
             AssetPathResolver::PathToResourceId("", kFrenzyBurstEffectPath), "File",
             DefaultAssetsBurstEffect(kFrenzyBurstColour, 1000.0f, 20.0f, 10.0f, 9.0f));
    // The reward chest's, read over the menus too: the cup's sparkles stream for as long as a
    // chest stays open (a minute), the opening's burst throws for a second and a half.
    out.File(kFontsGroup, kCupChestSparklesEffectPath, AssetKind::Effect,
             AssetPathResolver::PathToResourceId("", kCupChestSparklesEffectPath), "File",
             DefaultAssetsBurstEffect(kCupChestSparklesColour, 60.0f, 3.0f, 8.0f, 1800.0f));
    out.File(kFontsGroup, kChestOpenBurstEffectPath, AssetKind::Effect,
             AssetPathResolver::PathToResourceId("", kChestOpenBurstEffectPath), "File",
             DefaultAssetsBurstEffect(kChestOpenBurstColour, 300.0f, 8.0f, 10.0f, 45.0f));
    // The round's flames and the results' celebrations, streaming for twenty minutes at 30 frames a
    // second: longer than a round or the results stay up.
    const float stream = 36000.0f;
    // Stars of the effect's colour: the number thrown a second, their speed and size.
    const struct {
        StreamedEffect effect;
        float number, velocity, size, stripWidth, stripHeight;
    } streams[] = {{kBlazeFlamesEffect, 120.0f, 4.0f, 12.0f, 640.0f, 16.0f},
                   {kHighScoreSparklesEffect, 60.0f, 6.0f, 12.0f, 0.0f, 0.0f},
                   {kConfettiPinkEffect, 80.0f, 9.0f, 12.0f, 0.0f, 0.0f},
                   {kConfettiBlueEffect, 80.0f, 9.0f, 12.0f, 0.0f, 0.0f},
                   {kRankUpSparklesEffect, 60.0f, 4.0f, 10.0f, 0.0f, 0.0f}};
    for (const auto& e : streams)
        out.File(kFontsGroup, e.effect.path, AssetKind::Effect, AssetPathResolver::PathToResourceId("", e.effect.path),
                 "File",
                 DefaultAssetsBurstEffect(e.effect.colour, e.number, e.velocity, e.size, stream, e.stripWidth,
                                          e.stripHeight));
}

// A sheet in the engine layer's sheet form at `sheetPath` and its picture beside it (the same
// name ending in ".png"), both in the group.
void DefaultAssetsSheet(CatalogueBuilder& out, const std::string& group, const std::string& sheetPath,
                        const Canvas& sheet, const std::vector<std::pair<std::string, std::array<int, 4>>>& frames,
                        int columns = 1)
{
    const std::string picturePath = DefaultAssetsPathWithoutExtension(sheetPath) + ".png";
    out.Picture(group, picturePath, AssetKind::Picture, AssetPathResolver::PathToResourceId("", picturePath), sheet,
                columns, 1);
    const std::string json = DefaultAssetsSheetJson(frames, sheet.width, sheet.height);
    out.File(group, sheetPath, AssetKind::Data, AssetPathResolver::PathToResourceId("", sheetPath), "File",
             std::vector<uint8_t>(json.begin(), json.end()));
}

// The tournament lobby's sheet, one a resolution ("Scene_Tournament/1x.plist", "2x"): its cards'
// three backers (a band of the tier's colour, darker over its right third, with a white top
// edge) and the first three places' tags (gold, silver and bronze discs with a darker rim).
void DefaultAssetsTournamentSheet(CatalogueBuilder& out)
{
    const int backerWidth = 160, backerHeight = 64, positionTag = 64;
    const auto everywhere = [](float, float) { return true; };
    const auto solid = [](uint32_t colour) { return [colour](float, float) { return colour; }; };
    Canvas sheet(static_cast<int>(kTournamentBackdropImages.size()) * backerWidth +
                     static_cast<int>(kTournamentPositionTags.size()) * positionTag,
                 std::max(backerHeight, positionTag));
    std::vector<std::pair<std::string, std::array<int, 4>>> frames;
    const uint32_t tierColours[3][2] = {
        {0xFF2E5AA8u, 0xFF16284Eu}, {0xFF7A3CC8u, 0xFF341A58u}, {0xFFC8402Eu, 0xFF581A12u}};
    for (std::size_t b = 0; b < kTournamentBackdropImages.size(); ++b) {
        const int x = static_cast<int>(b) * backerWidth;
        const uint32_t light = tierColours[b][0], dark = tierColours[b][1];
        GemArt::DrawShape(sheet, x, 0, backerWidth, backerHeight, everywhere, [light, dark](float u, float v) {
            return v < -0.8f ? 0xFFF4F4F4u : u < 0.33f ? light : dark;
        });
        frames.push_back({std::string(kTournamentBackdropImages[b]), {x, 0, backerWidth, backerHeight}});
    }
    const uint32_t placeColours[3][2] = {
        {0xFFF0C040u, 0xFFB07818u}, {0xFFD8E0F0u, 0xFF8090B0u}, {0xFFD08850u, 0xFF804820u}};
    for (std::size_t t = 0; t < kTournamentPositionTags.size(); ++t) {
        const int x =
            static_cast<int>(kTournamentBackdropImages.size()) * backerWidth + static_cast<int>(t) * positionTag;
        GemArt::DrawShape(sheet, x, 0, positionTag, positionTag, GemArt::Circle(0.95f), solid(placeColours[t][1]));
        GemArt::DrawShape(sheet, x, 0, positionTag, positionTag, GemArt::Circle(0.78f), solid(placeColours[t][0]));
        frames.push_back({std::string(kTournamentPositionTags[t]), {x, 0, positionTag, positionTag}});
    }
    for (const std::string& resolution : BoostArtResolutions())
        DefaultAssetsSheet(out, kBoardGroup, "Scene_Tournament/" + resolution + ".plist", sheet, frames);
}

// The inventory's picture group of rare gems: a sheet of every gem's icon, which the loadout and the
// item box show where the server has no picture of the gem.
void DefaultAssetsRareGemIcons(CatalogueBuilder& out)
{
    const std::vector<std::pair<std::string, Canvas>> icons = MakeRareGemIcons();
    const int size = kRareGemIconSize;
    Canvas sheet(size * static_cast<int>(icons.size()), size);
    std::vector<std::pair<std::string, std::array<int, 4>>> frames;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int x = static_cast<int>(i) * size;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px)
                sheet.Blend(x + px, py, icons[i].second.At(px, py), 1.0f);
        frames.push_back({std::string(kRareGemIconSheetFolder) + "/" + icons[i].first + "_2x.png", {x, 0, size, size}});
    }
    DefaultAssetsSheet(out, kBoardGroup, std::string(kRareGemIconSheetFolder) + "/2x.plist", sheet, frames,
                       static_cast<int>(icons.size()));
}

// Each boost's own art packages (see BoostArtGroup): one picture and its sheet per package.
void DefaultAssetsBoostPackages(CatalogueBuilder& out)
{
    // The menu looks: the icon and the card image, each plain and greyed (locked, disabled).
    const std::pair<const char*, std::pair<uint32_t, float>> menuLooks[] = {
        {"Boost_Icon.png", {0xFF3890E0u, 1.0f}},         {"Boost_Icon_Locked.png", {0xFF404448u, 0.45f}},
        {"Boost_Image_Normal.png", {0xFF2C6CB0u, 1.0f}}, {"Boost_Image_Disabled.png", {0xFF383C40u, 0.45f}}};
    // The slot looks in round: one rim colour per state, as the plain slot pictures.
    const std::pair<const char*, uint32_t> gameLooks[] = {
        {"Boost_Image_Active.png", 0xFF40A0F0u},      {"Boost_Image_Active_Gembacker.png", 0xFF2870C0u},
        {"Boost_Image_Inactive.png", 0xFF606870u},    {"Boost_Image_NoProc.png", 0xFF505860u},
        {"Boost_Image_Press.png", 0xFF80C8FFu},       {"Boost_Image_Proc.png", 0xFFF0C040u},
        {"Boost_Image_SuperCharge.png", 0xFFF06030u}, {"Boost_Image_SuperChargePress.png", 0xFFFF9060u},
        {"Boost_Image_Unavailable.png", 0xFF303438u}};
    const int size = kBoostPackageFrameSize;
    for (const std::string& boost : BoostIconNames()) {
        const int piece = DefaultAssetsBoostPiece(boost);
        for (const std::string& resolution : BoostArtResolutions()) {
            for (const bool menu : {true, false}) {
                const std::string folder = boost + (menu ? "_Menu/" : "_Game/");
                const int count = menu ? static_cast<int>(std::size(menuLooks)) : static_cast<int>(std::size(gameLooks));
                Canvas sheet(size * count, size);
                std::vector<std::pair<std::string, std::array<int, 4>>> frames;
                for (int i = 0; i < count; ++i) {
                    const int x = i * size;
                    if (menu) {
                        const auto& [name, style] = menuLooks[i];
                        DefaultAssetsBoostIcon(sheet, x, 0, size, piece, style.first, style.second);
                        frames.push_back({folder + name, {x, 0, size, size}});
                    } else {
                        const uint32_t rim = gameLooks[i].second;
                        GemArt::DrawShape(sheet, x, 0, size, size, GemArt::Circle(0.96f), [rim](float, float) { return rim; });
                        DefaultAssetsBoostIcon(sheet, x + size / 10, size / 10, size * 8 / 10, piece, 0xFF182028u, 1.0f);
                        frames.push_back({folder + gameLooks[i].first, {x, 0, size, size}});
                    }
                }
                DefaultAssetsSheet(out, BoostArtGroup(boost, menu, resolution), BoostArtSheet(boost, menu, resolution),
                                   sheet, frames, count);
            }
        }
    }
}

// The instruction pages of the how-to-play and what's-new screens: per art resolution one sheet
// each ("Scene_HowToPlay/<r>_0.plist", "Scene_WhatsNew/<r>_0.plist") with its picture beside it,
// one frame per page named as the screens look them up ("Scene_HowToPlay/N_HTPElement_01.png",
// ...). The pages are plain pictures of the game's own gems: a line of three, the special gems,
// the round's clock; and for what's new the rare gems and a star.
void DefaultAssetsInstructionPages(CatalogueBuilder& out)
{
    using Page = std::function<void(Canvas&, int, int, int, int)>;
    const Page matchThree = [](Canvas& c, int x, int y, int w, int h) {
        const int gem = h / 3;
        const int colours[] = {1, 1, 3, 1};
        for (int i = 0; i < 4; ++i) GemArt::DrawGem(c, x + w / 2 - 2 * gem + i * gem, y + gem / 2, gem, colours[i], 0, 0);
        for (int i = 0; i < 3; ++i) GemArt::DrawGem(c, x + w / 2 - gem * 3 / 2 + i * gem, y + gem * 3 / 2 + gem / 4, gem, 1, 0, 0);
    };
    const Page specials = [](Canvas& c, int x, int y, int w, int h) {
        const int gem = h / 2;
        for (int kind = 1; kind <= 3; ++kind)
            GemArt::DrawGem(c, x + w / 2 - gem * 3 / 2 + (kind - 1) * gem, y + h / 4, gem, 2 + kind, kind, 0);
    };
    const Page clock = [](Canvas& c, int x, int y, int w, int h) {
        const int side = h * 3 / 4;
        const int left = x + (w - side) / 2, top = y + (h - side) / 2;
        GemArt::DrawShape(c, left, top, side, side, GemArt::Ring(0.8f, 0.95f), [](float, float) { return 0xFFF0F0F0u; });
        GemArt::DrawShape(c, left, top, side, side, GemArt::Rectangle(-0.05f, -0.7f, 0.05f, 0.0f),
                          [](float, float) { return 0xFFF0C040u; });
        GemArt::DrawShape(c, left, top, side, side, GemArt::Rectangle(0.0f, -0.05f, 0.5f, 0.05f),
                          [](float, float) { return 0xFFF0C040u; });
    };
    const Page rareGems = [](Canvas& c, int x, int y, int w, int h) {
        const int gem = h / 2;
        GemArt::DrawGem(c, x + w / 2 - gem, y + h / 4, gem, 6, 4, 0);
        GemArt::DrawGem(c, x + w / 2, y + h / 4, gem, 7, 5, 0);
    };
    const Page star = [](Canvas& c, int x, int y, int w, int h) {
        const int side = h * 3 / 4;
        GemArt::DrawShape(c, x + (w - side) / 2, y + (h - side) / 2, side, side, GemArt::Polygon(5, 0.95f, 0.4f, -1.5708f),
                          [](float, float v) { return v < 0 ? 0xFFFFE070u : 0xFFF0B030u; });
    };
    const struct {
        const char* folder;
        const char* prefix;
        std::vector<Page> pages;
        uint32_t backdrop;
    } sets[] = {{"Scene_HowToPlay/", "N_HTPElement_", {matchThree, specials, clock}, 0xFF1C2C50u},
                {"Scene_WhatsNew/", "N_WNElement_", {rareGems, star}, 0xFF2C1C48u}};
    for (const auto& set : sets) {
        for (const std::string& resolution : BoostArtResolutions()) {
            const int scale = resolution == "2x" ? 2 : 1;
            const int w = 240 * scale, h = 150 * scale;
            Canvas sheet(w, h * static_cast<int>(set.pages.size()));
            std::vector<std::pair<std::string, std::array<int, 4>>> frames;
            for (std::size_t i = 0; i < set.pages.size(); ++i) {
                const int y = static_cast<int>(i) * h;
                const uint32_t base = set.backdrop;
                GemArt::DrawShape(sheet, 0, y, w, h, GemArt::Rectangle(-1.0f, -1.0f, 1.0f, 1.0f), [base](float, float v) {
                    const auto lift = static_cast<uint32_t>((1.0f - v) * 10.0f);
                    return base + (lift << 16) + (lift << 8) + lift;
                });
                set.pages[i](sheet, 0, y, w, h);
                const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
                frames.push_back({std::string(set.folder) + set.prefix + number + ".png", {0, y, w, h}});
            }
            DefaultAssetsSheet(out, kBoardGroup, std::string(set.folder) + resolution + "_0.plist", sheet, frames);
        }
    }
}

// The image cache's sheets (see ImageCacheSheetFrames): each frame drawn as its kind of picture
// on a plate, the sheet's frames in one row.
void DefaultAssetsImageCacheSheets(CatalogueBuilder& out)
{
    const int size = 96;
    const uint32_t plate = 0xFF000000u | kShippedProductPlateColour;
    const auto solid = [](uint32_t colour) { return [colour](float, float) { return colour; }; };
    for (const auto& [sheetPath, names] : ImageCacheSheetFrames()) {
        const std::string folder = sheetPath.substr(0, sheetPath.find('/'));
        Canvas sheet(size * static_cast<int>(names.size()), size);
        std::vector<std::pair<std::string, std::array<int, 4>>> frames;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int x = static_cast<int>(i) * size;
            const std::string& name = names[i];
            GemArt::DrawShape(sheet, x, 0, size, size, GemArt::Rectangle(-0.95f, -0.95f, 0.95f, 0.95f), solid(plate));
            const auto is = [&name](const char* word) { return name.find(word) != std::string::npos; };
            if (folder == "CommonImages_Boosts") {
                const std::string boost = name.substr(folder.size() + 1, name.size() - folder.size() - 1 - 7);
                DefaultAssetsBoostIcon(sheet, x + size / 8, size / 8, size * 3 / 4, DefaultAssetsBoostPiece(boost),
                                       0xFF3890E0u, 1.0f);
            } else if (folder == "chest" || is("chest")) {
                // The opening's wooden chest, its lid above the band's seam.
                constexpr uint32_t wood = 0xFF000000u | kChestBoxColour, lid = wood + 0x00141008u;
                GemArt::DrawShape(
                    sheet, x, 0, size, size, [](float u, float v) { return std::abs(u) < 0.8f && std::abs(v) < 0.6f; },
                    [](float u, float v) {
                        if (std::abs(u) < 0.1f || std::abs(v + 0.1f) < 0.06f)
                            return 0xFFF0C040u;
                        return v < -0.1f ? lid : wood;
                    });
            } else if (folder == "currency1" || is("currency1")) {
                GemArt::DrawShape(
                    sheet, x, 0, size, size, [](float u, float v) { return std::abs(u) < 0.7f && std::abs(v) < 0.5f; },
                    [](float, float v) { return std::fmod(v + 1.0f, 0.4f) < 0.06f ? 0xFFB07818u : 0xFFF8D048u; });
            } else if (folder == "spins" || is("spins")) {
                GemArt::DrawShape(sheet, x, 0, size, size, GemArt::Circle(0.75f), solid(0xFF7A3CC8u));
                GemArt::DrawShape(sheet, x, 0, size, size, GemArt::Polygon(8, 0.65f, 0.25f, 0.0f), solid(0xFFF4F4F4u));
            } else {
                GemArt::DrawShape(sheet, x, 0, size, size, GemArt::Circle(0.75f), solid(0xFFB07818u));
                GemArt::DrawShape(sheet, x, 0, size, size, GemArt::Circle(0.6f), solid(0xFFF0C040u));
            }
            frames.push_back({name, {x, 0, size, size}});
        }
        DefaultAssetsSheet(out, kBoardGroup, sheetPath, sheet, frames, static_cast<int>(names.size()));
    }
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& ImageCacheSheetFrames()
{
    // What each group looks a frame up by decides what its sheet can hold:
    // - "chest", "currency1", "coins", "spins" name a frame after the last part of the picture's
    //   address. The game server gives a product's picture the address
    //   ".../productPicture.php?sku=<sku>", so these sheets hold the shipped catalogue's and the
    //   quests' products of their type under "productPicture.php?sku=<sku>": the store and the
    //   quest chest show the product even when its picture cannot be fetched or kept. A product the
    //   server adds later has no frame here and shows only its fetched picture.
    // - "CommonImages_Boosts" names a frame "<boost>_2x.png" after the boost: every shipped boost's.
    // - "Store" and "CommonImages_Misc" name a frame after the picture's own name, which the
    //   server's data chooses; they hold one picture per product type under its type's name
    //   ("coin.png", "currency1.png", "chest.png", "spins.png"), the names the catalogue's products
    //   may give their backdrop or reward picture.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> sheets = [] {
        const auto byAddress = [](const std::string& folder, std::initializer_list<const char*> skus) {
            std::vector<std::string> names;
            for (const char* sku : skus)
                names.push_back(folder + "/productPicture.php?sku=" + sku);
            return std::make_pair(folder + "/2x.plist", names);
        };
        const auto byType = [](const std::string& folder) {
            std::vector<std::string> names;
            for (const char* type : {"coin", "currency1", "chest", "spins"})
                names.push_back(folder + "/" + type + ".png");
            return std::make_pair(folder + "/2x.plist", names);
        };
        std::vector<std::pair<std::string, std::vector<std::string>>> list = {
            byAddress("chest", {"treasure", "quest.chest.1", "quest.chest.2", "quest.chest.3"}),
            byAddress("currency1", {"bag"}),
            byAddress("coins", {"small", "large", "freecoins", "lto"}),
            byAddress("spins", {"spins.pack5"}),
            byType("Store"),
            byType("CommonImages_Misc")};
        std::vector<std::string> boosts;
        for (const std::string& boost : BoostIconNames())
            boosts.push_back("CommonImages_Boosts/" + boost + "_2x.png");
        list.emplace_back("CommonImages_Boosts/2x.plist", boosts);
        return list;
    }();
    return sheets;
}

const std::vector<std::pair<std::string, std::string>>& CurrencyIconFrames()
{
    static const std::vector<std::pair<std::string, std::string>> frames = {
        {"coins", "Common/HUD_Coin_Icon.png"},
        {"currency1", "Common/HUD_GoldBar_Icon.png"},
        {"currency2", "Common/HUD_Chips_Icon.png"},
        {"currency3", "Common/HUD_Shards_Icon.png"}};
    return frames;
}

const std::vector<std::string>& StarMedalNames()
{
    static const std::vector<std::string> names = {"sm_25",  "sm_50",  "sm_75",  "sm_100", "sm_125", "sm_150", "sm_175",
                                                   "sm_200", "sm_225", "sm_250", "sm_300", "sm_350", "sm_400", "sm_450",
                                                   "sm_500", "sm_1m",  "sm_3m",  "sm_5m",  "sm_10m"};
    return names;
}

const std::vector<std::string>& BoostIconNames()
{
    // Besides the five the default configuration holds, the two that act through a rare gem: a
    // server that configures them finds their art here, as the rules engine knows them.
    static const std::vector<std::string> names = {"Scrambler", "Detonator", "ExtraTime", "Multiplier",
                                                   "Mystery",   "Gemerator", "RGDash"};
    return names;
}

const std::vector<std::string>& BoostIconLooks()
{
    static const std::vector<std::string> looks = {"active", "press", "inactive", "unavailable"};
    return looks;
}

const std::vector<std::pair<std::string, uint32_t>>& RareGemIconColours()
{
    static const std::vector<std::pair<std::string, uint32_t>> gems = {
        {"zuvevadod", 0x30A050}, {"vozevor", kVozeVorHeadColour}, {"dazuzuzAzuri", kDazuzuzAzuriFireColour},
        {"rodudezIziru", kRodudezIziruHorseColour}, {"zirorOvor", kZirorOvorBeltColour}};
    return gems;
}

namespace {

// The finishers' animation content: the popup's frames and sounds and, for each screen-size class,
// two animation states (the program's own shapes draw the act where their names find no animation;
// the first plays the preview's square while the clock runs out, the second's action is the board
// frame's band), with a pre-prestige state for the gem character's last act. Each act names one
// animation per step, from step 0 to its ".lastState".
std::string DefaultFinisherContentText()
{
    const auto act = [](const char* intro, const char* action, const char* exit) {
        return std::string(R"("ActorIntro": {"lastState": 0, "0": ")") + intro +
               R"("}, "ActorAction": {"lastState": 0, "0": ")" + action +
               R"("}, "ActorExit": {"lastState": 0, "0": ")" + exit + R"("})";
    };
    const std::string states =
        std::string(R"({"State1": {"Rest": {"mWidth": 640, "mPropName": "prop", "mActorActiveBoardFrameAnimName": ")") +
        kFinisherBoardFrameAnim + R"(", "mPreviewName": ")" + kFinisherPreviewAnim + R"("}, )" +
        act("intro", "action", "exit") + R"(},
      "State2": {"Rest": {"mWidth": 640, "mPropName": "prop"}, )" +
        act("intro", kFinisherBoardFrameAnim, "exit") + R"(},
      "PrePrestige": {"Rest": {"mWidth": 640, "mPropName": "prop"}, )" +
        act("intro", "action", "exit") + "}}";
    return R"({"popup": {"introEnd": 10, "idleEnd": 20, "timerOverlapAnimFrameTrigger": 5,
    "sounds": [{"soundID": "open", "atFrame": 3}, {"soundID": "settle", "atFrame": 10}]},
  "resources": {"1x": )" +
           states + R"(, "2x": )" + states + R"(, "3x": )" + states + "}}";
}

// A configured gem's configuration: blue flame gems drop from 20 % at the start to 5 % at
// 200,000 points, each worth 500 bonus points and going off in the gem's own burst; then its show plays and the scratch-off prize
// follows, with the gem's own tiles and title. The shipped gem's character acts once while the
// clock runs, when the round's score has grown by 100 points, and again at the end.
std::string ConfiguredRareGemConfigText(const std::string& name, const std::string& desc, bool character)
{
    const std::string upper = DefaultAssetsUpper(name);
    const std::string prizeArt = std::string(R"("prizeBack": ")") + kPrizeBackPicture + R"(", "prizeFrontNormal": ")" +
                                 kPrizeFrontNormalPicture + R"(", "prizeFrontChosen": ")" + kPrizeFrontChosenPicture +
                                 R"(", "prizeFrontJackpot": ")" + kPrizeFrontJackpotPicture + R"(", "prizeText": ")" +
                                 kPrizeTitlePicture + R"(")";
    const std::string characterText = character ? std::string(R"(
  "character": {"id": ")") + kConfiguredRareGemCharacter + R"(", "repeat": 1,
    "condition": {"type": "currentScore", "value": 100}},)"
                                                : std::string();
    std::string art;
    for (const char* scale : {"2x", "3x"}) {
        const std::string x = DefaultAssetsUpper(scale);
        art += std::string(art.empty() ? "" : ",\n    ") + "\"" + scale + "\": {\"icon\": \"IMAGE_" + upper +
               "_HARVEST_" + x + "\", \"mainImage\": \"IMAGE_" + upper + "_HARVEST_" + x + "\", \"harvestAnim\": \"" +
               HarvestAnimationId(name, scale) + "\",\n      \"gemRotation\": \"IMAGE_" + upper + "_" + x +
               "\", \"explosion\": \"" + kDynamicGemExplosionAnim + "\", " + prizeArt + "}";
    }
    return R"({"harvest": {"title": ")" + upper + R"(", "desc": ")" + desc + R"("},
  "limited_time": false,
  "specialGem": {"color": "BLUE", "dropPercentStart": 20, "dropPercentEnd": 5, "dropScoreStart": 0,
    "dropScoreEnd": 200000, "bonusPoints": 500},
  "endGamePrize": {"prestigeType": "scratch", "introPrestigeFrameTrigger": 0},)" +
           characterText + R"(
  "resources": {"common_art": {"prestige": ")" + kPrestigeShowAnim + R"("},
    )" + art + "}}";
}

// How a token gem's round ends: the time gem's gacha box waits for the player's tap and reveals
// its prize, the coin gem counts its tokens' coins up over the same show, the gift gem plays the
// plain show.
enum class TokenShow { kGacha, kCountUp, kPlain };

std::string TokenRareGemPrizeText(TokenShow show)
{
    if (show == TokenShow::kPlain)
        return R"({"introPrestigeFrameTrigger": 0})";
    const std::string frames =
        R"("introEnd": )" + std::to_string(kGachaIntroEnd) + R"(, "idleEnd": )" + std::to_string(kGachaIdleEnd) +
        R"(, "revealFrame": )" + std::to_string(kGachaRevealFrame) + R"(, "revealLoopStart": )" +
        std::to_string(kGachaRevealLoopStart) + R"(, "revealLoopEnd": )" + std::to_string(kGachaRevealLoopEnd);
    return show == TokenShow::kGacha ? R"({"prestigeType": "gacha", )" + frames + R"(, "numPostRevealLoops": 2})"
                                     : R"({"prestigeType": "noClick", )" + frames + R"(, "numPostRevealLoops": 3})";
}

// A token gem's configuration: tokens of its type on dudu of its colour, the first at the
// round's start and more after refills (at most three on the board at once, two seconds apart),
// each spinning on its gem in the gem's token picture; after the round the gem's show plays.
std::string TokenRareGemConfigText(const std::string& name, const std::string& desc, const std::string& type,
                                   const std::string& colour, int value, TokenShow show)
{
    const std::string upper = DefaultAssetsUpper(name);
    std::string art;
    for (const char* scale : {"2x", "3x"}) {
        const std::string x = DefaultAssetsUpper(scale);
        art += std::string(art.empty() ? "" : ",\n    ") + "\"" + scale + "\": {\"icon\": \"IMAGE_" + upper +
               "_HARVEST_" + x + "\", \"mainImage\": \"IMAGE_" + upper + "_HARVEST_" + x + "\", \"harvestAnim\": \"" +
               HarvestAnimationId(name, scale) + "\",\n      \"gemRotation\": \"IMAGE_" + upper + "_" + x +
               "\", \"tokenRotation\": \"IMAGE_" + upper + "_TOKEN_" + x + "\", \"explosion\": \"" +
               kTokenExplosionAnim + "\"" +
               (show == TokenShow::kGacha ? std::string(", \"prizeText\": \"") + kPrizeTitlePicture + "\""
                                          : std::string()) +
               "}";
    }
    return R"({"harvest": {"title": ")" + upper + R"(", "desc": ")" + desc + R"("},
  "limited_time": false,
  "specialGem": {"color": ")" +
           colour + R"(", "tokenType": ")" + type + R"(", "tokenValue": )" + std::to_string(value) +
           R"(, "maxPerScreen": 3, "cooldown": 2},
  "endGamePrize": )" +
           TokenRareGemPrizeText(show) + R"(,
  "resources": {"common_art": {"prestige": ")" +
           (show == TokenShow::kPlain ? kPrestigeShowAnim : kGachaShowAnim) +
           R"("},
    )" + art +
           "}}";
}

// A token's spinning picture: 4 rows of 5 cells, the disc of the token's colour narrowing and
// widening as it turns once round.
constexpr int kTokenSpinColumns = 5;
constexpr int kTokenSpinRows = 4;
Canvas TokenSpinPicture(uint32_t colour)
{
    constexpr int kCell = 48;
    Canvas sheet(kCell * kTokenSpinColumns, kCell * kTokenSpinRows);
    const int cells = kTokenSpinColumns * kTokenSpinRows;
    for (int cell = 0; cell < cells; ++cell) {
        const float turn = std::cos(6.2831853f * static_cast<float>(cell) / static_cast<float>(cells));
        const float half = kCell * 0.42f;
        const float halfWidth = std::max(half * std::fabs(turn), 3.0f);
        const int left = (cell % kTokenSpinColumns) * kCell;
        const int top = (cell / kTokenSpinColumns) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const float u = (x + 0.5f - kCell / 2.0f) / halfWidth;
                const float v = (y + 0.5f - kCell / 2.0f) / half;
                if (u * u + v * v <= 1.0f)
                    sheet.Blend(left + x, top + y, colour, 1.0f);
            }
    }
    return sheet;
}

// A downloadable item of the default resources, in the groups the content's resource groups
// look for: its configuration group (the file's manifest id is the group's name, which is how
// the groups ask for it), its global group and its art groups in both art scales, each art
// group holding one picture of the gem it drops. A shipped item's groups are packed into the
// bundle folder; a served one's are named in the bundle but packed into the local game server's
// content tree under its remote folder, so the program has them only once it downloaded them.
struct ContentItem {
    std::string name;
    std::string configText;
    bool rareGem = false;  // a rare gem has common and offer art as well
    std::string served;    // the remote folder of a served item; empty: shipped
    int colour = 5;        // the gem its art shows (colour, kind)
    int kind = 2;
    uint32_t backing = 0;  // the colour of the square behind that gem; 0: none
    uint32_t token = 0;    // a token gem's token colour; 0: the gem has no tokens
};

const std::vector<ContentItem>& DefaultContentItems()
{
    static const std::vector<ContentItem> items = {
        {kConfiguredRareGem,
         ConfiguredRareGemConfigText(kConfiguredRareGem, "Blue flame gems fall all round long.", true), true},
        {kDefaultFinisherAsset, DefaultFinisherContentText(), false},
        {kSecondFinisherAsset, DefaultFinisherContentText(), false},
        {kConfiguredRareGemCharacterAsset, DefaultFinisherContentText(), false},
        // Its art is a star gem on a square of a colour no shipped picture has, so that a
        // screenshot tells it apart.
        {kServedRareGem,
         ConfiguredRareGemConfigText(kServedRareGem, "Downloaded blue flame gems fall all round.", false), true,
         std::string("dudu/") + kServedRareGem, 3, 3, kServedRareGemArtColour},
        {kServedFinisherAsset, DefaultFinisherContentText(), false, std::string("finishers/") + kServedFinisherAsset, 6,
         2, kServedFinisherArtColour},
        {kCoinTokenRareGem,
         TokenRareGemConfigText(kCoinTokenRareGem, "Coins spin on yellow dudu.", "coin", "YELLOW", kCoinTokenValue,
                                TokenShow::kCountUp),
         true, std::string(), 3, 0, 0, kCoinTokenColour},
        {kTimeTokenRareGem,
         TokenRareGemConfigText(kTimeTokenRareGem, "Clocks spin on blue dudu.", "time", "BLUE", kTimeTokenValue,
                                TokenShow::kGacha),
         true, std::string(), 5, 0, 0, kTimeTokenColour},
        {kGiftTokenRareGem,
         TokenRareGemConfigText(kGiftTokenRareGem, "Gifts spin on red dudu.", "gift", "RED", kGiftTokenValue,
                                TokenShow::kPlain),
         true, std::string(), 1, 0, 0, kGiftTokenColour},
    };
    return items;
}

std::vector<std::string> ContentItemGroups(const ContentItem& item)
{
    const std::string name = DefaultAssetsUpper(item.name);
    std::vector<std::string> groups = {"RESFILE_CONFIGS_" + name + "_CONFIG", name + "_GLOBAL", name + "_2X",
                                       name + "_3X"};
    if (item.rareGem) {
        for (const char* more : {"_COMMON_ART", "_HARVEST_2X", "_HARVEST_3X"})
            groups.push_back(name + more);
    }
    return groups;
}

// The shared group every device downloads, whatever it plays: one picture.
constexpr const char* kServedSharedGroup = "GLOBAL_UI_2X";
constexpr const char* kServedSharedFolder = "global_ui";

// A medal of the metal `face` (0xRRGGBB): two ribbon tails, red and blue when `ribbon` (a reached
// tier's) and grey otherwise, above a disc with a darker rim, a thin bright ring inside it and a
// shine on its upper left. The picture's middle is the face's own colour.
Canvas DailyChallengeMedal(int size, uint32_t face, bool ribbon)
{
    const auto shade = [face](float k) {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const float c = static_cast<float>((face >> shift) & 0xFF) * k;
            out |= static_cast<uint32_t>(std::clamp(c, 0.0f, 255.0f)) << shift;
        }
        return out;
    };
    Canvas canvas(size, size);
    const uint32_t left = ribbon ? 0xFFC83232u : shade(0.8f), right = ribbon ? 0xFF3250C8u : shade(0.65f);
    // The tails run from the top corners down to the disc.
    GemArt::DrawShape(canvas, 0, 0, size, size,
                      [](float u, float v) { return v < 0.0f && std::abs(u + 0.15f - v * 0.45f) < 0.2f; },
                      [left](float, float) { return left; });
    GemArt::DrawShape(canvas, 0, 0, size, size,
                      [](float u, float v) { return v < 0.0f && std::abs(u - 0.15f + v * 0.45f) < 0.2f; },
                      [right](float, float) { return right; });
    constexpr float kCentre = 0.15f, kRadius = 0.82f;
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(kRadius, 0.0f, kCentre),
                      [&shade](float u, float v) {
                          const float r = std::sqrt(u * u + (v - kCentre) * (v - kCentre));
                          if (r > kRadius - 0.14f) return shade(0.7f);
                          if (r > kRadius - 0.24f && r < kRadius - 0.19f) return shade(1.2f);
                          return shade(1.0f);
                      });
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.16f, -0.3f, -0.2f),
                      [](float, float) { return 0xA0FFFFFFu; });
    return canvas;
}

// A pile of `coins` coins (two to four) along the bottom of a square, each a third of its side,
// the store's coin; the prize's own coin stands in the middle over it.
Canvas DailyChallengeCoinStack(int size, int coins)
{
    Canvas canvas(size, size);
    const Canvas coin = DefaultAssetsCoin(size * 2 / 5, 0);
    const auto blend = [&canvas, &coin](int left, int top) {
        for (int y = 0; y < coin.height; ++y)
            for (int x = 0; x < coin.width; ++x)
                if (left + x >= 0 && left + x < canvas.width && top + y >= 0 && top + y < canvas.height)
                    canvas.Blend(left + x, top + y, coin.At(x, y), 1.0f);
    };
    const int bottom = size - coin.height - size / 12;
    const int step = (size - coin.width - size / 6) / std::max(coins - 1, 1);
    for (int i = 0; i < coins; ++i)
        blend(size / 12 + i * step, bottom - (i % 2) * size / 10);
    return canvas;
}

// A green disc with a white tick: a tier reached.
Canvas DailyChallengeTick(int size)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.96f),
                      [](float u, float v) { return u * u + v * v > 0.72f ? 0xFF1E8C3Cu : 0xFF3CC85Au; });
    // Two strokes: down to the tick's corner, then up to the right.
    const auto near = [](float u, float v, float u0, float v0, float u1, float v1) {
        const float du = u1 - u0, dv = v1 - v0;
        const float t = std::clamp(((u - u0) * du + (v - v0) * dv) / (du * du + dv * dv), 0.0f, 1.0f);
        const float pu = u0 + t * du - u, pv = v0 + t * dv - v;
        return pu * pu + pv * pv < 0.16f * 0.16f;
    };
    GemArt::DrawShape(
        canvas, 0, 0, size, size,
        [near](float u, float v) {
            return near(u, v, -0.5f, 0.0f, -0.15f, 0.38f) || near(u, v, -0.15f, 0.38f, 0.5f, -0.4f);
        },
        [](float, float) { return 0xFFFFFFFFu; });
    return canvas;
}

// A red alarm clock: a white face in a red case with two bells on top and its hands at ten to two.
Canvas DailyChallengeAlarmClock(int size)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.3f, -0.6f, -0.7f),
                      [](float, float) { return 0xFFD23C3Cu; });
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.3f, 0.6f, -0.7f),
                      [](float, float) { return 0xFFD23C3Cu; });
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.82f, 0.0f, 0.12f), [](float u, float v) {
        return u * u + (v - 0.12f) * (v - 0.12f) > 0.36f ? 0xFFD23C3Cu : 0xFFFFFFFFu;
    });
    GemArt::DrawShape(
        canvas, 0, 0, size, size,
        [](float u, float v) {
            const float y = v - 0.12f;
            const bool minute = std::abs(u - y * -0.1f) < 0.09f && y < 0.05f && y > -0.48f;
            const bool hour = std::abs(y - u * 0.05f) < 0.09f && u > -0.05f && u < 0.36f;
            return minute || hour;
        },
        [](float, float) { return 0xFF282828u; });
    return canvas;
}

// The daily challenge's groups, which the page must find before it opens: the global group and
// the experience group of each screen-size class, each with one picture standing for its art.
const std::vector<std::string>& DailyChallengeGroupNames()
{
    static const std::vector<std::string> names = {"DAILYCHALLENGE_GLOBAL", "EXP_DAILYCHALLENGE_1X",
                                                   "EXP_DAILYCHALLENGE_2X", "EXP_DAILYCHALLENGE_3X"};
    return names;
}

void DefaultAssetsDailyChallenge(CatalogueBuilder& out)
{
    for (const std::string& group : DailyChallengeGroupNames()) {
        // A gold gem (colour 4) for the star cat.
        const std::string path = "dailychallenge/" + group + ".png";
        out.Picture(group, path, AssetKind::Texture, "IMAGE_" + group, GemArt::MakeGem(48, 4, 0));
    }
    // The coins of the result reveal's bursts.
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/coin_strip.png", AssetKind::Texture, "IMAGE_DC_COIN_STRIP",
                DefaultAssetsCoinStrip(), kCoinStripFrames, 1);
    // A coin prize: the coin the store's prices and the currency panel show.
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/coin.png", AssetKind::Texture, kDailyChallengeCoinImage,
                DefaultAssetsCoin(60, 0));
    for (int tier = 0; tier < 3; ++tier)
        out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/coinstack_" + std::to_string(tier) + ".png",
                    AssetKind::Texture, kDailyChallengeCoinStackImages[tier], DailyChallengeCoinStack(60, tier + 2));
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/check.png", AssetKind::Texture, kDailyChallengeCheckImage,
                DailyChallengeTick(30));
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/expires_soon.png", AssetKind::Texture,
                kDailyChallengeExpiresSoonImage, DailyChallengeAlarmClock(24));
    // The tiers' medals, one of each metal and a grey one for a tier not reached.
    using Colours = DailyChallengeSceneColours;
    const auto rgb = [](const int (&c)[3]) {
        return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
    };
    for (int tier = 0; tier < 3; ++tier)
        out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/medal_" + std::to_string(tier) + ".png", AssetKind::Texture,
                    kDailyChallengeMedalImages[tier], DailyChallengeMedal(80, rgb(Colours::kTierOn[tier]), true));
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/medal_off.png", AssetKind::Texture,
                kDailyChallengeMedalOffImage, DailyChallengeMedal(80, rgb(Colours::kTierOff), false));
    // A rare-gem prize's icons: each built-in gem's white gem on a disc of its own colour, as the
    // results card shows it.
    for (const auto& [icon, gemId] : DailyChallengeGemIcons()) {
        uint32_t colour = 0x808080;
        for (const auto& [gem, disc] : RareGemIconColours())
            if (gem == gemId)
                colour = disc;
        constexpr int kIcon = 60;
        Canvas picture(kIcon, kIcon);
        GemArt::DrawShape(picture, 0, 0, kIcon, kIcon, GemArt::Circle(0.95f),
                          [colour](float, float) { return 0xFF000000u | colour; });
        const Canvas gem = GemArt::MakeGem(kIcon / 2, 7, 0);
        for (int y = 0; y < gem.height; ++y)
            for (int x = 0; x < gem.width; ++x)
                picture.Blend(kIcon / 4 + x, kIcon / 4 + y, gem.At(x, y), 1.0f);
        out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/" + icon + ".png", AssetKind::Texture,
                    DailyChallengeGemIconImage(icon), picture);
    }
    // A reached category of the result reveal: pale gold rays turning over its medal; the banner of
    // the tier the last score reached: smaller ones behind its prize.
    const auto rays = [](int size, float falloff) {
        Canvas canvas(size, size);
        GemArt::DrawShape(
            canvas, 0, 0, size, size,
            [](float u, float v) {
                const float turn = std::atan2(v, u) / 6.2831853f * 12.0f;
                return std::sqrt(u * u + v * v) < 0.98f && std::abs(turn - std::round(turn)) < 0.22f;
            },
            [falloff](float u, float v) {
                const float r = std::min(1.0f, std::sqrt(u * u + v * v));
                return static_cast<uint32_t>((1.0f - falloff * r) * 230.0f) << 24 | 0x00FFF0B0u;
            });
        return canvas;
    };
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/godrays.png", AssetKind::Texture, "",
                rays(kDailyChallengeGodraysSize, 0.7f));
    out.File("DAILYCHALLENGE_GLOBAL", "dailychallenge/godrays.vam", AssetKind::Animation, kDailyChallengeGodraysAnim,
             "VexAnim",
             DefaultAssetsTurningPicture("godrays", kDailyChallengeGodraysSize, kDailyChallengeTierWidth,
                                         kDailyChallengeTierHeight, 30, 30.0f));
    // (Most of the banner's rays lie outside its prize picture: they fade less towards their ends.)
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/banner_godrays.png", AssetKind::Texture, "",
                rays(kDailyChallengeBannerGodraysSize, 0.4f));
    out.File("DAILYCHALLENGE_GLOBAL", "dailychallenge/banner_godrays.vam", AssetKind::Animation,
             kDailyChallengeBannerGodraysAnim, "VexAnim",
             DefaultAssetsTurningPicture("banner_godrays", kDailyChallengeBannerGodraysSize,
                                         kDailyChallengeBannerHeight, kDailyChallengeBannerHeight, 30, 30.0f));
    // The stars of a reached category and of the last score's banner.
    out.Picture("DAILYCHALLENGE_GLOBAL", "dailychallenge/star.png", AssetKind::Texture, "",
                DefaultAssetsStarSpark(16, 0xFFFFFF));
    out.File("DAILYCHALLENGE_GLOBAL", "dailychallenge/tier_sparkles.vpf", AssetKind::Effect,
             kDailyChallengeTierSparkles, "PIEffect",
             DefaultAssetsAreaSparkles(kDailyChallengeTierWidth, kDailyChallengeTierHeight, "star.png"));
    out.File("DAILYCHALLENGE_GLOBAL", "dailychallenge/banner_sparkles.vpf", AssetKind::Effect,
             kDailyChallengeBannerSparkles, "PIEffect",
             DefaultAssetsAreaSparkles(kDailyChallengeBannerWidth, kDailyChallengeBannerHeight, "star.png"));
}

const std::vector<std::string>& ContentGroupNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ContentItem& item : DefaultContentItems())
            for (const std::string& group : ContentItemGroups(item))
                all.push_back(group);
        all.push_back(kServedSharedGroup);
        return all;
    }();
    return names;
}

// The offer's animated gem: an animation file (a plain file, as downloaded animations are), its
// three pictures as plain files the engine reads by name, and the sparkles its first frame starts
// (an effect file carrying its own picture, named after the gem and the scale so each has its own).
// The file names its pictures without the gem's name, which the popup puts before them.
void DefaultAssetsOfferAnimation(CatalogueBuilder& out, const std::string& group, const ContentItem& item,
                                 const std::string& scale)
{
    constexpr int kSize = 160;
    const std::string square = "harvest_" + scale + "_square.png";
    const std::string gem = "harvest_" + scale + "_gem.png";
    const std::string glow = "harvest_" + scale + "_glow.png";
    Canvas backing(kSize, kSize);
    backing.Fill(kRareGemOfferArtColour);
    // The glow stays inside the square's inscribed circle: the square's corners keep its colour.
    for (const auto& [name, canvas] :
         {std::pair<std::string, Canvas>{square, std::move(backing)},
          {gem, GemArt::MakeGem(kSize, item.colour, item.kind)},
          {glow, DefaultAssetsGlow(kSize, GemArt::BaseColour(item.colour) & 0xFFFFFF, 1.0f)}}) {
        const std::string path = item.name + "_" + name;
        out.Picture(group, path, AssetKind::Picture, AssetPathResolver::PathToResourceId("", path), canvas);
    }
    const std::string effect = item.name + "_" + scale + "_sparkle";
    const std::string effectPath = effect + "/" + effect + ".ppf";
    out.File(group, effectPath, AssetKind::Data, AssetPathResolver::PathToResourceId("", effectPath), "File",
             DefaultAssetsOfferSparkles());
    const std::string path = HarvestAnimationPath(item.name, scale);
    out.File(group, path, AssetKind::Data, AssetPathResolver::PathToResourceId("", path), "File",
             MakeHarvestGemAnimation(square, gem, kSize, {glow, effect, kHarvestShineSound}));
}

void DefaultAssetsContentItems(CatalogueBuilder& out)
{
    for (const ContentItem& item : DefaultContentItems()) {
        const std::vector<std::string> groups = ContentItemGroups(item);
        const std::string folder = "content/" + item.name + "/";
        out.File(groups[0], folder + "config.json", AssetKind::Data, groups[0], "File",
                 std::vector<uint8_t>(item.configText.begin(), item.configText.end()));
        for (std::size_t i = 1; i < groups.size(); ++i) {
            Canvas picture = GemArt::MakeGem(48, item.colour, item.kind);
            const bool offerArt = groups[i].find("_HARVEST_") != std::string::npos;
            const uint32_t backing = offerArt ? kRareGemOfferArtColour : item.backing;
            if (backing != 0) {
                Canvas square(picture.width, picture.height);
                square.Fill(backing);
                for (int y = 0; y < picture.height; ++y)
                    for (int x = 0; x < picture.width; ++x)
                        square.Blend(x, y, picture.At(x, y), 1.0f);
                picture = std::move(square);
            }
            out.Picture(groups[i], folder + groups[i] + ".png", AssetKind::Texture, "IMAGE_" + groups[i], picture);
            if (offerArt)
                DefaultAssetsOfferAnimation(out, groups[i], item,
                                            groups[i].substr(groups[i].size() - 2) == "3X" ? "3x" : "2x");
            const bool scaleArt = groups[i] == DefaultAssetsUpper(item.name) + "_2X" ||
                                  groups[i] == DefaultAssetsUpper(item.name) + "_3X";
            if (item.token != 0 && scaleArt) {
                const std::string scale = groups[i].substr(groups[i].size() - 2);
                out.Picture(groups[i], folder + "token_" + scale + ".png", AssetKind::Texture,
                            "IMAGE_" + DefaultAssetsUpper(item.name) + "_TOKEN_" + scale, TokenSpinPicture(item.token),
                            kTokenSpinColumns, kTokenSpinRows);
            }
        }
    }
    out.Picture(kServedSharedGroup, std::string("content/") + kServedSharedFolder + ".png", AssetKind::Texture,
                std::string("IMAGE_") + kServedSharedGroup, GemArt::MakeGem(32, 1, 0));
}

}  // namespace

std::string ServedGroupFolder(const std::string& group)
{
    if (group == kServedSharedGroup)
        return kServedSharedFolder;
    for (const ContentItem& item : DefaultContentItems()) {
        const std::vector<std::string> groups = ContentItemGroups(item);
        if (!item.served.empty() && std::find(groups.begin(), groups.end(), group) != groups.end())
            return item.served;
    }
    return std::string();
}

const std::vector<std::string>& BoostArtResolutions()
{
    static const std::vector<std::string> resolutions = {"1x", "2x"};
    return resolutions;
}

std::string BoostArtGroup(const std::string& boost, bool menu, const std::string& resolution)
{
    return DefaultAssetsUpper("COCOS_" + boost + (menu ? "_MENU_" : "_GAME_") + resolution);
}

std::string BoostArtSheet(const std::string& boost, bool menu, const std::string& resolution)
{
    return boost + (menu ? "_Menu/" : "_Game/") + resolution + ".plist";
}

const std::vector<std::string>& GroupNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> groups = {
            kGemsGroup,  kEffectsGroup,    kVozeVorArtGroup, kRodudezIziruArtGroup, kDazuzuzAzuriArtGroup, kBoardGroup,
            kSoundGroup, kQuestSoundGroup, kFontsGroup};
        for (const std::string& boost : BoostIconNames())
            for (const std::string& resolution : BoostArtResolutions())
                for (const bool menu : {true, false})
                    groups.push_back(BoostArtGroup(boost, menu, resolution));
        for (const std::string& group : ContentGroupNames())
            groups.push_back(group);
        for (const std::string& group : DailyChallengeGroupNames())
            groups.push_back(group);
        return groups;
    }();
    return names;
}

bool MakeCatalogue(const std::string& fontFolder, std::vector<Asset>& assets, std::string& error, bool nextRelease)
{
    assets.clear();
    error.clear();
    CatalogueBuilder out(assets, error, nextRelease);
    DefaultAssetsGems(out);
    DefaultAssetsEffects(out);
    DefaultAssetsBoardAndHud(out);
    DefaultAssetsBoostPackages(out);
    DefaultAssetsRareGemIcons(out);
    DefaultAssetsTournamentSheet(out);
    DefaultAssetsInstructionPages(out);
    DefaultAssetsImageCacheSheets(out);
    for (const RareGemPicture& picture : MakeRareGemPictures())
        out.Picture(picture.group.empty() ? std::string(kEffectsGroup) : picture.group, picture.path, AssetKind::Texture,
                    picture.id, picture.canvas, picture.columns, picture.rows);
    DefaultAssetsContentItems(out);
    DefaultAssetsDailyChallenge(out);
    // The next release's bundle names a file the shipped one lacks, so its directory is new too.
    if (nextRelease) {
        const std::string note = "the release after the shipped one\n";
        out.File(kBoardGroup, "release/next.txt", AssetKind::Data, "", "File",
                 std::vector<uint8_t>(note.begin(), note.end()));
    }
    out.File(kSoundGroup, kSoundBankPath, AssetKind::Data, kSoundBankId, "SoundBank",
             WriteSoundBank(MakeDefaultSoundBank()));
    out.File(kQuestSoundGroup, kQuestSoundBankPath, AssetKind::Data, kQuestSoundBankId, "SoundBank",
             WriteSoundBank(MakeQuestSoundBank()));
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::vector<uint8_t> bytes;
        const std::string path = fontFolder + "/" + face;
        if (!DefaultAssetsReadFile(path, bytes)) {
            error = "cannot read the font " + path + " (install fonts-dejavu-core)";
            return false;
        }
        const std::string bundlePath = std::string("fonts/") + face;
        out.File(kEffectsGroup, bundlePath, AssetKind::FontFile, AssetPathResolver::PathToResourceId("", bundlePath),
                 "File", std::move(bytes));
    }
    // The text fonts: one glyph sheet, and a descriptor per size (the larger one scales it).
    TextImageFont font;
    if (!MakeTextImageFont(fontFolder + "/DejaVuSans.ttf", kTextFontSheetName, kTextFontSizes[0].pointSize, font,
                           error))
        return false;
    out.Picture(kFontsGroup, std::string(kTextFontFolder) + kTextFontSheetName, AssetKind::Picture, std::string(),
                font.sheet);
    for (const TextFontSize& size : kTextFontSizes) {
        const std::string descriptor = font.Descriptor(size.pointSize);
        out.File(kFontsGroup, size.descriptorPath, AssetKind::Data, std::string(), std::string(),
                 std::vector<uint8_t>(descriptor.begin(), descriptor.end()));
    }
    return error.empty();
}

std::vector<std::string> TintEffectTechniques() { return {"Default", "Textured"}; }

std::vector<uint8_t> MakeTintEffect()
{
    // Written against the varyings the device's own vertex stage feeds a pass without one.
    const char* const tintedTexture =
        "precision mediump float;\n"
        "varying vec4 xlat_varying_COLOR0;\n"
        "varying vec4 xlat_varying_TEXCOORD0;\n"
        "uniform sampler2D Tex0;\n"
        "uniform vec4 tint;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture2D(Tex0, xlat_varying_TEXCOORD0.xy) * xlat_varying_COLOR0 * tint;\n"
        "}\n";
    const char* const transformed = "attribute vec4 position;\n"
                                    "attribute vec4 color;\n"
                                    "attribute vec2 texcoord0;\n"
                                    "uniform mat4 worldViewProj;\n"
                                    "varying vec4 xlat_varying_COLOR0;\n"
                                    "varying vec4 xlat_varying_TEXCOORD0;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_Position = worldViewProj * vec4(position.xyz, 1.0);\n"
                                    "    xlat_varying_COLOR0 = color;\n"
                                    "    xlat_varying_TEXCOORD0 = vec4(texcoord0, 0.0, 0.0);\n"
                                    "}\n";
    const std::vector<std::string> names = TintEffectTechniques();
    std::vector<RenderEffectFile::Technique> techniques(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        RenderEffectFile::Pass pass;
        pass.mHasFragmentShader = true;
        pass.mFragmentSource = tintedTexture;
        // "Textured" draws through its own vertex stage; "Default" takes the device's.
        if (names[i] == "Textured") {
            pass.mHasVertexShader = true;
            pass.mVertexSource = transformed;
        }
        techniques[i].mName = names[i];
        techniques[i].mEntryIndex = static_cast<int>(i);
        techniques[i].mPasses.push_back(std::move(pass));
    }
    return RenderEffectFile::Write(techniques);
}

std::vector<uint8_t> MakeDefaultMesh()
{
    auto quad = [](const char* group, const char* name, const MeshRect& rect, uint32_t colour,
                   std::vector<std::pair<std::string, std::string>> properties) {
        return MeshQuadPiece(group, name, static_cast<float>(rect.x), static_cast<float>(rect.y),
                             static_cast<float>(rect.width), static_cast<float>(rect.height), colour,
                             std::move(properties));
    };
    return MeshFile::Write(
        {quad("panel", "picture", kMeshPictureRect, 0, {{"texture0.fileName", kMeshTextureName}, {"shine", "0.25"}}),
         quad("frame", "bar", kMeshBarRect, kMeshBarColour, {{"shine", "0"}})},
        true);
}

std::vector<uint8_t> MakeManifest(const std::vector<Asset>& assets)
{
    RtonStream stream;
    RtonWriter writer(&stream);
    writer.Reset();
    writer.WriteInt32("version", 1);
    writer.WriteInt32("content_version", 1);
    int32_t slots = 2;  // the two text fonts
    for (const Asset& asset : assets)
        slots += asset.id.empty() ? 0 : 1;
    writer.WriteInt32("slot_count", slots);
    writer.BeginArray("groups", static_cast<uint32_t>(GroupNames().size()), 0xFD);
    int32_t slot = 0;
    for (const std::string& group : GroupNames()) {
        std::vector<const Asset*> entries;
        for (const Asset& asset : assets)
            if (asset.group == group && !asset.id.empty())
                entries.push_back(&asset);
        const bool withFonts = group == kFontsGroup;
        writer.BeginObject(std::string());
        writer.WriteString("id", group, true);
        writer.WriteString("type", "simple", true);
        writer.BeginArray("resources", static_cast<uint32_t>(entries.size() + (withFonts ? 2 : 0)), 0xFD);
        for (const Asset* asset : entries) {
            writer.BeginObject(std::string());
            writer.WriteString("type", asset->manifestType, true);
            writer.WriteString("id", asset->id, true);
            writer.WriteInt32("slot", slot++);
            // Images are found by their path without extension (the bundle's
            // texture); other files by their whole path.
            const std::string path =
                asset->kind == AssetKind::Texture ? DefaultAssetsPathWithoutExtension(asset->path) : asset->path;
            std::vector<std::string> parts;
            std::istringstream pieces(path);
            for (std::string part; std::getline(pieces, part, '/');)
                parts.push_back(part);
            writer.BeginArray("path", static_cast<uint32_t>(parts.size()), 0xFD);
            for (const std::string& part : parts)
                writer.WriteString(std::string(), part, true);
            writer.EndArray();
            if (asset->columns > 1)
                writer.WriteInt32("cols", asset->columns);
            if (asset->rows > 1)
                writer.WriteInt32("rows", asset->rows);
            writer.EndObject();
        }
        if (withFonts) {
            // The text fonts: image fonts from their descriptors, at the two sizes the board's
            // texts use.
            for (const TextFontSize& size : kTextFontSizes) {
                writer.BeginObject(std::string());
                writer.WriteString("type", "Font", true);
                writer.WriteString("id", size.id, true);
                writer.WriteInt32("slot", slot++);
                std::vector<std::string> parts;
                std::istringstream pieces(size.descriptorPath);
                for (std::string part; std::getline(pieces, part, '/');)
                    parts.push_back(part);
                writer.BeginArray("path", static_cast<uint32_t>(parts.size()), 0xFD);
                for (const std::string& part : parts)
                    writer.WriteString(std::string(), part, true);
                writer.EndArray();
                writer.EndObject();
            }
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.Finish();
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

namespace {

// The statistics screen's scene: its title, the rank with its title, badge and meter, and the
// five-week graph with its name plates, alone ("5week_solo") or against another player
// ("5week_vs"); the back button at the top left; the template of the medal rows below. Texts in
// the small text font. Every element's bounds are relative to its parent, and a text's label
// to its element.
std::string MakeStatsScene()
{
    auto bounds = [](int x, int y, int w, int h) {
        return "\"BOUNDS\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " +
               std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
    };
    auto text = [&bounds](int x, int y, int w, int h, const std::string& children = std::string()) {
        return "{\"TYPE\": \"Text\", " + bounds(x, y, w, h) + ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", " +
               bounds(0, 0, w, h) + ", \"TINT\": {\"r\": 240, \"g\": 240, \"b\": 250, \"a\": 255}, \"SCALE\": 1.5}" +
               (children.empty() ? std::string() : ", " + children) + "}";
    };
    auto group = [&bounds](const std::string& type, int x, int y, int w, int h, const std::string& children) {
        return "{\"TYPE\": \"" + type + "\", " + bounds(x, y, w, h) + ", " + children + "}";
    };
    // Each plate's profile picture sits at its right end, beside the name; it shows nothing until
    // the player's picture has been downloaded.
    const std::string picture = "{\"TYPE\": \"Image\", " + bounds(216, 4, 48, 48) + "}";
    const std::string you = group(
        "Image", 0, 0, 280, 80,
        "\"CHILDREN\": {\"0\": \"name1\", \"1\": \"alhs\", \"2\": \"pic_you\"}, \"name1\": " + text(20, 20, 190, 30) +
            ", \"alhs\": " +
            text(20, 55, 260, 30, "\"CHILDREN\": {\"0\": \"score1\"}, \"score1\": " + text(0, 35, 260, 30)) +
            ", \"pic_you\": " + picture);
    const std::string them =
        group("Image", 320, 0, 280, 80,
              "\"CHILDREN\": {\"0\": \"name1b\", \"1\": \"pic_them\"}, \"name1b\": " +
                  text(20, 20, 190, 30, "\"CHILDREN\": {\"0\": \"score1b\"}, \"score1b\": " + text(0, 35, 260, 30)) +
                  ", \"pic_them\": " + picture);
    // The graph: its five value labels stand at its right edge, the top value at its top and the
    // bottom one at its base line, right of the last column. Under them the templates the graph
    // draws its series from: each player's dot and the line whose one column is stretched between
    // two dots, in the player's colour (the player's gold, the other player's cyan). The screen
    // hides the templates, so they show only where the graph draws them.
    auto label = [&bounds](int y) {
        return "{\"TYPE\": \"Text\", " + bounds(516, y, 84, 24) + ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", " +
               bounds(0, 0, 84, 24) + ", \"TINT\": {\"r\": 240, \"g\": 240, \"b\": 250, \"a\": 255}, \"SCALE\": 1.0}}";
    };
    auto art = [&bounds](const std::string& id, int w, int h) {
        return "{\"TYPE\": \"Image\", " + bounds(0, 0, w, h) + ", \"IMAGE\": {\"ID\": \"" + id + "\"}}";
    };
    const std::string bits =
        group("Image", 0, 0, 560, 220,
              "\"CHILDREN\": {\"0\": \"line_you\", \"1\": \"line_them\", \"2\": \"dot_you\", \"3\": \"dot_them\"}, "
              "\"line_you\": " +
                  art(kStatsGraphLineYou, kStatsGraphLineSize, kStatsGraphLineSize) +
                  ", \"line_them\": " + art(kStatsGraphLineThem, kStatsGraphLineSize, kStatsGraphLineSize) +
                  ", \"dot_you\": " + art(kStatsGraphDotYou, kStatsGraphDotSize, kStatsGraphDotSize) +
                  ", \"dot_them\": " + art(kStatsGraphDotThem, kStatsGraphDotSize, kStatsGraphDotSize));
    const std::string graph =
        group("Image", 40, 90, 560, 220,
              "\"CHILDREN\": {\"0\": \"graph_bits\", \"1\": \"graph1\", \"2\": \"graph2\", \"3\": \"graph3\", "
              "\"4\": \"graph4\", \"5\": \"graph5\"}, \"graph_bits\": " +
                  bits + ", \"graph1\": " + label(0) + ", \"graph2\": " + label(44) + ", \"graph3\": " + label(87) +
                  ", \"graph4\": " + label(131) + ", \"graph5\": " + label(174));
    const std::string badge = group("Image", 20, 30, 120, 120,
                                    "\"CHILDREN\": {\"0\": \"rb_0\"}, \"rb_0\": {\"TYPE\": \"Image\"}");
    const std::string rank =
        group("Image", 20, 120, 600, 260,
              "\"CHILDREN\": {\"0\": \"rank_title\", \"1\": \"meter\", \"2\": \"badges\"}, \"rank_title\": " +
                  text(160, 40, 420, 40, "\"CHILDREN\": {\"0\": \"rank_num\"}, \"rank_num\": " + text(0, 50, 200, 40)) +
                  ", \"meter\": " +
                  group("Image", 160, 160, 420, 40,
                        "\"CHILDREN\": {\"0\": \"meter_num\", \"1\": \"meter_fill\"}, \"meter_num\": " +
                            text(0, 40, 420, 30) + ", \"meter_fill\": {\"TYPE\": \"Image\", " + bounds(0, 0, 420, 30) +
                            "}") +
                  ", \"badges\": " + badge);
    // The medal rows' template: background with the six level arts, the milestone icons, the
    // milestone name with the count under it, the level frame with its six badges, a divider.
    auto numbered = [&bounds](const std::string& prefix, int x, int y, int w, int h) {
        std::string children = "\"CHILDREN\": {", members;
        for (int level = 1; level <= 6; ++level) {
            const std::string name = prefix + std::to_string(level);
            children += (level > 1 ? ", \"" : "\"") + std::to_string(level - 1) + "\": \"" + name + "\"";
            members += ", \"" + name + "\": {\"TYPE\": \"Image\", " + bounds(x, y, w, h) + "}";
        }
        return children + "}" + members;
    };
    std::string icons = "\"CHILDREN\": {", iconMembers;
    const char* const kMilestones[] = {"25K",  "50K",  "75K",  "100K", "125K", "150K", "175K", "200K", "225K", "250K",
                                       "300K", "350K", "400K", "450K", "500K", "1M",   "3M",   "5M",   "10M"};
    for (int i = 0; i < 19; ++i) {
        icons += (i > 0 ? ", \"" : "\"") + std::to_string(i) + "\": \"" + kMilestones[i] + "\"";
        iconMembers += ", \"" + std::string(kMilestones[i]) + "\": {\"TYPE\": \"Image\", " + bounds(64, 4, 48, 48) + "}";
    }
    icons += "}" + iconMembers;
    // The rows' template sits at the top of the list it lays out (the first row's place within
    // the list); drawn under the back button, which stays on top of it.
    const std::string medals =
        group("Image", 20, 0, 600, 58,
              "\"CHILDREN\": {\"0\": \"sm_0\", \"1\": \"sm\", \"2\": \"sm_rank\", \"3\": \"sm_lvl\", "
              "\"4\": \"sm_div\"}, \"sm_0\": " +
                  group("Image", 0, 0, 600, 56, numbered("sm_", 8, 4, 48, 48)) +
                  ", \"sm\": " + group("Image", 0, 0, 600, 56, icons) + ", \"sm_rank\": " +
                  text(124, 4, 300, 24, "\"CHILDREN\": {\"0\": \"sm_num\"}, \"sm_num\": " + text(0, 26, 300, 24)) +
                  ", \"sm_lvl\": " + group("Image", 530, 4, 48, 48, numbered("lvl_", 4, 4, 40, 40)) +
                  ", \"sm_div\": {\"TYPE\": \"Image\", " + bounds(0, 56, 600, 2) + "}");
    // Below the graph, the window the medal rows scroll in: four rows at a time.
    return "{\"CHILDREN\": {\"0\": \"sm_item\", \"1\": \"l_stats_name\", \"2\": \"rank\", \"3\": \"5week_solo\", "
           "\"4\": \"5week_vs\", \"5\": \"btn_back\", \"6\": \"sm_scroll\"}, \"sm_item\": " +
           medals + ", \"sm_scroll\": {\"TYPE\": \"Image\", " + bounds(0, 714, 640, 246) +
           "}, \"l_stats_name\": " + text(80, 30, 480, 50) +
           ", \"btn_back\": {\"TYPE\": \"Button\", \"MSG\": \"BACK\", " + bounds(0, 0, 80, 80) +
           ", \"LABEL\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"<\", " + bounds(0, 0, 80, 80) +
           ", \"TINT\": {\"r\": 240, \"g\": 240, \"b\": 250, \"a\": 255}, \"SCALE\": 3.0}}, \"rank\": " + rank +
           ", \"5week_solo\": " +
           group("Image", 0, 390, 640, 320,
                 "\"CHILDREN\": {\"0\": \"stats_you\", \"1\": \"graph\"}, \"stats_you\": " + you +
                     ", \"graph\": " + graph) +
           ", \"5week_vs\": " +
           group("Image", 0, 390, 640, 320,
                 "\"CHILDREN\": {\"0\": \"stats_you\", \"1\": \"stats_them\", \"2\": \"graph\"}, \"stats_you\": " +
                     you + ", \"stats_them\": " + them + ", \"graph\": " + graph) +
           "}";
}

}  // namespace

std::string MakeUiData(const std::vector<Asset>& assets)
{
    auto image = [&assets](const std::string& id) {
        int w = 64, h = 64;
        for (const Asset& asset : assets)
            if (asset.id == id) {
                w = asset.width / std::max(asset.columns, 1);
                h = asset.height / std::max(asset.rows, 1);
            }
        return "{\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": " + std::to_string(w) +
               ", \"h\": " + std::to_string(h) + "}, \"IMAGE\": {\"ID\": \"" + id + "\"}}";
    };
    auto particles = [](const std::string& id) {
        return "{\"TYPE\": \"PIE\", \"PIE\": {\"ID\": \"" + id + "\", \"SCALE_X\": 1.0, \"SCALE_Y\": 1.0}}";
    };
    std::ostringstream scenes;
    scenes << "{\"game_assets\": {";
    for (int colour = GemArt::kFirstColour; colour <= GemArt::kLastColour; ++colour) {
        const std::string name = GemArt::ColourName(colour);
        scenes << "\"" << name << "_strip\": " << image("game_assets." + name + "_strip") << ", ";
    }
    scenes << "\"hint\": {\"bottom\": " << image("game_assets.hint.bottom") << "}, ";
    scenes << "\"tip1_arrow\": " << image("IMAGE_TIP_ARROW") << ", ";
    // The template of the board's rising score numbers: the board writes each match's points in
    // its font, in the colour of the matched gems.
    scenes
        << "\"floating_score\": {\"TYPE\": \"Text\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 120, \"h\": 40}, "
           "\"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 120, "
           "\"h\": 40}, \"TINT\": {\"r\": 255, \"g\": 255, \"b\": 255, \"a\": 255}, \"SCALE\": 2.0}}, ";
    // The board's announcements at the top of the UI data, where their ".game_text" paths lead.
    std::ostringstream gameText;
    gameText << "{";
    for (std::size_t i = 0; i < std::size(kDefaultAssetsAnnouncements); ++i)
        gameText << (i ? ", " : "") << "\"" << kDefaultAssetsAnnouncements[i].name
                 << "\": " << image(kDefaultAssetsAnnouncements[i].id);
    // The finisher's extra time, announced in text: its caption above the board's centre and the
    // time it adds below (the board writes the time into the second).
    auto announcement = [](int y, const std::string& words, int r, int g, int b) {
        return "{\"TYPE\": \"Text\", \"BOUNDS\": {\"x\": 0, \"y\": " + std::to_string(y) +
               ", \"w\": 400, \"h\": 60}, \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"" + words +
               "\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 400, \"h\": 60}, \"TINT\": {\"r\": " +
               std::to_string(r) + ", \"g\": " + std::to_string(g) + ", \"b\": " + std::to_string(b) +
               ", \"a\": 255}, \"SCALE\": 3.0}}";
    };
    gameText << ", \"extra_time_txt\": " << announcement(-60, kExtraTimeCaptionText, 255, 230, 60)
             << ", \"extra_time\": " << announcement(50, "", 255, 255, 255) << "}";

    scenes << "\"fx\": {\"stargem\": " << particles("PIEFFECT_STARGEM")
           << ", \"multiplier\": " << particles("PIEFFECT_MULTIPLIER")
           << ", \"hypercube\": " << particles("PIEFFECT_HYPERCUBE")
           << ", \"hintflash\": " << particles("PIEFFECT_HINTFLASH") << "}, ";
    scenes << "\"lightning\": {\"tex\": " << image("IMAGE_LIGHTNING_TEX") << ", \"main\": "
           << image("IMAGE_LIGHTNING_MAIN") << ", \"center\": " << image("IMAGE_LIGHTNING_CENTER")
           << ", \"blur\": " << image("IMAGE_LIGHTNING_BLUR") << "}}, ";
    scenes << "\"game_text\": " << gameText.str() << ", ";
    scenes << "\"steed\": {\"horseshoe\": " << image("IMAGE_HORSESHOE")
           << ", \"horseshoe_sparks\": " << particles("PIEFFECT_HORSESHOE") << "}, ";
    scenes << "\"stats\": " << MakeStatsScene() << ", ";
    scenes << "\"" << kZirorOvorScene << "\": " << MakeZirorOvorScene() << ", ";
    scenes << "\"" << kGachaRevealScene << "\": " << MakeGachaRevealScene() << ", ";
    scenes << "\"" << kScratchOffScene << "\": " << MakeScratchOffScene() << ", ";
    scenes << "\"" << kVozeVorScene << "\": " << MakeVozeVorScene() << ", ";
    scenes << "\"" << kRodudezIziruScene << "\": " << MakeRodudezIziruScene() << ", ";
    scenes << "\"" << kDazuzuzAzuriScene << "\": " << MakeDazuzuzAzuriScene() << ", ";
    scenes << "\"dailyChallenge\": " << MakeDailyChallengeScene() << ", ";
    scenes << "\"Message_Center\": " << MakeMessageCenterScene() << "}";
    // The same elements in every design size the UI library picks from.
    std::ostringstream out;
    out << "{";
    const char* sizes[] = {"res_320_480", "res_640_960", "res_768_1024", "res_1080_1920", "res_1536_2048",
                           "res_2048_2732"};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        out << (i ? ",\n" : "\n") << "\"" << sizes[i] << "\": " << scenes.str();
    out << "\n}\n";
    return out.str();
}

std::string MakeGroupList(const std::vector<Asset>& assets)
{
    std::ostringstream out;
    out << "# The default resources: one pool slot per group, so that all of them can be loaded at once.\n";
    out << "pool Game " << GroupNames().size() << "\n";
    for (const std::string& group : GroupNames()) {
        out << "group " << group << " Game\n";
        if (const std::string served = ServedGroupFolder(group); !served.empty())
            out << "served " << served << "\n";
        for (const Asset& asset : assets) {
            if (asset.group != group)
                continue;
            if (asset.kind == AssetKind::Texture)
                out << "texture " << asset.path << " bgra8888\n";
            else
                out << "file " << asset.path << "\n";
        }
    }
    return out.str();
}

bool WriteCatalogue(const std::string& inputFolder, const std::string& bundleFolder, const std::vector<Asset>& assets,
                    std::string& error)
{
    namespace fs = std::filesystem;
    auto write = [&error](const std::string& folder, const std::string& path, const void* bytes, std::size_t size) {
        const fs::path full = fs::path(folder) / path;
        std::error_code code;
        fs::create_directories(full.parent_path(), code);
        if (code || !WriteFileReplacing(full.string(), bytes, size)) {
            error = "cannot write " + full.string();
            return false;
        }
        return true;
    };
    for (const Asset& asset : assets)
        if (!write(inputFolder, asset.path, asset.bytes.data(), asset.bytes.size()))
            return false;
    const std::vector<uint8_t> manifest = MakeManifest(assets);
    const std::string uiData = MakeUiData(assets);
    const std::string groups = MakeGroupList(assets);
    // The offline leaderboard is read before the bundle is open: a file of its own beside it.
    const std::string& offline = DefaultOfflineLeaderboard();
    return write(bundleFolder, kManifestPath, manifest.data(), manifest.size()) &&
           write(bundleFolder, kUiDataPath, uiData.data(), uiData.size()) &&
           write(bundleFolder, kOfflineLeaderboardPath, offline.data(), offline.size()) &&
           write(inputFolder, "groups.txt", groups.data(), groups.size());
}

}  // namespace Tavo::DefaultAssets
