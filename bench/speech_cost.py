#!/usr/bin/env python3
"""speechrec's own cost over a batch of files: instructions (valgrind's callgrind) and CPU time.

  speech_cost.py --speechrec BIN [--before BIN] [--language LANG.lng] [--work DIR] [--files 20]

The batch is espeak-ng saying the language's answers (Japanese voices ja and ja+f3 by
default, the words below), each heard among the eight answers, button-free and push-to-talk.
Prints the instructions of one callgrind run over the batch (button-free), per file, and the
CPU seconds of both modes over the batch outside valgrind. With --before BIN (an older
speechrec), the same for it, the ratio of the two, and whether both print the same lines for
every file in both modes (they must: a change of the tools' cost changes no result).
"""
import argparse
import os
import re
import resource
import subprocess
import sys

WORDS = ["やま", "かわ", "うみ", "ほん", "くるま", "とうきょう", "ぼうし", "みち"]
SAID = WORDS + ["みどり", "ふじさん", "きゃべつ", "りんご"]


def batch(work, n):
    os.makedirs(work, exist_ok=True)
    files = []
    for i in range(n):
        word, voice = SAID[i // 2 % len(SAID)], ("ja", "ja+f3")[i % 2]
        path = os.path.join(work, f"said-{i:03d}.wav")
        if not os.path.exists(path):
            subprocess.run(["espeak-ng", "-v", voice, "-w", path, word], check=True, capture_output=True)
        files.append(path)
    return files


def lines(bin_, lang, files, extra=()):
    cmd = [bin_, "--language", lang, "--answers", ",".join(WORDS)] + list(extra) + files
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.run(cmd, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        sys.exit(f"speech_cost.py: {bin_} failed: {p.stderr.strip()}")
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return p.stdout, cpu


def instructions(bin_, lang, files, work):
    out = os.path.join(work, "callgrind.out")
    p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, bin_, "--language", lang,
                        "--answers", ",".join(WORDS)] + files, capture_output=True, text=True)
    m = re.search(r"Collected : (\d+)", p.stderr)
    if not m:
        sys.exit(f"speech_cost.py: callgrind gave no count: {p.stderr.strip()[-300:]}")
    os.remove(out)
    return int(m.group(1))


def measure(name, bin_, lang, files, work):
    ir = instructions(bin_, lang, files, work)
    bf, cpu_bf = lines(bin_, lang, files)
    ptt, cpu_ptt = lines(bin_, lang, files, ["--push-to-talk"])
    print(f"{name}: {ir:,} instructions over {len(files)} files ({ir / len(files) / 1e6:.1f} M a file), "
          f"CPU {cpu_bf:.2f} s button-free, {cpu_ptt:.2f} s push-to-talk")
    return ir, bf + ptt


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--speechrec", required=True)
    ap.add_argument("--before", help="an older speechrec to compare with")
    ap.add_argument("--language", default=os.path.join(os.path.dirname(__file__), "..", "data", "speech", "ja.lng"))
    ap.add_argument("--work", default="build/default/speech_cost")
    ap.add_argument("--files", type=int, default=20)
    a = ap.parse_args()
    files = batch(a.work, a.files)
    ir, out = measure("speechrec", a.speechrec, a.language, files, a.work)
    if a.before:
        ir0, out0 = measure("before", a.before, a.language, files, a.work)
        print(f"speechrec costs {100.0 * ir / ir0:.1f} % of the instructions before; "
              + ("the same lines for every file" if out == out0 else "OTHER LINES than before"))
        return 0 if out == out0 else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
