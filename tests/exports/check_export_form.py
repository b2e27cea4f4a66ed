#!/usr/bin/env python3
"""Checks that every function of an export list is written in the one form of the C boundary.

usage: check_export_form.py [--unguarded] EXPORT_LIST SOURCE_DIR...

Each name of EXPORT_LIST must be defined exactly once in the C and C++ sources
below the SOURCE_DIRs, as

    extern "C" <result> <calling convention> Name(...)
    {
        ...
        return GuardBoundary(<log>, <module>, __func__, <failure>, body);
    }

that is: the definition itself starts with extern "C" (a declaration in an
extern "C" block of a header is not enough), and its body names the function
to the guard (GuardBoundary or GuardBoundaryVoid) once, by __func__, with
the body a named lambda.
--unguarded checks the extern "C" alone: for the host's stand-ins of Windows
calls, which keep no log and cannot throw.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".c", ".cc", ".cpp")
GUARD_CALL = re.compile(r"\bGuardBoundary(?:Void)?\s*\(")


def listed_names(path):
    names = []
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].strip()
            if line:
                names.append(line.split()[0])
    return names


def blank(text, start, end):
    """text with [start, end) replaced by blanks, line feeds kept."""
    return text[:start] + re.sub(r"[^\n]", " ", text[start:end]) + text[end:]


def strip_source(text):
    """Two copies of text of its length: without comments, and without
    comments and the insides of string and character literals."""
    token = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    code = text
    bare = text
    for match in token.finditer(text):
        if match.group().startswith("/"):
            code = blank(code, match.start(), match.end())
            bare = blank(bare, match.start(), match.end())
        else:
            bare = blank(bare, match.start() + 1, match.end() - 1)
    return code, bare


def closing(bare, start):
    """Index of the bracket that closes the one at start."""
    pairs = {"(": ")", "{": "}", "[": "]"}
    stack = []
    for index in range(start, len(bare)):
        char = bare[index]
        if char in pairs:
            stack.append(pairs[char])
        elif char in ")}]":
            if not stack or stack.pop() != char:
                return None
            if not stack:
                return index
    return None


def split_arguments(bare, code, open_paren, close_paren):
    arguments = []
    depth = 0
    begin = open_paren + 1
    for index in range(open_paren + 1, close_paren):
        char = bare[index]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        elif char == "," and depth == 0:
            arguments.append(code[begin:index].strip())
            begin = index + 1
    arguments.append(code[begin:close_paren].strip())
    return arguments


def definitions(name, code, bare):
    """(head, body start, body end) of each definition of name."""
    found = []
    for match in re.finditer(r"\b" + re.escape(name) + r"\s*\(", bare):
        open_paren = match.end() - 1
        close_paren = closing(bare, open_paren)
        if close_paren is None:
            continue
        after = bare[close_paren + 1:].lstrip()
        if not after.startswith("{"):
            continue  # a call or a declaration
        # The head runs back to the end of the statement or block before it;
        # preprocessor lines in between are not part of it.
        start = max(bare.rfind(c, 0, match.start()) for c in ";{}") + 1
        head_lines = code[start:match.start()].splitlines()
        head = " ".join(line.strip() for line in head_lines if not line.lstrip().startswith("#"))
        body_start = bare.index("{", close_paren)
        body_end = closing(bare, body_start)
        found.append((head.strip(), body_start, body_end))
    return found


def guard_problem(code, bare, body_start, body_end):
    """None when the body names itself to the guard once by __func__."""
    calls = []
    for match in GUARD_CALL.finditer(bare, body_start, body_end):
        close_paren = closing(bare, match.end() - 1)
        calls.append(split_arguments(bare, code, match.end() - 1, close_paren))
    if not calls:
        return "does not run its body through GuardBoundary"
    if len(calls) > 1:
        return "calls the guard %d times" % len(calls)
    if len(calls[0]) < 3 or calls[0][2] != "__func__":
        return "names itself to the guard as %s, not __func__" % (
            calls[0][2] if len(calls[0]) >= 3 else "nothing")
    if not re.fullmatch(r"\w+", calls[0][-1]):
        return "hands the guard its body inline, not as a named lambda"
    return None


def source_files(folders):
    for folder in folders:
        for root, _, files in os.walk(folder):
            for file_name in sorted(files):
                if file_name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(root, file_name)


def main(arguments):
    guarded = True
    if arguments and arguments[0] == "--unguarded":
        guarded = False
        arguments = arguments[1:]
    if len(arguments) < 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    export_list, folders = arguments[0], arguments[1:]
    sources = []
    for path in source_files(folders):
        with open(path, encoding="utf-8") as source:
            sources.append((path, *strip_source(source.read())))
    problems = []
    names = listed_names(export_list)
    for name in names:
        found = [(path, *definition) for path, code, bare in sources
                 for definition in definitions(name, code, bare)]
        if len(found) != 1:
            where = ", ".join(path for path, *_ in found) or " ".join(folders)
            problems.append("%s: defined %d times (%s)" % (name, len(found), where))
            continue
        path, head, body_start, body_end = found[0]
        if not head.startswith('extern "C"'):
            problems.append('%s (%s): not defined extern "C": %s' % (name, path, head))
        if guarded:
            code, bare = next((c, b) for p, c, b in sources if p == path)
            problem = guard_problem(code, bare, body_start, body_end)
            if problem:
                problems.append("%s (%s): %s" % (name, path, problem))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("%d exports of %s in the one form" % (len(names), export_list))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
