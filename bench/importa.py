#!/usr/bin/python3
"""The import written the way a user would script it, for the benchmark:
every sound file of a directory with its TextGrid (long layout) becomes
NAME.KEY, NAME.SIG and NAME.FFT at 10 kHz, with soundfile,
scipy.signal.resample_poly and numpy's FFT.

Usage: importa.py SOURCE_DIR OUTPUT_DIR
"""
import math
import os
import re
import sys
from fractions import Fraction

import numpy as np
import soundfile as sf
from scipy.signal import resample_poly

VOWELS = set("aeiouAEIOU\u00e0\u00e8\u00e9\u00ec\u00f2\u00f3\u00f9\u025b\u0254")
INTERVAL = re.compile(r'xmin = (\S+)\s*\n\s*xmax = (\S+)\s*\n\s*text = "((?:[^"]|"")*)"')


def phones(path):
    text = open(path, encoding="utf-8").read()
    tiers = text.split('class = "IntervalTier"')[1:]
    for tier in tiers:
        if re.search(r'name = "phones"', tier):
            return [(float(a), float(b), t.replace('""', '"')) for a, b, t in INTERVAL.findall(tier)]
    raise ValueError("no phones tier")


def vcv(intervals):
    starts = [k for k, (_, _, t) in enumerate(intervals) if t.strip()[:1] in VOWELS and t.strip()]
    v1, v2 = starts[0], starts[1]
    return [(intervals[v1][0], intervals[v1][1]), (intervals[v1 + 1][0], intervals[v2 - 1][1]),
            (intervals[v2][0], intervals[v2][1])]


def spectrum(samples):
    frames = len(samples) // 128
    padded = np.concatenate([samples.astype(np.float64), np.zeros(256)])
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(256) / 256)
    out = bytearray()
    for r in range(frames - 1):
        amplitude = np.abs(np.fft.rfft(padded[128 * r:128 * r + 256] * window))[:128] * 4 / 256 / 10
        with np.errstate(divide="ignore"):
            steps = np.round(20 * np.log10(amplitude) / 0.375)
        steps = np.where(amplitude > 0, np.clip(steps, 0, 255), 0).astype(np.uint8)
        out += bytes(128) + steps.tobytes() + bytes(128)
    return bytes(out)


def main(source, output):
    for name in sorted(os.listdir(source)):
        base, ext = os.path.splitext(name)
        if ext.lower() not in (".wav", ".flac", ".aiff", ".aif"):
            continue
        data, rate = sf.read(os.path.join(source, name), dtype="float64", always_2d=True)
        mono = data.mean(axis=1)
        if rate != 10000:
            ratio = Fraction(10000, rate)
            mono = resample_poly(mono, ratio.numerator, ratio.denominator)
        samples = np.clip(np.round(mono * 32768), -32768, 32767).astype("<i2")
        segments = vcv(phones(os.path.join(source, base + ".TextGrid")))
        b = [round(t * 10000) for seg in segments for t in seg]
        pairs = [(0, b[0]), (b[0], b[1]), (b[2], b[3]), (b[4], b[5])]
        lines = ["Frame"] + ["%d\t%d" % (s // 128, e // 128) for s, e in pairs]
        lines += ["Campioni"] + ["%d\t%d" % pair for pair in pairs]
        with open(os.path.join(output, base + ".KEY"), "w", newline="\r\n") as key:
            key.write("\n".join(lines) + "\n")
        with open(os.path.join(output, base + ".SIG"), "wb") as sig:
            sig.write(samples.tobytes())
        with open(os.path.join(output, base + ".FFT"), "wb") as fft:
            fft.write(spectrum(samples))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
