#!/usr/bin/python3
"""The two halves of bench/corpus_praat.sh around Praat.

  corpus_praat.py piano TABLE
      writes the table of words for bench/corpus_praat.praat to synthesize:
      voice, words per minute, pitch, sampling rate, word, utterance name.
  corpus_praat.py costruisci TABLE RAW OUTPUT
      reads what Praat saved in RAW, places the four boundaries on the
      clean signal (see bench/corpus_praat.sh for the conventions), pads the
      word with silence, scales it, and writes NAME.wav, NAME.TextGrid and
      riferimento.csv in OUTPUT/sviluppo, OUTPUT/riserva and their
      degraded copies; then prints the corrections per manner.
"""
import csv
import os
import re
import sys

import numpy as np
import soundfile as sf
from scipy.signal import butter, sosfiltfilt

# ---- The design ------------------------------------------------------------

# (type, word fed to the synthesizer, manner). z^ is said zz.
TYPES = [
    ("apa", "apa", "occlusiva"), ("appa", "appa", "occlusiva"),
    ("ata", "ata", "occlusiva"), ("atta", "atta", "occlusiva"),
    ("aka", "aka", "occlusiva"), ("akka", "akka", "occlusiva"),
    ("ada", "ada", "occlusiva"), ("adda", "adda", "occlusiva"),
    ("aga", "aga", "occlusiva"), ("agga", "agga", "occlusiva"),
    ("ipi", "ipi", "occlusiva"), ("uku", "uku", "occlusiva"),
    ("asa", "asa", "fricativa"), ("assa", "assa", "fricativa"),
    ("afa", "afa", "fricativa"), ("affa", "affa", "fricativa"),
    ("ascia", "ascia", "fricativa"), ("esce", "esce", "fricativa"),
    ("az^a", "azza", "affricata"),
    ("ama", "ama", "nasale"), ("amma", "amma", "nasale"),
    ("ana", "ana", "nasale"), ("anna", "anna", "nasale"),
    ("ala", "ala", "laterale"), ("alla", "alla", "laterale"),
    ("ara", "ara", "vibrante"), ("arra", "arra", "vibrante"),
]
MANNER = {t: m for t, _, m in TYPES}

# Development: three voices at two rates, two repetitions each (digits 1-2
# at the first rate, 3-4 at the second), and a fourth voice at a third rate,
# three repetitions. Held out: two voices and two rates that development
# never uses, three repetitions each; never looked at while tuning.
SETS = {
    "sviluppo": [("Male1", "M1", [130, 220], 2), ("Female1", "F1", [130, 220], 2),
                 ("Male3", "M3", [130, 220], 2), ("Female5", "F5", [175], 3)],
    "riserva": [("Male4", "M4", [150], 3), ("Female3", "F3", [200], 3)],
}
PITCHES = [42, 58, 50]        # the synthesizer's pitch setting, by repetition
LEVELS = [0.99, 0.3, 0.05]    # peak amplitude, cycled over the files
RATES = [16000, 22050, 44100, 48000]  # sampling rates, cycled over the files
PAD = 0.4                     # seconds of silence before and after the word
DEGRADED = ["rumore_bianco_30", "rumore_bianco_20", "rumore_parlato_30",
            "rumore_parlato_20", "dc", "ronzio"]
FIELDS = ["voice", "wpm", "pitch", "rate", "word", "name", "set", "type"]


def plan():
    """One row per utterance to synthesize, development first."""
    rows, k = [], 0
    for set_name, groups in SETS.items():
        for voice, code, rates, repetitions in groups:
            for r, wpm in enumerate(rates):
                for rep in range(repetitions):
                    digit = r * repetitions + rep + 1
                    for tipo, word, _ in TYPES:
                        rows.append({"voice": voice, "wpm": wpm, "pitch": PITCHES[rep],
                                     "rate": RATES[k % len(RATES)], "word": word,
                                     "name": f"{tipo}{digit}{code}", "set": set_name,
                                     "type": tipo})
                        k += 1
    return rows


def write_plan(path):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, FIELDS, delimiter="\t", lineterminator="\n")
        writer.writeheader()
        writer.writerows(plan())


# ---- Reading what Praat saved ---------------------------------------------

INTERVAL = re.compile(r'xmin = (\S+)\s*\n\s*xmax = (\S+)\s*\n\s*text = "((?:[^"]|"")*)"')


def read_text(path):
    """A text file as Praat saves it: UTF-16 with a byte-order mark when it
    holds a character outside ASCII, UTF-8 otherwise."""
    raw = open(path, "rb").read()
    return raw.decode("utf-16" if raw[:2] in (b"\xfe\xff", b"\xff\xfe") else "utf-8")


def phonemes(path):
    """The synthesizer's phoneme tier: (start, end, label), silences left out."""
    tiers = read_text(path).split('class = "IntervalTier"')[1:]
    tier = next(t for t in tiers if 'name = "phoneme"' in t)
    return [(float(a), float(b), c) for a, b, c in INTERVAL.findall(tier) if c.strip()]


def synth_times(intervals):
    """V1 start, V1/C, C/V2 and V2 end as the synthesizer gives them."""
    return [intervals[0][0], intervals[1][0], intervals[-1][0], intervals[-1][1]]


# ---- Placing the boundaries on the clean signal ----------------------------

ONSET_DB = 40   # V1 start: the word's amplitude rises above peak - 40 dB
END_DB = 30     # V2 end: the vowel band falls 30 dB below V2's peak
DROP_DB = 20    # V1/C and C/V2: the vowel band falls 20 dB below the vowel's peak
GAP_S = 0.02    # ... and stays there at least 20 ms
AGREE_S = 0.004  # a boundary left at the synthesizer's time is confirmed within 4 ms
VOWEL_BAND = (200, 1500)  # Hz: the first formants, below most frication and above a voice bar


def onset(x, rate):
    """The first sample above ONSET_DB below the peak, in seconds."""
    return np.argmax(np.abs(x) >= np.abs(x).max() * 10 ** (-ONSET_DB / 20)) / rate


def vowel_band(x, rate):
    sos = butter(4, VOWEL_BAND, btype="band", fs=rate, output="sos")
    return np.abs(sosfiltfilt(sos, x))


def band_peak(band, rate, start, end):
    """The vowel band's peak over the middle of a vowel (from 10% to 65% of
    the synthesizer's interval): (amplitude, sample)."""
    a = int((start + 0.10 * (end - start)) * rate)
    b = max(int((start + 0.65 * (end - start)) * rate), a + 1)
    k = a + int(np.argmax(band[a:b]))
    return band[k], k


def quiet(band, threshold, gap):
    """quiet[i]: no sample of band[i:i + gap] reaches threshold."""
    loud = np.concatenate([[0], np.cumsum(band >= threshold)])
    ends = np.minimum(np.arange(len(band)) + gap, len(band))
    return loud[ends] - loud[:-1] == 0


def fall(band, threshold, start, gap):
    """The first sample from start on after which band stays below threshold for gap samples."""
    k = np.flatnonzero(quiet(band, threshold, gap)[start:])
    return start + k[0] if len(k) else None


def rise(band, threshold, end, gap):
    """The last sample up to end before which band stayed below threshold for gap samples."""
    k = fall(band[end::-1], threshold, 0, gap)
    return end - k + 1 if k is not None else None


def seconds(sample, rate):
    return None if sample is None else sample / rate


def detected_times(x, rate, synth):
    """The four boundaries found on the signal, None where not found: V1
    start at the word's onset, V1/C where the vowel band falls DROP_DB below
    V1's peak for GAP_S, C/V2 where it last rises from such a gap to within
    DROP_DB of V2's peak, V2 end where it falls END_DB below V2's peak for GAP_S."""
    v1_start, v1c, cv2, v2_end = synth
    band = vowel_band(x, rate)
    gap = int(GAP_S * rate)
    peak1, at1 = band_peak(band, rate, v1_start, v1c)
    peak2, at2 = band_peak(band, rate, cv2, v2_end)
    c_start = fall(band[:at2], peak1 * 10 ** (-DROP_DB / 20), at1, gap)
    c_end = rise(band[at1:], peak2 * 10 ** (-DROP_DB / 20), at2 - at1, gap)
    end = fall(band, peak2 * 10 ** (-END_DB / 20), at2, gap)
    return [onset(x, rate), seconds(c_start, rate),
            seconds(None if c_end is None else at1 + c_end, rate), seconds(end, rate)]


# Which boundaries are moved to the signal. V1 start and V2 end always; V1/C
# for the obstruents, whose closure or constriction the synthesizer puts
# late (most of a stop's closure counts as V1). The rest keep the
# synthesizer's time when the signal confirms it, and are set apart otherwise.
BOUNDARIES = ["v1_inizio", "v1_c", "c_v2", "v2_fine"]
OBSTRUENTS = {"occlusiva", "fricativa", "affricata"}


def corrected(boundary, manner):
    return boundary in ("v1_inizio", "v2_fine") or (boundary == "v1_c" and manner in OBSTRUENTS)


def reference(synth, found, manner):
    """(time, status) per boundary: status corretto (moved to the signal),
    sintesi (the synthesizer's time, confirmed) or apart (the synthesizer's
    time, not confirmed: to be scored separately)."""
    out = []
    for boundary, s, f in zip(BOUNDARIES, synth, found):
        if f is None:
            out.append((s, "apart"))
        elif corrected(boundary, manner):
            out.append((f, "corretto"))
        else:
            out.append((s, "sintesi" if abs(f - s) <= AGREE_S else "apart"))
    return out


# ---- Writing ---------------------------------------------------------------

def vcv_labels(tipo):
    return tipo[0], tipo[1:-1], tipo[-1]


def textgrid(path, duration, ref, tipo, synth_intervals):
    """A phones tier of five intervals ("", V1, C, V2, "") and the
    synthesizer's phoneme tier, moved by the padding, as "sintesi"."""
    t = [b for b, _ in ref]
    phones = list(zip([0.0] + t, t + [duration], ["", *vcv_labels(tipo), ""]))
    synth = [(0.0, PAD + synth_intervals[0][0], "")]
    synth += [(PAD + a, PAD + b, c) for a, b, c in synth_intervals]
    synth.append((PAD + synth_intervals[-1][1], duration, ""))
    write_textgrid(path, duration, [("phones", phones), ("sintesi", synth)])


def write_textgrid(path, duration, tiers):
    """A TextGrid of interval tiers: (name, [(start, end, label), ...])."""
    lines = ['File type = "ooTextFile"', 'Object class = "TextGrid"', "",
             "xmin = 0", f"xmax = {duration!r}", "tiers? <exists>", f"size = {len(tiers)}",
             "item []:"]
    for n, (name, intervals) in enumerate(tiers, 1):
        lines += [f"    item [{n}]:", '        class = "IntervalTier"', f'        name = "{name}"',
                  "        xmin = 0", f"        xmax = {duration!r}",
                  f"        intervals: size = {len(intervals)}"]
        for k, (a, b, label) in enumerate(intervals, 1):
            lines += [f"        intervals [{k}]:", f"            xmin = {a!r}",
                      f"            xmax = {b!r}", f'            text = "{label}"']
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def word_power(x, rate, ref):
    return np.mean(x[int(ref[0][0] * rate):int(ref[3][0] * rate)] ** 2)


def white_noise(x, rng):
    return rng.standard_normal(len(x))


def speech_shaped_noise(x, rng):
    """Noise with the word's own long-term spectrum, smoothed over about 100 Hz."""
    spectrum = np.abs(np.fft.rfft(x))
    width = max(1, int(100 * len(x) / 48000))
    smooth = np.convolve(spectrum, np.ones(width) / width, mode="same")
    phase = np.exp(2j * np.pi * rng.random(len(smooth)))
    return np.fft.irfft(smooth * phase, n=len(x))


def at_snr(x, noise, power, snr_db):
    return x + noise * np.sqrt(power / np.mean(noise ** 2) / 10 ** (snr_db / 10))


def hum(x, rate):
    t = np.arange(len(x)) / rate
    return np.sin(2 * np.pi * 50 * t) + 10 ** (-10 / 20) * np.sin(2 * np.pi * 150 * t)


def below_clipping(x):
    peak = np.abs(x).max()
    return x * (0.99 / peak) if peak > 0.99 else x


def degrade(kind, x, rate, ref, rng):
    """The degraded copy `kind` of a padded, scaled clean word. Noise and hum
    levels are relative to the word's mean power from V1 start to V2 end."""
    power = word_power(x, rate, ref)
    if kind.startswith("rumore_"):
        make = white_noise if kind.startswith("rumore_bianco") else speech_shaped_noise
        return below_clipping(at_snr(x, make(x, rng), power, int(kind[-2:])))
    if kind == "dc":
        return below_clipping(x + 0.1 * np.abs(x).max())
    return below_clipping(at_snr(x, hum(x, rate), power, 20))


CSV_FIELDS = (["file", "origine", "voce", "parole_al_minuto", "frequenza", "picco", "modo"]
              + [f"{b}_{k}" for b in BOUNDARIES for k in ("sintesi", "riferimento", "correzione_ms", "stato")])


def boundary_columns(synth, ref, pad):
    """The CSV columns of the four boundaries: the synthesizer's and the
    reference time (moved by the padding), the correction and the status."""
    columns = {}
    for b, s, (r, status) in zip(BOUNDARIES, synth, ref):
        columns.update({f"{b}_sintesi": f"{pad + s:.5f}", f"{b}_riferimento": f"{pad + r:.5f}",
                        f"{b}_correzione_ms": f"{1000 * (r - s):.1f}", f"{b}_stato": status})
    return columns


def csv_row(job, manner, level, synth, ref):
    row = {"file": job["name"], "origine": job["set"], "voce": job["voice"],
           "parole_al_minuto": job["wpm"], "frequenza": job["rate"], "picco": level, "modo": manner}
    row.update(boundary_columns(synth, ref, PAD))
    return row


def write_csv(path, rows):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, CSV_FIELDS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


def write_wav(path, x, rate):
    sf.write(path, x, rate, subtype="PCM_16")


def build_one(job, raw, level):
    """The clean word padded and scaled, its reference and its CSV row."""
    x, rate = sf.read(os.path.join(raw, job["name"] + ".wav"), dtype="float64")
    intervals = phonemes(os.path.join(raw, job["name"] + ".TextGrid"))
    synth = synth_times(intervals)
    manner = MANNER[job["type"]]
    ref = reference(synth, detected_times(x, rate, synth), manner)
    pad = np.zeros(int(round(PAD * rate)))
    y = np.concatenate([pad, x, pad])
    y *= level / np.abs(y).max()
    padded = [(PAD + t, s) for t, s in ref]
    return y, rate, intervals, padded, csv_row(job, manner, level, synth, ref)


def build(table, raw, output):
    jobs = list(csv.DictReader(open(table), delimiter="\t"))
    # The degraded copies of the held-out words are held out as well, in
    # sets of their own: riserva_rumore_bianco_30 and so on.
    copies = {name: [d if name == next(iter(SETS)) else f"{name}_{d}" for d in DEGRADED]
              for name in SETS}
    rows = {name: [] for name in [*SETS, *(c for cs in copies.values() for c in cs)]}
    for name in rows:
        os.makedirs(os.path.join(output, name))
    rng = np.random.default_rng(20240601)
    for k, job in enumerate(jobs):
        y, rate, intervals, ref, row = build_one(job, raw, LEVELS[k % len(LEVELS)])
        duration = len(y) / rate
        for target, kind in [(job["set"], None), *zip(copies[job["set"]], DEGRADED)]:
            z = y if kind is None else degrade(kind, y, rate, ref, rng)
            base = os.path.join(output, target, job["name"])
            write_wav(base + ".wav", z, rate)
            textgrid(base + ".TextGrid", duration, ref, job["type"], intervals)
            rows[target].append(row)
        if (k + 1) % 50 == 0 or k + 1 == len(jobs):
            print(f"  {k + 1}/{len(jobs)} words placed, padded and degraded", flush=True)
    for name, set_rows in rows.items():
        write_csv(os.path.join(output, name, "riferimento.csv"), set_rows)
    report(rows[next(iter(SETS))] + rows[list(SETS)[1]])


def report(rows):
    """Per manner and boundary: how many files, mean and median correction
    (ms) of the corrected ones, and how many were set apart."""
    print(f"\n{'manner':10s} {'boundary':10s} {'n':>4s} {'corrected':>9s} {'mean ms':>8s} "
          f"{'median ms':>9s} {'confirmed':>9s} {'apart':>5s}")
    for manner in dict.fromkeys(MANNER.values()):
        mine = [r for r in rows if r["modo"] == manner]
        for b in BOUNDARIES:
            moved = [float(r[f"{b}_correzione_ms"]) for r in mine if r[f"{b}_stato"] == "corretto"]
            kept = sum(r[f"{b}_stato"] == "sintesi" for r in mine)
            apart = sum(r[f"{b}_stato"] == "apart" for r in mine)
            mean = f"{np.mean(moved):+.1f}" if moved else "-"
            median = f"{np.median(moved):+.1f}" if moved else "-"
            print(f"{manner:10s} {b:10s} {len(mine):4d} {len(moved):9d} {mean:>8s} {median:>9s} "
                  f"{kept:9d} {apart:5d}")


def main(argv):
    if len(argv) == 2 and argv[0] == "piano":
        write_plan(argv[1])
    elif len(argv) == 4 and argv[0] == "costruisci":
        build(*argv[1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
