"""Tests of the Python DDE client against dde_test_server, a stand-in for the simulator's
service, in a DDE directory of their own.

    VORMEL_DDE_TEST_SERVER=<dde_test_server> PYTHONPATH=<module dir> python3 test_vormel_dde.py
"""

import json
import os
import select
import socket
import stat
import subprocess
import sys
import tempfile
import unittest
import warnings

import vormel_dde

SERVER = os.environ["VORMEL_DDE_TEST_SERVER"]
EXAMPLE = os.path.join(os.path.dirname(vormel_dde.__file__), "example.py")
SERVICE = "VormelDDEServer"
TIMEOUT = 5.0


class DataFormTest(unittest.TestCase):
    # Item data shall split back into the lines the server holds.
    def test_lines(self):
        cases = [("", []), ("\r\n", [""]), ("a\r\n\r\nb\r\n", ["a", "", "b"])]
        for data, expected in cases:
            with self.subTest(data=data):
                self.assertEqual(vormel_dde.lines(data), expected)

    # A server message line shall split into its stamp, numbers and text.
    def test_server_message(self):
        stamp = "20261206 23:36:09.123"
        cases = [
            (stamp + "000309000309", (stamp, 309, 309, "")),
            (stamp + "999999999999Reaktor odstaven", (stamp, 999999, 999999, "Reaktor odstaven")),
        ]
        for line, fields in cases:
            with self.subTest(line=line):
                self.assertEqual(vormel_dde.server_message(line), fields)


class ServerTestCase(unittest.TestCase):
    """Starts a fresh test server for each test, so that no test sees another's pokes."""

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dde_dir = self._dir.name
        env = dict(os.environ, DDE_DIR=self.dde_dir)
        self.server = subprocess.Popen(
            [SERVER, SERVICE], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        ready, _, _ = select.select([self.server.stdout], [], [], TIMEOUT)
        self.assertTrue(ready, "the test server did not start")
        self.assertEqual(self.server.stdout.readline().strip(), b"ready")

    def tearDown(self):
        self.server.kill()
        self.server.wait(TIMEOUT)
        self.server.stdout.close()
        self.server.stderr.close()
        self._dir.cleanup()

    def connect(self, topic=vormel_dde.DEFAULT_TOPIC):
        return vormel_dde.connect(SERVICE, topic, dde_dir=self.dde_dir, timeout=TIMEOUT)


class ConversationTest(ServerTestCase):
    # The service shall be listed, and a missing service or topic refused with a reason.
    def test_finds_services_and_refuses_unknown_names(self):
        self.assertEqual(vormel_dde.services(self.dde_dir), [SERVICE])
        with self.assertRaises(vormel_dde.ServiceNotFound):
            vormel_dde.connect("NoSuchService", dde_dir=self.dde_dir)
        with self.assertRaises(vormel_dde.DdeError) as refused:
            self.connect("NoSuchTopic")
        self.assertEqual(refused.exception.error, "no-such-topic")
        self.assertTrue(refused.exception.message)

    # The topic shall match regardless of case and the conversation carry its own spelling.
    def test_topic_matches_regardless_of_case(self):
        with self.connect("VORMELDDESERVERCONV") as conversation:
            self.assertEqual(conversation.topic, vormel_dde.DEFAULT_TOPIC)
            self.assertEqual(conversation.service, SERVICE)

    # Poked data shall come back split into lines, each followed by CR LF.
    def test_poke_and_request_round_trip(self):
        cases = [("one", "one\r\n"), ("a\rb\nc\r\n", "a\r\nb\r\nc\r\n"), ("", "")]
        with self.connect() as conversation:
            self.assertEqual(conversation.request(vormel_dde.COMMAND_ITEM), "COMMAND10010\r\n")
        with self.connect("Test") as conversation:
            for poked, received in cases:
                with self.subTest(poked=poked):
                    conversation.poke("Echo", poked)
                    self.assertEqual(conversation.request("Echo"), received)

    # A refused poke, a poke into a published item and an unknown item shall raise DdeError
    # with the server's error and reason; the published item keeps its text.
    def test_refusals_raise_with_the_servers_message(self):
        with self.connect() as conversation:
            with self.assertRaises(vormel_dde.DdeError) as refused:
                conversation.poke(vormel_dde.COMMAND_ITEM, "CMDx1")
            self.assertEqual(refused.exception.error, "refused")
            self.assertEqual(refused.exception.message, "'x1' is not a valid integer value")
            with self.assertRaises(vormel_dde.DdeError) as published:
                conversation.poke("ItemBlockPO", "9999\r\nFAKE")
            self.assertEqual(published.exception.error, "not-pokeable")
            self.assertEqual(published.exception.message,
                             'item "ItemBlockPO" takes no pokes: it is published by the server')
            self.assertEqual(conversation.request("ItemBlockPO"), "\r\n")
            with self.assertRaises(vormel_dde.DdeError) as unknown:
                conversation.request("NoSuchItem")
            self.assertEqual(unknown.exception.error, "no-such-item")
            conversation.execute("[Run]")

    # An item advised for every update shall yield the poked text, then what the server's
    # handler set, in order; after unadvise nothing more shall come for it.
    def test_advise_yields_updates_in_order_until_unadvised(self):
        with self.connect() as conversation:
            conversation.advise(vormel_dde.COMMAND_ITEM, interval_ms=0)
            conversation.poke(vormel_dde.COMMAND_ITEM, "CMD10014")
            updates = conversation.updates(timeout=TIMEOUT)
            self.assertEqual(next(updates), (vormel_dde.COMMAND_ITEM, "CMD10014\r\n"))
            self.assertEqual(next(updates), (vormel_dde.COMMAND_ITEM, "\r\n"))
            conversation.unadvise(vormel_dde.COMMAND_ITEM)
            conversation.poke(vormel_dde.COMMAND_ITEM, "CMD10014")
            # The ack of the poke comes after its updates, so none can be on the way.
            self.assertEqual(list(conversation.updates(timeout=0)), [])

    # By default an advise shall bring at most one update per interval, the latest text: the
    # poked text and the handler's answer, set at once, come as the answer alone. An event
    # item's updates shall all come, in order.
    def test_advise_by_default_brings_the_latest_text_per_interval(self):
        with self.connect() as conversation:
            conversation.advise(vormel_dde.COMMAND_ITEM)
            conversation.poke(vormel_dde.COMMAND_ITEM, "CMD10014")
            # Uncoalesced, the poked text would come first.
            self.assertEqual(next(conversation.updates(timeout=TIMEOUT)),
                             (vormel_dde.COMMAND_ITEM, "\r\n"))
        with self.connect("Test") as conversation:
            conversation.advise("Echo")
            conversation.poke("Echo", "first")
            conversation.poke("Echo", "second")
            updates = conversation.updates(timeout=TIMEOUT)
            self.assertEqual([next(updates), next(updates)],
                             [("Echo", "first\r\n"), ("Echo", "second\r\n")])

    # Updates of an item advised with a callback shall go to the callback when dispatched.
    def test_advise_with_a_callback(self):
        seen = []
        with self.connect() as conversation:
            conversation.advise("CalcTimeMs", lambda item, data: seen.append((item, data)),
                                interval_ms=0)
            conversation.poke(vormel_dde.COMMAND_ITEM, "CMD10010")
            for _ in range(50):
                if len(seen) >= 2:
                    break
                conversation.dispatch(0.1)
            self.assertEqual(seen[:2], [("CalcTimeMs", "1000\r\n"), ("CalcTimeMs", "2000\r\n")])

    # When the server goes away, updates() shall end and calls shall raise ConnectionClosed.
    def test_server_going_away_ends_the_conversation(self):
        with self.connect() as conversation:
            conversation.advise("CalcTimeMs")
            conversation.poke(vormel_dde.COMMAND_ITEM, "CMD10013")
            self.assertEqual(list(conversation.updates(timeout=TIMEOUT)), [])
            with self.assertRaises(vormel_dde.ConnectionClosed):
                conversation.request("SrvMsg")


NOBODY = 65534


class TrustTest(ServerTestCase):
    # A DDE directory that is a symlink or another user's shall be refused by connect() and
    # services() alike, whether or not a service answers in it.
    def test_refuses_untrusted_directories(self):
        link = os.path.join(self._dir.name, "link")
        os.symlink(self.dde_dir, link)
        cases = [(link, "is a symbolic link")]
        if os.geteuid() == 0:
            foreign = os.path.join(self._dir.name, "foreign")
            os.mkdir(foreign)
            os.chmod(foreign, 0o777)
            os.chown(foreign, NOBODY, NOBODY)
            cases.append((foreign, "belongs to another user (uid 65534)"))
        for directory, reason in cases:
            with self.subTest(reason=reason):
                with self.assertRaises(vormel_dde.UntrustedService) as refused:
                    vormel_dde.connect(SERVICE, dde_dir=directory, timeout=TIMEOUT)
                self.assertEqual(refused.exception.error, "untrusted-service")
                self.assertIn(reason, refused.exception.message)
                with self.assertRaises(vormel_dde.UntrustedService):
                    vormel_dde.services(directory)

    # A DDE directory of the user's own that others may enter shall be tightened to 0700 with
    # a warning, and then used.
    def test_tightens_an_open_directory(self):
        os.chmod(self.dde_dir, 0o777)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            with self.connect() as conversation:
                self.assertEqual(conversation.request(vormel_dde.COMMAND_ITEM), "COMMAND10010\r\n")
        self.assertEqual(stat.S_IMODE(os.stat(self.dde_dir).st_mode), 0o700)
        self.assertEqual([w.category for w in caught], [vormel_dde.DirectoryTightened])
        self.assertIn("mode 0777", str(caught[0].message))

    # A process of another user listening in a service's place shall be refused before
    # anything is sent to it.
    @unittest.skipUnless(os.geteuid() == 0, "only root can listen as another user")
    def test_refuses_a_server_of_another_user(self):
        path = vormel_dde.socket_path("Impostor", self.dde_dir)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        ready_read, ready_write = os.pipe()
        child = os.fork()
        if child == 0:
            try:
                # A client sees the credentials of the process that called listen().
                os.setgid(NOBODY)
                os.setuid(NOBODY)
                listener.listen(4)
                os.write(ready_write, b"L")
                while True:
                    accepted, _ = listener.accept()
                    reply = {"op": "connected", "service": "Impostor", "topic": "T"}
                    accepted.sendall((json.dumps(reply) + "\n").encode())
            finally:
                os._exit(0)
        listener.close()
        os.close(ready_write)
        try:
            self.assertEqual(os.read(ready_read, 1), b"L")
            with self.assertRaises(vormel_dde.UntrustedService) as refused:
                vormel_dde.connect("Impostor", dde_dir=self.dde_dir, timeout=TIMEOUT)
            self.assertIn("another user (uid 65534)", refused.exception.message)
        finally:
            os.close(ready_read)
            os.kill(child, 9)
            os.waitpid(child, 0)


class ExampleTest(ServerTestCase):
    # The example shall start a run and print the publications it was asked for.
    def test_prints_publications(self):
        env = dict(os.environ, DDE_DIR=self.dde_dir)
        result = subprocess.run(
            [sys.executable, EXAMPLE, "--count", "3"],
            env=env,
            capture_output=True,
            text=True,
            timeout=30,
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        publications = [line for line in result.stdout.splitlines() if line.startswith("step ")]
        self.assertEqual(len(publications), 3, result.stdout)
        self.assertIn("state Running  simulated time 00:00:01", publications[0])


if __name__ == "__main__":
    unittest.main()
