#pragma once

#include "TavoAppFramework/app/SocketDriver.h"

namespace Tavo {

// The framework's socket driver on this platform: TCP streams (every address the name resolves
// to tried in turn, non-blocking within the connect limit) and TLS through OpenSSL with the
// system's certificates, the peer's chain and host name verified. Holds nothing of its own: one
// driver serves every thread.
class LinuxSocketDriver : public ISocketDriver {
public:
    std::shared_ptr<ISocketStream> Connect(const SocketStreamOptions& options, SocketStreamError& error) override;
};

}  // namespace Tavo
