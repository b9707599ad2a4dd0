#!/usr/bin/env python3
"""The programs a build's tests need, as ninja targets, read from the test files CMake wrote.

  test_programs.py BUILD            every test program, every program a test names anywhere on its
                                    command line (a tool's test, -DTOOL=...), the fuzz targets and
                                    the sanitizer's helpers: what the whole sanitized phase builds
  test_programs.py BUILD LABEL      the programs the tests of LABEL name on their command lines:
                                    what that label's tests start besides its test program

Only programs and libraries the build links count (a test may name a folder or a data file too).
"""
import glob
import os
import re
import subprocess
import sys


def linked_outputs(top):
    lines = subprocess.run(["ninja", "-C", top, "-t", "targets", "all"], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    found = set()
    for line in lines:
        out, _, rule = line.rpartition(": ")
        if re.search(r"(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER", rule):
            found.add(out)
    return found


def build_paths(top, text):
    """Every path into the build a text names, also inside an argument (-DTOOL=/...)."""
    return {os.path.relpath(token, top) for token in re.findall(re.escape(top) + r'/[^"\s;\]]+', text)}


def test_files(top):
    return glob.glob(top + "/**/CTestTestfile.cmake", recursive=True) + \
        glob.glob(top + "/**/*_include.cmake", recursive=True)


def named_by_label(top, label):
    named = set()
    for path in glob.glob(top + "/**/CTestTestfile.cmake", recursive=True):
        text = open(path).read()
        labels = dict(re.findall(r'set_tests_properties\(\[=\[(.+?)\]=\] PROPERTIES .*?LABELS "([^"]*)"', text))
        for name, command in re.findall(r'^add_test\(\[=\[(.+?)\]=\] (.*)\)$', text, re.M):
            if label in labels.get(name, "").split(";"):
                named |= build_paths(top, command)
    return named


def main():
    top = os.path.realpath(sys.argv[1])
    programs = linked_outputs(top)
    if len(sys.argv) > 2:
        wanted = programs & named_by_label(top, sys.argv[2])
    else:
        named = set()
        for path in test_files(top):
            named |= build_paths(top, open(path).read())
        wanted = {p for p in programs if p in named or os.path.basename(p).endswith("_tests")
                  or os.path.basename(p).startswith("fuzz_") or p.startswith("scripts/sanitizer/")}
    print("\n".join(sorted(wanted)))


if __name__ == "__main__":
    main()
