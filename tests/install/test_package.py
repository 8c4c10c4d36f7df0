"""Tests of the Debian package: cpack -G DEB into a temporary folder, then its control data
and its files, and its programs unpacked and run.

    VORMEL_BUILD=<build folder> CPACK=<cpack> VORMEL_VERSION=<x.y.z.w> python3 test_package.py
"""

import glob
import os
import subprocess
import tempfile
import unittest

BUILD = os.environ["VORMEL_BUILD"]
CPACK = os.environ["CPACK"]
VERSION = os.environ["VORMEL_VERSION"]
TIMEOUT = 600


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT, **kwargs)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        made = run([CPACK, "-G", "DEB", "-B", cls._dir.name,
                    "--config", os.path.join(BUILD, "CPackConfig.cmake")])
        if made.returncode != 0:
            raise RuntimeError("cpack failed:\n" + made.stdout + made.stderr)
        [cls.deb] = glob.glob(os.path.join(cls._dir.name, "vormel_*.deb"))

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    # The package shall be vormel of the project's version, and depend on the libraries its
    # programs link, as dpkg-shlibdeps found them.
    def test_control(self):
        self.assertEqual(os.path.basename(self.deb), f"vormel_{VERSION}_amd64.deb")
        self.assertEqual(self.field("Package"), "vormel")
        self.assertEqual(self.field("Version"), VERSION)
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        for library in ["libc6", "libstdc++6", "libqt6core6", "libqt6widgets6",
                        "libqt6network6", "libsndfile1", "libasound2"]:
            self.assertIn(library, depends)
        scripts = run(["dpkg-deb", "--info", self.deb]).stdout
        self.assertIn("postinst", scripts)
        self.assertIn("prerm", scripts)

    # The files shall lie under /usr where Debian looks for them, and the unpacked programs
    # shall run.
    def test_files_and_programs(self):
        listing = run(["dpkg-deb", "--contents", self.deb]).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        for path in ["/usr/bin/VormelDDEServer", "/usr/bin/vormel-sim", "/usr/bin/vormel-dde",
                     "/usr/lib/python3/dist-packages/vormel_dde.py",
                     "/usr/share/man/man1/vormel-sim.1", "/usr/share/vormel/WAV/CZ00301.WAV",
                     "/usr/share/applications/vormel.desktop",
                     "/usr/share/icons/hicolor/64x64/apps/vormel.png",
                     "/usr/share/doc/vormel/README.md"]:
            self.assertIn(path, files)
        unpacked = os.path.join(self._dir.name, "root")
        self.assertEqual(run(["dpkg-deb", "--extract", self.deb, unpacked]).returncode, 0)
        sim = os.path.join(unpacked, "usr/bin/vormel-sim")
        state = os.path.join(self._dir.name, "state")
        ran = run([sim, "--seconds", "5", "--every", "5"], cwd=self._dir.name,
                  env=dict(os.environ, XDG_STATE_HOME=state))
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(len(ran.stdout.splitlines()), 3)  # header, first and last second
        self.assertTrue(os.path.isfile(os.path.join(state, "vormel/vormel-sim.LOG")))
        # Stripped, the programs still carry their version.
        self.assertEqual(run([sim, "--version"]).stdout, f"vormel-sim (Vormel) {VERSION}\n")


if __name__ == "__main__":
    unittest.main()
