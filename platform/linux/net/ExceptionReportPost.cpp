/*
 * Sends one-off HTTP requests with libcurl easy handles of their own, apart from the HTTP driver
 * and its network thread. PostFormBlocking performs its transfer on the calling thread and turns
 * the outcome into a bool, while GetAndForget performs its own on a detached thread and reports
 * nothing. Both check the address and the time-out before they touch curl, and both drop the reply
 * body through the same callback.
 */
#include "platform/linux/net/ExceptionReportPost.h"

#include <curl/curl.h>
#include <thread>

#include "TavoAppFramework/core/WebAddress.h"

namespace Tavo {

namespace {

size_t DropReplyBody(char*, size_t size, size_t count, void*)
{
    // Claiming the full byte count tells curl the data was taken; any other count would abort the
    // transfer with a write error.
    return size * count;
}

// https, or plain http to this machine only; the report never follows a redirect.
bool IsReportAddress(const std::string& url)
{
    return IsAllowedWebAddress(url);
}

} // namespace

bool PostFormBlocking(const std::string& url, const std::string& body, int timeoutSeconds)
{
    if (!IsReportAddress(url) || timeoutSeconds <= 0)
        return false;
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // curl keeps this pointer without copying the bytes, so body must live until the transfer is
    // over; the explicit size below lets it hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DropReplyBody);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // curl reports CURLE_OK for an HTTP error too, so the status decides: 204 is a success, 404 is
    // not, and neither is 302, since redirects are not followed.
    return result == CURLE_OK && status >= 200 && status < 300;
}

void GetAndForget(const std::string& url, int timeoutSeconds)
{
    if (url.rfind("https://", 0) != 0 || timeoutSeconds <= 0)
        return;
    // The thread outlives this call, so it takes its own copy of the address.
    std::thread([url, timeoutSeconds] {
        CURL* curl = curl_easy_init();
        if (!curl)
            return;
        curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DropReplyBody);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // curl does not copy the header list, so it is freed only after the handle that uses it.
        curl_slist_free_all(headers);
    }).detach();
}

} // namespace Tavo
