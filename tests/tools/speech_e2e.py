#!/usr/bin/env python3
"""Trained speech end to end, through the built commands.

  speech_e2e.py shipped --speechrec BIN --speechtrain BIN --data DIR --fixtures DIR
      The shipped languages pass the language check; held-out utterances of both languages
      win among four answers at or above the game's threshold and non-speech gets no answer;
      an out-of-list word is rejected; a bad file, a word without pronunciation, a duplicate
      answer and a unit the language lacks fail with a one-line error; words added with
      --lexicon are heard; a recording longer than the game listens gets a warning that says
      what the game does with it; a rejected answer's line says why (nothing heard, too loud,
      garbled sound, timed out, under the threshold), button-free and push-to-talk; --help,
      a file that is not a language and a missing one get lines that say so. Answers are
      heard at the game's threshold. Short words said slowly are not taken for long ones.
  speech_e2e.py trainer --speechrec BIN --speechtrain BIN --mkspeech PY --work DIR
      A tiny training run (espeak-ng and sox data): the blob passes the language check and
      recognises its own training words.
"""
import argparse
import array
import os
import shutil
import subprocess
import sys
import tempfile
import wave

THRESHOLD = 3600  # the least confidence the quiz judge accepts an answer with
# sox in its repeatable mode: its noise and its dither are the same at every run.
SOX = ["sox", "-V1", "-R"]
failures = []


def check(ok, what):
    """Reports one check and goes on."""
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def section(run, *args):
    """Runs a group of checks; one that stops on an exception is a failure, and the next
    group still runs."""
    try:
        run(*args)
    except Exception as e:  # noqa: BLE001
        check(False, f"{run.__name__} stopped: {type(e).__name__}: {e}")


class Line:
    """speechrec's line for one file: the answer ("-" for none, "?" when the file has no
    line), the confidence (-1 when there is none) and the reason's words."""

    def __init__(self, fields):
        self.fields = fields
        self.answer = fields[0] if fields else "?"
        self.conf = int(fields[1]) if len(fields) > 1 and fields[1].isdigit() else -1
        self.reason = fields[2:]

    def __str__(self):
        return " ".join(self.fields) or "no line"


class Lines(dict):
    """The lines by file; a file without one reads as Line([])."""

    def __missing__(self, key):
        return Line([])


def speechrec(a, lang, answers, files, threshold=THRESHOLD, extra=()):
    p = subprocess.run([a.speechrec, "--language", lang, "--threshold", str(threshold), "--answers", ",".join(answers)]
                       + list(extra) + files, capture_output=True, text=True)
    lines = Lines()
    for line in p.stdout.splitlines():
        parts = line.split(" ")
        lines[parts[0]] = Line(parts[1:])
    return p.returncode, lines, p.stderr


def table(path):
    return [l.rstrip("\n").split("\t") for l in open(path, encoding="utf-8") if l.strip() and not l.startswith("#")]


def shipped(a):
    for lang in ("ja", "en"):
        path = os.path.join(a.data, lang + ".lng")
        p = subprocess.run([a.speechtrain, "check", path], capture_output=True, text=True)
        check(p.returncode == 0 and "accepted" in p.stdout, f"{lang}.lng passes the language check")
    section(heldout_files, a)
    section(out_of_list_words, a)
    ja = os.path.join(a.data, "ja.lng")
    rows = table(os.path.join(a.fixtures, "utterances.tsv"))
    others = ["やま", "かわ", "うみ", "ほん", "くるま"]
    section(utterances, a, ja, rows, others)
    section(speechrec_errors, a, ja, rows, others)
    section(speechrec_lexicon, a, ja, rows, others)
    section(speechrec_files, a, ja, rows)
    section(loud_recordings, a)
    section(normal_level_recordings, a, ja)
    section(quiet_recordings, a, ja)
    section(short_words_said_slowly, a)
    section(speechrec_reasons, a, ja, rows, others)


def heldout_files(a):
    """Held-out voices saying trained words: three quarters win among four, at least half are
    accepted, some rejected against four other words (the shipped languages' floor, README);
    non-speech never gets an answer."""
    heldout = table(os.path.join(a.fixtures, "heldout.tsv"))
    for lang in ("ja", "en"):
        path = os.path.join(a.data, lang + ".lng")
        rows = [(f, w) for f, w in heldout if f.startswith(lang + "-")]
        words = [w for _, w in rows if w != "-"]
        best = accepted = rejected = 0
        for i, (name, word) in enumerate(rows):
            wav = os.path.join(a.fixtures, name)
            others = [w for w in words if w != word]
            if word == "-":
                rc, lines, _ = speechrec(a, path, others[i % 4:i % 4 + 4], [wav])
                got = lines[wav]
                check(rc == 0 and got.answer == "-", f"{name}: no answer ({got})")
                continue
            answers = others[i % 4:i % 4 + 3]
            answers.insert(i % 4, word)
            _, lines, _ = speechrec(a, path, answers, [wav], threshold=0)  # the best of four, accepted or not
            got = lines[wav]
            best += got.answer == word
            accepted += got.answer == word and got.conf >= THRESHOLD
            _, lines, _ = speechrec(a, path, others[i % 4:i % 4 + 4], [wav])
            rejected += lines[wav].answer == "-"
        n = len(words)
        check(4 * best >= 3 * n and 2 * accepted >= n and rejected >= 1,
              f"{lang}: {n} held-out files: {best} right of 4, {accepted} accepted, {rejected} out-of-list rejected")


# Trained words that none of the held-out files says.
OUT_OF_LIST = {"ja": ["うみ", "ほん", "くるま", "そら", "はな", "あめ", "つき", "ほし"],
               "en": ["table", "window", "garden", "river", "yellow", "pencil", "rabbit", "tiger"]}


def out_of_list_words(a):
    """Held-out files heard push-to-talk, as the game listens, against three lists of four
    trained words they do not say: at least 5 in 12 of them get no answer at the threshold
    (a speech penalty calibrated with headroom over its development optimum accepted most)."""
    heldout = table(os.path.join(a.fixtures, "heldout.tsv"))
    for lang, pool in OUT_OF_LIST.items():
        path = os.path.join(a.data, lang + ".lng")
        wavs = [os.path.join(a.fixtures, f) for f, w in heldout if f.startswith(lang + "-") and w != "-"]
        rejected = trials = 0
        for d in range(3):
            answers = (pool * 2)[3 * d:3 * d + 4]
            rc, lines, err = speechrec(a, path, answers, wavs, extra=["--push-to-talk"])
            check(rc == 0, f"{lang}: {len(wavs)} files against {','.join(answers)} ({err.strip()})")
            rejected += sum(lines[w].answer == "-" for w in wavs)
            trials += len(wavs)
        check(12 * rejected >= 5 * trials, f"{lang}: {rejected} of {trials} out-of-list trials rejected")


def utterances(a, ja, rows, others):
    """Recorded utterances of the answer tests win among four at the game's threshold."""
    for i, (name, word) in enumerate(rows):
        wav = os.path.join(a.fixtures, name)
        answers = [w for w in others if w != word][:3]
        answers.insert(i % 4, word)
        rc, lines, _ = speechrec(a, ja, answers, [wav])
        got = lines[wav]
        check(rc == 0 and got.answer == word and got.conf >= THRESHOLD, f"{name}: {word} wins ({got})")


def speechrec_errors(a, ja, rows, others):
    """A missing file, a word without pronunciation, a duplicate answer."""
    wav = os.path.join(a.fixtures, rows[0][0])
    rc, lines, err = speechrec(a, ja, others[:4], ["/nonexistent.wav", wav])
    check(rc != 0 and lines["/nonexistent.wav"].fields == ["error"] and wav in lines and len(err.splitlines()) == 1
          and "No such file or directory" in err,
          f"a missing file is an error line that says why, and the next file is still reported ({err.strip()})")
    rc, lines, err = speechrec(a, ja, ["やま", "ぱそこん"], [wav])
    check(rc != 0 and "no pronunciation for ぱそこん" in err and "no word spelt ぱそこん" in err
          and len(err.splitlines()) == 1, "a word without pronunciation is a one-line error that says so")
    rc, lines, err = speechrec(a, ja, ["やま", "かわ", "やま"], [wav])
    check(rc == 2 and "やま is given twice" in err and not lines, "a duplicate answer is refused")


def speechrec_files(a, ja, rows):
    """--help gives the usage; a language file that is not a language, or is missing, is
    named with what is wrong (never a lexicon the user did not name); the language check
    prints its code as the game does."""
    wav = os.path.join(a.fixtures, rows[0][0])
    p = subprocess.run([a.speechrec, "--help"], capture_output=True, text=True)
    check(p.returncode == 0 and p.stdout.startswith("usage: speechrec --language") and "--push-to-talk" in p.stdout
          and not p.stderr, f"--help prints the usage ({p.returncode} {p.stderr.strip()})")
    rc, lines, err = speechrec(a, wav, ["やま"], [wav])
    check(rc == 1 and not lines and f"{wav} is not a speech language" in err and "0x80100002" in err
          and "lexicon" not in err and len(err.splitlines()) == 1, f"a WAV as the language is named so ({err.strip()})")
    rc, lines, err = speechrec(a, "/nonexistent.lng", ["やま"], [wav])
    check(rc == 1 and not lines and err.strip() == "speechrec: /nonexistent.lng: cannot read: No such file or directory",
          f"a missing language is named with the reason ({err.strip()})")
    p = subprocess.run([a.speechtrain, "check", wav], capture_output=True, text=True)
    check(p.returncode == 1 and "refuses the blob (code 0x80100002, DataType at byte 0)" in p.stderr,
          f"the language check's code is printed in hex ({p.stderr.strip()})")


def loud_recordings(a):
    """Answers recorded as loud as recordings are normally made, at rates above the engine's:
    festival's ked voice at 16 kHz as festival writes it (peaks at full scale), at 48 kHz
    peaking at -1 dBFS, and so after a breath. What lies above 5.5 kHz must not fold into the
    speech band and make them too loud, heard push-to-talk as the game listens and
    button-free."""
    en = os.path.join(a.data, "en.lng")
    with tempfile.TemporaryDirectory() as d:
        ked = os.path.join(d, "ked.wav")
        subprocess.run(["text2wave", "-eval", "(voice_ked_diphone)", "-o", ked], input="assumes", text=True,
                       check=True, capture_output=True)
        word48, breath, gap, breathed = (os.path.join(d, n) for n in ("word48.wav", "breath.wav", "gap.wav",
                                                                       "breathed.wav"))
        subprocess.run(SOX + [ked, "-r", "48000", word48, "norm", "-1"], check=True)
        subprocess.run(SOX + ["-n", "-r", "48000", "-b", "16", "-c", "1", breath, "synth", "0.3", "whitenoise",
                              "fade", "q", "0.08", "0.3", "0.15", "norm", "-6"], check=True)
        subprocess.run(SOX + ["-n", "-r", "48000", "-b", "16", "-c", "1", gap, "trim", "0", "0.2"], check=True)
        subprocess.run(SOX + [gap, breath, gap, word48, gap, breathed], check=True)
        files = ((ked, "festival's ked at 16 kHz, full scale"), (word48, "ked at 48 kHz, -1 dBFS"),
                 (breathed, "a breath, then ked at 48 kHz, -1 dBFS"))
        for mode in ([], ["--push-to-talk"]):
            for wav, what in files:
                rc, lines, _ = speechrec(a, en, ["banana", "assumes", "window", "garden"], [wav], extra=mode)
                got = lines[wav]
                if mode and wav == breathed:
                    # Push-to-talk hears the breath as the start of the answer: which word wins
                    # then is near chance for any trained language (after a loud breath about a
                    # quarter of the held-out trials come out right), so only the level is checked.
                    check(rc == 0 and got.conf >= 0 and got.reason[:1] != ["too-loud"],
                          f"{what} push-to-talk: not too loud ({got})")
                    continue
                check(rc == 0 and got.answer == "assumes", f"{what}{' push-to-talk' if mode else ''}: heard ({got})")
        # A whistle above half the engine's rate does not reach it: sampled down without the
        # band limit, a 7 kHz tone of a 48 kHz file would fold to 4 kHz and be too loud.
        whistle = os.path.join(d, "whistle.wav")
        subprocess.run(SOX + ["-n", "-r", "48000", "-b", "16", "-c", "1", whistle, "synth", "1.5", "sine", "7000",
                              "fade", "q", "0.1", "1.5", "0.1", "norm", "-1"], check=True)
        for mode in ([], ["--push-to-talk"]):
            rc, lines, _ = speechrec(a, en, ["banana", "assumes", "window", "garden"], [whistle], extra=mode)
            got = lines[whistle]
            check(rc == 0 and got.fields == ["-", "0", "nothing-heard"],
                  f"a 7 kHz whistle at 48 kHz{' push-to-talk' if mode else ''}: nothing heard ({got})")


def normal_level_recordings(a, ja):
    """An answer recorded at a normal level, peaking at -1 dBFS of the file's full scale, is
    heard, not taken as too loud: espeak-ng's にゅういんひ at its own rate and at the engine's
    11000 Hz, alone, after a breath and after a lip click as loud as its peak, push-to-talk
    and button-free."""
    with tempfile.TemporaryDirectory() as d:
        said, native, at11k, breath, gap, breathed, clicked = (
            os.path.join(d, n + ".wav") for n in ("said", "native", "at11k", "breath", "gap", "breathed", "clicked"))
        spoken = "にゅういんひ"
        subprocess.run(["espeak-ng", "-v", "ja", "-w", said, spoken], check=True)
        subprocess.run(SOX + [said, native, "norm", "-1"], check=True)
        subprocess.run(SOX + [said, "-r", "11000", "-b", "16", at11k, "norm", "-1"], check=True)
        subprocess.run(SOX + ["-n", "-r", "11000", "-b", "16", "-c", "1", breath, "synth", "0.3", "whitenoise",
                              "fade", "q", "0.08", "0.3", "0.15", "norm", "-20"], check=True)
        subprocess.run(SOX + ["-n", "-r", "11000", "-b", "16", "-c", "1", gap, "trim", "0", "0.2"], check=True)
        subprocess.run(SOX + [gap, breath, gap, at11k, breathed], check=True)
        with wave.open(at11k) as w:
            word = array.array("h", w.readframes(w.getnframes()))
        peak = max(abs(s) for s in word)
        write_wav(clicked, [0] * 2200 + [peak, -peak * 7 // 10, peak * 4 // 10, -peak // 5] + [0] * 2200 + list(word))
        files = ((native, f"espeak-ng's {spoken} at its own rate, -1 dBFS"), (at11k, f"{spoken} at 11000 Hz, -1 dBFS"),
                 (breathed, f"a breath, then {spoken} at 11000 Hz, -1 dBFS"),
                 (clicked, f"a click, then {spoken} at 11000 Hz, -1 dBFS"))
        for mode in ([], ["--push-to-talk"]):
            for wav, what in files:
                rc, lines, _ = speechrec(a, ja, ["りんご", "さくら", spoken, "ねこ"], [wav], extra=mode)
                got = lines[wav]
                if mode and wav == breathed:
                    # Push-to-talk hears the breath as the start of the answer (as above): the
                    # word still comes out best, under the game's threshold.
                    check(rc == 0 and (got.answer == spoken or got.reason == ["below-threshold", spoken]),
                          f"{what} push-to-talk: not too loud, the best answer ({got})")
                    continue
                check(rc == 0 and got.answer == spoken, f"{what}{' push-to-talk' if mode else ''}: heard ({got})")


def quiet_recordings(a, ja):
    """Answers recorded quietly, peaking at -30 and -40 dBFS (README's lowest level), are
    heard and accepted, push-to-talk and button-free: the room noise speechrec puts around
    them follows the level every file is heard at, so they lie as far above it as recorded."""
    en = os.path.join(a.data, "en.lng")
    with tempfile.TemporaryDirectory() as d:
        for lang, voice, word, others in ((ja, "ja", "にゅういんひ", ["りんご", "さくら", "ねこ"]),
                                          (en, "en", "garden", ["apple", "banana", "window"])):
            said = os.path.join(d, voice + ".wav")
            subprocess.run(["espeak-ng", "-v", voice, "-w", said, word], check=True)
            for level in (-30, -40):
                quiet = os.path.join(d, f"{voice}{-level}.wav")
                subprocess.run(SOX + [said, quiet, "norm", str(level)], check=True)
                for mode in ([], ["--push-to-talk"]):
                    rc, lines, _ = speechrec(a, lang, others[:2] + [word] + others[2:], [quiet], extra=mode)
                    got = lines[quiet]
                    check(rc == 0 and got.answer == word, f"espeak-ng's {word} at {level} dBFS"
                          f"{' push-to-talk' if mode else ''}: heard and accepted ({got})")


# Short and long English words, as espeak-ng spells them over the language's units.
SHORT_WORDS = {"man": "m a n", "nose": "n oU z", "tree": "t r i:", "well": "w E l", "coat": "k oU t",
               "road": "r oU d", "girl": "g 3: l", "mouth": "m aU T", "hat": "h a t", "car": "k A@",
               "star": "s t A@", "shoe": "S u:", "tie": "t aI", "eye": "aI"}
LONG_WORDS = {"woman": "w U m @ n", "sunglasses": "s V N g l aa s I# z", "fallingstar": "f O: l I2 N s t A@"}


def short_words_said_slowly(a):
    """A short word said slowly is not taken for a long one: four held-out espeak-ng voices
    say one-syllable words at three quarters of their pace, each among three long words,
    push-to-talk; at least four in five win. The engine's searches have no duration costs, so
    a long word's many states, each free to last a single frame, fit a slow short word where
    its own few states fit it worse, unless every state lasts a least number of frames."""
    en = os.path.join(a.data, "en.lng")
    with tempfile.TemporaryDirectory() as d:
        lexicon = os.path.join(d, "words.lex")
        with open(lexicon, "w", encoding="utf-8") as f:
            f.write("".join(f"{w}\t{p}\n" for w, p in {**SHORT_WORDS, **LONG_WORDS}.items()))
        right, lost = 0, []
        for voice in ("m6", "f4", "klatt5", "robert"):
            for word in SHORT_WORDS:
                said, slow = os.path.join(d, "said.wav"), os.path.join(d, f"{word}-{voice}.wav")
                subprocess.run(["espeak-ng", "-v", "en-us+" + voice, "-s", "110", "-w", said, word], check=True)
                subprocess.run(SOX + [said, slow, "tempo", "0.75"], check=True)
                _, lines, _ = speechrec(a, en, [word] + list(LONG_WORDS), [slow], threshold=0,
                                        extra=["--lexicon", lexicon, "--push-to-talk"])
                if lines[slow].answer == word:
                    right += 1
                else:
                    lost.append(f"{word}/{voice}: {lines[slow]}")
        n = len(SHORT_WORDS) * 4
        check(5 * right >= 4 * n, f"short words said slowly win among long ones: {right} of {n} ({'; '.join(lost)})")


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(11000)
        w.writeframes(array.array("h", samples).tobytes())


def speechrec_reasons(a, ja, rows, others):
    """A rejected answer's line says why, in both listening modes; an answer's line has three fields.
    Button-free, a burst of noise is sound that never became speech; push-to-talk, the game's
    listening looks for no start or end of speech, so the engine reports nothing about it and
    the line names the best answer under the threshold, or none."""
    name, word = rows[0]
    wav = os.path.join(a.fixtures, name)
    answers = others[:3] + [word]
    with wave.open(wav) as w:
        spoken = array.array("h", w.readframes(w.getnframes()))
    with tempfile.TemporaryDirectory() as d:
        files = {}
        for kind, samples in (("silence", [0] * 22000),
                              ("loud", [max(-32768, min(32767, s * 40)) for s in spoken]),
                              ("quiet", [int(s * 0.001) for s in spoken]),
                              ("noise", noise(7.0, 1)), ("burst", noise(1.0, 1))):
            files[kind] = os.path.join(d, kind + ".wav")
            write_wav(files[kind], samples)
        for mode in ([], ["--push-to-talk"]):
            what = " ".join(mode) or "button-free"
            _, lines, _ = speechrec(a, ja, answers, [wav], extra=mode)
            got = lines[wav]
            check(got.answer == word and len(got.fields) == 2,
                  f"{what}: an answer's line is the file, the answer and its confidence ({got})")
            _, lines, _ = speechrec(a, ja, answers, [wav], threshold=10000, extra=mode)
            got = lines[wav]
            check(got.answer == "-" and 0 <= got.conf < 10000 and got.reason == ["below-threshold", word],
                  f"{what}: under the threshold the line names the best answer ({got})")
            rc, lines, _ = speechrec(a, ja, answers, list(files.values()), extra=mode)
            # Push-to-talk, silence and a burst give the best answer at a low confidence, or
            # none when the garbage path explains all of it; a quiet answer is heard.
            expected = {"silence": ["below-threshold", "nothing-heard"] if mode else ["nothing-heard"], "loud": ["too-loud"],
                        "noise": ["timed-out"], "burst": ["below-threshold", "nothing-heard"] if mode else ["garbled-sound"],
                        "quiet": None if mode else ["garbled-sound", "nothing-heard"]}
            for kind, path in files.items():
                got = lines[path]
                if expected[kind] is None:
                    continue
                named = got.reason[:1] == ["below-threshold"]
                check(rc == 0 and got.answer == "-" and got.reason[:1] in [[r] for r in expected[kind]]
                      and len(got.reason) == (2 if named else 1) and (0 <= got.conf < THRESHOLD if named else got.conf == 0),
                      f"{what}: {kind} is rejected as {' or '.join(expected[kind])} ({got})")


def speechrec_lexicon(a, ja, rows, others):
    """Words added with --lexicon, a unit the language lacks, a recording longer than the game listens."""
    name, word = rows[0]
    wav = os.path.join(a.fixtures, name)
    lex = open(os.path.join(a.data, "ja.lex"), encoding="utf-8").read().splitlines()
    pron = next(l.split("\t")[1] for l in lex if l.startswith(word + "\t"))
    with tempfile.TemporaryDirectory() as d:
        added = os.path.join(d, "added.lex")
        with open(added, "w", encoding="utf-8") as f:
            f.write(f"# a word of my own\nしゅと\t{pron}\n")
        rc, lines, err = speechrec(a, ja, others[:3] + ["しゅと"], [wav], extra=["--lexicon", added])
        got = lines[wav]
        check(rc == 0 and got.answer == "しゅと", f"a word added with --lexicon is heard ({got} {err.strip()})")
        bad = os.path.join(d, "bad.lex")
        with open(bad, "w", encoding="utf-8") as f:
            f.write(f"しゅと\t{pron} zz\n")
        rc, lines, err = speechrec(a, ja, ["しゅと"], [wav], extra=["--lexicon", bad])
        check(rc == 1 and "しゅと names the unit zz, which the language lacks" in err and not lines,
              "a pronunciation with a unit the language lacks is refused")
        long = os.path.join(d, "long.wav")
        with wave.open(wav) as w:
            params, frames = w.getparams(), w.readframes(w.getnframes())
        with wave.open(long, "wb") as w:
            w.setparams(params)
            w.writeframes(frames + b"\0\0" * 11000 * 6)
        rc, lines, err = speechrec(a, ja, others[:3] + [word], [long])
        check(rc == 0 and "longer than the game listens (5 s); only its start is heard" in err
              and lines[long].answer == word, f"button-free, a recording longer than the listening time is heard "
              f"with a warning ({lines[long]}; {err.strip()})")
        # Held down for all of it, the button outlasts the listening: the engine times out and
        # the game takes no answer, which the warning says.
        rc, lines, err = speechrec(a, ja, others[:3] + [word], [long], extra=["--push-to-talk"])
        check(rc == 0 and "the engine times out there and the game takes no answer" in err
              and lines[long].fields == ["-", "0", "timed-out"],
              f"push-to-talk, a recording longer than the listening time times out, as the warning says "
              f"({lines[long]}; {err.strip()})")


def noise(seconds, seed):
    """Non-speech: loud white noise, 11000 samples a second."""
    import random
    r = random.Random(seed)
    return [r.randint(-6000, 6000) for _ in range(int(11000 * seconds))]


def noise_wav(path, seconds, seed):
    write_wav(path, noise(seconds, seed))


def trainer(a):
    shutil.rmtree(a.work, ignore_errors=True)
    subprocess.run([sys.executable, a.mkspeech, "ja", a.work, "--small"], check=True, capture_output=True)
    manifest = os.path.join(a.work, "manifest.tsv")
    first = open(manifest, encoding="utf-8").readline().rstrip("\n").split("\t")
    with open(manifest, "a", encoding="utf-8") as f:
        for i in range(4):
            noise_wav(os.path.join(a.work, f"noise{i}.wav"), 1.0, i)
            f.write(f"train\t{os.path.join(a.work, f'noise{i}.wav')}\t-\t-\n")
        # A phrase the lexicon lacks (heard with its row's units, not shipped), and speech
        # for the code books alone.
        f.write(f"train\t{first[1]}\tphrase_of_a_recording\t{first[3]}\n")
        f.write(f"books\t{first[1]}\t-\t-\n")
    # A unit no training word uses, with a fallback: the language has it all the same.
    units = os.path.join(a.work, "units.txt")
    with open(units, "w", encoding="utf-8") as f:
        f.write("# tiny\na\nq_x a\n")
    lang = os.path.join(a.work, "tiny.lng")
    p = subprocess.run([a.speechtrain, "train", "--manifest", manifest, "--lexicon", os.path.join(a.work, "lexicon.tsv"),
                        "--units", units, "--version", "tiny test language", "--out", lang, "--workers", "4"],
                       capture_output=True, text=True)
    check(p.returncode == 0, "the trainer runs: " + (p.stderr.strip().splitlines() or [""])[-1])
    p = subprocess.run([a.speechtrain, "check", lang], capture_output=True, text=True)
    check(p.returncode == 0, "the trained blob passes the language check")
    shipped_words = {l.split("\t")[0] for l in open(os.path.join(a.work, "tiny.lex"), encoding="utf-8")}
    check("phrase_of_a_recording" not in shipped_words and first[2] in shipped_words,
          "a phrase the lexicon lacks trains but is not written into the language's lexicon")
    rows = [l.rstrip("\n").split("\t") for l in open(manifest, encoding="utf-8")]
    train = [(r[1], r[2]) for r in rows if r[0] == "train" and r[2] not in ("-", "phrase_of_a_recording")]
    vocab = sorted({w for _, w in train})
    right = 0
    for wav, word in train:
        _, lines, _ = speechrec(a, lang, vocab, [wav], threshold=0)
        right += lines[wav].answer == word
    check(right >= 0.9 * len(train), f"its own training words recognised: {right} of {len(train)}")
    added = os.path.join(a.work, "added.lex")
    with open(added, "w", encoding="utf-8") as f:
        f.write("あくぁ\ta k q_x a\n")
    rc, lines, err = speechrec(a, lang, vocab[:3] + ["あくぁ"], [train[0][0]], threshold=0, extra=["--lexicon", added])
    check(rc == 0 and train[0][0] in lines, f"a word with the unheard unit can be added ({err.strip()})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=["shipped", "trainer"])
    ap.add_argument("--speechrec", required=True)
    ap.add_argument("--speechtrain", required=True)
    ap.add_argument("--data")
    ap.add_argument("--fixtures")
    ap.add_argument("--mkspeech")
    ap.add_argument("--work")
    a = ap.parse_args()
    shipped(a) if a.what == "shipped" else trainer(a)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
