#!/usr/bin/env bash
# Synthesizes every sound in Sounds/ with sox: 16-bit, 44100 Hz, mono WAV.
# Reel loops are built from one bar whose sample count is exact and whose
# tones make whole cycles per bar; clicks fade to silence at the bar edges,
# so the repeated bar loops without a click at the seam.
set -euo pipefail
ART="$(cd "$(dirname "$0")" && pwd)"
OUT="$(dirname "$ART")/Sounds"
mkdir -p "$OUT"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
R=44100
F=(-r $R -b 16 -c 1)
mk() { sox -r $R -c 1 -n "${F[@]}" "$@"; }

# --- button: short bright click
mk "$T/b1.wav" synth 0.045 sine 2300:900 fade h 0.0006 0.045 0.04
mk "$T/b2.wav" synth 0.045 whitenoise vol 0.3 highpass 3000 fade h 0.0006 0.045 0.043
sox -m "$T/b1.wav" "$T/b2.wav" "${F[@]}" "$OUT/button.wav" vol 0.7

# --- stop: low thunk of a reel hitting its stop, with a little latch tick
mk "$T/s1.wav" synth 0.22 sine 150:48 fade h 0.002 0.22 0.2
mk "$T/s2.wav" synth 0.22 brownnoise lowpass 900 fade h 0 0.22 0.21 vol 0.8
mk "$T/s3.wav" synth 0.22 sine 1900 fade h 0 0.02 0.019 vol 0.25
sox -m "$T/s1.wav" "$T/s2.wav" "$T/s3.wav" "${F[@]}" "$OUT/stop.wav" vol 0.75

# --- win: rising major arpeggio into a bright chord (~1.2 s)
notes=(523.25 659.25 783.99 1046.5 1318.5 1568.0)
parts=()
for i in "${!notes[@]}"; do
  f=${notes[$i]}
  d=$(awk -v i="$i" 'BEGIN{printf "%.3f", i*0.09}')
  mk "$T/n$i.wav" synth 0.5 pluck "$f" synth 0.5 sine mix "$(awk -v f="$f" 'BEGIN{print f*2}')" fade h 0.003 0.5 0.45 pad "$d" vol 0.5
  parts+=("$T/n$i.wav")
done
for j in 0 1 2; do
  f=${notes[$((j + 3))]}
  mk "$T/c$j.wav" synth 0.66 triangle "$f" fade h 0.01 0.66 0.6 pad 0.54 vol 0.28
  parts+=("$T/c$j.wav")
done
sox -m "${parts[@]}" "${F[@]}" "$T/win.wav"
sox "$T/win.wav" "${F[@]}" "$OUT/win.wav" trim 0 1.2 fade h 0 1.2 0.25 norm -3

# --- jackpot: a longer jingle (~3 s): a fanfare run up two octaves, a held bright chord
#     and a coin-bell shimmer over it
jn=(523.25 659.25 783.99 1046.5 783.99 1046.5 1318.5 1568.0 2093.0)
jparts=()
for i in "${!jn[@]}"; do
  f=${jn[$i]}
  d=$(awk -v i="$i" 'BEGIN{printf "%.3f", i*0.13}')
  mk "$T/j$i.wav" synth 0.42 square "$f" synth 0.42 sine mix "$(awk -v f="$f" 'BEGIN{print f*2}')" lowpass 5000 fade h 0.004 0.42 0.3 pad "$d" vol 0.12
  jparts+=("$T/j$i.wav")
done
for j in 0 1 2 3; do
  f=(1046.5 1318.5 1568.0 2093.0); f=${f[$j]}
  mk "$T/jc$j.wav" synth 1.9 triangle "$f" tremolo 7 30 fade h 0.02 1.9 1.2 pad 1.17 vol 0.2
  jparts+=("$T/jc$j.wav")
done
for k in 0 1 2 3 4 5 6 7; do
  d=$(awk -v k="$k" 'BEGIN{printf "%.3f", 1.2 + k*0.21}')
  mk "$T/jb$k.wav" synth 0.18 sine "$(awk -v k="$k" 'BEGIN{print 3951 + (k%3)*527}')" fade h 0.001 0.18 0.17 pad "$d" vol 0.18
  jparts+=("$T/jb$k.wav")
done
sox -m "${jparts[@]}" "${F[@]}" "$T/jackpot.wav"
sox "$T/jackpot.wav" "${F[@]}" "$OUT/jackpot.wav" trim 0 3.1 fade h 0 3.1 0.5 norm -3

# --- credit: tiny coin tick, 60 ms, clean when repeated 10 times a second
mk "$T/k1.wav" synth 0.06 sine 2637 fade h 0.001 0.06 0.057
mk "$T/k2.wav" synth 0.06 sine 3951 fade h 0.001 0.035 0.033 vol 0.5
sox -m "$T/k1.wav" "$T/k2.wav" "${F[@]}" "$OUT/credit.wav" norm -6

# --- reel loops: reel N "beat samples" clicks-per-bar band-Hz hum-cycles repeats
reel() {
  local name=$1 S=$2 n=$3 band=$4 cyc=$5 reps=$6
  local hum
  hum=$(awk -v c="$cyc" -v s="$S" -v r=$R 'BEGIN{printf "%.6f", c*r/s}')
  # accented first click, softer others
  mk "$T/a.wav" synth "${S}s" whitenoise bandpass "$(awk -v b="$band" 'BEGIN{print b*0.7}')" 1.2q \
     fade h 36s "${S}s" "$((S - 72))s" vol 0.9
  mk "$T/c.wav" synth "${S}s" whitenoise bandpass "$band" 1.5q \
     fade h 36s "${S}s" "$((S - 72))s" vol 0.5
  local bar=("$T/a.wav")
  for ((k = 1; k < n; k++)); do bar+=("$T/c.wav"); done
  sox "${bar[@]}" "$T/bar_clicks.wav"
  # whole cycles of the hum (and its fifth) per click, so every bar edge joins
  mk "$T/h.wav" synth "$((S * n))s" sine "$hum" synth "$((S * n))s" triangle mix "$(awk -v h="$hum" 'BEGIN{print h*3}')" vol 0.22
  sox -m "$T/bar_clicks.wav" "$T/h.wav" "$T/bar.wav"
  sox "$T/bar.wav" "${F[@]}" "$OUT/$name.wav" repeat "$((reps - 1))" norm -4
}
#    name   samples/click clicks/bar band hum-cycles bars
reel reel_0 3150 4 1600 6 4      # 14 clicks/s, mid pitch
reel reel_1 2450 3 2600 4 6      # 18 clicks/s, higher, triplet accent
reel reel_2 4410 4 1000 6 3      # 10 clicks/s, deep and slow
reel reel_3 2100 6 3400 3 6      # 21 clicks/s, light and fast
for f in "$OUT"/*.wav; do printf '%-10s %s s\n' "$(basename "$f")" "$(soxi -D "$f")"; done
