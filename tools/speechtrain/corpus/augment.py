"""What a player's room and microphone do to speech, and the sounds that are not speech.

An utterance's recipe (drawn from a seeded generator, so the same recipe makes the same
file) names sox effects (speed: vocal-tract-length and pitch warp; tempo; pitch; a channel:
telephone band, a cheap microphone, bass or treble; room reverberation), then a level,
leading and trailing pauses and a noise (white, pink, brown or babble made of other
utterances) at an SNR measured against the speech's active frames. Noise comes from banks
made once: colours by sox's repeatable generator, babble from utterances of other voices.
Training, development and test noise come from disjoint stretches of the banks.
Everything is rendered at RATE (the engine's); a held-out trial can be rendered at another
rate too, from the same source and recipe, for a recognizer whose models want that rate.
"""
import array
import math
import os
import random
import subprocess
import wave

from . import files

RATE = 11000
VERSION = 3  # goes into every rendered file's name: raise it when rendering changes
BANK_SECONDS = 60
# Stretches of a bank (fractions of its length) each use takes its noise from.
BANK_PART = {"train": (0.0, 0.6), "dev": (0.6, 0.7), "test": (0.7, 1.0)}
COLOURS = ("white", "pink", "brown")
NONSPEECH = ("white", "pink", "brown", "babble", "hum", "clicks", "taps", "tones")
# Babble of recorded speakers never trained beside synthetic voices never trained (test only).
PEOPLE_BABBLE = "people-babble"


def draw(rng, clean=False):
    """A training recipe: every effect with its own chance; clean keeps only level and pauses."""
    r = {"level": round(rng.uniform(-36, -12), 1), "lead": round(rng.uniform(0.1, 0.6), 2),
         "trail": round(rng.uniform(0.1, 0.6), 2)}
    if clean:
        return r
    if rng.random() < 0.4:
        r["speed"] = round(rng.uniform(0.88, 1.14), 3)
    if rng.random() < 0.25:
        r["tempo"] = round(rng.uniform(0.8, 1.25), 3)
    if rng.random() < 0.25:
        r["pitch"] = rng.randint(-300, 300)
    ch = rng.choices(["", "telephone", "mic", "bass", "treble"], [0.4, 0.15, 0.15, 0.15, 0.15])[0]
    if ch:
        r["channel"] = ch
        r["gain"] = rng.choice([-1, 1]) * rng.randint(4, 12)
    if rng.random() < 0.3:
        r["reverb"] = (rng.randint(10, 70), rng.randint(10, 100))
    if rng.random() < 0.65:
        r["noise"] = rng.choice(COLOURS + ("babble",))
        r["snr"] = round(rng.uniform(0, 25), 1)
        r["offset"] = round(rng.random(), 6)
    return r


def effects(r, rate=RATE):
    fx = []
    if "speed" in r:
        fx += ["speed", str(r["speed"])]
    if "tempo" in r:
        fx += ["tempo", str(r["tempo"])]
    if "pitch" in r:
        fx += ["pitch", str(r["pitch"])]
    ch, g = r.get("channel"), r.get("gain", 0)
    if ch == "telephone":
        fx += ["sinc", "300-3400"]
    elif ch == "mic":
        fx += ["highpass", "250", "lowpass", "4500", "equalizer", "2200", "1q", "8", "overdrive", "6"]
    elif ch in ("bass", "treble"):
        fx += [ch, str(g)]
    if "reverb" in r:
        fx += ["reverb", str(r["reverb"][0]), "50", str(r["reverb"][1])]
    return fx + ["rate", str(rate), "norm", "-3"]


def sox_samples(src, fx=(), rate=RATE):
    out = subprocess.run(["sox", "-V1", "-D", "-R", src, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                          "-r", str(rate), "-"] + list(fx), capture_output=True, check=True).stdout
    return array.array("h", out)


def active_rms(x, rate=RATE):
    """RMS over the 10 ms frames within 30 dB of the loudest: the speech, not its pauses."""
    n = rate // 100
    e = [sum(v * v for v in x[i:i + n]) / n for i in range(0, len(x) - n + 1, n)] or [1.0]
    top = max(e)
    act = [v for v in e if v >= top / 1000]
    return math.sqrt(sum(act) / len(act)) or 1.0


def write(path, x, rate=RATE):
    pcm = array.array("h", (max(-32768, min(32767, int(round(v)))) for v in x))
    with files.written(path) as tmp, wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


class Banks:
    """Noise banks of one output directory at one rate, read on first use (one copy per process)."""

    def __init__(self, folder, rate=RATE):
        self.folder, self.rate, self.cache = folder, rate, {}

    def get(self, name):
        if name not in self.cache:
            x = sox_samples(bank_path(self.folder, name, self.rate), rate=self.rate)
            rms = math.sqrt(sum(v * v for v in x) / len(x)) or 1.0
            self.cache[name] = array.array("d", (v / rms for v in x))
        return self.cache[name]

    def slice(self, name, use, offset, n):
        """n samples of unit RMS from the bank's stretch for use, at offset (0 to 1) in it. Test
        babble has a bank of its own, made of other voices and words."""
        x = self.get("babble-test" if name == "babble" and use == "test" else name)
        lo, hi = (int(f * len(x)) for f in BANK_PART[use])
        start = lo + int(offset * max(1, hi - lo - n))
        out = x[start:start + n]
        while len(out) < n:
            out += x[lo:lo + n - len(out)]
        return out


def bank_path(folder, name, rate=RATE):
    return os.path.join(folder, f"{name}.v{VERSION}" + ("" if rate == RATE else f".{rate}") + ".wav")


def make_colour_banks(folder, rate=RATE):
    os.makedirs(folder, exist_ok=True)
    for c in COLOURS:
        p = bank_path(folder, c, rate)
        if not os.path.exists(p):
            with files.written(p, ".wav") as tmp:
                subprocess.run(["sox", "-q", "-D", "-R", "-n", "-r", str(rate), "-b", "16", "-c", "1", tmp, "synth",
                                str(BANK_SECONDS), c + "noise", "vol", "0.3"], check=True)


def make_babble_bank(folder, name, sources, seed, talkers=6, rate=RATE):
    """Babble: talkers tracks of the utterances in shuffled order, summed."""
    path = bank_path(folder, name, rate)
    if os.path.exists(path):
        return
    rng = random.Random(seed)
    utts = [sox_samples(s, ["rate", str(rate), "norm", "-6"], rate) for s in sources]
    n = BANK_SECONDS * rate
    mix = [0.0] * n
    for _ in range(talkers):
        order = list(range(len(utts)))
        rng.shuffle(order)
        pos = rng.randrange(rate)
        for i in order:
            u = utts[i]
            for j, v in enumerate(u[: max(0, n - pos)]):
                mix[pos + j] += v
            pos += len(u) + rng.randrange(rate // 10)
            if pos >= n:
                break
    peak = max(1.0, max(abs(v) for v in mix))
    write(path, [v * 20000 / peak for v in mix], rate)


def render(src, r, out, banks, use):
    """src (any WAV) through recipe r into out (mono 16-bit at the banks' rate)."""
    rate = banks.rate
    x = sox_samples(src, effects(r, rate), rate)
    rms = active_rms(x, rate)
    # the level asked for, unless the peaks would clip
    g = min(32768 * 10 ** (r["level"] / 20) / rms, 30000 / max(1, max(map(abs, x), default=1)))
    lead, trail = int(r["lead"] * rate), int(r["trail"] * rate)
    y = [0.0] * lead + [v * g for v in x] + [0.0] * trail
    if "noise" in r:
        k = rms * g / 10 ** (r["snr"] / 20)
        y = [a + k * b for a, b in zip(y, banks.slice(r["noise"], use, r["offset"], len(y)))]
    write(out, y, rate)


def nonspeech(kind, rng, out, banks, use):
    """A sound that is not speech, 1 to 3 s long, at a level from faint to loud, at the banks' rate."""
    rate = banks.rate
    n = int(rng.uniform(1.0, 3.0) * rate)
    level = 32768 * 10 ** (rng.uniform(-42, -10) / 20)
    if kind in COLOURS or kind in ("babble", PEOPLE_BABBLE):
        y = [level * v for v in banks.slice(kind, use, rng.random(), n)]
    elif kind == "hum":
        f0 = rng.choice([50.0, 60.0]) * (1 if use != "test" else rng.choice([1.0, 2.0]))
        amps = [rng.uniform(0.2, 1.0) / (h + 1) for h in range(6)]
        y = [level * sum(a * math.sin(2 * math.pi * f0 * (h + 1) * t / rate) for h, a in enumerate(amps))
             for t in range(n)]
    elif kind == "clicks":
        y = [0.0] * n
        t = rng.randrange(rate // 10)
        while t < n:
            a, decay = level * rng.uniform(2, 8) * rng.choice([-1, 1]), rng.uniform(0.3, 0.9)
            for j in range(t, min(n, t + 60 * rate // RATE)):  # rings for 5.5 ms
                y[j] += a
                a *= -decay
            t += rng.randrange(rate // 20, rate // 2)
    elif kind == "taps":  # keys and knocks: bursts of noise, 10 to 60 ms, each fading
        y = [0.0] * n
        t = rng.randrange(rate // 10)
        while t < n:
            length, a = rng.randrange(rate // 100, rate * 6 // 100), level * rng.uniform(1, 4)
            burst = banks.slice(rng.choice(COLOURS), use, rng.random(), length)
            for j, v in enumerate(burst[: n - t]):
                y[t + j] += a * v * (1 - j / length) ** 2
            t += rng.randrange(rate // 15, rate // 3)
    else:  # tones: steady, beeping or sweeping
        f, f1 = rng.uniform(200, 3000), rng.uniform(200, 3000)
        style = rng.choice(["steady", "beep", "sweep"])
        on = rng.randrange(rate // 10, rate // 2)
        y, ph = [], 0.0
        for t in range(n):
            freq = f + (f1 - f) * t / n if style == "sweep" else f
            ph += 2 * math.pi * freq / rate
            gate = 0.0 if style == "beep" and (t // on) % 2 else 1.0
            y.append(level * 1.4 * gate * math.sin(ph))
    floor = banks.slice("white", use, rng.random(), n)
    write(out, [v + 3.0 * w for v, w in zip(y, floor)], rate)
