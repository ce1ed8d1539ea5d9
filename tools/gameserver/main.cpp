// The local game server: serves every route the game calls on 127.0.0.1, from
// the data files in its folder, keeping each player's state there, and logs
// each request it serves (method, path, status; never the query, which
// carries tokens and checksums).
//
//   tavo_gameserver --folder DIR [--port N] [--port-file FILE]
//                   [--body-limit-mib N] [--connections-per-client N]
//
// Port 0 (the default) takes a free port; the port is printed on the first
// line of standard output and, with --port-file, written to FILE. The server
// stops on SIGINT or SIGTERM.
//
// A request body over --body-limit-mib MiB (default 48: what the client's
// largest report, with its replays, needs and room to spare) is refused
// unread; a client address holding --connections-per-client connections
// (default 64) has any more closed at once.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include <pthread.h>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

struct ServerOptions {
    std::string folder;
    int port = 0;
    std::string portFile;
    size_t bodyLimit = TavoServer::GameServer::kDefaultBodyLimit;
    int connectionsPerClient = TavoServer::GameServer::kDefaultConnectionsPerClient;
};

// Reads the option's value, a whole number from `least` to `most` (the whole text); says what the
// option needs when it is not one.
bool ReadCount(const std::string& option, const char* text, long least, long most, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && errno == 0 && out >= least && out <= most)
        return true;
    std::fprintf(stderr, "%s needs a number from %ld to %ld\n", option.c_str(), least, most);
    return false;
}

constexpr const char* kUsage = "usage: tavo_gameserver --folder DIR [--port N] [--port-file FILE] [--body-limit-mib N] "
                               "[--connections-per-client N]\n";

bool ParseServerOptions(int argc, char** argv, ServerOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--folder" && value) {
            options.folder = value;
            ++i;
        } else if (arg == "--port" && value) {
            long port = 0;
            if (!ReadCount(arg, value, 0, 65535, port))
                return false;
            options.port = static_cast<int>(port);
            ++i;
        } else if (arg == "--body-limit-mib" && value) {
            long mebibytes = 0;
            if (!ReadCount(arg, value, 1, 4096, mebibytes))
                return false;
            options.bodyLimit = static_cast<size_t>(mebibytes) << 20;
            ++i;
        } else if (arg == "--connections-per-client" && value) {
            long count = 0;
            if (!ReadCount(arg, value, 1, 4096, count))
                return false;
            options.connectionsPerClient = static_cast<int>(count);
            ++i;
        } else if (arg == "--port-file" && value) {
            options.portFile = value;
            ++i;
        } else {
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    if (options.folder.empty()) {
        std::fprintf(stderr, "tavo_gameserver: --folder is needed\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    ServerOptions options;
    if (!ParseServerOptions(argc, argv, options))
        return 2;

    // The signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TavoServer::LocalGameServer local(options.folder);
    TavoServer::GameServer& server = local.Server();
    server.SetKeepRequests(false);
    server.SetBodyLimit(options.bodyLimit);
    server.SetConnectionsPerClient(options.connectionsPerClient);
    server.SetRequestLog([](const TavoServer::ServerRequest& request, int status) {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        std::printf("%s %s %s %d\n", stamp, request.method.c_str(), request.path.c_str(), status);
        std::fflush(stdout);
    });
    std::string error;
    if (!local.Start(error, options.port)) {
        std::fprintf(stderr, "tavo_gameserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("tavo_gameserver: listening on 127.0.0.1:%d, folder %s\n", server.GetPort(), options.folder.c_str());
    std::fflush(stdout);
    if (!options.portFile.empty()) {
        const std::string temporary = options.portFile + ".tmp";
        std::ofstream(temporary) << server.GetPort() << '\n';
        std::rename(temporary.c_str(), options.portFile.c_str());
    }
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    std::printf("tavo_gameserver: stopped\n");
    return 0;
}
