# Synthesizes the words listed in a tab-separated table (columns: voice,
# wpm, pitch, rate, word, name; others are ignored) with the Italian speech
# synthesizer and saves, for each row, NAME.wav (32-bit float, at the row's sampling rate)
# and NAME.TextGrid (the synthesizer's own tiers) in the output folder.
# One synthesizer is made per voice and reused.
# Usage: praat --run corpus_praat.praat TABLE OUTPUT_FOLDER
form Corpus
    sentence table
    sentence folder
endform

jobs = Read Table from tab-separated file: table$
rows = Get number of rows
current$ = ""
synth = 0
for row to rows
    selectObject: jobs
    voice$ = Get value: row, "voice"
    wpm = Get value: row, "wpm"
    pitch = Get value: row, "pitch"
    rate = Get value: row, "rate"
    word$ = Get value: row, "word"
    name$ = Get value: row, "name"
    if voice$ <> current$
        if synth
            removeObject: synth
        endif
        synth = Create SpeechSynthesizer: "Italian", voice$
        current$ = voice$
    endif
    selectObject: synth
    Set speech output settings: rate, 0.01, pitch, 50, wpm, "no", "IPA"
    To Sound: word$, "yes"
    sound = selected("Sound")
    grid = selected("TextGrid")
    selectObject: sound
    Save as 32-bit WAV file: folder$ + "/" + name$ + ".wav"
    selectObject: grid
    Save as text file: folder$ + "/" + name$ + ".TextGrid"
    removeObject: sound, grid
endfor
