#pragma once

// Long-lived byte streams to a server (a socket, optionally under TLS), for the SDKs that keep a
// connection open beside their HTTP requests. The OS layer implements it; the program's assembly
// gives it (SetSocketDriver) before it starts an SDK, as it gives the private file driver. Where
// none was given no stream opens.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tavo {

struct SocketStreamOptions {
    std::string host;
    std::string port;
    // Whole seconds for the connection and, with TLS, its handshake.
    int connectTimeoutSeconds = 30;
    // Above 0: TCP keep-alive probes with this idle time and interval, in seconds.
    int keepAliveSeconds = 0;
    // TLS with the peer's certificate chain and host name always verified.
    bool tls = false;
};

// Why a stream did not open.
struct SocketStreamError {
    enum Kind { None, Unresolved, Refused, TimedOut, Unverified };
    Kind kind = None;
    std::string reason;
};

// One open stream. Wait and Read belong to one reading thread; Send and Shutdown may come from
// any thread, Shutdown also while the reader waits.
class ISocketStream {
public:
    enum class Wait { Readable, TimedOut, Woken, Failed };
    enum class Read { Data, Again, Closed, Failed };

    virtual ~ISocketStream() = default;
    // Until bytes can be read, the time is up, Shutdown was called or the stream broke.
    virtual Wait WaitReadable(int milliseconds) = 0;
    // Data: `count` bytes read into `buffer`; Again: none now; Closed: the peer ended the
    // stream; Failed: it broke, and `error` says why.
    virtual Read ReadSome(void* buffer, std::size_t size, std::size_t& count, std::string& error) = 0;
    // Sends the bytes, waiting a few seconds while the send buffer is full; the bytes sent, fewer
    // when the stream failed or was shut down.
    virtual std::size_t Send(const void* bytes, std::size_t size) = 0;
    // Ends the stream both ways and wakes a waiting reader; nothing is read or sent after it.
    virtual void Shutdown() = 0;
};

class ISocketDriver {
public:
    virtual ~ISocketDriver() = default;
    // Connects within the options' limit (blocking the calling thread); null with the error when
    // the stream did not open.
    virtual std::shared_ptr<ISocketStream> Connect(const SocketStreamOptions& options, SocketStreamError& error) = 0;
};

// Process-wide, not owned; null until the program gives one.
void SetSocketDriver(ISocketDriver* driver);
ISocketDriver* GetSocketDriver();

}  // namespace Tavo
