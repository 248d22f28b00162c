#!/usr/bin/env python3
"""The English language on human speech: the English words of Debian's ktuberling-data (72
words said by one speaker, 44100 Hz stereo Ogg), with pocketsphinx beside it on the same files.

  speech_devset.py --speechrec BIN --language LANG.lng [--work DIR] [--sounds DIR]
                   [--rate HZ] [--gain DB] [--draws 5] [--threshold 3600] [--pocketsphinx] [--jobs 8]
                   [--by-word] [--modes push-to-talk,button-free]

This is a development set: it measures and calibrates, and nothing is ever trained on it.
Each recording is converted once into WORK (default build/default/devset): to a 16-bit WAV
at its own rate and channels for the engine (the microphone path resamples it, as it would
a user's recording; --rate HZ converts to mono at HZ first instead), and to mono 16000 Hz for
pocketsphinx; --gain DB makes both copies that much louder (or, negative, quieter). Each word is heard among 3 other words of the set, --draws times with other
words (right of 4; right and accepted at the threshold; a wrong word accepted), and once
against 4 other words (out-of-list: rejected when there is no answer or it is below the
threshold), push-to-talk as the game listens and button-free. The words' pronunciations are
espeak-ng's over the language's accents, as the training lexicon's (given to speechrec with
--lexicon). pocketsphinx (Debian's en-us model, a JSGF grammar of the same 4 words) hears
the 16000 Hz copy of each trial. The last lines give the right answers' and wrong picks'
median confidence, and right of 4 by the number of units of the word.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools", "speechtrain"))
sys.path.insert(0, HERE)
from corpus import vocab, voices  # noqa: E402
from speech_accuracy import load_cmudict, pct, run_pocketsphinx, run_speechrec  # noqa: E402

SOUNDS = "/usr/share/ktuberling/sounds/en"
# The words of files whose names are not their spelling (the part after the theme's "_").
SPOKEN = {"sphynx": "sphinx", "broccolli": "broccoli", "palmtree": "palm tree", "fallingstar": "falling star",
          "moonwalker": "moon walker"}


def recordings(folder):
    """(word id, spoken text, file) of every recording: the file name after its theme."""
    out = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".ogg"):
            word = name[:-4].split("_")[-1]
            out.append((word, SPOKEN.get(word, word), os.path.join(folder, name)))
    return out


def convert(items, work, rate, gain):
    """The engine's WAVs in WORK/wav, pocketsphinx's at 16000 Hz in WORK/wav16000 (same names)."""
    for d in ("wav", "wav16000"):
        os.makedirs(os.path.join(work, d), exist_ok=True)
    level = ["gain", str(gain)] if gain else []
    for word, _, src in items:
        for d, fx in (("wav", ["-c", "1", "-r", str(rate)] if rate else []), ("wav16000", ["-c", "1", "-r", "16000"])):
            path = os.path.join(work, d, word + ".wav")
            if not os.path.exists(path):
                subprocess.run(["sox", "-V1", src, "-b", "16"] + fx + [path + ".tmp.wav"] + level, check=True)
                os.replace(path + ".tmp.wav", path)


def language_units(lang):
    with open(os.path.splitext(lang)[0] + ".lex", encoding="utf-8") as f:
        for line in f:
            if line.startswith("units "):
                return set(line.split()[1:])
    sys.exit(f"{lang}: its lexicon has no units line")


def write_lexicon(items, lang, path):
    """espeak-ng's pronunciations over the language's accents; each word's unit count (its
    shortest pronunciation's)."""
    units, prons = language_units(lang), {}
    for acc in voices.ACCENTS["en"]:
        for (word, text, _), ph in zip(items, vocab.pronounce(acc, [t for _, t, _ in items], "en")):
            if all(u in units for u in ph.split()):
                prons.setdefault(word, set()).add(ph)
    missing = [w for w, _, _ in items if w not in prons]
    if missing:
        sys.exit(f"no pronunciation over the language's units for {', '.join(missing)}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(f"{w}\t{p}\n" for w in sorted(prons) for p in sorted(prons[w])))
    return {w: min(len(p.split()) for p in ps) for w, ps in prons.items()}


def pocketsphinx_dictionary(items):
    """cmudict's entries of each word id (a word of two parts: their pronunciations joined)."""
    cmu, d = load_cmudict(), {}
    for word, text, _ in items:
        prons = [""]
        for part in text.split():
            if part not in cmu:
                sys.exit(f"pocketsphinx's dictionary has no {part}")
            prons = [(p + " " + q).strip() for p in prons for q in cmu[part]]
        d[word] = prons
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--speechrec", required=True)
    ap.add_argument("--language", required=True, help="an English language (its LANG.lex beside it)")
    ap.add_argument("--work", default="build/default/devset")
    ap.add_argument("--sounds", default=SOUNDS)
    ap.add_argument("--rate", type=int, default=0, help="convert to mono at this rate first (0: as recorded)")
    ap.add_argument("--gain", type=float, default=0, help="dB added to the recordings (a quieter or louder copy)")
    ap.add_argument("--draws", type=int, default=5, help="sets of 3 other words each word is heard among")
    ap.add_argument("--threshold", type=int, default=3600)
    ap.add_argument("--pocketsphinx", action="store_true")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--by-word", action="store_true", help="each word's right of 4, both modes")
    ap.add_argument("--modes", default="push-to-talk,button-free", help="the listening modes, comma-separated")
    a = ap.parse_args()
    if not os.path.isdir(a.sounds):
        sys.exit(f"speech_devset.py: {a.sounds} is missing: the development set is Debian's ktuberling-data "
                 "(scripts/install-packages installs it), or name another folder with --sounds")
    items = recordings(a.sounds)
    if len(items) < 8:
        sys.exit(f"{a.sounds}: fewer than 8 recordings")
    work = os.path.join(a.work, (f"rate{a.rate}" if a.rate else "recorded") + (f"-gain{a.gain:g}" if a.gain else ""))
    convert(items, work, a.rate, a.gain)
    lexicon = os.path.join(work, "devset.lex")
    length = write_lexicon(items, a.language, lexicon)
    wav = {w: os.path.join(work, "wav", w + ".wav") for w, _, _ in items}
    ids = [w for w, _, _ in items]
    rng = random.Random("devset")
    trials = []  # (word, answers, out-of-list answers)
    for draw in range(a.draws):
        for i, w in enumerate(ids):
            others = rng.sample([x for x in ids if x != w], 7)
            inlist = others[:3]
            inlist.insert((i + draw) % 4, w)
            trials.append((w, inlist, others[3:]))
    pool = ThreadPoolExecutor(a.jobs)
    ps = None
    if a.pocketsphinx:
        d = pocketsphinx_dictionary(items)
        ps = list(pool.map(lambda t: run_pocketsphinx(t[1], wav[t[0]], d), trials))
    head = ("| mode | trials | right of 4 | right accepted | wrong accepted | out-of-list rejected |" +
            (" pocketsphinx right of 4 | pocketsphinx no answer |" if ps else ""))
    print(head)
    print("|" + "---|" * (head.count("|") - 1), flush=True)
    notes, by_word = [], {}
    for mode in a.modes.split(","):
        ptt = mode == "push-to-talk"
        got = list(pool.map(lambda t: run_speechrec(a.speechrec, a.language, t[1], wav[t[0]], ptt, lexicon), trials))
        out = list(pool.map(lambda t: run_speechrec(a.speechrec, a.language, t[2], wav[t[0]], ptt, lexicon),
                            trials[: len(ids)]))
        n = len(trials)
        right = [w == t[0] for t, (w, _) in zip(trials, got)]
        row = [mode, str(n), pct(sum(right), n),
               pct(sum(r and c >= a.threshold for r, (_, c) in zip(right, got)), n),
               pct(sum(w is not None and not r and c >= a.threshold for r, (w, c) in zip(right, got)), n),
               pct(sum(w is None or c < a.threshold for w, c in out), len(out))]
        if ps:
            row += [pct(sum(p == t[0] for t, p in zip(trials, ps)), n), pct(sum(p is None for p in ps), n)]
        print("| " + " | ".join(row) + " |", flush=True)
        med = lambda v: f"{statistics.median(v):.0f}" if v else "-"
        conf_r = [c for r, (_, c) in zip(right, got) if r]
        conf_w = [c for r, (w, c) in zip(right, got) if w is not None and not r]
        groups = {}
        for t, r in zip(trials, right):
            k = "1-3" if length[t[0]] <= 3 else "4-5" if length[t[0]] <= 5 else "6+"
            g = groups.setdefault(k, [0, 0])
            g[0], g[1] = g[0] + 1, g[1] + r
            by_word.setdefault(t[0], {}).setdefault(mode, []).append(r)
        notes.append(f"{mode}: median confidence right {med(conf_r)}, wrong {med(conf_w)}; right of 4 by units " +
                     ", ".join(f"{k}: {pct(g[1], g[0])} ({g[0]})" for k, g in sorted(groups.items())))
    print("\n".join(notes))
    if a.by_word:
        for w in ids:
            print(w, " ".join(f"{m} {sum(v)}/{len(v)}" for m, v in by_word[w].items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
