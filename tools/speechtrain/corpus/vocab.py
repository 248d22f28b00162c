"""Vocabularies and pronunciations.

English words come from Debian's word lists (wamerican, wbritish), kept where pocketsphinx's
dictionary has them too (so that it can be run on the same words); Japanese words are the
kana readings of SKK's large dictionary (skkdic). A greedy pass picks words until every phone,
every phone pair and, for Japanese, every mora occurs many times; random words of ordinary
length fill the rest. Pronunciations are espeak-ng's own phoneme mnemonics (-x).
"""
import heapq
import os
import random
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor

EN_LISTS = ("/usr/share/dict/american-english", "/usr/share/dict/british-english")
CMUDICT = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"
SKK = "/usr/share/skk/SKK-JISYO.L"
SMALL_KANA = set("ゃゅょぁぃぅぇぉゎ")
CLAUSE_END = {"en": ".", "ja": "。"}


def tokens(mnemonics):
    """espeak-ng -x --sep=' ' output as phone tokens: stress marks dropped, modifiers such as _j
    and the length mark kept on their phone."""
    toks = []
    for t in mnemonics.split():
        t = t.strip("',=%")
        if not t:
            continue
        if t[0] in "_:" and toks:
            toks[-1] += t
        else:
            toks.append(t)
    return " ".join(toks)


def pronounce(accent, words, lang, jobs=8):
    """Phone tokens of each word, from espeak-ng runs of 1000 words each (one clause a line),
    at most jobs at a time."""
    def chunk(ws):
        text = "".join(w + CLAUSE_END[lang] + "\n" for w in ws)
        res = subprocess.run(["espeak-ng", "-q", "-x", "--sep= ", "-v", accent], input=text,
                             capture_output=True, text=True, check=True).stdout.splitlines()
        res = [l for l in res if l.strip()]
        if len(res) != len(ws):  # a clause split differently: one run per word
            res = [subprocess.run(["espeak-ng", "-q", "-x", "--sep= ", "-v", accent, w],
                                  capture_output=True, text=True, check=True).stdout for w in ws]
        return [tokens(r) for r in res]

    with ThreadPoolExecutor(jobs) as pool:
        return [p for part in pool.map(chunk, [words[i:i + 1000] for i in range(0, len(words), 1000)]) for p in part]


def morae(kana):
    out = []
    for ch in kana:
        if ch in SMALL_KANA and out:
            out[-1] += ch
        else:
            out.append(ch)
    return out


def english_pool():
    known = set()
    with open(CMUDICT, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.strip():
                known.add(re.sub(r"\(\d+\)$", "", line.split()[0]))
    pool = set()
    for path in EN_LISTS:
        with open(path, encoding="utf-8", errors="replace") as f:
            pool |= {w.strip() for w in f if re.fullmatch(r"[a-z]{3,12}", w.strip())}
    return sorted(pool & known)


def japanese_pool():
    pool = set()
    with open(SKK, encoding="euc-jp", errors="replace") as f:
        for line in f:
            if line.startswith(";"):
                continue
            key = line.split(" ", 1)[0]
            if re.fullmatch(r"[ぁ-ゖー]{2,7}", key) and key[0] not in SMALL_KANA and key[0] not in "ーっん":
                pool.add(key)
    return sorted(pool)


def features(lang, word, phones):
    ph = ["#"] + phones.split() + ["#"]
    f = set(ph[1:-1]) | {a + "+" + b for a, b in zip(ph, ph[1:])}
    if lang == "ja":
        f |= {"mora:" + m for m in morae(word)}
    return f


def ordinary(lang, word, letters):
    """A word of everyday length: up to letters letters (English) or letters // 2 morae."""
    return 2 <= len(morae(word)) <= letters // 2 if lang == "ja" else 4 <= len(word) <= letters


def select(lang, pool, phones, n, core, seed, target=12):
    """n words: core first, then a greedy cover (each feature wanted target times), then random
    words of 2 to 4 morae or 4 to 9 letters. Lazy greedy: a word's gain only falls."""
    rng = random.Random(seed)
    # espeak-ng names another language "(en)" where it cannot read a word (small kana such as ぇ)
    feats = {w: features(lang, w, p) for w, p in zip(pool, phones) if p and "(" not in p}
    chosen, count = [], {}

    def take(w):
        chosen.append(w)
        for f in feats.get(w, ()):
            count[f] = count.get(f, 0) + 1

    for w in core:
        take(w)
    gain = lambda w: sum(1.0 / (1 + count.get(f, 0)) for f in feats[w] if count.get(f, 0) < target)
    taken = set(chosen)
    heap = [(-gain(w), rng.random(), w) for w in feats if w not in taken and ordinary(lang, w, 10)]
    heapq.heapify(heap)
    cover_n = n * 2 // 3
    while heap and len(chosen) < cover_n:
        g, r, w = heapq.heappop(heap)
        g2 = gain(w)
        if g2 <= 0:
            continue
        if heap and -g2 > heap[0][0] + 1e-12:
            heapq.heappush(heap, (-g2, r, w))
            continue
        take(w)
        taken.add(w)
    fill = [w for w in feats if w not in taken and ordinary(lang, w, 8)]
    rng.shuffle(fill)
    for w in fill[:n - len(chosen)]:
        take(w)
    return chosen


def make_lists(lang, words_dir, n_train, n_held, seed=26):
    """Writes words_dir/LANG_train.txt and LANG_heldout.txt: the words already there stay (the
    game's own words first), the rest is chosen from the dictionary."""
    def read(which):
        path = os.path.join(words_dir, f"{lang}_{which}.txt")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8") as f:
            return [w.strip() for w in f if w.strip() and not w.startswith("#")]

    core_train, core_held = read("train"), read("heldout")
    pool = japanese_pool() if lang == "ja" else english_pool()
    accent = "ja" if lang == "ja" else "en-us"
    phones = pronounce(accent, pool, lang)
    held_set = set(core_held)
    rest = [w for w in pool if w not in held_set]
    train = select(lang, rest, [p for w, p in zip(pool, phones) if w not in held_set], n_train,
                   [w for w in core_train if w not in held_set], seed)
    rng = random.Random(seed + 1)
    taken = set(train) | held_set
    others = [w for w, p in zip(pool, phones) if w not in taken and p and "(" not in p and ordinary(lang, w, 10)]
    rng.shuffle(others)
    held = core_held + others[:max(0, n_held - len(core_held))]
    for which, ws in (("train", train), ("heldout", held)):
        with open(os.path.join(words_dir, f"{lang}_{which}.txt"), "w", encoding="utf-8") as f:
            f.write("".join(w + "\n" for w in ws))
    return train, held
