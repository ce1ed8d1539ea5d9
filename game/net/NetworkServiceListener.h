#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ImageLib {
class Image;
}

namespace Tavo {

class Buffer;
class StructuredData;

// Receives the result of one request of the network service manager. Exactly
// one ending reaches it per request: a completion (one of the three forms, or
// the validated JSON form), a failure or a cancellation; resumable downloads
// end with ServiceRequestCompletedToFile instead of a completion.
//
// The image and raw-bytes completions carry their kind in their names rather
// than being overloads of ServiceRequestCompleted, so that a listener that
// overrides one form does not hide the others.
class NetworkServiceListener {
public:
    virtual ~NetworkServiceListener() = default;

    // Text for the download error codes 1401..1405.
    virtual std::string GetErrorString(int code) const;
    // A 200 JSON reply that satisfied the request's schema. Default: forwards
    // to ServiceRequestCompleted.
    virtual void ServiceRequestValidated(StructuredData& reply, uint64_t userValue);
    // A JSON reply (or the parser's / decoder's error tree).
    virtual void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) {}
    // A decoded image; the listener may take it by moving it out.
    virtual void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) {}
    // A body that is neither JSON nor an image.
    virtual void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) {}
    virtual void ServiceRequestCompletedToFile(const std::string& path, uint64_t userValue) {}
    virtual void ServiceRequestProgress(int64_t received, int64_t total, uint64_t userValue) {}
    // {"url": ..., "errorID": ...}
    virtual void ServiceRequestFailed(StructuredData& error, uint64_t userValue) {}
    virtual void ServiceRequestCancelled(uint64_t userValue) {}
};

// Stands in for a missing listener; one for the whole process.
class DummyNetworkServiceListener final : public NetworkServiceListener {
public:
    static DummyNetworkServiceListener* Get();
};

} // namespace Tavo
