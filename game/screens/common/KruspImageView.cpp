/*
 * Connects the framework's picture binding to engine image views, and the framework's sprite-sheet
 * and web-image services to the engine's frame cache and scheduler. A picture reaches a view
 * either directly, as a frame name given to LoadTexture, or through an image cache entry given to
 * SetImage. The two set-up functions at the end install callbacks that look up the engine or
 * history singleton whenever they run.
 */
#include "game/screens/common/KruspImageView.h"

#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "TavoAppFramework/widgets/WebImageManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "game/screens/common/ArtFrameNames.h"

namespace Tavo {

namespace {

// Holds a retained engine image view for the binding.
class EngineImageViewTarget : public IImageViewTarget {
public:
    explicit EngineImageViewTarget(cocos2d::ui::ImageView* view) : m_view(view)
    {
        // Paired with the release in the destructor, so the view outlives its removal from the
        // scene for as long as this target exists.
        if (m_view) m_view->retain();
    }
    ~EngineImageViewTarget() override
    {
        if (m_view) m_view->release();
    }
    void LoadTexture(const std::string& path, int textureSource) override
    {
        if (!m_view || path.empty()) return;
        // Only kTextureSourceFile means a path on disk; any other source value is taken as a
        // sprite frame name.
        m_view->loadTexture(path, textureSource == kTextureSourceFile ? cocos2d::ui::Widget::TextureResType::LOCAL
                                                                      : cocos2d::ui::Widget::TextureResType::PLIST);
    }

private:
    cocos2d::ui::ImageView* m_view;
};

} // namespace

// A null view gives the binding no target at all, and GetImageView then returns null, which
// callers have to check.
KruspImageView::KruspImageView(cocos2d::ui::ImageView* view)
    : ImageViewBinding(view ? std::make_shared<EngineImageViewTarget>(view) : nullptr), m_view(view)
{
}

void ShowDefaultPlayerPicture(KruspImageView& view) { view.LoadTexture(kDefaultPlayerPicture, kTextureSourceFrame); }

void ShowPlayerPicture(KruspImageView& view, const std::string& picture)
{
    if (!picture.empty())
        view.SetImage(KruspImageCache::GetImageEntry(kPlayerPictureGroup, picture, false, false));
}

void ShowPlayerPictureOverDefault(KruspImageView& view, const std::string& picture)
{
    // The default goes first; in the other order it would replace the player's own picture.
    ShowDefaultPlayerPicture(view);
    ShowPlayerPicture(view, picture);
}

void ShowRareGemPicture(KruspImageView& view, const std::string& gem)
{
    cocos2d::ui::ImageView* image = view.GetImageView();
    if (!image || gem.empty())
        return;
    // The size is read before the adapt mode changes and set again afterwards, because switching
    // the mode can itself resize the widget. With adapting off, a picture of any resolution is
    // stretched to the laid-out size.
    const cocos2d::Size size = image->getContentSize();
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(size);
    // White is the neutral tint, so a colour set on the view earlier no longer shows in the
    // picture.
    image->setColor(cocos2d::Color3B(255, 255, 255));
    const std::string frame = ArtFrameNames::RareGemIconFrame(gem);
    if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        view.LoadTexture(frame, kTextureSourceFrame);
    else
        view.SetImage(KruspImageCache::GetImageEntry(kGemPictureGroup, gem, false, false));
}

void InstallEngineSpriteSheetServices()
{
    DownloadableImageServices& services = GetDownloadableImageServices();
    // Every group ships its sheet in the default resources: one that cannot be read is logged.
    services.addSheet = [](const std::string& plist) {
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    };
    services.removeSheet = [](const std::string& plist) {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    };
    services.isSheetLoaded = [](const std::string& plist) {
        return cocos2d::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(plist);
    };
    services.hasFrame = [](const std::string& frame) {
        return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) != nullptr;
    };
}

void StartWebImageHistory()
{
    WebImage::SetAccessRecorder([](const std::string& url) { WebImageManager::GetInstance().RecordAccess(url); });
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    void* target = &WebImageManager::GetInstance();
    // The scheduler tells callbacks apart by key and target together, so a repeated start finds
    // the first one and adds no second tick. The interval of 0 runs it every frame.
    if (!scheduler->isScheduled(kWebImageHistoryKey, target))
        scheduler->schedule([](float dt) { WebImageManager::GetInstance().Tick(dt); }, target, 0.0f, false, kWebImageHistoryKey);
}

} // namespace Tavo
