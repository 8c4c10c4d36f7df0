"""Instructor commands in vormel-sim scripts, run as whole programs.

A snapshot shall hold everything the next simulated second depends on: 600 s in one go equal,
row for row, 300 s that end with a save followed by a fresh process started from it. A damaged,
truncated, foreign or newer snapshot shall be refused before anything is simulated. A backtrack
shall go back to its point and the run shall go on exactly as it went from there the first
time.

    VORMEL_SIM=<vormel-sim> python3 test_instructor_scripts.py
"""

import csv
import io
import os
import re
import subprocess
import tempfile
import unittest
import zlib

SIM = os.environ["VORMEL_SIM"]
SHIPPED = os.environ["VORMEL_SNAPSHOTS"]  # the shipped initial conditions

# Activity on both sides of the save: a coolant pump trip (limitation causes with their delay
# timers, pump run-down), a leak ramping up across the save, a pump start after it.
BEFORE_SAVE = "120 1021\n250 @malf leak 20 100\n"
AFTER_SAVE = "400 1020\n"


class Sim:
    def __init__(self, directory):
        self.directory = directory
        self.env = dict(os.environ, XDG_DATA_HOME=os.path.join(directory, "data"))

    def run(self, *args, script=None, check=True):
        command = [SIM, *args]
        if script is not None:
            path = os.path.join(self.directory, "script.txt")
            with open(path, "w") as file:
                file.write(script)
            command += ["--script", path]
        result = subprocess.run(command, cwd=self.directory, env=self.env, capture_output=True,
                                text=True, timeout=120)
        if check and result.returncode != 0:
            raise AssertionError(f"{command}: exit {result.returncode}: {result.stderr}")
        return result

    def rows(self, *args, script=None):
        return list(csv.reader(io.StringIO(self.run(*args, script=script).stdout)))

    def snapshot(self, name):
        return os.path.join(self.directory, "data", "vormel", "snapshots", name + ".snapshot")


class InstructorScripts(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.sim = Sim(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def test_save_and_start_from_equals_one_run(self):
        whole = self.sim.rows("--seconds", "600", script=BEFORE_SAVE + AFTER_SAVE)
        first = self.sim.rows("--seconds", "300", script=BEFORE_SAVE + "300 @save half\n")
        second = self.sim.rows("--from", "half", "--seconds", "600", script=AFTER_SAVE)
        self.assertEqual(first[0], second[0], "the same columns")
        self.assertGreater(len(second), 290)
        self.assertEqual(first + second[1:], whole)
        # The save itself changes nothing: the rows up to it are the whole run's.
        self.assertEqual(first, whole[:len(first)])

    def test_start_from_a_path(self):
        self.sim.run("--seconds", "100", script="100 @save ic\n")
        path = os.path.join(self.tmp.name, "copied.snapshot")
        with open(self.sim.snapshot("ic"), "rb") as source, open(path, "wb") as target:
            target.write(source.read())
        by_name = self.sim.rows("--from", "ic", "--seconds", "160")
        by_path = self.sim.rows("--from", path, "--seconds", "160")
        self.assertEqual(by_name, by_path)
        self.assertGreater(int(by_name[1][0]), 100000, "rows go on at the snapshot's time")

    def test_bad_snapshots_are_refused(self):
        self.sim.run("--seconds", "30", script="30 @save good\n")
        with open(self.sim.snapshot("good"), "rb") as file:
            good = file.read()
        cases = {
            "flipped digit": (good.replace(b"ReactorPower = 0x", b"ReactorPower = 0y", 1),
                              "damaged"),
            "cut short": (good[: len(good) // 2], "truncated"),
            "no line end": (good[:-1], "truncated"),
            "foreign": (b"[snapshot]\nReactorPower = 1\n", "not a Vormel snapshot"),
            "empty": (b"", "not a Vormel snapshot"),
            "newer": (good.replace(b"version = 1\n", b"version = 2\n", 1), "newer"),
        }
        for name, (text, reason) in cases.items():
            with self.subTest(case=name):
                path = os.path.join(self.tmp.name, "bad.snapshot")
                with open(path, "wb") as file:
                    file.write(text)
                csv_path = os.path.join(self.tmp.name, "bad.csv")
                result = self.sim.run("--from", path, "--csv", csv_path, check=False)
                self.assertEqual(result.returncode, 2)
                self.assertIn(reason, result.stderr)
                self.assertFalse(os.path.exists(csv_path), "nothing was simulated")
        result = self.sim.run("--from", "missing", check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no snapshot file", result.stderr)

    def test_backtrack_goes_on_as_from_its_point(self):
        plain = self.sim.rows("--seconds", "400", script="100 @malf pzr-relief 5 20\n")
        again = self.sim.rows("--seconds", "400",
                              script="100 @malf pzr-relief 5 20\n300 @backtrack 130\n")
        times = [int(row[0]) for row in again[1:]]
        back = next(k for k in range(1, len(times)) if times[k] < times[k - 1])
        self.assertEqual(again[: back + 1], plain[: back + 1], "unchanged up to the backtrack")
        point = times[back - 1]
        self.assertGreaterEqual(times[back], 120000)
        self.assertLess(times[back], 122000, "back to the point recorded at 120 s")
        # From the point on the run repeats itself, malfunction and all, row for row.
        start = next(k for k, row in enumerate(plain) if k and int(row[0]) == times[back])
        repeated = again[back + 1:]
        self.assertEqual(repeated, plain[start:start + len(repeated)])
        self.assertGreater(point, 300000)

    def test_shipped_initial_conditions(self):
        names = sorted(name for name in os.listdir(SHIPPED) if name.endswith(".snapshot"))
        self.assertEqual(names, ["full-power.snapshot", "hot-standby.snapshot",
                                 "power-75.snapshot", "three-coolant-pumps.snapshot"])
        for name in names:
            with self.subTest(snapshot=name):
                path = os.path.join(SHIPPED, name)
                with open(path) as file:
                    start = next(float(line.split(" = ")[1]) for line in file
                                 if line.startswith("sim-time = "))
                rows = self.sim.rows("--from", path, "--seconds", str(start + 120))
                self.assertEqual(len(rows), 121)
                self.assertEqual({row[rows[0].index("StateText")] for row in rows[1:]},
                                 {"Running"})
        # The start state goes on as a run from the beginning does.
        plain = self.sim.rows("--seconds", "121")
        full = self.sim.rows("--from", os.path.join(SHIPPED, "full-power.snapshot"),
                             "--seconds", "121")
        self.assertEqual(full[1:], plain[2:])

    def test_time_past_2_31_ms_goes_on(self):
        # The full-power snapshot moved to 2147480 s, 3.6 s before 2^31 ms (24.9 days): the
        # time goes on past it without wrapping, and a save there loads again.
        with open(os.path.join(SHIPPED, "full-power.snapshot"), "rb") as file:
            text = file.read().decode()
        start = 2147480.0
        body = "".join(line for line in text.splitlines(keepends=True)
                       if not line.startswith("checksum = "))
        body = re.sub(r"(?m)^sim-time = .*$", f"sim-time = {start:.3f}", body)
        body = re.sub(r"(?m)^SimTime = .*$", f"SimTime = {start.hex()}", body)
        path = os.path.join(self.tmp.name, "late.snapshot")
        with open(path, "w") as file:
            file.write(body + "checksum = %08x\n" % zlib.crc32(body.encode()))
        rows = self.sim.rows("--from", path, "--seconds", "2147490",
                             script="2147486 @save later\n")
        times = [int(row[0]) for row in rows[1:]]
        self.assertEqual(times, sorted(times), "the time only goes forward")
        self.assertEqual(times[0], 2147481000)
        self.assertGreaterEqual(times[-1], 2147490000)
        self.assertLess(times[-1], 2147491000)
        with open(self.sim.snapshot("later")) as file:
            self.assertIn("sim-time = 2147486.", file.read())
        again = self.sim.rows("--from", "later", "--seconds", "2147488")
        later = [int(row[0]) for row in again[1:]]
        self.assertEqual(len(later), 2, later)
        self.assertTrue(2147486000 < later[0] < later[1] < 2147489000, later)

    def test_refused_commands_are_told(self):
        result = self.sim.run("--seconds", "20", script="10 @load nothing\n", check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("line 1", result.stderr)
        self.assertIn("no snapshot file", result.stderr)
        bad = self.sim.run("--seconds", "20", script="10 @malf leak 500\n", check=False)
        self.assertEqual(bad.returncode, 2)
        self.assertIn("0..200 kg/s", bad.stderr)

    def test_clear_of_what_is_not_set_is_refused_before_the_run(self):
        # What the script and the start say is known before the run: refused as a bad line,
        # with nothing simulated; after a backtrack it is told when it comes due.
        cases = [
            ("5 @clear leak\n", 2, "line 1: leak is not set"),
            ("5 @malf leak 20\n# later\n9 @clear leak\n12 @clear leak\n", 2,
             "line 4: leak is not set"),
            ("5 @malf rod-stuck 2\n9 @clear rod-stuck 3\n", 2, "line 2: rod-stuck 3 is not set"),
            ("5 @malf rcp-trip\n9 @clear rcp-trip\n", 2, "line 2: rcp-trip is not set"),
            ("5 @malf leak 20 10\n9 @clear leak\n", 0, ""),
            ("5 @malf rcp-trip\n5 @clear rcp-trip\n", 0, ""),
            ("5 @malf leak 20\n9 @clear leak\n12 @backtrack 5\n15 @clear leak\n", 1,
             "leak is not set"),
        ]
        for script, code, told in cases:
            with self.subTest(script=script):
                csv_path = os.path.join(self.tmp.name, "clear.csv")
                result = self.sim.run("--seconds", "20", "--csv", csv_path,
                                      "--backtrack-every", "1", script=script, check=False)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(told, result.stderr)
                self.assertEqual(os.path.exists(csv_path), code != 2)
        # A malfunction the start snapshot holds is set from the start.
        self.sim.run("--seconds", "30", script="10 @malf sg-relief 50\n20 @save relief\n")
        self.sim.run("--from", "relief", "--seconds", "40", script="30 @clear sg-relief\n")

    def test_only_regular_files_are_read(self):
        # A FIFO in the snapshot folder, or given as the start, never makes vormel-sim wait.
        self.sim.run("--seconds", "5", script="5 @save good\n")
        fifo = self.sim.snapshot("fifo")
        os.mkfifo(fifo)
        os.symlink(fifo, self.sim.snapshot("link"))
        self.assertEqual(len(self.sim.rows("--seconds", "3")), 4)
        for start in ("fifo", "link", fifo):
            with self.subTest(start=start):
                result = self.sim.run("--from", start, check=False)
                self.assertEqual(result.returncode, 2)
                self.assertIn("is not a regular file", result.stderr)
        told = self.sim.run("--seconds", "8", script="5 @load fifo\n", check=False)
        self.assertEqual(told.returncode, 1)
        self.assertIn("is not a regular file", told.stderr)

    def test_snapshot_values_beyond_the_model_are_refused(self):
        # A value the checksum covers but the model cannot compute with: refused naming it.
        with open(os.path.join(SHIPPED, "full-power.snapshot")) as file:
            text = file.read()
        cases = {
            "PressurePO": ("inf", "PressurePO is not a finite number"),
            "ReactorPower": ("1e4000", "ReactorPower is too large"),
            "LevelKO": ("-3", "LevelKO is outside the model's range"),
            "Regulators[0].Position": ("500", "Regulators[0].Position is outside"),
            "RcpCount": ("99", "RcpCount is outside"),
            "sim-time": ("-5", "sim-time must be a number of seconds >= 0"),
        }
        for name, (value, reason) in cases.items():
            with self.subTest(quantity=name):
                body = "".join(line for line in text.splitlines(keepends=True)
                               if not line.startswith("checksum = "))
                body = re.sub(rf"(?m)^{re.escape(name)} = .*$", f"{name} = {value}", body)
                path = os.path.join(self.tmp.name, "beyond.snapshot")
                with open(path, "w") as file:
                    file.write(body + "checksum = %08x\n" % zlib.crc32(body.encode()))
                result = self.sim.run("--from", path, "--seconds", "5", check=False)
                self.assertEqual(result.returncode, 2)
                self.assertIn(reason, result.stderr)
                self.assertEqual(result.stdout, "", "nothing was simulated")


if __name__ == "__main__":
    unittest.main()
