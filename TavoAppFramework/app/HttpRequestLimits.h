#pragma once

#include <cstdint>

namespace Tavo {

// What a request is for; the HTTP driver bounds each kind by its limits below.
enum class HttpRequestKind {
    ServerCall,       // game server calls, metrics, ads and pictures through the network service
    ContentDownload,  // resumable downloads of content files, written to disk as they arrive
    PlayerServices,   // the player-services SDK's calls (director, device id, age requirements)
    CentralServices,  // the central services' calls (consent, tags, accounts, validation)
};

// Bounds of one request, whatever the server does: a reply over `maxReplyBytes` is refused as
// soon as its header or its body passes the cap; the whole request, redirects included, ends
// after `totalSeconds`; and a transfer slower than `lowSpeedBytesPerSecond` for
// `lowSpeedSeconds` ends too, so a server that trickles cannot hold a slot (and everything
// queued behind it) for the whole of `totalSeconds`.
struct HttpRequestLimits {
    uint64_t maxReplyBytes;
    int totalSeconds;
    long lowSpeedBytesPerSecond;
    int lowSpeedSeconds;
};

// The limits of every kind, in one place.
inline HttpRequestLimits DefaultHttpRequestLimits(HttpRequestKind kind)
{
    switch (kind) {
    case HttpRequestKind::ContentDownload:
        // Content files run to a few hundred MB and go to disk, never to memory; a download cut
        // by the total time-out resumes where it stopped, so the limit only has to free the slot
        // now and then on a slow link (512 MB in 30 min is under 300 KB/s).
        return {uint64_t{512} << 20, 1800, 1024, 60};
    case HttpRequestKind::PlayerServices:
        // Small JSON replies (the director's list, ids, age requirements): 4 MB is far above the
        // largest. The SDK's own time-out for a whole exchange is 60 s.
        return {uint64_t{4} << 20, 60, 16, 20};
    case HttpRequestKind::CentralServices:
        // JSON envelopes and tag payloads of a few hundred KB at most; the SDK's default time-out
        // for a request is 60 s.
        return {uint64_t{8} << 20, 60, 16, 20};
    case HttpRequestKind::ServerCall:
    default:
        // The network service caps a data reply at 16 MB and a picture at 32 MB; the larger one
        // must arrive on a slow mobile link (about 300 KB/s) within the total. Its inactivity
        // time-out (30 s by default) still applies on top.
        return {uint64_t{32} << 20, 120, 16, 20};
    }
}

} // namespace Tavo
