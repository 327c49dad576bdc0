#!/usr/bin/env python3
"""Prints deb-src lines for the Debian 12 (bookworm) archives this machine's apt uses.

Reads /etc/apt/sources.list and the .list and .sources files in /etc/apt/sources.list.d/
(or the folder given as the first argument, for another root), keeps only the entries of
Debian's bookworm suites (bookworm, bookworm-updates, bookworm-security, bookworm-backports)
and prints each as a one-line deb-src entry with its Signed-By key kept, so that a private
apt configuration can fetch source packages from the same mirrors without touching the
system's own sources.
"""
import os
import re
import sys

SUITE = re.compile(r"^bookworm(-updates|-security|-backports)?$")


def one_line_entries(text):
    for raw in text.splitlines():
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] not in ("deb", "deb-src"):
            continue
        options = ""
        rest = words[1:]
        if rest and rest[0].startswith("["):
            # options may contain spaces: collect up to the closing bracket
            opts = []
            while rest:
                w = rest.pop(0)
                opts.append(w)
                if w.endswith("]"):
                    break
            options = " ".join(opts)[1:-1].strip()
        if len(rest) < 2:
            continue
        uri, suite, comps = rest[0], rest[1], rest[2:]
        yield words[0], options, uri, suite, comps


def deb822_entries(text):
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        key = None
        for raw in stanza.splitlines():
            if raw.startswith("#"):
                continue
            if raw[:1] in (" ", "\t") and key:
                fields[key] += " " + raw.strip()
                continue
            if ":" in raw:
                key, value = raw.split(":", 1)
                key = key.strip().lower()
                fields[key] = value.strip()
        if fields.get("enabled", "yes").lower() == "no":
            continue
        types = fields.get("types", "").split()
        options = []
        if "signed-by" in fields and not fields["signed-by"].startswith("-----"):
            options.append("signed-by=" + fields["signed-by"].split()[0])
        for t in types:
            for uri in fields.get("uris", "").split():
                for suite in fields.get("suites", "").split():
                    yield t, " ".join(options), uri, suite, fields.get("components", "").split()


def main():
    etc = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"
    entries = []
    main_list = os.path.join(etc, "sources.list")
    if os.path.isfile(main_list):
        with open(main_list, encoding="utf-8") as f:
            entries += list(one_line_entries(f.read()))
    parts = os.path.join(etc, "sources.list.d")
    if os.path.isdir(parts):
        for name in sorted(os.listdir(parts)):
            path = os.path.join(parts, name)
            if not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if name.endswith(".list"):
                entries += list(one_line_entries(text))
            elif name.endswith(".sources"):
                entries += list(deb822_entries(text))
    seen = set()
    for _type, options, uri, suite, comps in entries:
        if not SUITE.match(suite) or not comps:
            continue
        line = "deb-src " + (f"[{options}] " if options else "") + f"{uri} {suite} {' '.join(comps)}"
        if line not in seen:
            seen.add(line)
            print(line)
    if not seen:
        print(f"deb-src-list: no Debian bookworm entries in {etc}/sources.list or {parts}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
