"""Recorded people: the voices of Debian's hedgewars-data, fillets-ng-data-cs and -nl and
warzone2100-data, for the language trainer.

Every recording is converted once to mono 16-bit WAV at RATE (OUT/people/), the rate of
espeak-ng's syntheses, so that a recipe's effects have the same band to work in. What a
recording trains depends on what is known of it:
  words     English words and phrases whose text is known (hedgewars' voice files are named
            by their phrase): the word and state models, and babble
  nonspeech laughs, grunts, coughs, moans (hedgewars' Laugh, Ooff, Ow, Hmm, Jump, Firepunch,
            Poison files; warzone2100's laughing taunts): the noise states
  books     speech with no usable transcript, of any language (hedgewars' Spanish, Polish,
            Russian and Ukrainian packs, fillets-ng's Czech and Dutch voices, warzone2100's
            spoken lines): the code books only, at most MAX_BOOKS of them (an even spread)
Whole hedgewars packs are held back (HELD_PACKS): never trained, they calibrate the garbage
penalties as recorded speakers. A speaker is a pack (hedgewars), a game's cast (fillets-ng
per language, warzone2100). fillets-ng-data's own "en" sounds are effects, music and
foreign phrases, and are not used.
"""
import glob
import os
import re
import shutil
import subprocess
import wave
import zipfile

from . import files


HEDGEWARS = "/usr/share/games/hedgewars/Data/Sounds/voices"
FILLETS = "/usr/share/games/fillets-ng"
WARZONE = "/usr/share/games/warzone2100/base.wz"
PACKAGES = ("hedgewars-data", "fillets-ng-data-cs", "fillets-ng-data-nl", "warzone2100-data")
ENGLISH_PACKS = ("British", "Classic", "Default", "HillBilly", "Mobster", "Pirate", "Robot", "Russian", "Singer",
                 "Surfer")
OTHER_PACKS = ("Default_es", "Default_pl", "Default_ru", "Default_uk", "Russian_pl")
HELD_PACKS = ("Mobster", "Surfer")
# hedgewars' phrase files: the name (without .ogg) and what is said.
PHRASES = {
    "Amazing": "amazing", "Boring": "boring", "Brilliant": "brilliant", "Bugger": "bugger", "Byebye": "bye bye",
    "Comeonthen": "come on then", "Coward": "coward", "Cutitout": "cut it out", "Drat": "drat",
    "Enemydown": "enemy down", "Excellent": "excellent", "Fire": "fire", "Firstblood": "first blood",
    "Flawless": "flawless", "Flyaway": "fly away", "Gonnagetyou": "gonna get you", "Grenade": "grenade",
    "Hello": "hello", "Hurry": "hurry", "Illgetyou": "I'll get you", "Incoming": "incoming",
    "Justyouwait": "just you wait", "Kamikaze": "kamikaze", "Leavemealone": "leave me alone", "Melon": "melon",
    "Missed": "missed", "Nutter": "nutter", "Ohdear": "oh dear", "Oops": "oops", "Ouch": "ouch",
    "Reinforcements": "reinforcements", "Revenge": "revenge", "Runaway": "run away", "Sameteam": "same team",
    "Solong": "so long", "Stupid": "stupid", "Takecover": "take cover", "Thisoneismine": "this one is mine",
    "Traitor": "traitor", "Uh-oh": "uh oh", "Victory": "victory", "Watchit": "watch it", "Watchthis": "watch this",
    "Whatthe": "what the", "Yessir": "yes sir", "Youllregretthat": "you'll regret that",
}
NONSPEECH = re.compile(r"(Laugh|Ooff\d|Ow\d|Hmm|Jump\d|Firepunch\d|PoisonCough|PoisonMoan)$")
WARZONE_NONSPEECH = re.compile(r"audio/taunts/.*/haha")
WARZONE_SKIP = ("audio/sfx/", "audio/radclick/")
MAX_WORD_SECONDS = 4.0  # a transcribed phrase longer than this trains the code books only
MAX_BOOK_SECONDS = 8.0
MAX_BOOKS = 1500
RATE = 22050


class Recording:
    def __init__(self, speaker, kind, wav, text=None):
        self.speaker, self.kind, self.wav, self.text = speaker, kind, wav, text

    def word(self):
        """The trainer's word id of a transcribed recording: its text, lower case, joined by _."""
        return "_".join(re.sub(r"[^a-z' ]", " ", self.text.lower()).split())


def missing():
    return [p for p in PACKAGES if not os.path.isdir(f"/usr/share/doc/{p}")]


def sources():
    """(speaker, kind, source, text): every recording that is used, in a fixed order; a
    source is a file or "ZIP!MEMBER"."""
    out = []
    for pack in ENGLISH_PACKS + OTHER_PACKS:
        for path in sorted(glob.glob(os.path.join(HEDGEWARS, pack, "*.ogg"))):
            name = os.path.basename(path)[:-4]
            if NONSPEECH.match(name):
                out.append((f"hedgewars/{pack}", "nonspeech", path, None))
            elif pack in OTHER_PACKS:
                out.append((f"hedgewars/{pack}", "books", path, None))
            elif name in PHRASES:
                out.append((f"hedgewars/{pack}", "words", path, PHRASES[name]))
    for lang in ("cs", "nl"):
        for path in sorted(glob.glob(os.path.join(FILLETS, "sound", "*", lang, "*.ogg"))):
            out.append((f"fillets-ng/{lang}", "books", path, None))
    if os.path.exists(WARZONE):
        with zipfile.ZipFile(WARZONE) as z:
            for name in sorted(z.namelist()):
                if name.startswith("audio/") and name.endswith(".ogg") and not name.startswith(WARZONE_SKIP):
                    kind = "nonspeech" if WARZONE_NONSPEECH.match(name) else "books"
                    out.append(("warzone2100", kind, f"{WARZONE}!{name}", None))
    books = [i for i, s in enumerate(out) if s[1] == "books"]
    step = max(1.0, len(books) / MAX_BOOKS)
    left = {books[int(k * step)] for k in range(min(MAX_BOOKS, len(books)))}
    return [s for i, s in enumerate(out) if s[1] != "books" or i in left]


def convert(item):
    """One source to OUT/people/NAME.wav (mono at RATE), once, through a fresh temporary file
    beside it; an archive's member is streamed to sox, never read whole."""
    src, path = item
    if os.path.exists(path):
        return
    with files.written(path, ".wav") as tmp:
        cmd = ["sox", "-V1", "-D", src, "-b", "16", "-c", "1", "-r", str(RATE), tmp]
        if "!" in src:
            archive, member = src.split("!", 1)
            cmd[3:4] = ["-t", "ogg", "-"]
            with zipfile.ZipFile(archive) as z, z.open(member) as f:
                proc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
                with proc.stdin:
                    shutil.copyfileobj(f, proc.stdin)
                if proc.wait():
                    raise subprocess.CalledProcessError(proc.returncode, cmd)
        else:
            subprocess.run(cmd, check=True)


def seconds(path):
    with wave.open(path) as w:
        return w.getnframes() / w.getframerate()


def recordings(out, pool, key):
    """Every Recording, converted into OUT/people/ (pool maps the conversions): a
    transcribed line longer than MAX_WORD_SECONDS trains the code books instead, and
    speech longer than MAX_BOOK_SECONDS is left out."""
    folder = os.path.join(out, "people")
    os.makedirs(folder, exist_ok=True)
    items = [(speaker, kind, src, text, os.path.join(folder, key("people", src, RATE) + ".wav"))
             for speaker, kind, src, text in sources()]
    list(pool.map(convert, [(src, path) for _, _, src, _, path in items], chunksize=8))
    keep = {path for *_, path in items}
    for name in os.listdir(folder):
        if os.path.join(folder, name) not in keep:
            os.remove(os.path.join(folder, name))
    recs = []
    for speaker, kind, src, text, path in items:
        length = seconds(path)
        if kind == "words" and length > MAX_WORD_SECONDS:
            kind = "books"
        if kind == "books" and length > MAX_BOOK_SECONDS:
            continue
        recs.append(Recording(speaker, kind, path, text if kind == "words" else None))
    return recs
