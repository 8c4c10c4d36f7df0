#!/usr/bin/env python3
"""24 simulated hours through vormel-sim: at full power, and after a main coolant pump trip.

Each run must end normally at the end of its time, still running, with nothing in the fault
log, no value NaN or infinite and every message from the message table (the soak's checks).
Prints per run the wall time, simulated seconds per second of wall time and CPU time, and the
peak resident memory of vormel-sim.

  scripts/long-runs [--hours H]   (or VORMEL_SIM=build/bin/vormel-sim python3 bench/long_runs.py)
"""

import argparse
import csv
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "tools"))
import soak  # noqa: E402  (its checks of a run)

RUNS = {"full power": "", "pump trip at 120 s": "120 1021\n"}


def long_run(name, script_text, seconds, matcher):
    with tempfile.TemporaryDirectory(prefix="long-run-") as work:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as out:
            out.write(script_text)
        messages = os.path.join(work, "messages.txt")
        csv_file = os.path.join(work, "run.csv")
        errors_file = os.path.join(work, "stderr.txt")
        start = time.monotonic()
        with open(csv_file, "wb") as out, open(errors_file, "wb") as errors:
            process = subprocess.Popen(
                [soak.SIM, "--seconds", str(seconds), "--script", script, "--every", "60",
                 "--messages", messages],
                stdout=out, stderr=errors, env=dict(os.environ, VORMEL_LOG_DIR=work))
            # The resources of this run alone.
            _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
        returncode = os.waitstatus_to_exitcode(status)
        with open(errors_file, errors="replace") as file:
            stderr = file.read()
        problems = []
        if returncode != 0 or stderr:
            problems.append(f"vormel-sim ended with {returncode}: {stderr[-2000:]}")
        faults = os.path.join(work, "vormel-sim.ERR")
        if os.path.exists(faults) and os.path.getsize(faults):
            problems.append("faults logged: " + open(faults, errors="replace").read()[-2000:])
        with open(csv_file, encoding="utf-8") as file:
            rows = list(csv.DictReader(file))
        with open(messages, encoding="utf-8") as file:
            lines = file.read().splitlines()
        soak.check_trajectory(rows, problems)
        soak.check_messages(lines, matcher, problems)
        ended = soak.check_end(rows, lines, seconds, None, set(), problems)
        if ended != "the hour":
            problems.append(f"the run was ended by {ended}")
        cpu = usage.ru_utime + usage.ru_stime
        print(f"{name}: {seconds} s simulated in {wall:.1f} s wall, {cpu:.1f} s CPU: "
              f"{seconds / wall:.0f} simulated s per s ({seconds / cpu:.0f} per CPU s); "
              f"peak resident memory {usage.ru_maxrss / 1024:.1f} MiB; {len(lines)} messages",
              flush=True)
        for problem in problems[:5]:
            print("  FAULT:", problem)
        return not problems


def main():
    parser = argparse.ArgumentParser(prog="scripts/long-runs",
                                     description=__doc__.split("\n\n")[0])
    parser.add_argument("--hours", type=float, default=24,
                        help="simulated hours of each run (default 24)")
    args = parser.parse_args()
    seconds = int(args.hours * 3600)
    matcher = soak.message_matcher(soak.schema()["messages"])
    results = [long_run(name, script, seconds, matcher) for name, script in RUNS.items()]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
