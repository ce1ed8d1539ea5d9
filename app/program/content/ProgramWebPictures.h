#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class IDataTask;
class IHttpDriver;
class PictureNetworkWatch;

// The program's web pictures (profile pictures, promotions, downloadable art): their files in
// the caches folder's "pics/", fetched by picture fetch tasks on the game's task sequences while
// they run, and the access history in the documents folder that deletes pictures unused for ten
// days. Made once the engine exists (the history's steps run from its scheduler); gone before the
// HTTP driver. A picture asked for while no sequences run fails, and a downloadable picture that
// failed offline asks again when the driver reports the network back.
class ProgramWebPictures {
public:
    ProgramWebPictures(IHttpDriver* http, const std::string& cachesFolder, const std::string& documentsFolder);
    ~ProgramWebPictures();
    ProgramWebPictures(const ProgramWebPictures&) = delete;
    ProgramWebPictures& operator=(const ProgramWebPictures&) = delete;

    // What the downloadable item pictures ask of the running game: whether the network is up
    // (a picture that failed offline waits for it), the content server's assets address and the
    // client version their sheets are fetched under, and the resource groups a cleared sheet leaves.
    // Set once the application and the player's data exist; withdrawn with the pictures.
    struct ContentHooks {
        Tavo::Seam<bool()> isNetworkAvailable{"ProgramWebPictures::ContentHooks::isNetworkAvailable"};
        Tavo::Seam<std::string()> assetsUrl{"ProgramWebPictures::ContentHooks::assetsUrl"};
        Tavo::Seam<int()> clientVersionCode{"ProgramWebPictures::ContentHooks::clientVersionCode"};
        Tavo::Seam<void(const std::string& group)> unloadResourceGroup{
            "ProgramWebPictures::ContentHooks::unloadResourceGroup"};
        // Puts a picture's fetch task on the running task sequences; false when none took it.
        Tavo::Seam<bool(std::unique_ptr<IDataTask>& task)> addPictureTask{
            "ProgramWebPictures::ContentHooks::addPictureTask"};
    };
    void ConnectContent(ContentHooks hooks);
    // Once the application is gone, the pictures see no network and fetch nothing (the HTTP
    // driver, which goes with the application, is no longer watched).
    void DisconnectNetwork();

private:
    IHttpDriver* mHttp;
    Tavo::Seam<bool(std::unique_ptr<IDataTask>& task)> mAddPictureTask{
        "ProgramWebPictures::ContentHooks::addPictureTask"};
    // The HTTP driver's network status: a picture that failed while offline is fetched again
    // when the network comes back.
    std::unique_ptr<PictureNetworkWatch> mNetworkWatch;
};

} // namespace Tavo
