#!/usr/bin/env python3
"""Measures the running server: its CPU use in each run state (Created, Running at speed 1,
Paused) with no client, with one client and with 8 clients advised on every item, the
publications a second an advised client receives, the time from a command poked while paused
to the publication that shows it, and the time from a plant command poked while running to
the publication that shows its effect. For comparison, the CPU use of a process that does
nothing but sleep 1 ms in a loop, as the server's idle loop does after every 100 passes: what
no change of the publications can take away.

    PYTHONPATH=tools/vormel-dde/python python3 bench/server_load.py build/bin/VormelDDEServer [SECONDS]

SECONDS (default 10) is how long each CPU figure is measured.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import vormel_dde

ITEMS = [vormel_dde.COMMAND_ITEM, "ItemBlockPO", "ItemBlockSO", "ItemBlockTO", "ItemBlockControl",
         "CalculateTime", "RealTime", "SrvMsg", "CalcTimeMs", "ItemBlockOthers"]
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def cpu_share(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


class AdvisedClient(threading.Thread):
    """Advised on every item, every update (the most a client can ask for); counts the
    publications it receives (one update of CalcTimeMs each)."""

    def __init__(self, dde_dir):
        super().__init__()
        self.dde_dir = dde_dir
        self.stop = threading.Event()
        self.advised = threading.Event()
        self.publications = 0

    def run(self):
        with vormel_dde.connect(dde_dir=self.dde_dir) as conv:
            for item in ITEMS:
                conv.advise(item, interval_ms=0)
            self.advised.set()
            while not self.stop.is_set():
                for update in conv.updates(timeout=0.2):
                    self.publications += update.item == "CalcTimeMs"
                    if self.stop.is_set():
                        break


def sleep_floor(seconds):
    sleeper = subprocess.Popen([sys.executable, "-c",
                                "import time\nwhile True: time.sleep(0.001)"])
    try:
        time.sleep(1)
        share = cpu_share(sleeper.pid, seconds)
    finally:
        sleeper.kill()
        sleeper.wait()
    print(f"a loop sleeping 1 ms:      {100 * share:5.1f} % of one core", flush=True)


def measure(server, dde_dir, state, client_count, seconds):
    clients = [AdvisedClient(dde_dir) for _ in range(client_count)]
    for client in clients:
        client.start()
        client.advised.wait(10)
    time.sleep(1)
    counted = sum(client.publications for client in clients)
    start = time.monotonic()
    share = cpu_share(server.pid, seconds)
    rate = ""
    if clients:
        received = sum(client.publications for client in clients) - counted
        rate = f", {received / len(clients) / (time.monotonic() - start):6.1f} publications a second"
    for client in clients:
        client.stop.set()
    for client in clients:
        client.join()
    print(f"{state:17} {client_count} clients: {100 * share:5.1f} % of one core{rate}", flush=True)


def wait_for_state(conv, state):
    deadline = time.monotonic() + 10
    while vormel_dde.lines(conv.request("ItemBlockControl"))[1] != state:
        if time.monotonic() > deadline:
            raise RuntimeError(f"the run never reached {state}")
        time.sleep(0.05)


def ambient(conv):
    return vormel_dde.lines(conv.request("ItemBlockTO"))[3]


def poke_latency(conv, command, item, line, changed):
    """Seconds from poking command to the first update of the item whose line shows it."""
    start = time.monotonic()
    conv.poke(vormel_dde.COMMAND_ITEM, command)
    for update in conv.updates(timeout=10):
        if update.item == item and changed(vormel_dde.lines(update.data)[line]):
            return time.monotonic() - start
    raise RuntimeError("the effect was never published")


def print_latencies(label, latencies):
    print(f"{label}: median {1000 * statistics.median(latencies):5.1f} ms"
          f" (min {1000 * min(latencies):5.1f}, max {1000 * max(latencies):5.1f})", flush=True)


def paused_command_latency(conv):
    """A speed step poked while paused, to the publication of ItemBlockOthers that shows it."""
    latencies = []
    for i in range(20):
        before = vormel_dde.lines(conv.request("ItemBlockOthers"))[1]
        command = "CMD10030" if i % 2 == 0 else "CMD10031"
        latencies.append(poke_latency(conv, command, "ItemBlockOthers", 1,
                                      lambda speed: speed != before))
        time.sleep(0.3)  # a poke at a random point of the publication cycle
    print_latencies("paused, speed step to its publication", latencies)


def main(server_path, seconds):
    sleep_floor(seconds)
    with tempfile.TemporaryDirectory() as dde_dir:
        env = dict(os.environ, DDE_DIR=dde_dir, VORMEL_LOG_DIR=dde_dir,
                   QT_QPA_PLATFORM="offscreen")
        server = subprocess.Popen([server_path, "[]"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            while "VormelDDEServer" not in vormel_dde.services(dde_dir):
                time.sleep(0.05)
            time.sleep(1)
            for clients in (0, 1):
                measure(server, dde_dir, "Created", clients, seconds)

            with vormel_dde.connect(dde_dir=dde_dir) as conv:
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10010")
                for _ in range(5):
                    conv.poke(vormel_dde.COMMAND_ITEM, "CMD10031")  # speed 6 down to 1
                wait_for_state(conv, "Running")
            for clients in (0, 1):
                measure(server, dde_dir, "Running, speed 1", clients, seconds)

            with vormel_dde.connect(dde_dir=dde_dir) as conv:
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10011")
                wait_for_state(conv, "Paused")
            for clients in (0, 1, 8):
                measure(server, dde_dir, "Paused", clients, seconds)

            with vormel_dde.connect(dde_dir=dde_dir) as conv:
                conv.advise("ItemBlockOthers", interval_ms=0)
                paused_command_latency(conv)
                conv.unadvise("ItemBlockOthers")
                conv.advise("ItemBlockTO", interval_ms=0)
                for _ in range(5):
                    conv.poke(vormel_dde.COMMAND_ITEM, "CMD10030")  # speed 6
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10010")  # continue
                for speed in (6, 10):
                    latencies = []
                    for i in range(6):
                        before = ambient(conv)
                        command = "CMD3010" if i % 2 == 0 else "CMD3011"
                        latencies.append(poke_latency(conv, command, "ItemBlockTO", 3,
                                                      lambda t: t != before))
                    print_latencies(f"poke to effect, speed {speed:2}", latencies)
                    for _ in range(4):
                        conv.poke(vormel_dde.COMMAND_ITEM, "CMD10030")  # faster, up to 10
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10013")
            server.wait(10)
        finally:
            if server.poll() is None:
                server.kill()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/bin/VormelDDEServer",
         float(sys.argv[2]) if len(sys.argv) > 2 else 10)
