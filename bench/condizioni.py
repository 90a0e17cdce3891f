#!/usr/bin/python3
"""Degraded copies of a set of words, for conditions that recordings have
and synthesis lacks.

  condizioni.py SET OUTPUT CONDITION...
      reads SET (NAME.wav, NAME.TextGrid, riferimento.csv) and writes, for
      each CONDITION, the copy OUTPUT/PREFIXCONDITION, where PREFIX is
      empty when SET is sviluppo and otherwise SET's name and "_"
      (riserva_tosse: held-out copies stay held out, in sets of their own;
      femminile_tosse).
      The reference is the clean word's: where a condition moves the word
      in time (silenzio) the TextGrid and the CSV are moved with it. Each copy has
      condizione.csv, one row per file saying what was added and where.
      Every copy is made with a seed of its own: the same input gives the
      same files.

Conditions:
  stanza           pink noise under the whole recording, -55 dBFS RMS
  stanza_25        brown-ish room noise, 25 dB under the word's power
  clic             a click of a few samples, 50-300 ms before or after the word
  schiocco         a lip smack (two short damped bursts), likewise
  respiro          a breath (slowly swelling band noise, 250-500 ms), likewise
  tosse            a cough: a noise burst then a short voiced part, likewise
  prevoce          a weak low-frequency periodic murmur for 30-80 ms right
                   before V1 (not V1: the reference does not move)
  prevoce_forte    the same murmur 15-22 dB under the word's peak, as loud
                   as a vowel's onset
  mormorio_dopo    that loud murmur for 30-80 ms right after V2, fading out
                   (a hum after the word: not V2)
  coda_soffiata    aspiration noise for 60-200 ms after V2's end (not V2)
  coda_cricchiata  the last 30-60 ms of V2 made creaky: its periods pulse
                   irregularly at a low rate and their amplitude jitters;
                   they are still V2's periods, so V2's end does not move
  livello_40       the peak at -40 dBFS
  livello_50       the peak at -50 dBFS
  riverbero        convolved with exponentially decaying noise, RT60 0.3 s
  riverbero_150    the same with RT60 0.15 s (a small furnished room)
  riverbero_600    the same with RT60 0.6 s (a classroom)
  telefono         300-3400 Hz band, resampled to 8 kHz
  mp3_64           through MP3 at 64 kbit/s (lame) and back, the coder's
                   delay measured by cross-correlation and taken out
  silenzio         0-5 s of silence (a faint noise floor, not digital
                   zeros) before and after the word; the reference moves
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib
from multiprocessing import Pool

import numpy as np
import soundfile as sf
from scipy.signal import butter, fftconvolve, lfilter, resample_poly, sosfiltfilt

CONDITIONS = ["stanza", "stanza_25", "clic", "schiocco", "respiro", "tosse", "prevoce",
              "prevoce_forte", "mormorio_dopo", "coda_soffiata", "coda_cricchiata", "livello_40", "livello_50", "riverbero",
              "riverbero_150", "riverbero_600",
              "telefono", "mp3_64", "silenzio"]
BOUNDARIES = ["v1_inizio", "v1_c", "c_v2", "v2_fine"]


def db(v):
    return 10 ** (v / 20)


def rms(x):
    return np.sqrt(np.mean(x ** 2))


def below_clipping(x):
    peak = np.abs(x).max()
    return x * (0.99 / peak) if peak > 0.99 else x


def bandpass(x, rate, lo, hi, order=4):
    hi = min(hi, 0.45 * rate)
    return sosfiltfilt(butter(order, (lo, hi), btype="band", fs=rate, output="sos"), x)


def pink(n, rng):
    """Pink noise (1/f power) by shaping white noise's spectrum."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    f = np.arange(len(spectrum))
    spectrum[1:] /= np.sqrt(f[1:])
    spectrum[0] = 0
    y = np.fft.irfft(spectrum, n)
    return y / rms(y)


def brownish(n, rate, rng):
    """Room noise: white noise through a leaky integrator (-6 dB/octave
    above 100 Hz), with the rumble under 40 Hz taken out."""
    a = np.exp(-2 * np.pi * 100 / rate)
    y = lfilter([1.0], [1.0, -a], rng.standard_normal(n))
    y = sosfiltfilt(butter(2, 40, btype="high", fs=rate, output="sos"), y)
    return y / rms(y)


# ---- The events placed near the word ---------------------------------------

def click(rate, rng):
    n = max(2, int(0.0005 * rate))
    return rng.choice([-1.0, 1.0]) * np.hanning(n + 2)[1:-1] * np.array([1, -0.6] * n)[:n]


def smack(rate, rng):
    """Two damped broadband bursts 15-30 ms apart, each a few ms long."""
    gap = int(rng.uniform(0.015, 0.03) * rate)
    one = int(0.004 * rate)
    y = np.zeros(gap + one)
    for start, level in ((0, 1.0), (gap, rng.uniform(0.4, 0.8))):
        burst = rng.standard_normal(one) * np.exp(-np.arange(one) / (0.0008 * rate))
        y[start:start + one] += level * bandpass(burst, rate, 300, 6000, 2)
    return y / np.abs(y).max()


def breath(rate, rng):
    """An in-breath: noise shaped like an unvoiced vowel (500-3000 Hz),
    swelling and fading over 250-500 ms."""
    n = int(rng.uniform(0.25, 0.5) * rate)
    y = bandpass(rng.standard_normal(n), rate, 500, 3000, 2) * np.hanning(n) ** 1.5
    return y / np.abs(y).max()


def cough(rate, rng):
    """A cough: a loud noise burst (60-100 ms) and a short voiced part
    (60-120 ms at 150-250 Hz), the whole 150-250 ms long."""
    burst_n = int(rng.uniform(0.06, 0.1) * rate)
    voiced_n = int(rng.uniform(0.06, 0.12) * rate)
    burst = bandpass(rng.standard_normal(burst_n), rate, 300, 5000, 2)
    burst *= np.exp(-np.arange(burst_n) / (0.03 * rate))
    t = np.arange(voiced_n) / rate
    f0 = rng.uniform(150, 250)
    voiced = sum(np.sin(2 * np.pi * f0 * h * t) / h for h in range(1, 12))
    voiced = bandpass(voiced, rate, 100, 3000, 2) * np.hanning(voiced_n)
    voiced += 0.3 * bandpass(rng.standard_normal(voiced_n), rate, 300, 5000, 2) * np.hanning(voiced_n)
    y = np.concatenate([burst / np.abs(burst).max(), 0.5 * voiced / np.abs(voiced).max()])
    return y


EVENTS = {"clic": (click, -6), "schiocco": (smack, -20), "respiro": (breath, -30),
          "tosse": (cough, -6)}  # the event's peak in dB against the word's peak


def place_event(x, rate, ref, event, rng):
    """x with event added 50-300 ms before V1 or after V2 (the side drawn
    at random; before when it does not fit after and the other way round),
    lengthened with zeros at the end when it runs past it. Returns the new
    signal and (start, end) of the event in seconds."""
    gap = rng.uniform(0.05, 0.3)
    n = len(event)
    before = rng.random() < 0.5
    start_before = int((ref[0] - gap) * rate) - n
    if before and start_before < 0:
        before = False
    start = start_before if before else int((ref[3] + gap) * rate)
    if start + n > len(x):
        x = np.concatenate([x, np.zeros(start + n - len(x))])
    y = x.copy()
    y[start:start + n] += event
    return y, (start / rate, (start + n) / rate)


# ---- One condition on one file ---------------------------------------------

def murmur(n, rate, rng, envelope):
    """n samples of a 90-140 Hz pulse train under 300 Hz times `envelope`,
    at a peak of 1."""
    t = np.arange(n) / rate
    f0 = rng.uniform(90, 140)
    y = sum(np.sin(2 * np.pi * f0 * h * t) / h ** 1.5 for h in range(1, 6))
    y = sosfiltfilt(butter(2, 300, fs=rate, output="sos"), y) * envelope
    return y / np.abs(y).max()


def pre_voicing(x, rate, ref, rng, under_db=(25, 35)):
    """A murmur of 30-80 ms ending at V1's start, fading in, 25-35 dB (or
    `under_db`) under the word's peak."""
    n = int(rng.uniform(0.03, 0.08) * rate)
    y = murmur(n, rate, rng, np.hanning(2 * n)[:n] ** 0.5)
    end = int(ref[0] * rate)
    out = x.copy()
    out[end - n:end] += y * np.abs(x).max() * db(-rng.uniform(*under_db))
    return out, (ref[0] - n / rate, ref[0])


def post_voicing(x, rate, ref, rng):
    """A murmur of 30-80 ms from V2's end, fading out, 15-22 dB under the
    word's peak."""
    n = int(rng.uniform(0.03, 0.08) * rate)
    y = murmur(n, rate, rng, np.hanning(2 * n)[n:] ** 0.5)
    start = int(ref[3] * rate)
    out = np.concatenate([x, np.zeros(max(0, start + n - len(x)))])
    out[start:start + n] += y * np.abs(x).max() * db(-rng.uniform(15, 22))
    return out, (ref[3], ref[3] + n / rate)


def breathy_tail(x, rate, ref, rng):
    """Aspiration noise from V2's end on, for 60-200 ms: band noise
    (600-4000 Hz) fading out, 20-28 dB under the word's peak."""
    n = int(rng.uniform(0.06, 0.2) * rate)
    start = int(ref[3] * rate)
    y = bandpass(rng.standard_normal(n), rate, 600, 4000, 2) * np.linspace(1, 0, n) ** 1.5
    out = np.concatenate([x, np.zeros(max(0, start + n - len(x)))])
    out[start:start + n] += y / np.abs(y).max() * np.abs(x).max() * db(-rng.uniform(20, 28))
    return out, (ref[3], ref[3] + n / rate)


def creaky_tail(x, rate, ref, rng):
    """The last 30-60 ms of V2 made creaky: multiplied by a train of
    irregularly spaced (40-70 Hz, 25% jitter) pulses of jittering height,
    each a decaying envelope, so that the periods there come slow and
    uneven. V2's end stays where it was: the stretch is still V2."""
    n = int(rng.uniform(0.03, 0.06) * rate)
    end = int(ref[3] * rate)
    start = end - n
    envelope = np.zeros(n)
    k = 0
    while k < n:
        period = int(rate / rng.uniform(40, 70) * rng.uniform(0.75, 1.25))
        m = min(period, n - k)
        envelope[k:k + m] = rng.uniform(0.4, 1.2) * np.exp(-np.arange(m) / (0.25 * period))
        k += period
    # Ease into the creak over the first 5 ms.
    ramp = min(n, int(0.005 * rate))
    envelope[:ramp] = np.linspace(1, 0, ramp) + envelope[:ramp] * np.linspace(0, 1, ramp)
    out = x.copy()
    out[start:end] *= envelope
    return out, (start / rate, end / rate)


def reverb(x, rate, rng, rt60=0.3):
    """x convolved with an impulse response of exponentially decaying noise
    (60 dB down in rt60 seconds) after a direct sound, the reverberant
    part 3 dB under it in energy; the tail past the file's end is cut."""
    n = int(rt60 * rate)
    t = np.arange(n) / rate
    tail = rng.standard_normal(n) * 10 ** (-3 * t / rt60)
    tail *= np.sqrt(db(-3) ** 2 / np.sum(tail ** 2))
    h = tail
    h[0] = 1.0
    y = fftconvolve(x, h)[:len(x)]
    return y * (np.abs(x).max() / np.abs(y).max())


def telephone(x, rate):
    """300-3400 Hz, at 8 kHz."""
    y = bandpass(x, rate, 300, 3400, 6)
    g = np.gcd(8000, rate)
    return resample_poly(y, 8000 // g, rate // g), 8000


def mp3(x, rate, work):
    """x through lame at 64 kbit/s and back; the decoder's output is
    aligned with x by cross-correlation. Returns the copy and the delay
    found (samples, before alignment)."""
    wav, enc, dec = (os.path.join(work, n) for n in ("in.wav", "in.mp3", "out.wav"))
    sf.write(wav, x, rate, subtype="PCM_16")
    subprocess.run(["lame", "--quiet", "-b", "64", "--cbr", wav, enc], check=True)
    subprocess.run(["lame", "--quiet", "--decode", enc, dec], check=True)
    y, r = sf.read(dec, dtype="float64")
    if y.ndim > 1:
        y = y[:, 0]
    if r != rate:
        g = np.gcd(r, rate)
        y = resample_poly(y, rate // g, r // g)
    c = fftconvolve(y, x[::-1])
    delay = int(np.argmax(c)) - (len(x) - 1)
    y = y[delay:] if delay >= 0 else np.concatenate([np.zeros(-delay), y])
    y = np.concatenate([y, np.zeros(max(0, len(x) - len(y)))])[:len(x)]
    return y, delay


def seed_of(condition, name):
    return zlib.crc32(f"{condition}/{name}".encode())


def apply(condition, x, rate, ref, name, work):
    """(signal, rate, shift in seconds of the reference, what was done)."""
    rng = np.random.default_rng(seed_of(condition, name))
    peak = np.abs(x).max()
    word = x[int(ref[0] * rate):int(ref[3] * rate)]
    if condition == "stanza":
        return x + pink(len(x), rng) * db(-55), rate, 0.0, "pink noise -55 dBFS RMS"
    if condition == "stanza_25":
        return below_clipping(x + brownish(len(x), rate, rng) * rms(word) * db(-25)), rate, 0.0, "SNR 25 dB"
    if condition in EVENTS:
        make, level = EVENTS[condition]
        y, (a, b) = place_event(x, rate, ref, make(rate, rng) * peak * db(level), rng)
        return below_clipping(y), rate, 0.0, f"{a:.4f}-{b:.4f} s"
    if condition in ("prevoce", "prevoce_forte"):
        y, (a, b) = pre_voicing(x, rate, ref, rng, (25, 35) if condition == "prevoce" else (15, 22))
        return below_clipping(y), rate, 0.0, f"{a:.4f}-{b:.4f} s"
    if condition == "mormorio_dopo":
        y, (a, b) = post_voicing(x, rate, ref, rng)
        return below_clipping(y), rate, 0.0, f"{a:.4f}-{b:.4f} s"
    if condition == "coda_soffiata":
        y, (a, b) = breathy_tail(x, rate, ref, rng)
        return below_clipping(y), rate, 0.0, f"{a:.4f}-{b:.4f} s"
    if condition == "coda_cricchiata":
        y, (a, b) = creaky_tail(x, rate, ref, rng)
        return y, rate, 0.0, f"{a:.4f}-{b:.4f} s"
    if condition.startswith("livello_"):
        return x * (db(-int(condition[-2:])) / peak), rate, 0.0, f"peak -{condition[-2:]} dBFS"
    if condition == "riverbero":
        return reverb(x, rate, rng), rate, 0.0, "RT60 0.3 s"
    if condition.startswith("riverbero_"):
        rt60 = int(condition[len("riverbero_"):]) / 1000
        return reverb(x, rate, rng, rt60), rate, 0.0, f"RT60 {rt60:g} s"
    if condition == "telefono":
        y, r = telephone(x, rate)
        return below_clipping(y), r, 0.0, "300-3400 Hz, 8 kHz"
    if condition == "mp3_64":
        y, delay = mp3(x, rate, work)
        return below_clipping(y), rate, 0.0, f"delay {delay} samples ({1000 * delay / rate:.2f} ms)"
    if condition == "silenzio":
        before, after = rng.uniform(0, 5, 2)
        nb, na = int(round(before * rate)), int(round(after * rate))
        y = np.concatenate([np.zeros(nb), x, np.zeros(na)])
        y += bandpass(rng.standard_normal(len(y)), rate, 50, 0.45 * rate, 2) * db(-75)
        return below_clipping(y), rate, nb / rate, f"{before:.3f} s before, {after:.3f} s after"
    sys.exit(f"unknown condition {condition}")


# ---- Reading and writing the set -------------------------------------------

NUMBER = re.compile(r"(xmin|xmax) = ([-\d.e+]+)")


def moved_textgrid(text, shift, old_duration, duration):
    """The TextGrid text with every time moved by shift, except the start
    (0), and every end of the file put at the new duration."""
    def one(m):
        v = float(m.group(2))
        if v == 0.0:
            return m.group(0)
        if abs(v - old_duration) < 1e-9:
            return f"{m.group(1)} = {duration!r}"
        return f"{m.group(1)} = {v + shift!r}"
    return NUMBER.sub(one, text)


def duration_of(text):
    return float(re.search(r"xmax = ([-\d.e+]+)", text).group(1))


def one_file(task):
    setdir, outdir, condition, row = task
    name = row["file"]
    x, rate = sf.read(os.path.join(setdir, name + ".wav"), dtype="float64")
    ref = [float(row[f"{b}_riferimento"]) for b in BOUNDARIES]
    with tempfile.TemporaryDirectory() as work:
        y, r, shift, note = apply(condition, x, rate, ref, name, work)
    sf.write(os.path.join(outdir, name + ".wav"), y, r, subtype="PCM_16")
    text = open(os.path.join(setdir, name + ".TextGrid"), encoding="utf-8").read()
    with open(os.path.join(outdir, name + ".TextGrid"), "w", encoding="utf-8") as out:
        out.write(moved_textgrid(text, shift, duration_of(text), len(y) / r))
    moved = dict(row)
    if shift:
        for b in BOUNDARIES:
            for k in ("sintesi", "riferimento"):
                moved[f"{b}_{k}"] = f"{float(row[f'{b}_{k}']) + shift:.5f}"
    moved["frequenza"] = r
    return moved, {"file": name, "condizione": condition, "dettaglio": note}


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    setdir, output, conditions = argv[0], argv[1], argv[2:]
    name = os.path.basename(os.path.normpath(setdir))
    prefix = "" if name == "sviluppo" else name + "_"
    with open(os.path.join(setdir, "riferimento.csv"), newline="") as f:
        reader = csv.DictReader(f)
        fields, rows = reader.fieldnames, list(reader)
    with Pool() as pool:
        for condition in conditions:
            if condition not in CONDITIONS:
                sys.exit(f"unknown condition {condition}; known: {' '.join(CONDITIONS)}")
            outdir = os.path.join(output, prefix + condition)
            shutil.rmtree(outdir, ignore_errors=True)
            os.makedirs(outdir)
            done = pool.map(one_file, [(setdir, outdir, condition, row) for row in rows])
            with open(os.path.join(outdir, "riferimento.csv"), "w", newline="") as out:
                writer = csv.DictWriter(out, fields, lineterminator="\n")
                writer.writeheader()
                writer.writerows(m for m, _ in done)
            with open(os.path.join(outdir, "condizione.csv"), "w", newline="") as out:
                writer = csv.DictWriter(out, ["file", "condizione", "dettaglio"], lineterminator="\n")
                writer.writeheader()
                writer.writerows(n for _, n in done)
            if condition == "mp3_64":
                delays = sorted({n["dettaglio"] for _, n in done})
                print(f"  {prefix + condition}: lame's {'; '.join(delays)}")
            print(f"  {prefix + condition}: {len(done)} files", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
