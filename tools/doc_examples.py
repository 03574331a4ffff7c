#!/usr/bin/env python3
"""Runs the examples of README.md and docs/*.md and compares what they print.

A fenced block whose lines start with "$ " is a session: each "$ " line (with
the lines after it while its quotes are open) is a command, the lines up to the
next command its expected output, standard output and standard error together.
A line "..." in the expected output ends the comparison of that command: what
was shown before it must be the start of the output. Commands run in bash in
one scratch folder per file, in order (so a command can use a file an earlier
one wrote), with `kesh-cli` and `./build/` meaning the build under test.
Commands of other programs than kesh-cli, kesh-imgcat and sqlite3, and
commands started in the background (a server), are left alone. Every ```sql block of docs/catalogue.md runs against a catalogue of
2Abcqc3 (depth 1) and must give at least one row.

usage: tools/doc_examples.py BUILD_DIR [FILE.md ...]
"""
import os
import re
import shlex
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN = {"kesh-cli", "kesh-imgcat", "sqlite3"}
FENCE = re.compile(r"^```([a-z]*)\s*$")


def blocks(text):
    """(language, [lines], first line number) of every fenced block."""
    lang, lines, start = None, [], 0
    for number, line in enumerate(text.split("\n"), 1):
        match = FENCE.match(line)
        if match and lang is None:
            lang, lines, start = match.group(1), [], number + 1
        elif line.strip() == "```" and lang is not None:
            yield lang, lines, start
            lang = None
        elif lang is not None:
            lines.append(line)


def complete(command):
    try:
        shlex.split(command)
        return True
    except ValueError:
        return False


def sessions(lines, start):
    """(line number, command, expected lines) of a block's "$ " commands."""
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            i += 1
            continue
        number, command = start + i, lines[i][2:]
        i += 1
        while not complete(command) and i < len(lines):
            command += "\n" + lines[i]
            i += 1
        expected = []
        while i < len(lines) and not lines[i].startswith("$ "):
            expected.append(lines[i])
            i += 1
        while expected and not expected[-1].strip():
            expected.pop()
        yield number, command, expected


def program(command):
    word = shlex.split(command)[0]
    return os.path.basename(word)


def compare(expected, actual):
    """None when the output matches, else the first difference."""
    got = actual.rstrip("\n").split("\n") if actual.strip() else []
    for k, line in enumerate(expected):
        if line == "...":
            return None
        if k >= len(got):
            return f"missing line {k + 1}: {line!r}"
        if got[k] != line:
            return f"line {k + 1}: expected {line!r}\n      printed  {got[k]!r}"
    if len(got) > len(expected):
        return f"extra line {len(expected) + 1}: {got[len(expected)]!r}"
    return None


def run_sessions(path, build, failures):
    text = open(path, encoding="utf-8").read()
    ran = 0
    bindir = tempfile.mkdtemp(prefix="kesh-docs-bin-")
    for name in ("kesh-cli", "kesh-imgcat"):
        if os.path.exists(os.path.join(build, name)):
            os.symlink(os.path.join(build, name), os.path.join(bindir, name))
    env = dict(os.environ, PATH=bindir + os.pathsep + os.environ["PATH"], LC_ALL="C.UTF-8")
    with tempfile.TemporaryDirectory(prefix="kesh-docs-") as work:
        os.symlink(build, os.path.join(work, "build"))
        for _, lines, start in blocks(text):
            for number, command, expected in sessions(lines, start):
                if program(command) not in RUN or command.rstrip().endswith("&"):
                    continue  # other programs, and servers started in the background
                done = subprocess.run(["bash", "-c", command], cwd=work, env=env, timeout=300,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                ran += 1
                problem = compare(expected, done.stdout.decode("utf-8", "replace"))
                if problem:
                    failures.append(f"{os.path.relpath(path, ROOT)}:{number}: $ {command}\n      {problem}")
    subprocess.run(["rm", "-rf", bindir])
    return ran


def run_sql(path, build, failures):
    text = open(path, encoding="utf-8").read()
    queries = [(start, "\n".join(lines)) for lang, lines, start in blocks(text) if lang == "sql"]
    if not queries:
        return 0
    with tempfile.TemporaryDirectory(prefix="kesh-docs-sql-") as work:
        db = os.path.join(work, "region.db")
        subprocess.run([os.path.join(build, "kesh-cli"), "catalogue", "2Abcqc3", "--depth", "1",
                        "--out", db, "--quiet"], check=True)
        con = sqlite3.connect(db)
        for number, query in queries:
            try:
                rows = con.execute(query).fetchall()
                if not rows:
                    failures.append(f"{os.path.relpath(path, ROOT)}:{number}: the query gives no rows")
            except sqlite3.Error as e:
                failures.append(f"{os.path.relpath(path, ROOT)}:{number}: {e}")
        con.close()
    return len(queries)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().split("\n")[-1], file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    files = sys.argv[2:] or [os.path.join(ROOT, "README.md")] + sorted(
        os.path.join(ROOT, "docs", f) for f in os.listdir(os.path.join(ROOT, "docs")) if f.endswith(".md"))
    failures, commands, queries = [], 0, 0
    for path in files:
        commands += run_sessions(path, build, failures)
        queries += run_sql(path, build, failures)
    for failure in failures:
        print("FAIL", failure)
    print(f"docs: {commands} commands and {queries} queries run, {len(failures)} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
