#!/usr/bin/env python3
"""Starts (or continues) a run of the Vormel simulator and prints a few publications.

    example.py [--service S] [--topic T] [--count N]
"""

import argparse
import sys

import vormel_dde


def print_server_message(_item, data):
    for line in vormel_dde.lines(data):
        message = vormel_dde.server_message(line)
        print(f"  {message.stamp[9:17]}  {message.text or f'message {message.number}'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--service", default=vormel_dde.DEFAULT_SERVICE)
    parser.add_argument("--topic", default=vormel_dde.DEFAULT_TOPIC)
    parser.add_argument("--count", type=int, default=5, help="publications to print")
    args = parser.parse_args()

    try:
        conversation = vormel_dde.connect(args.service, args.topic)
    except vormel_dde.DdeError as error:
        print(f"example: {error}", file=sys.stderr)
        return 2

    with conversation:
        # Server messages come by callback; the control block and the simulated clock by the
        # iterator. A publication writes the control block first, then the clock.
        conversation.advise("SrvMsg", print_server_message)
        # Every publication is printed, so these links ask for every update.
        conversation.advise("ItemBlockControl", interval_ms=0)
        conversation.advise("CalculateTime", interval_ms=0)
        conversation.poke(vormel_dde.COMMAND_ITEM, "CMD10010")

        control = []
        printed = 0
        for update in conversation.updates(timeout=10):
            if update.item == "ItemBlockControl":
                control = vormel_dde.lines(update.data)
            elif control:
                step, state = control[0], control[1]
                simulated = vormel_dde.lines(update.data)[0]
                print(f"step {step}  state {state}  simulated time {simulated}")
                printed += 1
                if printed == args.count:
                    return 0
    print("example: the publications stopped", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
