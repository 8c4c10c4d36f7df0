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
    # The rods all go in and the run stops: the rod reactivity changes every step.
    "limitation button D at 60 s, 600 s": (
        600, "60 1073\n",
        "73fcd9a0fa45fe053cb3e31b562f1e5d002b8b6282cad7a8567238fa510b5c79",
        "0baffe6d5c596a6c3d80bdce705a87863d529bd9cf293bbf3a360cce73a07d0b",
        "f601e280be26d7b5262c430259222bb1d979f31a867ce2430dfc4d37ea06ef30"),
    "turbine trip by the protection button at 100 s, 900 s": (
        900, "100 2111\n",
        "20567f28cc407ae34fb709362226d1df13eed9c4966514a023ca14a5422249c6",
        "d29b0ce1ac3e6bb736eeaf6e98d727a2c8f0db2b33aa74213500d49a96efd6bf",
        "a8de9c35f759b1e564a71281eb277c8b096420dc734f158370e6d3e31a62fe5b"),
    # Pumps of three groups run down and up, some while others still do.
    "pumps stopped and started, 1200 s": (
        1200, "60 1021\n200 1020\n300 2001\n420 2000\n500 2011\n640 2010\n"
              "700 1021\n720 1021\n900 1020\n",
        "ded774beca9af3430217f6f55599140c21f2b56eb7b62c8af838d7be0c2782a7",
        "235423a1ee41516aefefaabd7b921f3aae4869ef7612bbb2444dbceae1fb834c",
        "f3e8eaa28c6219d6f87126794cc60684e1c14b57af84f5df2c25b149aba8445f"),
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
