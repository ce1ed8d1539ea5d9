#include "engine/2d/ParticleEffectQuads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

namespace {

// A stall (a pause in a debugger, a slow frame) runs this much of an effect's clock at most.
constexpr float kLongestEffectStep = 0.25f;

// A picture of an engine effect: the framework's pixels the effect reads (its cells, its masks)
// and the engine texture its particles are drawn from, made from those pixels when first drawn.
class EffectPicture : public Tavo::MemoryImage {
public:
    ~EffectPicture() override
    {
        if (_texture)
            _texture->release();
    }
    // Held: the texture cache may let go of a texture nobody else holds.
    void useTexture(Texture2D* texture)
    {
        texture->retain();
        if (_texture)
            _texture->release();
        _texture = texture;
    }
    Texture2D* texture()
    {
        if (!_texture && GetWidth() > 0 && GetHeight() > 0) {
            if (const uint32_t* words = GetPixels())
                _texture = Texture2D::createFromARGBWords(words, GetWidth(), GetHeight());
        }
        return _texture;
    }

private:
    Texture2D* _texture = nullptr;
};

// An effect whose pictures are engine textures: a file it names is read through the texture
// cache, beside the effect file; a picture it carries becomes a texture of its own.
class EngineEffect : public Tavo::PIEffect {
public:
    std::shared_ptr<Tavo::Image> LoadImage(const std::string& name, const std::string& file) override
    {
        (void)name;
        if (file.empty())
            return nullptr;
        std::string path = Tavo::ResolveRelativePath(file, Tavo::GetDirectoryPart(fileName, true));
        std::replace(path.begin(), path.end(), '\\', '/');
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
        if (!texture)
            return nullptr;
        const std::vector<uint8_t>& rgba = texture->getPixels();
        std::vector<uint32_t> words(rgba.size() / 4);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint32_t>(rgba[4 * i + 3]) << 24 | static_cast<uint32_t>(rgba[4 * i]) << 16 |
                       static_cast<uint32_t>(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
        auto picture = std::make_shared<EffectPicture>();
        if (!picture->SetPixels(words.data(), texture->getPixelsWide(), texture->getPixelsHigh(), true))
            return nullptr;
        picture->mFilePath = path;
        picture->useTexture(texture);
        return picture;
    }
    std::shared_ptr<Tavo::MemoryImage> CreateFrameImage(const std::string& name, std::int32_t w,
                                                        std::int32_t h) override
    {
        auto picture = std::make_shared<EffectPicture>();
        if (!picture->Create(w, h))
            return nullptr;
        picture->mFilePath = name;
        return picture;
    }
};

uint8_t EffectChannel(uint32_t word, int shift, uint8_t tint)
{
    return static_cast<uint8_t>(((word >> shift) & 0xFFu) * tint / 255u);
}

// The drawing target an effect draws on: what reaches it as triangles goes to the renderer as
// quads, through the transform from the effect's space to the window.
class EffectQuadSink : public Tavo::MemoryImage {
public:
    EffectQuadSink(Renderer* renderer, const AffineTransform& toWindow, float z, const Color4B& tint)
        : _renderer(renderer), _toWindow(toWindow), _z(z), _tint(tint)
    {
        // The effect's clip is this picture's size; the renderer clips for itself.
        Create(1, 1);
    }

    void BltTrianglesTex(Tavo::Image* image, const Tavo::TexturedVertex* triangles, int count, const Tavo::Color& color,
                         int drawMode, bool, const Tavo::Rect*, float transX, float transY) override
    {
        auto* picture = dynamic_cast<EffectPicture*>(image);
        Texture2D* texture = picture ? picture->texture() : nullptr;
        if (!texture || !triangles || count <= 0)
            return;
        const uint32_t callColour = static_cast<uint32_t>(color.mAlpha) << 24 |
                                    static_cast<uint32_t>(color.mRed) << 16 | static_cast<uint32_t>(color.mGreen) << 8 |
                                    static_cast<uint32_t>(color.mBlue);
        const auto corner = [&](const Tavo::TexturedVertex& in) {
            V3F_C4B_T2F out;
            const Vec2 p = _toWindow.apply(Vec2(in.mX + transX, in.mY + transY));
            out.vertices = Vec3(p.x, p.y, _z);
            const uint32_t word = in.mColor != 0 ? in.mColor : callColour;
            out.colors = Color4B(EffectChannel(word, 16, _tint.r), EffectChannel(word, 8, _tint.g),
                                 EffectChannel(word, 0, _tint.b), EffectChannel(word, 24, _tint.a));
            out.u = in.mU;
            out.v = in.mV;
            return out;
        };
        const auto same = [](const Tavo::TexturedVertex& a, const Tavo::TexturedVertex& b) {
            return a.mX == b.mX && a.mY == b.mY && a.mU == b.mU && a.mV == b.mV;
        };
        const bool additive = drawMode == Tavo::DrawMode_Additive;
        for (int t = 0; t < count; ++t) {
            const Tavo::TexturedVertex* v = &triangles[3 * t];
            V3F_C4B_T2F_Quad quad;
            // A particle is two triangles sharing an edge (corners 0 1 2 and 1 2 3): one quad.
            if (t + 1 < count && same(v[3], v[1]) && same(v[4], v[2])) {
                quad.bl = corner(v[0]);
                quad.br = corner(v[1]);
                quad.tl = corner(v[2]);
                quad.tr = corner(v[5]);
                ++t;
            } else {
                // A lone triangle: a quad with two corners on one point.
                quad.bl = corner(v[0]);
                quad.br = corner(v[1]);
                quad.tl = corner(v[2]);
                quad.tr = quad.tl;
            }
            _renderer->addQuad(texture, quad, additive);
        }
    }

    // A blocker paints its outline in the effect's background colour over what is drawn before
    // it: a fan of plain (untextured) triangles, each a quad with two corners on one point.
    bool CanFillPoly() override { return true; }
    void FillPoly(const int (*points)[2], int count, const Tavo::Rect*, const Tavo::Color& color, int drawMode,
                  int transX, int transY) override
    {
        if (!points || count < 3)
            return;
        const Color4B shade(EffectChannel(static_cast<uint32_t>(std::clamp(color.mRed, 0, 255)), 0, _tint.r),
                            EffectChannel(static_cast<uint32_t>(std::clamp(color.mGreen, 0, 255)), 0, _tint.g),
                            EffectChannel(static_cast<uint32_t>(std::clamp(color.mBlue, 0, 255)), 0, _tint.b),
                            EffectChannel(static_cast<uint32_t>(std::clamp(color.mAlpha, 0, 255)), 0, _tint.a));
        const auto corner = [&](const int* point) {
            V3F_C4B_T2F out;
            const Vec2 p =
                _toWindow.apply(Vec2(static_cast<float>(point[0] + transX), static_cast<float>(point[1] + transY)));
            out.vertices = Vec3(p.x, p.y, _z);
            out.colors = shade;
            out.u = 0.0f;
            out.v = 0.0f;
            return out;
        };
        for (int i = 1; i + 1 < count; ++i) {
            V3F_C4B_T2F_Quad quad;
            quad.bl = corner(points[0]);
            quad.br = corner(points[i]);
            quad.tl = corner(points[i + 1]);
            quad.tr = quad.tl;
            _renderer->addQuad(nullptr, quad, drawMode == Tavo::DrawMode_Additive);
        }
    }

private:
    Renderer* _renderer;
    AffineTransform _toWindow;
    float _z;
    Color4B _tint;
};

// ParticleSystemQuad's effect: the file's effect with its origin at the node's.
class EngineParticlePlayer : public ParticleEffectPlayer {
public:
    explicit EngineParticlePlayer(std::unique_ptr<Tavo::PIEffect> effect) : _effect(std::move(effect)) {}

    void update(float dt) override
    {
        if (_stopped && _effect->CountParticles() == 0)
            return;
        StepEngineParticleEffect(*_effect, dt, _carry);
    }
    void draw(Renderer* renderer, const AffineTransform& transform, const Color4B& tint) override
    {
        if (renderer->isDiscarding())
            return;
        // The effect's y axis runs down the screen.
        const AffineTransform flip{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
        DrawEngineParticleEffect(*_effect, renderer, transform.concat(flip), 0.0f, tint);
    }
    bool isActive() const override
    {
        if (_effect->CountParticles() > 0)
            return true;
        return !_stopped && !_effect->IsDone();
    }
    void reset() override
    {
        _effect->ClearParticles();
        _effect->frameNum = 0.0f;
        _stopped = false;
        _carry = 0.0f;
    }
    void stop() override
    {
        // What is already out lives on; nothing new comes.
        _stopped = true;
        _effect->frameNum = static_cast<float>(_effect->lastFrame);
    }

private:
    std::unique_ptr<Tavo::PIEffect> _effect;
    float _carry = 0.0f;
    bool _stopped = false;
};

}  // namespace

std::unique_ptr<Tavo::PIEffect> LoadEngineParticleEffect(const std::string& path)
{
    Data bytes;
    if (path.empty() || !FileUtils::getInstance()->getResourceFileData(path, &bytes) || bytes.isNull())
        return nullptr;
    auto effect = std::make_unique<EngineEffect>();
    const std::vector<uint8_t> data(bytes.getBytes(), bytes.getBytes() + bytes.getSize());
    if (!effect->LoadEffectFromMemory(path, data) || !effect->IsLoaded() || !effect->GetError().empty()) {
        log("particle effect '%s' could not be read: %s", path.c_str(), effect->GetError().c_str());
        return nullptr;
    }
    return effect;
}

void StepEngineParticleEffect(Tavo::PIEffect& effect, float dt, float& carry)
{
    if (!(dt > 0.0f))
        return;
    const float tick = effect.updateInterval > 0.0f ? effect.updateInterval / 1000.0f : 0.01f;
    carry += std::min(dt, kLongestEffectStep);
    while (carry >= tick) {
        carry -= tick;
        effect.Update();
    }
}

void DrawEngineParticleEffect(Tavo::PIEffect& effect, Renderer* renderer, const AffineTransform& toWindow, float z,
                              const Color4B& tint)
{
    if (!renderer || renderer->isDiscarding())
        return;
    EffectQuadSink sink(renderer, toWindow, z, tint);
    Tavo::Graphics g(&sink);
    effect.Draw(&g);
}

std::unique_ptr<ParticleEffectPlayer> MakeEngineParticlePlayer(const std::string& fileName)
{
    std::unique_ptr<Tavo::PIEffect> effect = LoadEngineParticleEffect(fileName);
    if (!effect)
        return nullptr;
    return std::make_unique<EngineParticlePlayer>(std::move(effect));
}

}  // namespace cocos2d
