#pragma once
// A central-services platform for the local server's tests whose requests reach the server over
// HTTP as the SDK's own clients build them: the tests drive the SDK's clients, never hand-written
// addresses or bodies. Everything else is the SDK tests' platform.

#include <httplib.h>

#include <memory>
#include <string>

#include "sdk/vokcentralservices/core/Utilities.h"
#include "tests/sdk/vokcentralservices/FakePlatform.h"

namespace TavoTest {

// Points the platform's requests at the server on 127.0.0.1:`port`.
inline void SendToServer(vokcentralservices::test::FakePlatform& platform, int port)
{
    platform.server = [port](const vokcentralservices::test::SentRequest& sent) {
        std::string scheme;
        std::string authority;
        std::string path;
        std::string query;
        vokcentralservices::parseURI(sent.url, &scheme, &authority, &path, &query, nullptr);
        const std::string target = path + (query.empty() ? "" : "?" + query);
        httplib::Client client("127.0.0.1", port);
        httplib::Headers headers;
        std::string contentType = "application/json";
        for (const auto& [name, value] : sent.headers) {
            if (vokcentralservices::toLowerCopy(name) == "content-type")
                contentType = value;
            else if (vokcentralservices::toLowerCopy(name) != "content-length")
                headers.emplace(name, value);
        }
        const httplib::Result result = sent.method == "GET" ? client.Get(target, headers)
                                                            : client.Post(target, headers, sent.body, contentType);
        vokcentralservices::test::Reply reply{-1, "", {}};
        if (!result)
            return reply;
        reply.status = result->status;
        reply.body = result->body;
        for (const auto& [name, value] : result->headers)
            reply.headers[name] = value;
        return reply;
    };
}

} // namespace TavoTest
