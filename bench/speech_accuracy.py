#!/usr/bin/env python3
"""Accuracy of trained languages on the held-out trials of mkspeech.py, through speechrec.

  speech_accuracy.py --speechrec BIN --data DIR --language LANG.lng [--nofestival LANG.lng]
                     [--threshold 3600] [--pocketsphinx] [--limit N] [--jobs 8] [--tests A,B]
                     [--by-voice] [--modes push-to-talk,button-free]

DIR is an mkspeech.py output (eval.tsv). The folds and what their language must not have
been trained on:
  voices       espeak-ng variants never trained (mkspeech's held-out variants)  --language
  words        held-out words, said by those variants                           --language
  festival     festival's voices: the leave-festival-out language, trained on
               manifest-nofestival.tsv                                         --nofestival
  COLOUR-NdB   the voices trials with white, pink, brown noise or babble of
               other voices at 20, 10 and 5 dB SNR                             --language
  nonspeech-K  noise colours, babble, hum, clicks, tones, people-babble (recorded
               speakers held back and synthetic voices never trained): rejected --language
Each speech trial puts the spoken word among 3 other words of its test (right of 4; right
and accepted at the threshold; a wrong word accepted), and once more against 4 other words
(out-of-list: rejected when there is no answer or it is below the threshold). A non-speech
trial is heard against 4 trained words. --pocketsphinx runs pocketsphinx (Debian's en-us
model, a JSGF grammar of the same 4 words, its own defaults) beside it on English, each trial
at its model's 16000 Hz: mkspeech.py's copy in DIR/wav16000/, made from the same synthesis,
recipe and noise as the engine's 11000 Hz file; it has no threshold, so for it "rejected"
means no answer at all. --by-voice adds, under each speech
test, its right of 4 for each voice variant (or festival voice), in the first mode. Trials are
heard button-free; --modes push-to-talk,button-free hears them as the game does too
(speechrec --push-to-talk) and gives each figure of the engine per mode, "/" between.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

CMUDICT = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"
POCKETSPHINX_RATE = 16000  # the en-us model's rate (its feat.params band reaches 6800 Hz)


def pocketsphinx_copy(wav):
    """The trial's copy at pocketsphinx's rate (mkspeech.py's wav16000/ beside wav/)."""
    return os.path.join(os.path.dirname(os.path.dirname(wav)), f"wav{POCKETSPHINX_RATE}", os.path.basename(wav))


def run_speechrec(binary, lang, answers, wav, push_to_talk=False, lexicon=None):
    """The answer speechrec gives (None: none) and its confidence, at threshold 0."""
    cmd = [binary, "--language", lang, "--threshold", "0", "--answers", ",".join(answers)]
    cmd += ["--push-to-talk"] if push_to_talk else []
    cmd += ["--lexicon", lexicon] if lexicon else []
    out = subprocess.run(cmd + [wav], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        parts = line.split(" ")
        if out.returncode == 0 and len(parts) >= 3 and parts[0] == wav:
            return (None if parts[1] == "-" else parts[1]), int(parts[2])
    sys.exit(f"speechrec failed on {wav} ({','.join(answers)}): {out.stderr.strip()}")


def run_pocketsphinx(answers, wav, dictionary):
    """pocketsphinx's answer among the words (None: none) on the trial's 16000 Hz copy."""
    with tempfile.TemporaryDirectory() as d:
        gram = os.path.join(d, "g.jsgf")
        with open(gram, "w") as f:
            f.write("#JSGF V1.0;\ngrammar answers;\npublic <answer> = %s;\n" % " | ".join(answers))
        dic = os.path.join(d, "g.dic")
        with open(dic, "w") as f:
            for w in answers:
                for e in dictionary.get(w, []):
                    f.write(f"{w} {e}\n")
        padded = os.path.join(d, "in.wav")
        subprocess.run(["sox", "-V1", pocketsphinx_copy(wav), padded, "pad", "0.3", "0.3"], check=True)
        out = subprocess.run(["pocketsphinx_continuous", "-infile", padded, "-jsgf", gram, "-dict", dic,
                              "-logfn", "/dev/null"], capture_output=True, text=True).stdout
        got = out.strip().split()
        return got[0] if got else None


def load_cmudict():
    d = {}
    with open(CMUDICT, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if parts:
                d.setdefault(re.sub(r"\(\d+\)$", "", parts[0]), []).append(" ".join(parts[1:]))
    return d


def pct(k, n):
    return f"{100.0 * k / n:.1f}" if n else "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--speechrec", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--language", required=True, help="the language trained on manifest.tsv")
    ap.add_argument("--nofestival", help="the language trained on manifest-nofestival.tsv")
    ap.add_argument("--threshold", type=int, default=3600)
    ap.add_argument("--pocketsphinx", action="store_true")
    ap.add_argument("--limit", type=int, default=0, help="at most N trials a test")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--tests", help="only these tests (comma-separated names or prefixes)")
    ap.add_argument("--by-voice", action="store_true", help="right of 4 for each voice of a speech test")
    ap.add_argument("--modes", default="button-free",
                    help="listening modes, comma-separated (push-to-talk, button-free): each figure per mode, / between")
    a = ap.parse_args()
    modes = a.modes.split(",")
    if any(m not in ("push-to-talk", "button-free") for m in modes):
        ap.error("--modes takes push-to-talk and button-free")
    tests = {}
    with open(os.path.join(a.data, "eval.tsv"), encoding="utf-8") as f:
        for line in f:
            name, fold, wav, word, voice = line.rstrip("\n").split("\t")
            tests.setdefault(name, (fold, []))[1].append((wav, word, voice))
    with open(os.path.join(a.data, "lexicon.tsv"), encoding="utf-8") as f:
        lexicon = sorted({l.split("\t")[0] for l in f})
    trained = sorted({l.split("\t")[2] for l in open(os.path.join(a.data, "manifest.tsv"), encoding="utf-8")
                      if l.startswith("train\t")})
    dictionary = load_cmudict() if a.pocketsphinx else None
    ps_ok = dictionary is not None and all(w in dictionary for w in lexicon)
    if a.pocketsphinx and not ps_ok:
        print("pocketsphinx: not every word is in its dictionary (not English?): left out", file=sys.stderr)
    if ps_ok and not all(os.path.exists(pocketsphinx_copy(w)) for _, items in tests.values() for w, _, _ in items):
        sys.exit(f"pocketsphinx: trials at {POCKETSPHINX_RATE} Hz missing in {a.data}: make it again with mkspeech.py")
    langs = {"ship": a.language, "nofestival": a.nofestival or a.language}
    pool = ThreadPoolExecutor(a.jobs)
    head = ("| test | language | trials | right of 4 | right accepted | wrong accepted | out-of-list rejected |"
            " non-speech rejected |" + (" pocketsphinx right of 4 | pocketsphinx no answer |" if ps_ok else ""))
    print(head)
    print("|" + "---|" * (head.count("|") - 1), flush=True)
    for name, (fold, items) in tests.items():
        if a.tests and not any(name.startswith(t) for t in a.tests.split(",")):
            continue
        rng = random.Random(name)
        if a.limit:
            items = items[: a.limit]
        lang = langs[fold]
        langname = fold if fold == "ship" or a.nofestival else "ship (festival trained: not held out)"
        speech = items[0][1] != "-"
        vocab = sorted({w for _, w, _ in items}) if speech else trained
        if speech and len(vocab) < 8:
            vocab = trained
        trials = []
        for i, (wav, word, _) in enumerate(items):
            others = rng.sample([w for w in vocab if w != word], 7)
            inlist = others[:3]
            inlist.insert(i % 4, word)
            trials.append((wav, word, inlist if speech else others[:4], others[3:7]))
        n = len(trials)
        row, heard = [name, langname, str(n)], []
        figures = []  # per mode: right of 4, right accepted, wrong accepted, out-of-list and non-speech rejected
        for mode in modes:
            ptt = mode == "push-to-talk"
            got = list(pool.map(lambda t: run_speechrec(a.speechrec, lang, t[2], t[0], ptt), trials))
            heard.append(got)
            if speech:
                out = list(pool.map(lambda t: run_speechrec(a.speechrec, lang, t[3], t[0], ptt), trials))
                right = sum(w == t[1] for t, (w, c) in zip(trials, got))
                acc = sum(w == t[1] and c >= a.threshold for t, (w, c) in zip(trials, got))
                wrong = sum(w is not None and w != t[1] and c >= a.threshold for t, (w, c) in zip(trials, got))
                rej = sum(w is None or c < a.threshold for w, c in out)
                figures.append([pct(right, n), pct(acc, n), pct(wrong, n), pct(rej, n), ""])
            else:
                rej = sum(w is None or c < a.threshold for w, c in got)
                figures.append(["", "", "", "", pct(rej, n)])
        row += [" / ".join(f) if f[0] else "" for f in zip(*figures)]
        got = heard[0]
        if ps_ok:
            ps = list(pool.map(lambda t: run_pocketsphinx(t[2], t[0], dictionary), trials))
            row += [pct(sum(w == t[1] for t, w in zip(trials, ps)), n) if speech else "",
                    pct(sum(w is None for w in ps), n)]
        print("| " + " | ".join(row) + " |", flush=True)
        if a.by_voice and speech:
            by = {}
            for (wav, word, voice), (w, _) in zip(items, got):
                v = voice.split()[0]
                v = "+" + v.split("+")[1] if "+" in v else v
                k = by.setdefault(v, [0, 0])
                k[0], k[1] = k[0] + 1, k[1] + (w == word)
            for v, (n_v, r_v) in sorted(by.items()):
                print(f"|   {v} | | {n_v} | {pct(r_v, n_v)} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
