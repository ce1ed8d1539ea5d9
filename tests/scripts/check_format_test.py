#!/usr/bin/env python3
"""scripts/check-format on small repositories with the project's .clang-format: a change's lines
out of format fail it (committed on a branch against the merge base with main, on main against
the last commit, or not committed at all), lines it did not touch never do, and --fix formats the
changed lines so that the check then passes. Runs every case and exits 1 when one went wrong."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE_ROOT, "scripts", "check-format")

GOOD = "int Twice(int value)\n{\n    const int twice = value * 2;\n    return twice;\n}\n"
# The same function with its old, untouched line out of format.
OLD_BAD = "int Twice(int value)\n{\n    const int twice = value*2;\n    return twice;\n}\n"
# A file long enough for its move to be seen as one (most of it unchanged), its first line out of
# format.
LONG_BAD = OLD_BAD + "".join(f"\nint Plus{i}(int value)\n{{\n    const int sum = value + {i};\n    return sum;\n}}\n"
                             for i in range(6))
ADDED_GOOD = "\nint Thrice(int value)\n{\n    const int thrice = value * 3;\n    return thrice;\n}\n"
ADDED_BAD = "\nint Thrice(int value) {\n  const int thrice = value*3;\n  return thrice;\n}\n"

# (name, file on main, change to it, where the change goes, expected exit, text the report holds)
#   where: "branch" (committed on a branch), "main" (committed on main), "worktree" (uncommitted),
#          "new" (an untracked new file holding only the change), "moved" (the file moved to a
#          folder on a branch, with the change), "seed" (committed on main with a data file
#          that is not UTF-8 beside it, as a fuzz seed is)
CASES = [
    ("a branch's lines in format", GOOD, GOOD + ADDED_GOOD, "branch", 0, ""),
    ("a branch's line out of format", GOOD, GOOD + ADDED_BAD, "branch", 1, "Calc.cpp:7:"),
    ("an old line out of format the change did not touch", OLD_BAD, OLD_BAD + ADDED_GOOD, "branch", 0, ""),
    ("a fix that leaves the untouched lines as they are", OLD_BAD, OLD_BAD + ADDED_BAD, "branch", 1, "Calc.cpp:7:"),
    ("the last commit on main out of format", GOOD, GOOD + ADDED_BAD, "main", 1, "Calc.cpp:7:"),
    ("an uncommitted edit out of format", GOOD, GOOD + ADDED_BAD, "worktree", 1, "Calc.cpp:7:"),
    ("a new file out of format", GOOD, ADDED_BAD, "new", 1, "New.cpp:"),
    ("a moved file's old lines out of format", LONG_BAD, LONG_BAD + ADDED_GOOD, "moved", 0, ""),
    ("a moved file's changed line out of format", LONG_BAD, LONG_BAD + ADDED_BAD, "moved", 1, "topic/Calc.cpp:43:"),
    ("a change with a seed that is not UTF-8 is still checked", GOOD, GOOD + ADDED_BAD, "seed", 1, "Calc.cpp:7:"),
]


def git(root, *args):
    subprocess.run(["git", "-C", root, *args], check=True, capture_output=True)


def write(root, name, text):
    with open(os.path.join(root, name), "w", encoding="utf-8") as f:
        f.write(text)


def commit(root, message):
    git(root, "add", "-A")
    git(root, "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", message)


def make_case(root, old, new, where):
    git(root, "init", "-q", "-b", "main")
    shutil.copy(os.path.join(SOURCE_ROOT, ".clang-format"), root)
    write(root, "Calc.cpp", old)
    commit(root, "base")
    if where == "branch":
        git(root, "checkout", "-q", "-b", "work")
    if where == "new":
        write(root, "New.cpp", new)
        return
    if where == "moved":
        git(root, "checkout", "-q", "-b", "work")
        os.makedirs(os.path.join(root, "topic"))
        git(root, "mv", "Calc.cpp", "topic/Calc.cpp")
        write(root, "topic/Calc.cpp", new)
        commit(root, "move")
        return
    write(root, "Calc.cpp", new)
    if where == "seed":
        with open(os.path.join(root, "seed"), "wb") as f:
            f.write(b'{"logic_version":12,"moves":"\x80\xff\xfe"}\n')
    if where in ("branch", "main", "seed"):
        commit(root, "change")


def check(root, *extra):
    done = subprocess.run([sys.executable, SCRIPT, *extra, root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    failed = 0
    for name, old, new, where, status, text in CASES:
        with tempfile.TemporaryDirectory() as root:
            make_case(root, old, new, where)
            got, report = check(root)
            ok = got == status and text in report
            # What fails is mended by --fix, which touches only the changed lines.
            if ok and status:
                check(root, "--fix")
                got, report = check(root)
                ok = got == 0
                if where != "new":
                    with open(os.path.join(root, "topic" if where == "moved" else "", "Calc.cpp"),
                              encoding="utf-8") as f:
                        ok = ok and f.read() == old + ADDED_GOOD
        print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": exit {got}, report: {report!r}"))
        failed |= not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
