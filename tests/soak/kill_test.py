#!/usr/bin/env python3
"""Kill test of the saved progress: the game is killed (SIGKILL) at random
moments while it saves, and every saved value is checked afterwards.

Each trial starts one process on a shared data folder and kills it after a
random delay (or lets it end, when the delay is past its end):
  - the headless bot, `--autoplay --levels A-B`, which saves as the game does
    (the level opened, each level finished, its diamonds);
  - a scenario script that writes four values of one kind each (int, string,
    float, position), all from one counter, then `save`s, a few hundred times.
After each trial the game opens the store (`dump store` in a script), and the
file is read again with Python's sqlite3. A trial passes when:
  - the game opens the store without moving it aside, and SQLite finds the
    file sound and holding what the game read;
  - no key a verified earlier read showed is gone or of another kind;
  - "ValueMaxLevel" is never lower than a value read earlier, and at least
    what the bot had finished (a finished level is saved before the bot's
    progress line shows it);
  - every level the bot had finished has its "ItemsLevelN", and a "True"
    there stays "True";
  - "DiamondTotal" is the sum of the "ItemsCountLevelN" (they are written
    together, so they are saved together);
  - the script's values come from one save (one transaction), no older than
    the last save the script had finished (it prints a marker after each
    `save` returns) and no newer than the last it had begun.
The bot and the script print to a pseudo-terminal, so what they printed up to
the kill is there to read (a pipe would hold it in the process's buffer).

Usage: kill_test.py --binary build/tumblepaw --work DIR [--trials 300]
Exit status 0 when every trial passed, 1 otherwise; the data folder of a
failed trial is kept in DIR.
"""

import argparse
import base64
import json
import math
import os
import pty
import random
import re
import select
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import time

LEVEL_COUNT = 145
SAVES_PER_SCRIPT = 200
# A fresh data folder after this many trials, or once the bot has opened
# nearly every level: from then on "ValueMaxLevel" could only stay where it is.
TRIALS_PER_FOLDER = 40

MARK_SCENE = '{"version": 1, "name": "SoakMark", "objects": [{"name": "SoakMark"}]}\n'
MARK_LINE = re.compile(rb'"name": "SoakMark"')
PROGRESS = re.compile(rb"(\d+)/(\d+) levels")
RAISED = re.compile(rb"raised to (\d+) in ")


def position_text(x, y, z):
    """The store's text of a position: Base64 of a type byte 0 and three float32s."""
    return base64.b64encode(b"\0" + struct.pack("<fff", x, y, z)).decode()


def as_float32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def run_until_killed(cmd, delay, limit_seconds):
    """Runs cmd with its output on a pseudo-terminal; SIGKILL after `delay`
    seconds unless it ended first. Returns (output, killed, exit status)."""
    master, slave = pty.openpty()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave, start_new_session=True)
    os.close(slave)
    out = bytearray()
    start = time.monotonic()
    killed = False
    try:
        while True:
            elapsed = time.monotonic() - start
            if proc.poll() is None and not killed and elapsed >= delay:
                os.killpg(proc.pid, signal.SIGKILL)
                killed = True
            if proc.poll() is None and elapsed > limit_seconds:
                os.killpg(proc.pid, signal.SIGKILL)
                raise RuntimeError(f"{cmd[0]} still ran after {limit_seconds} s")
            wait = 0.05 if killed else max(0.0, min(0.05, delay - elapsed))
            ready, _, _ = select.select([master], [], [], wait)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # EIO: every writer has gone
                    chunk = b""
                if chunk:
                    out += chunk
                    continue
                if proc.poll() is not None:
                    break
            elif proc.poll() is not None:
                # Gone, and nothing left to read within a poll.
                ready, _, _ = select.select([master], [], [], 0)
                if not ready:
                    break
    finally:
        os.close(master)
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    return bytes(out), killed, proc.returncode


class Failure(Exception):
    pass


class KillTest:
    def __init__(self, args):
        self.binary = os.path.abspath(args.binary)
        self.work = os.path.abspath(args.work)
        self.rng = random.Random(args.seed)
        self.args = args
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.mark_scene = os.path.join(self.work, "mark.json")
        with open(self.mark_scene, "w") as f:
            f.write(MARK_SCENE)
        self.verify_script = os.path.join(self.work, "verify.scn")
        with open(self.verify_script, "w") as f:
            f.write("dump store\n")
        self.folder_index = 0
        self.new_folder()
        self.counts = {"bot": 0, "script": 0, "killed": 0, "ended": 0, "values": 0}

    # ---- the data folder and what is known of it -----------------------------

    def new_folder(self):
        self.folder_index += 1
        self.data = os.path.join(self.work, f"data{self.folder_index}")
        self.trials_here = 0
        self.known = {}  # the last verified read: key -> (kind, value)

    def max_level(self):
        kind_value = self.known.get("ValueMaxLevel")
        return kind_value[1] if kind_value else 0

    # ---- timing ----------------------------------------------------------------

    def calibrate(self):
        """How long a bot run takes: start-up, and each level. Measured on a
        folder of its own, uninterrupted, so the kills can be spread over the
        whole of a run on this machine (sanitizer builds are slower)."""
        folder = os.path.join(self.work, "calibrate")
        times = {}
        for last in (1, 11):
            shutil.rmtree(folder, ignore_errors=True)
            begin = time.monotonic()
            subprocess.run([self.binary, "--headless", "--autoplay", "--levels", f"1-{last}", "--data-dir", folder],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=600)
            times[last] = time.monotonic() - begin
        self.per_level = max(0.005, (times[11] - times[1]) / 10)
        self.startup = max(0.05, times[1] - self.per_level)
        begin = time.monotonic()
        self.verify(folder=folder)
        self.script_startup = time.monotonic() - begin
        shutil.rmtree(folder, ignore_errors=True)

    # ---- trials ----------------------------------------------------------------

    def bot_trial(self):
        reached = self.max_level()
        # Levels already open as often as new ones: replaying an old level
        # must not lower the highest level reached.
        first = self.rng.randint(1, min(LEVEL_COUNT, max(1, reached) + 8))
        last = min(LEVEL_COUNT, first + self.rng.randint(0, 30))
        expected = self.startup + (last - first + 1) * self.per_level
        delay = self.rng.uniform(0, expected * 1.1)
        cmd = [self.binary, "--headless", "--autoplay", "--levels", f"{first}-{last}", "--data-dir", self.data]
        out, killed, status = run_until_killed(cmd, delay, 60 + 20 * expected)
        done = max((int(m.group(1)) for m in PROGRESS.finditer(out)), default=0)
        raised = [int(m.group(1)) for m in RAISED.finditer(out)]
        if not killed and status != 0:
            raise Failure(f"bot {first}-{last} ended with status {status} without being killed:\n"
                          + out.decode(errors="replace")[-2000:])
        floor = max(raised + [first + done - 1 if done else 0])
        finished = list(range(first, first + done))
        when = f"killed after {delay:.2f} s" if killed else f"ran to its end before the kill due at {delay:.2f} s"
        what = f"bot --levels {first}-{last}, {when}, {done} finished"
        return what, killed, {"floor": floor, "finished": finished}

    def script_trial(self):
        base_kind = self.known.get("SoakSave")
        base = base_kind[1] if base_kind else 0
        lines = [f"scene {self.mark_scene}"]
        for j in range(base + 1, base + SAVES_PER_SCRIPT + 1):
            lines += [f"set int SoakSave {j}", f'set string SoakText "text-{j}"', f"set float SoakFloat {j}.5",
                      f"set pos SoakPos {j} {-j} 0.5", "save", "dump object SoakMark"]
        script = os.path.join(self.work, "save.scn")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        # The length of a script run is not known before: spread the kills
        # over what the last one took, at first a guess.
        expected = getattr(self, "script_seconds", self.script_startup + 1.0)
        delay = self.rng.uniform(0, expected * 1.1)
        cmd = [self.binary, "--headless", "--data-dir", self.data, "--scenario", script]
        begin = time.monotonic()
        out, killed, status = run_until_killed(cmd, delay, 120 + 10 * expected)
        if not killed:
            self.script_seconds = time.monotonic() - begin
            if status != 0:
                raise Failure(f"the saving script ended with status {status}:\n" + out.decode(errors="replace")[-2000:])
        marks = len(MARK_LINE.findall(out))
        when = f"killed after {delay:.2f} s" if killed else f"ran to its end before the kill due at {delay:.2f} s"
        what = f"script of {SAVES_PER_SCRIPT} saves, {when}, {marks} saves done"
        return what, killed, {"base": base, "done": base + marks, "begun": base + SAVES_PER_SCRIPT}

    # ---- checks ----------------------------------------------------------------

    def verify(self, folder=None):
        """The store as the game opens it, and as SQLite reads the file."""
        folder = folder or self.data
        before = set(os.listdir(folder)) if os.path.isdir(folder) else set()
        result = subprocess.run([self.binary, "--headless", "--data-dir", folder, "--scenario", self.verify_script],
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        err = result.stderr.decode(errors="replace")
        if result.returncode != 0:
            raise Failure(f"the game could not open the store (status {result.returncode}):\n{err}")
        aside = [n for n in os.listdir(folder) if ".corrupt-" in n and n not in before]
        if aside:
            raise Failure(f"the game moved the store aside as unreadable ({', '.join(aside)}):\n{err}")
        for line in err.splitlines():
            if line.startswith("[warning]") or line.startswith("[error]") or line.startswith("[critical]"):
                raise Failure(f"opening the store logged: {line}")
        try:
            dumped = json.loads(result.stdout)
        except json.JSONDecodeError as e:
            raise Failure(f"dump store printed no JSON ({e}): {result.stdout[:500]!r}")
        store = {key: (entry["kind"], entry["value"]) for key, entry in dumped.items()}

        db = sqlite3.connect(f"file:{os.path.join(folder, 'settings.db')}?mode=ro", uri=True)
        try:
            check = db.execute("PRAGMA integrity_check").fetchall()
            if check != [("ok",)]:
                raise Failure(f"SQLite's integrity check: {check}")
            rows = {key: (kind, value) for key, kind, value in db.execute("SELECT key, kind, value FROM settings")}
        finally:
            db.close()
        if set(rows) != set(store):
            raise Failure(f"the file holds other keys than the game read: only in the file "
                          f"{sorted(set(rows) - set(store))}, only read {sorted(set(store) - set(rows))}")
        for key, (kind, value) in store.items():
            file_kind, file_value = rows[key]
            same = (file_kind == kind and
                    (as_float32(file_value) == as_float32(value) if kind == "float" else file_value == value))
            if not same:
                raise Failure(f"{key}: the game read {kind} {value!r}, the file holds {file_kind} {file_value!r}")
        return store

    def check(self, store, trial_kind, facts):
        failures = []
        for key, (kind, value) in self.known.items():
            if key not in store:
                failures.append(f"{key} was saved ({kind} {value!r}) and is gone")
            elif store[key][0] != kind:
                failures.append(f"{key} was {kind}, now {store[key][0]}")

        def get(key, default=None):
            return store[key][1] if key in store else default

        level = get("ValueMaxLevel", 0)
        if level < self.max_level():
            failures.append(f"ValueMaxLevel is {level}, lower than {self.max_level()} read before")
        if trial_kind == "bot":
            if level < facts["floor"]:
                failures.append(f"ValueMaxLevel is {level}; the bot had reached level {facts['floor']}")
            for n in facts["finished"]:
                if get(f"ItemsLevel{n}") not in ("True", "False"):
                    failures.append(f"level {n} was finished, ItemsLevel{n} is {get(f'ItemsLevel{n}')!r}")
        for key, (kind, value) in store.items():
            if key.startswith("ItemsLevel") and value not in ("True", "False"):
                failures.append(f"{key} is {value!r}")
            if key.startswith("ItemsLevel") and self.known.get(key, (None, None))[1] == "True" and value != "True":
                failures.append(f"{key} was True and is {value!r}")
        counts = sum(v for k, (kind, v) in store.items() if k.startswith("ItemsCountLevel"))
        if get("DiamondTotal", 0) != counts:
            failures.append(f"DiamondTotal is {get('DiamondTotal', 0)}, the levels' diamonds add up to {counts}")

        j = get("SoakSave", 0)
        if j:
            expected = {"SoakText": f"text-{j}", "SoakFloat": j + 0.5, "SoakPos": position_text(j, -j, 0.5)}
            for key, value in expected.items():
                if get(key) != value:
                    failures.append(f"{key} is {get(key)!r}, but SoakSave is {j} (one save wrote {value!r} with it)")
        elif any(k in store for k in ("SoakText", "SoakFloat", "SoakPos")):
            failures.append("script values are stored without SoakSave")
        if trial_kind == "script" and not facts["done"] <= j <= facts["begun"]:
            failures.append(f"SoakSave is {j}: the script had finished save {facts['done']} and begun "
                            f"at most {facts['begun']}")
        self.counts["values"] += len(store)
        return failures

    # ---- the run ---------------------------------------------------------------

    def run(self):
        self.calibrate()
        print(f"kill test: bot start-up {self.startup:.2f} s, {self.per_level * 1000:.0f} ms a level; "
              f"{self.args.trials} trials", flush=True)
        failed = 0
        for trial in range(1, self.args.trials + 1):
            if self.trials_here >= TRIALS_PER_FOLDER or self.max_level() >= LEVEL_COUNT - 5:
                self.new_folder()
            self.trials_here += 1
            kind = "bot" if self.rng.random() < 0.6 else "script"
            self.counts[kind] += 1
            what = kind
            try:
                what, killed, facts = self.bot_trial() if kind == "bot" else self.script_trial()
                self.counts["killed" if killed else "ended"] += 1
                store = self.verify()
                failures = self.check(store, kind, facts)
                if failures:
                    raise Failure("\n".join(failures))
                self.known = store
            except (Failure, RuntimeError, subprocess.SubprocessError) as e:
                failed += 1
                kept = os.path.join(self.work, f"failed-trial{trial}")
                if os.path.isdir(self.data):
                    shutil.copytree(self.data, kept, dirs_exist_ok=True)
                print(f"trial {trial} FAILED ({what}; data folder kept in {kept}):\n  "
                      + str(e).replace("\n", "\n  "), flush=True)
                self.new_folder()
                continue
            if self.args.verbose:
                print(f"trial {trial}: {what}; {len(store)} values, ValueMaxLevel {self.max_level()}", flush=True)
        c = self.counts
        print(f"kill test: {self.args.trials} trials ({c['bot']} bot, {c['script']} script; {c['killed']} killed, "
              f"{c['ended']} ran to their end), {c['values']} saved values checked, {self.folder_index} data folders")
        print(f"kill test: {self.args.trials - failed} passed, {failed} failed")
        return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the game (build/tumblepaw)")
    parser.add_argument("--work", required=True, help="a folder for the data folders (emptied first)")
    parser.add_argument("--trials", type=int, default=300)
    parser.add_argument("--seed", type=int, default=None, help="seed of the kill times (default: random)")
    parser.add_argument("--verbose", action="store_true", help="a line for every trial")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    print(f"kill test: seed {args.seed} (--seed {args.seed} repeats the same choices)", flush=True)
    return KillTest(args).run()


if __name__ == "__main__":
    sys.exit(main())
