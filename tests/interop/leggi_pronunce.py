#!/usr/bin/python3
"""Reads vcv tabella's long table as a statistics session would, with no
argument beyond the file name and the separator: Python's csv module always,
pandas (pd.read_csv) and R (read.delim, read.csv) when they are installed.
Every reader must see the same 23 columns, every row whole, the measures as
numbers (gemination too) and NA as a missing value. A reader that is missing is named on
standard output: it is not tried, and not counted as passed; one of those
--servono names (the build names those the machine has) fails the run.

Usage: leggi_pronunce.py [--servono csv,pandas,R] TABLE.tsv TABLE.csv
"""
import csv
import io
import shutil
import subprocess
import sys

COLONNE = ["nome", "tipo", "parlante", "ripetizione", "vocale1", "consonante", "modo",
           "geminata", "vocale2", "v1_ms", "c_ms", "v2_ms", "totale_ms", "c_v1",
           "energia_c_db", "potenza_c_db", "liv_inizio_c_db", "liv_c_db", "liv_v1_db",
           "rapporto_v1_c", "banda_2_5k_c", "spettro_c", "problemi"]
# The columns read as numbers, NA where a value is missing: the measures,
# and gemination (NA for the affricate, which has no singleton against it).
MISURE = ["geminata"] + COLONNE[COLONNE.index("v1_ms"):COLONNE.index("problemi")]


def fallisce(messaggio):
    sys.exit(f"leggi_pronunce: {messaggio}")


SERVONO = set()


def manca(lettore):
    """A reader that is not installed: a failure when it is one of SERVONO."""
    if lettore in SERVONO:
        fallisce(f"{lettore}: not installed here, though the build found it")
    print(f"{lettore}: not installed, not tried")


def con_csv(percorso, separatore):
    """The rows as Python's csv module reads them, after the byte checks."""
    dati = open(percorso, "rb").read()
    testo = dati.decode("utf-8")
    if "\r" in testo and separatore == "\t":
        fallisce(f"{percorso}: a CR in a TSV table")
    righe = list(csv.reader(io.StringIO(testo, newline=""), delimiter=separatore))
    if righe[0] != COLONNE:
        fallisce(f"{percorso}: header {righe[0]}")
    for k, riga in enumerate(righe[1:], 2):
        if len(riga) != len(COLONNE):
            fallisce(f"{percorso}:{k}: {len(riga)} fields")
        for nome, valore in zip(COLONNE, riga):
            if nome in MISURE and valore != "NA":
                float(valore)
    return righe


def con_pandas(tsv, csv_, righe):
    try:
        import pandas as pd
    except ImportError:
        manca("pandas")
        return
    t = pd.read_csv(tsv, sep="\t")
    c = pd.read_csv(csv_)
    if list(t.columns) != COLONNE or len(t) != len(righe) - 1:
        fallisce(f"pandas: {list(t.columns)}, {len(t)} rows")
    mancanti = sum(v == "NA" for r in righe[1:] for v in r)
    if int(t[MISURE].isna().sum().sum()) != mancanti:
        fallisce("pandas: NA not read as missing")
    if not all(pd.api.types.is_numeric_dtype(t[m]) for m in MISURE):
        fallisce(f"pandas: a measure read as text: {t.dtypes.to_dict()}")
    if not t.drop(columns="problemi").equals(c.drop(columns="problemi")):
        fallisce("pandas: the TSV and the CSV differ")
    print(f"pandas {pd.__version__}: {len(t)} rows, {mancanti} NA")


def con_r(tsv, csv_, righe):
    if shutil.which("Rscript") is None:
        manca("R")
        return
    misure = ", ".join(f'"{m}"' for m in MISURE)
    programma = f"""
t <- read.delim("{tsv}")
c <- read.csv("{csv_}")
stopifnot(identical(names(t), c({", ".join(f'"{n}"' for n in COLONNE)})))
stopifnot(nrow(t) == {len(righe) - 1}, identical(t[, 1:22], c[, 1:22]))
stopifnot(all(sapply(t[, c({misure})], is.numeric)))
cat("R ", R.version$major, ".", R.version$minor, ": ", nrow(t), " rows, ",
    sum(is.na(t[, c({misure})])), " NA\\n", sep = "")
"""
    fatto = subprocess.run(["Rscript", "-e", programma], capture_output=True, text=True)
    if fatto.returncode != 0:
        fallisce(f"R: {fatto.stderr}")
    print(fatto.stdout, end="")


def main(argv):
    if len(argv) == 4 and argv[0] == "--servono":
        SERVONO.update(argv[1].split(","))
        argv = argv[2:]
    if len(argv) != 2:
        sys.exit(__doc__)
    tsv, csv_ = argv
    righe = con_csv(tsv, "\t")
    if con_csv(csv_, ",") != righe:
        fallisce("the TSV and the CSV hold different rows")
    print(f"csv: {len(righe) - 1} rows")
    con_pandas(tsv, csv_, righe)
    con_r(tsv, csv_, righe)


if __name__ == "__main__":
    main(sys.argv[1:])
