#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/ImageViewBinding.h"

namespace cocos2d::ui {
class ImageView;
}

namespace Tavo {

// The picture binding on an engine image view: the view is retained while the binding holds
// it and stays reachable (a popup attaches its click listener to it).
class KruspImageView : public ImageViewBinding {
public:
    explicit KruspImageView(cocos2d::ui::ImageView* view);
    cocos2d::ui::ImageView* GetImageView() const { return m_view; }

private:
    cocos2d::ui::ImageView* m_view;
};

// Points the downloadable pictures at the engine's sprite-frame cache (add, remove, loaded,
// frame lookup). The application calls it once at start-up; tests call it to use the engine.
void InstallEngineSpriteSheetServices();

// Starts the web-image access history: every address a picture is given is recorded, and the
// history's save and clean-up steps run from the engine scheduler. Configure the history
// (WebImageManager::Configure) first. The history's step is scheduled under this key, with the
// history as its target.
inline constexpr const char* kWebImageHistoryKey = "WebImageManager.tick";
void StartWebImageHistory();

} // namespace Tavo
