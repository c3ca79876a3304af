#!/usr/bin/env bash
# Whole-project fuzzing: plays copies of a game project, each with one of its
# files damaged, in the sanitizer build of the player (headless), and counts
# the trials that end in a fault.
#
#   tools/fuzz-project.sh [-n TRIALS] [-j PROCESSES] [-s SEED] [-t CPU_SECONDS]
#                         [-b BUILD_DIR] [-P PROJECT] [-o WORK_DIR] [-k] [-r] [-c]
#
# The project (default: the demo game, written by BUILD_DIR/tarvamo4-mkproject)
# is copied once per trial and one file the player reads is damaged: bits
# flipped, a few bytes set to 0x00, 0xFF, 0x7F or 0x80, a 32-bit word set to a
# huge or negative value, the file cut short, or a run of random bytes. The
# copy is played with BUILD_DIR/tarvamo4 (default build-test-asan): a damaged
# stage file as a free stage with keys held, anything else from the title
# over the world map onto stage 1 with keys held, or from the title into the
# options and through them. A trial is a fault when the player dies of a
# signal, a sanitizer reports, it exits other than 0 or 1, or it uses more
# than CPU_SECONDS of processor time (default 30). Trial k of seed S is the
# same damage and route on every machine and whatever PROCESSES is.
#
# Each fault's damaged file is kept as tests/fuzz_corpus/project/<path in the
# project>/s<SEED>-t<k> (the player test replays every file there) and its
# trial folder with the player's output under WORK_DIR/faults/ (default
# WORK_DIR: BUILD_DIR/fuzz-project). -k keeps every trial's folder.
# -r plays the kept files instead (each in its place in a fresh copy, on
# every route); -c is the CI run: -r, then 30 trials of seed 1 on 2 processes.
# Defaults: 300 trials, seed 1, 3 processes. Exits 1 when a fault was found.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SELF=$ROOT/tools/fuzz-project.sh
TRIALS=300
JOBS=3
SEED=1
CPU=30
BUILD=$ROOT/build-test-asan
PROJECT=""
WORK=""
KEEP=0
REPLAY=0
CI=0
TRIAL=""
while getopts "n:j:s:t:b:P:o:krcT:h" opt; do
  case $opt in
    n) TRIALS=$OPTARG ;;
    j) JOBS=$OPTARG ;;
    s) SEED=$OPTARG ;;
    t) CPU=$OPTARG ;;
    b) BUILD=$(realpath -m "$OPTARG") ;;
    P) PROJECT=$(realpath -m "$OPTARG") ;;
    o) WORK=$(realpath -m "$OPTARG") ;;
    k) KEEP=1 ;;
    r) REPLAY=1 ;;
    c) CI=1 ;;
    T) TRIAL=$OPTARG ;;  # internal: run one trial (or, with -r, one kept file)
    *) sed -n '2,27p' "$0"; exit 2 ;;
  esac
done
WORK=${WORK:-$BUILD/fuzz-project}
PLAYER=$BUILD/tarvamo4
CORPUS=$ROOT/tests/fuzz_corpus/project
export LC_ALL=C

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$ROOT/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# --- routes: scripted keys per frame (the README's --input format) -----------
# From the title (new story) over the world map onto stage 1, then east with
# shots; into the options and through their rows; a free stage, east with
# shots and jumps.
ROUTE_stage="15 Z
45 RIGHT
49 RIGHT
53 RIGHT
60 UP
65 Z
100-240 RIGHT X
170-180 RIGHT X Z"
FRAMES_stage=240
ROUTE_options="20 DOWN
24 DOWN
28 DOWN
32 DOWN
36 DOWN
40 Z
100 DOWN
106 DOWN
112 RIGHT
118 LEFT
124 DOWN
130 RIGHT
136 UP
142 UP
150 X"
FRAMES_options=180
ROUTE_free="30-180 RIGHT X
60-70 RIGHT X Z
120-130 Z"
FRAMES_free=180

# --- a random number generator that a seed repeats -----------------------------
# bash's own: the same seed gives the same numbers. Never called in a
# subshell (a subshell reseeds it).
rnd() { R=$(( ((RANDOM << 15) | RANDOM) % $1 )); }

# Writes bytes (hex pairs, e.g. "ff 00") at an offset of a file.
put_bytes() {
  local file=$1 off=$2 esc="" b
  shift 2
  for b in "$@"; do esc+="\\x$b"; done
  # shellcheck disable=SC2059
  printf "$esc" | dd of="$file" bs=1 seek="$off" conv=notrunc status=none
}
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# Where in a file of `size` bytes: half the time among its first 64 (headers
# and counts), else anywhere.
pick_offset() {
  local size=$1
  rnd 2
  if [ "$R" -eq 0 ] && [ "$size" -gt 64 ]; then rnd 64; else rnd "$size"; fi
  OFF=$R
}

# Damages `file` in one of the five ways; sets KIND to what was done.
damage() {
  local file=$1 size kind i v n hex=()
  size=$(stat -c %s "$file")
  rnd 5
  kind=$R
  if [ "$size" -eq 0 ]; then kind=4; fi
  case $kind in
    0)
      rnd 8; n=$((R + 1))
      KIND="flip$n"
      for ((i = 0; i < n; i++)); do
        rnd "$size"; local at=$R
        rnd 8
        v=$(( $(byte_at "$file" "$at") ^ (1 << R) ))
        put_bytes "$file" "$at" "$(printf %02x "$v")"
      done ;;
    1)
      local values=(00 ff 7f 80)
      rnd 4; v=${values[$R]}
      rnd 4; n=$((R + 1))
      pick_offset "$size"
      for ((i = 0; i < n && OFF + i < size; i++)); do hex+=("$v"); done
      KIND="set$n-$v@$OFF"
      put_bytes "$file" "$OFF" "${hex[@]}" ;;
    2)
      local words=(7fffffff 80000000 ffffffff 80008000 00010000 ffff8000 0fffffff)
      rnd 8
      if [ "$R" -lt 7 ]; then v=${words[$R]}; else rnd 65536; local hi=$R; rnd 65536; v=$(printf %04x%04x "$hi" "$R"); fi
      if [ "$size" -lt 4 ]; then size=4; fi
      pick_offset $((size - 3))
      rnd 2
      if [ "$R" -eq 0 ]; then OFF=$((OFF & ~3)); fi
      KIND="word-$v@$OFF"
      put_bytes "$file" "$OFF" "${v:6:2}" "${v:4:2}" "${v:2:2}" "${v:0:2}" ;;
    3)
      rnd "$size"
      KIND="cut-$R"
      truncate -s "$R" "$file" ;;
    4)
      rnd 64; n=$((R + 1))
      if [ "$size" -gt 0 ]; then pick_offset "$size"; else OFF=0; fi
      for ((i = 0; i < n; i++)); do rnd 256; hex+=("$(printf %02x "$R")"); done
      KIND="random$n@$OFF"
      put_bytes "$file" "$OFF" "${hex[@]}" ;;
  esac
}

# The project to copy, with its data folder in place (a project holding
# only default\ copies it at the first start).
prepare_base() {
  local base=$WORK/base
  if [ -f "$base/.ready" ]; then return 0; fi
  rm -rf "$base"
  mkdir -p "$WORK"
  if [ -n "$PROJECT" ]; then
    cp -a "$PROJECT" "$base" || return 1
  else
    [ -x "$BUILD/tarvamo4-mkproject" ] || { echo "fuzz-project.sh: no $BUILD/tarvamo4-mkproject" >&2; return 1; }
    "$BUILD/tarvamo4-mkproject" "$base" >/dev/null || return 1
  fi
  if [ ! -d "$base/data" ] && [ -d "$base/default" ]; then cp -a "$base/default" "$base/data"; fi
  # Direct3D without the start-up question, no frame-rate overlay.
  printf 'Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nShowFps=0\r\nExit\r\n' >"$base/System.ini"
  rm -f "$base/Report_Game.txt"
  touch "$base/.ready"
}

# Every file the player reads: all but the editor's defaults and our own.
project_files() {
  (cd "$WORK/base" && find . -type f ! -path './default/*' ! -name .ready ! -name 'Report_Game.txt' | sed 's|^\./||' | sort)
}

# Plays folder $1 on route $2 (a stage file for the free route in $3); prints
# "ok" or the fault.
play() {
  local dir=$1 route=$2 stage=${3:-} script frames rc args
  script=ROUTE_$route
  frames=FRAMES_$route
  printf '%s\n' "${!script}" >"$dir/input.txt"
  args=(--headless --frames "${!frames}" --input input.txt --state-log state.jsonl --project "$dir")
  if [ "$route" = free ]; then args+=("$stage"); fi
  (
    cd "$dir" || exit 125
    ulimit -t "$CPU"
    export T4_INSTANCE_LOCK=$dir/player.lock
    exec timeout -s KILL $((CPU * 10)) "$PLAYER" "${args[@]}" >stdout.txt 2>stderr.txt
  )
  rc=$?
  if grep -qE 'ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' "$dir/stderr.txt"; then
    echo "sanitizer report"
  elif [ $rc -eq 152 ] || [ $rc -eq 137 ]; then
    echo "over the processor-time limit (exit $rc)"
  elif [ $rc -gt 128 ]; then
    echo "signal $((rc - 128))"
  elif [ $rc -ne 0 ] && [ $rc -ne 1 ]; then
    echo "exit $rc"
  else
    echo ok
  fi
}

# A stage file is played where it is; anything else on one of the other routes.
route_for() {
  case $1 in
    data/stg4/*) ROUTE=free; STAGE="data\\stg4\\${1#data/stg4/}" ;;
    *) rnd 3; if [ "$R" -eq 2 ]; then ROUTE=options; else ROUTE=stage; fi; STAGE="" ;;
  esac
}

run_trial() {
  local k=$1 dir result files rel
  RANDOM=$(( (SEED * 1000003 + k) % 2147483647 ))
  mapfile -t files < <(project_files)
  rnd ${#files[@]}
  rel=${files[$R]}
  dir=$WORK/trials/t$k
  rm -rf "$dir"
  cp -a "$WORK/base" "$dir"
  damage "$dir/$rel"
  route_for "$rel"
  result=$(play "$dir" "$ROUTE" "$STAGE")
  printf '%s\t%s\t%s\t%s\t%s\n' "t$k" "$rel" "$KIND" "$ROUTE" "$result"
  if [ "$result" != ok ]; then
    mkdir -p "$WORK/faults" "$CORPUS/$rel"
    rm -rf "$WORK/faults/s$SEED-t$k"
    mv "$dir" "$WORK/faults/s$SEED-t$k"
    cp "$WORK/faults/s$SEED-t$k/$rel" "$CORPUS/$rel/s$SEED-t$k"
  elif [ $KEEP -eq 0 ]; then
    rm -rf "$dir"
  fi
}

# A kept file (its path under the corpus folder) on each route that reads it.
run_kept() {
  local kept=$1 rel dir result routes route n=0 out=""
  rel=$(dirname "$kept")
  case $rel in data/stg4/*) routes=(free) ;; *) routes=(stage options) ;; esac
  for route in "${routes[@]}"; do
    dir=$WORK/replay/$(echo "$kept" | tr '/' '_')-$route
    rm -rf "$dir"
    cp -a "$WORK/base" "$dir"
    mkdir -p "$(dirname "$dir/$rel")"
    cp "$CORPUS/$kept" "$dir/$rel"
    local stage=""
    [ "$route" = free ] && stage="data\\stg4\\${rel#data/stg4/}"
    result=$(play "$dir" "$route" "$stage")
    printf '%s\t%s\t%s\n' "$kept" "$route" "$result"
    if [ "$result" = ok ] && [ $KEEP -eq 0 ]; then rm -rf "$dir"; fi
  done
}

if [ -n "$TRIAL" ]; then
  if [ $REPLAY -eq 1 ]; then run_kept "$TRIAL"; else run_trial "$TRIAL"; fi
  exit 0
fi

if [ $CI -eq 1 ]; then
  "$SELF" -r -j 2 -b "$BUILD" -o "$WORK" -t "$CPU" ${PROJECT:+-P "$PROJECT"} || exit 1
  exec "$SELF" -n 30 -s 1 -j 2 -b "$BUILD" -o "$WORK" -t "$CPU" ${PROJECT:+-P "$PROJECT"}
fi

[ -x "$PLAYER" ] || { echo "fuzz-project.sh: no player at $PLAYER (build it first)" >&2; exit 2; }
prepare_base || { echo "fuzz-project.sh: could not prepare the project" >&2; exit 2; }
started=$(date +%s)
KEEPOPT=""
[ $KEEP -eq 1 ] && KEEPOPT=-k
log=$WORK/trials.log
if [ $REPLAY -eq 1 ]; then
  mkdir -p "$WORK/replay"
  log=$WORK/replay.log
  (cd "$CORPUS" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) |
    xargs -r -d '\n' -P "$JOBS" -I{} "$SELF" -r -T {} -b "$BUILD" -o "$WORK" -t "$CPU" ${KEEPOPT} >"$log"
else
  mkdir -p "$WORK/trials"
  seq 0 $((TRIALS - 1)) | xargs -P "$JOBS" -I{} "$SELF" -T {} -s "$SEED" -b "$BUILD" -o "$WORK" -t "$CPU" ${KEEPOPT} >"$log"
fi
total=$(wc -l <"$log")
faults=$(awk -F'\t' '$NF != "ok"' "$log" | wc -l)
awk -F'\t' '$NF != "ok"' "$log" | sed 's/^/fault: /'
printf '%s runs, %s faults, %ss (log: %s)\n' "$total" "$faults" "$(( $(date +%s) - started ))" "$log"
[ "$faults" -eq 0 ]
