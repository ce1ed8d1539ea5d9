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

// A player's picture on a view: the default picture of a player without one of their own, and
// the player's own picture (by its name in the players' picture group) in its place once it has
// come, the view keeping what it shows until then. An empty name asks for no picture.
inline constexpr const char* kDefaultPlayerPicture = "Common/N_ProfilePic.png";
inline constexpr int kPlayerPictureGroup = 3;
void ShowDefaultPlayerPicture(KruspImageView& view);
void ShowPlayerPicture(KruspImageView& view, const std::string& picture);
// Both: the default picture now, the player's own when it has come.
void ShowPlayerPictureOverDefault(KruspImageView& view, const std::string& picture);

// A rare gem's picture on a view, at the view's size and in the picture's own colours: the menu
// sheet's picture of a gem the game ships one for, else the gem's entry in the rare gems' picture
// group, which shows the picture downloaded for the gem once it has come (a gem the server
// defines brings its picture that way). An empty gem changes nothing.
inline constexpr int kGemPictureGroup = 0;
void ShowRareGemPicture(KruspImageView& view, const std::string& gem);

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
