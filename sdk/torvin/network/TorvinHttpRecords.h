#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinError.h"

namespace QZ::Torvin {

enum TorvinHttpMethod : int { kTorvinGet = 0, kTorvinHead = 1, kTorvinPost = 2, kTorvinPut = 3, kTorvinDelete = 4 };

// What a caller hands to the network service: URL, method, body, headers, time-out (30 s at
// first), a target file for downloads and the background flag. Credentials given with
// setBasicAuth go to the transport only; neither they nor any header value nor the body is
// ever written to the log.
class TorvinHttpRequest {
public:
    TorvinHttpRequest() = default;
    explicit TorvinHttpRequest(std::string url) : mUrl(std::move(url)) {}

    const std::string& url() const { return mUrl; }
    void setUrl(std::string url) { mUrl = std::move(url); }
    TorvinHttpMethod method() const { return mMethod; }
    // A value outside the table logs at fatal level and changes nothing.
    void setMethod(int method);
    static const char* methodText(TorvinHttpMethod method);
    const std::string& data() const { return mData; }
    void setData(std::string data) { mData = std::move(data); }
    const std::map<std::string, std::string>& headers() const { return mHeaders; }
    // Replaces all headers.
    void setHeaders(std::map<std::string, std::string> headers) { mHeaders = std::move(headers); }
    double timeout() const { return mTimeout; }
    void setTimeout(double seconds) { mTimeout = seconds; }
    const std::string& targetFilePath() const { return mTargetFilePath; }
    void setTargetFilePath(std::string path) { mTargetFilePath = std::move(path); }
    bool runInBackground() const { return mRunInBackground; }
    void setRunInBackground(bool on) { mRunInBackground = on; }
    void setBasicAuth(std::string user, std::string password);
    bool hasBasicAuth() const { return mHasBasicAuth; }
    const std::string& basicAuthUser() const { return mUser; }
    const std::string& basicAuthPassword() const { return mPassword; }

private:
    std::string mUrl;
    TorvinHttpMethod mMethod = kTorvinGet;
    std::string mData;
    std::map<std::string, std::string> mHeaders;
    double mTimeout = 30.0;
    std::string mTargetFilePath;
    bool mRunInBackground = false;
    bool mHasBasicAuth = false;
    std::string mUser;
    std::string mPassword;
};

// What the connection fills while the exchange runs.
struct TorvinHttpResponse {
    bool isCompleted = false;
    std::string url;
    long statusCode = 0;  // 0 until the head arrives
    int64_t expectedContentLength = -1;
    int64_t downloadedContentLength = 0;
    std::optional<std::string> data;  // none until the head arrives
    std::optional<TorvinError> error;
};

} // namespace QZ::Torvin
