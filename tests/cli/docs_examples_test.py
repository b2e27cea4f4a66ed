#!/usr/bin/python3
"""The tool's examples in README.md and docs/cli.md, run as written against
the device simulator, so that an example the tool no longer follows fails.

    docs_examples_test.py TOLVEX MFPSIM SOURCE_DIR

From each fenced code block: README's lines that run build/tools/tolvex/tolvex
(continued lines joined, trailing comments dropped), and docs/cli.md's lines
that start with "$ " and run tolvex, followed by the output they show. The
host 127.0.0.1 becomes the simulator's own loopback address and the program
the built tool; each runs in a scratch folder with a registry of its own.
A command must exit with 0, and where the docs show its output, standard
output must be those lines (times masked; a progress bar line, which only a
terminal shows, left out). Left to their own suites: discover, which needs
multicast, which a test may only use in a network namespace of its own
(cli_discover_test.cpp); login, logout and keys (and the blocks that use
them), which would change the stored logins and keys of the user who runs
the test and whose later steps depend on them; and an example that
shows a failure ("tolvex: ..."), which tells a story of earlier steps.
"""
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

TOLVEX = MFPSIM = SOURCE = None


def code_blocks(path):
    """The fenced code blocks of a markdown file, as lists of lines."""
    blocks, current = [], None
    with open(path, encoding="utf-8") as text:
        for line in text.read().splitlines():
            if line.startswith("```"):
                if current is None:
                    current = []
                else:
                    blocks.append(current)
                    current = None
            elif current is not None:
                current.append(line)
    return blocks


def strip_comment(line):
    """A shell line without its trailing "  # ..." comment."""
    return re.sub(r"\s+#.*$", "", line)


def readme_examples():
    examples = []
    for block in code_blocks(os.path.join(SOURCE, "README.md")):
        joined, pending = [], ""
        for line in block:
            line = strip_comment(line)
            if line.endswith("\\"):
                pending += line[:-1] + " "
                continue
            joined.append(pending + line)
            pending = ""
        for line in joined:
            if "build/tools/tolvex/tolvex" in line:
                examples.append(("README.md", line.strip(), None))
    return examples


def cli_examples():
    examples = []
    for block in code_blocks(os.path.join(SOURCE, "docs", "cli.md")):
        # A session with stored logins or keys depends on its earlier steps.
        if any(re.search(r"\stolvex (login|logout|keys)\s", line) for line in block):
            continue
        for i, line in enumerate(block):
            if not line.startswith("$ ") or not re.search(r"(^|\s)tolvex\s", line):
                continue
            shown = []
            for after in block[i + 1:]:
                if after.startswith("$ "):
                    break
                shown.append(after)
            examples.append(("docs/cli.md", strip_comment(line[2:]).strip(), shown))
    return examples


def command_line(example, address):
    words = shlex.split(example)
    env, i = {}, 0
    while i < len(words) and re.match(r"^[A-Z_]+=", words[i]):
        name, value = words[i].split("=", 1)
        env[name] = value
        i += 1
    program, arguments = words[i], words[i + 1:]
    if program not in ("tolvex", "build/tools/tolvex/tolvex"):
        raise ValueError("not the tool: %r" % example)
    arguments = [address if word == "127.0.0.1" else word for word in arguments]
    return env, [TOLVEX] + arguments


def mask(line):
    return re.sub(r"\d+\.\d+ s\b", "T s", line)


class Simulator:
    def __init__(self, folder):
        self.log = os.path.join(folder, "mfpsim.log")
        for _ in range(8):
            self.address = "127.%d.%d.%d" % tuple(random.randint(1, 254) for _ in range(3))
            with open(self.log, "w") as log:
                self.process = subprocess.Popen([MFPSIM, "--address", self.address],
                                                stdout=log, stderr=subprocess.STDOUT)
            for _ in range(100):
                with open(self.log) as text:
                    if "listening" in text.read():
                        return
                if self.process.poll() is not None:
                    break
                time.sleep(0.05)
            self.stop()
        raise RuntimeError("the simulator did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


def run_example(source, example, shown, address):
    """"" when the example runs as the docs say, else what differs."""
    if re.search(r"\s(discover|login|logout|keys)(\s|$)", example):
        return ""
    if shown and shown[0].startswith("tolvex:"):
        return ""
    env, args = command_line(example, address)
    with tempfile.TemporaryDirectory(prefix="quarto-docs-") as folder:
        variables = dict(os.environ)
        variables.update(env)
        variables["QUARTO_REGISTRY_FILE"] = os.path.join(folder, "machine.reg")
        variables["QUARTO_USER_REGISTRY_FILE"] = os.path.join(folder, "user.reg")
        # Standard output to a file, as on a terminal: a pipe without -o
        # would carry the image itself.
        out_path, err_path = os.path.join(folder, "out.txt"), os.path.join(folder, "err.txt")
        with open(out_path, "w") as out, open(err_path, "w") as err:
            result = subprocess.run(args, cwd=folder, env=variables, stdout=out, stderr=err,
                                    stdin=subprocess.DEVNULL, timeout=120)
        with open(out_path, errors="replace") as out, open(err_path, errors="replace") as err:
            result.stdout, result.stderr = out.read(), err.read()
    where = "%s: %s" % (source, example)
    if result.returncode != 0:
        return "%s\n  exit %d: %s" % (where, result.returncode, result.stderr.strip())
    if shown is None:
        return ""
    want = [mask(line) for line in shown if "[#" not in line]
    got = [mask(line) for line in result.stdout.splitlines()]
    if got != want:
        return "%s\n  the docs show:\n    %s\n  the tool prints:\n    %s" % (
            where, "\n    ".join(want), "\n    ".join(got))
    return ""


def main():
    global TOLVEX, MFPSIM, SOURCE
    TOLVEX, MFPSIM, SOURCE = (os.path.abspath(arg) for arg in sys.argv[1:4])
    examples = readme_examples() + cli_examples()
    if len(examples) < 5:
        print("only %d examples found: has the docs' form changed?" % len(examples))
        return 1
    with tempfile.TemporaryDirectory(prefix="quarto-docs-sim-") as folder:
        simulator = Simulator(folder)
        try:
            problems = [p for p in (run_example(source, example, shown, simulator.address)
                                    for source, example, shown in examples) if p]
        finally:
            simulator.stop()
    for problem in problems:
        print(problem)
    print("%d examples, %d differ from the tool" % (len(examples), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
