/*
 * Supplies the listener defaults that need a body and the shared listener that ignores what it
 * receives.
 */
#include "game/net/NetworkServiceListener.h"

namespace Tavo {

std::string NetworkServiceListener::GetErrorString(int code) const
{
    switch (code) {
    case 1401: return "could_not_create_file";
    case 1402: return "could_not_write_to_file";
    case 1403: return "failed_to_copy_file";
    case 1404: return "target_file_path_is_empty_or_invalid";
    case 1405: return "received_bytes_do_not_match_header_content_length";
    default: return "unknown_error_num";
    }
}

void NetworkServiceListener::ServiceRequestValidated(StructuredData& reply, uint64_t userValue)
{
    // A virtual call, so a listener that overrides only ServiceRequestCompleted receives validated
    // replies too.
    ServiceRequestCompleted(reply, userValue);
}

DummyNetworkServiceListener* DummyNetworkServiceListener::Get()
{
    static DummyNetworkServiceListener instance;
    return &instance;
}

} // namespace Tavo
