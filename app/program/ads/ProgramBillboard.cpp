/*
 * Draws one native ad picture on the menu node handed to Attach. Pump asks for the channel once
 * per visit, OnEvent turns the pixels that come back into a sprite, and an Attach with a different
 * node or null takes the picture down and discards the channel. Events count only while mMenu and
 * mLoaded are set, so a picture that arrives after the menu left is dropped.
 */
#include "app/program/ads/ProgramBillboard.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"
#include "sdk/vokads/api/Advertising.h"

namespace Tavo {

namespace {

constexpr const char* kNativeAd = "nativeAd";
// Above the menu's own widgets.
constexpr int kPictureZOrder = 50;

std::shared_ptr<vokads::Value::Type> Number(long long value)
{
    return std::make_shared<vokads::Value::LongLong>(value);
}

std::shared_ptr<vokads::Value::Type> Fraction(double value)
{
    return std::make_shared<vokads::Value::Double>(value);
}

}  // namespace

ProgramBillboard::ProgramBillboard(std::function<std::shared_ptr<vokads::IAdvertising>()> ads) : mAds(std::move(ads))
{
}

ProgramBillboard::~ProgramBillboard()
{
    RemovePicture();
}

void ProgramBillboard::Attach(cocos2d::Node* menu)
{
    if (menu == mMenu)
        return;
    RemovePicture();
    if (mLoaded) {
        // Cleared so that Pump can load the channel again for the next menu.
        mLoaded = false;
        if (auto ads = mAds ? mAds() : nullptr)
            ads->discard(kNativeAd, kPlacement, {});
    }
    mMenu = menu;
}

void ProgramBillboard::Pump(bool adsAllowed)
{
    if (mMenu == nullptr || mLoaded || !adsAllowed)
        return;
    auto ads = mAds ? mAds() : nullptr;
    if (!ads)
        return;
    // Set before the call, so an event raised inside load already passes OnEvent's check and later
    // updates do not ask twice.
    mLoaded = true;
    // A still picture in RGBA pixels: the image permission the channel has by default.
    ads->load(kNativeAd, kPlacement, {{"width", Number(kWidth)}, {"height", Number(kHeight)}});
}

void ProgramBillboard::OnEvent(const vokads::PlacementEvent& event)
{
    if (event.placement != kPlacement || event.status != "contentUpdated" || !event.hasTexture ||
        !event.getPixelData || mMenu == nullptr || !mLoaded)
        return;
    // The copy below takes exactly event.size bytes, so 320 by 64 pixels must come as 81920. The
    // product is formed in 64 bits to keep it from overflowing.
    if (event.width < 1 || event.height < 1 || event.width > cocos2d::Texture2D::kMaxDimension ||
        event.height > cocos2d::Texture2D::kMaxDimension ||
        static_cast<std::int64_t>(event.size) != static_cast<std::int64_t>(event.width) * event.height * 4)
        return;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(event.size));
    bool copied = false;
    // The callback writes to locals by reference, so it has to run before getPixelData returns.
    event.getPixelData([&pixels, &copied](const std::uint8_t* data) {
        if (data == nullptr)
            return;
        std::memcpy(pixels.data(), data, pixels.size());
        copied = true;
    });
    if (!copied)
        return;
    auto* texture = new cocos2d::Texture2D();
    const bool made = texture->initWithRGBA(std::move(pixels), event.width, event.height);
    cocos2d::Sprite* picture = made ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    // Drops the reference from new: the sprite keeps its own, and without a sprite the texture is
    // freed here.
    texture->release();
    if (picture == nullptr)
        return;
    // The earlier picture stays up until its replacement is ready, so a failed update leaves it
    // showing.
    RemovePicture();
    picture->setName("NativeAdBillboard");
    picture->setPosition(kCentreX, kCentreY);
    // A picture of another size than the channel's is fitted into the billboard.
    picture->setScaleX(static_cast<float>(kWidth) / static_cast<float>(event.width));
    picture->setScaleY(static_cast<float>(kHeight) / static_cast<float>(event.height));
    picture->retain();
    mMenu->addChild(picture, kPictureZOrder);
    mPicture = picture;
    // The whole picture is on screen, facing the player.
    if (auto ads = mAds ? mAds() : nullptr)
        ads->show(kNativeAd, kPlacement,
                  {{"screenSum", Fraction(1.0)}, {"planeSum", Fraction(1.0)}, {"minAngle", Fraction(0.0)}});
}

void ProgramBillboard::RemovePicture()
{
    if (mPicture == nullptr)
        return;
    mPicture->removeFromParent();
    mPicture->release();
    mPicture = nullptr;
}

}  // namespace Tavo
