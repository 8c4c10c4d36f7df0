"""vormel-sim --schema describes what the server publishes and accepts (format 2, docs/dde.md), and
agrees with the CSV, with the command tables of docs/server.md and with the message table.

    VORMEL_SIM=<vormel-sim> SERVER_MD=<docs/server.md> python3 test_schema.py
"""

import csv
import io
import json
import os
import re
import subprocess
import tempfile
import unittest

SIM = os.environ["VORMEL_SIM"]
SERVER_MD = os.environ["SERVER_MD"]

ITEMS = ["ItemBlockPO", "ItemBlockSO", "ItemBlockTO", "ItemBlockControl", "CalculateTime",
         "RealTime", "SrvMsg", "CalcTimeMs", "ItemBlockOthers"]
TYPES = {"real", "integer", "flag", "text", "datetime", "message"}
CLASSES = {"protection", "limitation-D", "limitation-A", "limitation-B", "limitation-C",
           "automatic", "information"}


def schema():
    result = subprocess.run([SIM, "--schema"], capture_output=True, timeout=60, check=True)
    return json.loads(result.stdout.decode("utf-8"))


def csv_header():
    result = subprocess.run([SIM, "--seconds", "0"], capture_output=True, text=True, timeout=60,
                            check=True)
    return next(csv.reader(io.StringIO(result.stdout)))


def csv_rows(seconds, script=None):
    """The rows of a run from the full-power start, with the commands of script ("<s> <code>"
    lines) given."""
    with tempfile.TemporaryDirectory() as scratch:
        command = [SIM, "--seconds", str(seconds)]
        if script:
            path = os.path.join(scratch, "script.txt")
            with open(path, "w", encoding="utf-8") as file:
                file.write(script)
            command += ["--script", path]
        result = subprocess.run(command, capture_output=True, text=True, timeout=120, check=True,
                                env=dict(os.environ, VORMEL_LOG_DIR=scratch))
    return list(csv.DictReader(io.StringIO(result.stdout)))


class Judge:
    """A row of the CSV judged against the limits as docs/dde.md says a front end does: each
    quantity in its text's unit (derived ones computed), a limit counted only while its
    onlyWhile conditions hold, beyond it past its threshold, near it past its warning."""

    def __init__(self, schema):
        self.lines = {line["name"]: line for item in schema["items"] for line in item["lines"]}
        self.derived = {quantity["name"]: quantity for quantity in schema["derived"]}
        self.quantities = schema["quantities"]

    def value(self, row, name):
        if name in self.derived:
            quantity = self.derived[name]
            return quantity["factor"] * sum(weight * self.value(row, input) for input, weight
                                            in zip(quantity["inputs"], quantity["weights"]))
        return float(row[name]) / self.lines[name]["csvScale"]

    @staticmethod
    def past(value, threshold, direction):
        return value > threshold if direction == "high" else value < threshold

    def states(self, row):
        """(state, quantity, limit number) for every limit a value is near or beyond."""
        found = []
        for quantity in self.quantities:
            for limit in quantity["limits"]:
                if not all(self.past(self.value(row, c["quantity"]), c["threshold"], c["direction"])
                           or self.value(row, c["quantity"]) == c["threshold"]
                           for c in limit["onlyWhile"]):
                    continue
                base = self.value(row, limit["relativeTo"]) if "relativeTo" in limit else 1
                at = (limit["threshold"] if "threshold" in limit else limit["factor"]) * base
                value = self.value(row, quantity["name"])
                if self.past(value, at, limit["direction"]):
                    found.append(("beyond", quantity["name"], limit["number"]))
                elif self.past(value, limit["warning"] * base, limit["direction"]):
                    found.append(("near", quantity["name"], limit["number"]))
        return found


def documented_commands():
    """The numbers in the first column of the command tables of docs/server.md, ranges
    ("1030 .. 1033") expanded; rows that do nothing are left out."""
    with open(SERVER_MD, encoding="utf-8") as file:
        text = file.read()
    section = text[text.index("## Commands"):text.index("## Items")]
    codes = set()
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not re.match(r"^\d", cells[0]) or cells[1] == "nothing":
            continue
        for part in re.split(r",|/", cells[0]):
            bounds = [int(n) for n in re.findall(r"\d+", part)]
            codes.update(range(bounds[0], bounds[-1] + 1))
    return codes


LANGUAGES = {"cs", "en", "de"}


def in_three_languages(texts):
    return isinstance(texts, dict) and set(texts) == LANGUAGES and all(texts.values())


class Schema(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.schema = schema()
        cls.lines = {item["item"]: item["lines"] for item in cls.schema["items"]}
        cls.units = {line["name"]: line["unit"] for lines in cls.lines.values() for line in lines}
        cls.units.update({quantity["name"]: quantity["unit"] for quantity in cls.schema["derived"]})

    def test_items_have_their_lines_in_order(self):
        self.assertEqual(self.schema["format"], 2)
        self.assertEqual([item["item"] for item in self.schema["items"]], ITEMS)
        counts = {name: len(lines) for name, lines in self.lines.items()}
        self.assertEqual(counts, {"ItemBlockPO": 20, "ItemBlockSO": 37, "ItemBlockTO": 5,
                                  "ItemBlockControl": 55, "CalculateTime": 1, "RealTime": 1,
                                  "SrvMsg": 1, "CalcTimeMs": 1, "ItemBlockOthers": 3})
        for item, lines in self.lines.items():
            with self.subTest(item=item):
                self.assertEqual([line["line"] for line in lines], list(range(1, len(lines) + 1)))
                for line in lines:
                    self.assertIn(line["type"], TYPES)
                    self.assertTrue(line["name"], line)
                    for texts in ("label", "caption", "description"):
                        self.assertTrue(in_three_languages(line[texts]), line)
                    # A real has a unit; a whole number one or none (a count, a step, a
                    # position); text, flags, times and messages none.
                    if line["type"] == "real":
                        self.assertIn(line["unit"], self.schema["units"], line)
                    elif line["type"] == "integer":
                        self.assertIn(line["unit"], ("", *self.schema["units"]), line)
                    else:
                        self.assertEqual(line["unit"], "", line)
                    if line["type"] != "real":
                        self.assertEqual(line["decimals"], 0, line)

    # Every CSV column is a published line of the same name that says where its column is, and
    # the circuit blocks publish nothing the CSV lacks.
    def test_names_are_the_csv_columns(self):
        header = csv_header()
        columns = {line["name"]: line["csvColumn"] for lines in self.lines.values()
                   for line in lines}
        self.assertEqual({name: columns.get(name) for name in header},
                         {name: index for index, name in enumerate(header)})
        for item in ("ItemBlockPO", "ItemBlockSO", "ItemBlockTO"):
            self.assertEqual({line["name"] for line in self.lines[item]} - set(header), set())
        self.assertEqual(self.lines["ItemBlockPO"][0]["name"], "ReactorPower")
        self.assertEqual(self.lines["ItemBlockPO"][0]["unit"], "MW")
        self.assertEqual(self.lines["ItemBlockSO"][4]["unit"], "kPa")
        self.assertEqual(self.lines["ItemBlockControl"][16]["name"], "RegulatorPosition0")

    def test_commands_are_the_documented_ones(self):
        codes = [command["code"] for command in self.schema["commands"]]
        self.assertEqual(len(codes), len(set(codes)))
        self.assertEqual(set(codes), documented_commands())
        names = [command["name"] for command in self.schema["commands"]]
        self.assertEqual(len(names), len(set(names)))
        by_code = {command["code"]: command for command in self.schema["commands"]}
        self.assertEqual(by_code[10010]["name"], "Run")
        self.assertEqual(by_code[1021]["name"], "StopMainCoolantPump")
        self.assertEqual(by_code[1021]["label"], {"cs": "Vypnout", "en": "Stop", "de": "Aus"})
        for command in self.schema["commands"]:
            self.assertTrue(in_three_languages(command["description"]), command)

    def test_messages_carry_three_languages_and_their_class(self):
        messages = {message["id"]: message for message in self.schema["messages"]}
        for message in messages.values():
            self.assertIn(message["class"], CLASSES)
            self.assertEqual(message["alarm"], message["priority"] <= 4, message)
        self.assertEqual(messages[9]["text"], {"cs": "Start běhu simulace",
                                               "en": "Start of simulation",
                                               "de": "Start des Simulationslaufs"})
        self.assertIn("%4.2f", messages[509]["text"]["cs"])
        expected = {9: "information", 200: "information", 202: "limitation-A",
                    205: "limitation-D", 207: "limitation-C", 209: "limitation-B",
                    254: "protection", 500: "automatic", 516: "automatic", 522: "automatic",
                    301: "information", 907: "information"}
        self.assertEqual({n: messages[n]["class"] for n in expected}, expected)

    def test_scales_bands_and_limits_are_in_the_units_of_their_quantities(self):
        messages = {message["id"] for message in self.schema["messages"]}
        limits = {}
        judged = set()
        for quantity in self.schema["quantities"]:
            with self.subTest(quantity=quantity["name"]):
                self.assertEqual(quantity["unit"], self.units[quantity["name"]])
                self.assertLess(quantity["range"]["min"], quantity["range"]["max"])
                for band in quantity["bands"]:
                    judged.add(quantity["name"])
                    self.assertLess(band["low"], band["high"])
                    self.assertIn(band["kind"], ("regulator", "window", "nominal"))
                    if band["setpoint"] is not None:
                        self.assertTrue(band["low"] <= band["setpoint"] <= band["high"])
                for limit in quantity["limits"]:
                    judged.add(quantity["name"])
                    self.assertIn(limit["direction"], ("high", "low"))
                    self.assertIn(limit["message"], messages)
                    self.assertIn(limit.get("relativeTo", quantity["name"]), self.units)
                    for condition in limit["onlyWhile"]:
                        self.assertIn(condition["quantity"], self.units)
                    at = limit["threshold"] if "threshold" in limit else limit["factor"]
                    self.assertTrue(limit["warning"] <= at if limit["direction"] == "high"
                                    else limit["warning"] >= at, limit)
                    limits[(limit["kind"], limit["number"])] = dict(limit, name=quantity["name"])
        self.assertEqual(set(self.schema["keyQuantities"]) - judged, set())
        for quantity in self.schema["derived"]:
            self.assertEqual(set(quantity["inputs"]) - set(self.units), set(), quantity["name"])
            self.assertEqual(len(quantity["weights"]), len(quantity["inputs"]), quantity["name"])
        low_pressure = limits[("limitation", 2)]
        self.assertEqual((low_pressure["name"], low_pressure["threshold"],
                          low_pressure["direction"], low_pressure["group"],
                          low_pressure["message"]),
                         ("PressurePO", 11.9, "low", "A", 202))
        self.assertEqual(limits[("protection", 4)]["threshold"], 3320)
        self.assertEqual(limits[("limitation", 1)]["relativeTo"], "MaxPowerByRunningRcp")

    # A run from the full-power start stays clear of every limit, near ones included; after a
    # main coolant pump trips, the reactor power is past the limits of the three pumps left.
    def test_the_start_is_judged_normal_and_a_pump_trip_is_not(self):
        judge = Judge(self.schema)
        for row in csv_rows(600):
            self.assertEqual(judge.states(row), [], row["CalcTimeMs"])
        tripped = set()
        for row in csv_rows(60, "10 1021\n"):
            tripped.update(judge.states(row))
        self.assertIn(("beyond", "ReactorPower", 9), tripped)

    # Every line, quantity, command and message the equipment, the recorders and the systems
    # name is in the description.
    def test_equipment_and_recorders_name_what_is_described(self):
        codes = {command["code"] for command in self.schema["commands"]}
        messages = {message["id"] for message in self.schema["messages"]}
        systems = {system["id"] for system in self.schema["systems"]}
        for equipment in self.schema["equipment"]:
            with self.subTest(equipment=equipment["id"]):
                self.assertTrue(equipment["system"] is None or equipment["system"] in systems)
                state = [line for lines in equipment["state"].values()
                         for line in ([lines] if isinstance(lines, str) else lines)]
                self.assertEqual(set(state + equipment["values"]) - set(self.units), set())
                for command in equipment["commands"]:
                    self.assertIn(command["code"], codes)
                    self.assertTrue(command["changes"] is None or command["changes"] in self.units)
                    self.assertEqual(set(command["refusedBy"]) - messages, set())
        trends = {trend["id"] for trend in self.schema["trends"]}
        for trend in self.schema["trends"]:
            self.assertEqual(set(trend["series"]) - set(self.units), set(), trend["id"])
            self.assertEqual({self.units[name] for name in trend["series"]}, {trend["unit"]})
        for system in self.schema["systems"]:
            self.assertEqual(set(system["trends"]) - trends, set())

    def test_schema_takes_no_other_option(self):
        result = subprocess.run([SIM, "--schema", "--seconds", "5"], capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertIn("--schema takes no other option", result.stderr)


if __name__ == "__main__":
    unittest.main()
