// The local game server: serves every route the game calls on 127.0.0.1, from
// the data files in its folder, keeping each player's state there, and logs
// each request it serves (method, path, status; never the query, which
// carries tokens and checksums).
//
//   tavo_gameserver --folder DIR [--port N] [--port-file FILE]
//
// Port 0 (the default) takes a free port; the port is printed on the first
// line of standard output and, with --port-file, written to FILE. The server
// stops on SIGINT or SIGTERM.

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
};

bool ParseServerOptions(int argc, char** argv, ServerOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--folder" && value) {
            options.folder = value;
            ++i;
        } else if (arg == "--port" && value) {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) {
                std::fprintf(stderr, "--port needs a number from 0 to 65535\n");
                return false;
            }
            options.port = static_cast<int>(port);
            ++i;
        } else if (arg == "--port-file" && value) {
            options.portFile = value;
            ++i;
        } else {
            std::fprintf(stderr, "usage: tavo_gameserver --folder DIR [--port N] [--port-file FILE]\n");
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
