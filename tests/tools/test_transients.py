"""Whole transients replayed with vormel-sim, checked the way a plant engineer reads them.

    VORMEL_SIM=<vormel-sim> python3 test_transients.py
"""

import csv
import io
import os
import subprocess
import tempfile
import unittest

SIM = os.environ["VORMEL_SIM"]


def run(seconds, script=""):
    """The CSV rows and the messages (message number, sound number, text) of a run."""
    with tempfile.TemporaryDirectory() as directory:
        script_path = os.path.join(directory, "script.txt")
        messages_path = os.path.join(directory, "messages.txt")
        with open(script_path, "w") as file:
            file.write(script)
        result = subprocess.run(
            [SIM, "--seconds", str(seconds), "--script", script_path, "--messages", messages_path],
            capture_output=True, text=True, timeout=120, check=True)
        with open(messages_path, encoding="utf-8") as file:
            messages = [line.rstrip("\n").split("\t")[1:] for line in file]
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    return rows, [(int(number), int(sound), text) for number, sound, text in messages]


def after(rows, seconds):
    return [row for row in rows if int(row["CalcTimeMs"]) > seconds * 1000]


def span(rows, column, scale=1.0):
    values = [float(row[column]) / scale for row in rows]
    return min(values), max(values)


class TransientsTest(unittest.TestCase):
    # An hour from the initial state shall hold the unit at full power with no fault and no
    # message but the start of the run.
    def test_steady_hour(self):
        rows, messages = run(3600)
        self.assertEqual(messages, [(999999, 999999, "Start běhu simulace")])
        held = after(rows, 120)
        # The limits as the front end shows the values: rounded to the digits given.
        limits = {  # column: (scale, digits, low, high)
            "ReactorPower": (1e9, 2, 3.00, 3.02),
            "PressurePO": (1e6, 2, 15.73, 15.74),
            "LevelKO": (1, 2, 8.75, 8.77),
            "LevelPG": (1, 2, 2.53, 2.57),
            "PressureHPK": (1e6, 2, 6.28, 6.32),
            "PowerElNet": (1e6, 0, 970, 975),
        }
        for column, (scale, digits, low, high) in limits.items():
            lowest, highest = span(held, column, scale)
            self.assertGreaterEqual(round(lowest, digits), low, column)
            self.assertLessEqual(round(highest, digits), high, column)
        for row in held:
            self.assertEqual([row[f"RodGroupPosition{g}"] for g in range(1, 6)],
                             ["350", "350", "350", "350", "250"])
        self.assertEqual(rows[-1]["StateText"], "Running")

    # A main coolant pump that stops shall bring the limitation causes of the lost pump and
    # the hot leg, drive rod group 5 in, and let the power settle near the three-pump limit.
    def test_coolant_pump_trip(self):
        rows, messages = run(600, "120 1021\n")
        sounds = [sound for _, sound, _ in messages]
        for cause in (3, 14, 15):
            self.assertIn(200 + cause, sounds)
        self.assertNotIn(309, sounds)
        settled = after(rows, 400)
        low, high = span(settled, "ReactorPower", 1e9)
        self.assertGreater(low, 2.2)
        self.assertLess(high, 2.4)
        self.assertEqual(settled[-1]["PumpsRunning0"], "3")
        self.assertLess(int(settled[-1]["RodGroupPosition5"]), 250)
        self.assertEqual(settled[-1]["StateText"], "Running")

    # The turbine protection button shall close the stop valves and open the breaker with
    # messages 303 and 305, the steam dumps taking the steam.
    def test_turbine_protection_button(self):
        rows, messages = run(300, "120 2111\n")
        numbers = [number for number, _, _ in messages]
        self.assertIn((999999, 253, "Ochrana turbíny:  Tlačítko ochrany turbogenerátoru"), messages)
        self.assertLess(numbers.index(303), numbers.index(305))
        tripped = after(rows, 130)
        for row in tripped:
            self.assertEqual((row["StopValvesOpen"], row["BreakerClosed"]), ("false", "false"))
            self.assertEqual(float(row["FlowTurbine"]), 0)
            self.assertGreater(float(row["FlowPSK"]) + float(row["FlowPSA"]), 0)
        self.assertLessEqual(float(rows[-1]["ReactorPower"]), 1.2e9)

    # Limitation button D shall drive every rod group in and end the run with message 309.
    def test_limitation_button_d(self):
        rows, messages = run(600, "60 1073\n")
        self.assertEqual(messages[-1], (309, 309, ""))
        last = rows[-1]
        self.assertEqual(last["StateText"], "Stopped")
        self.assertEqual([last[f"RodGroupPosition{g}"] for g in range(1, 6)], ["0"] * 5)
        self.assertLess(int(last["CalcTimeMs"]), 63000)


if __name__ == "__main__":
    unittest.main()
