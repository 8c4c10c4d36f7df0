#!/usr/bin/env python3
"""Measures the running server: its CPU use while paused, with no client and with 8 clients
advised on every item, and the time from a poke to the publication that shows its effect.

    PYTHONPATH=tools/vormel-dde/python python3 bench/server_load.py build/bin/VormelDDEServer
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


def advised_client(dde_dir, stop):
    with vormel_dde.connect(dde_dir=dde_dir) as conv:
        for item in ITEMS:
            conv.advise(item, interval_ms=0)  # every update: the most a client can ask for
        while not stop.is_set():
            for _ in conv.updates(timeout=0.2):
                if stop.is_set():
                    break


def ambient(conv):
    return vormel_dde.lines(conv.request("ItemBlockTO"))[3]


def poke_latency(conv, command, changed):
    """Seconds from poking command to the first ItemBlockTO update that shows it."""
    start = time.monotonic()
    conv.poke(vormel_dde.COMMAND_ITEM, command)
    for update in conv.updates(timeout=10):
        if update.item == "ItemBlockTO" and changed(vormel_dde.lines(update.data)[3]):
            return time.monotonic() - start
    raise RuntimeError("the effect was never published")


def main(server_path):
    with tempfile.TemporaryDirectory() as dde_dir:
        env = dict(os.environ, DDE_DIR=dde_dir, QT_QPA_PLATFORM="offscreen")
        server = subprocess.Popen([server_path, "[]"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            while "VormelDDEServer" not in vormel_dde.services(dde_dir):
                time.sleep(0.05)
            with vormel_dde.connect(dde_dir=dde_dir) as conv:
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10010")
                time.sleep(2)
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10011")  # pause
            time.sleep(1)
            print(f"paused, no client:     {100 * cpu_share(server.pid, 5):5.1f} % of one core")

            stop = threading.Event()
            clients = [threading.Thread(target=advised_client, args=(dde_dir, stop))
                       for _ in range(8)]
            for client in clients:
                client.start()
            time.sleep(1)
            print(f"paused, 8 clients:     {100 * cpu_share(server.pid, 5):5.1f} % of one core")
            stop.set()
            for client in clients:
                client.join()

            with vormel_dde.connect(dde_dir=dde_dir) as conv:
                conv.advise("ItemBlockTO", interval_ms=0)
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10010")  # continue
                for speed in (6, 10):
                    latencies = []
                    for i in range(6):
                        before = ambient(conv)
                        command = "CMD3010" if i % 2 == 0 else "CMD3011"
                        latencies.append(poke_latency(conv, command, lambda t: t != before))
                    print(f"poke to effect, speed {speed:2}: median {1000 * statistics.median(latencies):4.0f} ms"
                          f" (min {1000 * min(latencies):4.0f}, max {1000 * max(latencies):4.0f})")
                    for _ in range(4):
                        conv.poke(vormel_dde.COMMAND_ITEM, "CMD10030")  # faster, up to 10
                conv.poke(vormel_dde.COMMAND_ITEM, "CMD10013")
            server.wait(10)
        finally:
            if server.poll() is None:
                server.kill()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/bin/VormelDDEServer")
