// The local game server: serves every route the game calls on 127.0.0.1, from
// the data files in its folder, keeping each player's state there, and logs
// each request it serves (method, path, status; never the query, which
// carries tokens and checksums).
//
//   tavo_gameserver --folder DIR [--port N] [--port-file FILE]
//                   [--body-limit-mib N] [--connections-per-client N]
//   tavo_gameserver --help
//
// Port 0 (the default) takes a free port; the port is printed on the first
// line of standard output and, with --port-file, written to FILE. The server
// stops on SIGINT or SIGTERM.
//
// A request body over --body-limit-mib MiB (default 48: what the client's
// largest report, with its replays, needs and room to spare) is refused
// unread; a client address holding --connections-per-client connections
// (default 64) still has another taken, and its oldest connection that has not
// delivered a whole request is closed for it.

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

constexpr const char* kServerUsage =
    "usage: tavo_gameserver --folder DIR [--port N] [--port-file FILE] [--body-limit-mib N]\n"
    "                       [--connections-per-client N]\n";

constexpr const char* kServerHelp =
    "\n"
    "Serves every route the game calls on 127.0.0.1, from the data files in DIR, keeping each\n"
    "player's state there, and prints a line for each request it serves. Stops on SIGINT or SIGTERM.\n"
    "\n"
    "  --folder DIR      the server's folder (needed): data/ holds the data it serves (written with\n"
    "                    their defaults when missing; rivals' rounds of an older logic version are\n"
    "                    replaced with the build's), players/ each player's state, and the logs\n"
    "  --port N          the port to listen on, 0 to 65535 (default 0: a free one); printed on the\n"
    "                    first line of standard output\n"
    "  --port-file FILE  also write the port to FILE once the server listens\n"
    "  --body-limit-mib N  refuse (413) a request body over N MiB, 1 to 4096 (default 48: the largest\n"
    "                    report the game sends, with room)\n"
    "  --connections-per-client N  connections one client address may hold, 1 to 4096 (default 64);\n"
    "                    one more closes the address's oldest one that has not sent a whole request\n"
    "  --help            print this help and end\n";

enum class ServerOptionsRead { Run, Help, Refused };

// Refused options are named on standard error, with the usage.
ServerOptionsRead ReadServerOptions(int argc, char** argv, ServerOptions& options)
{
    const auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "tavo_gameserver: %s\n%s", why.c_str(), kServerUsage);
        return ServerOptionsRead::Refused;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help")
            return ServerOptionsRead::Help;
        const bool known = arg == "--folder" || arg == "--port" || arg == "--port-file" || arg == "--body-limit-mib" ||
                           arg == "--connections-per-client";
        if (!known)
            return refuse("unknown option " + arg);
        if (i + 1 >= argc)
            return refuse(arg + (arg == "--folder" ? " needs DIR" : arg == "--port-file" ? " needs FILE" : " needs N"));
        const char* value = argv[++i];
        if (arg == "--folder") {
            options.folder = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || port < 0 || port > 65535)
                return refuse("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(port);
        } else if (arg == "--body-limit-mib" || arg == "--connections-per-client") {
            char* end = nullptr;
            errno = 0;
            const long count = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || errno != 0 || count < 1 || count > 4096)
                return refuse(arg + " needs a number from 1 to 4096");
            if (arg == "--body-limit-mib")
                options.bodyLimit = static_cast<size_t>(count) << 20;
            else
                options.connectionsPerClient = static_cast<int>(count);
        } else {
            options.portFile = value;
        }
    }
    if (options.folder.empty())
        return refuse("--folder is needed");
    return ServerOptionsRead::Run;
}

} // namespace

int main(int argc, char** argv)
{
    ServerOptions options;
    switch (ReadServerOptions(argc, argv, options)) {
    case ServerOptionsRead::Run:
        break;
    case ServerOptionsRead::Help:
        std::printf("%s%s", kServerUsage, kServerHelp);
        return 0;
    case ServerOptionsRead::Refused:
        return 2;
    }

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
