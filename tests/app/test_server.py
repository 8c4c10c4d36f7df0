"""End-to-end tests of the VormelDDEServer program, each in a DDE directory of its own:
the start-up guards, the single instance, and a whole run driven over DDE.

    VORMEL_SERVER=<VormelDDEServer> PYTHONPATH=<vormel_dde module dir> python3 test_server.py
"""

import os
import signal
import subprocess
import tempfile
import time
import unittest

import vormel_dde

SERVER = os.environ["VORMEL_SERVER"]
SERVICE = "VormelDDEServer"
COMMAND_ITEM = vormel_dde.COMMAND_ITEM
ITEMS = [COMMAND_ITEM, "ItemBlockPO", "ItemBlockSO", "ItemBlockTO", "ItemBlockControl",
         "CalculateTime", "RealTime", "SrvMsg", "CalcTimeMs", "ItemBlockOthers"]
TIMEOUT = 20.0


class ServerTestCase(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dde_dir = self._dir.name
        # The server runs in a folder of its own and logs there, never beside the program.
        self._run = tempfile.TemporaryDirectory()
        self.run_dir = self._run.name
        self.env = dict(os.environ, DDE_DIR=self.dde_dir, QT_QPA_PLATFORM="offscreen",
                        VORMEL_LOG_DIR=self.run_dir)
        self.socket = os.path.join(self.dde_dir, SERVICE + ".sock")
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait(TIMEOUT)
        self._dir.cleanup()
        self._run.cleanup()

    def start(self, *args):
        process = subprocess.Popen([SERVER, *args], env=self.env, cwd=self.run_dir,
                                   stdout=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def wait_for_socket(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if SERVICE in vormel_dde.services(self.dde_dir):
                return
            time.sleep(0.05)
        self.fail("the server did not register its service")


class StartUpTest(ServerTestCase):
    # Started without exactly "[]" as its first argument, the server shall end at once with
    # exit code 0 and register no service.
    def test_guard(self):
        for args in [[], ["[ ]"], ["[]x"], ["x", "[]"]]:
            with self.subTest(args=args):
                self.assertEqual(self.start(*args).wait(TIMEOUT), 0)
                self.assertFalse(os.path.exists(self.socket))

    # A second server shall end at once with exit code 0 and leave the first one serving.
    def test_single_instance(self):
        first = self.start("[]")
        self.wait_for_socket()
        self.assertEqual(self.start("[]").wait(TIMEOUT), 0)
        self.assertIsNone(first.poll())
        with vormel_dde.connect(dde_dir=self.dde_dir) as conv:
            self.assertEqual(vormel_dde.lines(conv.request(COMMAND_ITEM))[0].count(":"), 2)


class CloseTest(ServerTestCase):
    # SIGTERM and SIGINT shall close the server the way its close command does: exit code 0
    # and no socket left behind.
    def test_signals(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                server = self.start("[]")
                self.wait_for_socket()
                server.send_signal(sig)
                self.assertEqual(server.wait(TIMEOUT), 0)
                self.assertFalse(os.path.exists(self.socket))


class StartNoticeTest(ServerTestCase):
    # Started without XDG_RUNTIME_DIR (as root under sudo), the server shall say only where its
    # logs are: not Qt's warning about the runtime folder, which it never uses.
    def test_no_runtime_dir_warning(self):
        self.env.pop("XDG_RUNTIME_DIR", None)
        server = subprocess.Popen([SERVER, "[]"], env=self.env, cwd=self.run_dir,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.processes.append(server)
        self.wait_for_socket()
        server.send_signal(signal.SIGTERM)
        _, err = server.communicate(timeout=TIMEOUT)
        self.assertEqual(err, f"VormelDDEServer: log files in {self.run_dir}\n")


class RunTest(ServerTestCase):
    def latest(self, conv, wanted):
        """Waits for an update of every wanted item after which check(items) holds; returns
        the latest lines of every item."""
        items = {}
        deadline = time.monotonic() + TIMEOUT
        for update in conv.updates(timeout=TIMEOUT):
            items[update.item] = vormel_dde.lines(update.data)
            if all(name in items for name in wanted[0]) and wanted[1](items):
                return items
            if time.monotonic() > deadline:
                break
        self.fail("the published items never showed what was expected")

    # A front end shall start a run with CMD10010, see the initial state published, see the
    # effect of a plant command, and close the server with CMD10013.
    def test_whole_run(self):
        server = self.start("[]")
        self.wait_for_socket()
        with vormel_dde.connect(dde_dir=self.dde_dir) as conv:
            for item in ITEMS:
                conv.advise(item)
            conv.poke(COMMAND_ITEM, "CMD10010")
            blocks = ["ItemBlockPO", "ItemBlockTO", "ItemBlockControl", "ItemBlockOthers"]
            # The others item follows the control block within one publication.
            items = self.latest(conv, (blocks, lambda i: i["ItemBlockControl"][1] == "Running"
                                       and i["ItemBlockOthers"][1] != "0"))
            self.assertEqual(len(items["ItemBlockPO"]), 20)
            self.assertAlmostEqual(int(items["ItemBlockPO"][0]), 3000, delta=30)  # MW
            self.assertEqual(items["ItemBlockOthers"][:2], ["false", "6"])
            self.assertEqual(items["ItemBlockControl"][2:4], ["Power", "Pressure"])
            self.assertEqual(items["ItemBlockTO"][3], "15.0")  # outdoor temperature, degC

            conv.poke(COMMAND_ITEM, "CMD3010")  # outdoor temperature one degree up
            self.latest(conv, (["ItemBlockTO"], lambda i: i["ItemBlockTO"][3] == "16.0"))

            with self.assertRaises(vormel_dde.DdeError) as refused:
                conv.poke(COMMAND_ITEM, "CMDzz")
            self.assertEqual(refused.exception.message, "'zz' is not a valid integer value")
            with self.assertRaises(vormel_dde.DdeError) as refused:
                conv.poke(COMMAND_ITEM, "CMD75549")  # its low 16 bits would close the server
            self.assertEqual(refused.exception.message,
                             "'75549' is not a command number (0 to 65535)")
            with self.assertRaises(vormel_dde.DdeError) as refused:
                conv.poke(COMMAND_ITEM, "CMD" + "1" * 1000000)
            self.assertEqual(refused.exception.message,
                             "a command text has at most 64 characters, not 1000003")
            self.assertEqual(vormel_dde.lines(conv.request("ItemBlockControl"))[1], "Running")

            conv.poke(COMMAND_ITEM, "CMD10013")
            self.assertEqual(server.wait(TIMEOUT), 0)
        self.assertFalse(os.path.exists(self.socket))
        # The refusals are in the error log of the server's own folder, the long one cut.
        with open(os.path.join(self.run_dir, "VormelDDEServer.ERR"), encoding="utf-8") as file:
            errors = file.read()
        self.assertIn("'zz' is not a valid integer value", errors)
        self.assertIn("'75549' is not a command number (0 to 65535)", errors)
        self.assertIn("… (1000003 bytes)", errors)
        self.assertLess(len(errors), 2000)


class PokeTest(ServerTestCase):
    # Only the two command items shall take pokes: a poke into any published item of either
    # topic is refused with the reason, and no advised client ever sees the poked text.
    def test_published_items_take_no_pokes(self):
        self.start("[]")
        self.wait_for_socket()
        published = {"VormelDdeServerConv": ITEMS[1:],
                     "VormelInstructor": ["Snapshots", "Backtrack", "Malfunctions"]}
        for topic, items in published.items():
            with vormel_dde.connect(topic=topic, dde_dir=self.dde_dir) as poker, \
                    vormel_dde.connect(topic=topic, dde_dir=self.dde_dir) as advised:
                for item in items:
                    advised.advise(item, interval_ms=0)
                for item in items:
                    with self.subTest(item=item):
                        before = poker.request(item)
                        with self.assertRaises(vormel_dde.DdeError) as refused:
                            poker.poke(item, "9999\r\nFAKE")
                        self.assertEqual(refused.exception.error, "not-pokeable")
                        self.assertIn(f'"{item}"', refused.exception.message)
                        self.assertEqual(poker.request(item), before)
                # Replies come in order: an update sent for a poke arrives before this one.
                advised.request(items[0])
                self.assertFalse([u for u in advised.updates(timeout=0) if "FAKE" in u.data])


class InstructorTopicTest(ServerTestCase):
    def wait_for(self, conv, item, pred):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            text = vormel_dde.lines(conv.request(item))
            if pred(text):
                return text
            time.sleep(0.05)
        self.fail(f"{item} never showed what was expected")

    # The instructor shall save, refuse a load while running with the reason, load when paused
    # and set a malfunction, through the topic VormelInstructor; the operator's topic keeps its
    # items.
    def test_instructor_commands(self):
        self.env["XDG_DATA_HOME"] = os.path.join(self.dde_dir, "data")
        server = self.start("[]")
        self.wait_for_socket()
        with vormel_dde.connect(dde_dir=self.dde_dir) as operator, \
                vormel_dde.connect(topic="VormelInstructor", dde_dir=self.dde_dir) as instructor:
            operator.poke(COMMAND_ITEM, "CMD10010")
            for name in ITEMS:
                operator.request(name)
            with self.assertRaises(vormel_dde.DdeError) as unknown:
                instructor.request("VormelDdeServerCmdItem")
            self.assertEqual(unknown.exception.error, "no-such-item")

            instructor.poke("InstructorCmdItem", "save start")
            listed = self.wait_for(instructor, "Snapshots", lambda t: t[0].startswith("start\t"))
            self.assertEqual(len(listed[0].split("\t")), 3)
            for text, reason in [("load start", "paused or stopped"),
                                 ("malf leak 250", "0..200 kg/s"),
                                 ("save ../x", "snapshot name"),
                                 ("backtrack 0", "no backtrack point"),
                                 ("fly", "unknown command")]:
                with self.subTest(command=text):
                    with self.assertRaises(vormel_dde.DdeError) as refused:
                        instructor.poke("InstructorCmdItem", text)
                    self.assertIn(reason, refused.exception.message)

            operator.poke(COMMAND_ITEM, "CMD10011")
            self.wait_for(operator, "ItemBlockControl", lambda t: t[1] == "Paused")
            instructor.poke("InstructorCmdItem", "load start")
            instructor.poke("InstructorCmdItem", "malf sg-relief 100 10")
            malfunctions = self.wait_for(instructor, "Malfunctions", lambda t: t[0] != "")
            self.assertEqual(malfunctions[0].split("\t")[:3], ["sg-relief", "100", "10"])
            self.assertEqual(vormel_dde.lines(operator.request("ItemBlockControl"))[1], "Paused")

            operator.poke(COMMAND_ITEM, "CMD10013")
            self.assertEqual(server.wait(TIMEOUT), 0)

    # A FIFO in the snapshot folder shall neither keep the server from starting nor stall it on
    # a list; Pause, load, Run given at once shall load every time; a load that a Run given
    # before it makes impossible shall be refused, at once or as a notice, never in silence.
    def test_load_keeps_its_order_and_nothing_waits_on_a_fifo(self):
        data = os.path.join(self.dde_dir, "data")
        self.env["XDG_DATA_HOME"] = data
        snapshots = os.path.join(data, "vormel", "snapshots")
        os.makedirs(snapshots)
        os.mkfifo(os.path.join(snapshots, "fifo.snapshot"))
        server = self.start("[]")
        self.wait_for_socket()
        with vormel_dde.connect(dde_dir=self.dde_dir) as operator, \
                vormel_dde.connect(topic="VormelInstructor", dde_dir=self.dde_dir) as instructor:
            operator.poke(COMMAND_ITEM, "CMD10010")
            operator.poke(COMMAND_ITEM, "CMD10030")  # speed 7
            instructor.poke("InstructorCmdItem", "save start")
            instructor.poke("InstructorCmdItem", "list")
            listed = self.wait_for(instructor, "Snapshots", lambda t: t[0].startswith("start\t"))
            self.assertEqual(len(listed), 1, "the FIFO is no snapshot")
            saved_ms = int(float(listed[0].split("\t")[1]) * 1000)
            for attempt in range(5):
                with self.subTest(attempt=attempt):
                    self.wait_for(operator, "CalcTimeMs",
                                  lambda t: int(t[0]) > saved_ms + 3000)
                    operator.poke(COMMAND_ITEM, "CMD10011")
                    instructor.poke("InstructorCmdItem", "load start")
                    operator.poke(COMMAND_ITEM, "CMD10010")
                    # Only the load takes the time back; then the run goes on from there.
                    self.wait_for(operator, "CalcTimeMs", lambda t: int(t[0]) < saved_ms + 2500)
                    self.wait_for(operator, "ItemBlockControl", lambda t: t[1] == "Running")

            instructor.advise("Notices", interval_ms=0)
            operator.poke(COMMAND_ITEM, "CMD10011")
            self.wait_for(operator, "ItemBlockControl", lambda t: t[1] == "Paused")
            operator.poke(COMMAND_ITEM, "CMD10010")
            try:
                instructor.poke("InstructorCmdItem", "load start")
                notice = next(instructor.updates(timeout=TIMEOUT))
                self.assertEqual(notice.item, "Notices")
                told = vormel_dde.lines(notice.data)[0]
            except vormel_dde.DdeError as refused:
                told = refused.message
            self.assertIn("a snapshot is loaded only while the run is paused or stopped", told)

            operator.poke(COMMAND_ITEM, "CMD10013")
            self.assertEqual(server.wait(TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()
