#!/usr/bin/env python3
"""Randomised operator soak: whole runs of the real calculation cycle under random but
reproducible operator command sequences.

For each seed a script of operator commands is drawn (every plant command, every mode, pumps
stopped and started, the limitation buttons, speed and sounds; some runs end with a pause, a
stop or button D) and run for an hour of simulated time through vormel-sim, and through
vormel-item-texts for the texts the server publishes. A seed passes when
  - both programs end normally and nothing is written to the fault log;
  - no value of the trajectory is NaN or infinite;
  - every line of every published item reads as its type in the schema says;
  - every operator message is made of texts of the message table;
  - the run ends as the commands say: at the end of the hour, at the pause, stop or button D
    of the script, at the limitation system's group D, or where the plant left the model's
    range (the documented stop, the only line the fault log may then hold).
A failing seed is printed with the command that replays it.

  soak.py [--seeds N] [--first S] [--seconds T] [--jobs J] [--keep DIR]

VORMEL_SIM and ITEM_TEXTS name the programs (else they are looked up on the PATH).
"""

import argparse
import collections
import concurrent.futures
import csv
import io
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

SIM = os.environ.get("VORMEL_SIM", "vormel-sim")
ITEM_TEXTS = os.environ.get("ITEM_TEXTS", "vormel-item-texts")

PAUSE, STOP, BUTTON_D = 10011, 10012, 1073
# Commands never drawn at random: the run's own (start, pause, stop, close) and button D,
# which end or restart the run; the ending ones are drawn separately.
NOT_DRAWN = {10010, PAUSE, STOP, 10013, BUTTON_D}
PUMPS = [1020, 1021, 2000, 2001, 2010, 2011, 3000, 3001]
# A run is judged ended by a command this long after the command's time at most (the command
# is posted at the next per-second hand-over and carried out by the next step).
END_SLACK_MS = 3000

ITEM_PATTERNS = {
    "integer": re.compile(r"-?\d+"),
    "flag": re.compile(r"true|false"),
    "datetime": re.compile(r"(\d\d\.\d\d\.\d{4} )?\d\d:\d\d:\d\d(\.\d{3})?"),
}
# The stop of a run whose plant left the model's range (docs/instructor.md): the fault log's
# line, and the operator's message of this number (its text with the quantity and value).
RANGE_STOP = re.compile(r"Model range exceeded: \w+ = -?[0-9.]+(e[-+]?[0-9]+)? \S+")
RANGE_STOP_MESSAGE = 310
STEP_TIME = re.compile(r"\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d")


def schema():
    return json.loads(subprocess.run([SIM, "--schema"], check=True, capture_output=True).stdout)


def draw_script(seed, seconds, commands):
    """The commands of one seed as (time, command) pairs, and the time of the ending command."""
    rng = random.Random(seed)
    drawn = [c for c in commands if c not in NOT_DRAWN]
    script = []
    for _ in range(rng.randint(20, 150)):
        time = round(rng.uniform(1, seconds), 1)
        kind = rng.random()
        if kind < 0.15:  # a pump stopped, and often started again a little later
            pump = rng.choice(PUMPS[1::2])
            script.append((time, pump))
            if rng.random() < 0.7:
                script.append((round(time + rng.uniform(5, 300), 1), pump - 1))
        elif kind < 0.35:  # a valve or the rods moved several steps
            command = rng.choice(drawn)
            for step in range(rng.randint(2, 12)):
                script.append((round(time + step, 1), command))
        else:
            script.append((time, rng.choice(drawn)))
    end = None
    if rng.random() < 0.25:
        end = round(rng.uniform(60, seconds - 60), 1)
        script.append((end, rng.choice([PAUSE, STOP, BUTTON_D])))
    script = [(t, c) for t, c in script if t < seconds and (end is None or t <= end)]
    return sorted(script, key=lambda entry: entry[0]), end


def text_pattern(text):
    """A table text as a pattern: its printf placeholders stand for any value."""
    parts = re.split(r"%[-+ #0]*\d*(?:\.\d+)?[sdfgeu]", text)
    return re.compile(r".*?".join(re.escape(part) for part in parts))


def message_matcher(table):
    """Whether a message (number, sound, text) is the table's: a numbered message is one of the
    table's, sent with no text or its own; a message sent as text comes with the number of
    its table text (as its sound), which the text holds, framed as the limitation system, the
    protections or the mode checks frame it; else the text is one of the table's."""
    patterns = {m["id"]: text_pattern(m["text"]["cs"]) for m in table}
    none = 999999

    def matches(number, sound, text):
        if number != none:
            return number in patterns and (text == "" or patterns[number].fullmatch(text))
        if sound in patterns:
            return bool(patterns[sound].search(text))
        return any(pattern.fullmatch(text) for pattern in patterns.values())

    return matches


def check_trajectory(rows, problems):
    for row in rows:
        for name, value in row.items():
            if value.lower() in ("nan", "-nan", "inf", "-inf", "infinity", "-infinity"):
                problems.append(f"{name} is {value} at {row['CalcTimeMs']} ms")
                return


def check_items(texts, items, problems):
    lines_of = {item["item"]: item["lines"] for item in items}
    current, lines = None, []

    def check(item, lines):
        if item == "VormelDdeServerCmdItem":
            if len(lines) != 1 or not STEP_TIME.fullmatch(lines[0]):
                problems.append(f"{item} reads {lines!r}")
            return
        expected = lines_of[item]
        if len(lines) != len(expected):
            problems.append(f"{item} has {len(lines)} lines, not {len(expected)}")
            return
        for line, text in zip(expected, lines):
            if not line_formats(line["type"], text):
                problems.append(f"{item} line {line['line']} ({line['name']}) reads {text!r}")
                return

    names = set(lines_of) | {"VormelDdeServerCmdItem"}
    for text in texts.split("\n"):
        if text in names:
            if current:
                check(current, lines)
            current, lines = text, []
        else:
            lines.append(text.removesuffix("\r"))
    if current:
        check(current, lines[:-1] if lines and lines[-1] == "" else lines)


def line_formats(kind, text):
    if kind == "real":
        try:
            return math.isfinite(float(text))
        except ValueError:
            return False
    if kind in ITEM_PATTERNS:
        return bool(ITEM_PATTERNS[kind].fullmatch(text))
    if kind == "message":
        return len(text) >= 33 and text[:33].replace(" ", "").replace(":", "").replace(".", "").isdigit()
    return text.isprintable()


def check_messages(messages, matcher, problems):
    for line in messages:
        fields = line.split("\t")
        if len(fields) != 4 or not matcher(int(fields[1]), int(fields[2]), fields[3]):
            problems.append(f"message not in the table: {line!r}")


def check_end(rows, messages, seconds, end, limitation_d, problems):
    """How the run ended: at the hour, or at the first of the script's end, the limitation
    system's group D and a stop at the model's range; a problem when it ended otherwise."""
    last = rows[-1]
    end_ms = int(last["CalcTimeMs"])
    running = last["StateText"] == "Running"
    stops = [(end * 1000, "the script")] if end is not None else []
    for message in messages:
        fields = message.split("\t")
        if limitation_d & {int(field) for field in fields[1:3]}:
            stops.append((int(fields[0]), "group D"))
        elif int(fields[2]) == RANGE_STOP_MESSAGE:
            stops.append((int(fields[0]), "the model's range"))
    if not stops:
        if not running or not seconds * 1000 <= end_ms < seconds * 1000 + 1000:
            problems.append(f"the run should go on to {seconds} s but ends at {end_ms} ms "
                            f"({last['StateText']})")
        return "the hour"
    at, kind = min(stops)
    if running or not at <= end_ms <= at + END_SLACK_MS:
        problems.append(f"{kind} stops the run at {at} ms, but it ends at {end_ms} ms")
    return kind


def soak(seed, seconds, facts, keep):
    schema_, matcher, limitation_d = facts
    codes = [c["code"] for c in schema_["commands"]]
    script, end = draw_script(seed, seconds, codes)
    with tempfile.TemporaryDirectory(prefix=f"soak{seed}-") as work:
        work = keep or work
        os.makedirs(work, exist_ok=True)
        script_file = os.path.join(work, f"seed{seed}.txt")
        with open(script_file, "w") as out:
            out.writelines(f"{t} {c}\n" for t, c in script)
        env = dict(os.environ, VORMEL_LOG_DIR=work)
        problems = []
        ended = None
        sim = subprocess.run(
            [SIM, "--seconds", str(seconds), "--script", script_file, "--messages",
             os.path.join(work, "messages.txt")],
            capture_output=True, env=env, timeout=600)
        texts = subprocess.run([ITEM_TEXTS, str(seconds), script_file], capture_output=True,
                               env=env, timeout=600)
        for name, run in (("vormel-sim", sim), ("vormel-item-texts", texts)):
            if run.returncode != 0 or run.stderr:
                problems.append(f"{name} ended with {run.returncode}: "
                                f"{run.stderr.decode(errors='replace')[-2000:]}")
        faults = os.path.join(work, "vormel-sim.ERR")
        if os.path.exists(faults):
            with open(faults, errors="replace") as file:
                logged = [line for line in file.read().splitlines()
                          if line and not RANGE_STOP.search(line)]
            if logged:
                problems.append("faults logged: " + "\n".join(logged)[-2000:])
        if not problems:
            rows = list(csv.DictReader(io.StringIO(sim.stdout.decode())))
            with open(os.path.join(work, "messages.txt"), encoding="utf-8") as file:
                messages = file.read().splitlines()
            check_trajectory(rows, problems)
            check_items(texts.stdout.decode(), schema_["items"], problems)
            check_messages(messages, matcher, problems)
            ended = check_end(rows, messages, seconds, end, limitation_d, problems)
    return seed, len(script), problems, ended


def main():
    parser = argparse.ArgumentParser(prog="scripts/soak", description=__doc__.split("\n\n")[0])
    parser.add_argument("--seeds", type=int, default=3, help="how many seeds to run (default 3)")
    parser.add_argument("--first", type=int, default=1, help="the first seed (default 1)")
    parser.add_argument("--seconds", type=int, default=3600,
                        help="simulated seconds of each run (default 3600)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="runs at once (default: one per CPU)")
    parser.add_argument("--keep", help="keep the files of the (single) seed in this folder")
    args = parser.parse_args()

    schema_ = schema()
    table = schema_["messages"]
    limitation_d = {m["id"] for m in table if m["class"] == "limitation-D"}
    facts = (schema_, message_matcher(table), limitation_d)
    seeds = range(args.first, args.first + args.seeds)
    failed = []
    ends = collections.Counter()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for seed, count, problems, ended in pool.map(
                lambda s: soak(s, args.seconds, facts, args.keep), seeds):
            if ended:
                ends[ended] += 1
            if problems:
                failed.append(seed)
                print(f"seed {seed} FAILED ({count} commands):", *problems[:5], sep="\n  ")
                print(f"  replay: scripts/soak --first {seed} --seeds 1 "
                      f"--seconds {args.seconds} --keep soak-{seed}")
    print(f"soak: {len(seeds) - len(failed)} of {len(seeds)} seeds passed, "
          f"{args.seconds} s of simulated time each; ended by "
          + ", ".join(f"{kind}: {n}" for kind, n in sorted(ends.items())))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
