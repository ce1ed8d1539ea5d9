#pragma once
// The platform of the stand-in ad clients as their fuzz targets need it: a request whose address
// holds `replyPath` is answered with `reply`, every other (the pictures) with `picture`; answers
// wait in a queue that the target runs, as the platform's threads would run them later, and so
// do the clients' timers.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/support/QuietPlatform.h"
#include "sdk/vokads/core/Helpers.h"

// Drops the ads SDK's log, once a process: a run of inputs would drown in it.
inline void SilenceAdsLog()
{
    static const bool silenced = [] {
        vokads::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)silenced;
}

class ScriptedAdPlatform : public QuietPlatform {
public:
    explicit ScriptedAdPlatform(std::string replyPath) : mReplyPath(std::move(replyPath)) {}

    std::string reply;
    std::string picture;
    int status = 200;
    std::deque<std::function<void()>> queue;
    int requests = 0;

    void sendRequest(const std::string& url, const std::string&, const vokcentralservices::HeaderMap&,
                     const std::string&, std::int64_t, RequestCallback callback) override
    {
        // Every address the clients build stays on the server they were given.
        if (url.rfind("http://fuzz/", 0) != 0)
            std::abort();
        ++requests;
        const std::string& body = url.find(mReplyPath) != std::string::npos ? reply : picture;
        const int answer = status;
        queue.push_back([callback, body, answer]() {
            callback(answer, std::vector<std::uint8_t>(body.begin(), body.end()), {});
        });
    }
    void runAfter(std::int64_t, std::function<void()> callback) override { queue.push_back(std::move(callback)); }
    bool removeFile(const std::string&) override { return false; }
    std::string getAppVersion() const override { return "1.0"; }
    std::string getBundleId() const override { return "fuzz.bundle"; }
    void md5(std::size_t, const std::uint8_t*, std::uint8_t out[16]) override
    {
        for (int i = 0; i < 16; ++i)
            out[i] = 0;
    }

    // Runs what is queued, `steps` at most: a reply cannot make a client ask for ever.
    void run(int steps = 16)
    {
        for (int step = 0; !queue.empty() && step < steps; ++step) {
            std::function<void()> next = std::move(queue.front());
            queue.pop_front();
            next();
        }
    }

private:
    std::string mReplyPath;
};
