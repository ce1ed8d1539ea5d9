#!/usr/bin/env python3
"""A warning fails the compile of the program's own code and leaves a test's compile alone: the
build's own compile commands (compile_commands.json) of a game library and of a test program,
each run on a small source with an unused variable. Exits 1 if either goes the other way.

   werror_test.py BUILD_DIR"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

PROBE = "int WerrorProbe()\n{\n    int unused = 0;\n    return 0;\n}\n"


SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def object_of(entry):
    """Where the compile puts its object, or None."""
    if "output" in entry:
        return os.path.normpath(os.path.join(entry["directory"], entry["output"]))
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    for i, arg in enumerate(args[:-1]):
        if arg == "-o":
            return os.path.normpath(os.path.join(entry["directory"], args[i + 1]))
    return None


def command_for(entries, build, top):
    """The first C++ compile command of a source under <top>/ (in the source tree, or in the
    build tree's own <top>/, a unity batch) for a target of <top>/: its object lands in the build
    tree's <top>/ too. A source of one folder that a program of another compiles takes that
    program's rule, so it tells nothing of its own folder's."""
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        where = os.path.relpath(path, build)
        if where.startswith(".."):
            where = os.path.relpath(path, SOURCE_ROOT)
        target = object_of(entry)
        made = os.path.relpath(target, build) if target else ""
        if where.split(os.sep)[0] == top and made.split(os.sep)[0] == top and path.endswith(".cpp"):
            return entry
    return None


def compile_probe(entry, scratch):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out = []
    skip = False
    for i, arg in enumerate(args):
        if skip:
            skip = False
            continue
        if arg in ("-MT", "-MF", "-o"):
            skip = True
            continue
        if arg in ("-MD", "-MMD"):
            continue
        if arg == entry["file"] or os.path.normpath(os.path.join(entry["directory"], arg)) == os.path.normpath(
                os.path.join(entry["directory"], entry["file"])):
            continue
        out.append(arg)
    source = os.path.join(scratch, "probe.cpp")
    with open(source, "w") as f:
        f.write(PROBE)
    out += ["-o", os.path.join(scratch, "probe.o"), source]
    return subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)


def main():
    build = os.path.abspath(sys.argv[1])
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        for top, must_fail in (("game", True), ("tests", False)):
            entry = command_for(entries, build, top)
            if entry is None:
                print(f"no compile command of {top}/ in the build")
                return 1
            done = compile_probe(entry, scratch)
            warned = "unused variable" in done.stderr
            if not warned or (done.returncode != 0) != must_fail:
                print(f"{top}/ ({entry['file']}): exit {done.returncode}, expected "
                      f"{'a failure' if must_fail else 'success'} with the warning shown\n{done.stderr}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
