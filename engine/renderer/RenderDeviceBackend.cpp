#include "engine/renderer/RenderDeviceBackend.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/graphics/TexelOrder.h"
#include "engine/renderer/Texture2D.h"

namespace cocos2d {

namespace {
// The backend whose images follow texture lifetimes (one at a time: the one drawing the frame).
RenderDeviceBackend* g_textureImageOwner = nullptr;

uint32_t DeviceColorWord(const Color4B& c)
{
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

Tavo::Rect IntersectRects(const Tavo::Rect& a, const Tavo::Rect& b)
{
    const int left = std::max(a.mX, b.mX), right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    const int top = std::max(a.mY, b.mY), bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    return Tavo::Rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// A quad's fingerprint: everything that decides its pixels (its picture by the texture's id
// and the generation of its pixels).
uint64_t QuadPrint(const QuadCommand& command)
{
    uint64_t print = 1469598103934665603ull;
    const auto mix = [&print](uint64_t word) {
        print ^= word;
        print *= 1099511628211ull;
    };
    const auto bits = [](float value) {
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        return static_cast<uint64_t>(word);
    };
    mix(command.texture ? command.texture->getId() : 0);
    mix(command.texture ? command.texture->getGeneration() : 0);
    for (const V3F_C4B_T2F* corner : {&command.quad.bl, &command.quad.br, &command.quad.tl, &command.quad.tr}) {
        mix(bits(corner->vertices.x) << 32 | bits(corner->vertices.y));
        mix(bits(corner->vertices.z) << 32 | DeviceColorWord(corner->colors));
        mix(bits(corner->u) << 32 | bits(corner->v));
    }
    mix(static_cast<uint64_t>(command.clipped) << 1 | static_cast<uint64_t>(command.additive));
    if (command.clipped) {
        mix(bits(command.clip.origin.x) << 32 | bits(command.clip.origin.y));
        mix(bits(command.clip.size.width) << 32 | bits(command.clip.size.height));
    }
    return print;
}

// The share of the target the quads under a cut must cover (summed) to be kept in a picture:
// fewer are drawn about as fast as they are compared, copied and drawn again where they change.
constexpr double kLeastPictureShare = 0.75;
// The share of the target the changed parts may cover to be drawn again into the picture;
// beyond it the pass is drawn whole.
constexpr double kMostChangedShare = 0.5;
// Each changed part is drawn again by a walk of every quad under the cut, so they are joined into
// a few rectangles: a few places into at most this many,
constexpr size_t kMostChangedParts = 4;
// and many places apart (gathered in the cells of a grid, see drawOverPicture) into at most this
// many, which still leaves the places far apart in rectangles of their own, as long as the joins
// keep them within the share drawn again (kMostChangedShare): places scattered all over the
// target stay in more rectangles than this rather than in a few that cover most of it.
constexpr size_t kMostChangedPartsApart = 8;
// Quads that came or went together under the cut are found in a run of at most this many.
constexpr size_t kMostQuadsComeOrGone = 16;
} // namespace

RenderDeviceBackend::RenderDeviceBackend(Tavo::RenderDevice* device, int targetWidth, int targetHeight)
    : _device(device), _targetWidth(std::max(1, targetWidth)), _targetHeight(std::max(1, targetHeight))
{
    g_textureImageOwner = this;
    Texture2D::setReleaseHook([](uint64_t id) {
        if (g_textureImageOwner) g_textureImageOwner->_images.erase(id);
    });
}

RenderDeviceBackend::~RenderDeviceBackend()
{
    if (g_textureImageOwner == this) {
        g_textureImageOwner = nullptr;
        Texture2D::setReleaseHook(nullptr);
    }
}

void RenderDeviceBackend::setTargetSize(int width, int height)
{
    _targetWidth = std::max(1, width);
    _targetHeight = std::max(1, height);
}

void RenderDeviceBackend::beginPass(const Size& winSize, bool depthTest)
{
    // Depth testing is a state of 3-D devices: less-or-equal with writes when on, off otherwise.
    // The device's 2-D projection gives every quad one depth, so with the test on quads still
    // land in drawing order; the test matters for device drawing that carries its own depth.
    if (Tavo::RenderDevice3D* device3D = _device ? _device->GetRenderDevice3D() : nullptr)
        device3D->SetDepthTest(depthTest ? 4 : 8, depthTest);
    _depthTest = depthTest;
    _scaleX = winSize.width > 0 ? static_cast<float>(_targetWidth) / winSize.width : 1.0f;
    _scaleY = winSize.height > 0 ? static_cast<float>(_targetHeight) / winSize.height : 1.0f;
}

void RenderDeviceBackend::clear(const Color4F& color)
{
    if (!_device || _collectingCovers)
        return;
    auto channel = [](float v) { return static_cast<int>(clampf(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const Tavo::Color word(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    _passCleared = true;
    _clearColor = word;
    if (Tavo::RenderDevice3D* device3D = _device->GetRenderDevice3D()) {
        device3D->ClearColor(word);
        device3D->ClearDepth();
        return;
    }
    _device->ClearRect(Tavo::Rect(0, 0, _targetWidth, _targetHeight));
    _device->FillRect(Tavo::Rect(0, 0, _targetWidth, _targetHeight), word, Tavo::DrawMode_Normal);
}

void RenderDeviceBackend::setPassUnderLaterLayer(bool under)
{
    Tavo::RenderDevice3D* device3D = _device ? _device->GetRenderDevice3D() : nullptr;
    if (under && !_underLaterLayerSaid && device3D)
        device3D->AskWarmPass();
    _underLaterLayerSaid = under;
    _passUnderLaterLayer = under;
}

void RenderDeviceBackend::endPass()
{
    _passCleared = false;
    _passUnderLaterLayer = false;
}

Tavo::MemoryImage* RenderDeviceBackend::imageFor(Texture2D* texture)
{
    CachedImage& cached = _images[texture->getId()];
    if (cached.image && cached.generation == texture->getGeneration()) return cached.image.get();
    const std::vector<uint8_t>& rgba = texture->getPixels();
    // The words are made straight into the array the image takes over (a texture's pixels are
    // as many as its size says, and the array has room for the image's guard word): a picture's
    // first draw makes no second copy of it.
    const size_t count = rgba.size() / 4;
    std::unique_ptr<uint32_t[]> words(new uint32_t[count + 1]);
    Tavo::RGBABytesToARGBWords(rgba.data(), count, words.get());
    auto image = std::make_unique<Tavo::MemoryImage>();
    if (!image->AdoptPixels(std::move(words), texture->getPixelsWide(), texture->getPixelsHigh(), true)) {
        _images.erase(texture->getId());
        return nullptr;
    }
    cached.image = std::move(image);
    cached.generation = texture->getGeneration();
    cached.regions.clear();
    cached.white = findWhiteTexel(rgba, texture->getPixelsWide(), texture->getPixelsHigh());
    cached.opaque = true;
    for (size_t i = 3; i < rgba.size() && cached.opaque; i += 4) cached.opaque = rgba[i] == 255;
    return cached.image.get();
}

void RenderDeviceBackend::prepareTexture(Texture2D* texture)
{
    Tavo::MemoryImage* image = texture ? imageFor(texture) : nullptr;
    if (Tavo::RenderDevice3D* device3D = _device ? _device->GetRenderDevice3D() : nullptr; image && device3D)
        device3D->PrepareImage(image);
}

float RenderDeviceBackend::nearestDepth(const V3F_C4B_T2F_Quad& quad)
{
    return std::min({quad.bl.vertices.z, quad.br.vertices.z, quad.tl.vertices.z, quad.tr.vertices.z});
}

float RenderDeviceBackend::farthestDepth(const V3F_C4B_T2F_Quad& quad)
{
    return std::max({quad.bl.vertices.z, quad.br.vertices.z, quad.tl.vertices.z, quad.tr.vertices.z});
}

RenderDeviceBackend::TexelRect RenderDeviceBackend::sampledRect(const Texture2D& texture, const V3F_C4B_T2F_Quad& quad)
{
    const float minU = std::min({quad.bl.u, quad.br.u, quad.tl.u, quad.tr.u});
    const float maxU = std::max({quad.bl.u, quad.br.u, quad.tl.u, quad.tr.u});
    const float minV = std::min({quad.bl.v, quad.br.v, quad.tl.v, quad.tr.v});
    const float maxV = std::max({quad.bl.v, quad.br.v, quad.tl.v, quad.tr.v});
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    // A hair inside the edges, so a frame's texel-exact coordinates do not take in its neighbours.
    constexpr float kInside = 1.0f / 1024.0f;
    const auto texel = [](float at, int size, float nudge, bool up) {
        const float x = at * static_cast<float>(size) + nudge;
        return std::clamp(static_cast<int>(up ? std::ceil(x) : std::floor(x)), 0, size);
    };
    return {texel(minU, w, kInside, false), texel(minV, h, kInside, false), texel(maxU, w, -kInside, true),
            texel(maxV, h, -kInside, true)};
}

RenderDeviceBackend::Region* RenderDeviceBackend::regionFor(Texture2D* texture, const TexelRect& rect)
{
    if (!imageFor(texture)) return nullptr;
    CachedImage& cached = _images[texture->getId()];
    // A quad whose coordinates move every frame (a filling bar) must not grow the list forever.
    constexpr size_t kMaxRegions = 64;
    if (cached.regions.size() >= kMaxRegions && cached.regions.find(rect) == cached.regions.end())
        cached.regions.clear();
    const auto [it, made] = cached.regions.try_emplace(rect);
    Region& region = it->second;
    if (!made) return &region;
    const int w = texture->getPixelsWide();
    const int width = rect[2] - rect[0], height = rect[3] - rect[1];
    if (width <= 0 || height <= 0) return &region;
    const std::vector<uint8_t>& rgba = texture->getPixels();
    std::vector<uint32_t> words;
    words.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    region.opaque = true;
    for (int y = rect[1]; y < rect[3] && region.opaque; ++y) {
        for (int x = rect[0]; x < rect[2]; ++x) {
            const size_t i = 4 * (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
            if (rgba[i + 3] != 255) {
                region.opaque = false;
                break;
            }
            words.push_back(DeviceColorWord(Color4B(rgba[i], rgba[i + 1], rgba[i + 2], 255)));
        }
    }
    if (region.opaque && !cached.opaque) {
        auto image = std::make_unique<Tavo::MemoryImage>();
        if (image->SetPixels(words.data(), width, height, true)) region.image = std::move(image);
    }
    return &region;
}

RenderDeviceBackend::Extent RenderDeviceBackend::extentOnTarget(const V3F_C4B_T2F_Quad& quad) const
{
    const auto span = [](float a, float b, float c, float d, float scale) {
        return std::pair<float, float>{std::min({a, b, c, d}) * scale, std::max({a, b, c, d}) * scale};
    };
    const auto [left, right] = span(quad.bl.vertices.x, quad.br.vertices.x, quad.tl.vertices.x, quad.tr.vertices.x, _scaleX);
    const auto [bottom, top] = span(quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y, quad.tr.vertices.y, _scaleY);
    return {left, bottom, right, top};
}

double RenderDeviceBackend::targetShare(const Extent& extent) const
{
    const auto cut = [](float low, float high, int size) {
        const float limit = static_cast<float>(size);
        return static_cast<double>(std::clamp(high, 0.0f, limit) - std::clamp(low, 0.0f, limit)) / size;
    };
    return cut(extent.left, extent.right, _targetWidth) * cut(extent.bottom, extent.top, _targetHeight);
}

bool RenderDeviceBackend::plainFillRect(const QuadCommand& command, const Extent& extent, const Tavo::Rect& clip,
                                        Tavo::Rect& rect) const
{
    // Only an upright rectangle of one colour on whole pixels fills exactly the pixels its two
    // triangles would.
    const V3F_C4B_T2F_Quad& q = command.quad;
    if (q.bl.vertices.x != q.tl.vertices.x || q.br.vertices.x != q.tr.vertices.x || q.bl.vertices.y != q.br.vertices.y ||
        q.tl.vertices.y != q.tr.vertices.y)
        return false;
    const auto sameColor = [](const Color4B& a, const Color4B& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (!sameColor(q.bl.colors, q.br.colors) || !sameColor(q.bl.colors, q.tl.colors) || !sameColor(q.bl.colors, q.tr.colors))
        return false;
    const auto whole = [](float v, int& out) {
        const float rounded = std::round(v);
        if (std::fabs(v - rounded) > 1e-3f) return false;
        out = static_cast<int>(rounded);
        return true;
    };
    int left = 0, right = 0, bottom = 0, top = 0;
    if (!whole(extent.left, left) || !whole(extent.right, right) || !whole(extent.bottom, bottom) || !whole(extent.top, top))
        return false;
    // Target pixels run downwards.
    int x0 = std::max(left, 0), x1 = std::min(right, _targetWidth);
    int y0 = std::max(_targetHeight - top, 0), y1 = std::min(_targetHeight - bottom, _targetHeight);
    if (command.clipped) {
        x0 = std::max(x0, clip.mX);
        x1 = std::min(x1, clip.mX + clip.mWidth);
        y0 = std::max(y0, clip.mY);
        y1 = std::min(y1, clip.mY + clip.mHeight);
    }
    rect = Tavo::Rect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    return true;
}

bool RenderDeviceBackend::largeOnTarget(const Extent& extent)
{
    constexpr float kLargeArea = 40001.0f;
    return (extent.right - extent.left) * (extent.top - extent.bottom) >= kLargeArea;
}

size_t RenderDeviceBackend::getOpaqueFrameImageCount() const
{
    size_t count = 0;
    for (const auto& [id, cached] : _images)
        for (const auto& [rect, region] : cached.regions) count += region.image ? 1 : 0;
    return count;
}

bool RenderDeviceBackend::drawsOpaquely(const QuadCommand& command, OpaqueFrame* frame)
{
    const V3F_C4B_T2F_Quad& q = command.quad;
    // Light added onto what is beneath hides nothing, however opaque its picture.
    if (command.additive)
        return false;
    if (q.bl.colors.a != 255 || q.br.colors.a != 255 || q.tl.colors.a != 255 || q.tr.colors.a != 255) return false;
    if (!command.texture) return true;
    if (!imageFor(command.texture)) return false;
    if (_images[command.texture->getId()].opaque) return true;
    // An opaque frame of a sheet whose other frames are not (a backdrop beside round medals).
    const TexelRect rect = sampledRect(*command.texture, q);
    const Region* region = regionFor(command.texture, rect);
    if (!region || !region->opaque) return false;
    if (frame) *frame = {rect, region};
    return true;
}

bool RenderDeviceBackend::coversTargetOpaquely(const QuadCommand& command)
{
    Cover cover;
    return opaqueCover(command, cover) && cover.left == 0 && cover.top == 0 && cover.right == _targetWidth &&
           cover.bottom == _targetHeight;
}

Tavo::MemoryImage* RenderDeviceBackend::whiteImage()
{
    if (!_white) {
        const uint32_t white = 0xFFFFFFFFu;
        _white = std::make_unique<Tavo::MemoryImage>();
        if (!_white->SetPixels(&white, 1, 1, true)) _white.reset();
    }
    return _white.get();
}

RenderDeviceBackend::WhiteTexel RenderDeviceBackend::findWhiteTexel(const std::vector<uint8_t>& rgba, int width,
                                                                    int height)
{
    WhiteTexel white;
    // A sheet the GL device would have to cut into pieces draws nothing through triangles, and
    // a plain panel must still show: such sheets lend no white.
    constexpr int kLargestSheet = 2048;
    if (width < 3 || height < 3 || width > kLargestSheet || height > kLargestSheet ||
        rgba.size() < 4 * static_cast<size_t>(width) * static_cast<size_t>(height))
        return white;
    // Opaque white texels running down to the current row in each column, counted up to 3.
    std::vector<uint8_t> down(static_cast<size_t>(width), 0);
    for (int y = 0; y < height; ++y) {
        int across = 0;
        for (int x = 0; x < width; ++x) {
            const uint8_t* texel = &rgba[4 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x))];
            const bool isWhite = (texel[0] & texel[1] & texel[2] & texel[3]) == 255;
            uint8_t& run = down[static_cast<size_t>(x)];
            run = isWhite ? static_cast<uint8_t>(std::min(3, run + 1)) : 0;
            across = run == 3 ? across + 1 : 0;
            if (across == 3) {
                white.found = true;
                white.u = (static_cast<float>(x - 1) + 0.5f) / static_cast<float>(width);
                white.v = (static_cast<float>(y - 1) + 0.5f) / static_cast<float>(height);
                return white;
            }
        }
    }
    return white;
}

RenderDeviceBackend::PlainSource RenderDeviceBackend::plainSource(const QuadCommand* commands, size_t next, size_t count)
{
    for (size_t j = next; j < count; ++j) {
        Texture2D* texture = commands[j].texture;
        if (!texture) continue;
        Tavo::MemoryImage* image = imageFor(texture);
        if (!image) break;
        const WhiteTexel& white = _images[texture->getId()].white;
        if (white.found) return {image, white};
        break;
    }
    return {whiteImage(), {true, 0.5f, 0.5f}};
}

bool RenderDeviceBackend::opaqueCover(const QuadCommand& command, Cover& cover)
{
    const V3F_C4B_T2F_Quad& q = command.quad;
    // The cheap looks first: only large quads ask about their texels. An upright rectangle only
    // (the usual background or page); anything turned is left alone.
    if (q.bl.colors.a != 255 || q.br.colors.a != 255 || q.tl.colors.a != 255 || q.tr.colors.a != 255) return false;
    if (q.bl.vertices.x != q.tl.vertices.x || q.br.vertices.x != q.tr.vertices.x || q.bl.vertices.y != q.br.vertices.y ||
        q.tl.vertices.y != q.tr.vertices.y)
        return false;
    const Extent extent = extentOnTarget(q);
    if (!largeOnTarget(extent)) return false;
    // The pixels it surely paints: a pixel of margin inside each edge within the target, where
    // filtering and rounding could leave one unpainted; an edge on or past the target's needs none.
    const float width = static_cast<float>(_targetWidth), height = static_cast<float>(_targetHeight);
    cover.left = extent.left <= 0.0f ? 0 : static_cast<int>(std::ceil(extent.left)) + 1;
    cover.right = extent.right >= width ? _targetWidth : static_cast<int>(std::floor(extent.right)) - 1;
    cover.top = extent.top >= height ? 0 : _targetHeight - static_cast<int>(std::floor(extent.top)) + 1;
    cover.bottom = extent.bottom <= 0.0f ? _targetHeight : _targetHeight - static_cast<int>(std::ceil(extent.bottom)) - 1;
    if (command.clipped) {
        cover.left = std::max(cover.left, static_cast<int>(std::ceil(command.clip.getMinX() * _scaleX)));
        cover.right = std::min(cover.right, static_cast<int>(std::floor(command.clip.getMaxX() * _scaleX)));
        cover.top = std::max(cover.top, _targetHeight - static_cast<int>(std::floor(command.clip.getMaxY() * _scaleY)));
        cover.bottom = std::min(cover.bottom, _targetHeight - static_cast<int>(std::ceil(command.clip.getMinY() * _scaleY)));
    }
    cover.left = std::max(cover.left, 0);
    cover.top = std::max(cover.top, 0);
    cover.right = std::min(cover.right, _targetWidth);
    cover.bottom = std::min(cover.bottom, _targetHeight);
    return cover.right > cover.left && cover.bottom > cover.top && drawsOpaquely(command);
}

std::vector<Tavo::Rect> RenderDeviceBackend::getLaterCovers() const
{
    std::vector<Tavo::Rect> rects;
    for (const Cover& cover : _laterCovers)
        rects.emplace_back(cover.left, cover.top, cover.right - cover.left, cover.bottom - cover.top);
    return rects;
}

void RenderDeviceBackend::drawQuads(const QuadCommand* commands, size_t count)
{
    if (!_device) return;
    if (_collectingCovers) {
        // A later pass paints over whatever lies under its quads, whatever their depth: the
        // notes come before every quad of the passes drawn before it and are never passed by depth.
        constexpr size_t kMostLaterCovers = 8;
        for (size_t i = 0; i < count && _laterCovers.size() < kMostLaterCovers; ++i) {
            Cover cover;
            if (commands[i].additive || !opaqueCover(commands[i], cover))
                continue;
            cover.index = std::numeric_limits<size_t>::max();
            cover.depth = -std::numeric_limits<float>::infinity();
            _laterCovers.push_back(cover);
        }
        return;
    }
    // Whatever an opaque quad over the whole target later covers can never show: a menu under
    // a full-screen page, a fill under a full-screen picture. With the depth test on (less or
    // equal), a quad drawn earlier but nearer would still win, so the cut stops at the first such.
    size_t first = 0;
    for (size_t i = count; i-- > 0;) {
        if (!coversTargetOpaquely(commands[i])) continue;
        size_t cut = i;
        if (_depthTest) {
            const float depth = farthestDepth(commands[i].quad);
            for (size_t j = i; j-- > 0;) {
                if (nearestDepth(commands[j].quad) < depth) {
                    cut = j + 1;
                    break;
                }
            }
        }
        first = cut;
        break;
    }
    _skippedQuads += first;
    size_t rest = first;
    if (!drawOverPicture(commands, first, count, rest))
        rest = first;
    drawRange(commands, rest, count, true, nullptr);
}

Tavo::Rect RenderDeviceBackend::clipOnTarget(const Rect& clip) const
{
    // Window points (y up) to target pixels (y down), rounded outwards.
    const int left = static_cast<int>(std::floor(clip.getMinX() * _scaleX));
    const int right = static_cast<int>(std::ceil(clip.getMaxX() * _scaleX));
    const int top = _targetHeight - static_cast<int>(std::ceil(clip.getMaxY() * _scaleY));
    const int bottom = _targetHeight - static_cast<int>(std::floor(clip.getMinY() * _scaleY));
    return Tavo::Rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

RenderDeviceBackend::Cover RenderDeviceBackend::visibleBox(const QuadCommand& command) const
{
    const Extent extent = extentOnTarget(command.quad);
    Cover visible;
    visible.left = std::max(0, static_cast<int>(std::floor(extent.left)));
    visible.right = std::min(_targetWidth, static_cast<int>(std::ceil(extent.right)));
    visible.top = std::max(0, _targetHeight - static_cast<int>(std::ceil(extent.top)));
    visible.bottom = std::min(_targetHeight, _targetHeight - static_cast<int>(std::floor(extent.bottom)));
    if (command.clipped) {
        const Tavo::Rect clip = clipOnTarget(command.clip);
        visible.left = std::max(visible.left, clip.mX);
        visible.right = std::min(visible.right, clip.mX + clip.mWidth);
        visible.top = std::max(visible.top, clip.mY);
        visible.bottom = std::min(visible.bottom, clip.mY + clip.mHeight);
    }
    return visible;
}

void RenderDeviceBackend::drawRange(const QuadCommand* commands, size_t begin, size_t end, bool withLaterCovers,
                                    const Cover* within)
{
    const size_t first = begin, count = end;
    // Large opaque upright quads also hide what lies wholly under them, and the part of a large
    // quad drawn before them that they paint over need not be filled: on one software core each
    // screenful of pixels costs several milliseconds (a page over its scrim over the menu). With
    // the depth test on (less or equal), an earlier quad nearer than a cover still wins, so that
    // cover leaves it alone.
    std::vector<Cover>& covers = _covers;
    // The later passes' first: they lie over every quad of this one.
    covers.clear();
    if (withLaterCovers)
        covers.assign(_laterCovers.begin(), _laterCovers.end());
    const size_t kMostCovers = 16 + covers.size();
    for (size_t i = count; i-- > first && covers.size() < kMostCovers;) {
        Cover cover;
        if (opaqueCover(commands[i], cover)) {
            cover.index = i;
            cover.depth = farthestDepth(commands[i].quad);
            covers.push_back(cover);
        }
    }

    // The frame's device calls in drawing order. A small quad joins the latest run of its image
    // and clip when nothing drawn after that run touches it, so it lands on the same pixels over
    // the same things as in drawing order (a tile's picture joins the tile before it, past that
    // tile's text). A large quad is a run of its own.
    // Runs past `used` are left from earlier frames, for their room.
    std::vector<Run>& runs = _runs;
    size_t used = 0;
    const auto overlaps = [](const Extent& a, const Extent& b) {
        // A pixel of margin: filtering and rounding reach no further.
        constexpr float kMargin = 1.0f;
        return a.left < b.right + kMargin && b.left < a.right + kMargin && a.bottom < b.top + kMargin &&
               b.bottom < a.top + kMargin;
    };
    const auto runTouches = [&overlaps](const Run& run, const Extent& extent) {
        return std::any_of(run.extents.begin(), run.extents.end(), [&](const Extent& e) { return overlaps(e, extent); });
    };

    for (size_t i = first; i < count; ++i) {
        const QuadCommand& command = commands[i];
        // A colour word of 0 would mean "the call's colour"; a fully transparent quad draws nothing anyway.
        if (command.quad.bl.colors.a == 0 && command.quad.tr.colors.a == 0) continue;
        const Extent extent = extentOnTarget(command.quad);
        const bool large = largeOnTarget(extent);
        Tavo::Rect clip;
        if (command.clipped)
            clip = clipOnTarget(command.clip);
        // Target pixels (y down) the quad can touch, rounded outwards and cut to its clip and the target.
        Cover visible = visibleBox(command);
        bool clipped = command.clipped;
        if (within) {
            // Cut to the part drawn again: its clip is that part (within its own clip).
            visible.left = std::max(visible.left, within->left);
            visible.right = std::min(visible.right, within->right);
            visible.top = std::max(visible.top, within->top);
            visible.bottom = std::min(visible.bottom, within->bottom);
            if (visible.left >= visible.right || visible.top >= visible.bottom)
                continue;
            const Tavo::Rect part(within->left, within->top, within->right - within->left,
                                  within->bottom - within->top);
            clip = clipped ? IntersectRects(clip, part) : part;
            clipped = true;
        }
        // The latest cover over it that hides it whole leaves it out; a large quad gives up the
        // part the cover over most of it paints, and is drawn in the pieces around that part.
        const Cover* most = nullptr;
        long mostArea = 0;
        bool hidden = false;
        const float depth = nearestDepth(command.quad);
        for (const Cover& cover : covers) {
            if (cover.index <= i) break;
            if (_depthTest && depth < cover.depth) continue;
            if (cover.left <= visible.left && cover.right >= visible.right && cover.top <= visible.top &&
                cover.bottom >= visible.bottom) {
                hidden = true;
                break;
            }
            const long area = static_cast<long>(std::max(0, std::min(cover.right, visible.right) - std::max(cover.left, visible.left))) *
                              std::max(0, std::min(cover.bottom, visible.bottom) - std::max(cover.top, visible.top));
            if (area > mostArea) {
                mostArea = area;
                most = &cover;
            }
        }
        if (hidden) {
            ++_skippedQuads;
            continue;
        }
        const auto draw = [&](bool clipped, const Tavo::Rect& clip, double share) {
            QuadCommand piece = command;
            piece.clipped = clipped;
            const auto sameClip = [&](const Run& run) {
                return run.additive == command.additive && run.clipped == clipped && (!clipped || run.clip == clip);
            };
            // The latest (or the earliest) run the quad can join among those that `fits`: none before
            // one it touches.
            constexpr size_t kLookBack = 16;
            const auto latestRun = [&](const auto& fits, bool earliest) {
                Run* found = nullptr;
                for (size_t r = used; r-- > 0 && used - r <= kLookBack;) {
                    Run& run = runs[r];
                    if (!run.alone && sameClip(run) && fits(run)) {
                        found = &run;
                        if (!earliest) break;
                    }
                    if (runTouches(run, extent)) break;
                }
                return found;
            };
            Run* joined = nullptr;
            Tavo::MemoryImage* image = nullptr;
            WhiteTexel white;
            bool plain = false;
            if (command.texture) {
                image = imageFor(command.texture);
                if (image) white = _images[command.texture->getId()].white;
            } else if (large) {
                // Alone in its call and from an opaque image, so the device can draw an opaque fill unblended.
                image = whiteImage();
                white = {true, 0.5f, 0.5f};
                plain = true;
            } else {
                // The earliest run with white it can join, so that what comes next (most often a picture
                // over this panel) still finds its own run after it; else a new run of the next picture's
                // sheet, or of the white image.
                plain = true;
                joined = latestRun([](const Run& run) { return run.white.found; }, true);
                if (joined) {
                    image = joined->image;
                    white = joined->white;
                } else {
                    const PlainSource source = plainSource(commands, i + 1, count);
                    image = source.image;
                    white = source.white;
                }
            }
            if (!image) return;
            // A large opaque frame of a partly transparent sheet is drawn from its own copy, which the
            // device then knows to be opaque and draws without blending; its coordinates follow.
            float u0 = 0.0f, v0 = 0.0f, uScale = 1.0f, vScale = 1.0f;
            OpaqueFrame frame;
            const bool opaque = large && drawsOpaquely(command, &frame);
            if (large)
                (opaque ? _largeOpaque : _largeBlended) += share;
            if (opaque && frame.region) {
                const TexelRect& rect = frame.rect;
                if (frame.region->image) {
                    image = frame.region->image.get();
                    u0 = static_cast<float>(rect[0]) / static_cast<float>(command.texture->getPixelsWide());
                    v0 = static_cast<float>(rect[1]) / static_cast<float>(command.texture->getPixelsHigh());
                    uScale = static_cast<float>(command.texture->getPixelsWide()) / static_cast<float>(rect[2] - rect[0]);
                    vScale = static_cast<float>(command.texture->getPixelsHigh()) / static_cast<float>(rect[3] - rect[1]);
                }
            }
            Tavo::Rect fillRect;
            if (plain && large && !command.additive && plainFillRect(piece, extent, clip, fillRect)) {
                if (used == runs.size()) runs.emplace_back();
                Run& run = runs[used++];
                run = Run{};
                run.alone = true;
                run.fill = true;
                run.fillRect = fillRect;
                const Color4B& c = command.quad.bl.colors;
                run.fillColor = Tavo::Color(c.r, c.g, c.b, c.a);
                run.extents.push_back(extent);
                return;
            }
            auto vertex = [&](const V3F_C4B_T2F& corner) {
                Tavo::TexturedVertex v;
                v.mX = corner.vertices.x * _scaleX;
                v.mY = static_cast<float>(_targetHeight) - corner.vertices.y * _scaleY;
                v.mZ = corner.vertices.z;
                v.mColor = DeviceColorWord(corner.colors);
                v.mU = plain ? white.u : (corner.u - u0) * uScale;
                v.mV = plain ? white.v : (corner.v - v0) * vScale;
                return v;
            };
            const Tavo::TexturedVertex triangles[6] = {vertex(command.quad.bl), vertex(command.quad.br), vertex(command.quad.tl),
                                                       vertex(command.quad.tl), vertex(command.quad.br), vertex(command.quad.tr)};
            if (!joined && !large) joined = latestRun([image](const Run& run) { return run.image == image; }, false);
            if (!joined) {
                if (used == runs.size()) runs.emplace_back();
                joined = &runs[used++];
                joined->image = image;
                joined->white = white;
                joined->clipped = clipped;
                joined->clip = clip;
                joined->alone = large;
                joined->additive = command.additive;
                joined->fill = false;
                joined->vertices.clear();
                joined->extents.clear();
            }
            joined->vertices.insert(joined->vertices.end(), triangles, triangles + 6);
            joined->extents.push_back(extent);
        };
        const long visibleArea = static_cast<long>(std::max(0, visible.right - visible.left)) * std::max(0, visible.bottom - visible.top);
        if (!large || most == nullptr || mostArea * 4 < visibleArea) {
            draw(clipped, clip, large ? targetShare(extent) : 0.0);
            continue;
        }
        // The pieces of the visible box around the cover: the bands above and below it across the
        // whole box, and those on its left and right beside it.
        const int coverTop = std::max(most->top, visible.top), coverBottom = std::min(most->bottom, visible.bottom);
        const Tavo::Rect pieces[4] = {
            Tavo::Rect(visible.left, visible.top, visible.right - visible.left, coverTop - visible.top),
            Tavo::Rect(visible.left, coverBottom, visible.right - visible.left, visible.bottom - coverBottom),
            Tavo::Rect(visible.left, coverTop, most->left - visible.left, coverBottom - coverTop),
            Tavo::Rect(most->right, coverTop, visible.right - most->right, coverBottom - coverTop)};
        const double target = static_cast<double>(_targetWidth) * _targetHeight;
        for (const Tavo::Rect& rect : pieces)
            if (rect.mWidth > 0 && rect.mHeight > 0)
                draw(true, rect, static_cast<double>(rect.mWidth) * rect.mHeight / target);
    }
    for (size_t r = 0; r < used; ++r) {
        const Run& run = runs[r];
        if (run.fill) {
            _device->FillRect(run.fillRect, run.fillColor, Tavo::DrawMode_Normal);
            ++_deviceCalls;
            continue;
        }
        _device->BltTrianglesTex(run.image, run.vertices.data(), static_cast<int>(run.vertices.size() / 3),
                                 Tavo::Color(255, 255, 255, 255),
                                 run.additive ? Tavo::DrawMode_Additive : Tavo::DrawMode_Normal, true,
                                 run.clipped ? &run.clip : nullptr, 0.0f, 0.0f);
        ++_deviceCalls;
    }
}

bool RenderDeviceBackend::Kept::sameGround(const Kept& other) const
{
    return !other.quads.empty() && width == other.width && height == other.height && scaleX == other.scaleX &&
           scaleY == other.scaleY && clearWord == other.clearWord && depthTest == other.depthTest;
}

bool RenderDeviceBackend::drawOverPicture(const QuadCommand* commands, size_t first, size_t count, size_t& rest)
{
    Tavo::RenderDevice3D* device3D = _device->GetRenderDevice3D();
    const bool underLater = _passUnderLaterLayer;
    // Only a pass that starts from a clear knows what lies under its quads; the others (drawn
    // over the board, over the framework's widgets) leave the picture as it is.
    if (!_pictureMaker || !device3D || !_passCleared)
        return false;
    // The cut: the last quad over the whole target, or the pass's end under a later layer.
    size_t cut = underLater ? count : first;
    const auto spansTarget = [this](const QuadCommand& command) {
        const Extent extent = extentOnTarget(command.quad);
        return !command.additive && extent.left <= 0.0f && extent.bottom <= 0.0f &&
               extent.right >= static_cast<float>(_targetWidth) && extent.top >= static_cast<float>(_targetHeight) &&
               (!command.clipped ||
                (command.clip.getMinX() * _scaleX <= 0.0f && command.clip.getMinY() * _scaleY <= 0.0f &&
                 command.clip.getMaxX() * _scaleX >= static_cast<float>(_targetWidth) &&
                 command.clip.getMaxY() * _scaleY >= static_cast<float>(_targetHeight)));
    };
    if (!underLater)
        for (size_t i = count; i-- > first + 1;)
            if (spansTarget(commands[i])) {
                cut = i;
                break;
            }
    Kept& now = _now;
    now.quads.clear();
    now.first = first;
    now.cut = cut;
    now.width = _targetWidth;
    now.height = _targetHeight;
    now.scaleX = _scaleX;
    now.scaleY = _scaleY;
    now.clearWord = static_cast<uint32_t>(_clearColor.mAlpha) << 24 | static_cast<uint32_t>(_clearColor.mRed) << 16 |
                    static_cast<uint32_t>(_clearColor.mGreen) << 8 | static_cast<uint32_t>(_clearColor.mBlue);
    now.depthTest = _depthTest;
    now.inPicture = false;
    const double target = static_cast<double>(_targetWidth) * _targetHeight;
    double share = 0.0;
    for (size_t i = first; i < cut; ++i) {
        const KeptQuad quad{QuadPrint(commands[i]), visibleBox(commands[i])};
        share += static_cast<double>(std::max(0, quad.box.right - quad.box.left)) *
                 std::max(0, quad.box.bottom - quad.box.top) / target;
        now.quads.push_back(quad);
    }
    if (share < kLeastPictureShare) {
        _kept.quads.clear();
        _kept.inPicture = false;
        return false;
    }
    if (device3D->IsWarmPass()) {
        // A frame nobody looks at, drawn so that the next one drawn finds the screen ready: what
        // lies under the cut is drawn for real and kept, and that frame draws over the picture
        // as the later ones do (the quads that changed meanwhile drawn again), where it would
        // otherwise draw the pass whole, and the one after it the layers again for the picture.
        if (!_picture || _picture->mWidth != _targetWidth || _picture->mHeight != _targetHeight)
            _picture = _pictureMaker(_targetWidth, _targetHeight);
        std::swap(_kept, now);
        _kept.inPicture = false;
        if (!_picture)
            return false;
        device3D->KeepScreenDraws(true);
        device3D->ClearColor(_clearColor);
        device3D->ClearDepth();
        drawRange(commands, first, cut, false, nullptr);
        _kept.inPicture = device3D->CopyTargetToImage(_picture.get(), Tavo::Rect(0, 0, _targetWidth, _targetHeight));
        device3D->KeepScreenDraws(false);
        _picturesMade += _kept.inPicture ? 1 : 0;
        rest = cut;
        return true;
    }
    // What changed since the last pass, where it was and where it is now, a pixel around.
    std::vector<Cover> changed;
    const auto changes = [&](const Cover& box) {
        if (box.left >= box.right || box.top >= box.bottom)
            return;
        Cover part;
        part.left = std::max(0, box.left - 1);
        part.top = std::max(0, box.top - 1);
        part.right = std::min(_targetWidth, box.right + 1);
        part.bottom = std::min(_targetHeight, box.bottom + 1);
        changed.push_back(part);
    };
    bool usable = now.sameGround(_kept);
    if (usable) {
        // The two passes' quads matched in order by their prints: a quad without its match in
        // the other pass changed, where it is or where it was. A quad that changed in place has
        // none; where quads came or went (a badge, a line of text), the match is found again a
        // few quads on, so that an animated quad before them does not leave every quad between
        // it and them changed (a menu's pulsing glow while a badge blinks at its bottom).
        const std::vector<KeptQuad>& was = _kept.quads;
        const std::vector<KeptQuad>& is = now.quads;
        // Those the two passes end with stand as they were: quads that came or went together, more
        // than the run the match is looked for in, leave the quads after them matched all the same.
        size_t isEnd = is.size(), wasEnd = was.size();
        while (isEnd > 0 && wasEnd > 0 && is[isEnd - 1].print == was[wasEnd - 1].print) {
            --isEnd;
            --wasEnd;
        }
        size_t i = 0, j = 0;
        while (i < isEnd || j < wasEnd) {
            if (i < isEnd && j < wasEnd && is[i].print == was[j].print) {
                ++i;
                ++j;
                continue;
            }
            size_t came = 0, went = 0;
            for (size_t k = 1; k <= kMostQuadsComeOrGone && came == 0 && went == 0; ++k) {
                if (i + k < isEnd && j < wasEnd && is[i + k].print == was[j].print)
                    came = k;
                else if (j + k < wasEnd && i < isEnd && was[j + k].print == is[i].print)
                    went = k;
            }
            for (size_t k = 0; k < came; ++k)
                changes(is[i + k].box);
            for (size_t k = 0; k < went; ++k)
                changes(was[j + k].box);
            i += came;
            j += went;
            if (came == 0 && went == 0) {
                if (i < isEnd)
                    changes(is[i++].box);
                if (j < wasEnd)
                    changes(was[j++].box);
            }
        }
    }
    // The changed places joined into a few rectangles: those that meet first, then the pair whose
    // joint box adds the least.
    const auto area = [](const Cover& c) {
        return static_cast<double>(std::max(0, c.right - c.left)) * std::max(0, c.bottom - c.top);
    };
    const auto join = [](const Cover& a, const Cover& b) {
        Cover c;
        c.left = std::min(a.left, b.left);
        c.top = std::min(a.top, b.top);
        c.right = std::max(a.right, b.right);
        c.bottom = std::max(a.bottom, b.bottom);
        return c;
    };
    // More places than are joined one by one (a ring of lights round a board, blinking together)
    // are joined cell by cell of a coarse grid, by their centres, and those cells into a few more
    // rectangles than a few places get: places far apart stay apart. Joined into one box, or into
    // a few (which then meet and join on), they would span most of the target, and the pass be
    // drawn whole in that frame and again in the next for the picture; drawn again cell by cell,
    // the quads under the cut would be walked once for each of up to every cell.
    constexpr int kGridCells = 8;
    constexpr size_t kMostJoinedOneByOne = kGridCells * kGridCells;
    const bool manyPlaces = changed.size() > kMostJoinedOneByOne;
    if (manyPlaces) {
        std::vector<Cover> cells(kMostJoinedOneByOne);
        std::vector<bool> taken(kMostJoinedOneByOne, false);
        for (const Cover& part : changed) {
            const int column = std::clamp((part.left + part.right) / 2 * kGridCells / _targetWidth, 0, kGridCells - 1);
            const int row = std::clamp((part.top + part.bottom) / 2 * kGridCells / _targetHeight, 0, kGridCells - 1);
            const size_t cell = static_cast<size_t>(row * kGridCells + column);
            cells[cell] = taken[cell] ? join(cells[cell], part) : part;
            taken[cell] = true;
        }
        changed.clear();
        for (size_t cell = 0; cell < cells.size(); ++cell)
            if (taken[cell])
                changed.push_back(cells[cell]);
    }
    // Many places' cells are joined only down to their own cap, the pairs that add the least first:
    // cells that meet are not joined on into the one box. Nor past the share drawn over the
    // picture: places scattered all over, in a few boxes, would span most of the target.
    const size_t mostParts = manyPlaces ? kMostChangedPartsApart : kMostChangedParts;
    double changedArea = 0.0;
    for (const Cover& part : changed)
        changedArea += area(part);
    for (bool joined = true; joined && changed.size() > 1;) {
        joined = false;
        size_t bestA = 0, bestB = 0;
        double bestGrowth = std::numeric_limits<double>::max();
        for (size_t a = 0; a < changed.size() && !joined; ++a)
            for (size_t b = a + 1; b < changed.size(); ++b) {
                const Cover& one = changed[a];
                const Cover& other = changed[b];
                const bool meet = !manyPlaces && one.left < other.right && other.left < one.right &&
                                  one.top < other.bottom && other.top < one.bottom;
                const double growth = area(join(one, other)) - area(one) - area(other);
                if (meet || growth < bestGrowth) {
                    bestA = a;
                    bestB = b;
                    bestGrowth = meet ? -1.0 : growth;
                }
                if (meet) {
                    joined = true;
                    break;
                }
            }
        const Cover both = join(changed[bestA], changed[bestB]);
        const double added = area(both) - area(changed[bestA]) - area(changed[bestB]);
        if (joined || (changed.size() > mostParts &&
                       (!manyPlaces || added <= 0.0 || changedArea + added <= kMostChangedShare * target))) {
            changedArea += added;
            changed[bestA] = both;
            changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(bestB));
            joined = true;
        }
    }
    // Summed in whole pixels, as the joins were: a tie at the share keeps the picture.
    usable = usable && changedArea <= kMostChangedShare * target;
    // The picture, of the target's size.
    if (usable && (!_picture || _picture->mWidth != _targetWidth || _picture->mHeight != _targetHeight)) {
        _picture = _pictureMaker(_targetWidth, _targetHeight);
        _kept.inPicture = false;
    }
    // The quads over the picture that paint it over opaquely, the later passes' first.
    std::vector<Cover> covers(_laterCovers.begin(), _laterCovers.end());
    const size_t kMostCovers = 16 + covers.size();
    for (size_t i = count; i-- > cut && covers.size() < kMostCovers;) {
        Cover cover;
        if (!commands[i].additive && opaqueCover(commands[i], cover))
            covers.push_back(cover);
    }
    std::swap(_kept, now);
    _kept.inPicture = false;
    if (!usable || !_picture)
        return false;
    if (!now.inPicture) {
        // Drawn as always (whole, whatever lies over it later), then copied.
        drawRange(commands, first, cut, false, nullptr);
        _kept.inPicture = device3D->CopyTargetToImage(_picture.get(), Tavo::Rect(0, 0, _targetWidth, _targetHeight));
        _picturesMade += _kept.inPicture ? 1 : 0;
        rest = cut;
        return true;
    }
    bool drawn = drawPicture(covers);
    // The changed parts as the clear left them, every quad under the cut over them, and into
    // the picture.
    for (size_t i = 0; drawn && i < changed.size(); ++i) {
        const Cover& part = changed[i];
        const Tavo::Rect rect(part.left, part.top, part.right - part.left, part.bottom - part.top);
        device3D->SetBlendOverride(2, 1);
        _device->FillRect(rect, _clearColor, Tavo::DrawMode_Normal);
        device3D->SetBlendOverride(65535, 65535);
        drawRange(commands, first, cut, false, &part);
        drawn = device3D->CopyTargetToImage(_picture.get(), rect);
        ++_changedPartsDrawn;
    }
    if (!drawn) {
        // Back to the clear, for the pass to be drawn whole.
        device3D->ClearColor(_clearColor);
        device3D->ClearDepth();
        return false;
    }
    _kept.inPicture = true;
    ++_picturePasses;
    _skippedQuads += cut - first;
    rest = cut;
    return true;
}

bool RenderDeviceBackend::drawPicture(const std::vector<Cover>& covers)
{
    // Around the cover over most of the target when it hides a quarter of it or more: the bands
    // above and below it across the target, and those beside it.
    const Cover whole{0, 0, _targetWidth, _targetHeight};
    const Cover* most = nullptr;
    long mostArea = 0;
    for (const Cover& cover : covers) {
        const long area = static_cast<long>(std::max(0, std::min(cover.right, whole.right) - std::max(cover.left, 0))) *
                          std::max(0, std::min(cover.bottom, whole.bottom) - std::max(cover.top, 0));
        if (area > mostArea) {
            mostArea = area;
            most = &cover;
        }
    }
    std::vector<Tavo::Rect> pieces;
    const long targetArea = static_cast<long>(_targetWidth) * _targetHeight;
    if (most == nullptr || mostArea * 4 < targetArea) {
        pieces.emplace_back(0, 0, _targetWidth, _targetHeight);
    } else {
        const int top = std::max(most->top, 0), bottom = std::min(most->bottom, _targetHeight);
        const int left = std::max(most->left, 0), right = std::min(most->right, _targetWidth);
        pieces = {Tavo::Rect(0, 0, _targetWidth, top), Tavo::Rect(0, bottom, _targetWidth, _targetHeight - bottom),
                  Tavo::Rect(0, top, left, bottom - top), Tavo::Rect(right, top, _targetWidth - right, bottom - top)};
    }
    // Copied as it is, its alpha too: the target then holds what drawing the quads under the
    // cut would have left.
    Tavo::RenderDevice3D* device3D = _device->GetRenderDevice3D();
    for (const Tavo::Rect& piece : pieces) {
        if (piece.mWidth <= 0 || piece.mHeight <= 0)
            continue;
        if (!device3D->CopyImageToTarget(_picture.get(), piece))
            return false;
        _largeOpaque += static_cast<double>(piece.mWidth) * piece.mHeight / static_cast<double>(targetArea);
        ++_deviceCalls;
    }
    return true;
}

} // namespace cocos2d
