/*
 * Loads an animation file, advances it on the node's clock and draws it as textured quads and
 * particle effects. The node owns a player that extends the framework's animation: loading parses
 * the bytes and gathers a texture for each picture file, which the node then retains. Each update
 * runs the particle ticks, then the timelines, then recomputes the nested placements. Drawing
 * walks the instance tree and reads those placements, so they must be refreshed whenever the clock
 * or frame changes. Sounds travel the other way, from the player's listener callback to the node's
 * sound hook.
 */
#include "engine/2d/VexAnimNode.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "engine/2d/ParticleEffectQuads.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

namespace {

// A frame longer than this (a stall, a pause in a debugger) advances the clock by this only.
constexpr float kLongestStep = 0.25f;

// The affine type takes the matrix column by column: the x axis (m00, m10), the y axis (m01, m11),
// then the translation (m02, m12).
AffineTransform VexAnimAffine(const Tavo::TavoMatrix3& m)
{
    return AffineTransform{m.m00, m.m10, m.m01, m.m11, m.m02, m.m12};
}

// An instance is frozen when something above it is, when its hold count is above zero, or when its
// current frame carries a stop. The result is handed down, so a stopped parent freezes everything
// nested in it.
bool VexAnimFrozen(const Tavo::VASpriteInst* inst, bool frozen)
{
    return frozen || inst->holdCount > 0 || inst->CurrentFrame().stop;
}

// Every instance of the tree, the main one first.
template <class Visit>
void VexAnimEachInstance(Tavo::VASpriteInst* inst, const Visit& visit)
{
    // Slots that hold no nested instance arrive here as null and end the recursion.
    if (inst == nullptr)
        return;
    visit(*inst);
    for (Tavo::VAObjectSlot& slot : inst->slots)
        VexAnimEachInstance(slot.child.get(), visit);
}

}  // namespace

// The framework's player with the engine's textures for its pictures and the engine's particle
// effects for those its frames add; it hears the frames' sounds and hands them to the node.
class VexAnimNodePlayer : public Tavo::VexAnim, public Tavo::VexAnimListener {
public:
    VexAnimNodePlayer(VexAnimNode* node, VexAnimNode::TextureNameHook hook)
        : VexAnim(0, nullptr), _node(node), _hook(std::move(hook))
    {
        mFrameTimeUpdates = true;
        mListener = this;
    }

    void VexAnimPlaySample(const std::string& sample, int pan, double volume, double steps) override
    {
        (void)pan;
        (void)steps;
        // Only the name and volume reach the node; pan and steps are dropped.
        _node->playSound(sample, volume);
    }
    void VexAnimStopped(int id) override { (void)id; }

    // Per picture entry, its textures (one per file it lists), not retained: the node holds them.
    std::vector<std::vector<Texture2D*>> textures;

    // Adds one file to a picture entry and records its texture at the same index as the entry has
    // in mImages, which drawSprite relies on. Returning false with mError set makes the failure
    // readable in the log line of VexAnimNode::load.
    bool AddImageFile(Tavo::VAImage& entry, const std::string& directory, const std::string& fileName,
                      const std::string& displayName) override
    {
        (void)directory;
        (void)displayName;
        // The hook turns the file's picture name into the engine's. An empty result counts as a
        // failed load.
        const std::string name = _hook ? _hook(fileName) : fileName;
        Texture2D* texture = name.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(name);
        if (!texture) {
            mError = "Unable to load image: " + name;
            return false;
        }
        // The index comes from the entry's address, so the entry must be an element of mImages;
        // the check below turns away an index past its end.
        const size_t index = static_cast<size_t>(&entry - mImages.data());
        if (index >= mImages.size())
            return false;
        if (textures.size() < mImages.size())
            textures.resize(mImages.size());
        // Shifts the picture when its real size differs from the nominal one, where -1 means no
        // nominal size. With one column, scale 1, a nominal width of 80 and a texture 100 wide, it
        // moves left by (100 - 80) / 2 = 10, which keeps it centred. Only the entry's first file
        // does this, as a second pass would shift it again.
        if (textures[index].empty() && entry.nominalWidth != -1 && entry.nominalHeight != -1) {
            entry.transform.m02 -= (static_cast<float>(texture->getPixelsWide()) - entry.nominalWidth * mImageScale) /
                                   static_cast<float>(entry.columns + 1);
            entry.transform.m12 -= (static_cast<float>(texture->getPixelsHigh()) - entry.nominalHeight * mImageScale) /
                                   static_cast<float>(entry.rows + 1);
        }
        textures[index].push_back(texture);
        return true;
    }

    Tavo::VASpriteInst* main() { return mMainInst.get(); }

    // The instance's particle effects of one pass (0 those behind its pictures, 1 the others),
    // placed as the file says: with the instance's placement when they follow it.
    void drawEffects(Renderer* renderer, const AffineTransform& toWindow, float z, Tavo::VASpriteInst* inst,
                     const Tavo::TavoMatrix3* parent, const Tavo::Color& color, int pass)
    {
        // Negates y, since the file's y axis points down and the node's points up. In
        // toWindow.concat(flip) the flip is applied first.
        const AffineTransform flip{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
        for (Tavo::VAParticleEffect& attached : inst->effects) {
            if (attached.effect == nullptr || attached.behind != (pass == 0))
                continue;
            Tavo::PIEffect& effect = *attached.effect;
            // A following effect takes the instance's placement with its origin moved by half the
            // effect's size, or, when its emitter is attached, only the negated emitter offset.
            // Without a parent, the main instance's placement is mTransform.
            if (attached.transform) {
                Tavo::TavoMatrix3 centre;
                centre.m02 = static_cast<float>(effect.width) / 2.0f;
                centre.m12 = static_cast<float>(effect.height) / 2.0f;
                if (attached.attachEmitter) {
                    effect.transform = Tavo::TavoMatrix3();
                    effect.transform.m02 = -mEmitterOffsetX;
                    effect.transform.m12 = -mEmitterOffsetY;
                } else {
                    effect.transform = (parent ? *parent : mTransform).AffineProduct(centre);
                }
                effect.color = color;
            }
            // Clamped before narrowing, because a component of 256 would otherwise wrap to 0.
            const Color4B tint(static_cast<uint8_t>(std::clamp(color.mRed, 0, 255)),
                               static_cast<uint8_t>(std::clamp(color.mGreen, 0, 255)),
                               static_cast<uint8_t>(std::clamp(color.mBlue, 0, 255)),
                               static_cast<uint8_t>(std::clamp(color.mAlpha, 0, 255)));
            // A following effect carries the colour itself.
            DrawEngineParticleEffect(effect, renderer, toWindow.concat(flip), z,
                                     attached.transform ? Color4B(255, 255, 255, 255) : tint);
        }
    }

    // Draws the current stage of an instance: its sprites nested, its pictures as quads, its
    // particle effects behind and over them. `parent` is the instance's placement in the file's
    // space (null for the main instance); `additive` when a timeline above placed it so.
    void drawSprite(Renderer* renderer, const AffineTransform& toWindow, float z, Tavo::VASpriteInst* inst,
                    const Tavo::TavoMatrix3* parent, const Tavo::Color& color, bool additive, bool frozen)
    {
        if (inst->sprite == nullptr)
            return;
        // Settled before anything is drawn, so this instance's pictures and its nested instances
        // see the same state.
        frozen = VexAnimFrozen(inst, frozen);
        drawEffects(renderer, toWindow, z, inst, parent, color, 0);
        const Tavo::VAFrame& frame = inst->CurrentFrame();
        for (size_t i = 0; i < frame.objects.size(); ++i) {
            const Tavo::VAObjectInst& object = frame.objects[i];
            // A negative id becomes a huge value in the cast, so this one test covers both ends of
            // the range.
            if (static_cast<size_t>(object.id) >= inst->slots.size())
                continue;
            Tavo::VAObjectSlot& slot = inst->slots[static_cast<size_t>(object.id)];
            Tavo::TavoMatrix3 m;
            Tavo::Color c;
            // Nested instances use the placement and colour that updateTransforms left in them,
            // while pictures are computed here for the current frame.
            if (object.isSprite && slot.child != nullptr) {
                m = slot.child->transform;
                c = slot.child->color;
            } else {
                CalcObjectPos(inst, i, frozen, m, c);
            }
            const Tavo::Color& extra = slot.extraColor;
            // Multiplies three 0 to 255 factors and divides by 255 * 255 = 65025 to return to that
            // range: 128 * 128 * 255 / 65025 gives 64. A result of 0 skips the object, and for a
            // nested instance that means its whole subtree, particle effects included.
            const long long alpha = static_cast<long long>(c.mAlpha) * color.mAlpha * extra.mAlpha / 65025;
            if (alpha <= 0)
                continue;
            const Tavo::Color shown(
                static_cast<int>(static_cast<long long>(c.mRed) * color.mRed * extra.mRed / 65025),
                static_cast<int>(static_cast<long long>(c.mGreen) * color.mGreen * extra.mGreen / 65025),
                static_cast<int>(static_cast<long long>(c.mBlue) * color.mBlue * extra.mBlue / 65025),
                static_cast<int>(alpha));
            if (object.isSprite) {
                // A nested instance's placement is already the whole one (its transforms were
                // updated from the top).
                if (slot.child != nullptr)
                    drawSprite(renderer, toWindow, z, slot.child.get(), &m, shown, additive || object.additive, frozen);
                continue;
            }
            if (object.resource < 0 || static_cast<size_t>(object.resource) >= mImages.size())
                continue;
            const size_t resource = static_cast<size_t>(object.resource);
            if (resource >= textures.size())
                continue;
            const Tavo::VAImage& entry = mImages[resource];
            const std::vector<Texture2D*>& files = textures[resource];
            // Several files: the object's frame picks the file; one file: it picks a cell of its grid.
            Texture2D* texture = nullptr;
            int cell = 0;
            // With three files, frame 2 takes the third file and cell 0, while frame 5 leaves the
            // texture null and the object is skipped. With a single file, the frame number becomes
            // the cell. Frame 0 is the first file's cell 0 either way.
            if (object.spriteFrame != 0 && files.size() > 1) {
                if (object.spriteFrame > 0 && static_cast<size_t>(object.spriteFrame) < files.size())
                    texture = files[static_cast<size_t>(object.spriteFrame)];
            } else if (!files.empty()) {
                texture = files.front();
                cell = object.spriteFrame;
            }
            if (!texture)
                continue;
            // At least one column and row, so that the divisions and remainders below never divide
            // by zero.
            const int columns = std::max(entry.columns, 1), rows = std::max(entry.rows, 1);
            const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
            if (cell < 0 || cell >= columns * rows)
                continue;
            // Cells run left to right, then down. In a 256 by 128 texture of 4 columns and 2 rows,
            // cell 5 is column 1, row 1: a 64 by 64 rectangle at (64, 64).
            Rect source(static_cast<float>((cell % columns) * (width / columns)),
                        static_cast<float>((cell / columns) * (height / rows)), static_cast<float>(width / columns),
                        static_cast<float>(height / rows));
            // An explicit source rectangle replaces the cell, its size limited to that of the
            // texture.
            if (object.hasSrcRect) {
                source = Rect(static_cast<float>(object.srcRect.mX), static_cast<float>(object.srcRect.mY),
                              static_cast<float>(std::min(object.srcRect.mWidth, width)),
                              static_cast<float>(std::min(object.srcRect.mHeight, height)));
            }
            // Written as a negated test so that NaN sizes are rejected too. The texture's own size
            // is checked here because it divides the texture coordinates below.
            if (!(source.size.width > 0 && source.size.height > 0) || width <= 0 || height <= 0)
                continue;
            // Applied from right to left: the picture's own transform, then the object's, then the
            // parent's.
            const Tavo::TavoMatrix3 placed = (parent ? parent->AffineProduct(m) : m).AffineProduct(entry.transform);
            // The picture's rectangle, y up from its bottom, onto its pixels (y down) placed in the
            // file's space (y down), then onto the node (y up) and the window.
            const AffineTransform pixels{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, source.size.height};
            const AffineTransform flip{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
            const AffineTransform quadToWindow = toWindow.concat(flip.concat(VexAnimAffine(placed).concat(pixels)));
            // A NaN or infinite placement would give the renderer unusable vertices, so the
            // picture is left out.
            if (!std::isfinite(quadToWindow.a) || !std::isfinite(quadToWindow.b) || !std::isfinite(quadToWindow.c) ||
                !std::isfinite(quadToWindow.d) || !std::isfinite(quadToWindow.tx) || !std::isfinite(quadToWindow.ty))
                continue;
            const float tw = static_cast<float>(width), th = static_cast<float>(height);
            const Color4B tint(static_cast<uint8_t>(std::clamp(static_cast<int>(shown.mRed), 0, 255)),
                               static_cast<uint8_t>(std::clamp(static_cast<int>(shown.mGreen), 0, 255)),
                               static_cast<uint8_t>(std::clamp(static_cast<int>(shown.mBlue), 0, 255)),
                               static_cast<uint8_t>(std::clamp(static_cast<int>(shown.mAlpha), 0, 255)));
            // Texture coordinates are the source rectangle divided by the whole texture's size:
            // pixels 64 to 128 of 256 become 0.25 to 0.5. Additive blending applies if the
            // inherited flag, the object or the picture entry asks for it.
            renderer->addQuad(texture,
                              MakeQuad(quadToWindow, Rect(0, 0, source.size.width, source.size.height), tint,
                                       source.getMinX() / tw, source.getMinY() / th, source.getMaxX() / tw,
                                       source.getMaxY() / th, z),
                              additive || object.additive || entry.drawMode == Tavo::DrawMode_Additive);
        }
        // Drawn after the pictures so that these effects lie over them; pass 0 above put the
        // others beneath.
        drawEffects(renderer, toWindow, z, inst, parent, color, 1);
    }

    // Runs every effect `ticks` of its ticks, and lets go of those that have ended.
    void stepEffects(int ticks)
    {
        VexAnimEachInstance(mMainInst.get(), [ticks](Tavo::VASpriteInst& inst) {
            for (Tavo::VAParticleEffect& attached : inst.effects)
                if (attached.effect)
                    for (int t = 0; t < ticks; ++t)
                        attached.effect->Update();
            // An ended effect stays until its last particle is gone. This also runs when ticks is
            // 0.
            std::erase_if(inst.effects, [](const Tavo::VAParticleEffect& attached) {
                return attached.effect == nullptr ||
                       (attached.effect->IsDone() && attached.effect->CountParticles() == 0);
            });
        });
    }

    size_t effectCount()
    {
        size_t count = 0;
        VexAnimEachInstance(mMainInst.get(), [&count](Tavo::VASpriteInst& inst) { count += inst.effects.size(); });
        return count;
    }

    // Refreshes the placements and colours that drawSprite reads from nested instances. Call it
    // after any change of frame, or they are drawn where they were before.
    void updateTransforms()
    {
        if (mMainInst && mMainInst->sprite)
            UpdateTransforms(mMainInst.get(), nullptr, mColor, false);
    }

protected:
    // The effect files are the engine's files: an effect is looked up by its path beside the
    // animation (or by its resource id) and read with its pictures as engine textures.
    std::unique_ptr<Tavo::PIEffect> FindManifestEffect(const std::string& pathOrId, bool byPath) override
    {
        // Paths may be written with backslashes and are turned to forward slashes for lookup;
        // resource ids pass through unchanged.
        std::string path = pathOrId;
        if (byPath)
            std::replace(path.begin(), path.end(), '\\', '/');
        return LoadEngineParticleEffect(path);
    }
    bool LoadEffectFile(Tavo::PIEffect&, const std::string&) override { return false; }

private:
    VexAnimNode* _node;
    VexAnimNode::TextureNameHook _hook;
};

// Constructor and destructor are defined here, where VexAnimNodePlayer is complete, because the
// header only declares it and the unique_ptr needs the full type to delete it.
VexAnimNode::VexAnimNode() = default;

VexAnimNode::~VexAnimNode() = default;

VexAnimNode* VexAnimNode::create(const std::string& path, TextureNameHook hook)
{
    // An empty file is treated like an unreadable one, as Data counts as null when it holds no
    // bytes.
    Data bytes;
    if (!FileUtils::getInstance()->getResourceFileData(path, &bytes) || bytes.isNull())
        return nullptr;
    return createWithBytes(bytes.getBytes(), bytes.getSize(), path, std::move(hook));
}

// Returns an autoreleased node, so the caller must retain it or add it to a parent to keep it. A
// node that fails to load has not reached the autorelease pool yet and is deleted directly.
VexAnimNode* VexAnimNode::createWithBytes(const uint8_t* data, size_t size, const std::string& path,
                                          TextureNameHook hook)
{
    auto* node = new VexAnimNode();
    if (!node->init() || !node->load(data, size, path, std::move(hook))) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool VexAnimNode::load(const uint8_t* data, size_t size, const std::string& path, TextureNameHook hook)
{
    _player = std::make_unique<VexAnimNodePlayer>(this, std::move(hook));
    if (!data || !_player->LoadBytes(data, size, path) || !_player->SetupMainInst("")) {
        // Logged before the reset, since the error text belongs to the player.
        log("animation '%s' could not be read: %s", path.c_str(), _player->mError.c_str());
        _player.reset();
        return false;
    }
    // The player holds plain pointers only; these references keep the textures alive for as long
    // as the node draws them.
    for (const std::vector<Texture2D*>& files : _player->textures)
        for (Texture2D* texture : files)
            _textures.pushBack(texture);
    const Tavo::TRect<int>& stage = _player->mAnimRect;
    setContentSize(Size(static_cast<float>(std::max(stage.mWidth, 0)), static_cast<float>(std::max(stage.mHeight, 0))));
    // Places the nested instances at once, so the node can be drawn before start is called.
    _player->updateTransforms();
    return true;
}

// Does nothing when there is no main timeline. Placements are refreshed here so that a draw before
// the next update already shows the first frame.
void VexAnimNode::start()
{
    if (!_player || !_player->main() || !_player->main()->sprite)
        return;
    _player->Play(_player->main()->sprite->workAreaStart, true);
    _player->updateTransforms();
    scheduleUpdate();
}

// Leaves the frame and the effects as they are, so the node goes on drawing the picture it stopped
// at.
void VexAnimNode::stop()
{
    unscheduleUpdate();
    if (_player)
        _player->mPlaying = false;
}

bool VexAnimNode::isPlaying() const { return _player && _player->mPlaying && !_player->mPaused; }

int32_t VexAnimNode::getCurrentFrame() const
{
    const Tavo::VASpriteInst* main = _player ? _player->mMainInst.get() : nullptr;
    return main ? main->Frame() : 0;
}

int64_t VexAnimNode::getLoopCount() const
{
    const Tavo::VASpriteInst* main = _player ? _player->mMainInst.get() : nullptr;
    return main ? main->loopCount : 0;
}

// Advances effects and timelines by one engine frame. The test on dt also turns away NaN, and a
// stall of 2 seconds moves the animation by 0.25 only.
void VexAnimNode::update(float dt)
{
    if (!isPlaying() || !(dt > 0.0f))
        return;
    const float step = std::min(dt, kLongestStep);
    // The effects' ticks first: an effect a frame adds now starts with this frame.
    const float tick = Tavo::PIEffect::AppUpdateInterval > 0.0f ? Tavo::PIEffect::AppUpdateInterval / 1000.0f : 0.01f;
    // Effects run in whole ticks and the remainder waits for the next update. With a tick of 0.01
    // and a clock of 0.025, two ticks run and about 0.005 stays.
    _effectClock += step;
    const int ticks = static_cast<int>(_effectClock / tick);
    _effectClock -= static_cast<float>(ticks) * tick;
    _player->stepEffects(ticks);
    Tavo::VASpriteInst* main = _player->main();
    // Kept from before the update, as a changed count is how the end of the work area is noticed.
    const int64_t loops = main->loopCount;
    // Converts seconds to update periods: 0.02 s with a period of 10 ms is 2 updates.
    _player->UpdateF(step * 1000.0f / _player->mUpdatePeriodMs);
    if (!_looped && main->loopCount != loops && main->sprite) {
        // Once round is all: the last frame of the work area stays.
        main->frameTime = static_cast<float>(main->sprite->workAreaStart + main->sprite->workAreaLen);
        // The count is put back, so an animation that plays once does not report a completed
        // round. With mPlaying cleared, later updates return at once and the effects hold still
        // too.
        main->loopCount = loops;
        _player->mPlaying = false;
    }
    _player->updateTransforms();
}

// The node's displayed colour and opacity become the root tint, which is multiplied into every
// picture on the way down.
void VexAnimNode::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (!_player || !_player->main() || renderer->isDiscarding())
        return;
    const Tavo::Color tint(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    _player->drawSprite(renderer, transform, _positionZ, _player->main(), nullptr, tint, false, false);
}

size_t VexAnimNode::getEffectCount() const { return _player ? _player->effectCount() : 0; }

// Called by the player during an update. Without a hook or a name the sound is dropped.
void VexAnimNode::playSound(const std::string& sample, double volume)
{
    if (_soundHook && !sample.empty())
        _soundHook(sample, volume);
}

}  // namespace cocos2d
