"""vormel-dde monitor on a terminal, against dde_test_server in a DDE directory of its own: it
shall draw on the alternate screen and give the terminal back when it ends.

    VORMEL_DDE=<vormel-dde> VORMEL_DDE_TEST_SERVER=<dde_test_server> python3 test_monitor_terminal.py
"""

import os
import pty
import select
import signal
import subprocess
import time
import unittest

from test_vormel_dde import TIMEOUT, ServerTestCase

VORMEL_DDE = os.environ["VORMEL_DDE"]
ENTER = b"\x1b[?1049h"
LEAVE = b"\x1b[?1049l"


def read_until(fd, wanted, deadline):
    """What fd gives until wanted has come (or the deadline passes, or it ends)."""
    output = b""
    while wanted not in output and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the terminal's other side is gone
            break
        if not chunk:
            break
        output += chunk
    return output


class MonitorTerminalTest(ServerTestCase):
    def monitor(self):
        """Starts the monitor on a new terminal; returns the process and the terminal."""
        terminal, screen = pty.openpty()
        env = dict(os.environ, DDE_DIR=self.dde_dir)
        process = subprocess.Popen([VORMEL_DDE, "monitor"], env=env, stdin=screen,
                                   stdout=screen, stderr=screen)
        os.close(screen)
        self.addCleanup(os.close, terminal)
        self.addCleanup(process.wait, TIMEOUT)
        self.addCleanup(process.kill)
        return process, terminal

    # Ended by SIGINT (Ctrl-C) or SIGTERM, or by the server going away, the monitor shall have
    # drawn on the alternate screen only and switched back last, the cursor shown again.
    def test_gives_the_terminal_back_however_it_ends(self):
        # The server goes away last: the signal cases share it.
        cases = [("SIGINT", signal.SIGINT), ("SIGTERM", signal.SIGTERM), ("server gone", None)]
        for name, ending in cases:
            with self.subTest(name):
                process, terminal = self.monitor()
                deadline = time.monotonic() + TIMEOUT
                shown = read_until(terminal, b"VormelDDEServer", deadline)
                self.assertTrue(shown.startswith(ENTER), shown[:40])
                if ending is None:
                    self.server.kill()
                    self.server.wait(TIMEOUT)
                    expected = 0
                else:
                    process.send_signal(ending)
                    expected = -ending
                rest = read_until(terminal, b"\x1b[?25h" + LEAVE, deadline)
                self.assertEqual(process.wait(TIMEOUT), expected)
                output = shown + rest
                self.assertIn(b"\x1b[?25h" + LEAVE, output)
                self.assertNotIn(ENTER, output[len(ENTER):])
                if ending is None:
                    rest += read_until(terminal, b"went away", deadline)
                    after = rest[rest.index(LEAVE):]
                    self.assertIn(b"went away", after)


if __name__ == "__main__":
    unittest.main()
