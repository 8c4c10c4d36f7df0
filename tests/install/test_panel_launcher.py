"""Tests of vormel-panel, the desktop menu's launcher of the operator panel, with a stand-in
vormel-web beside it and a stand-in xdg-open on the PATH.

    VORMEL_PANEL=<build>/desktop/vormel-panel VORMEL_VERSION=<x.y.z.w> python3 test_panel_launcher.py
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

PANEL = os.environ["VORMEL_PANEL"]
VERSION = os.environ["VORMEL_VERSION"]
TIMEOUT = 20.0
URL = "http://127.0.0.1:47113/?token=0123456789abcdef0123456789abcdef"

# Prints what the gateway prints when it is ready, after a line of its own.
FAKE_WEB = f"""#!/bin/sh
echo "$@" > "$(dirname "$0")/web-arguments"
echo "starting VormelDDEServer"
echo "operator: {URL}"
echo "viewer: http://127.0.0.1:47113/?token=feed"
"""
FAKE_OPEN = """#!/bin/sh
echo "$1" >> "$(dirname "$0")/opened"
"""


class PanelLauncherTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.bin = os.path.join(self._dir.name, "bin")
        self.tools = os.path.join(self._dir.name, "tools")
        os.makedirs(self.bin)
        os.makedirs(self.tools)
        self.panel = os.path.join(self.bin, "vormel-panel")
        shutil.copy(PANEL, self.panel)
        self.write(os.path.join(self.tools, "xdg-open"), FAKE_OPEN)
        self.env = dict(os.environ, PATH=self.tools + os.pathsep + os.environ["PATH"])

    def tearDown(self):
        self._dir.cleanup()

    def write(self, path, text):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def run_panel(self, *args):
        return subprocess.run([self.panel, *args], env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT)

    def read(self, name, folder=None):
        path = os.path.join(folder or self.tools, name)
        deadline = time.monotonic() + TIMEOUT
        while not os.path.exists(path):
            self.assertLess(time.monotonic(), deadline, name + " never appeared")
            time.sleep(0.05)
        with open(path, encoding="utf-8") as f:
            return f.read()

    # The launcher shall pass its arguments to vormel-web, copy what it prints, and open the
    # operator address (never the viewer's) in the browser, once.
    def test_opens_the_operator_address(self):
        self.write(os.path.join(self.bin, "vormel-web"), FAKE_WEB)
        ran = self.run_panel("--listen", "127.0.0.1:47113")
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertIn("operator: " + URL + "\n", ran.stdout)
        self.assertIn("viewer: ", ran.stdout)
        self.assertEqual(self.read("web-arguments", self.bin), "--listen 127.0.0.1:47113\n")
        self.assertEqual(self.read("opened"), URL + "\n")

    # Without vormel-web beside it, the launcher shall say so and fail.
    def test_missing_gateway(self):
        ran = self.run_panel()
        self.assertEqual(ran.returncode, 1)
        self.assertIn("vormel-web is missing", ran.stderr)

    def test_help_and_version(self):
        self.assertTrue(self.run_panel("--help").stdout.startswith("Usage: vormel-panel "))
        self.assertEqual(self.run_panel("--version").stdout, f"vormel-panel (Vormel) {VERSION}\n")


if __name__ == "__main__":
    unittest.main()
