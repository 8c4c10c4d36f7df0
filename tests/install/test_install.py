"""Tests of an installation: `cmake --install` into a temporary prefix that is then made
read-only, and the installed programs run from there, each server with its own DDE directory
and state folder.

    VORMEL_BUILD=<build folder> CMAKE=<cmake> VORMEL_VERSION=<x.y.z.w> python3 test_install.py
"""

import os
import re
import stat
import struct
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ["VORMEL_BUILD"]
CMAKE = os.environ["CMAKE"]
VERSION = os.environ["VORMEL_VERSION"]
PROGRAMS = ["VormelDDEServer", "vormel-sim", "vormel-dde"]
TIMEOUT = 30.0


def set_writable(top, writable):
    for folder, _, files in os.walk(top):
        for path in [folder] + [os.path.join(folder, f) for f in files]:
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                continue
            write = stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH
            os.chmod(path, (mode | stat.S_IWUSR) if writable else (mode & ~write))


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT, **kwargs)


class Installation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        cls.root = cls._dir.name
        cls.prefix = os.path.join(cls.root, "prefix")
        installed = run([CMAKE, "--install", BUILD, "--prefix", cls.prefix])
        if installed.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + installed.stdout + installed.stderr)
        cls.installed_programs = os.listdir(os.path.join(cls.prefix, "bin"))
        set_writable(cls.prefix, False)

    @classmethod
    def tearDownClass(cls):
        set_writable(cls.prefix, True)
        cls._dir.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def program(self, name):
        return self.path("bin", name)


class LayoutTest(Installation):
    # The installation shall hold the programs, the announcements, the Python client, a manual
    # page per program, the documentation, the desktop entry and its icon.
    def test_files(self):
        for program in PROGRAMS:
            self.assertTrue(os.access(self.program(program), os.X_OK), program)
            self.assertTrue(os.path.isfile(self.path("share/man/man1", program + ".1")), program)
        self.assertTrue(os.path.isfile(self.path("share/vormel/WAV/CZ00515.WAV")))
        self.assertTrue(os.path.isfile(self.path("share/doc/vormel/README.md")))
        self.assertTrue(os.path.isfile(self.path("share/doc/vormel/docs/server.md")))
        self.assertEqual(os.listdir(self.path("bin")).count("vormel-icon"), 0)

    # The desktop entry shall be "Vormel simulator" with the program's icon and start an
    # installed program.
    def test_desktop_entry(self):
        with open(self.path("share/applications/vormel.desktop"), encoding="utf-8") as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual(entry["Name"], "Vormel simulator")
        self.assertEqual(entry["Icon"], "vormel")
        self.assertTrue(os.access(self.program(entry["Exec"].split()[0]), os.X_OK), entry["Exec"])
        with open(self.path("share/icons/hicolor/64x64/apps/vormel.png"), "rb") as f:
            png = f.read(24)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", png[16:24]), (64, 64))

    # `import vormel_dde` shall find the installed module.
    def test_python_module(self):
        found = run(["python3", "-c", "import vormel_dde; print(vormel_dde.__file__)"],
                    env=dict(os.environ, PYTHONPATH=self.path("lib/python3/dist-packages"),
                             PYTHONDONTWRITEBYTECODE="1"), cwd=self.root)
        self.assertEqual(found.returncode, 0, found.stderr)
        self.assertEqual(found.stdout.strip(), self.path("lib/python3/dist-packages/vormel_dde.py"))


class HelpTest(Installation):
    # Every program shall answer --help with its usage and --version with its version, and
    # its manual page shall hold every option its --help names.
    def test_help_version_and_manual(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                helped = run([self.program(program), "--help"], cwd=self.root)
                self.assertEqual(helped.returncode, 0)
                self.assertTrue(helped.stdout.startswith("Usage: " + program + " "))
                versioned = run([self.program(program), "--version"], cwd=self.root)
                self.assertEqual(versioned.returncode, 0)
                self.assertEqual(versioned.stdout, program + " (Vormel) " + VERSION + "\n")
                with open(self.path("share/man/man1", program + ".1"), encoding="utf-8") as f:
                    page = f.read().replace("\\-", "-")
                self.assertIn(".SH OPTIONS", page)
                for option in set(re.findall(r"^\s+(--[a-z-]+)", helped.stdout, re.M)):
                    self.assertIn(option, page)

    # The server answers --help only as its first argument: anywhere else the start guard
    # ends it at once without a word.
    def test_server_help_only_first(self):
        for args in [["/debug", "--help"], ["x", "--version"]]:
            with self.subTest(args=args):
                ended = run([self.program("VormelDDEServer"), *args], cwd=self.root,
                            env=dict(os.environ, DDE_DIR=os.path.join(self.root, "dde-help"),
                                     VORMEL_LOG_DIR=os.path.join(self.root, "logs-help")))
                self.assertEqual((ended.returncode, ended.stdout, ended.stderr), (0, "", ""))


class ServerTest(Installation):
    def setUp(self):
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.communicate(timeout=TIMEOUT)

    def start_server(self, name, **env):
        dde_dir = os.path.join(self.root, name, "dde")
        os.makedirs(dde_dir, mode=0o700)
        inherited = {k: v for k, v in os.environ.items() if k != "VORMEL_LOG_DIR"}
        env = dict(inherited, DDE_DIR=dde_dir, QT_QPA_PLATFORM="offscreen",
                   XDG_STATE_HOME=os.path.join(self.root, name, "state"), **env)
        server = subprocess.Popen([self.program("VormelDDEServer"), "[]"], env=env,
                                  cwd=self.root, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self.processes.append(server)
        deadline = time.monotonic() + TIMEOUT
        while "VormelDDEServer" not in self.dde(env, "services").stdout:
            self.assertLess(time.monotonic(), deadline, "the server did not register")
            time.sleep(0.05)
        return server, env

    def dde(self, env, *args):
        return run([self.program("vormel-dde"), *args], env=env, cwd=self.root)

    def command(self, env, number):
        self.assertEqual(self.dde(env, "cmd", str(number)).returncode, 0)

    def run_seconds(self, env, seconds):
        """Starts a run and waits until `seconds` simulated seconds have passed."""
        self.command(env, 10010)
        deadline = time.monotonic() + TIMEOUT
        while int(self.dde(env, "request", "CalcTimeMs").stdout.strip() or 0) < seconds * 1000:
            self.assertLess(time.monotonic(), deadline, "the run did not advance")
            time.sleep(0.1)

    def close(self, server, env):
        self.command(env, 10013)
        _, err = server.communicate(timeout=TIMEOUT)
        self.assertEqual(server.returncode, 0)
        return err

    def read(self, path):
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()

    # An installed server shall write its logs into $XDG_STATE_HOME/vormel, never into the
    # prefix, and say once on standard error where they are.
    def test_logs_in_the_state_folder(self):
        server, env = self.start_server("state")
        self.run_seconds(env, 3)
        self.command(env, 10012)  # stop: "Konec běhu simulace"
        err = self.close(server, env)
        folder = os.path.join(env["XDG_STATE_HOME"], "vormel")
        self.assertEqual(err.count("VormelDDEServer: log files in " + folder + "\n"), 1, err)
        log = self.read(os.path.join(folder, "VormelDDEServer.LOG"))
        self.assertRegex(log, r"^\S+ \S+ Start běhu simulace\r\n"
                              r"\S+ \S+ Konec běhu simulace\r\n$")
        self.assertTrue(os.path.isfile(os.path.join(folder, "VormelDDEServer.ERR")))
        self.assertEqual(sorted(os.listdir(self.path("bin"))), sorted(self.installed_programs))

    # A log folder that cannot be made shall not keep the server from running; it says so
    # once, however many records are lost.
    def test_log_folder_not_writable(self):
        server, env = self.start_server("nolog", VORMEL_LOG_DIR="/proc/vormel/logs")
        self.run_seconds(env, 1)
        err = self.close(server, env)
        self.assertIn("log files in /proc/vormel/logs\n", err)
        trouble = ("VormelDDEServer: log file /proc/vormel/logs/VormelDDEServer.ERR cannot be "
                   "written (no such file or directory): records are counted until it can\n")
        self.assertEqual(err.count(trouble), 1, err)

    # Two servers with their own DDE directories and VORMEL_LOG_DIR shall run side by side,
    # each logging only its own run.
    def test_two_servers_side_by_side(self):
        servers = [self.start_server(unit, VORMEL_LOG_DIR=os.path.join(self.root, unit, "logs"))
                   for unit in ("unit1", "unit2")]
        for _, env in servers:
            self.run_seconds(env, 2)
        self.command(servers[0][1], 10012)  # only the first one stops its run
        for (server, env), stopped in zip(servers, (True, False)):
            err = self.close(server, env)
            self.assertIn("log files in " + env["VORMEL_LOG_DIR"] + "\n", err)
            log = self.read(os.path.join(env["VORMEL_LOG_DIR"], "VormelDDEServer.LOG"))
            self.assertEqual(log.count("Start běhu simulace"), 1)
            self.assertEqual(log.count("Konec běhu simulace"), 1 if stopped else 0)
            self.assertFalse(os.path.exists(env["XDG_STATE_HOME"]))


if __name__ == "__main__":
    unittest.main()
