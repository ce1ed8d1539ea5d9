/*
 * Draws small pictures in code, writes short animations and particle effects as bytes, and
 * composes the JSON scenes that place them. The drawing helpers each return a finished canvas,
 * which the Make functions pair with an id or a path. Pictures, animations and scenes are tied
 * together only by repeated names and pixel sizes: a scene gives a picture's id and bounds, and an
 * animation gives an image's name and the offset of half its size. A change on one side therefore
 * has to be carried to the other. The functions share no state, so they can be called in any
 * order.
 */
#include "tools/assets/RareGemArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "TavoAppFramework/effects/particles/EffectFileWriter.h"
#include "tools/assets/DefaultRareGemContent.h"

namespace Tavo::DefaultAssets {

namespace {

using GemArt::Canvas;

// Shaders return 0xAARRGGBB while the colour constants are plain 0xRRGGBB, whose alpha of zero
// would be fully transparent; the OR makes them solid.
constexpr uint32_t RareGemArtOpaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// A colour a little lighter (amount > 0) or darker (amount < 0), alpha kept opaque.
uint32_t RareGemArtShade(uint32_t rgb, float amount)
{
    // Lightening moves a channel the given part of the way to 255, darkening scales it towards 0,
    // and the cast drops the fraction. A value of 100 becomes 146 at 0.3 (100 + 155 * 0.3 = 146.5)
    // and 75 at -0.25. An amount of 0 leaves the channel as it is.
    auto channel = [amount](uint32_t value) {
        const float v = static_cast<float>(value);
        const float out = amount >= 0.0f ? v + (255.0f - v) * amount : v * (1.0f + amount);
        return static_cast<uint32_t>(std::clamp(out, 0.0f, 255.0f));
    };
    // The alpha of the input is dropped and the result is solid, so a caller that needs a bare
    // 0xRRGGBB has to mask the top byte off again, as the ash pictures do.
    return 0xFF000000u | channel(rgb >> 16 & 0xFF) << 16 | channel(rgb >> 8 & 0xFF) << 8 | channel(rgb & 0xFF);
}

// A soft spot fading from the middle.
Canvas RareGemArtGlow(int size, uint32_t rgb)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(1.0f), [rgb](float u, float v) {
        // Solid in the middle fifth, fading to nothing at the rim.
        const float alpha = std::clamp(1.25f * (1.0f - std::sqrt(u * u + v * v)), 0.0f, 1.0f);
        // The colour must come with a zero top byte. An already opaque one would OR its 0xFF over
        // the computed alpha and turn the fade into a solid disc. At distance 0.6 from the middle
        // the alpha is 1.25 * 0.4 = 0.5, stored as about 127.
        return static_cast<uint32_t>(alpha * 255.0f) << 24 | rgb;
    });
    return canvas;
}

// The Voz'e Vor's head: a round face with two pointed ears and a glowing eye.
Canvas RareGemArtCatHead(int size, bool outline)
{
    Canvas canvas(size, size);
    // Taking |u| draws both ears with one test. The two slanted limits meet in a tip near x =
    // 0.43, v = -0.67, and the ear widens downwards until it spans x from 0.25 to about 0.72 at v
    // = -0.2, where the cut lies inside the face circle or close to it.
    const auto ears = [](float u, float v) {
        const float x = std::fabs(u);
        return v < -0.2f && v > -0.95f && x > 0.25f && x < 0.85f && (x - 0.25f) * 1.6f < v + 0.95f &&
               (0.85f - x) * 1.6f < v + 0.95f + 0.4f;
    };
    const auto face = GemArt::Circle(0.7f, 0.0f, 0.2f);
    // The dark shape goes down first at full size. The coloured one is then drawn over it a little
    // smaller, and what still shows around it is the outline; in the other order the outline would
    // cover the face.
    if (outline) {
        GemArt::DrawShape(canvas, 0, 0, size, size, [&](float u, float v) { return face(u, v) || ears(u, v); },
                          [](float, float) { return RareGemArtOpaque(0x301050); });
    }
    // A sixteenth of the size on each side: 4 pixels at size 64, which leaves the face an area of
    // 56. Below 16 pixels the division gives 0 and the face covers the outline completely.
    const int inset = outline ? size / 16 : 0;
    GemArt::DrawShape(canvas, inset, inset, size - 2 * inset, size - 2 * inset,
                      [&](float u, float v) { return face(u, v) || ears(u, v); },
                      [](float u, float v) {
                          // The sum u + v is smallest at the upper left, so only that corner of
                          // the head, mostly the left ear, is lightened.
                          return RareGemArtShade(kVozeVorHeadColour, u + v < -0.6f ? 0.3f : 0.0f);
                      });
    // The eye uses the full area, not the inset one, so it sits at the same place with and without
    // an outline. At size 64 its middle is 32 + 0.15 * 32, about 37 pixels down. The scene places
    // its glow by constants of its own, so moving the eye here does not move the glow.
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.18f, 0.0f, 0.15f),
                      [](float, float) { return RareGemArtOpaque(0x60FF90); });
    return canvas;
}

// A bolt of light along its length (vertical), its core white.
Canvas RareGemArtBeam(int width, int height, uint32_t rgb)
{
    Canvas canvas(width, height);
    // Unit coordinates stretch with the canvas, so the core is a share of the width: at 6 pixels
    // wide, |u| < 0.3 is a white line of 1.8 pixels, and 0.6 pixels stay clear on each side.
    GemArt::DrawShape(canvas, 0, 0, width, height, GemArt::Rectangle(-0.8f, -1.0f, 0.8f, 1.0f),
                      [rgb](float u, float) { return std::fabs(u) < 0.3f ? 0xFFFFFFFFu : RareGemArtOpaque(rgb); });
    return canvas;
}

// The portal: a ring of light, white so the widget can tint it.
Canvas RareGemArtPortal(int size)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Ring(0.45f, 0.95f), [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        // The ring is fully bright where the distance is within 0.1 of 0.7 and fades towards both
        // rims. At 0.45 and at 0.95 the distance is 0.25 off, which gives 1.3 - 0.75 = 0.55.
        const float alpha = std::clamp(1.3f - std::fabs(d - 0.7f) * 3.0f, 0.2f, 1.0f);
        return static_cast<uint32_t>(alpha * 255.0f) << 24 | 0xFFFFFFu;
    });
    return canvas;
}

// The galloping horses: columns x rows cels, the legs reaching a little further each cel.
Canvas RareGemArtHorses(int celWidth, int celHeight, int columns, int rows)
{
    Canvas canvas(celWidth * columns, celHeight * rows);
    const float pi = std::numbers::pi_v<float>;
    for (int cel = 0; cel < columns * rows; ++cel) {
        // The stride runs through one whole sine wave over the sheet, so the last cel leads back
        // into the first. With 8 cels it is 0 at cel 0, 0.35 at cel 2, 0 again at cel 4 and -0.35
        // at cel 6.
        const float stride = 0.35f * std::sin(2.0f * pi * static_cast<float>(cel) / static_cast<float>(columns * rows));
        const auto horse = [stride](float u, float v) {
            const bool body = (u / 0.6f) * (u / 0.6f) + ((v + 0.05f) / 0.3f) * ((v + 0.05f) / 0.3f) <= 1.0f;
            const bool neck = u > 0.35f && u < 0.65f && v > -0.7f && v < -0.1f;
            const bool head = (u - 0.75f) * (u - 0.75f) / 0.04f + (v + 0.65f) * (v + 0.65f) / 0.02f <= 1.0f;
            const bool tail = u < -0.5f && u > -0.9f && std::fabs(v + 0.15f + 0.5f * (u + 0.5f)) < 0.08f;
            // A leg is a slanted bar that stays fixed at its top, v = 0.1, and swings more the
            // lower it gets. At a stride of 0.35 the foot at v = 0.95 is moved by 0.35 * 0.85,
            // about 0.3. The two front legs get opposite strides, and so do the two hind legs,
            // which makes them cross and part.
            const auto leg = [u, v](float at, float swing) {
                return v > 0.1f && v < 0.95f && std::fabs(u - at - swing * (v - 0.1f)) < 0.07f;
            };
            return body || neck || head || tail || leg(0.35f, stride) || leg(0.25f, -stride) || leg(-0.3f, -stride) ||
                   leg(-0.4f, stride);
        };
        // Cels fill the sheet row by row, and % and / bind before the multiplication by the cel
        // size. With 4 columns of 32 x 24, cel 5 lands at x = 32, y = 24. The columns and rows
        // registered with the picture have to agree with this order.
        GemArt::DrawShape(canvas, cel % columns * celWidth, cel / columns * celHeight, celWidth, celHeight, horse,
                          [](float, float v) {
                              // Above v = -0.6 lie only the top of the head and of the neck, which
                              // are darkened.
                              return RareGemArtShade(kRodudezIziruHorseColour, v < -0.6f ? -0.3f : 0.0f);
                          });
    }
    return canvas;
}

// The champion's belt with its coin in the middle.
Canvas RareGemArtBelt(int width, int height)
{
    Canvas canvas(width, height);
    GemArt::DrawShape(canvas, 0, 0, width, height, GemArt::Rectangle(-1.0f, -0.45f, 1.0f, 0.45f),
                      [](float, float v) {
                          return RareGemArtShade(kZirorOvorBeltColour, std::fabs(v) > 0.3f ? -0.35f : 0.0f);
                      });
    // The coin gets a square area as high as the belt, because a circle drawn into the wide area
    // would be stretched to an ellipse. On a 96 x 32 belt it is 32 pixels wide and starts at x =
    // 32. It is drawn after the band so that it lies on top.
    const int coin = height;
    GemArt::DrawShape(canvas, (width - coin) / 2, 0, coin, coin, GemArt::Circle(0.95f), [](float u, float v) {
        // The comparison is on the squared distance: 0.55 is a radius of about 0.74, and from
        // there to the edge at 0.95 the coin is darker.
        return u * u + v * v > 0.55f ? RareGemArtShade(kZirorOvorCoinColour, -0.25f)
                                     : RareGemArtOpaque(kZirorOvorCoinColour);
    });
    return canvas;
}

// The kangaroo boxer, its gloves held as the pose asks: 0 idle, 1 left, 2 right, 3 both high.
Canvas RareGemArtKangaroo(int size, int pose)
{
    Canvas canvas(size, size);
    // A pose stretches one glove outwards or lifts both. The sideways value is multiplied by 0.8
    // when drawn, so a resting glove is centred at 0.44 and a stretched one at 0.76. A pose
    // outside 1 to 3 changes nothing here and draws the idle stance.
    const float left = pose == 1 ? -0.95f : -0.55f;
    const float right = pose == 2 ? 0.95f : 0.55f;
    const float gloveV = pose == 3 ? -0.75f : -0.2f;
    GemArt::DrawShape(
        canvas, 0, 0, size, size,
        [](float u, float v) {
            // The body is an ellipse around v = 0.3, the head a circle of radius about 0.26 around
            // v = -0.55, and the ears two upright bars found with one test on |u|. They overlap,
            // so the union reads as one figure.
            const bool body = (u / 0.4f) * (u / 0.4f) + ((v - 0.3f) / 0.6f) * ((v - 0.3f) / 0.6f) <= 1.0f;
            const bool head = u * u + (v + 0.55f) * (v + 0.55f) <= 0.07f;
            const bool ears = std::fabs(std::fabs(u) - 0.15f) < 0.06f && v < -0.6f && v > -0.95f;
            return body || head || ears;
        },
        [](float, float) { return RareGemArtOpaque(kZirorOvorKangarooColour); });
    // The gloves come after the body because a resting glove lies partly over it.
    for (const float at : {left, right}) {
        GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.16f, at * 0.8f, gloveV),
                          [](float, float) { return RareGemArtOpaque(0xD02020); });
    }
    return canvas;
}

// The tip panel: a rounded dark panel with a coin on its left.
Canvas RareGemArtTip(int width, int height)
{
    Canvas canvas(width, height);
    // The panel covers the whole canvas with an alpha of 0xE0, so what lies behind it shows
    // through faintly.
    GemArt::DrawShape(canvas, 0, 0, width, height, GemArt::Rectangle(-1.0f, -1.0f, 1.0f, 1.0f),
                      [](float, float) { return 0xE0202838u; });
    // The coin is half the panel's height with a quarter of the height as its margin: on a 96 x 40
    // panel, 20 pixels wide at (10, 10). Both sides use the height, which keeps it round.
    GemArt::DrawShape(canvas, height / 4, height / 4, height / 2, height / 2, GemArt::Circle(0.95f),
                      [](float, float) { return RareGemArtOpaque(kZirorOvorCoinColour); });
    return canvas;
}

// The phoenix's outline: a ball with two swept wings.
bool RareGemArtPhoenixShape(float u, float v)
{
    // This one test gives the outline of the burning and of the risen phoenix, so the two match
    // when drawn at the same size.
    const bool ball = u * u + v * v <= 0.3f;
    const float x = std::fabs(u);
    // The wing's upper edge climbs from v = -0.2 at x = 0.4 to about -0.66 at x = 0.98, while its
    // lower edge stays at 0.1. It starts inside the ball, whose radius is about 0.55, so no gap
    // opens between them.
    const bool wing = x > 0.4f && x < 0.98f && v < 0.1f && v > -0.2f - 0.8f * (x - 0.4f);
    return ball || wing;
}

// The phoenix: a fireball with two swept wings.
Canvas RareGemArtPhoenix(int size)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(canvas, 0, 0, size, size, RareGemArtPhoenixShape, [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        return d < 0.3f ? RareGemArtOpaque(0xFFE060) : RareGemArtOpaque(kDazuzuzAzuriFireColour);
    });
    return canvas;
}

// The phoenix risen again: the same shape in `rgb`, with a light breast.
Canvas RareGemArtRisenPhoenix(int size, uint32_t rgb)
{
    Canvas canvas(size, size);
    // The limit of 0.08 is a squared distance, so the light breast has a radius of about 0.28.
    GemArt::DrawShape(canvas, 0, 0, size, size, RareGemArtPhoenixShape,
                      [rgb](float u, float v) { return RareGemArtShade(rgb, u * u + v * v < 0.08f ? 0.35f : 0.0f); });
    return canvas;
}

// A heap of ashes: a low mound of `rgb`, darker at its foot.
Canvas RareGemArtAshes(int width, int height, uint32_t rgb)
{
    Canvas canvas(width, height);
    // The mound's edge is a parabola: its top is at v = -0.9 in the middle, and at both sides it
    // still stands at v = 0, half the canvas high. Everything below is filled, so the heap rests
    // on the picture's lower edge. The darker foot begins at v = 0.5, the lowest quarter.
    GemArt::DrawShape(
        canvas, 0, 0, width, height, [](float u, float v) { return v > 0.9f * u * u - 0.9f; },
        [rgb](float, float v) { return RareGemArtShade(rgb, v > 0.5f ? -0.3f : 0.0f); });
    return canvas;
}

// The mascot's eyes in one of its faces: 0 both open, 1 both shut, 2 blinking (half shut),
// 3 winking (the right one shut).
Canvas RareGemArtFace(int width, int height, int look)
{
    Canvas canvas(width, height);
    // Each eye fills its own half of the canvas, 16 x 12 pixels in a 32 x 12 face, so an open
    // eye's circle comes out as a flat ellipse.
    for (int eye = 0; eye < 2; ++eye) {
        // Look 1 shuts both eyes and look 3 only the second, the one on the right of the picture.
        // A shut eye is a bar instead of a circle; a look outside 0 to 3 draws both open.
        const bool shut = look == 1 || (look == 3 && eye == 1);
        const float open = look == 2 ? 0.45f : 0.9f;
        GemArt::DrawShape(canvas, eye * width / 2, 0, width / 2, height,
                          shut ? GemArt::Rectangle(-0.8f, -0.15f, 0.8f, 0.15f) : GemArt::Circle(open),
                          [](float, float) { return RareGemArtOpaque(kPhoenixEyeColour); });
    }
    return canvas;
}

// The smoke a fireball leaves: `cels` puffs side by side, each wider and thinner than the last
// (the first solid in its middle).
Canvas RareGemArtSmoke(int size, int cels)
{
    Canvas canvas(size * cels, size);
    for (int cel = 0; cel < cels; ++cel) {
        // With 4 cels the radius goes 0.5, 0.65, 0.8, 0.95, so the last puff still fits its cel.
        // The lower limit of 1 on the divisor keeps a single cel from dividing by zero.
        const float radius = 0.5f + 0.45f * static_cast<float>(cel) / static_cast<float>(std::max(1, cels - 1));
        // This divides by the number of cels, not by one less, so the strength goes 1.0, 0.85,
        // 0.7, 0.55 over 4 cels and the last puff remains visible.
        const float thin = 1.0f - 0.6f * static_cast<float>(cel) / static_cast<float>(std::max(1, cels));
        GemArt::DrawShape(canvas, cel * size, 0, size, size, GemArt::Circle(radius), [radius, thin](float u, float v) {
            // The fade is measured against the puff's own radius, so it reaches zero at the rim
            // whatever the size. Up to 0.375 of the radius the inner term is held at 1, and the
            // puff there has its full strength.
            const float alpha =
                std::clamp(thin * std::min(1.0f, 1.6f * (1.0f - std::sqrt(u * u + v * v) / radius)), 0.0f, 1.0f);
            return static_cast<uint32_t>(alpha * 255.0f) << 24 | kPhoenixSmokeColour;
        });
    }
    return canvas;
}

// A particle effect of one emitter at its origin: `number` soft glows of `rgb` a second, each
// living `life` seconds, at `velocity` times the particles' speed and `size` large, for `frames`
// frames at 100 a second (a frame a game tick).
std::vector<uint8_t> RareGemArtParticles(const std::string& name, uint32_t rgb, float number, float life,
                                         float velocity, float size, int frames)
{
    // About number * life particles are alive once the effect has run for one lifetime, for
    // instance 60 * 0.6 = 36.
    Tavo::WEffect fx = Tavo::SimpleEffect(number, life, "glow.png");
    // At 100 frames a second, `frames` counts hundredths of a second: 250 would be two and a half
    // seconds.
    fx.fps = 100;
    fx.firstFrame = 0;
    fx.lastFrame = frames;
    // The indexing here and on the particle type below is unchecked. It relies on SimpleEffect
    // returning a layer with an emitter and an emitter type with a particle type.
    Tavo::WEmitter& emitter = fx.layers[0].emitters[0];
    emitter.name = name;
    emitter.position = {{0, 0.0f, 0.0f}};
    emitter.tint[0] = static_cast<int32_t>(rgb >> 16 & 0xFF);
    emitter.tint[1] = static_cast<int32_t>(rgb >> 8 & 0xFF);
    emitter.tint[2] = static_cast<int32_t>(rgb & 0xFF);
    emitter.curves[Tavo::EC_Velocity] = Tavo::WCurve::Constant(velocity);
    Tavo::WParticleType& particle = fx.emitterTypes[0].types[0];
    // Both sizes get the same constant so that the round glow is not drawn stretched.
    particle.curves[Tavo::PTC_Size] = Tavo::WCurve::Constant(size);
    particle.curves[Tavo::PTC_SizeY] = Tavo::WCurve::Constant(size);
    particle.colorPoints = {{rgb, 0.0f}};
    return Tavo::WriteEffectFile(fx);
}

// A feather: a long leaf shape with its quill down the middle.
Canvas RareGemArtFeather(int width, int height, uint32_t rgb)
{
    Canvas canvas(width, height);
    // At each height the half width is that of an ellipse, 0.9 at the middle. The max keeps the
    // square root from receiving a negative number, which would give NaN, and the limit of 0.95 on
    // v cuts the lower tip off flat.
    GemArt::DrawShape(
        canvas, 0, 0, width, height,
        [](float u, float v) { return std::fabs(u) <= 0.9f * std::sqrt(std::max(0.0f, 1.0f - v * v)) && v < 0.95f; },
        [rgb](float u, float) { return std::fabs(u) < 0.12f ? RareGemArtShade(rgb, 0.6f) : RareGemArtOpaque(rgb); });
    // The leaf is returned with its quill as a light stripe: on a 12 pixel wide feather, |u| <
    // 0.12 is about 1.4 pixels.
    return canvas;
}

// A prize tile: a rounded square of `rgb` with a darker rim; the back carries a light diamond.
Canvas RareGemArtPrizeTile(int size, uint32_t rgb, bool back)
{
    Canvas canvas(size, size);
    const auto rounded = [](float u, float v) {
        // The distance is measured from an inner square that ends at 0.8, and 0.04 is the square
        // of the corner radius 0.2. The point (0.9, 0.95) gives 0.01 + 0.0225 and is inside;
        // (0.95, 0.95) gives 0.045 and is cut away. Along the straight sides one of the two terms
        // is 0.
        const float du = std::max(0.0f, std::fabs(u) - 0.8f), dv = std::max(0.0f, std::fabs(v) - 0.8f);
        return du * du + dv * dv <= 0.04f;
    };
    GemArt::DrawShape(canvas, 0, 0, size, size, rounded, [rgb](float u, float v) {
        return std::max(std::fabs(u), std::fabs(v)) > 0.86f ? RareGemArtShade(rgb, -0.45f) : RareGemArtOpaque(rgb);
    });
    // The diamond is drawn over the finished tile in its middle half. ORing 0x404040 sets one bit
    // in each channel, so a channel of 0x80 becomes 0xC0, one that has the bit stays as it was,
    // and none gets darker.
    if (back)
        GemArt::DrawShape(canvas, size / 4, size / 4, size / 2, size / 2, GemArt::Polygon(4, 0.9f, 0.0f, 0.0f),
                          [rgb](float, float) { return RareGemArtOpaque(rgb | 0x404040u); });
    return canvas;
}

}  // namespace

// The scene picture and the collection icon both come from here, at different sizes. The shape is
// a ring cut off above v = -0.45, so the shoe opens upwards. Its two ends reach from about 0.22 to
// 0.78 on either side of the middle, and the lowest part of the bend, below v = 0.6, is drawn
// nearly white.
Canvas MakeHorseshoe(int size)
{
    Canvas canvas(size, size);
    GemArt::DrawShape(
        canvas, 0, 0, size, size,
        [](float u, float v) {
            const float d = std::sqrt(u * u + v * v);
            return d > 0.5f && d < 0.9f && v > -0.45f;
        },
        [](float, float v) { return v > 0.6f ? 0xFFF0F4F8u : RareGemArtOpaque(kHorseshoeColour); });
    return canvas;
}

// The picture is half as high as it is wide, and the offsets in MakePrestigeShowAnimation count on
// that ratio. The disc is placed in a square area so that it stays round: for a width of 400 the
// picture is 200 high and the disc 100 wide at (150, 50).
Canvas MakePrestigeShowPicture()
{
    const int width = kPrestigeShowSize;
    const int height = kPrestigeShowSize / 2;
    Canvas canvas(width, height);
    GemArt::DrawShape(canvas, 0, 0, width, height, [](float, float) { return true; },
                      [](float, float v) { return RareGemArtShade(kPrestigeShowColour, std::fabs(v) > 0.85f ? 0.3f : 0.0f); });
    GemArt::DrawShape(canvas, width / 2 - height / 4, height / 4, height / 2, height / 2, GemArt::Circle(1.0f),
                      [](float, float) { return RareGemArtOpaque(kPrestigeShowDiscColour); });
    return canvas;
}

// Moves nothing: the one picture stands in the middle of a square stage, and only the label and
// the two stops give the timeline its structure.
std::vector<uint8_t> MakePrestigeShowAnimation()
{
    const int size = kPrestigeShowSize;
    const int frames = kPrestigeShowFrames;
    Tavo::AnimFileWriter w;
    // The image's offsets are half its width and half its height, which is a quarter of `size`, so
    // the object's position is the picture's middle. The two numbers after it say that no further
    // sprites follow and that a main timeline does.
    w.Header(6, size, size).I16(1).Image("prestige_show", -size / 2, -size / 4).I16(0).U8(1);
    w.Sprite("main", 30, frames, 0, frames);
    for (int frame = 0; frame < frames; ++frame) {
        const bool first = frame == 0;
        // The show halts once in the middle and once on its last frame; with 60 frames these would
        // be 30 and 59.
        const bool stop = frame == frames / 2 || frame == frames - 1;
        // The flag byte tells which blocks follow, so each bit must agree with what is written
        // after it: 0x02 an added object, 0x04 a move, 0x08 a label. The stop, 0x10, brings no
        // data of its own. Frame 0 is therefore 0x0E, a stop frame 0x14 and the others 0x04.
        w.U8((first ? 0x02 | 0x08 : 0) | 0x04 | (stop ? 0x10 : 0));
        if (first)
            w.U8(1).AddImageObject(1, 0);
        w.U8(1).MoveTo(1, size / 2, size / 2);
        if (first)
            w.Str("show");
    }
    return w.bytes;
}

// Both pictures have the same size, half the show's, because the animation swaps one for the other
// at the same spot with the same offsets.
std::vector<GachaShowPicture> MakeGachaShowPictures()
{
    const int size = kGachaShowSize / 2;
    // The closed box: a lid band over its body.
    Canvas box(size, size);
    GemArt::DrawShape(box, 0, 0, size, size, GemArt::Rectangle(-0.9f, -0.9f, 0.9f, 0.9f),
                      [](float, float v) { return RareGemArtShade(kGachaBoxColour, v < -0.45f ? 0.3f : 0.0f); });
    // The open box: its body with the gold coin standing out of it.
    Canvas open(size, size);
    // The body takes the lower two thirds, and the coin drawn after it reaches from the top edge
    // to half the height, so it overlaps the body's upper edge. At 96 pixels the body's area
    // starts at 32 and the coin's ends at 48.
    GemArt::DrawShape(open, 0, size / 3, size, size - size / 3, GemArt::Rectangle(-0.9f, -0.9f, 0.9f, 0.9f),
                      [](float, float) { return RareGemArtOpaque(kGachaOpenColour); });
    GemArt::DrawShape(open, size / 4, 0, size / 2, size / 2, GemArt::Circle(0.95f),
                      [](float, float) { return RareGemArtOpaque(kPrestigeShowDiscColour); });
    std::vector<GachaShowPicture> out;
    out.push_back({kGachaBoxPicturePath, std::move(box)});
    out.push_back({kGachaOpenPicturePath, std::move(open)});
    return out;
}

// One box object is shown until kGachaRevealFrame, where it is removed and the open box is added
// in its place. The phase constants have to rise in the order they are tested below, as each
// branch takes over where the one before it ends.
std::vector<uint8_t> MakeGachaShowAnimation()
{
    const int size = kGachaShowSize;
    // This repeats the picture size of MakeGachaShowPictures. If only one of them changed, the
    // boxes would no longer be centred on their position.
    const int picture = size / 2;
    Tavo::AnimFileWriter w;
    w.Header(6, size, size).I16(2);
    w.Image("gacha_box", -picture / 2, -picture / 2).Image("gacha_open", -picture / 2, -picture / 2);
    w.I16(0).U8(1);
    w.Sprite("main", 30, kGachaShowFrames, 0, kGachaShowFrames);
    for (int frame = 0; frame < kGachaShowFrames; ++frame) {
        const bool first = frame == 0;
        const bool opens = frame == kGachaRevealFrame;
        const bool last = frame == kGachaShowFrames - 1;
        // The box grows in, bobs, shakes before it opens; the open box pulses, then rests.
        float scale = 1.0f, dx = 0.0f, dy = 0.0f;
        // The growth starts at 0.3 and stays just under 1 on the last intro frame; the next frame
        // takes the default of 1, so there is no visible jump. With an intro of 10 frames, frame 9
        // is at 0.93.
        if (frame < kGachaIntroEnd)
            scale = 0.3f + 0.7f * static_cast<float>(frame) / static_cast<float>(kGachaIntroEnd);
        else if (frame < kGachaIdleEnd)
            dy = (frame / 4) % 2 ? -4.0f : 0.0f;
        else if (frame < kGachaRevealFrame)
            dx = frame % 2 ? 4.0f : -4.0f;
        else if (frame >= kGachaRevealLoopStart && frame < kGachaRevealLoopEnd)
            scale = 1.0f + 0.08f * static_cast<float>((frame - kGachaRevealLoopStart) % 7);
        // Object numbers start at 1 and image numbers at 0, which is why the image added below is
        // object - 1.
        const int object = frame < kGachaRevealFrame ? 1 : 2;
        // A removal must be written before the addition, and that before the move, the label last.
        // Frame 0 has the flags 0x0E; the opening frame has 0x07, taking object 1 away and adding
        // object 2 in one step. Both frames need the add bit because the object is new on each.
        w.U8((opens ? 0x01 : 0) | (first || opens ? 0x02 : 0) | 0x04 | (first ? 0x08 : 0) | (last ? 0x10 : 0));
        if (opens)
            w.U8(1).I16(1);
        if (first || opens)
            w.U8(1).AddImageObject(object, object - 1);
        // Scales are stored as fixed-point numbers with 16 fraction bits: 1.0 is 65536 and 0.3
        // becomes 19660.
        const int32_t s = static_cast<int32_t>(scale * 65536.0f);
        // The object number shares its 16 bits with the two flag bits, then come the four matrix
        // values. Equal scales on the diagonal and zeros elsewhere resize the picture without
        // turning it.
        w.U8(1).U16(0x1000u | 0x0800u | static_cast<unsigned>(object)).I32(s).I32(0).I32(0).I32(s);
        // Positions are stored in twentieths of a pixel. On a stage of 200 with a shake of 4 to
        // the right, x is (100 + 4) * 20 = 2080.
        w.I32(static_cast<int32_t>((size / 2.0f + dx) * 20.0f)).I32(static_cast<int32_t>((size / 2.0f + dy) * 20.0f));
        if (first)
            w.Str("gacha");
    }
    return w.bytes;
}

// Builds two timelines, one inside the other: a pulse that only resizes the gem, and a main one
// that holds the square, the optional glow and the pulse. Keeping them apart lets the gem repeat
// its growth while the main timeline has nothing to change. An empty string in `extras` leaves
// that part out together with its count and flag.
std::vector<uint8_t> MakeHarvestGemAnimation(const std::string& squareName, const std::string& gemName, int size,
                                             const HarvestGemExtras& extras)
{
    Tavo::AnimFileWriter w;
    // The pictures are centred on their objects' origins; the glow adds its light.
    const bool glows = !extras.glowName.empty();
    // The count must equal the number of images written, so the glow is counted only when it is
    // added below. It comes last, which leaves the square as image 0 and the gem as image 1 in
    // both cases.
    w.Header(6, size, size)
        .I16(glows ? 3 : 2)
        .Image(squareName, -size / 2, -size / 2)
        .Image(gemName, -size / 2, -size / 2);
    if (glows)
        w.Image("(add)" + extras.glowName, -size / 2, -size / 2);
    // Sprite 0, the pulse: the gem grows from a half to whole, a size for each frame, then starts
    // small again.
    w.I16(1).Sprite("gem_pulse", kHarvestGemFramesPerSecond, kHarvestGemPulseFrames, 0, kHarvestGemPulseFrames - 1);
    for (int frame = 0; frame < kHarvestGemPulseFrames; ++frame) {
        const bool first = frame == 0;
        // The division needs more than one pulse frame. The first frame is exactly 0.5 and the
        // last exactly 1; with 11 frames, frame 5 would be 0.75.
        const float scale = 0.5f + 0.5f * static_cast<float>(frame) / static_cast<float>(kHarvestGemPulseFrames - 1);
        w.U8((first ? 0x02 : 0) | 0x04);
        if (first)
            w.U8(1).AddImageObject(1, 1);
        const int32_t s = static_cast<int32_t>(scale * 65536.0f);
        // The position stays at 0, 0 because the pulse is itself an object of the main timeline
        // and moves with it. As the image is centred on that origin, the gem grows evenly to all
        // sides.
        w.U8(1).U16(0x1000u | 0x0800u | 1u).I32(s).I32(0).I32(0).I32(s).I32(0).I32(0);
    }
    // The main timeline: the square, the glow over it and the pulse over both; its first frame
    // names the shine's sound and starts the sparkles (once: a round of sparkles outlasts a round
    // of the timeline).
    std::vector<std::pair<std::string, std::string>> commands;
    // Both commands are optional and are collected first, because the flag and the count of the
    // first frame have to be known before any of them is written.
    if (!extras.soundName.empty())
        commands.emplace_back("playsample", extras.soundName);
    if (!extras.effectName.empty())
        commands.emplace_back("addparticleeffect", extras.effectName + ", once");
    // The 1 announces the main timeline after the list of sprites, whose only entry is the pulse.
    w.U8(1).Sprite("main", kHarvestGemFramesPerSecond, kHarvestGemMainFrames, 0, kHarvestGemMainFrames - 1);
    for (int frame = 0; frame < kHarvestGemMainFrames; ++frame) {
        // Frames without changes still need their flag byte, a plain 0, since the timeline has
        // declared how many frames follow. The objects added on frame 0 simply stay.
        if (frame != 0) {
            w.U8(0);
            continue;
        }
        w.U8(0x02 | 0x04 | 0x08 | (commands.empty() ? 0 : 0x20));
        // The objects are numbered from back to front, so the pulse is 3 with a glow and 2
        // without. The second number is an image index for the pictures but a sprite index for the
        // pulse, and that is 0 in both branches.
        if (glows) {
            w.U8(3).AddImageObject(1, 0).AddImageObject(2, 2).AddSpriteObject(3, 0);
            w.U8(3).MoveTo(1, 0, 0).MoveTo(2, 0, 0).MoveTo(3, 0, 0);
        } else {
            w.U8(2).AddImageObject(1, 0).AddSpriteObject(2, 0);
            w.U8(2).MoveTo(1, 0, 0).MoveTo(2, 0, 0);
        }
        w.Str("harvest");
        if (!commands.empty()) {
            // The count and the flag 0x20 appear together or not at all. At most two commands
            // exist, so one byte is ample.
            w.U8(static_cast<unsigned>(commands.size()));
            for (const auto& [command, parameter] : commands)
                w.Str(command).Str(parameter);
        }
    }
    return w.bytes;
}

// Builds the scene as text from nested pieces. In each element CHILDREN lists the names by drawing
// order, and each name then appears again as a key beside it with the child's own content; the two
// must match.
std::string MakeVozeVorScene()
{
    // The optional `more` is placed before the closing brace and therefore has to begin with a
    // comma. Ids are inserted as they are, without escaping, which holds for the plain names
    // passed here.
    const auto picture = [](const std::string& id, int x, int y, int size, const std::string& more = "") {
        return "{\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
               ", \"w\": " + std::to_string(size) + ", \"h\": " + std::to_string(size) + "}, \"IMAGE\": {\"ID\": \"" +
               id + "\"}" + more + "}";
    };
    // The parts are placed relative to the head. The pulse of 48 is centred by halving what is
    // left over, (64 - 48) / 2 = 8 for a head of 64, and the glow of 16 is moved back by 8 so that
    // its middle falls on the eye. The sizes 48 and 16 repeat those of the pictures drawn in
    // MakeRareGemPictures.
    const int head = kVozeVorHeadSize;
    // The pulse stands round the head's middle, the glow on its eye.
    const std::string parts =
        ", \"CHILDREN\": {\"0\": \"main\", \"1\": \"pulse\", \"2\": \"glow\", \"3\": \"sparkle\"}, \"main\": " +
        picture(".cateye.head.main", 0, 0, head) +
        ", \"pulse\": " + picture(".cateye.head.pulse", (head - 48) / 2, (head - 48) / 2, 48) +
        ", \"glow\": " + picture(".cateye.head.glow", kVozeVorEyeX - 8, kVozeVorEyeY - 8, 16) +
        ", \"sparkle\": " + picture(".cateye.head.sparkle", head - 20, 4, 16);
    // The laser's 6 x 32 and the bolt's 8 x 32 are the sizes at which RareGemArtBeam draws them.
    const std::string laser = "{\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 6, \"h\": 32}, "
                              "\"IMAGE\": {\"ID\": \".cateye.laser\"}}";
    const std::string bolt = "{\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 8, \"h\": 32}, "
                             "\"IMAGE\": {\"ID\": \".cateye.bolt\"}}";
    return "{\"TYPE\": \"DEFAULT_ELEMENT\", \"CHILDREN\": {\"0\": \"cateye\"}, \"cateye\": {\"TYPE\": \"Image\", "
           "\"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 549, \"h\": 549}, \"CHILDREN\": {\"0\": \"head\", \"1\": "
           "\"laser\", "
           "\"2\": \"bolt\", \"3\": \"introFX\"}, \"head\": " +
           picture(".cateye.head", 0, 0, head, parts) + ", \"laser\": " + laser + ", \"bolt\": " + bolt +
           ", \"introFX\": {\"TYPE\": \"PIE\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 48, \"h\": 48}, "
           "\"PIE\": {\"ID\": \"" +
           kVozeVorPortalEffect + "\", \"EMIT_AFTER_TIME\": false}}}}";
}

// Sixty glows a second that live 0.6 seconds keep about 36 in view. The scene's introFX element
// refers to the effect through kVozeVorPortalEffect.
std::vector<uint8_t> MakeVozeVorPortalEffect()
{
    return RareGemArtParticles("Portal", kVozeVorPortalColour, 60.0f, 0.6f, 1.5f, 16.0f, kVozeVorPortalFrames);
}

// The horses' element is as large as the whole sheet, 4 * 32 by 2 * 24 pixels. These numbers stand
// in the text itself, so a change to the cels in MakeRareGemPictures has to be repeated here.
std::string MakeRodudezIziruScene()
{
    // The horses' sheet is 4 cels of 32 x 24 a row, 2 rows; the horseshoe 32 pixels square.
    return "{\"TYPE\": \"DEFAULT_ELEMENT\", \"CHILDREN\": {\"0\": \"steed\"}, \"steed\": {\"TYPE\": \"Image\", "
           "\"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 549, \"h\": 549}, \"CHILDREN\": {\"0\": \"horses\", \"1\": "
           "\"horseshoe\"}, \"horses\": {\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 128, \"h\": 48}, "
           "\"IMAGE\": {\"ID\": \".steed.horses\"}}, \"horseshoe\": {\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": 0, "
           "\"y\": 0, \"w\": 32, \"h\": 32}, \"IMAGE\": {\"ID\": \".steed.horseshoe\"}}}}";
}

// Lays out a place for the box, a header, a carried amount and a line for added time. The box and
// header elements have bounds but no picture, and the texts are empty strings.
std::string MakeGachaRevealScene()
{
    const auto bounds = [](int x, int y, int w, int h) {
        return "\"BOUNDS\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
               ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
    };
    const auto text = [&bounds](int x, int y, int w, int h, int justification) {
        return "{\"TYPE\": \"Text\", " + bounds(x, y, w, h) +
               ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"\", " + bounds(0, 0, w, h) +
               ", \"TINT\": {\"r\": 255, \"g\": 255, \"b\": 255, \"a\": 255}, \"SCALE\": 2.0, " +
               "\"JUSTIFICATION\": " + std::to_string(justification) + "}}";
    };
    // The icon is a square as high as the carry. The label begins 8 pixels to its right and ends
    // at the carry's right edge: a carry of 200 x 64 would give a label at x = 72, 128 wide. The
    // label is a child of the icon, whose corner is the carry's own, so the offsets hold for both.
    const int coin = kGachaCarryHeight;
    const std::string label = text(coin + 8, 12, kGachaCarryWidth - coin - 8, 40, 0);
    const std::string icon = "{\"TYPE\": \"Image\", " + bounds(0, 0, coin, coin) + ", \"IMAGE\": {\"ID\": \"" +
                             kGachaCarryCoinPicture +
                             "\"}, \"CHILDREN\": {\"0\": \"l_coinsearned\"}, \"l_coinsearned\": " + label + "}";
    const std::string carry = "{\"TYPE\": \"Image\", " +
                              bounds(kGachaCarryX, kGachaCarryY, kGachaCarryWidth, kGachaCarryHeight) +
                              ", \"CHILDREN\": {\"0\": \"img_coin2\"}, \"img_coin2\": " + icon + "}";
    // A quarter of the board on each side leaves a centred box half as wide: 200 pixels at (100,
    // 100) on a board of 400.
    const int board = kZirorOvorSceneSize;
    return "{\"TYPE\": \"DEFAULT_ELEMENT\", \"CHILDREN\": {\"0\": \"gacha_box\", \"1\": \"header\", \"2\": "
           "\"coincarry\", "
           "\"3\": \"Time_Added\"}, \"gacha_box\": {\"TYPE\": \"Image\", " +
           bounds(board / 4, board / 4, board / 2, board / 2) + "}, \"header\": {\"TYPE\": \"Image\", " +
           bounds(0, 40, board, 56) + "}, \"coincarry\": " + carry +
           ", \"Time_Added\": " + text(0, kGachaTimeAddedY, board, 50, 1) + "}";
}

namespace {

// An animation of one picture object moved (and scaled) frame by frame; labels and stop points by
// frame. The picture is centred on its position.
struct ZirorOvorFrame {
    // The position is in pixels of the animation's own area and the scale is a plain factor;
    // ZirorOvorAnimation converts both to the file's units.
    float x = 0, y = 0, scale = 1.0f;
    // An empty label means none: the writer then leaves out both the flag and the string.
    std::string label;
    bool stop = false;
};

// Turns a list of frames into a file with one picture object that is added on frame 0 and moved on
// each frame. The image size only sets the centring offsets, so it must be the size at which
// MakeZirorOvorAnimationPictures draws that picture; width and height are the stage, which may be
// smaller or larger than the picture.
std::vector<uint8_t> ZirorOvorAnimation(const std::string& image, int imageWidth, int imageHeight, int width,
                                        int height, const std::vector<ZirorOvorFrame>& frames)
{
    // One frame a tick: the player advances 100 frames a second at its 10 ms update.
    const int count = static_cast<int>(frames.size());
    Tavo::AnimFileWriter w;
    w.Header(6, width, height).I16(1).Image(image, -imageWidth / 2, -imageHeight / 2).I16(0).U8(1);
    w.Sprite("main", 100, count, 0, count);
    for (int i = 0; i < count; ++i) {
        const ZirorOvorFrame& f = frames[static_cast<size_t>(i)];
        const bool first = i == 0;
        // The label bit depends on the same test as the string written at the end of the frame.
        // Should the two ever differ, whatever reads the file would take the string's bytes for
        // the next frame.
        w.U8((first ? 0x02 : 0) | 0x04 | (f.label.empty() ? 0 : 0x08) | (f.stop ? 0x10 : 0));
        if (first)
            w.U8(1).AddImageObject(1, 0);
        const int32_t s = static_cast<int32_t>(f.scale * 65536.0f);
        w.U8(1).U16(0x1000u | 0x0800u | 1u).I32(s).I32(0).I32(0).I32(s);
        // In twentieths of a pixel, so a middle of 80 is written as 1600.
        w.I32(static_cast<int32_t>(f.x * 20.0f)).I32(static_cast<int32_t>(f.y * 20.0f));
        if (!f.label.empty())
            w.Str(f.label);
    }
    return w.bytes;
}

// The stage is 32 pixels larger than the picture, a margin of 16 on each side. The lunges of 12,
// the hops of 10 and the bob of 3 stay inside it; only the entrance and the exit leave the stage.
constexpr int kKangaAnimSize = 160;
constexpr int kKangaPicture = 128;

// One timeline holds the boxer's moves, each starting at a label and ending at a stop: the
// entrance in 0 to 39, the idle loop in 40 to 69, the exit in 70 to 99, six attacks in 100 to 339
// and the prestige in 400 to 559. Frames 340 to 399 only stand still. The elements that
// MakeZirorOvorScene makes for these moves share this file, so the labels are what sets them
// apart.
std::vector<ZirorOvorFrame> ZirorOvorKangarooFrames()
{
    const float mid = kKangaAnimSize / 2.0f;
    std::vector<ZirorOvorFrame> frames(560, ZirorOvorFrame{mid, mid, 1.0f, "", false});
    // A frame holds a single label, and a second one on the same frame would replace the first.
    // The index is not checked against the 560 frames.
    auto label = [&frames](int frame, const std::string& name) { frames[static_cast<size_t>(frame)].label = name; };
    auto stop = [&frames](int frame) { frames[static_cast<size_t>(frame)].stop = true; };
    // The entrance: up from below the widget in twelve frames, then standing.
    label(0, "kangaEnter2");
    // The y value falls from 80 + 120 = 200 on frame 0 to 90 on frame 11, and frame 12 already has
    // the resting 80 of the default.
    for (int f = 0; f < 12; ++f)
        frames[static_cast<size_t>(f)].y = mid + static_cast<float>(12 - f) * 10.0f;
    stop(39);
    // The idle loop bobs; the exit sinks away.
    label(40, "kangaIdle");
    // The whole-number division changes the height each five frames: 40 to 44 rest, 45 to 49 are 3
    // pixels lower. The loop ends on a low step, so going back to 40 carries on the rhythm.
    for (int f = 40; f < 70; ++f)
        frames[static_cast<size_t>(f)].y = mid + ((f / 5) % 2 ? 3.0f : 0.0f);
    stop(69);
    label(70, "kangaExit");
    // On frame 99 the middle is at 80 + 29 * 6 = 254. The picture reaches 64 pixels above that, to
    // 190, which is below the 160 pixel stage, so the boxer has gone from view.
    for (int f = 70; f < 100; ++f)
        frames[static_cast<size_t>(f)].y = mid + static_cast<float>(f - 70) * 6.0f;
    stop(99);
    // Six attacks of 40 frames: entrance at 1, impact at 24, exit at 31; the kangaroo lunges
    // towards its side around the impact.
    const char* attacks[] = {"kangaLeftLightAttack1", "kangaLeftLightAttack2", "kangaRightLightAttack1",
                             "kangaRightLightAttack2", "kangaMedAttack1",      "kangaMedAttack2"};
    // One entry for each attack, in the order of the names above: two to the left, two to the
    // right and two straight up. A new attack needs an entry in both arrays and 40 more frames
    // before the prestige.
    const float sides[] = {-12.0f, -12.0f, 12.0f, 12.0f, 0.0f, 0.0f};
    int start = 100;
    for (size_t i = 0; i < std::size(attacks); ++i) {
        label(start, attacks[i]);
        // The entrance label sits one frame after the attack's own because a frame can carry only
        // one. The last attack, for example, starts at 300, enters at 301, hits at 324, exits at
        // 331 and stops at 339.
        label(start + 1, std::string("ENTER_") + attacks[i]);
        label(start + 24, std::string("HIT_") + attacks[i]);
        label(start + 31, std::string("EXIT_") + attacks[i]);
        // The lunge covers frames 18 to 29 of the attack, so the impact at 24 falls inside it, and
        // the boxer is back in the middle before the exit label at 31.
        for (int f = start + 18; f < start + 30; ++f) {
            frames[static_cast<size_t>(f)].x = mid + sides[i];
            frames[static_cast<size_t>(f)].y = mid - 12.0f;
        }
        stop(start + 39);
        start += 40;
    }
    // The prestige: ten punches 12 frames apart, a hop on each.
    label(400, "kangaPrestige");
    // The labels fall on frames 420, 432 and so on up to 528, and are numbered 10 to 19.
    for (int i = 0; i < 10; ++i)
        label(420 + 12 * i, "HIT_KANGAPRESTIGE" + std::to_string(10 + i));
    // Counted from frame 400, the first three frames of each twelve are 10 pixels higher.
    for (int f = 400; f < 560; ++f)
        frames[static_cast<size_t>(f)].y = mid - ((f - 400) % 12 < 3 ? 10.0f : 0.0f);
    stop(559);
    return frames;
}

// The idle element's own animation: the idle loop from frame 0 (which its restart plays) and the
// exit that follows the intro.
std::vector<ZirorOvorFrame> ZirorOvorKangarooIdleFrames()
{
    // The same movement as frames 40 to 99 of the long timeline, moved to start at 0. A shift of
    // 40 leaves the five-frame rhythm unchanged, as 40 / 5 is even, so the two bobs look alike. A
    // change to the idle loop or the exit there is not picked up here.
    const float mid = kKangaAnimSize / 2.0f;
    std::vector<ZirorOvorFrame> frames(60, ZirorOvorFrame{mid, mid, 1.0f, "", false});
    frames[0].label = "kangaIdle";
    for (int f = 0; f < 30; ++f)
        frames[static_cast<size_t>(f)].y = mid + ((f / 5) % 2 ? 3.0f : 0.0f);
    frames[29].stop = true;
    frames[30].label = "kangaExit";
    for (int f = 30; f < 60; ++f)
        frames[static_cast<size_t>(f)].y = mid + static_cast<float>(f - 30) * 6.0f;
    frames[59].stop = true;
    return frames;
}

// Three labelled parts, each ending in a stop: INTRO up to frame 89, NUMBERS INCREASE up to 149
// and OUTRO up to 219. The label total_fade at 170 lies inside the outro, 20 frames before the
// belt begins to shrink.
std::vector<ZirorOvorFrame> ZirorOvorBeltFrames()
{
    const float cx = kZirorOvorBeltWidth / 2.0f, cy = kZirorOvorBeltHeight / 2.0f;
    std::vector<ZirorOvorFrame> frames(220, ZirorOvorFrame{cx, cy, 1.0f, "", false});
    // The intro grows the belt in; it outlasts the 60 ticks after which the coin award sounds.
    frames[0].label = "INTRO";
    // Frame 14 reaches 0.3 + 14 * 0.05 = 1.0, so the belt meets the default size of the frames
    // after it.
    for (int f = 0; f < 15; ++f)
        frames[static_cast<size_t>(f)].scale = 0.3f + 0.05f * static_cast<float>(f);
    frames[89].stop = true;
    frames[90].label = "NUMBERS INCREASE";
    frames[149].stop = true;
    frames[150].label = "OUTRO";
    frames[170].label = "total_fade";
    // The belt shrinks in a straight line, and the floor of 0.05 keeps the picture from vanishing
    // entirely: it applies only on the last frame, where 1 - 29 / 30 would be about 0.03.
    for (int f = 190; f < 220; ++f)
        frames[static_cast<size_t>(f)].scale = std::max(0.05f, 1.0f - static_cast<float>(f - 190) / 30.0f);
    frames[219].stop = true;
    return frames;
}

std::vector<ZirorOvorFrame> ZirorOvorBurstFrames()
{
    const float cx = kZirorOvorBeltWidth / 2.0f, cy = kZirorOvorBeltHeight / 2.0f;
    std::vector<ZirorOvorFrame> frames(60, ZirorOvorFrame{cx, cy, 1.0f, "", false});
    // The scale swings between 0.70 and 1.0, so the burst is not enlarged beyond its picture. One
    // swing takes about 21 frames.
    for (int f = 0; f < 60; ++f)
        frames[static_cast<size_t>(f)].scale = 0.85f + 0.15f * std::sin(static_cast<float>(f) * 0.3f);
    frames[59].stop = true;
    return frames;
}

std::vector<ZirorOvorFrame> ZirorOvorTipFrames()
{
    // The slide starts 15 * 36 = 540 pixels left of the middle and is 36 pixels short of it on
    // frame 14; frame 15 has the resting place. The tip then stands until the stop on frame 179.
    const float cx = kZirorOvorSceneSize / 2.0f, cy = kZirorOvorTipHeight / 2.0f;
    std::vector<ZirorOvorFrame> frames(180, ZirorOvorFrame{cx, cy, 1.0f, "", false});
    // In from the left in fifteen frames, then held.
    for (int f = 0; f < 15; ++f)
        frames[static_cast<size_t>(f)].x = cx - static_cast<float>(15 - f) * 36.0f;
    frames[179].stop = true;
    return frames;
}

// Returns only the key and its object, with no comma on either side, so the caller has to supply
// the separators. The scenes below use it as well.
std::string ZirorOvorBounds(int x, int y, int w, int h)
{
    return "\"BOUNDS\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " +
           std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

// An element playing an animation over its whole rectangle.
std::string ZirorOvorAnimElement(const std::string& anim, int x, int y, int w, int h)
{
    // The outer bounds place the element in its parent, while the inner ones start at 0, 0 because
    // they are relative to the element itself.
    return "{\"TYPE\": \"Image\", " + ZirorOvorBounds(x, y, w, h) + ", \"VAM\": {\"ID\": \"" + anim + "\", " +
           ZirorOvorBounds(0, 0, w, h) + "}}";
}

std::string ZirorOvorText(int x, int y, int w, int h)
{
    return "{\"TYPE\": \"Text\", " + ZirorOvorBounds(x, y, w, h) +
           ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"\", " + ZirorOvorBounds(0, 0, w, h) +
           ", \"TINT\": {\"r\": 255, \"g\": 255, \"b\": 255, \"a\": 255}, \"SCALE\": 2.0}}";
}

// An element begun by `head` (its type and more) with named children in drawing order.
std::string WithChildren(std::string out, const std::vector<std::pair<std::string, std::string>>& children)
{
    // `out` must be an object that is still open and ends with a comma, as the key is appended
    // directly and the closing brace is added here. Two children a and b give CHILDREN with "0":
    // "a" and "1": "b", followed by the keys a and b. Names must be unique within the parent, and
    // none may equal a key that `out` already has.
    out += "\"CHILDREN\": {";
    for (size_t i = 0; i < children.size(); ++i)
        out += (i ? ", \"" : "\"") + std::to_string(i) + "\": \"" + children[i].first + "\"";
    out += "}";
    for (const auto& [name, json] : children)
        out += ", \"" + name + "\": " + json;
    return out + "}";
}

// A container: named children in drawing order.
std::string ZirorOvorGroup(int x, int y, int w, int h, const std::vector<std::pair<std::string, std::string>>& children)
{
    return WithChildren("{\"TYPE\": \"Image\", " + ZirorOvorBounds(x, y, w, h) + ", ", children);
}

}  // namespace

// Each entry names an id, a file and the bytes. Both kangaroo files use the image zirorovor_kanga,
// so one picture serves them. The burst is 320 pixels square on a stage of the belt's size,
// centred on the same point as the belt.
std::vector<ZirorOvorAnimationFile> MakeZirorOvorAnimations()
{
    return {
        {kZirorOvorKangaAnim, "anims/zirorovor_kanga.vam",
         ZirorOvorAnimation("zirorovor_kanga", kKangaPicture, kKangaPicture, kKangaAnimSize, kKangaAnimSize,
                            ZirorOvorKangarooFrames())},
        {kZirorOvorKangaIdleAnim, "anims/zirorovor_kanga_idle.vam",
         ZirorOvorAnimation("zirorovor_kanga", kKangaPicture, kKangaPicture, kKangaAnimSize, kKangaAnimSize,
                            ZirorOvorKangarooIdleFrames())},
        {kZirorOvorBeltAnim, "anims/zirorovor_belt.vam",
         ZirorOvorAnimation("zirorovor_belt", kZirorOvorBeltWidth, kZirorOvorBeltHeight, kZirorOvorBeltWidth,
                            kZirorOvorBeltHeight, ZirorOvorBeltFrames())},
        {kZirorOvorBurstAnim, "anims/zirorovor_burst.vam",
         ZirorOvorAnimation("zirorovor_burst", 320, 320, kZirorOvorBeltWidth, kZirorOvorBeltHeight,
                            ZirorOvorBurstFrames())},
        {kZirorOvorTipAnim, "anims/zirorovor_tip.vam",
         ZirorOvorAnimation("zirorovor_tip", kZirorOvorSceneSize, kZirorOvorTipHeight, kZirorOvorSceneSize,
                            kZirorOvorTipHeight, ZirorOvorTipFrames())},
    };
}

// The pictures the animations refer to by name; their canvases must keep the sizes passed to
// ZirorOvorAnimation above, or the objects would be off centre. The boxer has one picture with
// both gloves high, so an attack shows as movement rather than as a change of pose.
std::vector<ZirorOvorAnimationPicture> MakeZirorOvorAnimationPictures()
{
    std::vector<ZirorOvorAnimationPicture> out;
    out.push_back({"anims/zirorovor_kanga.png", RareGemArtKangaroo(kKangaPicture, 3)});
    out.push_back({"anims/zirorovor_belt.png", RareGemArtBelt(kZirorOvorBeltWidth, kZirorOvorBeltHeight)});
    Canvas burst(320, 320);
    // Twelve points that alternate with an inner radius of 0.6 make a star, and the outer radius
    // of 0.98 keeps its tips just inside the canvas.
    GemArt::DrawShape(burst, 0, 0, 320, 320, GemArt::Polygon(12, 0.98f, 0.6f, 0.0f),
                      [](float, float) { return RareGemArtOpaque(kZirorOvorBurstColour); });
    out.push_back({"anims/zirorovor_burst.png", std::move(burst)});
    Canvas tip(kZirorOvorSceneSize, kZirorOvorTipHeight);
    GemArt::DrawShape(tip, 0, 0, kZirorOvorSceneSize, kZirorOvorTipHeight, GemArt::Rectangle(-1.0f, -1.0f, 1.0f, 1.0f),
                      [](float, float) { return RareGemArtOpaque(kZirorOvorTipColour); });
    // The coin is half the strip's height with a margin of a quarter: on a strip 80 high, 40
    // pixels wide at (20, 20).
    const int coin = kZirorOvorTipHeight / 2;
    GemArt::DrawShape(tip, coin / 2, coin / 2, coin, coin, GemArt::Circle(0.95f),
                      [](float, float) { return RareGemArtOpaque(kZirorOvorCoinColour); });
    out.push_back({"anims/zirorovor_tip.png", std::move(tip)});
    return out;
}

std::string MakeZirorOvorScene()
{
    const int kanga = 240;
    // Centred across the scene with 10 pixels left below it; in a scene of 540 that is (150, 290).
    // The element is 240 square while the animation's stage is 160.
    const int kangaX = (kZirorOvorSceneSize - kanga) / 2, kangaY = kZirorOvorSceneSize - kanga - 10;
    std::vector<std::pair<std::string, std::string>> kangaroo;
    // The nine moves are separate elements on one rectangle. Idle alone plays the short file,
    // which begins with the idle loop; the others share the long one.
    for (const char* name : {"intro", "Idle", "leftLightAttack1", "leftLightAttack2", "rightLightAttack1",
                             "rightLightAttack2", "medAttack1", "medAttack2", "prestige"})
        kangaroo.emplace_back(name, ZirorOvorAnimElement(std::string(name) == "Idle" ? kZirorOvorKangaIdleAnim
                                                                                    : kZirorOvorKangaAnim,
                                                         kangaX, kangaY, kanga, kanga));
    kangaroo.emplace_back("kpow", ZirorOvorAnimElement("VEXANIM_ZIROROVOR_KPOW", 0, 0, 64, 64));
    const int w = kZirorOvorBeltWidth, h = kZirorOvorBeltHeight;
    // Both ruby texts end at x = 150, since 40 + 110 equals 24 + 126. The second starts 16 pixels
    // further left and so has room for a longer number.
    const std::string totals = ZirorOvorGroup(0, 0, w, h, {{"rubyTotal", ZirorOvorText(40, 44, 110, 40)},
                                                           {"rubyTotal100", ZirorOvorText(24, 44, 126, 40)},
                                                           {"coinTotal", ZirorOvorText(236, 44, 140, 40)}});
    // The order of the children is the drawing order: the burst lies behind the belt and the
    // totals on top of it.
    const std::string belt = ZirorOvorGroup(kZirorOvorBeltX, kZirorOvorBeltY, w, h,
                                            {{"prestigeBurst", ZirorOvorAnimElement(kZirorOvorBurstAnim, 0, 0, w, h)},
                                             {"prestigeBelt", ZirorOvorAnimElement(kZirorOvorBeltAnim, 0, 0, w, h)},
                                             {"rubyTotals", totals}});
    // Rounds is an empty element of 16 x 16, with bounds but no picture. The tip's element has a
    // height constant of its own, separate from the height of the animation's stage.
    const std::string scene =
        "{\"TYPE\": \"DEFAULT_ELEMENT\", \"CHILDREN\": {\"0\": \"kangatainer\", \"1\": \"ZirorovorBelt\", \"2\": "
        "\"Tip\", \"3\": \"Rounds\"}, \"kangatainer\": " +
        ZirorOvorGroup(0, 0, kZirorOvorSceneSize, kZirorOvorSceneSize, kangaroo) + ", \"ZirorovorBelt\": " + belt +
        ", \"Tip\": " +
        ZirorOvorAnimElement(kZirorOvorTipAnim, 0, kZirorOvorTipY, kZirorOvorSceneSize, kZirorOvorTipElementHeight) +
        ", \"Rounds\": {\"TYPE\": \"Image\", " + ZirorOvorBounds(0, 0, 16, 16) + "}}";
    return scene;
}

// Composes the phoenix scene from inside out: first the feather's bonus, the mascot, the fire and
// the text, then the element that holds them. Picture ids must match those registered in
// MakeRareGemPictures, including the leading dot, which the corona's id does not have.
std::string MakeDazuzuzAzuriScene()
{
    const auto picture = [](const std::string& id, int x, int y, int w, int h, const std::string& more = "") {
        return "{\"TYPE\": \"Image\", " + ZirorOvorBounds(x, y, w, h) + ", \"IMAGE\": {\"ID\": \"" + id + "\"}" + more +
               "}";
    };
    const int size = kPhoenixMascotSize;
    // A feather's amount stands under it, after the shower's picture.
    const int shower = kFeatherShowerSize;
    // The text starts 2 pixels to the right of the shower's picture and has the same height.
    const std::string amount = "{\"TYPE\": \"Text\", " + ZirorOvorBounds(shower + 2, 0, 90, shower) +
                               ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"\", " +
                               ZirorOvorBounds(0, 0, 90, shower) +
                               ", \"TINT\": {\"r\": 255, \"g\": 255, \"b\": 255, \"a\": 255}, \"SCALE\": 1.0}}";
    // The group lies left of the feather by the shower's width and starts 4 pixels below its end,
    // since a feather is 40 high.
    const std::string featherBonus = ZirorOvorGroup(
        -shower, 44, 110, shower,
        {{"golden_shower", picture(".phoenix.feather.bonus.golden_shower", 0, 0, shower, shower)}, {"amount", amount}});
    // The ashes come first and the faces after the body, so the later ones cover the earlier. The
    // three heaps all rest on the mascot's lower edge and share the middle x = 48: 0 + 96 / 2, 12
    // + 72 / 2 and 24 + 48 / 2. The four faces lie on one rectangle with that same middle, so only
    // one of them is meant to be seen at a time.
    const std::string winky = ZirorOvorGroup(kPhoenixMascotX, kPhoenixMascotY, size, size,
                                             {{"ash_a", picture(".phoenix.winky.ash_a", 0, size - 24, 96, 24)},
                                              {"ash_b", picture(".phoenix.winky.ash_b", 12, size - 20, 72, 20)},
                                              {"ash_c", picture(".phoenix.winky.ash_c", 24, size - 16, 48, 16)},
                                              {"main", picture(".phoenix.winky.main", 0, 0, size, size)},
                                              {"blink", picture(".phoenix.winky.blink", 32, 30, 32, 12)},
                                              {"shut", picture(".phoenix.winky.shut", 32, 30, 32, 12)},
                                              {"open", picture(".phoenix.winky.open", 32, 30, 32, 12)},
                                              {"wink", picture(".phoenix.winky.wink", 32, 30, 32, 12)},
                                              {"farkle", picture(".phoenix.winky.farkle", size - 28, -4, 32, 32)}});
    // The fire stands on the mascot's feet.
    const std::string fire = ZirorOvorGroup(
        kPhoenixMascotX, kPhoenixMascotY, size, size,
        {{"fireFX", "{\"TYPE\": \"PIE\", " + ZirorOvorBounds(0, 0, size, size) + ", \"PIE\": {\"ID\": \"" +
                        kPhoenixFireEffect + "\", \"POS\": {\"x\": " + std::to_string(size / 2) +
                        ", \"y\": " + std::to_string(size - 8) + "}, \"EMIT_AFTER_TIME\": false}}"}});
    const std::string burnup = "{\"TYPE\": \"Text\", " + ZirorOvorBounds(0, 0, 549, 60) +
                               ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"\", " +
                               ZirorOvorBounds(0, 0, 549, 60) +
                               ", \"TINT\": {\"r\": 255, \"g\": 208, \"b\": 64, \"a\": 255}, \"SCALE\": 3.0}}";
    // The fire comes before winky in the list, so the mascot is drawn in front of its flames. The
    // feather passes its gold picture and its bonus through `more`, which makes both of them its
    // children.
    const std::string phoenix = ZirorOvorGroup(
        0, 0, 549, 549,
        {{"main", picture(".phoenix.main", kPhoenixMascotX, kPhoenixMascotY, size, size)},
         {"prism_glow", picture(".phoenix.prism_glow", 0, 0, 48, 48)},
         {"prism_star", picture(".phoenix.prism_star", 0, 0, 16, 16)},
         {"mini_phoenix", picture(".phoenix.mini_phoenix", 0, 0, 24, 24)},
         {"fireball", picture(".phoenix.fireball", 0, 0, 16, 16)},
         {"trail", picture(".phoenix.trail", 0, 0, 24, 24)},
         {"corona", picture("phoenix.corona", 0, 0, 32, 32)},
         {"feather", picture(".phoenix.feather", 0, 0, 12, 40,
                             ", \"CHILDREN\": {\"0\": \"gold\", \"1\": \"bonus\"}, \"gold\": " +
                                 picture(".phoenix.feather.gold", 0, 0, 12, 40) + ", \"bonus\": " + featherBonus)},
         {"coin_strip", picture("game_assets.coin_strip", 0, 0, 64, 64)},
         {"burnup", burnup},
         {"fireFXHolder", fire},
         {"winky", winky}});
    return "{\"TYPE\": \"DEFAULT_ELEMENT\", \"CHILDREN\": {\"0\": \"phoenix\"}, \"phoenix\": " + phoenix + "}";
}

// Lays out nine tile buttons and, above them in drawing order, the amounts and the grand prize
// header, so that these are not hidden by the tiles.
std::string MakeScratchOffScene()
{
    const auto text = [](int x, int y, int w, int h, int justification) {
        return "{\"TYPE\": \"Text\", " + ZirorOvorBounds(x, y, w, h) +
               ", \"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"TEXT\": \"\", " + ZirorOvorBounds(0, 0, w, h) +
               ", \"TINT\": {\"r\": 255, \"g\": 255, \"b\": 255, \"a\": 255}, \"SCALE\": 1.3, \"JUSTIFICATION\": " +
               std::to_string(justification) + "}}";
    };
    // A carry: its icon at the left, the amount's text beside it, laid out against a tile at
    // (tileX, tileY).
    const int icon = 24;
    // Coordinates inside a carry start at the tile's left edge. With an icon of 24, the text
    // starts at 28 and ends 4 pixels before the tile's right edge: on a tile of 100 it runs from
    // 28 to 96.
    const auto carry = [&](int tileX, int tileY, int below, const char* picture, const std::string& iconName) {
        const std::string label = text(icon + 4, 0, kScratchTileSize - icon - 8, icon, 0);
        const std::string iconJson = "{\"TYPE\": \"Image\", " + ZirorOvorBounds(0, 0, icon, icon) +
                                     ", \"IMAGE\": {\"ID\": \"" + picture +
                                     "\"}, \"CHILDREN\": {\"0\": \"l_coinsearned\"}, \"l_coinsearned\": " + label + "}";
        return ZirorOvorGroup(tileX, tileY + below, kScratchTileSize, icon, {{iconName, iconJson}});
    };
    std::vector<std::pair<std::string, std::string>> children;
    children.emplace_back("golden_shower", "{\"TYPE\": \"Image\", " + ZirorOvorBounds(0, 0, 32, 32) +
                                               ", \"IMAGE\": {\"ID\": \"" + kPrizeCoinPicture + "\"}}");
    children.emplace_back(
        "header", "{\"TYPE\": \"Image\", " +
                      ZirorOvorBounds(kScratchHeaderX, kScratchHeaderY, kScratchHeaderWidth, kScratchHeaderHeight) +
                      "}");
    for (int n = 1; n <= 9; ++n) {
        // The names count from 1, so 1 is taken off before splitting into column and row. Tile 6
        // gives 5 % 3 = 2 and 5 / 3 = 1, the right column of the middle row. The button's message
        // is the same text as its name.
        const int x = kScratchTileX + ((n - 1) % 3) * kScratchTileStep;
        const int y = kScratchTileY + ((n - 1) / 3) * kScratchTileStep;
        children.emplace_back("tile_" + std::to_string(n),
                              "{\"TYPE\": \"Button\", " + ZirorOvorBounds(x, y, kScratchTileSize, kScratchTileSize) +
                                  ", \"MSG\": \"tile_" + std::to_string(n) + "\"}");
    }
    // A tile's amounts stand in its middle, coins over shards; a grand tile's a little lower, under
    // its header.
    const int second = kScratchTileX + kScratchTileStep;
    // The plain carries are laid out on the first tile and the grand ones on the second. Measured
    // from the tile's top, coins take 36 to 60 and shards 70 to 94; the grand ones are 12 lower,
    // which clears the header at 8 to 36.
    children.emplace_back("coincarry", carry(kScratchTileX, kScratchTileY, 36, kPrizeCoinPicture, "img_coin2"));
    children.emplace_back("shardcarry", carry(kScratchTileX, kScratchTileY, 70, kPrizeShardPicture, "img_shard2"));
    children.emplace_back("coincarry_grandprize", carry(second, kScratchTileY, 48, kPrizeCoinPicture, "img_coin2"));
    children.emplace_back("shardcarry_grandprize", carry(second, kScratchTileY, 82, kPrizeShardPicture, "img_shard2"));
    children.emplace_back("header_grand_prize", text(second, kScratchTileY + 8, kScratchTileSize, 28, 1));
    // The opening text must end with a comma and leave its brace open, as WithChildren adds the
    // rest.
    return WithChildren("{\"TYPE\": \"DEFAULT_ELEMENT\", ", children);
}

// At 120 particles a second living 0.9 seconds each, about 108 flames are alive at once. The
// scene's fireFX element names this effect through kPhoenixFireEffect.
std::vector<uint8_t> MakePhoenixFireEffect()
{
    return RareGemArtParticles("Flames", kPhoenixFireParticleColour, 120.0f, 0.9f, 1.0f, 28.0f, kPhoenixFireFrames);
}

Canvas MakeGemCharacterFace(int size)
{
    Canvas canvas(size, size);
    // The head, with a darker rim so it stands off the disc, then the eyes looking up a little.
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.9f, 0.0f, 0.05f),
                      [](float, float) { return RareGemArtShade(kGemCharacterFaceColour, -0.45f); });
    // The same circle again, smaller by 0.1, which leaves the darker one showing as the rim.
    GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.8f, 0.0f, 0.05f),
                      [](float, float) { return RareGemArtOpaque(kGemCharacterFaceColour); });
    // Each pupil is drawn after its white and lies 0.04 higher, which turns the look upwards. With
    // a radius of 0.09 it stays well within the white's 0.2.
    for (const float side : {-0.32f, 0.32f}) {
        GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.2f, side, -0.12f),
                          [](float, float) { return 0xFFFFFFFFu; });
        GemArt::DrawShape(canvas, 0, 0, size, size, GemArt::Circle(0.09f, side, -0.16f),
                          [](float, float) { return RareGemArtOpaque(0x202020); });
    }
    // The smile: the lower part of a thin ring.
    const GemArt::Shape ring = GemArt::Ring(0.34f, 0.44f, 0.0f, 0.12f);
    // The ring is centred at v = 0.12, so keeping only what is below 0.3 leaves its lower arc,
    // ending at 0.56, well inside the face.
    GemArt::DrawShape(
        canvas, 0, 0, size, size, [ring](float u, float v) { return v > 0.3f && ring(u, v); },
        [](float, float) { return RareGemArtOpaque(0x602010); });
    return canvas;
}

// Puts a figure of three quarters of the icon's size on a common disc, for each id. The ids tell
// the gems apart; the order matters only for the colours of the configured gems below.
std::vector<std::pair<std::string, Canvas>> MakeRareGemIcons()
{
    constexpr int size = kRareGemIconSize;
    constexpr int inner = size * 3 / 4;
    // The figure is blended with its own alpha, so the disc shows wherever the figure is
    // transparent. At 64 pixels the figure is 48 wide and starts at 8. A larger figure would be
    // cropped by the loop limits, and a smaller one would sit at the upper left of its place.
    auto icon = [](const Canvas& figure) {
        Canvas out(size, size);
        GemArt::DrawShape(out, 0, 0, size, size, GemArt::Circle(0.98f),
                          [](float, float) { return RareGemArtOpaque(kRareGemIconDiscColour); });
        const int at = (size - inner) / 2;
        for (int y = 0; y < figure.height && y < inner; ++y)
            for (int x = 0; x < figure.width && x < inner; ++x)
                out.Blend(at + x, at + y, figure.At(x, y), 1.0f);
        return out;
    };
    std::vector<std::pair<std::string, Canvas>> out;
    // The three ids get the same idle boxer, drawn anew for each.
    for (const char* id : {"zirorOvor", "zirorOvor2", "zirorOvor3"})
        out.emplace_back(id, icon(RareGemArtKangaroo(inner, 0)));
    out.emplace_back("vozevor", icon(RareGemArtCatHead(inner, true)));
    out.emplace_back("rodudezIziru", icon(MakeHorseshoe(inner)));
    out.emplace_back("dazuzuzAzuri", icon(RareGemArtPhoenix(inner)));
    // The gems the data configures: a gem each, in colours 1 to 6.
    int colour = 1;
    // The colour rises with each id, so inserting one in the middle recolours those after it. Six
    // ids use 1 to 6; GemArt has seven colours, so the list has room for one more.
    for (const char* id : {kConfiguredRareGem, kServedRareGem, kCoinTokenRareGem, kTimeTokenRareGem, kGiftTokenRareGem,
                           "zuvevadod"})
        out.emplace_back(id, icon(GemArt::MakeGem(inner, colour++, 0)));
    out.emplace_back(kConfiguredRareGemCharacter, icon(MakeGemCharacterFace(inner)));
    return out;
}

// Returns the scene pictures with their ids, paths, cel grids and groups. Sizes given here are
// repeated as bounds in the scene functions, and a sheet's columns and rows must be those it was
// drawn with.
std::vector<RareGemPicture> MakeRareGemPictures()
{
    std::vector<RareGemPicture> out;
    // The canvas is taken by value and moved into the list, so a freshly drawn picture is not
    // copied. Columns and rows default to 1, a single still picture.
    auto add = [&out](const char* id, const char* path, Canvas canvas, int columns = 1, int rows = 1) {
        // Each gem's scene pictures ship in its own group; the corona and the token and prize
        // pictures, which other gems' widgets draw too, with every round's effects.
        const std::string name = id;
        // The search from position 0 tests whether the id starts with the prefix. So
        // .phoenix.winky.open goes to the phoenix's group, while phoenix.corona, without the dot,
        // matches nothing and gets the empty group, as do the boxer's ids.
        const char* group = name.rfind(".cateye.", 0) == 0    ? kVozeVorArtGroup
                            : name.rfind(".steed.", 0) == 0   ? kRodudezIziruArtGroup
                            : name.rfind(".phoenix.", 0) == 0 ? kDazuzuzAzuriArtGroup
                                                              : "";
        out.push_back({id, std::string("images/raregems/") + path, columns, rows, std::move(canvas), group});
    };
    // Voz'e Vor: the head and its parts, the portal it comes through, its laser and its bolts.
    add(".cateye.head", "cateye_head.png", RareGemArtCatHead(64, true));
    add(".cateye.head.main", "cateye_head_main.png", RareGemArtCatHead(64, false));
    add(".cateye.head.pulse", "cateye_head_pulse.png", RareGemArtGlow(48, 0xC080FF));
    add(".cateye.head.glow", "cateye_head_glow.png", RareGemArtGlow(16, 0x60FF90));
    // The lambda is called on the spot, so that a picture needing several statements can still be
    // given as an argument. Four points with an inner radius of 0.25 make a slim star.
    add(".cateye.head.sparkle", "cateye_head_sparkle.png", [] {
        Canvas spark(16, 16);
        GemArt::DrawShape(spark, 0, 0, 16, 16, GemArt::Polygon(4, 0.95f, 0.25f, 0.0f),
                          [](float, float) { return 0xFFFFFFFFu; });
        return spark;
    }());
    add(".cateye.introFX", "cateye_portal.png", RareGemArtPortal(48));
    add(".cateye.laser", "cateye_laser.png", RareGemArtBeam(6, 32, kVozeVorLaserColour));
    add(".cateye.bolt", "cateye_bolt.png", RareGemArtBeam(8, 32, kVozeVorBoltColour));
    // Rodudez Iziru: the galloping horses (4 cels a row, 2 rows) and the horseshoe.
    add(".steed.horses", "steed_horses.png", RareGemArtHorses(32, 24, 4, 2), 4, 2);
    add(".steed.horseshoe", "steed_horseshoe.png", MakeHorseshoe(32));
    // Ziror Ovor: the boxer in its poses, the champion's belt with its coin, the tip.
    add(".kangatainer.Idle", "kangatainer_idle.png", RareGemArtKangaroo(64, 0));
    add(".kangatainer.intro", "kangatainer_intro.png", RareGemArtKangaroo(64, 3));
    add(".kangatainer.prestige", "kangatainer_prestige.png", RareGemArtKangaroo(64, 3));
    // The pose number picks the glove: 1 for the left attacks and 2 for the right. The two medium
    // attacks have no pose of their own and borrow one each.
    add(".kangatainer.leftLightAttack1", "kangatainer_left1.png", RareGemArtKangaroo(64, 1));
    add(".kangatainer.leftLightAttack2", "kangatainer_left2.png", RareGemArtKangaroo(64, 1));
    add(".kangatainer.rightLightAttack1", "kangatainer_right1.png", RareGemArtKangaroo(64, 2));
    add(".kangatainer.rightLightAttack2", "kangatainer_right2.png", RareGemArtKangaroo(64, 2));
    add(".kangatainer.medAttack1", "kangatainer_med1.png", RareGemArtKangaroo(64, 1));
    add(".kangatainer.medAttack2", "kangatainer_med2.png", RareGemArtKangaroo(64, 2));
    add("ZirorovorBelt.prestigeBelt", "zirorovor_belt.png", RareGemArtBelt(96, 32));
    add(".Tip", "zirorovor_tip.png", RareGemArtTip(96, 40));
    // Dazuzuz Azuri: the phoenix, its fireballs and their corona and the prize feathers.
    add(".phoenix.main", "phoenix_main.png", RareGemArtPhoenix(kPhoenixMascotSize));
    // The small phoenix each fireball flies as, and the smoke it leaves (4 cels).
    add(".phoenix.mini_phoenix", "phoenix_mini.png", RareGemArtPhoenix(24));
    // The canvas is 4 * 24 = 96 pixels wide, and the 4 and 1 at the end tell the columns and rows
    // of that strip.
    add(".phoenix.trail", "phoenix_trail.png", RareGemArtSmoke(24, 4), 4, 1);
    // The mascot of the bonus: risen again, its three heaps of ashes, its faces and the sparkle
    // of its wink.
    add(".phoenix.winky.main", "phoenix_winky_main.png",
        RareGemArtRisenPhoenix(kPhoenixMascotSize, kPhoenixRisenColour));
    add(".phoenix.winky.ash_a", "phoenix_ash_a.png", RareGemArtAshes(96, 24, kPhoenixAshColour));
    // Shading returns a solid colour, and the mask takes its alpha off again to give the bare
    // 0xRRGGBB that `rgb` stands for. The middle heap is a fifth darker than the first and the
    // last one lighter, so they stay distinct where they overlap.
    add(".phoenix.winky.ash_b", "phoenix_ash_b.png",
        RareGemArtAshes(72, 20, RareGemArtShade(kPhoenixAshColour, -0.2f) & 0xFFFFFFu));
    add(".phoenix.winky.ash_c", "phoenix_ash_c.png",
        RareGemArtAshes(48, 16, RareGemArtShade(kPhoenixAshColour, 0.2f) & 0xFFFFFFu));
    add(".phoenix.winky.open", "phoenix_face_open.png", RareGemArtFace(32, 12, 0));
    add(".phoenix.winky.shut", "phoenix_face_shut.png", RareGemArtFace(32, 12, 1));
    add(".phoenix.winky.blink", "phoenix_face_blink.png", RareGemArtFace(32, 12, 2));
    add(".phoenix.winky.wink", "phoenix_face_wink.png", RareGemArtFace(32, 12, 3));
    add(".phoenix.winky.farkle", "phoenix_farkle.png", [] {
        Canvas spark(32, 32);
        GemArt::DrawShape(spark, 0, 0, 32, 32, GemArt::Polygon(4, 0.95f, 0.25f, 0.0f),
                          [](float, float) { return RareGemArtOpaque(kPhoenixSparkleColour); });
        return spark;
    }());
    add(".phoenix.fireball", "phoenix_fireball.png", [] {
        Canvas ball(16, 16);
        GemArt::DrawShape(ball, 0, 0, 16, 16, GemArt::Circle(0.95f), [](float u, float v) {
            return u * u + v * v < 0.3f ? RareGemArtOpaque(0xFFF0A0) : RareGemArtOpaque(kDazuzuzAzuriFireColour);
        });
        return ball;
    }());
    add("phoenix.corona", "phoenix_corona.png", RareGemArtGlow(32, kDazuzuzAzuriFireColour));
    // The plain white square the beams of the blast are drawn with (their colours come with them).
    add("IMAGE_NONRESIZE_GAME_BLANK_SQUARE", "blank_square.png", [] {
        Canvas square(8, 8);
        square.Fill(0xFFFFFFFFu);
        return square;
    }());
    add(".phoenix.feather", "phoenix_feather.png", RareGemArtFeather(12, 40, kFeatherColour));
    add(".phoenix.feather.gold", "phoenix_feather_gold.png", RareGemArtFeather(12, 40, kGoldFeatherColour));
    add(".phoenix.feather.bonus.golden_shower", "phoenix_feather_shower.png", [] {
        Canvas disc(kFeatherShowerSize, kFeatherShowerSize);
        GemArt::DrawShape(disc, 0, 0, kFeatherShowerSize, kFeatherShowerSize, GemArt::Circle(0.95f),
                          [](float, float) { return RareGemArtOpaque(kFeatherShowerColour); });
        return disc;
    }());
    // The prism gem's glow behind its colour layers, and its star: four cels, each turned an
    // eighth of the star's symmetry further (white, tinted by the widget).
    add(".phoenix.prism_glow", "phoenix_prism_glow.png", RareGemArtGlow(48, 0xFFF4D0));
    add(".phoenix.prism_star", "phoenix_prism_star.png", [] {
        constexpr int kCel = 16;
        constexpr int kCels = 4;
        Canvas star(kCel * kCels, kCel);
        // The angle step of 0.3926991 is a sixteenth of a turn, 22.5 degrees. After four cels the
        // star has turned 90 degrees, at which a four-pointed star looks the same, so the strip
        // repeats without a jump.
        for (int cel = 0; cel < kCels; ++cel)
            GemArt::DrawShape(star, cel * kCel, 0, kCel, kCel,
                              GemArt::Polygon(4, 0.95f, 0.3f, static_cast<float>(cel) * 0.3926991f),
                              [](float, float) { return 0xFFFFFFFFu; });
        return star;
    }(), 4, 1);
    // The token gems' coin carry: a gold coin with a darker rim.
    add(kGachaCarryCoinPicture, "gacha_carry_coin.png", [] {
        Canvas coin(48, 48);
        // The rim begins at a squared distance of 0.6, a radius of about 0.77.
        GemArt::DrawShape(coin, 0, 0, 48, 48, GemArt::Circle(0.95f), [](float u, float v) {
            return u * u + v * v > 0.6f ? RareGemArtShade(kGachaCarryCoinColour, -0.3f)
                                        : RareGemArtOpaque(kGachaCarryCoinColour);
        });
        return coin;
    }());
    // The scratch-off prize: coin and shard, the configured gem's tiles and its title ribbon.
    add(kPrizeCoinPicture, "prize_coin.png", [] {
        Canvas coin(32, 32);
        GemArt::DrawShape(coin, 0, 0, 32, 32, GemArt::Circle(0.95f), [](float u, float v) {
            return u * u + v * v > 0.5f ? RareGemArtShade(kPrizeCoinColour, -0.35f) : RareGemArtOpaque(kPrizeCoinColour);
        });
        return coin;
    }());
    add(kPrizeShardPicture, "prize_shard.png", [] {
        Canvas shard(24, 32);
        // Four corners without an inner radius give a plain diamond, and the 24 x 32 area
        // stretches it to be taller than wide.
        GemArt::DrawShape(shard, 0, 0, 24, 32, GemArt::Polygon(4, 0.95f, 0.0f, -1.5708f),
                          [](float, float) { return RareGemArtOpaque(kPrizeShardColour); });
        return shard;
    }());
    // Only the back carries the diamond. The three fronts differ in nothing but their colour.
    add(kPrizeBackPicture, "duzoria_prize_back.png", RareGemArtPrizeTile(kPrizeTileSize, kPrizeBackColour, true));
    add(kPrizeFrontNormalPicture, "duzoria_prize_front.png",
        RareGemArtPrizeTile(kPrizeTileSize, kPrizeFrontNormalColour, false));
    add(kPrizeFrontChosenPicture, "duzoria_prize_chosen.png",
        RareGemArtPrizeTile(kPrizeTileSize, kPrizeFrontChosenColour, false));
    add(kPrizeFrontJackpotPicture, "duzoria_prize_jackpot.png",
        RareGemArtPrizeTile(kPrizeTileSize, kPrizeFrontJackpotColour, false));
    add(kPrizeTitlePicture, "duzoria_prize_title.png", [] {
        Canvas title(192, 40);
        // The ribbon is 0.8 high to each side of its middle line and narrows to 0.5 at both ends.
        // The darker border starts at 0.55, so it thins out along the ribbon and ends where the
        // height falls below that, near |u| = 0.91.
        GemArt::DrawShape(title, 0, 0, 192, 40, [](float u, float v) { return std::fabs(v) < 0.8f - 0.3f * u * u; },
                          [](float, float v) {
                              return std::fabs(v) > 0.55f ? RareGemArtShade(kPrizeTitleColour, -0.4f)
                                                          : RareGemArtOpaque(kPrizeTitleColour);
                          });
        return title;
    }());
    return out;
}

}  // namespace Tavo::DefaultAssets
