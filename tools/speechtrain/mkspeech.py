#!/usr/bin/env python3
"""Synthetic speech for the language trainer and the accuracy suite.

  mkspeech.py LANG OUTDIR [--small] [--scale X] [--jobs N] [--people]
  mkspeech.py --make-words LANG          (re-chooses tools/speechtrain/words/LANG_*.txt)
  mkspeech.py --fixtures LANG tests/fixtures/speech     (the few held-out files of CI)

Words: tools/speechtrain/words/LANG_train.txt (trained) and LANG_heldout.txt (never trained),
chosen from Debian's dictionaries by corpus/vocab.py. Voices (corpus/voices.py): espeak-ng
with every accent of the language and every voice variant, and festival's English voices.
Every training utterance is a word said by a random voice, speed and pitch and passed
through a random recipe of corpus/augment.py (effects, channel, room, level, noise).

Recorded people (corpus/people.py: Debian's hedgewars-data, fillets-ng-data-cs and -nl,
warzone2100-data): the held-back packs (people.HELD_PACKS) are never trained; their English
phrases are the "dev-people" set, recorded speakers that calibrate the penalties beside the
development voices, and their speech beside held-out synthetic words makes the
people-babble test of both languages. With --people (not the shipped languages:
docs/speech.md says what it gave) the other recordings train too: English phrases the
English models, PEOPLE_COPIES times each through random recipes (the first clean), and the
training babble; laughs, grunts and coughs the noise states, NONSPEECH_COPIES times each
(the held-back packs' are development non-speech); speech of any language with no
transcript the code books (the "books" set).

Held-out protocol: the held-out variants (voices.HELD_VARIANTS) and the development variants
never speak a training utterance; the held-out words are never trained; test noise and
babble come from their own stretch of the noise banks and other voices. OUTDIR gets
  manifest.tsv            SET WAV WORD PHONES: sets train, dev (development voices), dev-people
                          (recorded speakers held back) and books (code books only)
  manifest-nofestival.tsv the same without festival's voices (the leave-festival-out language)
  lexicon.tsv             WORD PHONES: every pronunciation, over every accent, of every word
  people.tsv              SET WAV WORD SPEAKER KIND: the manifest's rows of recorded people
  eval.tsv                TEST FOLD WAV WORD VOICE: the held-out trials of bench/speech_accuracy.py;
                          FOLD names the language to test with (ship or nofestival)
  wav16000/               English only: every held-out trial again, from the same synthesis,
                          recipe and noise, at 16000 Hz (the rate of pocketsphinx's en-us model,
                          which the accuracy script runs beside the engine); same file names
Both sets have non-speech rows too (WORD and PHONES "-"). Everything is seeded: the same command makes the
same files; a rerun makes only the files whose recipe changed and deletes those no longer
listed. A file's name holds its own recipe but not what it shares with the others (the code
that synthesises and renders, the synthesisers' packages, the babble banks' sources), so
OUTDIR/recipe.key holds a key of those, and a run finding another one starts raw/, wav/ and
banks/ afresh: the files are the same whatever the folder held before. At most --jobs
processes (default 8).
"""
import argparse
import hashlib
import os
import random
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from corpus import augment, files, people, vocab, voices  # noqa: E402

# Training utterances per trained word at --scale 1, and the sizes of the other sets.
ESPEAK_PER_WORD = {"en": 8, "ja": 10}
FESTIVAL_PER_WORD = 1  # per festival voice, at --scale 1
DEV_WORDS, DEV_NONSPEECH, TRAIN_NONSPEECH = 400, 160, 640
TEST_VOICES, TEST_FESTIVAL_WORDS, TEST_NOISE, TEST_NONSPEECH = 600, 70, 150, 40
NOISE_SNRS = (20, 10, 5)
FESTIVAL_STRETCH = (0.85, 1.0, 1.2)
SMALL_WORDS = 8
PEOPLE_COPIES, NONSPEECH_COPIES = 8, 3  # training renders of each recorded phrase, each recorded non-speech
PEOPLE_BABBLE = 120  # recorded utterances in the training babble (beside 300 synthetic ones)
# Held-out trials are rendered at this rate too for the languages pocketsphinx has a model of.
POCKETSPHINX_RATE = 16000
POCKETSPHINX_LANGS = ("en",)


def key(*parts):
    return hashlib.sha1(repr(parts).encode()).hexdigest()[:16]


def rng_for(*parts):
    return random.Random(key(*parts))


def words(lang, which):
    with open(os.path.join(HERE, "words", f"{lang}_{which}.txt"), encoding="utf-8") as f:
        return [w.strip() for w in f if w.strip()]


class Plan:
    """Every file of the corpus: raw syntheses, then rendered utterances and non-speech."""

    def __init__(self, lang, out, lex):
        self.lang, self.out, self.lex = lang, out, lex
        self.raws = {}  # path: ("espeak", voice, word) or ("festival", voice, word, stretch)
        self.renders = {}  # path: (raw path, recipe, bank use) or ("nonspeech", kind, seed, use)
        self.rows, self.eval, self.people = [], [], []

    def raw(self, family, voice, word, extra=()):
        src = (family, voice, word) + tuple(extra)
        path = os.path.join(self.out, "raw", key(*src) + ".wav")
        self.raws[path] = src
        return path

    def speech(self, set_name, family, voice, word, recipe, use, fold=None, extra=()):
        raw = self.raw(family, voice, word, extra)
        path = os.path.join(self.out, "wav", key(augment.VERSION, raw, sorted(recipe.items()), use) + ".wav")
        self.renders[path] = (raw, recipe, use)
        accent = voice[0] if family == "espeak" else "en-us"
        if fold:
            self.eval.append((set_name, fold, path, word, voice_name(family, voice, extra)))
        else:
            self.rows.append((set_name, path, word, self.lex[word][accent], family))
        return path

    def recording(self, set_name, raw, word, phones, recipe, use, speaker, kind):
        """A recorded person's file through a recipe: WORD and PHONES "-" for non-speech and
        for the code books' speech."""
        path = os.path.join(self.out, "wav", key(augment.VERSION, raw, sorted(recipe.items()), use) + ".wav")
        self.renders[path] = (raw, recipe, use)
        self.rows.append((set_name, path, word, phones, "people"))
        self.people.append((set_name, path, word, speaker, kind))

    def nonspeech(self, set_name, kind, seed, use, fold=None):
        path = os.path.join(self.out, "wav", key(augment.VERSION, "nonspeech", kind, seed, use) + ".wav")
        self.renders[path] = ("nonspeech", kind, seed, use)
        if fold:
            self.eval.append((set_name, fold, path, "-", kind))
        else:
            self.rows.append((set_name, path, "-", "-", "nonspeech"))


def voice_name(family, voice, extra):
    if family == "festival":
        return f"{voice} stretch {extra[0]}"
    accent, variant, speed, pitch = voice
    return f"{accent}+{variant or '-'} speed {speed} pitch {pitch}"


def espeak_voice(rng, accents, variants):
    return (rng.choice(accents), rng.choice(variants), rng.randint(120, 220), rng.randint(15, 85))


def add_people(p, lang, recs, lex, train):
    """The recorded people's rows (see the module's text): the held-back packs' phrases,
    and with train the rest."""
    for r in recs:
        held = r.speaker.split("/")[-1] in people.HELD_PACKS
        if not train and not (held and r.kind == "words"):
            continue
        rng = rng_for(lang, "people", os.path.basename(r.wav))  # its name, not the folder's path
        if r.kind == "words" and lang == "en":
            phones = lex[r.text]["en-gb" if r.speaker.endswith("British") else "en-us"]
            for i in range(1 if held else PEOPLE_COPIES):
                p.recording("dev-people" if held else "train", r.wav, r.word(), phones,
                            augment.draw(rng, clean=held or i == 0), "dev" if held else "train", r.speaker, r.kind)
        elif r.kind == "nonspeech":
            for i in range(1 if held else NONSPEECH_COPIES):
                p.recording("dev" if held else "train", r.wav, "-", "-", augment.draw(rng, clean=held or i == 0),
                            "dev" if held else "train", r.speaker, r.kind)
        elif not held and r.kind != "nonspeech":  # speech for the code books
            p.recording("books", r.wav, "-", "-", augment.draw(rng, clean=True), "train", r.speaker, "books")


def build_plan(lang, out, train_words, held_words, lex, scale, small, recs=(), train_people=False):
    p = Plan(lang, out, lex)
    people_babble = any(r.speaker.split("/")[-1] in people.HELD_PACKS for r in recs)
    accents = voices.ACCENTS[lang]
    train_var, held_var, dev_var = voices.train_variants(), voices.HELD_VARIANTS, voices.DEV_VARIANTS
    fest = voices.FESTIVAL[lang]
    n_esp = max(1, round(ESPEAK_PER_WORD[lang] * scale)) if not small else 4
    sized = lambda n: n if not small else 4  # development and test sets: the same at every scale
    for w in train_words:
        for i in range(n_esp):
            rng = rng_for(lang, "train", w, i)
            p.speech("train", "espeak", espeak_voice(rng, accents, train_var), w,
                     augment.draw(rng, clean=i < 2 or small), "train")
        for v in fest:
            for i in range(max(1, round(FESTIVAL_PER_WORD * scale)) if not small else 1):
                rng = rng_for(lang, "festival", v, w, i)
                stretch = round(rng.uniform(0.8, 1.3), 2)
                r = augment.draw(rng, clean=small or (i == 0 and rng.random() < 0.3))
                if v.endswith("_hts"):  # HTS voices ignore the duration stretch: sox does it
                    r["tempo"] = round(r.get("tempo", 1.0) / stretch, 3)
                p.speech("train", "festival", v, w, r, "train", extra=(stretch,))
    rng = random.Random(f"{lang} dev")
    for i in range(sized(DEV_WORDS)):
        w = rng.choice(train_words)
        p.speech("dev", "espeak", espeak_voice(rng, accents, dev_var), w, augment.draw(rng, clean=i % 2 == 0), "dev")
    kinds = augment.NONSPEECH
    for i in range(0 if small else round(TRAIN_NONSPEECH * scale)):
        p.nonspeech("train", kinds[i % len(kinds)], i, "train")
    for i in range(0 if small else sized(DEV_NONSPEECH)):
        p.nonspeech("dev", kinds[i % len(kinds)], i, "dev")
    # Held-out trials: clean, at a level and with pauses like training's clean copies.
    rng = random.Random(f"{lang} test")
    voice_trials = []
    for i in range(sized(TEST_VOICES)):
        w, v = rng.choice(train_words), espeak_voice(rng, accents, held_var)
        r = augment.draw(rng, clean=True)
        voice_trials.append((v, w, r))
        p.speech("voices", "espeak", v, w, r, "test", fold="ship")
    for w in held_words:
        for _ in range(2):
            p.speech("words", "espeak", espeak_voice(rng, accents, held_var), w, augment.draw(rng, clean=True), "test",
                     fold="ship")
    for v in fest:
        for w in rng.sample(train_words, min(len(train_words), sized(TEST_FESTIVAL_WORDS))):
            for s in FESTIVAL_STRETCH:
                r = augment.draw(rng, clean=True)
                if v.endswith("_hts"):
                    r["tempo"] = round(1.0 / s, 3)
                p.speech("festival", "festival", v, w, r, "test", fold="nofestival", extra=(s,))
    for colour in augment.COLOURS + ("babble",):
        for snr in NOISE_SNRS:
            for i, (v, w, r) in enumerate(voice_trials[: sized(TEST_NOISE)]):
                r = dict(r, noise=colour, snr=float(snr), offset=round(rng.random(), 6))
                p.speech(f"{colour}-{snr}dB", "espeak", v, w, r, "test", fold="ship")
    for kind in kinds + ((augment.PEOPLE_BABBLE,) if people_babble else ()):
        for i in range(sized(TEST_NONSPEECH)):
            p.nonspeech(f"nonspeech-{kind}", kind, i, "test", fold="ship")
    add_people(p, lang, recs, lex, train_people)
    return p


def fixtures(lang, folder):
    """A few held-out files for CI, small: held-out variants saying the first trained words
    (short pauses), and non-speech. FOLDER/heldout.tsv lists FILE<TAB>WORD."""
    os.makedirs(folder, exist_ok=True)
    banks_dir = os.path.join(folder, ".banks")
    augment.make_colour_banks(banks_dir)
    banks, rows = augment.Banks(banks_dir), []
    ws = words(lang, "train")[:8]
    for i, w in enumerate(ws):
        rng = rng_for(lang, "fixture", i)
        v = (voices.ACCENTS[lang][i % len(voices.ACCENTS[lang])], voices.HELD_VARIANTS[i % len(voices.HELD_VARIANTS)],
             rng.randint(140, 190), rng.randint(30, 70))
        name = f"{lang}-{i:02d}.wav"
        raw = os.path.join(banks_dir, "raw.wav")
        voices.espeak(v, w, raw)
        augment.render(raw, {"level": -20.0, "lead": 0.15, "trail": 0.15}, os.path.join(folder, name), banks, "test")
        rows.append((name, w))
    for i, kind in enumerate(("pink", "hum", "tones")):
        name = f"{lang}-{kind}.wav"
        augment.nonspeech(kind, rng_for(lang, "fixture", kind), os.path.join(folder, name), banks, "test")
        rows.append((name, "-"))
    prune(banks_dir, ())
    os.rmdir(banks_dir)
    path = os.path.join(folder, "heldout.tsv")
    old = []
    if os.path.exists(path):
        old = [l for l in open(path, encoding="utf-8") if not l.startswith("#") and not l.startswith(lang + "-")]
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Made by tools/speechtrain/mkspeech.py --fixtures LANG tests/fixtures/speech: voice variants\n"
                "# never trained saying trained words, and non-speech (WORD -). FILE<TAB>WORD\n")
        f.write("".join(sorted(old + [f"{n}\t{w}\n" for n, w in rows])))


def run_espeak(item):
    path, src = item
    if not os.path.exists(path):
        voices.espeak(src[1], src[2], path)


def run_festival_batch(batch):
    """A batch is synthesised whole when any of it is missing, so that festival has always
    said the same words before each one, whatever a run left."""
    voice, items = batch
    if not all(os.path.exists(path) for path, _, _ in items):
        voices.festival(voice, [(w, s, path) for path, w, s in items])


BANKS = {}  # rate: the banks read by this process


def run_render(item):
    path, job, banks_dir, rate = item
    if os.path.exists(path):
        return
    banks = BANKS.setdefault(rate, augment.Banks(banks_dir, rate))
    if job[0] == "nonspeech":
        _, kind, seed, use = job
        augment.nonspeech(kind, random.Random(key(kind, seed, use)), path, banks, use)
    else:
        raw, recipe, use = job
        augment.render(raw, recipe, path, banks, use)


def at_rate(path, rate):
    """Where a held-out trial's copy at another rate is: wavRATE/ beside wav/, the same name."""
    return os.path.join(os.path.dirname(os.path.dirname(path)), f"wav{rate}", os.path.basename(path))


# Debian packages whose files the raw syntheses and the renders come from.
SYNTH_PACKAGES = ("espeak-ng", "espeak-ng-data", "libespeak-ng1", "festival", "festvox-kallpc16k", "festvox-kdlpc16k",
                  "festvox-us-slt-hts", "sox", "libsox3", "libsox-fmt-base")


def recipe_key(out, sources):
    """What the cached files share beyond their names: the code of corpus/voices.py and
    corpus/augment.py, the synthesisers' package versions, the babble banks' sources."""
    code = [open(m.__file__, "rb").read() for m in (voices, augment)]
    pkgs = subprocess.run(["dpkg-query", "-W", *SYNTH_PACKAGES], capture_output=True, text=True).stdout
    banks = [(name, [os.path.relpath(s, out) for s in src], seed) for name, src, seed in sources]
    return key(augment.VERSION, [hashlib.sha1(c).hexdigest() for c in code], pkgs, banks)


def start_afresh_unless(out, folders, recipe):
    """Empties folders when OUTDIR's files were made with another recipe key, then records it."""
    path = os.path.join(out, "recipe.key")
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read(len(recipe) + 2).strip()  # a key is one short line
    if old == recipe:
        return
    for d in folders:
        prune(os.path.join(out, d), ())
    with files.written(path) as tmp, open(tmp, "w", encoding="utf-8") as f:
        f.write(recipe + "\n")


def prune(folder, keep):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if path not in keep:
            os.remove(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("lang", choices=sorted(voices.ACCENTS))
    ap.add_argument("outdir", nargs="?")
    ap.add_argument("--small", action="store_true",
                    help="a few words and trials; training copies clean, no non-speech (tests)")
    ap.add_argument("--scale", type=float, default=1.0, help="training utterances per word and non-speech times this")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--people", action="store_true",
                    help="recorded people train too (phrases, non-speech, code books, babble); see above")
    ap.add_argument("--make-words", action="store_true", help="choose the word lists from the dictionaries")
    ap.add_argument("--fixtures", action="store_true", help="write the CI files into OUTDIR")
    a = ap.parse_args()
    if a.make_words:
        t, h = vocab.make_lists(a.lang, os.path.join(HERE, "words"), 1500, 200)
        print(f"{len(t)} training words, {len(h)} held-out words")
        return 0
    if not a.outdir:
        ap.error("OUTDIR is needed")
    out = os.path.abspath(a.outdir)
    if a.fixtures:
        fixtures(a.lang, out)
        return 0
    ps_rates = (POCKETSPHINX_RATE,) if a.lang in POCKETSPHINX_LANGS else ()
    for d in ("raw", "wav", "banks") + tuple(f"wav{r}" for r in ps_rates):
        os.makedirs(os.path.join(out, d), exist_ok=True)
    train_words, held_words = words(a.lang, "train"), words(a.lang, "heldout")
    if a.small:
        train_words, held_words = train_words[:SMALL_WORDS], held_words[:4]
    if not a.small and people.missing():
        sys.exit(f"mkspeech.py: the recorded people's packages are missing: {' '.join(people.missing())} "
                 "(scripts/install-packages installs them)")
    with ProcessPoolExecutor(a.jobs) as pool:
        recs = [] if a.small else people.recordings(out, pool, key)
    phrases = sorted({r.text for r in recs if r.kind == "words"}) if a.lang == "en" else []
    lex = {}
    for acc in voices.ACCENTS[a.lang]:
        for w, ph in zip(train_words + held_words + phrases,
                         vocab.pronounce(acc, train_words + held_words + phrases, a.lang, a.jobs)):
            lex.setdefault(w, {})[acc] = ph
    plan = build_plan(a.lang, out, train_words, held_words, lex, a.scale, a.small, recs, a.people)
    banks = os.path.join(out, "banks")
    train_src = sorted({r[0] for r in plan.renders.values() if r[0] != "nonspeech" and r[2] == "train"})
    test_src = sorted({plan.renders[e[2]][0] for e in plan.eval if e[0] == "words"})
    rng = random.Random(a.lang)
    sources = [(name, rng.sample(src, min(300, len(src))), seed)
               for name, src, seed in (("babble", train_src, 1), ("babble-test", test_src, 2))]
    # training babble: recorded speakers' voices too (the held-back packs' never); the
    # test's babble of people: the held-back packs' speech beside held-out synthetic words
    talkers = sorted(r.wav for r in recs if r.kind in ("words", "books")
                     and r.speaker.split("/")[-1] not in people.HELD_PACKS)
    if a.people:
        sources[0][1].extend(rng.sample(talkers, min(PEOPLE_BABBLE, len(talkers))))
    held = sorted(r.wav for r in recs if r.kind == "words" and r.speaker.split("/")[-1] in people.HELD_PACKS)
    if held:
        sources.append((augment.PEOPLE_BABBLE, held + rng.sample(test_src, min(len(held), len(test_src))), 3))
    start_afresh_unless(out, ("raw", "wav", "banks") + tuple(f"wav{r}" for r in ps_rates),
                        recipe_key(out, sources))
    with ProcessPoolExecutor(a.jobs) as pool:
        esp = [(p, s) for p, s in plan.raws.items() if s[0] == "espeak"]
        batches = {}
        for p, s in plan.raws.items():
            if s[0] == "festival":
                batches.setdefault(s[1], []).append((p, s[2], s[3]))
        fest = [(v, items[i:i + 100]) for v, items in sorted(batches.items()) for i in range(0, len(items), 100)]
        list(pool.map(run_festival_batch, fest))
        list(pool.map(run_espeak, esp, chunksize=32))
        augment.make_colour_banks(banks)
        for r in ps_rates:
            augment.make_colour_banks(banks, r)
        # held-out trials take test babble only: the other rates need no training bank
        babble = [pool.submit(augment.make_babble_bank, banks, name, src, seed) for name, src, seed in sources]
        tests = ("babble-test", augment.PEOPLE_BABBLE)
        babble += [pool.submit(augment.make_babble_bank, banks, name, src, seed, rate=r)
                   for r in ps_rates for name, src, seed in sources if name in tests]
        for b in babble:
            b.result()
        prune(banks, {augment.bank_path(banks, n) for n in augment.COLOURS + ("babble",) + tests} |
              {augment.bank_path(banks, n, r) for r in ps_rates for n in augment.COLOURS + tests})
        jobs = [(p, j, banks, augment.RATE) for p, j in sorted(plan.renders.items())]
        at_rates = {r: {at_rate(e[2], r): plan.renders[e[2]] for e in plan.eval} for r in ps_rates}
        jobs += [(p, j, banks, r) for r, renders in at_rates.items() for p, j in sorted(renders.items())]
        list(pool.map(run_render, jobs, chunksize=16))
    prune(os.path.join(out, "raw"), plan.raws)
    prune(os.path.join(out, "wav"), plan.renders)
    for r, renders in at_rates.items():
        prune(os.path.join(out, f"wav{r}"), renders)

    def save(name, rows):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write("".join("\t".join(r) + "\n" for r in rows))

    save("manifest.tsv", [r[:4] for r in plan.rows])
    save("manifest-nofestival.tsv", [r[:4] for r in plan.rows if r[4] != "festival"])
    save("eval.tsv", plan.eval)
    save("people.tsv", plan.people)
    save("lexicon.tsv", [(w, ph) for w in train_words + held_words for ph in sorted(set(lex[w].values()))])
    sets = {}
    for r in plan.rows:
        name = r[0] + (" non-speech" if r[2] == "-" else "")
        sets[name] = sets.get(name, 0) + 1
    print(f"{len(plan.rows)} training files ({', '.join(f'{k} {v}' for k, v in sets.items())}), "
          f"{len(plan.eval)} held-out trials, {len(lex)} words in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
