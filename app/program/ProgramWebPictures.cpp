/*
 * Construction fills the process-wide picture settings and destruction clears them again, so two
 * of these objects must not overlap: the first to go would unhook the other.
 */
#include "app/program/ProgramWebPictures.h"

#include <chrono>
#include <filesystem>

#include "TavoAppFramework/widgets/WebImage.h"
#include "TavoAppFramework/widgets/WebImageManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/screens/common/KruspImageView.h"
#include "platform/linux/WebPictureDownloader.h"

namespace Tavo {

ProgramWebPictures::ProgramWebPictures(IHttpDriver* http, const std::string& cachesFolder,
                                       const std::string& documentsFolder)
    : mDownloader(std::make_shared<WebPictureDownloader>(http))
{
    WebImage::SetPicturesFolder((std::filesystem::path(cachesFolder) / "pics/").string());
    WebImage::SetDownloader(mDownloader);
    // Wall-clock seconds with their fraction (1500 ms after the epoch gives 1.5), since a steady
    // clock's times would mean nothing in a later run.
    WebImageManager::Configure(documentsFolder, [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    });
    InstallEngineSpriteSheetServices();
    StartWebImageHistory();
}

ProgramWebPictures::~ProgramWebPictures()
{
    WebImage::SetAccessRecorder(nullptr);
    WebImage::SetDownloader(nullptr);
    WebImageManager& history = WebImageManager::GetInstance();
    // The scheduler keeps only a raw pointer to its target, so this step must end before
    // ResetInstance.
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kWebImageHistoryKey, &history);
    // Last chance to write unsaved accesses; an unchanged history costs no write.
    if (history.IsDirty()) history.SaveToCache();
    WebImageManager::ResetInstance();
}

} // namespace Tavo
