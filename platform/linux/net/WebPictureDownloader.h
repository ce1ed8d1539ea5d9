#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/WebImage.h"

namespace Tavo {

class IHttpDriver;

// The web pictures' downloader on the shell's HTTP driver. Only https addresses are fetched, and
// plain http only from this machine (the local game server); every other address fails at once.
// A reply is kept only when it is a status 200 of at most kMaxPictureBytes that decodes as a
// PNG, JPEG or GIF within the image library's size limits; the decoded pixels are then written
// as a 32-bit TGA (through a temporary file renamed into place), so no byte of the reply itself
// ever lands in the pictures folder. Anything else fails and leaves no file.
//
// Transfers advance with the driver's Update on the main thread, where the outcome is told. A
// cancelled fetch's transfer stops at once (its transaction is released), and a downloader
// destroyed while fetches run drops them unheard.
class WebPictureDownloader : public IWebImageDownloader {
public:
    static constexpr std::size_t kMaxPictureBytes = std::size_t{8} << 20;
    static constexpr int kTimeoutSeconds = 30;

    explicit WebPictureDownloader(IHttpDriver* http);
    ~WebPictureDownloader() override;

    // https, or http to this machine (the shared address check: no user part, one reading).
    static bool IsAllowedAddress(const std::string& url);
    // The picture bytes decoded and written to `path` as a TGA; false (no file) when they are no
    // picture the downloader accepts.
    static bool StorePicture(const std::string& bytes, const std::string& path);

    std::size_t GetRunningCount() const;

protected:
    void Start(const std::string& url, const std::string& destinationPath,
               const std::shared_ptr<WebImageFetch>& fetch) override;

private:
    class Transfer;
    void Finished(Transfer* transfer, bool ok);
    // A cancelled transfer: gone without its outcome.
    void Drop(Transfer* transfer);

    IHttpDriver* mHttp;
    std::vector<std::unique_ptr<Transfer>> mTransfers;
};

} // namespace Tavo
