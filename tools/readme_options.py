#!/usr/bin/env python3
"""Writes the table of command-line options in README.md from the game's own
`--help`, so that the two say the same: the help texts in src/app/App.cpp are
the source, the README's table between the two marker lines is their output.

    python3 tools/readme_options.py build/tumblepaw README.md
    python3 tools/readme_options.py --check build/tumblepaw README.md

Change a help text, build, run the first line and commit both. `--check`
writes nothing and exits 1 when the README's table is not what the help
makes (a test runs it), printing the difference.

What it reads is CLI11's help: an "Options:" section with one entry an option,
"  --name TYPE=DEFAULT   description", the description wrapped onto lines
indented under its column, then the footer (the exit statuses).
"""

import argparse
import difflib
import os
import re
import subprocess
import sys

BEGIN = ("<!-- The options below are made from `tumblepaw --help` by tools/readme_options.py: "
         "edit the help texts in src/app/App.cpp, not this table. -->")
END = "<!-- End of the options made from `tumblepaw --help`. -->"


def read_help(game):
    # The help needs no display and reads no data folder.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    run = subprocess.run([game, "--help"], capture_output=True, text=True, env=env, check=False)
    if run.returncode != 0:
        sys.exit(f"readme_options: {game} --help exited {run.returncode}: {run.stderr.strip()}")
    return run.stdout


def parse_help(text):
    """[(option, type, default, description)], footer."""
    lines = text.splitlines()
    try:
        start = lines.index("Options:") + 1
    except ValueError:
        sys.exit("readme_options: the help has no \"Options:\" section")
    options, footer = [], []
    for line in lines[start:]:
        if line.startswith("  -"):
            head, _, description = line.strip().partition("  ")
            options.append([head, description.strip()])
        elif line.startswith("   ") and options and not footer:
            options[-1][1] = (options[-1][1] + " " + line.strip()).strip()
        elif line.strip():
            footer.append(line.strip())
        elif footer:
            footer.append("")
    rows = []
    for head, description in options:
        name, _, rest = head.partition(" ")
        name = name.split(",")[-1]  # "-h,--help"
        kind = default = ""
        if rest and not rest.startswith(("Excludes:", "Needs:")):
            kind = re.split(r"[:= ]", rest, maxsplit=1)[0]
            if "=" in rest:
                default = rest.rsplit("=", 1)[1].split(" ")[0]
        rows.append((name, kind, default, description))
    return rows, "\n".join(footer).strip()


def markdown(text):
    # Options and quoted commands read as code; a bar would end the cell.
    text = text.replace("|", "\\|")
    return re.sub(r"(?<![\w`-])(--[a-z][a-z-]*)", r"`\1`", text)


def table(rows, footer):
    out = [BEGIN, "", "| option | meaning |", "| --- | --- |"]
    for name, kind, default, description in rows:
        cell = f"`{name} {kind}`" if kind else f"`{name}`"
        meaning = markdown(description)
        if default:
            meaning += f" (default `{default}`)"
        out.append(f"| {cell} | {meaning} |")
    if footer:
        out += ["", markdown(footer)]
    out += ["", END]
    return "\n".join(out)


def replace_block(readme, block):
    first, last = readme.find(BEGIN), readme.find(END)
    if first < 0 or last < first:
        sys.exit("readme_options: the README has no marker lines for the options (the first is:\n" + BEGIN + ")")
    return readme[:first] + block + readme[last + len(END):]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when the README's table differs from the help")
    parser.add_argument("game", help="the built game, e.g. build/tumblepaw")
    parser.add_argument("readme", help="README.md")
    args = parser.parse_args()
    rows, footer = parse_help(read_help(args.game))
    if not rows:
        sys.exit("readme_options: no options found in the help")
    with open(args.readme, encoding="utf-8") as f:
        readme = f.read()
    wanted = replace_block(readme, table(rows, footer))
    if wanted == readme:
        if args.check:
            print(f"readme_options: the options in {args.readme} are those of --help ({len(rows)} options)")
        return 0
    if args.check:
        sys.stdout.writelines(difflib.unified_diff(readme.splitlines(True), wanted.splitlines(True),
                                                   args.readme, "from --help"))
        print(f"readme_options: {args.readme} differs from {args.game} --help; "
              f"run: python3 tools/readme_options.py {args.game} {args.readme}")
        return 1
    with open(args.readme, "w", encoding="utf-8") as f:
        f.write(wanted)
    print(f"readme_options: wrote {len(rows)} options into {args.readme}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
