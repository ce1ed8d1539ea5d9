#pragma once

#include <memory>
#include <string>

namespace Tavo {

class IHttpDriver;
class WebPictureDownloader;

// The program's web pictures (profile pictures, promotions, downloadable art): their files in
// the caches folder's "pics/", fetched by the downloader on the shell's HTTP driver, and the
// access history in the documents folder that deletes pictures unused for ten days. Made once
// the engine exists (the history's steps run from its scheduler); gone before the HTTP driver.
class ProgramWebPictures {
public:
    ProgramWebPictures(IHttpDriver* http, const std::string& cachesFolder, const std::string& documentsFolder);
    ~ProgramWebPictures();
    ProgramWebPictures(const ProgramWebPictures&) = delete;
    ProgramWebPictures& operator=(const ProgramWebPictures&) = delete;

private:
    std::shared_ptr<WebPictureDownloader> mDownloader;
};

} // namespace Tavo
