#!/usr/bin/env python3
"""Unit sets of the trained languages: every phone espeak-ng gives for the language.

English: the phones of en-us and en-gb over the system word list (/usr/share/dict).
Japanese: the phones of every mora (plain, voiced, contracted and extended kana, alone, after
a vowel, lengthened, before the moraic n and after the moraic stop).

  mkunits.py en|ja OUT.txt

writes one unit per line: NAME [FALLBACK]. A unit with too little training speech shares the
models of its fallback (the trainer follows the chain), so that any pronunciation espeak-ng
writes can be added to a language's lexicon. Phones are tokenised as mkspeech.py does.
"""
import collections
import subprocess
import sys

WORD_LIST = "/usr/share/dict/american-english"

# Phones whose fallback is not the phone with its modifiers taken off.
FALLBACKS = {
    "en": {"@L": "@", "3:": "3", "VR": "V", "A~": "A:", "O": "O:", "O2": "O:", "e": "E", "C": "h", "x": "k",
           "?": "t", ";": "j", "aI@": "aI", "aI3": "aI", "i@3": "i@", "aa": "a", "@_|": "@", "A@": "A:", "o": "O:",
           "o@": "O@", "e@": "E", "U@": "U", "i@": "i", "oU": "O:", "OI": "O:", "aU": "a", "eI": "E", "aI": "a",
           "i:": "i", "A:": "a", "O:": "0", "O@": "O:", "3": "@", "I": "i", "E": "a", "V": "@",
           "0": "A:", "U": "u:", "tS": "S", "dZ": "Z", "Z": "S", "T": "s", "D": "T", "N": "n", "r-": "r"},
    "ja": {"r": "r`", "N\\_:": "N\\", "i_:": "i", "u_:": "u", "u~": "u", "a:": "a", "i:": "i", "u:": "u", "e:": "e",
           "o:": "o", "?": "t", "C": "h", "p\\": "h", "s\\": "s", "t_s\\": "t_s", "d_z\\": "z", "t_s": "s",
           "v": "b", "@": "u", "l": "r`", "m_j": "m", "b_j": "b", "p_j": "p", "k_j": "k", "g_j": "g", "n_j": "n", "r`_j": "r`",
           "t_j": "t", "d_j": "d", "N\\": "n", "j": "i", "w": "u", "dZ": "d_z\\", "z": "s"},
}
MODIFIERS = ("_!", "_:", "_j", "_|", "_", ":", "#", "2", "3", "-", "[", "~", ";")


def phone_tokens(text):
    """espeak-ng -x output as phone tokens: stress marks dropped, a token starting with _ or :
    glued to the phone before it, and stretches in another language ("(en) ... (ja)") left out."""
    toks, foreign = [], False
    for t in text.split():
        if t.startswith("(") and t.endswith(")"):
            foreign = not foreign
            continue
        t = t.strip("',=%")
        if foreign or not t:
            continue
        if t[0] in "_:" and toks:
            toks[-1] += t
        else:
            toks.append(t)
    return toks


def espeak_phones(voice, lines):
    out = subprocess.run(["espeak-ng", "-q", "-x", "--sep= ", "-v", voice], input="\n".join(lines),
                         capture_output=True, text=True, check=True).stdout
    return phone_tokens(out)


def morae():
    rows = "あいうえお かきくけこ さしすせそ たちつてと なにぬねの はひふへほ まみむめも やゆよ らりるれろ わを ん " \
           "がぎぐげご ざじずぜぞ だぢづでど ばびぶべぼ ぱぴぷぺぽ"
    plain = [c for row in rows.split() for c in row]
    contracted = [c + s for c in "きしちにひみりぎじぢびぴ" for s in "ゃゅょ"]
    extended = ["ふぁ", "ふぃ", "ふぇ", "ふぉ", "てぃ", "でぃ", "とぅ", "どぅ", "うぃ", "うぇ", "うぉ", "しぇ", "じぇ",
                "ちぇ", "つぁ", "つぃ", "つぇ", "つぉ", "いぇ", "くぁ", "ぐぁ", "てゅ", "でゅ", "ふゅ"]
    return plain + contracted + extended


def fallback(unit, units, table):
    if unit in table:
        return table[unit]
    for m in MODIFIERS:
        if unit.endswith(m) and unit[: -len(m)] in units:
            return unit[: -len(m)]
    return None


def main():
    lang, out = sys.argv[1], sys.argv[2]
    if lang == "en":
        with open(WORD_LIST, encoding="utf-8") as f:
            lines = [w.strip() + "." for w in f if w.strip() and "'" not in w]
        count = collections.Counter()
        for voice in ("en-us", "en-gb"):
            count.update(espeak_phones(voice, lines))
    else:
        lines = []
        for m in morae():
            lines += [m + "。", "あ" + m + "。", m + "ー。", m + "ん。", "あっ" + m + "。"]
        count = collections.Counter(espeak_phones("ja", lines))
    units = sorted(count, key=lambda u: (-count[u], u))
    with open(out, "w", encoding="utf-8") as f:
        f.write(f"# {lang} units: NAME [FALLBACK], by how often espeak-ng gives them (tools/speechtrain/mkunits.py)\n")
        for u in units:
            fb = fallback(u, set(units), FALLBACKS[lang])
            f.write(u + (" " + fb if fb and fb in count else "") + "\n")
    print(f"{len(units)} units in {out}")


if __name__ == "__main__":
    sys.exit(main())
