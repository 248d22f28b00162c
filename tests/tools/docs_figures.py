#!/usr/bin/env python3
"""The figures and lines that README.md and docs/ quote from the program, checked against what
the program prints now: the demo run's output, heap 2 at the points the docs name, the
shipped languages' sizes, the demo rounds' questions, and the options and exit statuses of
--help. A quote is found by its phrase; a phrase that is gone fails too, so that rewording
the docs means updating the check here rather than losing it.

    docs_figures.py --quizmain BUILD/quizmain --source ROOT [--sanitized]

The quotes are of a build without sanitizers (scripts/run-main's); in a sanitizer build the
host heaps keep unaddressable space between blocks, so heap 1's use is not compared there.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

FAILURES = []


def fail(doc, what):
    FAILURES.append(f"{doc}: {what}")


def figure(text):
    return int(text.replace(",", ""))


def find(docs, doc, pattern):
    """The match of a quoted phrase (whitespace in it may be a line break), or None."""
    m = re.search(pattern.replace(" ", r"\s+"), docs[doc])
    if not m:
        fail(doc, f"no longer holds a phrase like /{pattern}/: update the check in {__file__}")
    return m


class Run:
    """A headless run of the demo rounds ended after FRAMES frames, on a fresh card."""

    def __init__(self, quizmain, pads, frames, work, trace=False):
        env = dict(os.environ)
        if trace:
            env["QUIZ_SCENE_TRACE"] = "1"
        else:
            env.pop("QUIZ_SCENE_TRACE", None)
        self.frames = frames
        self.proc = subprocess.Popen(
            [quizmain, "--frames", str(frames), "--pads", pads, "--card", os.path.join(work, f"card{frames}")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)

    def finish(self):
        out, err = self.proc.communicate()  # bounded by the test's own time limit
        self.status = self.proc.returncode
        self.stdout = out.decode("utf-8", "replace").splitlines()
        self.stderr = err.decode("utf-8", "replace").splitlines()
        self.summary = self.stdout[-1] if self.stdout else ""
        m = re.search(r"heap 2 (\d+)/(\d+) bytes", self.summary)
        self.heap2 = (int(m.group(1)), int(m.group(2))) if m else (None, None)
        return self


def check_demo_output(docs, demo, sanitized):
    """README's demo session: the lines after `$ scripts/run-main` are what the run prints."""
    m = find(docs, "README.md", r"\n    \$ scripts/run-main\n((?:    [^\n]+\n)+)")
    if not m:
        return
    quoted = [line[4:] for line in m.group(1).splitlines()]
    printed = demo.stdout + [line for line in demo.stderr if not line.startswith("scene: ")]
    if sanitized:
        quoted, printed = ([re.sub(r"heap 1 \d+/", "heap 1 N/", line) for line in lines] for lines in (quoted, printed))
    if sorted(quoted) != sorted(printed):
        fail("README.md", "the demo run's output is quoted as\n  " + "\n  ".join(quoted) +
             "\nbut the run prints\n  " + "\n  ".join(printed))
    if demo.status != 0:
        fail("README.md", f"the demo run exits with status {demo.status}")


def check_demo_frames(docs, source):
    """README's frame count of the demo run is the one scripts/run-main gives."""
    with open(os.path.join(source, "scripts", "run-main")) as f:
        m = re.search(r"--frames (\d+)", f.read())
    frames = int(m.group(1))
    for doc, pattern in (("README.md", r"plays the demo rounds headless \((\d+) frames\)"),
                         ("README.md", r"the demo's (\d+) frames, (\d+) s of play")):
        q = find(docs, doc, pattern)
        if q and int(q.group(1)) != frames:
            fail(doc, f"says {q.group(0)!r}; scripts/run-main runs {frames} frames")
        if q and q.lastindex == 2 and int(q.group(2)) != frames // 60:
            fail(doc, f"says {q.group(0)!r}; {frames} frames are {frames // 60} s")
    return frames


def check_pad_frames(docs, source):
    """The demo pad script's frames that the demo page names."""
    with open(os.path.join(source, "tools", "demodisc", "demo_round.pads")) as f:
        lines = {" ".join(line.split("#")[0].split()) for line in f}
    doc = "docs/demo.md"
    for pattern, wanted in ((r"the first question's answer time \(frames (\d+) to (\d+)\)", ("{} mic", "{} -mic")),
                            (r"opens it at frame (\d+), while the host reads the second question, and closes it at"
                             r" frame (\d+)", ("{} cover", "{} -cover"))):
        m = find(docs, doc, pattern)
        for i, line in enumerate(wanted if m else ()):
            if line.format(m.group(i + 1)) not in lines:
                fail(doc, f"says {m.group(0)!r}; tools/demodisc/demo_round.pads has no line '{line.format(m.group(i + 1))}'")


def check_heap(docs, boot, quiz, bingo, menu):
    doc = "docs/speech.md"
    m = find(docs, doc, r"heap 2 holds ([\d,]+) of its ([\d,]+) bytes once the boot has read the speech data"
             r" \([^)]*\), ([\d,]+) in the quiz round, ([\d,]+) in the bingo game and ([\d,]+) back in the"
             r" menu, so ([\d.]+) MB stay free")
    if not m:
        return
    points = [("once the boot has read the speech data", boot, 1), ("heap 2's size", boot, 2),
              ("in the quiz round", quiz, 3), ("in the bingo game", bingo, 4), ("back in the menu", menu, 5)]
    for what, run, group in points:
        printed = run.heap2[1] if what == "heap 2's size" else run.heap2[0]
        if printed != figure(m.group(group)):
            fail(doc, f"heap 2 {what}: quoted {m.group(group)}, the run of {run.frames} frames prints {printed}")
    peak = max(quiz.heap2[0], bingo.heap2[0])
    free = round((menu.heap2[1] - peak) / (1 << 20), 1)
    if free != float(m.group(6)):
        fail(doc, f"says {m.group(6)} MB stay free in heap 2; {menu.heap2[1] - peak} bytes are {free} MB")


def check_language_sizes(docs, source):
    doc = "docs/speech.md"
    m = find(docs, doc, r"a language is ([\d,]+) KB \(Japanese; English ([\d,]+) KB\)")
    if not m:
        return
    for lang, group in (("ja", 1), ("en", 2)):
        size = os.path.getsize(os.path.join(source, "data", "speech", f"{lang}.lng"))
        if round(size / 1024) != figure(m.group(group)):
            fail(doc, f"{lang}.lng quoted as {m.group(group)} KB; it is {size} bytes, {round(size / 1024)} KB")


def check_questions(docs, demo):
    """The questions each round shows, in their order, as the scene's trace names them."""
    rounds = [[]]
    for line in demo.stderr:
        if "bingo: seats" in line:
            rounds.append([])
        q = re.search(r"question \d+ genre \d+ .* text '(問.)", line)
        if q:
            rounds[-1].append(q.group(1))
    doc = "docs/demo.md"
    m = find(docs, doc, r"the round shows \w+, ([^;]+) in the order the loader's pool hands them out, and"
             r" the bingo game \w+, ([^)]+)\)")
    if not m:
        return
    quoted = [re.findall(r"問.", m.group(1)), re.findall(r"問.", m.group(2))]
    if quoted != rounds[:2]:
        fail(doc, f"the rounds' questions are quoted as {quoted}; the demo run shows {rounds}")


def check_round_frames(docs, demo):
    """The frames the docs give for the quiz round's greeting and its first question: the
    frame after the retrace count that the scene's trace gives for the step (frames are
    numbered from 1, the retrace count from 0)."""
    def traced(text):
        for line in demo.stderr:
            m = re.match(r"scene: \[(\d+)\] " + re.escape(text), line)
            if m:
                return int(m.group(1)) + 1
        return None
    greeting, question = traced("round starts"), traced("question 1 ")
    for doc, pattern, frame in (
            ("README.md", r"the demo round's greeting shows from frame (\d+) on", greeting),
            ("README.md", r"stands with the question and its answers from frame (\d+)", question),
            ("docs/demo.md", r"as the screen fades in \(frames (\d+) to", greeting)):
        m = find(docs, doc, pattern)
        if m and int(m.group(1)) != frame:
            fail(doc, f"says {m.group(0)!r}; the demo run shows it from frame {frame}")


def check_refusal(docs, demo):
    doc = "docs/demo.md"
    m = find(docs, doc, r"named once on stderr, `(quest: [^`]+)`")
    if m and " ".join(m.group(1).split()) not in demo.stderr:
        fail(doc, f"quotes `{m.group(1)}`; the demo run's stderr holds {demo.stderr[:3]}")


def check_help(docs, quizmain):
    """README lists the options --help lists, with the same values, and the same exit statuses."""
    text = subprocess.run([quizmain, "--help"], capture_output=True, text=True, timeout=60).stdout
    helped = set(re.findall(r"^  (--[a-z-]+)(?: ([A-Z][A-Z.]*))?", text, re.M))
    listed = set(re.findall(r"^    (--[a-z-]+)(?: ([A-Z][A-Z.]*))?", docs["README.md"], re.M))
    if helped != listed:
        fail("README.md", f"options: --help lists {sorted(helped - listed)} that README does not, README "
             f"{sorted(listed - helped)} that --help does not")
    exits = text[text.index("Exit status:"):]
    helped = set(re.findall(r"(?:^|[:;,] |\n)(\d+) ", exits))
    m = find(docs, "README.md", r"Exit status:\n\n((?:    [^\n]*\n)+)")
    if m:
        listed = set(re.findall(r"^    (\d+) ", m.group(1), re.M)) | set(re.findall(r"(\d+) by SIG", m.group(1)))
        if helped != listed:
            fail("README.md", f"exit statuses: --help gives {sorted(helped, key=int)}, README {sorted(listed, key=int)}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quizmain", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--sanitized", action="store_true")
    args = ap.parse_args()
    docs = {}
    for name in ["README.md"] + ["docs/" + n for n in sorted(os.listdir(os.path.join(args.source, "docs")))]:
        if name.endswith(".md"):
            with open(os.path.join(args.source, name), encoding="utf-8") as f:
                docs[name] = f.read()
    pads = os.path.join(args.source, "tools", "demodisc", "demo_round.pads")
    frames = check_demo_frames(docs, args.source)
    with tempfile.TemporaryDirectory() as work:
        # The boot has read the speech data by frame 60 and is still running; frame 1500 is
        # inside the quiz round, frame 3000 inside the bingo game.
        runs = [Run(args.quizmain, pads, frames, work, trace=True)] + [
            Run(args.quizmain, pads, n, work) for n in (60, 1500, 3000)]
        demo, boot, quiz, bingo = [r.finish() for r in runs]
    check_demo_output(docs, demo, args.sanitized)
    check_heap(docs, boot, quiz, bingo, demo)
    check_language_sizes(docs, args.source)
    check_pad_frames(docs, args.source)
    check_questions(docs, demo)
    check_refusal(docs, demo)
    check_round_frames(docs, demo)
    check_help(docs, args.quizmain)
    for f in FAILURES:
        print(f"FAIL {f}")
    if not FAILURES:
        print("the quoted figures match the program")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
