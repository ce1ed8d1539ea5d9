#!/usr/bin/env python3
"""scripts/check-layers on small trees: the platform layer may include, of the layers above it,
only the driver interfaces its CMakeLists.txt lists; a topic folder may not include one listed
after it; two files may not include each other. Exits 1 on the first case that goes wrong."""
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

# (name, files, expected exit status, text the report must hold)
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
    ("a topic folder reaching up", {"core/CMakeLists.txt": "# Topic folders, lowest first:\n#   low high\n",
                                    "core/low/A.h": '#include "core/high/B.h"\n', "core/high/B.h": ""}, 1,
     "which lies above it"),
    ("two files including each other", {"x/A.h": '#include "x/B.h"\n', "x/B.h": '#include "x/A.h"\n'}, 1,
     "include each other"),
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
        if got != status or text not in report:
            print(f"FAIL {name}: exit {got} (expected {status}), report: {report!r}")
            failed = 1
        else:
            print(f"ok   {name}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
