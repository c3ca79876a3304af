#!/usr/bin/env bash
# The cross-machine check: the same game runs, headless, on three machines,
# must give the same frames and the same game state frame by frame:
#   native    this machine's release build
#   westmere  the same program under qemu-x86_64 -cpu Westmere (an x86-64
#             without FMA and AVX, where the system's maths library picks
#             other code)
#   aarch64   a build for 64-bit ARM (Debian's cross compiler and arm64
#             libraries) under qemu-aarch64
# Each scenario's --frame-hashes and --state-log files are compared line by
# line with the native leg's; the first frame that differs is named. The
# maths table (tarvamo4-mathhash) is compared too. Exit 1 on any difference,
# 77 when the release build, its maths table or qemu-x86_64 is missing.
#
#   bash tools/cross-check.sh        install what is missing, build both, run all legs
#   bash tools/cross-check.sh -q     quick: native and Westmere on a few short
#                                    scenarios, with the builds already made
#   bash tools/cross-check.sh -t 'PixelRows.*'   the ARM build's tests under qemu-aarch64
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUICK=0
JOBS=$(nproc)
INSTALL=1
NATIVE=""
ARM="$ROOT/build-cross/aarch64"
WRITERS=""
WORK=""
TESTS=""
usage() {
  cat <<'EOF'
usage: tools/cross-check.sh [-q] [-j N] [-n] [-b DIR] [-a DIR] [-w DIR] [-o DIR] [-t FILTER]
  -q      quick run: native and Westmere legs only, short scenarios, no install,
          no build (player and tarvamo4-mathhash from -b, writers from -w)
  -j N    players run at once (default: the number of processors)
  -n      install nothing (the packages must be there)
  -b DIR  native release build (default build-cross/native, built here;
          with -q build-test-release)
  -a DIR  aarch64 build (default build-cross/aarch64, built here)
  -w DIR  build holding tarvamo4-mkproject and tarvamo4-anglestage
          (default: the native build; with -q build-test-asan)
  -o DIR  work folder (default build-cross/work, or build-cross/quick with -q)
  -t FILTER  instead of the check: build the ARM tests and run those matching
          the GoogleTest filter under qemu-aarch64
EOF
  exit 2
}
while getopts "qj:nb:a:w:o:t:h" opt; do
  case $opt in
    q) QUICK=1 ;;
    j) JOBS=$OPTARG ;;
    n) INSTALL=0 ;;
    b) NATIVE=$(realpath -m "$OPTARG") ;;
    a) ARM=$(realpath -m "$OPTARG") ;;
    w) WRITERS=$(realpath -m "$OPTARG") ;;
    o) WORK=$(realpath -m "$OPTARG") ;;
    t) TESTS=$OPTARG ;;
    *) usage ;;
  esac
done
if [ "$QUICK" = 1 ]; then
  NATIVE=${NATIVE:-$ROOT/build-test-release}
  WRITERS=${WRITERS:-$ROOT/build-test-asan}
  WORK=${WORK:-$ROOT/build-cross/quick}
  LEGS=(native westmere)
else
  NATIVE=${NATIVE:-$ROOT/build-cross/native}
  WRITERS=${WRITERS:-$NATIVE}
  WORK=${WORK:-$ROOT/build-cross/work}
  LEGS=(native westmere aarch64)
fi
# The ARM programs run with the multiarch arm64 loader and libraries
# (libc6:arm64 and the rest in /lib/aarch64-linux-gnu). Not with the cross
# toolchain's own copy in /usr/aarch64-linux-gnu: under Debian 12's
# qemu-aarch64 a thread started with that one never starts.
ARM_ROOT=/

say() { echo "cross-check: $*"; }
die() { echo "cross-check: $*" >&2; exit 2; }
skip() { echo "cross-check: skipped: $*"; exit 77; }

# ---- packages ---------------------------------------------------------------

install_packages() {
  bash "$ROOT/tools/install-deps.sh"
  local SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # The arm64 -dev packages install beside the machine's own (multiarch):
  # each is Multi-Arch: same, so both must be of one version, which they are
  # when they come from the same archive after one apt-get update.
  local need=(g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libfreetype-dev:arm64
              libfluidsynth-dev:arm64 libvorbis-dev:arm64 libogg-dev:arm64 libpng-dev:arm64
              zlib1g-dev:arm64 libboost-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64)
  local missing=()
  for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then $SUDO dpkg --add-architecture arm64; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ---- builds -----------------------------------------------------------------

# The native release build must run on any x86-64: nothing beyond the
# baseline instruction set may be asked for.
check_baseline() {
  local db="$NATIVE/compile_commands.json"
  [ -f "$db" ] || return 0
  if grep -Eo -- '-march=[^ "]*|-mtune=native|-m(avx[^ "]*|fma[^ "]*|sse3|ssse3|sse4[^ "]*|bmi[^ "]*)' "$db" | sort -u | grep .; then
    die "the native build asks for more than the x86-64 baseline (above); the Westmere leg would test another program"
  fi
}

configure_arm() {
  cmake -S "$ROOT" -B "$ARM" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT4_SANITIZE=OFF -DT4_TESTS="$1" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" >/dev/null
}

build_all() {
  cmake -S "$ROOT" -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT4_SANITIZE=OFF -DT4_TESTS=OFF \
    -DT4_BENCHMARKS=ON >/dev/null
  cmake --build "$NATIVE" -j "$JOBS" --target tarvamo4 tarvamo4-mathhash tarvamo4-mkproject tarvamo4-anglestage \
    t4_stage_benchmarks
  configure_arm OFF
  cmake --build "$ARM" -j "$JOBS" --target tarvamo4 tarvamo4-mathhash
}

# The ARM tests under qemu-aarch64. The programs the tests start (the
# player, the project maker, the dump tool, and the test program itself for
# its death tests) are ARM programs that an emulated process cannot start
# itself (without binfmt): for the run each gives its place to a shell
# script that starts it under qemu-aarch64, its own name as argv[0], and
# takes it back afterwards.
X_DISPLAY_TESTS='BootDialogWindow.*:DesktopWindow.*:WindowedBox.*:FullScreenBox.*:Player.WindowedRunOpensAndClosesOnEscape'
WRAPPED=()
unwrap() {
  local p
  for p in "${WRAPPED[@]}"; do mv -f "$p.aarch64" "$p"; done
  WRAPPED=()
}
run_arm_tests() {
  configure_arm ON
  cmake --build "$ARM" -j "$JOBS" --target t4_tests tarvamo4 tarvamo4-mkproject tarvamo4-dump
  trap unwrap EXIT
  local p
  for p in "$ARM/tarvamo4" "$ARM/tarvamo4-mkproject" "$ARM/tools/dump/tarvamo4-dump" "$ARM/tests/t4_tests"; do
    [ "$(head -c 4 "$p" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    mv "$p" "$p.aarch64"
    WRAPPED+=("$p")
    printf '#!/bin/sh\nexec qemu-aarch64 -L %s -0 "$0" "$0.aarch64" "$@"\n' "$ARM_ROOT" >"$p"
    chmod +x "$p"
  done
  # The tests that bring up an X server of their own and watch the real
  # window through it time out under the emulator: they are left out.
  local filter=$TESTS
  if [[ $filter == *-* ]]; then filter+=":$X_DISPLAY_TESTS"; else filter+="-$X_DISPLAY_TESTS"; fi
  local rc=0
  (cd "$ARM/tests" && ./t4_tests --gtest_filter="$filter") || rc=$?
  unwrap
  trap - EXIT
  return $rc
}

# ---- running a program on a leg --------------------------------------------

# run_on LEG PROGRAM ARGS...: the native or aarch64 build's PROGRAM (a name
# beside the player) on that leg.
run_on() {
  local leg=$1 prog=$2
  shift 2
  case $leg in
    native) "$NATIVE/$prog" "$@" ;;
    westmere) qemu-x86_64 -cpu Westmere "$NATIVE/$prog" "$@" ;;
    aarch64) qemu-aarch64 -L "$ARM_ROOT" "$ARM/$prog" "$@" ;;
  esac
}

# ---- scenarios --------------------------------------------------------------

# The settings every scenario plays with: Direct3D without the start-up
# question, a window, no frame-rate overlay (equal pictures, equal hashes).
INI=$'Direct3D=1\r\nWindowMode=1\r\nBpp=0\r\nShowFps=0\r\nExit\r\n'

# Title menu choices (its fade-in over, the cursor moved down, button 1):
# free stage is the fourth item, replay the fifth.
title_choice() {
  local rows=$1 frame=60 i
  for ((i = 0; i < rows; ++i, frame += 4)); do echo "$frame DOWN"; done
  echo "$frame Z"
}

# The demo's whole play-through: title, story, the world map's road and its
# three stages, the boss, the save from the world-map menu.
DEMO_KEYS='15 Z
45 RIGHT
49 RIGHT
53 RIGHT
60 UP
65 Z
165-455 RIGHT X
262-285 RIGHT X Z
520 Z
600 RIGHT
606 RIGHT
612 RIGHT
618 UP
624 UP
632 UP
638 Z
738-1040 RIGHT X
1100 Z
1180 RIGHT
1186 RIGHT
1192 RIGHT
1198 RIGHT
1204 RIGHT
1212 UP
1218 Z
1320-1440 RIGHT X
1441-1700 X
1760 Z
1850 X
1880 Z
1884 Z
1888 UP
1892 Z'

# Each scenario is a folder under $WORK/scenarios: project/ (copied afresh
# for every run), and args (the player's arguments after the common ones,
# one a line), keys.txt, answers.txt.
new_scenario() {
  local name=$1
  rm -rf "$WORK/scenarios/$name"
  mkdir -p "$WORK/scenarios/$name"
  printf '%s' "$INI" >"$WORK/scenarios/$name/System.ini"
  : >"$WORK/scenarios/$name/answers.txt"
  : >"$WORK/scenarios/$name/keys.txt"
  SC="$WORK/scenarios/$name"
}

# A demo project with default\ already copied to data\ (as the first start
# offers); with a second argument, the angle stage in it too.
demo_project() {
  local dir=$1
  "$WRITERS/tarvamo4-mkproject" "$dir" >/dev/null
  cp -r "$dir/default" "$dir/data"
  if [ $# -gt 1 ]; then "$WRITERS/tarvamo4-anglestage" "$dir"; fi
  printf '%s' "$INI" >"$dir/System.ini"
}

# Records a free-stage play of STAGE (a file name under data\stg4) in
# project DIR with the native player, F1 at frame F1AT: the replay file is
# left in DIR/user_data/rpl4.
record_replay() {
  local dir=$1 stage=$2 keys=$3 f1at=$4
  { title_choice 3; printf '%s\n' "$keys"; echo "$f1at F1"; } >"$dir/rec-keys.txt"
  printf '%s\n\n' "$stage" >"$dir/rec-answers.txt"
  (cd "$dir" && T4_INSTANCE_LOCK="$dir/rec.lock" "$NATIVE/tarvamo4" --headless --frames $((f1at + 20)) \
    --input rec-keys.txt --answers rec-answers.txt --project "$dir" >rec.out 2>&1) ||
    die "recording the replay of $stage failed (see $dir/rec.out)"
  rm -f "$dir/rec-keys.txt" "$dir/rec-answers.txt" "$dir/rec.out" "$dir/rec.lock"
  ls "$dir"/user_data/rpl4/*.rpl4_* >/dev/null 2>&1 || die "no replay file was recorded from $stage"
}

make_scenarios() {
  rm -rf "$WORK/scenarios"
  mkdir -p "$WORK/scenarios"
  local frames_scale=1
  # The demo's stages with scripted keys.
  new_scenario demo
  "$WRITERS/tarvamo4-mkproject" "$SC/project" >/dev/null
  printf '%s' "$INI" >"$SC/project/System.ini"
  if [ "$QUICK" = 1 ]; then
    # From the title onto stage 1, walking and shooting.
    printf '%s\n' "$DEMO_KEYS" | head -8 >"$SC/keys.txt"
    echo 300 >"$SC/frames"
  else
    printf '%s\n' "$DEMO_KEYS" >"$SC/keys.txt"
    echo 1920 >"$SC/frames"
  fi
  echo >"$SC/stage"

  # Charas flying, circling and firing at odd angles.
  new_scenario angles
  demo_project "$SC/project" with-angles
  echo 'data\stg4\Angles.stg4' >"$SC/stage"
  if [ "$QUICK" = 1 ]; then echo 240 >"$SC/frames"; else echo 900 >"$SC/frames"; fi

  [ "$QUICK" = 1 ] && return 0

  # The benchmarks' stress stage: 200 charas, a block in every cell, eight
  # backgrounds, about 300 shots.
  new_scenario stress
  mkdir -p "$SC/project"
  "$NATIVE/benchmarks/t4_stage_benchmarks" --write-stress-project "$SC/project" >/dev/null
  echo 'data\stg4\Stress.stg4' >"$SC/stage"
  echo 400 >"$SC/frames"

  # Recorded replays, watched: the angle stage, and the demo's stage 1
  # walked and shot through (recorded on this machine; each leg watches it).
  new_scenario replay-angles
  demo_project "$SC/project" with-angles
  record_replay "$SC/project" Angles.stg4_778 "" 520
  title_choice 4 >"$SC/keys.txt"
  (cd "$SC/project/user_data/rpl4" && ls) | head -1 >"$SC/answers.txt"
  echo >"$SC/stage"
  echo 700 >"$SC/frames"

  new_scenario replay-demo
  demo_project "$SC/project"
  record_replay "$SC/project" Stage1.stg4_778 $'100-400 RIGHT X\n180-200 RIGHT X Z\n260-275 Z' 560
  title_choice 4 >"$SC/keys.txt"
  (cd "$SC/project/user_data/rpl4" && ls) | head -1 >"$SC/answers.txt"
  echo >"$SC/stage"
  echo 760 >"$SC/frames"
}

# play LEG SCENARIO: one run in a fresh copy of the scenario's project; the
# frame hashes and state log under $WORK/runs/LEG/SCENARIO.
play() {
  local leg=$1 name=$2 sc="$WORK/scenarios/$2" out="$WORK/runs/$1/$2"
  rm -rf "$out"
  mkdir -p "$out"
  cp -r "$sc/project" "$out/project"
  cp "$sc/System.ini" "$out/project/System.ini"
  local stage
  stage=$(cat "$sc/stage")
  local args=(--headless --frames "$(cat "$sc/frames")" --input "$sc/keys.txt" --answers "$sc/answers.txt"
              --frame-hashes "$out/hashes.txt" --state-log "$out/state.jsonl" --project "$out/project")
  [ -n "$stage" ] && args+=("$stage")
  local rc=0 t0
  t0=$(date +%s%N)
  (cd "$out/project" && T4_INSTANCE_LOCK="$out/instance.lock" run_on "$leg" tarvamo4 "${args[@]}" \
    >"$out/stdout.txt" 2>"$out/stderr.txt") || rc=$?
  echo "$rc" >"$out/exit"
  echo $(($(date +%s%N) - t0)) >"$out/nanoseconds"
}

math_on() {
  local leg=$1 out="$WORK/runs/$1"
  mkdir -p "$out"
  local rc=0 t0
  t0=$(date +%s%N)
  if [ "$QUICK" = 1 ]; then
    run_on "$leg" tarvamo4-mathhash --quick >"$out/mathhash.txt" 2>&1 || rc=$?
  else
    run_on "$leg" tarvamo4-mathhash >"$out/mathhash.txt" 2>&1 || rc=$?
  fi
  echo "$rc" >"$out/mathhash.exit"
  echo $(($(date +%s%N) - t0)) >"$out/mathhash.nanoseconds"
}

# ---- comparing ------------------------------------------------------------

DIFFS=0
# compare_lines WHAT LEG SCENARIO FILE: the leg's file against the native
# one, line by line; names the first frame that differs.
compare_lines() {
  local what=$1 leg=$2 name=$3 file=$4
  local a="$WORK/runs/native/$name/$file" b="$WORK/runs/$leg/$name/$file"
  [ -f "$a" ] || : >"$a"
  [ -f "$b" ] || : >"$b"
  if cmp -s "$a" "$b"; then return 0; fi
  DIFFS=$((DIFFS + 1))
  local d="$WORK/runs/$leg/$name/$file.diff"
  diff <(cat -n "$a") <(cat -n "$b") >"$d" || true
  local first count lines_a lines_b
  first=$(awk '/^[<>]/ {print $2; exit}' "$d")
  count=$(awk '/^</ {n++} END {print n + 0}' "$d")
  lines_a=$(wc -l <"$a")
  lines_b=$(wc -l <"$b")
  local frame="line $first"
  local line
  line=$(sed -n "${first}p" "$a")
  [ -z "$line" ] && line=$(sed -n "${first}p" "$b")
  if [ "$file" = hashes.txt ]; then
    frame="frame ${line%% *}"
  else
    local f
    f=$(sed -n 's/^{"frame":\([0-9-]*\),.*/\1/p' <<<"$line")
    [ -n "$f" ] && frame="frame $f"
  fi
  say "DIFFER  $name on $leg: $what from $frame on ($count of $lines_a native lines differ; $lines_b lines on $leg)"
}

compare_all() {
  local name leg
  for leg in "${LEGS[@]}"; do
    for name in "${SCENARIOS[@]}"; do
      local rc
      rc=$(cat "$WORK/runs/$leg/$name/exit")
      if [ "$rc" != 0 ]; then
        DIFFS=$((DIFFS + 1))
        say "FAILED  $name on $leg: the player exited with $rc (see $WORK/runs/$leg/$name/stderr.txt)"
      fi
    done
  done
  for leg in "${LEGS[@]:1}"; do
    for name in "${SCENARIOS[@]}"; do
      local before=$DIFFS
      compare_lines "frame hashes" "$leg" "$name" hashes.txt
      compare_lines "state log" "$leg" "$name" state.jsonl
      if [ "$DIFFS" = "$before" ]; then
        say "same    $name on $leg: $(wc -l <"$WORK/runs/native/$name/hashes.txt") frames, $(wc -l <"$WORK/runs/native/$name/state.jsonl") state lines"
      fi
    done
  done
  for leg in "${LEGS[@]}"; do
    if [ "$(cat "$WORK/runs/$leg/mathhash.exit")" != 0 ]; then
      DIFFS=$((DIFFS + 1))
      say "FAILED  maths table on $leg: $(head -c 300 "$WORK/runs/$leg/mathhash.txt")"
    fi
  done
  for leg in "${LEGS[@]:1}"; do
    if cmp -s "$WORK/runs/native/mathhash.txt" "$WORK/runs/$leg/mathhash.txt"; then
      say "same    maths table on $leg: $(tail -1 "$WORK/runs/native/mathhash.txt")"
    else
      DIFFS=$((DIFFS + 1))
      say "DIFFER  maths table on $leg:"
      { diff "$WORK/runs/native/mathhash.txt" "$WORK/runs/$leg/mathhash.txt" || true; } | sed -n 's/^[<>]/    &/p'
    fi
  done
}

# ---- main -------------------------------------------------------------------

start=$SECONDS
if [ -n "$TESTS" ]; then
  [ "$INSTALL" = 1 ] && install_packages
  run_arm_tests
  exit $?
fi
if [ "$QUICK" = 0 ]; then
  [ "$INSTALL" = 1 ] && install_packages
  build_all
fi
# Without the release build, its maths table or the emulator there is nothing
# to compare: the check is skipped (77, CTest's skip), not failed.
for tool in "$NATIVE/tarvamo4" "$NATIVE/tarvamo4-mathhash"; do
  [ -x "$tool" ] || skip "$tool is missing (build it first)"
done
command -v qemu-x86_64 >/dev/null || skip "qemu-x86_64 is missing (apt-get install qemu-user)"
for tool in "$WRITERS/tarvamo4-mkproject" "$WRITERS/tarvamo4-anglestage"; do
  [ -x "$tool" ] || die "$tool is missing (build it first)"
done
check_baseline
mkdir -p "$WORK"
make_scenarios
mapfile -t SCENARIOS < <(cd "$WORK/scenarios" && ls)
rm -rf "$WORK/runs"

# Every run at once, JOBS at a time; the emulated ones take longest, so
# they start first.
jobs_list=()
for leg in $(printf '%s\n' "${LEGS[@]}" | tac); do
  jobs_list+=("math $leg")
  for name in "${SCENARIOS[@]}"; do jobs_list+=("play $leg $name"); done
done
running=0
for job in "${jobs_list[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  set -- $job
  if [ "$1" = math ]; then math_on "$2" & else play "$2" "$3" & fi
  running=$((running + 1))
done
wait

compare_all
# The runs overlap: each leg's figure is the sum of its runs' times.
for leg in "${LEGS[@]}"; do
  frames=0
  for name in "${SCENARIOS[@]}"; do frames=$((frames + $(wc -l <"$WORK/runs/$leg/$name/hashes.txt"))); done
  say "$leg: $frames frames in $(cat "$WORK/runs/$leg"/*/nanoseconds | awk '{n += $1} END {printf "%.1f", n / 1e9}') s of players, maths table $(awk '{printf "%.1f", $1 / 1e9}' "$WORK/runs/$leg/mathhash.nanoseconds") s"
done
say "legs: ${LEGS[*]}; scenarios: ${SCENARIOS[*]}; $((SECONDS - start)) s; work folder $WORK"
if [ "$DIFFS" -ne 0 ]; then
  say "$DIFFS differences"
  exit 1
fi
say "all the same"
