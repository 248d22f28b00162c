#!/usr/bin/env python3
"""Synthetic speech for the language trainer and the accuracy suite.

espeak-ng speaks the word lists with many voices, speeds and pitches; sox converts each
utterance to the engine's 11000 Hz mono 16-bit input and, for the noisy set, mixes white
noise at a chosen SNR. Phoneme strings come from espeak-ng itself (-x), one per accent.

Held-out protocol: the voice settings of the test sets (variant, speed, pitch, and for
English the accent) never occur in training, and the held-out word list is never trained.
A development set of three more voices, not trained either, calibrates the garbage penalty.
Training takes every utterance clean and once more with noise, every second one at 15 dB
SNR and the others at 10 dB. The output is the same on every run (no dither; the noise
seeded by the file name).

  mkspeech.py LANG OUTDIR [--small] [--snr DB]

writes OUTDIR/manifest.tsv (SET, WAV, WORD, PHONES) and OUTDIR/lexicon.tsv (WORD, PHONES:
every pronunciation of every word, training and held-out, over all accents of LANG).
Sets: train, dev (trained words, development voices), voice (trained words, held-out
voices), word (held-out words and voices), noise (the voice set at the SNR).
"""
import argparse
import array
import math
import os
import random
import subprocess
import sys
import wave
import zlib
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))

# (accent, variant, speed, pitch)
VOICES = {
    "ja": {
        "train": [("ja", v, s, p) for v, s, p in [
            ("m1", 150, 40), ("m2", 170, 55), ("m3", 135, 30), ("m4", 185, 50), ("m5", 160, 35),
            ("f1", 150, 55), ("f2", 175, 65), ("f3", 140, 50), ("", 165, 45), ("klatt", 155, 40),
            ("m8", 145, 60), ("klatt2", 170, 35), ("klatt3", 150, 70), ("klatt4", 160, 52),
            ("Andy", 155, 42), ("Annie", 165, 58), ("Denis", 140, 45), ("Lee", 180, 40),
            ("linda", 150, 66), ("max", 170, 28), ("steph", 160, 62), ("travis", 145, 50),
            ("f2", 135, 75), ("m2", 195, 25)]],
        "dev": [("ja", v, s, p) for v, s, p in [("Gene", 160, 45), ("klatt5", 150, 60), ("john", 175, 40)]],
        "test": [("ja", v, s, p) for v, s, p in [
            ("m7", 145, 48), ("f4", 168, 58), ("m6", 178, 38), ("f5", 158, 62)]],
    },
    "en": {
        "train": [(a, v, s, p) for a, v, s, p in [
            ("en-us", "m1", 150, 40), ("en-us", "f2", 170, 60), ("en-gb", "m3", 140, 35),
            ("en-gb", "f1", 165, 55), ("en-gb-x-rp", "m2", 175, 50), ("en-gb-x-rp", "f3", 150, 65),
            ("en-gb-x-gbclan", "m4", 160, 45), ("en-us", "m5", 185, 30), ("en-us", "", 155, 50),
            ("en-gb", "klatt", 150, 45), ("en-us", "m8", 145, 60), ("en-gb", "klatt2", 170, 35),
            ("en-gb-x-rp", "klatt3", 150, 70), ("en-us", "klatt4", 160, 52), ("en-gb", "Andy", 155, 42),
            ("en-us", "Annie", 165, 58), ("en-gb-x-gbclan", "Denis", 140, 45), ("en-us", "Lee", 180, 40),
            ("en-gb", "linda", 150, 66), ("en-gb-x-rp", "max", 170, 28), ("en-us", "steph", 160, 62),
            ("en-gb-x-gbclan", "travis", 145, 50), ("en-us", "f2", 135, 75), ("en-gb", "m2", 195, 25)]],
        "dev": [(a, v, s, p) for a, v, s, p in [
            ("en-gb", "Gene", 160, 45), ("en-us", "klatt5", 150, 60), ("en-gb-x-rp", "john", 175, 40)]],
        "test": [(a, v, s, p) for a, v, s, p in [
            ("en-gb-scotland", "m7", 145, 48), ("en-029", "f4", 168, 58),
            ("en-gb-x-gbcwmd", "m6", 178, 38), ("en-us", "f5", 158, 62)]],
    },
}
SMALL_WORDS = 6
TRAIN_SNRS = (15.0, 10.0)  # the noisy training copies: every second utterance at each


def words(lang, which):
    with open(os.path.join(HERE, "words", f"{lang}_{which}.txt"), encoding="utf-8") as f:
        return [w.strip() for w in f if w.strip()]


def phones(accent, word):
    """espeak-ng's phoneme mnemonics for one word: stress marks dropped, modifiers such as
    _j kept on their phone."""
    out = subprocess.run(["espeak-ng", "-q", "-x", "--sep= ", "-v", accent, word],
                         capture_output=True, text=True, check=True).stdout
    toks = []
    for t in out.split():
        t = t.strip("',=%")
        if not t:
            continue
        if t[0] in "_:" and toks:
            toks[-1] += t
        else:
            toks.append(t)
    return " ".join(toks)


def synth(job):
    accent, variant, speed, pitch, word, path, snr = job
    if os.path.exists(path):
        return
    raw = path + ".raw.wav"
    voice = accent + ("+" + variant if variant else "")
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", raw, word], check=True)
    subprocess.run(["sox", "-q", "-D", raw, "-r", "11000", "-c", "1", "-b", "16", path + ".tmp.wav"], check=True)
    os.remove(raw)
    if snr is not None:
        stat = subprocess.run(["sox", path + ".tmp.wav", "-n", "stat"], capture_output=True, text=True).stderr
        rms = float([l for l in stat.splitlines() if l.startswith("RMS     amplitude")][0].split()[-1])
        # Uniform white noise of amplitude v has an RMS of v / sqrt(3). The noise is seeded
        # by the file name, so that the same command makes the same files.
        v = rms / (10 ** (snr / 20.0)) * math.sqrt(3.0)
        with wave.open(path + ".tmp.wav") as w:
            frames = w.getnframes()
        rng = random.Random(zlib.crc32(os.path.basename(path).encode()))
        noise = array.array("h", (max(-32768, min(32767, round(rng.uniform(-v, v) * 32767))) for _ in range(frames)))
        if sys.byteorder == "big":
            noise.byteswap()
        with wave.open(path + ".noise.wav", "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(11000)
            w.writeframes(noise.tobytes())
        subprocess.run(["sox", "-q", "-D", "-m", path + ".tmp.wav", path + ".noise.wav", "-b", "16", path], check=True)
        os.remove(path + ".tmp.wav")
        os.remove(path + ".noise.wav")
    else:
        os.replace(path + ".tmp.wav", path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("lang", choices=sorted(VOICES))
    ap.add_argument("outdir")
    ap.add_argument("--small", action="store_true", help="a few words and voices (tests)")
    ap.add_argument("--snr", type=float, default=10.0)
    a = ap.parse_args()
    os.makedirs(a.outdir, exist_ok=True)
    train_words, held_words = words(a.lang, "train"), words(a.lang, "heldout")
    train_voices, dev_voices, test_voices = VOICES[a.lang]["train"], VOICES[a.lang]["dev"], VOICES[a.lang]["test"]
    if a.small:
        train_words, held_words = train_words[:SMALL_WORDS], held_words[:2]
        train_voices, dev_voices, test_voices = train_voices[:4], dev_voices[:1], test_voices[:2]
    accents = sorted({v[0] for v in train_voices + dev_voices + test_voices})
    lex = {}
    with ThreadPoolExecutor(6) as pool:
        for acc in accents:
            for w, ph in zip(train_words + held_words, pool.map(lambda w: phones(acc, w), train_words + held_words)):
                lex.setdefault(w, {})[acc] = ph
    jobs, rows = [], []

    def add(set_name, ws, voices, snr=None, every=1, tag=None, offset=0):
        for vi, (acc, var, sp, pi) in enumerate(voices):
            for wi, w in enumerate(ws):
                if (vi + wi + offset) % every:
                    continue
                path = os.path.join(a.outdir, f"{tag or set_name}_{vi:02d}_{wi:03d}.wav")
                jobs.append((acc, var, sp, pi, w, path, snr))
                rows.append((set_name, path, w, lex[w][acc]))

    add("train", train_words, train_voices)
    if not a.small:
        for i, snr in enumerate(TRAIN_SNRS):
            add("train", train_words, train_voices, snr, every=2, tag=f"trainnoise{snr:g}", offset=i)
    add("dev", train_words, dev_voices)
    add("voice", train_words, test_voices)
    add("word", held_words, test_voices)
    add("noise", train_words, test_voices, a.snr)
    with ThreadPoolExecutor(6) as pool:
        list(pool.map(synth, jobs))
    with open(os.path.join(a.outdir, "manifest.tsv"), "w", encoding="utf-8") as f:
        for r in rows:
            f.write("\t".join(r) + "\n")
    with open(os.path.join(a.outdir, "lexicon.tsv"), "w", encoding="utf-8") as f:
        for w in train_words + held_words:
            for ph in sorted(set(lex[w].values())):
                f.write(f"{w}\t{ph}\n")
    print(f"{len(rows)} utterances, {len(lex)} words in {a.outdir}")


if __name__ == "__main__":
    sys.exit(main())
