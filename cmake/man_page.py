#!/usr/bin/env python3
"""Writes a manual page from a program's own --help and sections of a document.

The options, commands and exit codes come from the built program's help, and
the prose from the named sections of a Markdown document in docs/, so the page
never holds a second copy of either.

usage: man_page.py --name NAME --section N --output FILE [--program PATH]
                   [--summary TEXT] [--doc FILE] [--intro HEADING]
                   [--doc-section 'Doc heading=MAN HEADING' ...]
                   [--files 'PATH=what it is' ...] [--see-also 'page(n)' ...]

With --program, the page has the program's synopsis and options and, for a
program with subcommands (CLI11's help), one subsection per command from
PROGRAM COMMAND --help. --intro adds the document's first paragraph to the
description.
"""

import argparse
import os
import re
import subprocess
import sys


def roff_text(text):
    """Escapes text for roff and turns Markdown's inline marks into fonts."""
    text = text.replace("\\", "\\e")
    pieces = re.split(r"(`[^`]*`)", text)
    out = []
    for piece in pieces:
        if piece.startswith("`") and piece.endswith("`") and len(piece) >= 2:
            out.append("\\fB" + piece[1:-1].replace("-", "\\-") + "\\fR")
            continue
        piece = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", piece)
        piece = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", piece)
        piece = re.sub(r"(?<![\w*])\*([^*]+)\*(?![\w*])", r"\\fI\1\\fR", piece)
        out.append(piece)
    return "".join(out)


def roff_line(line):
    """A line that roff cannot take for a request."""
    return "\\&" + line if line.startswith((".", "'")) else line


def option_text(name):
    return "\\fB" + roff_text(name).replace("-", "\\-") + "\\fR"


# Markdown (the subset docs/ uses) to roff.

def markdown_to_roff(lines):
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if line.startswith("```"):
            i += 1
            out.append(".PP")
            out.append(".nf")
            out.append(".RS 4")
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(roff_line(lines[i].replace("\\", "\\e")))
                i += 1
            out.append(".RE")
            out.append(".fi")
            i += 1
            continue
        if line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
                if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                    rows.append(cells)
                i += 1
            header, body = rows[0], rows[1:]
            for cells in body:
                out.append(".TP")
                out.append(roff_line(roff_text(cells[0])))
                rest = ["%s: %s" % (header[n], cells[n]) if n > 1 else cells[n]
                        for n in range(1, len(cells)) if cells[n]]
                out.append(roff_line(roff_text("; ".join(rest))))
            continue
        if re.match(r"[-*] ", line):
            while i < len(lines) and re.match(r"[-*] ", lines[i]):
                item = [lines[i][2:].strip()]
                i += 1
                while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                    item.append(lines[i].strip())
                    i += 1
                out.append(".IP \\(bu 2")
                out.append(roff_line(roff_text(" ".join(item))))
            continue
        paragraph = []
        while (i < len(lines) and lines[i].strip() and not lines[i].startswith(("```", "|"))
               and not re.match(r"[-*] ", lines[i])):
            paragraph.append(lines[i].strip())
            i += 1
        out.append(".PP")
        out.append(roff_line(roff_text(" ".join(paragraph))))
    return out


def doc_sections(path):
    """The document's intro (before the first ## heading) and its ## sections."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    sections = {"": []}
    current = ""
    in_code = False
    for line in lines:
        if line.startswith("```"):
            in_code = not in_code
        if not in_code and line.startswith("# "):
            continue
        if not in_code and line.startswith("## "):
            current = line[3:].strip()
            sections[current] = []
            continue
        sections[current].append(line)
    return sections


# The program's help text.

def run_help(program, *arguments):
    result = subprocess.run([program, *arguments, "--help"], capture_output=True, text=True,
                            check=False)
    text = result.stdout or result.stderr
    if result.returncode != 0 or not text.strip():
        sys.exit("man_page.py: %s %s --help failed" % (program, " ".join(arguments)))
    # The usage line names the program as it was run.
    return text.replace(program, os.path.basename(program))


def blocks(text):
    """The help's blocks, split at blank lines."""
    return [b.splitlines() for b in re.split(r"\n\s*\n", text.strip("\n")) if b.strip()]


def entries(lines):
    """The entries of an option or command list: (name, description) pairs.

    An entry starts at an indent of two; deeper lines continue it."""
    found = []
    for line in lines:
        if re.match(r"  \S", line):
            name, _, text = re.sub(r"^  ", "", line).partition("  ")
            found.append([name.strip(), text.strip()])
        elif found and line.strip():
            found[-1][1] = (found[-1][1] + " " + line.strip()).strip()
    return found


def is_entry_block(block):
    return bool(re.match(r"  \S", block[0]))


def parse_help(text):
    """Splits a help text into its parts: the lines before the usage, the
    usage lines, the titled lists (Options:, Subcommands:), untitled option
    lists and the paragraphs of prose."""
    parsed = {"head": [], "usage": [], "lists": {}, "options": [], "prose": []}
    for block in blocks(text):
        if re.match(r"(?i)usage:", block[0]) or re.match(r"(?i)usage:", block[-1]):
            for n, line in enumerate(block):
                if re.match(r"(?i)usage:", line):
                    parsed["head"] += block[:n]
                    parsed["usage"] = [re.sub(r"(?i)^usage:\s*", "", line)] + \
                        [l.strip() for l in block[n + 1:]]
                    break
            continue
        if re.fullmatch(r"[A-Z][A-Za-z ]*:", block[0]) and len(block) > 1 and \
                is_entry_block(block[1:]):
            parsed["lists"][block[0][:-1]] = entries(block[1:])
            continue
        if is_entry_block(block):
            parsed["options"] += entries(block)
            continue
        parsed["prose"].append(" ".join(l.strip() for l in block))
    return parsed


def option_list(items):
    out = []
    for name, text in items:
        out.append(".TP")
        out.append(option_text(name))
        out.append(roff_line(roff_text(text)))
    return out


def prose(paragraphs):
    out = []
    for paragraph in paragraphs:
        out.append(".PP")
        out.append(roff_line(roff_text(paragraph)))
    return out


def program_sections(program, name):
    """SYNOPSIS, the help's own prose, OPTIONS, COMMANDS and EXIT STATUS."""
    top = parse_help(run_help(program))
    sections = []
    # The first usage line starts with the program's name; the others go on.
    usage = top["usage"] or [name]
    first = usage[0].split(" ", 1)
    synopsis = [option_text(name) + " " + roff_text(first[1] if len(first) > 1 else "")]
    synopsis += ["    " + roff_text(u) for u in usage[1:]]
    commands = top["lists"].get("Subcommands", [])
    if commands:
        synopsis.append(option_text(name) + " [\\fICOMMAND\\fR] \\fB\\-\\-help\\fR")
    sections.append(("SYNOPSIS", [".nf"] + [roff_line(s) for s in synopsis] + [".fi"]))
    footer = top["prose"][-1] if commands and top["prose"] else ""
    own_prose = [p for p in top["prose"] if p != footer]
    options = top["lists"].get("Options", []) + top["options"]
    if own_prose:
        sections.append(("DESCRIPTION", prose(own_prose)))
    if options:
        sections.append(("OPTIONS", option_list(options)))
    if commands:
        out = []
        for command, summary in commands:
            sub = parse_help(run_help(program, command))
            out.append(".SS " + roff_line(roff_text(command)))
            out += prose([summary])
            out += option_list([o for o in sub["lists"].get("Options", []) + sub["options"]
                                if o[0] != "-h,--help"])
            # Each command's help ends with the exit codes that the page
            # lists once.
            notes = [p.replace(footer, "").strip() for p in sub["prose"]]
            out += prose([p for p in notes if p])
        sections.append(("COMMANDS", out))
    if footer:
        sections.append(("EXIT STATUS", prose([footer])))
    summary = ""
    if top["head"]:
        summary = " ".join(top["head"]).split(": ", 1)[-1]
    elif own_prose:
        summary = re.split(r"[:.]", own_prose[0], 1)[0]
        summary = summary[0].lower() + summary[1:]
    return summary.rstrip("."), sections


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--section", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--program")
    parser.add_argument("--summary")
    parser.add_argument("--source", default="")
    parser.add_argument("--doc")
    parser.add_argument("--intro", action="store_true")
    parser.add_argument("--doc-section", action="append", default=[])
    parser.add_argument("--files", action="append", default=[])
    parser.add_argument("--see-also", action="append", default=[])
    args = parser.parse_args()

    summary, sections = "", []
    if args.program:
        summary, sections = program_sections(args.program, args.name)
    summary = args.summary or summary
    doc = doc_sections(args.doc) if args.doc else {}
    described = []
    if args.intro:
        # The document's first paragraph, written for the program's users.
        intro = "\n".join(doc[""]).strip().split("\n\n")[0].splitlines()
        described.append(("DESCRIPTION", markdown_to_roff(intro)))
    for section in args.doc_section:
        heading, _, title = section.partition("=")
        if heading not in doc:
            sys.exit("man_page.py: %s has no section \"%s\"" % (args.doc, heading))
        described.append((title or heading.upper(), markdown_to_roff(doc[heading])))
    # The description first, after the synopsis: the help's own prose, then
    # the document's.
    place = min(1, len(sections))
    for title, body in described:
        named = [n for n, (t, _) in enumerate(sections) if t == title]
        if named:
            sections[named[0]][1].extend(body)
            place = max(place, named[0] + 1)
        else:
            sections.insert(place, (title, body))
            place += 1
    if args.files:
        out = []
        for named_file in args.files:
            path, _, what = named_file.partition("=")
            out += [".TP", "\\fI" + roff_text(path) + "\\fR", roff_line(roff_text(what))]
        sections.append(("FILES", out))
    if args.see_also:
        pages = []
        for page in args.see_also:
            m = re.fullmatch(r"(.+)\((\w+)\)", page)
            pages.append("\\fB%s\\fR(%s)" % (roff_text(m.group(1)), m.group(2)))
        sections.append(("SEE ALSO", [", ".join(pages)]))

    lines = ['.TH "%s" "%s" "" "%s"' % (args.name.upper(), args.section, args.source),
             ".SH NAME", "%s \\- %s" % (roff_text(args.name), roff_text(summary))]
    for title, body in sections:
        lines.append(".SH " + title)
        lines += body
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
