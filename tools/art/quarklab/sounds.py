#!/usr/bin/python3
"""Synthesises the sounds of Quarklab and encodes them as MP3 (lame).

Usage: /usr/bin/python3 tools/art/quarklab/sounds.py deploy/subApplications/Quarklab

Every effect is mono, 44.1 kHz, under two seconds and peak-normalised; the
background tune is a loop of eight bars whose note tails wrap round to its
start, so it restarts without a click."""
import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import Rng  # noqa: E402

RATE = 44100
TAU = 2 * math.pi


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


class Track:
    def __init__(self, seconds, wrap=False):
        self.n = int(seconds * RATE)
        self.buf = [0.0] * self.n
        self.wrap = wrap

    def add(self, start, samples, gain=1.0):
        i0 = int(start * RATE)
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= self.n:
                if not self.wrap:
                    break
                i %= self.n
            self.buf[i] += v * gain

    def normalised(self, peak):
        top = max(abs(v) for v in self.buf) or 1
        return [v * peak / top for v in self.buf]


def env_exp(t, decay):
    return math.exp(-t / decay)


def attack(t, a):
    return min(1.0, t / a) if a > 0 else 1.0


def end_fade(i, n, tail):
    """A raised-cosine fade over the last `tail` of n samples (at least 5 ms),
    so no sound stops on a step, however low its pitch."""
    length = max(0.005 * RATE, tail * n)
    left = n - i
    if left >= length:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * left / length)


def tone(freq, dur, decay=0.3, atk=0.004, partials=((1, 1.0),), glide_to=None, glide_time=None, vibrato=0.0,
         tail=0.2):
    """A tone of a few sine partials with an exponential decay; the pitch
    can glide (exponentially) to glide_to over glide_time."""
    out = []
    phase = [0.0] * len(partials)
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            u = min(1.0, t / (glide_time or dur))
            f = freq * (glide_to / freq) ** u
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t) * min(1, t / 0.2)
        v = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += TAU * f * mult / RATE
            # upper partials fade faster, like struck bars and bells
            v += amp * math.sin(phase[k]) * math.exp(-t * (mult - 1) * 3.0 / max(decay, 0.05))
        out.append(v * attack(t, atk) * env_exp(t, decay) * end_fade(i, n, tail))
    return out


def noise(dur, seed, decay=0.2, atk=0.002, lowpass=None, highpass=None, sweep=None, tail=0.15):
    """Filtered white noise. sweep: (start Hz, end Hz) of a one-pole low-pass."""
    rng = Rng(seed)
    out = []
    lp = hp_prev_in = hp_out = 0.0
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1, 1)
        cut = lowpass
        if sweep:
            u = t / dur
            cut = sweep[0] * (sweep[1] / sweep[0]) ** u
        if cut:
            a = 1 - math.exp(-TAU * cut / RATE)
            lp += a * (x - lp)
            x = lp
        if highpass:
            rc = 1 / (TAU * highpass)
            alpha = rc / (rc + 1 / RATE)
            hp_out = alpha * (hp_out + x - hp_prev_in)
            hp_prev_in = x
            x = hp_out
        out.append(x * attack(t, atk) * env_exp(t, decay) * end_fade(i, n, tail))
    return out


def saw(freq, dur, decay, glide_to=None, harmonics=12, cutoff_decay=None, atk=0.005, tail=0.2):
    parts = [(h, (1.0 / h)) for h in range(1, harmonics + 1)]
    out = []
    phase = 0.0
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (t / dur)
        phase += TAU * f / RATE
        v = 0.0
        for h, amp in parts:
            if f * h > 12000:
                break
            damp = math.exp(-t * h / cutoff_decay) if cutoff_decay else 1.0
            v += amp * damp * math.sin(phase * h)
        out.append(v * attack(t, atk) * env_exp(t, decay) * end_fade(i, n, tail))
    return out


BELL = ((1, 1.0), (2.0, 0.45), (3.01, 0.25), (4.2, 0.12), (5.43, 0.08))
MARIMBA = ((1, 1.0), (4.0, 0.35), (10.0, 0.08))
POP = ((1, 1.0), (2, 0.2))


def pop(freq, dur=0.14):
    return tone(freq * 1.7, dur, decay=0.045, atk=0.002, partials=POP, glide_to=freq, glide_time=0.03)


def bell(freq, dur=0.8, decay=0.35):
    return tone(freq, dur, decay=decay, atk=0.002, partials=BELL)


def crackle(dur, seed, density=0.35, decay=0.35):
    """An explosion: low noise rumble with bursts of crackles."""
    rng = Rng(seed)
    base = noise(dur, seed, decay=decay, lowpass=900)
    crack = noise(dur, seed + 1, decay=decay * 0.7, highpass=1500)
    out = []
    gate = 0.0
    for i in range(len(base)):
        if rng.next() < density * 0.004:
            gate = 1.0
        gate *= 0.995
        out.append(base[i] * 1.4 + crack[i] * gate * 0.8)
    return out


def zap(f0=1800, f1=160, dur=0.42):
    s = saw(f0, dur, decay=0.16, glide_to=f1, harmonics=10, cutoff_decay=0.12)
    n = noise(dur, 77, decay=0.06, highpass=2000)
    return [a * 0.7 + b * 0.35 for a, b in zip(s, n)]


def boom(dur=1.3, f0=95, f1=32):
    body = tone(f0, dur, decay=0.32, atk=0.004, partials=((1, 1.0), (2, 0.25)), glide_to=f1, glide_time=dur * 0.7)
    rumble = noise(dur, 9, decay=0.4, lowpass=220)
    return [a + b * 1.6 for a, b in zip(body, rumble)]


def swell(dur, seed=3):
    """A rising noise swell that ends loud."""
    raw = noise(dur, seed, decay=1000, sweep=(300, 5000), tail=0.03)
    n = len(raw)
    return [v * (i / n) ** 2.2 for i, v in enumerate(raw)]


def mix(*layers):
    """layers: (start seconds, samples, gain)."""
    end = max(start + len(s) / RATE for start, s, _ in layers)
    t = Track(end + 0.01)
    for start, s, g in layers:
        t.add(start, s, g)
    return t


SCALE = [72, 74, 76, 79, 81, 84, 86, 88, 91, 93]  # a major pentatonic from C5


def effects():
    fx = {}
    for k, letter in enumerate("ABCDEFGHIJ"):
        f = midi(SCALE[k])
        fx["cascade" + letter] = mix((0, pop(f * 0.5), 0.8), (0.01, bell(f, 0.55, 0.22), 0.55))
    fx["destroyAtoms"] = mix((0, pop(520), 1), (0.05, pop(690), 0.8), (0.1, pop(610), 0.6),
                             (0, noise(0.12, 4, decay=0.03, lowpass=3000), 0.25))
    fx["moveSwap"] = mix((0, noise(0.26, 12, decay=0.09, atk=0.06, sweep=(600, 4200)), 1))
    fx["noMatch"] = mix((0, tone(150, 0.3, decay=0.08, partials=((1, 1), (2.02, 0.3)), glide_to=72,
                                 glide_time=0.12), 1),
                        (0, noise(0.08, 5, decay=0.02, lowpass=900), 0.5),
                        (0.12, tone(midi(64), 0.25, decay=0.09, partials=MARIMBA), 0.25),
                        (0.2, tone(midi(60), 0.3, decay=0.1, partials=MARIMBA), 0.22))
    fx["selectAtom"] = mix((0, tone(1250, 0.09, decay=0.025, partials=((1, 1), (2, 0.3))), 1))
    fx["moveFall"] = mix((0, tone(760, 0.2, decay=0.08, partials=((1, 1),), glide_to=380), 0.7),
                         (0, noise(0.16, 21, decay=0.05, sweep=(3000, 700)), 0.25))
    fx["triggerBlast"] = mix((0, zap(), 1))
    fx["triggerSingularity"] = mix((0, tone(200, 0.35, decay=1, atk=0.1, glide_to=900, vibrato=0.03), 0.35),
                                   (0.25, boom(1.3), 1))
    fx["comboBlastBlast"] = mix((0, zap(1900, 180), 1), (0.08, zap(1400, 120), 0.85))
    fx["comboBlastUnstable"] = mix((0, zap(), 0.9), (0.1, crackle(0.8, 31), 1))
    fx["comboBlastSingularity"] = mix((0, zap(), 0.9), (0.18, boom(1.25), 1))
    fx["comboSingularitySingularity"] = mix((0, swell(0.45), 0.7), (0.42, boom(1.35, 110, 28), 1),
                                            (0.42, crackle(0.9, 41, 0.2), 0.5))
    fx["comboUnstableUnstable"] = mix((0, crackle(0.75, 51), 1), (0.16, crackle(0.8, 61), 0.9))
    rng = Rng(99)
    glass = [(0, noise(0.35, 71, decay=0.07, highpass=2500), 0.6)]
    for _ in range(14):
        glass.append((rng.uniform(0, 0.12), tone(rng.uniform(2500, 6500), 0.3, decay=0.05, partials=((1, 1),)), 0.22))
    fx["destroyForceCage"] = mix(*glass)
    fx["destroySmoke"] = mix((0, noise(0.45, 81, decay=0.12, atk=0.03, sweep=(2200, 300)), 1))
    fx["star1"] = mix((0, bell(midi(88), 1.0), 1))
    fx["star2"] = mix((0, bell(midi(88), 0.6), 0.7), (0.09, bell(midi(91), 1.0), 1))
    fx["star3"] = mix((0, bell(midi(88), 0.6), 0.7), (0.08, bell(midi(91), 0.6), 0.8), (0.16, bell(midi(96), 1.2), 1),
                      (0.16, noise(0.5, 91, decay=0.15, highpass=6000), 0.15))
    brass = lambda n, d: saw(midi(n), d, decay=0.6, harmonics=8, cutoff_decay=0.5, atk=0.02)  # noqa: E731
    fx["levelComplete"] = mix((0, brass(67, 0.16), 0.8), (0.13, brass(72, 0.16), 0.8), (0.26, brass(76, 0.16), 0.8),
                              (0.4, brass(79, 1.2), 0.7), (0.4, brass(72, 1.2), 0.45), (0.4, brass(76, 1.2), 0.45),
                              (0.4, bell(midi(91), 1.2, 0.4), 0.4))
    soft = lambda n, d: tone(midi(n), d, decay=0.5, atk=0.03, partials=((1, 1), (2, 0.2), (3, 0.1)),  # noqa: E731
                             vibrato=0.006)
    fx["levelLose"] = mix((0, soft(67, 0.45), 0.8), (0.35, soft(64, 0.45), 0.8), (0.7, soft(62, 0.45), 0.8),
                          (1.05, soft(60, 0.8), 0.9), (1.05, soft(55, 0.8), 0.4))
    fx["levelStart"] = mix((0, tone(midi(67), 0.3, decay=0.15, partials=MARIMBA), 0.8),
                           (0.1, tone(midi(72), 0.3, decay=0.15, partials=MARIMBA), 0.8),
                           (0.2, tone(midi(76), 0.3, decay=0.15, partials=MARIMBA), 0.8),
                           (0.3, tone(midi(79), 0.6, decay=0.3, partials=MARIMBA), 0.9),
                           (0.3, bell(midi(84), 0.8), 0.35))
    fx["buttonSFX"] = mix((0, pop(700, 0.1), 1), (0, noise(0.02, 2, decay=0.005, highpass=3000), 0.2))
    fx["boostUsed"] = mix((0, bell(midi(84), 0.5, 0.2), 0.6), (0.06, bell(midi(88), 0.5, 0.2), 0.6),
                          (0.12, bell(midi(91), 0.5, 0.2), 0.6), (0.18, bell(midi(96), 0.8, 0.3), 0.7),
                          (0, noise(0.6, 13, decay=0.2, atk=0.1, highpass=5000), 0.25))
    return fx


def music():
    bpm = 96
    beat = 60 / bpm
    bars = 8
    length = bars * 4 * beat
    track = Track(length, wrap=True)
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)] * 2  # C Am F G
    arp = [0, 1, 2, 1, 0, 2, 1, 2]
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        # marimba arpeggio in eighths, an octave up
        for k in range(8):
            note = chord[arp[k]] + 12
            track.add(t0 + k * beat / 2, tone(midi(note), 0.6, decay=0.18, partials=MARIMBA), 0.28)
        # a sparkle on the last eighth of every other bar
        if bar % 2 == 1:
            track.add(t0 + 3.5 * beat, bell(midi(chord[2] + 24), 0.8, 0.3), 0.08)
        # bass on beats one and three
        for b in (0, 2):
            track.add(t0 + b * beat, tone(midi(chord[0] - 12), beat * 1.8, decay=0.5, atk=0.01,
                                          partials=((1, 1), (2, 0.3))), 0.4)
        # a soft pad that swells in and out inside its bar
        pad_len = 4 * beat
        for note in chord:
            f = midi(note)
            samples = []
            ph = 0.0
            n = int(pad_len * RATE)
            for i in range(n):
                u = i / n
                ph += TAU * f / RATE
                e = math.sin(math.pi * u) ** 2
                samples.append(e * (math.sin(ph) + 0.3 * math.sin(2 * ph + 0.5)))
            track.add(t0, samples, 0.05)
        # a quiet shaker on the off-beats
        for b in range(4):
            track.add(t0 + (b + 0.5) * beat, noise(0.06, 100 + bar * 4 + b, decay=0.015, highpass=6000), 0.05)
    return track


def write_mp3(samples, path, bitrate):
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "s.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32767)) for v in samples))
        subprocess.run(["lame", "--silent", "--noreplaygain", "-q", "2", "-m", "m", "-b", str(bitrate),
                        "--resample", "44.1", wav_path, path], check=True)


# Peak level of each effect; the rest use DEFAULT_PEAK. Frequent and
# sustained sounds sit lower, so nothing stands out louder than it should.
DEFAULT_PEAK = 0.84
PEAKS = {"levelLose": 0.6, "moveFall": 0.55, "selectAtom": 0.6, "moveSwap": 0.65, "destroyAtoms": 0.7,
         "buttonSFX": 0.7, "levelStart": 0.75, "star1": 0.7}
MUSIC_PEAK = 0.36  # the tune sits under the effects


def main(out_root):
    out = os.path.join(out_root, "sounds")
    os.makedirs(out, exist_ok=True)
    fx = effects()
    for name, track in fx.items():
        assert track.n / RATE < 2.0, name
        write_mp3(track.normalised(PEAKS.get(name, DEFAULT_PEAK)), os.path.join(out, name + ".mp3"), 80)
    write_mp3(music().normalised(MUSIC_PEAK), os.path.join(out, "bgMusic.mp3"), 96)
    print("wrote %d sounds" % (len(fx) + 1))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", default="deploy/subApplications/Quarklab",
                        help="output folder (default: %(default)s, from the repository's top)")
    main(parser.parse_args().out)
