#!/usr/bin/env python3
"""Synthesizes the game's sound effects and music loops into content/.

Every clip is made from plain oscillators, filtered noise and plucked strings, with
a random source seeded from the clip's name, so a run always writes the same bytes.
Output: 22050 Hz mono 16-bit WAV. Sound groups get clips "<Group>_<n>"; the music
loops are written so their tails wrap around and the loop point does not click.

Usage: python3 tools/synth_sounds.py [--out CONTENT_DIR] [--only NAME ...]
"""

import argparse
import math
import os
import random
import struct
import wave
import zlib

SR = 22050
TWO_PI = 2.0 * math.pi


# --- primitives -------------------------------------------------------------------

def n_samples(seconds):
    return max(1, int(round(seconds * SR)))


def silence(seconds):
    return [0.0] * n_samples(seconds)


def tone(freq, seconds, shape="sine", freq_end=None, vibrato=0.0, vibrato_rate=5.0, phase=0.0):
    """An oscillator; with freq_end the pitch glides exponentially to it."""
    n = n_samples(seconds)
    out = [0.0] * n
    ph = phase
    ratio = (freq_end / freq) if freq_end else 1.0
    for i in range(n):
        frac = i / n
        f = freq * (ratio ** frac) if freq_end else freq
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TWO_PI * vibrato_rate * i / SR)
        ph += f / SR
        p = ph - math.floor(ph)
        if shape == "sine":
            v = math.sin(TWO_PI * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "tri":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out[i] = v
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n_samples(seconds))]


def lowpass(x, cutoff, cutoff_end=None):
    out = [0.0] * len(x)
    y = 0.0
    n = len(x)
    for i, v in enumerate(x):
        c = cutoff if cutoff_end is None else cutoff * ((cutoff_end / cutoff) ** (i / n))
        a = 1.0 - math.exp(-TWO_PI * c / SR)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, low_cut, high_cut, high_end=None):
    return highpass(lowpass(x, high_cut, high_end), low_cut)


def env_exp(x, decay, attack=0.002):
    """Fast attack, exponential decay (`decay`: seconds to fall to 1/e)."""
    out = [0.0] * len(x)
    att = max(1, n_samples(attack))
    for i, v in enumerate(x):
        t = i / SR
        a = min(1.0, i / att)
        out[i] = v * a * math.exp(-t / decay)
    return out


def env_adsr(x, attack, decay, sustain, release):
    n = len(x)
    a = n_samples(attack)
    d = n_samples(decay)
    r = n_samples(release)
    out = [0.0] * n
    for i, v in enumerate(x):
        if i < a:
            g = i / a
        elif i < a + d:
            g = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            g = sustain
        if i > n - r:
            g *= max(0.0, (n - i) / r)
        out[i] = v * g
    return out


def tremolo(x, rate, depth):
    return [v * (1.0 - depth * (0.5 + 0.5 * math.sin(TWO_PI * rate * i / SR))) for i, v in enumerate(x)]


def gain(x, g):
    return [v * g for v in x]


def mix_into(buf, x, start_seconds=0.0, g=1.0, wrap=False):
    s = int(round(start_seconds * SR))
    n = len(buf)
    for i, v in enumerate(x):
        j = s + i
        if wrap:
            j %= n
        elif j >= n:
            buf.extend([0.0] * (j - n + 1))
            n = len(buf)
        buf[j] += v * g
    return buf


def mix(*parts):
    """parts: (signal, start_seconds, gain)."""
    buf = []
    for sig, start, g in parts:
        mix_into(buf, sig, start, g)
    return buf


def pluck(freq, seconds, rng, brightness=0.5, damping=0.996):
    """A plucked string (Karplus-Strong)."""
    period = max(2, int(SR / freq))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    line = lowpass(line, 2000 + 8000 * brightness)
    out = [0.0] * n_samples(seconds)
    idx = 0
    for i in range(len(out)):
        nxt = (idx + 1) % period
        v = line[idx]
        line[idx] = damping * 0.5 * (line[idx] + line[nxt])
        out[i] = v
        idx = nxt
    return out


def partials(freqs, seconds, decays, amps=None):
    """A struck object: sine partials with their own decays (bells, metal, glass)."""
    buf = silence(seconds)
    amps = amps or [1.0] * len(freqs)
    for f, d, a in zip(freqs, decays, amps):
        mix_into(buf, env_exp(tone(f, seconds), d), 0.0, a)
    return buf


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    n = len(x)
    fi = min(n, n_samples(fade_in))
    fo = min(n, n_samples(fade_out))
    out = list(x)
    for i in range(fi):
        out[i] *= i / fi
    for i in range(fo):
        out[n - 1 - i] *= i / fo
    return out


def normalize(x, peak=0.8):
    m = max((abs(v) for v in x), default=0.0)
    if m < 1e-9:
        return x
    return [v * peak / m for v in x]


def trim_tail(x, floor=0.003):
    """Drops the tail once it stays below `floor` of the peak (about -50 dB)."""
    m = max((abs(v) for v in x), default=0.0)
    last = 0
    for i, v in enumerate(x):
        if abs(v) > floor * m:
            last = i
    return x[:min(len(x), last + n_samples(0.01))]


def trim_to(x, seconds):
    n = n_samples(seconds)
    return (x + [0.0] * n)[:n] if len(x) < n else x[:n]


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for v in samples:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.setcomptype("NONE", "not compressed")
        w.writeframes(bytes(frames))


def note(name):
    """'A4' -> Hz; sharps with '#'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


# --- sound recipes ----------------------------------------------------------------
# Each recipe takes (rng, v) with v the variant index (0, 1, ...) and returns samples.

def chime(freqs, step, decay=0.25, shape="sine", length=None):
    total = length or step * len(freqs) + decay * 3
    buf = silence(total)
    for i, f in enumerate(freqs):
        body = mix((tone(f, decay * 3, shape), 0, 1.0), (tone(f * 2.0, decay * 3), 0, 0.25))
        mix_into(buf, env_exp(body, decay), i * step, 1.0)
    return buf


def thud(freq, seconds, rng, click=0.3, decay=0.08):
    body = env_exp(tone(freq, seconds, freq_end=freq * 0.5), decay)
    hit = env_exp(lowpass(noise(seconds, rng), 2500), 0.01)
    return mix((body, 0, 1.0), (hit, 0, click))


def whoosh(seconds, rng, low=300, high=2500, high_end=None):
    n = noise(seconds, rng)
    n = bandpass(n, low, high, high_end)
    return env_adsr(n, seconds * 0.4, seconds * 0.2, 0.6, seconds * 0.4)


def metal(base, seconds, rng, decay=0.12):
    ratios = [1.0, 1.51, 2.27, 2.96, 3.8]
    amps = [1.0, 0.6, 0.45, 0.3, 0.2]
    freqs = [base * r * (1.0 + rng.uniform(-0.01, 0.01)) for r in ratios]
    ring = partials(freqs, seconds, [decay * (1.2 - 0.15 * k) for k in range(5)], amps)
    hit = env_exp(highpass(noise(seconds, rng), 2000), 0.006)
    return mix((ring, 0, 1.0), (hit, 0, 0.5))


def crumble(seconds, rng, cutoff=900, bursts=8):
    buf = env_exp(lowpass(noise(seconds, rng), cutoff), seconds * 0.45, attack=0.01)
    for _ in range(bursts):
        t = rng.uniform(0.0, seconds * 0.7)
        mix_into(buf, thud(rng.uniform(60, 140), 0.2, rng, click=0.6, decay=0.05), t, rng.uniform(0.3, 0.7))
    return trim_to(buf, seconds)


def voice(freq, seconds, rng, freq_end=None, formant=700, rough=0.3):
    """A rough vocal-ish grunt: a saw through a formant band, with breath."""
    src = tone(freq, seconds, "saw", freq_end=freq_end, vibrato=0.02, vibrato_rate=7)
    breath = noise(seconds, rng)
    sig = mix((src, 0, 1.0), (breath, 0, rough))
    sig = bandpass(sig, formant * 0.4, formant * 1.6)
    return env_adsr(sig, 0.02, seconds * 0.3, 0.6, seconds * 0.4)


def zap(seconds, rng, f0=1400, f1=200):
    buzz = tone(f0, seconds, "square", freq_end=f1, vibrato=0.2, vibrato_rate=40)
    buzz = lowpass(buzz, 3000)
    return env_exp(mix((buzz, 0, 0.6), (highpass(noise(seconds, rng), 3000), 0, 0.2)), seconds * 0.4)


def sparkle(seconds, rng, count=8, low=1800, high=4200):
    buf = silence(seconds)
    for _ in range(count):
        f = rng.uniform(low, high)
        t = rng.uniform(0, seconds * 0.7)
        mix_into(buf, env_exp(tone(f, 0.25), 0.05), t, rng.uniform(0.2, 0.5))
    return trim_to(buf, seconds)


def horn(freqs, step, rng, hold=0.9):
    buf = silence(step * len(freqs) + 0.2)
    for i, f in enumerate(freqs):
        d = step * hold
        body = mix((tone(f, d, "saw", vibrato=0.004, vibrato_rate=5.5), 0, 0.7),
                   (tone(f * 0.5, d, "tri"), 0, 0.5))
        body = lowpass(body, 1800)
        mix_into(buf, env_adsr(body, 0.03, 0.05, 0.8, 0.06), i * step, 1.0)
    return buf


def drum(freq, seconds, rng):
    return mix((env_exp(tone(freq, seconds, freq_end=freq * 0.45), seconds * 0.3), 0, 1.0),
               (env_exp(lowpass(noise(seconds, rng), 1200), 0.02), 0, 0.4))


# --- the endless night's end screen ------------------------------------------------
def r_endless_trumpet(rng, v):
    """A lone, falling call over the fallen statue (the end screen's trumpet)."""
    calls = (["G4", "C5", "E5", "C5"], ["G4", "D5", "E5", "B4"])[v % 2]
    return horn([note(n) for n in calls], 0.34 + 0.04 * v, rng, hold=0.95)


def r_unit_create(rng, v):
    base = [note("C6"), note("G6")] if v == 0 else [note("D6"), note("A6")]
    return chime(base, 0.06, 0.08)


def r_error(rng, v):
    f = 170 if v == 0 else 150
    buf = silence(0.3)
    for i in range(2):
        mix_into(buf, env_adsr(lowpass(tone(f, 0.09, "square"), 1500), 0.004, 0.02, 0.8, 0.02), i * 0.12)
    return buf


def r_attack(rng, v):
    fs = [note("C4"), note("E4"), note("G4")] if v == 0 else [note("D4"), note("F#4"), note("A4")]
    return horn(fs, 0.12, rng)


def r_defend(rng, v):
    fs = [note("G4"), note("D4")] if v == 0 else [note("A4"), note("E4")]
    return horn(fs, 0.16, rng)


def r_man_the_fort(rng, v):
    buf = drum(90, 0.3, rng)
    mix_into(buf, horn([note("D4"), note("D4"), note("A4")] if v == 0 else [note("C4"), note("C4"), note("G4")],
                       0.1, rng), 0.05, 0.8)
    return buf


def r_cancel(rng, v):
    return chime([note("G5"), note("C5")] if v == 0 else [note("A5"), note("D5")], 0.07, 0.07, "tri")


def r_spell_activate(rng, v):
    sweep = env_adsr(tone(400 + 60 * v, 0.6, "tri", freq_end=1600 + 200 * v), 0.05, 0.2, 0.6, 0.3)
    return mix((sweep, 0, 0.6), (sparkle(0.7, rng, 10), 0.1, 0.6))


def r_summon_elite(rng, v):
    fs = [note("C5"), note("E5"), note("G5"), note("C6")] if v == 0 else [note("D5"), note("F#5"), note("A5"), note("D6")]
    return mix((chime(fs, 0.07, 0.15, "tri"), 0, 1.0), (drum(80, 0.4, rng), 0, 0.6))


def r_golden(rng, v):
    fs = [note("E5"), note("G#5"), note("B5"), note("E6")] if v == 0 else [note("F5"), note("A5"), note("C6"), note("F6")]
    return mix((chime(fs, 0.06, 0.2), 0, 0.8), (sparkle(0.8, rng, 12), 0.2, 0.7))


def r_gold_rush(rng, v):
    buf = silence(0.9)
    for i in range(7):
        f = rng.uniform(2400, 3600)
        mix_into(buf, metal(f, 0.3, rng, 0.05), i * 0.08 + rng.uniform(0, 0.02), 0.5)
    return buf


def r_statue_turret(rng, v):
    return mix((zap(0.5, rng, 300 + 50 * v, 1200), 0, 0.8), (drum(70, 0.4, rng), 0, 0.7))


def r_madness(rng, v):
    growl = voice(85 + 10 * v, 0.7, rng, freq_end=70, formant=500, rough=0.6)
    return mix((growl, 0, 1.0), (drum(60, 0.5, rng), 0, 0.5))


def r_arrow_volley(rng, v):
    buf = silence(0.9)
    for i in range(6):
        mix_into(buf, whoosh(0.25, rng, 800, 4000), i * 0.07 + rng.uniform(0, 0.03), 0.6)
    return buf


def r_gems_create(rng, v):
    fs = [note("A6"), note("E7"), note("A7")] if v == 0 else [note("B6"), note("F#7"), note("B7")]
    return chime(fs, 0.05, 0.12)


def r_gems_destroy(rng, v):
    glass = partials([3100 + 200 * v, 4700, 6100], 0.4, [0.05, 0.04, 0.03])
    return mix((glass, 0, 0.7), (env_exp(highpass(noise(0.4, rng), 3000), 0.04), 0, 0.5))


def r_eliminate(rng, v):
    return mix((thud(110, 0.5, rng, 0.5, 0.15), 0, 1.0),
               (env_exp(tone(600, 0.5, "tri", freq_end=150), 0.2), 0.02, 0.4))


def r_armory_upgrade(rng, v):
    anvil = metal(950 + 80 * v, 0.5, rng, 0.15)
    return mix((anvil, 0, 0.8), (chime([note("C6"), note("E6")], 0.07, 0.12), 0.12, 0.5))


def r_armory_max(rng, v):
    anvil = metal(1000 + 80 * v, 0.5, rng, 0.15)
    fan = chime([note("C5"), note("E5"), note("G5"), note("C6"), note("E6")], 0.07, 0.2, "tri")
    return mix((anvil, 0, 0.7), (fan, 0.1, 0.8))


def r_spawn(rng, v):
    pop = env_exp(tone(250 + 40 * v, 0.25, freq_end=700), 0.05)
    return mix((pop, 0, 0.7), (whoosh(0.3, rng, 400, 2000), 0, 0.4))


def r_death(rng, v):
    groan = voice(150 - 20 * v, 0.5, rng, freq_end=80, formant=600, rough=0.4)
    return mix((groan, 0, 1.0), (thud(80, 0.3, rng, 0.4, 0.08), 0.3, 0.7))


def r_pain(rng, v):
    return voice(190 + 25 * v, 0.22, rng, freq_end=140, formant=800, rough=0.35)


def r_impact_generic(rng, v):
    return thud(95 + 15 * v, 0.2, rng, 0.5, 0.05)


def r_impact_flesh(rng, v):
    squelch = env_exp(bandpass(noise(0.18, rng), 150, 900 + 200 * v), 0.04)
    return mix((squelch, 0, 1.0), (thud(120, 0.15, rng, 0.2, 0.03), 0, 0.6))


def r_impact_shield(rng, v):
    return metal(620 + 90 * v, 0.35, rng, 0.08)


def r_impact_stone(rng, v):
    return mix((env_exp(lowpass(noise(0.3, rng), 700 + 100 * v), 0.05), 0, 1.0), (thud(70, 0.25, rng, 0.3, 0.06), 0, 0.8))


def r_strike_generic(rng, v):
    return whoosh(0.16 + 0.03 * v, rng, 500, 1500, 4500)


def r_strike_shield(rng, v):
    return mix((whoosh(0.14, rng, 500, 1500, 4000), 0, 0.7), (metal(500 + 60 * v, 0.3, rng, 0.06), 0.1, 0.7))


def r_block_generic(rng, v):
    knock = partials([420 + 40 * v, 1100, 1750], 0.18, [0.03, 0.02, 0.015], [1.0, 0.5, 0.3])
    return mix((knock, 0, 1.0), (env_exp(noise(0.18, rng), 0.005), 0, 0.3))


def r_pickaxe(rng, v):
    tick = metal(1900 + 250 * v, 0.22, rng, 0.035)
    return mix((tick, 0, 0.8), (env_exp(lowpass(noise(0.22, rng), 1500), 0.03), 0, 0.5))


def r_cash_gold(rng, v):
    buf = silence(0.5)
    for i in range(4):
        mix_into(buf, metal(rng.uniform(2600, 3400), 0.25, rng, 0.05), i * 0.05 + 0.02 * v, 0.5)
    return buf


def r_draw_bow(rng, v):
    creak = bandpass(noise(0.45, rng), 600, 1200, 2400)
    creak = tremolo(creak, 35 + 5 * v, 0.6)
    return env_adsr(mix((creak, 0, 0.8), (tone(180, 0.45, "saw", freq_end=240), 0, 0.1)), 0.05, 0.1, 0.8, 0.08)


def r_shoot_bow(rng, v):
    twang = env_exp(pluck(110 + 20 * v, 0.35, rng, 0.7, 0.993), 0.12)
    return mix((twang, 0, 1.0), (whoosh(0.2, rng, 1000, 5000), 0.01, 0.4))


def r_arrow_impact(rng, v):
    thunk = env_exp(tone(300 + 40 * v, 0.15, freq_end=120), 0.03)
    return mix((thunk, 0, 1.0), (env_exp(bandpass(noise(0.15, rng), 800, 3000), 0.01), 0, 0.6))


def r_stun(rng, v):
    return zap(0.4, rng, 1500 + 200 * v, 300)


def r_spawn_minion(rng, v):
    poof = env_adsr(bandpass(noise(0.45, rng), 300, 1500, 600), 0.02, 0.1, 0.5, 0.25)
    return mix((poof, 0, 0.8), (env_exp(tone(300 + 50 * v, 0.4, "tri", freq_end=900), 0.12), 0, 0.4))


def r_summon_minion(rng, v):
    rise = env_adsr(tone(220 + 30 * v, 0.6, "tri", freq_end=880, vibrato=0.03, vibrato_rate=9), 0.1, 0.2, 0.7, 0.2)
    return mix((rise, 0, 0.6), (sparkle(0.6, rng, 6, 1200, 2500), 0.15, 0.5))


def r_thunder(rng, v):
    secs = 1.2
    crack = env_exp(highpass(noise(secs, rng), 1500), 0.04)
    rumble = env_adsr(lowpass(noise(secs, rng), 180 + 40 * v), 0.05, 0.4, 0.6, 0.8)
    rumble = tremolo(rumble, 3 + v, 0.5)
    return mix((crack, 0, 0.6), (rumble, 0.03, 1.0))


def r_deads_walking(rng, v):
    moan = voice(95 + 12 * v, 0.9, rng, freq_end=80 + 8 * v, formant=450, rough=0.5)
    return tremolo(moan, 4.5, 0.4)


def r_deads_rise_dirt(rng, v):
    return crumble(0.7, rng, 600 + 100 * v, 6)


def r_giant_thump(rng, v):
    return thud(48 + 6 * v, 0.5, rng, 0.4, 0.14)


def r_gem_destroy(rng, v):
    # One icon landing: a short glassy tick, light enough to repeat thirty times a second.
    tick = partials([4200 + 350 * v, 6300 + 400 * v, 9100], 0.12, [0.025, 0.018, 0.01], [1.0, 0.6, 0.3])
    return mix((tick, 0, 0.8), (env_exp(highpass(noise(0.03, rng), 4000), 0.004), 0, 0.4))


def r_footstep_grass(rng, v):
    return env_exp(bandpass(noise(0.12, rng), 1500, 5000 + 800 * v), 0.025)


def r_footstep_giant(rng, v):
    return mix((thud(60 + 8 * v, 0.3, rng, 0.2, 0.08), 0, 1.0), (r_footstep_grass(rng, v), 0, 0.3))


def r_footstep_boss(rng, v):
    return mix((thud(42 + 5 * v, 0.45, rng, 0.3, 0.12), 0, 1.0), (crumble(0.3, rng, 500, 2), 0, 0.3))


def r_rage(rng, v):
    roar = voice(120 + 15 * v, 0.8, rng, freq_end=95, formant=650, rough=0.7)
    return mix((roar, 0, 1.0), (lowpass(noise(0.8, rng), 400), 0, 0.15))


def r_scroll_open(rng, v):
    rustle = bandpass(noise(0.5, rng), 1500, 6000)
    rustle = tremolo(rustle, 18 + 4 * v, 0.7)
    return env_adsr(rustle, 0.05, 0.15, 0.6, 0.2)


def r_unit_selected(rng, v):
    return env_exp(tone(880 + 110 * v, 0.15, "tri", freq_end=1320 + 110 * v), 0.04)


def r_statue_destroy(rng, v):
    return mix((crumble(1.0, rng, 800 + 100 * v, 10), 0, 1.0), (thud(55, 0.7, rng, 0.5, 0.25), 0, 0.8))


def r_barricade_destroy(rng, v):
    crack = env_exp(bandpass(noise(0.4, rng), 300, 2500), 0.03)
    return mix((crack, 0, 0.9), (crumble(0.8, rng, 700, 6), 0.05, 0.8),
               (partials([230 + 20 * v, 610], 0.4, [0.05, 0.03]), 0, 0.4))


def r_get_a_star(rng, v):
    fs = [note("E6"), note("G6"), note("B6"), note("E7")] if v == 0 else [note("F6"), note("A6"), note("C7"), note("F7")]
    return mix((chime(fs, 0.05, 0.15), 0, 0.9), (sparkle(0.6, rng, 8, 3000, 6000), 0.1, 0.4))


def r_star_lands(rng, v):
    return mix((thud(120 + 20 * v, 0.3, rng, 0.4, 0.07), 0, 0.8), (chime([note("A6")], 0.0, 0.15), 0.02, 0.6))


def r_star_chest_full(rng, v):
    fs = [note("C5"), note("G5"), note("C6"), note("E6"), note("G6")]
    if v:
        fs = [note("D5"), note("A5"), note("D6"), note("F#6"), note("A6")]
    return mix((chime(fs, 0.08, 0.25), 0, 0.9), (sparkle(1.0, rng, 14), 0.2, 0.5))


def r_key_turn(rng, v):
    buf = silence(0.35)
    for i, f in enumerate([2200 + 200 * v, 1600 + 200 * v]):
        mix_into(buf, metal(f, 0.12, rng, 0.02), i * 0.13, 0.8)
    return buf


def r_chest_after_open(rng, v):
    return mix((whoosh(0.4, rng, 400, 1500, 5000), 0, 0.6), (chime([note("G5"), note("D6"), note("G6")], 0.06, 0.2), 0.15, 0.8))


def r_pop_sparkle(rng, v):
    pop = env_exp(tone(500 + 80 * v, 0.1, freq_end=1200), 0.025)
    return mix((pop, 0, 0.8), (sparkle(0.4, rng, 5, 3000, 6000), 0.03, 0.5))


def r_spring_button(rng, v):
    boing = env_exp(tone(180 + 30 * v, 0.4, "sine", vibrato=0.15, vibrato_rate=14), 0.12)
    return mix((boing, 0, 1.0), (env_exp(noise(0.4, rng), 0.004), 0, 0.3))


def r_giant_statue_break(rng, v):
    return mix((crumble(1.0, rng, 700, 9), 0, 1.0), (env_exp(bandpass(noise(1.0, rng), 200, 1200), 0.06), 0, 0.6))


def r_end_explosion(rng, v):
    secs = 1.2
    boom = env_exp(tone(70, secs, freq_end=30), 0.35)
    blast = env_exp(lowpass(noise(secs, rng), 2500, 300), 0.4, attack=0.005)
    return mix((boom, 0, 1.0), (blast, 0, 0.9), (crumble(secs, rng, 800, 6), 0.2, 0.4))


def r_end_sequence(k):
    roots = [note("D3"), note("A2"), note("F3"), note("C3")]

    def make(rng, v):
        root = roots[k]
        secs = 1.1
        pad = mix((tone(root, secs, "saw"), 0, 0.5), (tone(root * 1.5, secs, "saw"), 0, 0.35), (tone(root * 2.0, secs, "tri"), 0, 0.3))
        pad = lowpass(pad, 900)
        pad = env_adsr(pad, 0.3, 0.3, 0.7, 0.6)
        return mix((pad, 0, 1.0), (drum(55, 0.8, rng), 0, 0.6))
    return make


def r_boss_laugh(rng, v):
    buf = silence(1.0)
    for i in range(4):
        mix_into(buf, voice(95 - 5 * i + 5 * v, 0.16, rng, freq_end=80 - 5 * i, formant=550, rough=0.3), i * 0.2, 1.0 - 0.12 * i)
    return buf


def r_boss_death(rng, v):
    groan = voice(100, 1.0, rng, freq_end=40, formant=500, rough=0.5)
    return mix((groan, 0, 1.0), (thud(45, 0.6, rng, 0.5, 0.2), 0.6, 0.9))


# The campaign map: the march along the trail (a loop) and the flag's arrival.
def r_map_march(rng, v):
    """Four footfalls of a small column with a side drum: a 1.2 s loop."""
    step = 0.3
    buf = silence(step * 4)
    for k in range(4):
        t = k * step
        crunch = env_exp(bandpass(noise(0.12, rng), 300, 1800), 0.03)
        mix_into(buf, mix((thud(70 + 6 * v, 0.14, rng, 0.4, 0.04), 0, 0.8), (crunch, 0.005, 0.5)), t, 0.9 if k % 2 == 0 else 0.7)
        tap = mix((env_exp(bandpass(noise(0.08, rng), 900, 6000), 0.025), 0, 0.6), (env_exp(tone(220, 0.06), 0.02), 0, 0.3))
        mix_into(buf, tap, t + step * 0.5, 0.35)
    return buf


def r_map_flag(rng, v):
    fs = [note("G4"), note("C5"), note("E5")] if v == 0 else [note("A4"), note("D5"), note("F#5")]
    return mix((horn(fs, 0.1, rng, 0.8), 0, 0.8), (whoosh(0.2, rng, 600, 3000), 0, 0.25))


# Group name -> (recipe, variants). Names are the sound requests of the game.
SOUNDS = {
    "UnitCreate": (r_unit_create, 2),
    "Error": (r_error, 2),
    "Attack": (r_attack, 2),
    "Defend": (r_defend, 2),
    "ManTheFort": (r_man_the_fort, 2),
    "UnitBuild-Cancel": (r_cancel, 2),
    "SpellActivate": (r_spell_activate, 2),
    "SummonElite": (r_summon_elite, 2),
    "GoldenVuvivazu": (r_golden, 2),
    "MinerGoldRush": (r_gold_rush, 2),
    "StatueTurret": (r_statue_turret, 2),
    "VuvivazuMadness": (r_madness, 2),
    "ArrowVolley": (r_arrow_volley, 2),
    "GemsCreate": (r_gems_create, 2),
    "GemsDestroy": (r_gems_destroy, 2),
    "Eliminate": (r_eliminate, 2),
    "ArmoryUpgrade": (r_armory_upgrade, 2),
    "ArmoryUpgradeMax": (r_armory_max, 2),
    "Spawn": (r_spawn, 2),
    "Death": (r_death, 2),
    "Pain": (r_pain, 2),
    "ImpactGeneric": (r_impact_generic, 2),
    "ImpactFlesh": (r_impact_flesh, 2),
    "ImpactShield": (r_impact_shield, 2),
    "ImpactStone": (r_impact_stone, 2),
    "StrikeGeneric": (r_strike_generic, 2),
    "StrikeShield": (r_strike_shield, 2),
    "BlockGeneric": (r_block_generic, 2),
    "PickAxe": (r_pickaxe, 2),
    "CashGold": (r_cash_gold, 2),
    "DrawBow": (r_draw_bow, 2),
    "ShootBow": (r_shoot_bow, 2),
    "ArrowImpact": (r_arrow_impact, 2),
    "Stun": (r_stun, 2),
    "SpawnMinion": (r_spawn_minion, 2),
    "SummonMinion": (r_summon_minion, 2),
    "Thunder": (r_thunder, 2),
    "DeadsWalking": (r_deads_walking, 2),
    "DeadsRiseDirt": (r_deads_rise_dirt, 2),
    "GiantThump": (r_giant_thump, 2),
    "GemDestroy": (r_gem_destroy, 2),
    "FootstepGrass": (r_footstep_grass, 2),
    "FootstepGiant": (r_footstep_giant, 2),
    "FootstepBossGiant": (r_footstep_boss, 2),
    "Rage": (r_rage, 2),
    "ScrollOpen": (r_scroll_open, 2),
    "UnitSelected": (r_unit_selected, 2),
    "StatueDestroy": (r_statue_destroy, 2),
    "BarricadeDestroy": (r_barricade_destroy, 2),
    "Get_a_Star": (r_get_a_star, 2),
    "Star_Lands": (r_star_lands, 2),
    "Star_Chest_Full": (r_star_chest_full, 2),
    "Open_Chest_key_turn": (r_key_turn, 2),
    "Open_Chest_After_Open": (r_chest_after_open, 1),
    "pop_sparkle": (r_pop_sparkle, 2),
    "BUTTON_Spring_Press_mono": (r_spring_button, 2),
    "GiantStatueBreak": (r_giant_statue_break, 1),
    "GiantStatueBreak2": (r_giant_statue_break, 1),
    "EndExplosion": (r_end_explosion, 1),
    "EndSequence1": (r_end_sequence(0), 1),
    "EndSequence2": (r_end_sequence(1), 1),
    "EndSequence3": (r_end_sequence(2), 1),
    "EndSequence4": (r_end_sequence(3), 1),
    "GiantBossLaugh": (r_boss_laugh, 1),
    "GiantBossDeath": (r_boss_death, 1),
    "MapMarch": (r_map_march, 2),
    "MapFlag": (r_map_flag, 2),
    "EndlessTrumpet": (r_endless_trumpet, 2),
}


# Peaks below the common 0.8 for the harsher timbres, so they sit level with the rest.
PEAKS = {"Error": 0.4, "Stun": 0.55, "SummonMinion": 0.6, "ArrowVolley": 0.7}


# --- music ------------------------------------------------------------------------

def music_loop(name, bpm, bars, chords, melody, rng, kick_pattern, snare_pattern, hat=True, soft=False):
    """A seamless loop: bars of 4 beats; `chords` one root per bar ("A2m" minor,
    "F2" major); `melody` a list of (beat, note name, beats) over the whole loop.
    Tails wrap to the start."""
    beat = 60.0 / bpm
    length = bars * 4 * beat
    buf = [0.0] * n_samples(length)
    eighth = beat / 2
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        minor = chord.endswith("m")
        root = note(chord[:-1] if minor else chord)
        t0 = bar * 4 * beat
        # Bass: root on the beats, fifth on the off-beats of beat 4.
        for b in range(4):
            f = root if b != 3 else root * 1.5
            b_sig = env_adsr(lowpass(tone(f, beat * 0.9, "saw"), 500), 0.005, 0.1, 0.6, 0.08)
            mix_into(buf, b_sig, t0 + b * beat, 0.32 if not soft else 0.22, wrap=True)
        # Pad: a soft triad for the bar.
        third = 1.189 if minor else 1.26
        pad = mix((tone(root * 2, 4 * beat, "tri"), 0, 0.4), (tone(root * 2 * third, 4 * beat, "tri"), 0, 0.3),
                  (tone(root * 3, 4 * beat, "tri"), 0, 0.3))
        pad = env_adsr(lowpass(pad, 1200), 0.15, 0.3, 0.7, 0.3)
        mix_into(buf, pad, t0, 0.12 if not soft else 0.16, wrap=True)
        # Drums.
        for step in range(8):
            t = t0 + step * eighth
            if kick_pattern[step] == "x":
                mix_into(buf, drum(85, 0.3, rng), t, 0.55 if not soft else 0.25, wrap=True)
            if snare_pattern[step] == "x":
                sn = mix((env_exp(bandpass(noise(0.2, rng), 400, 5000), 0.06), 0, 1.0),
                         (env_exp(tone(190, 0.2), 0.05), 0, 0.4))
                mix_into(buf, sn, t, 0.3 if not soft else 0.12, wrap=True)
            if hat:
                hh = env_exp(highpass(noise(0.05, rng), 6000), 0.012)
                mix_into(buf, hh, t, 0.1 if step % 2 == 0 else 0.06, wrap=True)
    for b, name_, beats in melody:
        f = note(name_)
        d = beats * beat
        if soft:
            sig = env_exp(pluck(f, d + 0.4, rng, 0.4, 0.997), 0.5)
        else:
            sig = mix((tone(f, d, "square"), 0, 0.5), (tone(f * 2, d, "tri"), 0, 0.3))
            sig = env_adsr(lowpass(sig, 2600), 0.01, 0.08, 0.6, 0.06)
        mix_into(buf, sig, b * beat, 0.2 if not soft else 0.35, wrap=True)
    return normalize(buf, 0.7)


def seq(start, notes, step=0.5):
    """(beat, note, beats) entries from a list of note names; '-' is a rest."""
    out = []
    b = start
    for n in notes:
        if n != "-":
            out.append((b, n, step * 0.9))
        b += step
    return out


def battle1(rng):
    chords = ["A2m", "F2", "C3", "G2"]
    mel = (seq(0, ["A4", "C5", "E5", "-", "D5", "C5", "A4", "-"]) + seq(4, ["F4", "A4", "C5", "-", "A4", "G4", "F4", "-"])
           + seq(8, ["E4", "G4", "C5", "-", "E5", "D5", "C5", "-"]) + seq(12, ["D5", "-", "B4", "-", "G4", "A4", "B4", "-"]))
    mel += [(b + 16, n, d) for b, n, d in mel[:-5]] + seq(28, ["D5", "E5", "G5", "-", "E5", "D5", "B4", "-"])
    return music_loop("Battle1", 140, 8, chords, mel, rng, "x---x-x-", "--x---x-")


def battle2(rng):
    chords = ["D3m", "D3m", "A#2", "C3", "D3m", "D3m", "G2m", "A2"]
    mel = (seq(0, ["D5", "-", "F5", "G5", "A5", "-", "G5", "F5"]) + seq(4, ["E5", "-", "D5", "-", "C5", "D5", "E5", "-"])
           + seq(8, ["F5", "-", "D5", "-", "A#4", "C5", "D5", "-"]) + seq(12, ["C5", "E5", "G5", "-", "E5", "-", "C5", "-"])
           + seq(16, ["D5", "F5", "A5", "-", "G5", "F5", "E5", "D5"]) + seq(20, ["A4", "-", "D5", "-", "F5", "-", "E5", "-"])
           + seq(24, ["G4", "A#4", "D5", "-", "A#4", "-", "G4", "-"]) + seq(28, ["A4", "C#5", "E5", "-", "G5", "-", "E5", "C#5"]))
    return music_loop("Battle2", 126, 8, chords, mel, rng, "x--xx---", "----x--x")


def battle3(rng):
    chords = ["E2m", "C3", "D3", "B2"]
    mel = (seq(0, ["E5", "B4", "E5", "F#5", "G5", "-", "F#5", "E5"]) + seq(4, ["C5", "E5", "G5", "-", "E5", "-", "C5", "-"])
           + seq(8, ["D5", "F#5", "A5", "-", "F#5", "D5", "E5", "F#5"]) + seq(12, ["D#5", "-", "F#5", "-", "B5", "-", "A5", "-"]))
    mel += [(b + 16, n, d) for b, n, d in mel]
    return music_loop("Battle3", 150, 8, chords, mel, rng, "x-x-x-x-", "--x---x-")


def menu(rng):
    chords = ["C3", "A2m", "F2", "G2"]
    mel = (seq(0, ["E5", "-", "G5", "-", "C6", "-", "B5", "G5"], 0.5) + seq(4, ["A5", "-", "E5", "-", "C5", "-", "E5", "-"])
           + seq(8, ["F5", "-", "A5", "-", "C6", "-", "A5", "-"]) + seq(12, ["G5", "-", "D5", "-", "B4", "-", "D5", "-"]))
    return music_loop("Menu", 92, 4, chords, mel, rng, "x-------", "----x---", hat=False, soft=True)


# The endless night: slow minor loops, plucked and sparse, no hats: eerie, not driving.
def night1(rng):
    chords = ["D2m", "D2m", "A#1", "A1"]
    mel = (seq(0, ["A4", "-", "-", "F4", "-", "-", "E4", "-"], 1.0) + seq(8, ["D4", "-", "F4", "-", "G#4", "-", "-", "-"], 1.0))
    return music_loop("Night1", 66, 4, chords, mel, rng, "x-------", "--------", hat=False, soft=True)


def night2(rng):
    chords = ["E2m", "C2", "E2m", "B1"]
    mel = (seq(0, ["B4", "-", "G4", "-", "-", "F#4", "-", "-"], 1.0) + seq(8, ["E4", "-", "-", "D#4", "-", "F#4", "-", "-"], 1.0))
    return music_loop("Night2", 60, 4, chords, mel, rng, "x-------", "--------", hat=False, soft=True)



def end_of_deads(rng):
    """Slow and eerie: the night that ends a run."""
    chords = ["D3m", "A#2", "G2m", "A2"]
    mel = (seq(0, ["D5", "-", "-", "F5", "E5", "-", "D5", "-"], 1.0) + seq(8, ["A#4", "-", "D5", "-", "C5", "-", "A4", "-"], 1.0))
    return music_loop("EndOfDeads", 66, 4, chords, mel, rng, "x-------", "--------", hat=False, soft=True)


MUSIC = {"Battle1": battle1, "Battle2": battle2, "Battle3": battle3, "Menu": menu, "Night1": night1, "Night2": night2, "EndOfDeads": end_of_deads}


def seeded(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content"))
    parser.add_argument("--only", nargs="*", default=None, help="group or music names to make")
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    wanted = set(args.only) if args.only else None
    total = 0
    for group, (recipe, variants) in SOUNDS.items():
        if wanted and group not in wanted:
            continue
        for v in range(variants):
            clip = f"{group}_{v + 1}"
            samples = normalize(fade_edges(trim_tail(recipe(seeded(clip), v))), PEAKS.get(group, 0.8))
            path = os.path.join(out, "Sounds", clip + ".wav")
            write_wav(path, samples)
            total += os.path.getsize(path)
    for name, make in MUSIC.items():
        if wanted and name not in wanted:
            continue
        path = os.path.join(out, "Music", name + ".wav")
        write_wav(path, make(seeded(name)))
        total += os.path.getsize(path)
    print(f"wrote {total / 1024:.0f} KB under {out}")


if __name__ == "__main__":
    main()
