#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The "Used by" columns of docs/architecture.md against the includes of the sources.

Each table of interfaces ("| Interface | What it offers | Used by |") follows a line that
begins with its folder in backticks (`platform/`, `serial/`); its Interface cells name headers
of that folder (`process_clock.h`, `posix/system_calls_posix.h`). In the Used by column, each
word in backticks that holds a slash names users:
  `core/trace`   the files core/trace.h and core/trace.cpp: one of them includes the header;
  `sim/`         the files in sim/ and below: some of them include the header, whichever.
Other words (in backticks without a slash, or outside backticks) only explain.

Checked, for every header of a table:
  - every user named includes it (directly);
  - every file that includes it is named, except the header's own files (name.cpp beside it,
    posix/name_posix.cpp and win32/name_win32.cpp below its folder) and the tests;
  - the header exists, and every header of a folder that has a table has a row.
The sources read are those of the programs and their tools: base/, platform/, serial/, core/, cli/,
gui/, sim/, bench/ and fuzz/ (tests/ include what they test, and are not listed).

Usage: architecture_map.py SOURCE_DIR   (exit status 0 when the map and the code agree)
"""
import os
import re
import sys

SOURCE_FOLDERS = ("base", "platform", "serial", "core", "cli", "gui", "sim", "bench", "fuzz")
TABLE_HEADER = re.compile(r"^\|\s*Interface\s*\|\s*What it offers\s*\|\s*Used by\s*\|\s*$")
FOLDER_LINE = re.compile(r"^`([a-z0-9_]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
BACKTICKED = re.compile(r"`([^`]+)`")


def source_files(root):
    """Every .h and .cpp of the source folders, as paths relative to root with '/'."""
    files = []
    for folder in SOURCE_FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.relpath(os.path.join(directory, name), root)
                    files.append(path.replace(os.sep, "/"))
    return sorted(files)


def includes_of(root, files):
    """For each file, the set of our headers it includes, resolved as the compiler does: beside
    the including file first, else the one header whose path ends in the included name."""
    headers = [f for f in files if f.endswith(".h")]
    found, problems = {}, []
    for path in files:
        resolved = set()
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if beside in headers:
                    resolved.add(beside)
                    continue
                candidates = [h for h in headers if h == name or h.endswith("/" + name)]
                if len(candidates) == 1:
                    resolved.add(candidates[0])
                elif len(candidates) > 1:
                    problems.append(f'{path}:{number}: "{name}" could be any of '
                                    f'{", ".join(candidates)}: name its folder')
                # No candidate: a generated header or one of the tests', not in the map.
        found[path] = resolved
    return found, problems


def tables(map_path):
    """The rows of the interface tables: (line number, headers, used-by entries)."""
    with open(map_path, encoding="utf-8") as text:
        lines = text.read().split("\n")
    rows, problems, folders = [], [], set()
    index = 0
    while index < len(lines):
        if not TABLE_HEADER.match(lines[index]):
            index += 1
            continue
        folder = None
        above = index - 1
        while above >= 0 and not lines[above].strip():
            above -= 1
        match = FOLDER_LINE.match(lines[above]) if above >= 0 else None
        if match:
            folder = match.group(1)
            folders.add(folder)
        else:
            problems.append(f"{map_path}:{index + 1}: a table of interfaces follows no line that "
                            "begins with its folder in backticks")
        index += 2  # the header and the line under it
        while index < len(lines) and lines[index].startswith("|"):
            cells = [c.strip() for c in lines[index].strip().strip("|").split("|")]
            if len(cells) != 3:
                problems.append(f"{map_path}:{index + 1}: {len(cells)} cells, not 3 (Interface, "
                                "What it offers, Used by); a | inside a cell splits it")
            elif folder:
                headers = [f"{folder}/{h}" for h in BACKTICKED.findall(cells[0])]
                users = [w for w in BACKTICKED.findall(cells[2]) if "/" in w]
                rows.append((index + 1, headers, users))
            index += 1
    return rows, problems, folders


def own_files(header):
    """The files that implement a header by the naming rule, which the column leaves out."""
    directory, name = os.path.split(header[:-2])
    own = {f"{directory}/{name}.cpp"}
    if directory.count("/") == 0:  # a shared header at the top of its folder
        own.add(f"{directory}/posix/{name}_posix.cpp")
        own.add(f"{directory}/win32/{name}_win32.cpp")
    return own


def covered(entry, files):
    """The source files that a used-by entry names."""
    if entry.endswith("/"):
        return [f for f in files if f.startswith(entry)]
    return [f for f in files if f in (entry + ".h", entry + ".cpp")]


def check(root):
    map_path = "docs/architecture.md"
    files = source_files(root)
    included, problems = includes_of(root, files)
    rows, table_problems, folders = tables(os.path.join(root, map_path))
    problems += table_problems
    listed = set()
    for line, headers, users in rows:
        where = f"{map_path}:{line}"
        for header in headers:
            listed.add(header)
            if header not in files:
                moved = [f for f in files if f.endswith("/" + os.path.basename(header))]
                hint = f" (moved to {', '.join(moved)}?)" if moved else ""
                problems.append(f"{where}: {header} is in the table but is no file{hint}")
                continue
            includers = {f for f in files if header in included[f]} - own_files(header) - {header}
            named = set()
            for entry in users:
                names = covered(entry, files)
                if not names:
                    problems.append(f"{where}: {header}: `{entry}` names no .h or .cpp file")
                    continue
                named.update(names)
                if not includers.intersection(names):
                    problems.append(f"{where}: {header}: `{entry}` is named as a user but "
                                    "does not include it")
            for includer in sorted(includers - named):
                stem = includer.rsplit(".", 1)[0]
                problems.append(f"{where}: {header}: included by {includer}, which the Used by "
                                f"column does not name (add `{stem}`)")
    for header in files:
        if header.endswith(".h") and header.split("/")[0] in folders and header not in listed:
            problems.append(f"{map_path}: {header} has no row in the table of "
                            f"{header.split('/')[0]}/")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: architecture_map.py SOURCE_DIR", file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"FAILED: {len(problems)} disagreements between docs/architecture.md and the "
              "includes", file=sys.stderr)
        return 1
    print("ok: every Used by column of docs/architecture.md names exactly the includers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
