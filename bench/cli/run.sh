#!/usr/bin/env bash
# vocarn-cli against espeak-ng's own command line, in the same run:
#  1. a 20,000-word English text to one WAV file (goal <= 0.6x `espeak-ng -w`),
#     to MP3 and to Opus (goal <= 0.8x); BENCH_ROUNDS rounds (default 3),
#     the programs alternating within each round, median of each; CPU time
#     (user + system, workers included) is printed beside the wall time;
#  2. 50 texts of 2,000 words to 50 MP3 files with --jobs 2 against a shell
#     loop of `espeak-ng --stdout | lame` (goal >= 2x faster), alternating,
#     BENCH_MANY_ROUNDS rounds (default 2), medians;
#  3. peak resident memory (the program and its workers together) while
#     converting a 5 MB text, sampled for BENCH_MEMORY_SECONDS (default 90).
# BENCH_SKIP="opus many memory" leaves parts out.
# Usage: bench/cli/run.sh <build>/bin/vocarn-cli
set -u
cli=${1:?path to vocarn-cli}
jobs=${BENCH_JOBS:-2}
rounds=${BENCH_ROUNDS:-3}
skip=" ${BENCH_SKIP:-} "
work=$(mktemp -d /tmp/vocarn-clibench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config PULSE_SERVER=unix:/nonexistent
command -v lame >/dev/null || { echo "lame is needed (apt-get install lame)"; exit 1; }

# Text of N words from a fixed vocabulary, sentences of 8-16 words.
make_text() {  # make_text <words> <seed>
  awk -v n="$1" -v seed="$2" 'BEGIN {
    split("the a quiet river morning reader voice carried over old town bright window " \
          "slowly every story began with small careful words people listened while evening " \
          "light moved across long tables and nobody wanted the chapter to end", w, " ");
    srand(seed); c = 0; out = "";
    while (c < n) { len = 8 + int(rand() * 9); s = "";
      for (i = 0; i < len && c < n; i++) { s = s (i ? " " : "") w[1 + int(rand() * length(w))]; c++ }
      out = out toupper(substr(s, 1, 1)) substr(s, 2) ". ";
      if (rand() < 0.15) { print out; out = "" } }
    print out }'
}
# "wall cpu" seconds of a command (CPU: user + system of it and its children).
run() {
  /usr/bin/time -o "$work/time.out" -f '%e %U %S' "$@" >/dev/null 2>&1
  tail -1 "$work/time.out" | awk '{printf "%.2f %.2f\n", $1, $2 + $3}'
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "machine: $(nproc) cores, load at start $(load)"
make_text 20000 1 >"$work/book.txt"
kinds="wav mp3"
case $skip in *" opus "*) ;; *) kinds="$kinds opus" ;; esac
for r in $(seq 1 "$rounds"); do
  run espeak-ng -v en -w "$work/espeak.wav" -f "$work/book.txt" >>"$work/t.espeak"
  for k in $kinds; do
    run "$cli" convert "$work/book.txt" -o "$work/book.$k" --jobs "$jobs" -q >>"$work/t.$k"
  done
done
base=$(cut -d' ' -f1 "$work/t.espeak" | median)
printf '20,000 words, %s rounds, medians: espeak-ng -w %.2f s wall (CPU %.2f s)\n' "$rounds" "$base" \
  "$(cut -d' ' -f2 "$work/t.espeak" | median)"
for k in $kinds; do
  wall=$(cut -d' ' -f1 "$work/t.$k" | median)
  goal=0.8; [ "$k" = wav ] && goal=0.6
  printf '  vocarn-cli --jobs %s %-4s %.2f s wall (CPU %.2f s): %sx espeak-ng -w (goal <= %s); rounds: %s\n' \
    "$jobs" "$k" "$wall" "$(cut -d' ' -f2 "$work/t.$k" | median)" "$(ratio "$wall" "$base")" "$goal" \
    "$(cut -d' ' -f1 "$work/t.$k" | tr '\n' ' ')"
done
echo "load now $(load)"

case $skip in *" many "*) ;; *)
mkdir -p "$work/many" "$work/loop" "$work/out"
for i in $(seq 1 50); do make_text 2000 $((i + 10)) >"$work/many/t$i.txt"; done
loop() { for f in "$work"/many/*.txt; do
    espeak-ng -v en --stdout -f "$f" | lame --quiet - "$work/loop/$(basename "$f" .txt).mp3"; done; }
export -f loop; export work
for r in $(seq 1 "${BENCH_MANY_ROUNDS:-2}"); do
  run bash -c loop >>"$work/t.loop"
  run "$cli" convert "$work"/many/*.txt -d "$work/out" --format mp3 --jobs "$jobs" -q >>"$work/t.many"
done
base=$(cut -d' ' -f1 "$work/t.loop" | median)
many=$(cut -d' ' -f1 "$work/t.many" | median)
printf '50 x 2,000 words to MP3: espeak-ng | lame loop %.2f s (CPU %.2f s); vocarn-cli --jobs %s %.2f s (CPU %.2f s): %sx faster (goal >= 2)\n' \
  "$base" "$(cut -d' ' -f2 "$work/t.loop" | median)" "$jobs" "$many" "$(cut -d' ' -f2 "$work/t.many" | median)" \
  "$(ratio "$base" "$many")"
echo "load now $(load)"
;; esac

case $skip in *" memory "*) exit 0 ;; esac
# 5 MB of text; the peak of the summed RSS of vocarn-cli and its workers.
while [ "$(stat -c %s "$work/big.txt" 2>/dev/null || echo 0)" -lt 5000000 ]; do cat "$work/book.txt" >>"$work/big.txt"; done
"$cli" convert "$work/big.txt" -o "$work/big.mp3" --jobs "$jobs" -q &
pid=$!
peak=0
end=$(( $(date +%s) + ${BENCH_MEMORY_SECONDS:-90} ))
while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
  kb=$(ps -o rss= -p "$pid" --ppid "$pid" 2>/dev/null | awk '{s += $1} END {print s + 0}')
  [ "$kb" -gt "$peak" ] && peak=$kb
  sleep 0.2
done
kill -INT "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
printf '5 MB text: peak resident memory %d MB over %s s, program and workers together (goal <= 150 MB)\n' \
  $((peak / 1024)) "${BENCH_MEMORY_SECONDS:-90}"
