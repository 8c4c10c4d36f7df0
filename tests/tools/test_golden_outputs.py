"""vormel-sim's outputs, and the text of every published item, are byte-for-byte those of the
reference build.

The plant model is chaotic at the rounding level: any change of its arithmetic, of the order
of its operations or of how values are written shows in these digests at once. A change that
is meant to alter the model updates the digests in the same commit and says why.

    VORMEL_SIM=<vormel-sim> ITEM_TEXTS=<vormel-item-texts> python3 test_golden_outputs.py

To see where two builds part, run the same command with both and diff the files.
"""

import hashlib
import os
import subprocess
import tempfile
import unittest

SIM = os.environ["VORMEL_SIM"]
ITEM_TEXTS = os.environ["ITEM_TEXTS"]

# name: (seconds, script, SHA-256 of the CSV, SHA-256 of the messages file, SHA-256 of every
# item's text at every publication, as vormel-item-texts writes them)
RUNS = {
    "steady 600 s": (
        600, "",
        "f7a70279f42ffe4ac384907989cbd4e6ba3cc77cd150c77c4b918b3d21060cae",
        "c9628c4c8821e0adc6aa78117ae88e51c7bf980f16dc317aa8e2ce5ee75d33cf",
        "86c8e6bf6892df8cbb9d3e400b542223b1c78f66c66954d2c127bb33cfda1013"),
    "main coolant pump trip at 120 s, 300 s": (
        300, "120 1021\n",
        "f4de43d9b09d7b06feb31f1558b1960750e0e53e8763f03f85cacf2d0743c72c",
        "cd2e7c94bd39c89a9a299e036beee569643e2ea0638f78b1e5e70bc5b292f61a",
        "fc1a2d53bc31aa4754f562907847940a97ab2ab1522cc02ff47cfa9cc460f666"),
}


def digests(seconds, script):
    with tempfile.TemporaryDirectory() as directory:
        paths = {name: os.path.join(directory, name) for name in ("script", "csv", "messages")}
        with open(paths["script"], "w") as file:
            file.write(script)
        subprocess.run([SIM, "--seconds", str(seconds), "--script", paths["script"],
                        "--csv", paths["csv"], "--messages", paths["messages"]],
                       cwd=directory, capture_output=True, timeout=120, check=True)
        texts = subprocess.run([ITEM_TEXTS, str(seconds), paths["script"]], cwd=directory,
                               capture_output=True, timeout=120, check=True).stdout
        return tuple(hashlib.sha256(open(paths[name], "rb").read()).hexdigest()
                     for name in ("csv", "messages")) + (hashlib.sha256(texts).hexdigest(),)


class GoldenOutputs(unittest.TestCase):
    def test_outputs_match_the_reference(self):
        for name, (seconds, script, *expected) in RUNS.items():
            with self.subTest(run=name):
                self.assertEqual(digests(seconds, script), tuple(expected))


if __name__ == "__main__":
    unittest.main()
