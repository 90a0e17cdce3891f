# Makes a development voice sound like a woman's: every NAME.wav of the
# input folder through Praat's Change gender (pitch analysed at 75-600 Hz,
# formants raised by 17 %, a pitch median of 215 Hz, pitch range and
# duration kept), scaled by 0.5 so that the higher formants do not clip
# (the copy's riferimento.csv gives each sound's own peak), and saved as
# NAME.wav in the output folder. The segments keep their
# times: the resynthesis is pitch-synchronous, so a boundary moves by at
# most about one period.
# Usage: praat --run voce_femminile.praat INPUT_FOLDER OUTPUT_FOLDER
form Voice
    sentence input
    sentence output
endform

files = Create Strings as file list: "files", input$ + "/*.wav"
n = Get number of strings
for i to n
    # The resynthesis places random pulses in unvoiced stretches: the same
    # seed for every file makes each the same in every run, whatever the
    # files beside it.
    random_initializeWithSeedUnsafelyButPredictably (1)
    selectObject: files
    file$ = Get string: i
    sound = Read from file: input$ + "/" + file$
    changed = Change gender: 75, 600, 1.17, 215, 1.0, 1.0
    Multiply: 0.5
    Save as WAV file: output$ + "/" + file$
    removeObject: sound, changed
endfor
removeObject: files
