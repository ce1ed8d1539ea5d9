/*
 * Fetches pictures through the HTTP driver, gathering each body in memory until it can be decoded
 * and written out as a TGA. Start puts a Transfer in mTransfers; it listens to one transaction and
 * ends through Finished, which takes it off the list, tells the fetch and destroys it. Drop
 * removes a transfer the same way without telling. Nothing here is locked, so starts, cancels and
 * the driver's updates belong on one thread.
 */
#include "platform/linux/net/WebPictureDownloader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/WebAddress.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace Tavo {

// One fetch and the listener of its transaction. mSelf is a shared cell that points at the
// transfer and is cleared by the destructor, so an abort function that outlives the transfer finds
// null and does nothing.
class WebPictureDownloader::Transfer : public IHttpListener {
public:
    Transfer(WebPictureDownloader& owner, std::string path, std::shared_ptr<WebImageFetch> fetch)
        : mOwner(owner), mPath(std::move(path)), mFetch(std::move(fetch))
    {
    }
    ~Transfer() override
    {
        *mSelf = nullptr;
        if (mTransaction) mTransaction->Release();
    }

    // Stops the transfer (its transaction is released with it) while it lives, unheard.
    std::function<void()> Canceller()
    {
        // Shares the cell, not the transfer. Drop destroys the transfer during this call, so
        // nothing of it may be used afterwards.
        return [self = mSelf] {
            if (Transfer* transfer = *self)
                transfer->mOwner.Drop(transfer);
        };
    }

    bool Start(IHttpDriver& http, const std::string& url)
    {
        mTransaction = http.CreateTransaction("GET", url, 0);
        if (!mTransaction) return false;
        mTransaction->SetListener(this);
        mTransaction->SetTimeout(kTimeoutSeconds);
        mTransaction->SetRequestKind(HttpRequestKind::ServerCall);
        mTransaction->Start();
        return true;
    }

    void OnTransactionResponse(IHttpTransaction* transaction) override
    {
        const int64_t length = transaction->GetContentLength();
        // A length of zero or less does not refuse the reply; the running total in
        // OnTransactionData then keeps the bound.
        mRefused = transaction->GetStatusCode() != 200 ||
                   (length > 0 && static_cast<uint64_t>(length) > kMaxPictureBytes);
    }
    void OnTransactionData(IHttpTransaction*, const void* bytes, long count) override
    {
        if (mRefused || count <= 0) return;
        // Checked before appending, so the body never exceeds the bound of 8388608 bytes: with
        // 8388000 held, 1000 more would make 8389000 and the reply is refused.
        if (mBody.size() + static_cast<std::size_t>(count) > kMaxPictureBytes) {
            // Too long to be one of our pictures: nothing more is kept.
            mRefused = true;
            mBody.clear();
            return;
        }
        mBody.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    }
    void OnTransactionComplete(IHttpTransaction* transaction) override
    {
        // A refused reply is not stopped early but runs on to this point, where mRefused keeps its
        // bytes from being decoded.
        const bool ok = !mRefused && transaction->GetStatusCode() == 200 && StorePicture(mBody, mPath);
        End(ok);
    }
    void OnTransactionError(IHttpTransaction*) override { End(false); }

    void Call(bool ok)
    {
        // Moving the fetch out first leaves mFetch null, so the outcome is told at most once.
        std::shared_ptr<WebImageFetch> fetch = std::move(mFetch);
        if (fetch)
            fetch->Tell(ok);
    }

private:
    void End(bool ok)
    {
        mBody.clear();
        // The owner deletes this transfer; the transaction is released with it.
        mOwner.Finished(this, ok);
    }

    WebPictureDownloader& mOwner;
    std::string mPath;
    std::shared_ptr<WebImageFetch> mFetch;
    std::shared_ptr<Transfer*> mSelf = std::make_shared<Transfer*>(this);
    IHttpTransaction* mTransaction = nullptr;
    std::string mBody;
    bool mRefused = false;
};

WebPictureDownloader::WebPictureDownloader(IHttpDriver* http) : mHttp(http) {}

WebPictureDownloader::~WebPictureDownloader() = default;

std::size_t WebPictureDownloader::GetRunningCount() const
{
    return mTransfers.size();
}

bool WebPictureDownloader::IsAllowedAddress(const std::string& url)
{
    return IsAllowedWebAddress(url);
}

bool WebPictureDownloader::StorePicture(const std::string& bytes, const std::string& path)
{
    if (bytes.empty() || bytes.size() > kMaxPictureBytes || path.empty()) return false;
    Buffer buffer;
    buffer.SetDataBytes(bytes.data(), bytes.size());
    std::unique_ptr<ImageLib::Image> image = ImageLib::DecodeImageFromBuffer(buffer);
    if (!image || !image->GetPixels() || !ImageLib::IsAcceptableSize(image->GetWidth(), image->GetHeight()) ||
        image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    // The error is not looked at: a folder that exists already is none, and one that could not be
    // made shows as WriteTGA failing.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return ImageLib::WriteTGA(path, *image);
}

void WebPictureDownloader::Start(const std::string& url, const std::string& destinationPath,
                                 const std::shared_ptr<WebImageFetch>& fetch)
{
    // A refusal is told before Start returns, so the caller must be ready for the outcome inside
    // this call.
    if (!mHttp || destinationPath.empty() || !IsAllowedAddress(url)) {
        fetch->Tell(false);
        return;
    }
    auto transfer = std::make_unique<Transfer>(*this, destinationPath, fetch);
    // The pointer stays good after the move below and when the vector grows, since only the owning
    // pointers move, not the transfer.
    Transfer* started = transfer.get();
    fetch->SetAbort(started->Canceller());
    mTransfers.push_back(std::move(transfer));
    if (!started->Start(*mHttp, url)) Finished(started, false);
}

void WebPictureDownloader::Finished(Transfer* transfer, bool ok)
{
    auto it = std::find_if(mTransfers.begin(), mTransfers.end(),
                           [transfer](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
    // A transfer no longer on the list has ended already, so it gets no second outcome.
    if (it == mTransfers.end()) return;
    // Taken off the list before the fetch is told, because whoever hears the outcome may start or
    // cancel another fetch and change mTransfers. The transfer itself lives until this function
    // returns.
    std::unique_ptr<Transfer> ended = std::move(*it);
    mTransfers.erase(it);
    ended->Call(ok);
}

void WebPictureDownloader::Drop(Transfer* transfer)
{
    auto it = std::find_if(mTransfers.begin(), mTransfers.end(),
                           [transfer](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
    if (it == mTransfers.end())
        return;
    // Held here so that the transfer is destroyed, and its transaction released, only after the
    // list is whole again.
    std::unique_ptr<Transfer> dropped = std::move(*it);
    mTransfers.erase(it);
}

} // namespace Tavo
