"""The voices: espeak-ng (every accent of the language, every voice variant) and festival
(every English voice Debian packages). Each synthesiser writes a WAV at its own rate."""
import os
import re
import shutil
import subprocess
import tempfile

from . import files

ACCENTS = {
    "en": ["en-us", "en-gb", "en-gb-scotland", "en-gb-x-gbclan", "en-gb-x-rp", "en-gb-x-gbcwmd", "en-029",
           "en-us-nyc"],
    "ja": ["ja"],
}
# Variants never trained: the held-out voices (tested) and the development voices (calibration).
HELD_VARIANTS = ["m6", "m7", "f4", "f5", "klatt5", "klatt6", "Gene2", "iven3", "steph3", "robert", "shelby", "zac"]
DEV_VARIANTS = ["Gene", "john", "edward", "aunty"]
FESTIVAL = {"en": ["kal_diphone", "ked_diphone", "cmu_us_slt_arctic_hts"], "ja": []}


def espeak_variants():
    """Every voice variant espeak-ng has, "" standing for the plain voice."""
    out = subprocess.run(["espeak-ng", "--version"], capture_output=True, text=True, check=True).stdout
    data = re.search(r"Data at: (\S+)", out).group(1)
    names = sorted(n for n in os.listdir(os.path.join(data, "voices", "!v")) if " " not in n)
    return [""] + names


def train_variants():
    held = set(HELD_VARIANTS) | set(DEV_VARIANTS)
    return [v for v in espeak_variants() if v not in held]


def espeak(voice, word, path):
    accent, variant, speed, pitch = voice
    name = accent + ("+" + variant if variant else "")
    with files.written(path) as tmp:
        subprocess.run(["espeak-ng", "-v", name, "-s", str(speed), "-p", str(pitch), "-w", tmp, word], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def festival(voice, items):
    """One festival run for many words of one voice: items are (word, stretch, path).
    festival's diphone voices let the end of an utterance depend on the text of the paths it
    was given (its memory as laid out by them), so the run writes fixed names in a folder of
    its own, the same wherever the files go, and they are then moved into place."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "synth.scm"), "w", encoding="utf-8") as f:
            f.write(f"(voice_{voice})\n")
            for i, (word, stretch, _) in enumerate(items):
                f.write(f"(Parameter.set 'Duration_Stretch {stretch})\n"
                        f"(utt.save.wave (utt.synth (Utterance Text \"{word}\")) \"{i:06d}.wav\" 'riff)\n")
        subprocess.run(["festival", "-b", "synth.scm"], cwd=work, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        for i, (_, _, path) in enumerate(items):
            with files.written(path) as tmp:
                shutil.move(os.path.join(work, f"{i:06d}.wav"), tmp)
