#!/usr/bin/env python3
"""scripts/check-layers on small trees: the OS layer may include, of the layers above it (the
game, the SDKs), only the driver interfaces its CMakeLists.txt lists, and none where it lists
none; the engine nothing of the game; an SDK none of the OS layer's concrete drivers (its private
files, value stores, keychain items and HTTP driver alike); no shipped file includes a header of
the tools, the tests or the other folders that ship nothing, and a tool none of the tests'; a folder
of more than 20 sources declares its topic order or is listed as one still without; a topic folder (its sub-folders with it) may not include one listed after it, nor hold more
source files than its folder's cap; two files
may not include each other; a system header the OS layer lists as its own (the sockets') is
included outside it only by the folders that ship nothing; the folders the OS layer names (the
SDKs, the game, the engine, the services) include none of the OS's headers it lists. Runs every case and exits 1 when one went wrong."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

PLATFORM_LIST = """# Layers above this one:
#   game sdk
# Driver interfaces from the layers above:
#   game/data/PlatformServices.h
"""

# The OS layer as it stands: above it the game and the SDKs, and no header of theirs to include.
OS_LAYER = """# Layers above this one:
#   game sdk
"""
ENGINE = """# Layers above this one:
#   game sdk
"""
UNSHIPPED = """# Folders that ship nothing, lowest first:
#   tools tests bench fuzz
"""

UNORDERED_BIG = """# Folders of more than 20 source files without a topic order:
#   big
"""

OS_SYSTEM_HEADERS = """# Layers above this one:
#   game sdk
# System headers no other shipped folder includes:
#   sys/socket.h poll.h netdb.h
#   netinet/* arpa/*
"""

OS_REFUSED_HEADERS = """# Layers above this one:
#   game sdk
# System headers no other shipped folder includes:
#   sys/socket.h
# Folders that reach the OS's headers only through the framework's drivers:
#   sdk game engine services
# The OS's headers those folders refuse:
#   unistd.h fcntl.h sys/* pthread.h
#   dirent.h dlfcn.h signal.h
"""

SDK = """# Layers below reached only through the framework's interfaces:
#   platform/linux
"""

# (name, files, expected exit status, text the report must hold or a test of the report)
CASES = [
    ("a listed driver interface", {"platform/CMakeLists.txt": PLATFORM_LIST,
                                   "platform/Driver.cpp": '#include "game/data/PlatformServices.h"\n',
                                   "game/data/PlatformServices.h": ""}, 0, ""),
    ("a game header that is not listed", {"platform/CMakeLists.txt": PLATFORM_LIST,
                                          "platform/Driver.cpp": '#include "game/app/Everything.h"\n',
                                          "game/app/Everything.h": ""}, 1,
     "platform/Driver.cpp: includes game/app/Everything.h, of a layer above platform/"),
    ("an SDK header that is not listed", {"platform/CMakeLists.txt": PLATFORM_LIST,
                                          "platform/Driver.h": '#include "sdk/core/Client.h"\n',
                                          "sdk/core/Client.h": ""}, 1, "includes sdk/core/Client.h"),
    ("the OS layer including the game", {"platform/linux/CMakeLists.txt": OS_LAYER,
                                         "platform/linux/Store.cpp": '#include "game/store/StoreSeams.h"\n',
                                         "game/store/StoreSeams.h": ""}, 1,
     "platform/linux/Store.cpp: includes game/store/StoreSeams.h, of a layer above platform/linux/"),
    ("the OS layer including an SDK", {"platform/linux/CMakeLists.txt": OS_LAYER,
                                       "platform/linux/Page.h": '#include "sdk/web/WebPageHost.h"\n',
                                       "sdk/web/WebPageHost.h": ""}, 1,
     "platform/linux/Page.h: includes sdk/web/WebPageHost.h, of a layer above platform/linux/"),
    ("the OS layer on the framework", {"platform/linux/CMakeLists.txt": OS_LAYER,
                                       "platform/linux/Http.cpp": '#include "framework/HttpDriver.h"\n',
                                       "framework/HttpDriver.h": ""}, 0, ""),
    ("the engine including the game", {"engine/CMakeLists.txt": ENGINE,
                                       "engine/ui/Button.cpp": '#include "game/screens/Menu.h"\n',
                                       "game/screens/Menu.h": ""}, 1,
     "engine/ui/Button.cpp: includes game/screens/Menu.h, of a layer above engine/"),
    ("an SDK including a concrete driver", {"sdk/net/CMakeLists.txt": SDK,
                                            "sdk/net/Client.cpp": '#include "platform/linux/CurlHttpDriver.h"\n',
                                            "platform/linux/CurlHttpDriver.h": ""}, 1,
     "sdk/net/Client.cpp: includes platform/linux/CurlHttpDriver.h, a concrete driver of the layer below sdk/net/"),
    ("an SDK on the framework's driver interface", {"sdk/net/CMakeLists.txt": SDK,
                                                    "sdk/net/Client.cpp": '#include "framework/HttpDriver.h"\n',
                                                    "framework/HttpDriver.h": ""}, 0, ""),
    # Every concrete driver of the OS layer is refused to an SDK, the ones its files used to
    # include before the program gave them through the framework among them.
] + [
    (f"an SDK including {driver}", {"sdk/net/CMakeLists.txt": SDK,
                                    "sdk/net/Store.cpp": f'#include "platform/linux/{driver}"\n',
                                    f"platform/linux/{driver}": ""}, 1,
     f"sdk/net/Store.cpp: includes platform/linux/{driver}, a concrete driver")
    for driver in ("PrivateFile.h", "PrivateValueStore.h", "KeychainItem.h", "CurlHttpDriver.h")
] + [
    ("an SDK on the framework's private file driver", {"sdk/net/CMakeLists.txt": SDK,
                                                      "sdk/net/Log.cpp": '#include "framework/PrivateFileDriver.h"\n',
                                                      "framework/PrivateFileDriver.h": ""}, 0, ""),
] + [
    # The program, the game and every other shipped folder reach no tool's, test's or
    # benchmark's header: what they need at run time lives in a library of their layers.
    (f"{where} including {what}", {"CMakeLists.txt": UNSHIPPED, f"{where}/A.cpp": f'#include "{what}"\n',
                                   what: ""}, 1,
     f"{where}/A.cpp: includes {what}, of {what.split('/')[0]}/, which ships nothing")
    for where, what in (("app/program", "tools/assets/DefaultAssets.h"),
                        ("game/screens", "tools/assets/GemArt.h"),
                        ("sdk/net", "tests/support/FakeHttp.h"),
                        ("engine", "bench/Timer.h"))
] + [
    ("a tool including a test's header", {"CMakeLists.txt": UNSHIPPED, "tools/soak/soak.cpp": '#include "tests/core/Rounds.h"\n',
                                          "tests/core/Rounds.h": ""}, 1,
     "tools/soak/soak.cpp: includes tests/core/Rounds.h, which lies above it (tools < tests)"),
    ("tests and fuzz targets on the tools", {"CMakeLists.txt": UNSHIPPED,
                                             "tests/server/ServerTest.cpp": '#include "tools/gameserver/Routes.h"\n',
                                             "fuzz/routes.cpp": '#include "tools/gameserver/Routes.h"\n',
                                             "bench/frames.cpp": '#include "tests/support/Script.h"\n',
                                             "tests/support/Script.h": '#include "game/screens/Menu.h"\n',
                                             "game/screens/Menu.h": "", "tools/gameserver/Routes.h": ""}, 0, ""),
    ("a topic folder reaching up", {"core/CMakeLists.txt": "# Topic folders, lowest first:\n#   low high\n",
                                    "core/low/A.h": '#include "core/high/B.h"\n', "core/high/B.h": ""}, 1,
     "which lies above it"),
    ("the folder's own files as a topic", {"feature/CMakeLists.txt": "# Topic folders, lowest first:\n#   . screens\n",
                                           "feature/Model.h": '#include "feature/screens/Page.h"\n',
                                           "feature/screens/Page.h": ""}, 1,
     "feature/Model.h: includes feature/screens/Page.h, which lies above it (. < screens)"),
    ("a screen on its folder's own files", {"feature/CMakeLists.txt": "# Topic folders, lowest first:\n#   . screens\n",
                                            "feature/screens/Page.h": '#include "feature/Model.h"\n',
                                            "feature/Model.h": ""}, 0, ""),
] + [
    # A folder's topic sub-folders count as their topic: the board's debug tools and the board
    # include each other's headers, and the configured rare gems stand on the rare gems' own.
    # The board's parts reach the board through the interface at the bottom, never the board.
    (name, dict({"ingame/CMakeLists.txt": "# Topic folders, lowest first:\n#   base raregems board\n",
                 "ingame/base/GemBoard.h": "",
                 "ingame/board/GameBoard.h": '#include "ingame/base/GemBoard.h"\n#include "ingame/raregems/Widget.h"\n',
                 "ingame/board/GameBoard.cpp": '#include "ingame/board/debug/Cheats.h"\n',
                 "ingame/board/debug/Cheats.h": "",
                 "ingame/board/debug/Cheats.cpp": '#include "ingame/board/GameBoard.h"\n',
                 "ingame/raregems/Widget.h": "",
                 "ingame/raregems/Logics.cpp": '#include "ingame/raregems/dynamic/Gem.h"\n',
                 "ingame/raregems/dynamic/Gem.h": '#include "ingame/raregems/Widget.h"\n'},
                **{path: text}), status, report)
    for name, path, text, status, report in (
        ("board parts through the board's interface", "ingame/raregems/Widget.cpp",
         '#include "ingame/base/GemBoard.h"\n', 0, ""),
        ("a rare-gem widget on the whole board", "ingame/raregems/Widget.cpp", '#include "ingame/board/GameBoard.h"\n', 1,
         "ingame/raregems/Widget.cpp: includes ingame/board/GameBoard.h, which lies above it (raregems < board)"),
        ("a topic's sub-folder reaching above its topic", "ingame/raregems/dynamic/Gem.cpp",
         '#include "ingame/board/debug/Cheats.h"\n', 1,
         "ingame/raregems/dynamic/Gem.cpp: includes ingame/board/debug/Cheats.h, which lies above it (raregems < board)"),
        ("the board's interface reaching the board", "ingame/base/GemBoard.cpp", '#include "ingame/board/GameBoard.h"\n', 1,
         "ingame/base/GemBoard.cpp: includes ingame/board/GameBoard.h, which lies above it (base < board)"),
    )
] + [
    ("a file beside the listed topics", {"core/CMakeLists.txt": "# Topic folders, lowest first:\n#   low high\n",
                                         "core/Loose.h": "", "core/low/A.h": ""}, 1,
     "core/Loose.h: lies in no topic folder listed in core/CMakeLists.txt"),
] + [
    # A folder of more than 20 sources declares its topics, or the top list names it as one still
    # without; the list names no folder that has one or has shrunk.
    (name, dict({f"big/{topic}/F{i}.h": "" for i, topic in enumerate(["low"] * 11 + ["high"] * 10)},
                **{"big/CMakeLists.txt": big_list, "CMakeLists.txt": top}), status, text)
    for name, big_list, top, status, text in (
        ("a big folder without a topic order", "", "", 1,
         "big/: 21 source files and no topic order in big/CMakeLists.txt"),
        ("a big folder with its topic order", "# Topic folders, lowest first:\n#   low high\n", "", 0, ""),
        ("a big folder named as one without", "", UNORDERED_BIG, 0, ""),
        ("a folder named as one without that has one", "# Topic folders, lowest first:\n#   low high\n",
         UNORDERED_BIG, 1, "big/: has a topic order; take it out"),
    )
] + [
    # A folder may cap its topic folders' sizes: a topic's sub-folders count with it, the folder's
    # own files are the "." topic, and a cap that is no number is refused.
    (name, dict({f"prog/{path}": "" for path in paths},
                **{"prog/CMakeLists.txt": "# Topic folders, lowest first:\n#   . low high\n"
                                          "# Source files a topic folder holds at most:\n#   " + cap + "\n"}),
     status, report)
    for name, paths, cap, status, report in (
        ("topic folders within their cap", ["main.cpp", "low/A.h", "low/A.cpp", "high/B.h"], "2", 0, ""),
        ("a topic folder over its cap, its sub-folder with it", ["low/A.h", "low/deep/B.h", "low/deep/C.h"], "2", 1,
         "prog/low/: 3 source files, more than the 2 prog/CMakeLists.txt allows a topic folder"),
        ("the folder's own files over the cap", ["main.cpp", "Other.cpp", "low/A.h"], "1", 1,
         "prog/: 2 source files, more than the 1"),
        ("a cap that is no number", ["low/A.h"], "many", 1, "needs one number, not 'many'"),
    )
] + [
    ("a folder named as one without that has shrunk", {"CMakeLists.txt": UNORDERED_BIG, "big/CMakeLists.txt": "",
                                                       "big/A.h": ""}, 1,
     "big/: 1 source files; take it out"),
    ("two files including each other", {"x/A.h": '#include "x/B.h"\n', "x/B.h": '#include "x/A.h"\n'}, 1,
     "include each other"),
] + [
    # The socket headers are the OS layer's: an SDK, the framework or the program reaches a socket
    # through the framework's driver, while the folders that ship nothing keep theirs.
    (name, {"CMakeLists.txt": UNSHIPPED, "platform/linux/CMakeLists.txt": OS_SYSTEM_HEADERS,
            path: f"#include <{header}>\n"}, status, report)
    for name, path, header, status, report in (
        ("an SDK including the socket header", "sdk/net/Socket.cpp", "sys/socket.h", 1,
         "sdk/net/Socket.cpp: includes <sys/socket.h>, a system header only platform/linux/ includes"),
        ("the framework including a header of a listed pattern", "framework/app/Wait.h", "netinet/tcp.h", 1,
         "framework/app/Wait.h: includes <netinet/tcp.h>, a system header only platform/linux/"),
        ("the program including the name resolver", "app/program/main.cpp", "netdb.h", 1,
         "app/program/main.cpp: includes <netdb.h>"),
        ("the OS layer on its own sockets", "platform/linux/net/Sockets.cpp", "sys/socket.h", 0, ""),
        ("a test's loopback server", "tests/support/Echo.h", "arpa/inet.h", 0, ""),
        ("a tool's server", "tools/gameserver/Listen.cpp", "poll.h", 0, ""),
        ("a fuzz target's server", "fuzz/support/Loopback.h", "netinet/in.h", 0, ""),
        ("a benchmark's server", "bench/reply.cpp", "sys/socket.h", 0, ""),
        ("an SDK on a header not listed", "sdk/net/Clock.cpp", "sys/time.h", 0, ""),
    )
] + [
    # The files, threads and machine of the OS are the OS layer's too: the SDKs, the game, the
    # engine and the services reach them through the framework's drivers; the framework, the
    # program's assembly and the folders that ship nothing are not named, and keep theirs.
    (name, {"CMakeLists.txt": UNSHIPPED, "platform/linux/CMakeLists.txt": OS_REFUSED_HEADERS,
            path: f"#include <cstdio>\n#include <{header}>\n"}, status, report)
    for name, path, header, status, report in (
        ("an SDK writing its log with the file calls", "sdk/torvin/base/Log.cpp", "fcntl.h", 1,
         "sdk/torvin/base/Log.cpp: includes <fcntl.h>, an OS header (reach the OS through the framework's "
         "driver interfaces, which platform/linux/ implements)"),
        ("an SDK reading the kernel's names (a pattern)", "sdk/push/Config.cpp", "sys/utsname.h", 1,
         "sdk/push/Config.cpp: includes <sys/utsname.h>, an OS header"),
        ("the game naming its thread", "game/net/Tasks.cpp", "pthread.h", 1, "game/net/Tasks.cpp: includes <pthread.h>"),
        ("the engine testing a file", "engine/platform/Files.h", "sys/stat.h", 1,
         "engine/platform/Files.h: includes <sys/stat.h>"),
        ("the services drawing random bytes", "services/linux/Social.cpp", "sys/random.h", 1,
         "services/linux/Social.cpp: includes <sys/random.h>"),
        ("the game listing a folder", "game/data/Folder.cpp", "dirent.h", 1, "includes <dirent.h>"),
        ("an SDK loading a library", "sdk/ads/Loader.cpp", "dlfcn.h", 1, "includes <dlfcn.h>"),
        ("the game catching a signal", "game/app/Quit.cpp", "signal.h", 1, "includes <signal.h>"),
        ("the OS layer on its own headers", "platform/linux/files/File.cpp", "unistd.h", 0, ""),
        ("the framework, not named", "TavoAppFramework/files/Driver.cpp", "dirent.h", 0, ""),
        ("the program's assembly, not named", "app/program/main.cpp", "signal.h", 0, ""),
        ("a test", "tests/sdk/Scratch.cpp", "unistd.h", 0, ""),
        ("a tool", "tools/gameserver/Main.cpp", "sys/stat.h", 0, ""),
        ("an SDK on a standard header", "sdk/net/Clock.cpp", "chrono", 0, ""),
        ("a folder named like a refused one", "sdkx/Tool.cpp", "unistd.h", 0, ""),
    )
] + [
    # A header both rules refuse is reported once, by the sockets' rule.
    ("an SDK on a socket header, reported once",
     {"CMakeLists.txt": UNSHIPPED, "platform/linux/CMakeLists.txt": OS_REFUSED_HEADERS,
      "sdk/net/Socket.cpp": "#include <sys/socket.h>\n"}, 1,
     lambda report: report.count("sdk/net/Socket.cpp") == 1 and
     "sdk/net/Socket.cpp: includes <sys/socket.h>, a system header only platform/linux/ includes" in report),
]


def run_case(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failed = 0
    for name, files, status, text in CASES:
        got, report = run_case(files)
        # The expected text is held by the report, or a test of the whole report.
        holds = text(report) if callable(text) else text in report
        if got != status or not holds:
            print(f"FAIL {name}: exit {got} (expected {status}), report: {report!r}")
            failed = 1
        else:
            print(f"ok   {name}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
