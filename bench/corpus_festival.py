#!/usr/bin/python3
"""The two halves of bench/corpus_festival.sh around Festival.

  corpus_festival.py piano TABLE
      writes the table of words to synthesize: voice, duration stretch, F0
      factor, sampling rate, word, utterance name, set, type.
  corpus_festival.py scheme TABLE RAW SCRIPT
      writes the Scheme script that festival -b runs: for each row it
      synthesizes the word and saves RAW/NAME.wav and RAW/NAME.seg (one
      line per segment of the Segment relation: name and end time).
  corpus_festival.py costruisci TABLE RAW OUTPUT
      checks each word's phones (vowel, consonants, vowel), places the four
      boundaries on the clean signal (see bench/corpus_festival.sh for the
      conventions and the detectors), pads the word with silence, scales and
      resamples it, and writes NAME.wav, NAME.TextGrid and riferimento.csv
      in OUTPUT/sviluppo and OUTPUT/riserva; then prints the corrections per
      manner and boundary.
  corpus_festival.py copia SET COPY
      writes COPY/riferimento.csv for a copy of SET whose sounds were
      changed and whose segments kept their times (femminile): SET's rows,
      named as COPY's, with the peak each changed sound has.
"""
import csv
import os
import sys

import numpy as np
import soundfile as sf
from scipy.signal import butter, resample_poly, sosfiltfilt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The word list, the manners, the CSV writer and the report are the Praat corpus's, so that both corpora are scored alike.
from corpus_praat import (BOUNDARIES, MANNER, OBSTRUENTS, TYPES,  # noqa: E402
                          boundary_columns, fall, report, rise, seconds, vcv_labels,
                          write_csv, write_textgrid)

# ---- The design ------------------------------------------------------------

# Development: the male voice (pc); held out: the female voice (lp), never
# looked at while tuning. Four repetitions per voice, each with its own
# speaking rate (Festival's Duration_Stretch) and F0 (the voice's own
# intonation targets multiplied by a factor).
SETS = {"sviluppo": [("pc", "PC")], "riserva": [("lp", "LP")]}
STRETCHES = [1.0, 1.3, 0.85, 1.6]   # by repetition
F0_FACTORS = [1.0, 0.8, 1.2, 0.9]   # by repetition
LEVELS = [0.99, 0.3, 0.05]          # peak amplitude, cycled over the files
RATES = [16000, 22050, 44100, 48000]  # sampling rates, cycled over the files
PAD = 0.4                           # seconds of silence added before and after
FIELDS = ["voice", "stretch", "f0", "rate", "word", "name", "set", "type"]

# Festival's Italian phone set: its vowels (stress marked by a trailing 1).
VOWELS = {"a", "e", "E", "i", "o", "O", "u"}


def plan():
    """One row per utterance to synthesize, development first."""
    rows, k = [], 0
    for set_name, voices in SETS.items():
        for voice, code in voices:
            for rep, (stretch, f0) in enumerate(zip(STRETCHES, F0_FACTORS)):
                for tipo, word, _ in TYPES:
                    rows.append({"voice": voice, "stretch": stretch, "f0": f0,
                                 "rate": RATES[k % len(RATES)], "word": word,
                                 "name": f"{tipo}{rep + 1}{code}", "set": set_name,
                                 "type": tipo})
                    k += 1
    return rows


def write_plan(path):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, FIELDS, delimiter="\t", lineterminator="\n")
        writer.writeheader()
        writer.writerows(plan())


def read_plan(path):
    return list(csv.DictReader(open(path), delimiter="\t"))


# ---- The Scheme script ------------------------------------------------------

# bench_f0 wraps the voice's own target function (the one its definition
# puts in int_general_params) and multiplies every F0 target by bench_factor.
SCHEME_HEAD = """\
(define (bench_voice name)
  (eval (list (intern (string-append "voice_" name "_diphone"))))
  (set! bench_targ (cadr (assoc 'targ_func int_general_params)))
  (set! int_general_params (list (list 'targ_func bench_f0))))
(define (bench_f0 utt syl)
  (mapcar (lambda (tg) (list (car tg) (* bench_factor (cadr tg))))
          (bench_targ utt syl)))
(define (bench_say word stretch factor base)
  (Parameter.set 'Duration_Stretch stretch)
  (set! bench_factor factor)
  ;; Utterance does not evaluate its arguments: build the call.
  (let ((utt (utt.synth (eval (list (quote Utterance) (quote Text) word))))
        (fd (fopen (string-append base ".seg") "w")))
    (utt.save.wave utt (string-append base ".wav") 'riff)
    (mapcar (lambda (s) (format fd "%s %f\\n" (item.name s) (item.feat s "segment_end")))
            (utt.relation.items utt 'Segment))
    (fclose fd)))
"""


def write_scheme(table, raw, path):
    lines, voice = [SCHEME_HEAD], None
    for job in read_plan(table):
        if job["voice"] != voice:
            voice = job["voice"]
            lines.append(f'(bench_voice "{voice}")')
        base = os.path.join(raw, job["name"])
        lines.append(f'(bench_say "{job["word"]}" {job["stretch"]} {job["f0"]} "{base}")')
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def segments(path):
    """Festival's segments as (start, end, phone), pauses included."""
    out, start = [], 0.0
    for line in open(path):
        phone, end = line.split()
        out.append((start, float(end), phone))
        start = float(end)
    return out


def word_intervals(segs, name):
    """The word's phones without the pauses, checked to be vowel,
    consonant(s), vowel; ends the program on any other sequence."""
    phones = [(a, b, p.rstrip("1")) for a, b, p in segs if p not in ("#", "pau")]
    kinds = ["V" if p in VOWELS else "C" for _, _, p in phones]
    if len(kinds) < 3 or kinds[0] != "V" or kinds[-1] != "V" or "V" in kinds[1:-1]:
        sys.exit(f"{name}: Festival's phones are {' '.join(p for _, _, p in phones)}, not VC+V")
    return phones


def synth_times(phones):
    """V1 start, V1/C, C/V2 and V2 end as Festival gives them: V1 is the
    first vowel, C every consonant segment between, V2 the last vowel."""
    return [phones[0][0], phones[0][1], phones[-1][0], phones[-1][1]]



# ---- Placing the boundaries on the clean signal ----------------------------

# The diphone voices' silences are not digital zeros: before the word lies a
# low noise (about 30 dB under the vowel) and after it the last diphone
# fades in a weak buzz, still periodic, 20-35 dB under the vowel, for up to
# 100 ms. The labels of the voices put V2's end late inside that fade.
# So the detectors use the vowel band's level and the periodicity together.
VOWEL_BAND = (200, 1500)   # Hz: the first formants
SONORANT_BAND = (800, 3000)  # Hz: what nasals, laterals and trills lose against the vowel
ONSET_DB = 25    # V1 start: the vowel band first rises within 25 dB of V1's peak, periodic
DROP_DB = 20     # V1/C, C/V2 and V2 end: the vowel band within 20 dB of the vowel's peak
GAP_S = 0.02     # ... the drop lasting at least 20 ms
PERIODIC = 0.45  # normalised autocorrelation from which a frame counts as periodic
AGREE_S = 0.005  # Festival's time is kept when a detector confirms it within 5 ms
SEARCH_S = 0.025  # sonorants: the landmark is looked for within 25 ms of Festival's time
CHANGE_DB = 6    # ... and must change the sonorant band's level by 6 dB or more
FAR_S = 0.03     # an obstruent's C/V2 found further than this from Festival's is set apart
SPLIT_S = 0.01   # V1 start is set apart when its two detectors part by more


def band_envelope(x, rate, edges):
    sos = butter(4, edges, btype="band", fs=rate, output="sos")
    return np.abs(sosfiltfilt(sos, x))


def periodic_at(x, rate, t, window=0.04):
    """Whether the 40 ms of x centred on t are periodic: the normalised
    autocorrelation peaks at or above PERIODIC for a period of 2.5-25 ms
    (F0 40-400 Hz, the lowest of the repetitions' F0 included)."""
    half = int(window * rate / 2)
    c = int(t * rate)
    s = x[max(0, c - half):c + half]
    if len(s) < 2 * half or not np.any(s):
        return False
    s = s - s.mean()
    ac = np.fft.irfft(np.abs(np.fft.rfft(s, 2 * len(s))) ** 2)[:len(s)]
    lags = np.arange(len(s))
    ac = ac / ac[0] * len(s) / (len(s) - lags)   # unbiased
    lo, hi = int(0.0025 * rate), min(int(0.025 * rate), len(s) // 2)
    return ac[lo:hi].max() >= PERIODIC


def first_periodic(x, rate, band, threshold, start, stop, step=-1):
    """Walking from sample start towards stop (step +1 or -1), the first
    sample where band reaches threshold inside a periodic stretch."""
    idx = np.flatnonzero(band[min(start, stop):max(start, stop)] >= threshold) + min(start, stop)
    if step < 0:
        idx = idx[::-1]
    checked = {}
    for k in idx:
        key = k // int(0.002 * rate)
        if key not in checked:
            checked[key] = periodic_at(x, rate, (k + step * 0.015 * rate) / rate)
        if checked[key]:
            return k
    return None


def level_db(x, rate, edges):
    """The level of a band in dB, as 5 ms RMS every sample."""
    b = band_envelope(x, rate, edges) ** 2
    n = int(0.005 * rate)
    return 10 * np.log10(np.convolve(b, np.ones(n) / n, mode="same") + 1e-12)


def steepest(level, rate, around, sign):
    """The steepest fall (sign -1) or rise (+1) of level within SEARCH_S of
    around (seconds): (time, change in dB over 10 ms)."""
    d = int(0.005 * rate)
    a = max(int((around - SEARCH_S) * rate), d)
    b = min(int((around + SEARCH_S) * rate), len(level) - d)
    change = sign * (level[a + d:b + d] - level[a - d:b - d])
    k = int(np.argmax(change))
    return (a + k) / rate, change[k]


def place(x, rate, synth, manner):
    """The reference (time, status) of the four boundaries; see
    bench/corpus_festival.sh. Status: corretto (moved to the detector's
    landmark), sintesi (Festival's time, confirmed within AGREE_S) or apart
    (no landmark found reliably, or V1's start where two detectors of it
    part by more than SPLIT_S: scored separately)."""
    v1_start, v1c, cv2, v2_end = synth
    band = band_envelope(x, rate, VOWEL_BAND)
    gap = int(GAP_S * rate)
    # The vowels' peaks over their middles (10% to 65% of Festival's intervals).
    def peak(a, b):
        i, j = int((a + 0.10 * (b - a)) * rate), int((a + 0.65 * (b - a)) * rate)
        k = i + int(np.argmax(band[i:max(j, i + 1)]))
        return band[k], k
    peak1, at1 = peak(v1_start, v1c)
    peak2, at2 = peak(cv2, v2_end)
    out = []
    # V1 start: the first periodic sample within ONSET_DB of V1's peak.
    # The periodicity test waits for steady periods, so after irregular
    # pulses at the vowel's onset it is late; the energy onset (where the
    # vowel band rose within ONSET_DB of the peak with no gap of GAP_S up
    # to the periodic onset) is not. Where the two part by more than
    # SPLIT_S the first period is not known well enough: apart.
    onset = peak1 * 10 ** (-ONSET_DB / 20)
    k = first_periodic(x, rate, band, onset, 0, at1, +1)
    energia = rise(band, onset, k, gap) if k is not None else None
    if k is None:
        out.append((v1_start, "apart"))
    elif energia is None or (k - energia) / rate > SPLIT_S:
        out.append((k / rate, "apart"))
    else:
        out.append((k / rate, "corretto"))
    if manner in OBSTRUENTS:
        # V1/C: the vowel band falls DROP_DB below V1's peak for GAP_S.
        k = fall(band[:at2], peak1 * 10 ** (-DROP_DB / 20), at1, gap)
        out.append((seconds(k, rate), "corretto") if k is not None else (v1c, "apart"))
        # C/V2: the first periodic sample within DROP_DB of V2's peak after
        # the constriction (a burst is not periodic, a voice bar is weaker).
        start = k if k is not None else int(v1c * rate)
        k = first_periodic(x, rate, band, peak2 * 10 ** (-DROP_DB / 20), start, at2, +1)
        if k is None or abs(k / rate - cv2) > FAR_S:
            out.append((cv2, "apart"))
        else:
            out.append((k / rate, "sintesi" if abs(k / rate - cv2) <= AGREE_S else "corretto"))
    else:
        # Nasals, laterals, trills: the steepest fall and rise of the
        # sonorant band near Festival's boundaries.
        level = level_db(x, rate, SONORANT_BAND)
        for t, sign in ((v1c, -1), (cv2, +1)):
            found, change = steepest(level, rate, t, sign)
            if abs(found - t) <= AGREE_S:
                out.append((t, "sintesi"))
            elif change >= CHANGE_DB:
                out.append((found, "corretto"))
            else:
                out.append((t, "apart"))
    # V2 end: the vowel band falls DROP_DB below V2's peak for GAP_S (the
    # fading buzz after it is not V2), at a periodic sample.
    k = fall(band, peak2 * 10 ** (-DROP_DB / 20), at2, gap)
    if k is not None:
        k = first_periodic(x, rate, band, peak2 * 10 ** (-DROP_DB / 20), k, at2, -1)
    out.append((seconds(k, rate), "corretto") if k is not None else (v2_end, "apart"))
    return out


# ---- Writing ---------------------------------------------------------------

def textgrid(path, duration, ref, tipo, phones):
    """A phones tier of five intervals ("", V1, C, V2, "") at the reference
    times and Festival's segments, moved by the padding, as "sintesi"."""
    t = [b for b, _ in ref]
    tiers = [("phones", list(zip([0.0] + t, t + [duration], ["", *vcv_labels(tipo), ""]))),
             ("sintesi", [(0.0, PAD + phones[0][0], "")]
              + [(PAD + a, PAD + b, p) for a, b, p in phones]
              + [(PAD + phones[-1][1], duration, "")])]
    write_textgrid(path, duration, tiers)


def csv_row(job, manner, level, synth, ref):
    # voce holds the voice, parole_al_minuto Festival's Duration_Stretch.
    row = {"file": job["name"], "origine": job["set"], "voce": job["voice"],
           "parole_al_minuto": job["stretch"], "frequenza": job["rate"], "picco": level,
           "modo": manner}
    row.update(boundary_columns(synth, ref, PAD))
    return row


def build_one(job, raw, level):
    """The clean word padded, scaled and resampled, its phones, its
    reference (padded) and its CSV row."""
    x, rate = sf.read(os.path.join(raw, job["name"] + ".wav"), dtype="float64")
    phones = word_intervals(segments(os.path.join(raw, job["name"] + ".seg")), job["name"])
    synth = synth_times(phones)
    manner = MANNER[job["type"]]
    ref = place(x, rate, synth, manner)
    target = int(job["rate"])
    if target != rate:
        g = np.gcd(target, rate)
        x = resample_poly(x, target // g, rate // g)
    pad = np.zeros(int(round(PAD * target)))
    y = np.concatenate([pad, x, pad])
    y *= level / np.abs(y).max()
    padded = [(PAD + t, s) for t, s in ref]
    return y, target, phones, padded, csv_row(job, manner, level, synth, ref)


def build(table, raw, output):
    jobs = read_plan(table)
    rows = {name: [] for name in SETS}
    for name in SETS:
        os.makedirs(os.path.join(output, name))
    for k, job in enumerate(jobs):
        y, rate, phones, ref, row = build_one(job, raw, LEVELS[k % len(LEVELS)])
        base = os.path.join(output, job["set"], job["name"])
        sf.write(base + ".wav", y, rate, subtype="PCM_16")
        textgrid(base + ".TextGrid", len(y) / rate, ref, job["type"], phones)
        rows[job["set"]].append(row)
    for name, set_rows in rows.items():
        write_csv(os.path.join(output, name, "riferimento.csv"), set_rows)
    print(f"  {len(jobs)} words placed and written")
    report(rows["sviluppo"] + rows["riserva"])
    every = [r[f"{b}_stato"] for r in rows["sviluppo"] + rows["riserva"] for b in BOUNDARIES]
    print(f"\n{every.count('apart')} of {len(every)} boundaries apart "
          f"({100.0 * every.count('apart') / len(every):.1f} %)")


def write_copy_csv(source, copy):
    """COPY/riferimento.csv: SOURCE's rows with COPY's set name and the
    peak of COPY's own sound for each."""
    with open(os.path.join(source, "riferimento.csv"), newline="") as f:
        rows = list(csv.DictReader(f))
    name = os.path.basename(os.path.normpath(copy))
    for row in rows:
        x, _ = sf.read(os.path.join(copy, row["file"] + ".wav"), dtype="float64")
        row["origine"] = name
        row["picco"] = f"{np.max(np.abs(x)):.2g}"
    write_csv(os.path.join(copy, "riferimento.csv"), rows)


def main(argv):
    if len(argv) == 2 and argv[0] == "piano":
        write_plan(argv[1])
    elif len(argv) == 4 and argv[0] == "scheme":
        write_scheme(*argv[1:])
    elif len(argv) == 4 and argv[0] == "costruisci":
        build(*argv[1:])
    elif len(argv) == 3 and argv[0] == "copia":
        write_copy_csv(*argv[1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
