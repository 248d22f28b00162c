#!/usr/bin/env python3
"""Accuracy of a trained language on the held-out sets of mkspeech.py, through speechrec.

  speech_accuracy.py --speechrec BIN --language LANG.lng --data DIR [--threshold 3600]
                     [--pocketsphinx] [--limit N]

For every utterance of the sets voice (trained words, held-out voices), word (held-out words
and voices) and noise (the voice set with noise) the spoken word is put among 3 other words
of the same set, and the test counts how often speechrec's best answer is the right one.
At the threshold it counts the right answers accepted, and the out-of-list utterances
(the same audio against 4 other words) rejected. --pocketsphinx runs pocketsphinx
(Debian, en-us model) on the same utterances with a 4-word grammar as the anchor.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def run_speechrec(binary, lang, answers, wav):
    out = subprocess.run([binary, "--language", lang, "--threshold", "0", "--answers", ",".join(answers), wav],
                         capture_output=True, text=True)
    for line in out.stdout.splitlines():
        parts = line.split(" ")
        if len(parts) == 3 and parts[0] == wav:
            return (None if parts[1] == "-" else parts[1]), int(parts[2])
    return None, 0


def run_pocketsphinx(answers, wav, dictionary):
    with tempfile.TemporaryDirectory() as d:
        words = [w.lower() for w in answers]
        gram = os.path.join(d, "g.jsgf")
        with open(gram, "w") as f:
            f.write("#JSGF V1.0;\ngrammar answers;\npublic <answer> = %s;\n" % " | ".join(words))
        dic = os.path.join(d, "g.dic")
        with open(dic, "w") as f:
            for w in words:
                for e in dictionary.get(w, []):
                    f.write(f"{w} {e}\n")
        wav16 = os.path.join(d, "in.wav")
        subprocess.run(["sox", "-q", wav, "-r", "16000", wav16, "pad", "0.3", "0.3"], check=True)
        out = subprocess.run(["pocketsphinx_continuous", "-infile", wav16, "-jsgf", gram, "-dict", dic,
                              "-logfn", "/dev/null"], capture_output=True, text=True).stdout
        got = out.strip().split()
        return got[0] if got else None


def load_cmudict():
    path = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"
    d = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            w = re.sub(r"\(\d+\)$", "", parts[0])
            d.setdefault(w, []).append(" ".join(parts[1:]))
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--speechrec", required=True)
    ap.add_argument("--language", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--threshold", type=int, default=3600)
    ap.add_argument("--pocketsphinx", action="store_true")
    ap.add_argument("--limit", type=int, default=0)
    a = ap.parse_args()
    rows = [l.rstrip("\n").split("\t") for l in open(os.path.join(a.data, "manifest.tsv"), encoding="utf-8")]
    rng = random.Random(17)
    sets = {}
    for s, wav, word, _ in rows:
        if s != "train":
            sets.setdefault(s, []).append((wav, word))
    dictionary = load_cmudict() if a.pocketsphinx else None
    report = []
    for name in ("voice", "word", "noise"):
        items = sets.get(name, [])
        if a.limit:
            items = items[: a.limit]
        vocab = sorted({w for _, w in items})
        trials = []
        for i, (wav, word) in enumerate(items):
            others = rng.sample([w for w in vocab if w != word], 7)
            answers = others[:3]
            answers.insert(i % 4, word)
            trials.append((wav, word, answers, others[3:7]))
        with ThreadPoolExecutor(6) as pool:
            inlist = list(pool.map(lambda t: run_speechrec(a.speechrec, a.language, t[2], t[0]), trials))
            outlist = list(pool.map(lambda t: run_speechrec(a.speechrec, a.language, t[3], t[0]), trials))
            ps = list(pool.map(lambda t: run_pocketsphinx(t[2], t[0], dictionary), trials)) if a.pocketsphinx else []
        n = len(trials)
        right = sum(1 for t, (w, c) in zip(trials, inlist) if w == t[1])
        accepted = sum(1 for t, (w, c) in zip(trials, inlist) if w == t[1] and c >= a.threshold)
        rejected = sum(1 for w, c in outlist if c < a.threshold)
        line = (f"{name}: {n} utterances, right among 4: {100.0 * right / n:.1f}%, right answers accepted at "
                f"{a.threshold}: {100.0 * accepted / max(right, 1):.1f}%, out-of-list rejected: {100.0 * rejected / n:.1f}%")
        if ps:
            ps_right = sum(1 for t, w in zip(trials, ps) if w is not None and w == t[1].lower())
            line += f", pocketsphinx right among 4: {100.0 * ps_right / n:.1f}%"
        print(line, flush=True)
        report.append(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
