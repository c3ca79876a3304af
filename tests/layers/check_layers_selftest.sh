#!/bin/sh
# The layer check must reject the fixture tree, naming each wrong include by
# file and line, and let the allowed ones (downward, or SDL in platform/) pass.
here=$(dirname "$0")
out=$(sh "$1" "$here/fixture/src") && { echo "the check passed a tree with upward includes"; exit 1; }
echo "$out"
expected="graphics/picture.h:3:
services/sound_out.h:2:
records/stage_data.h:4:"
echo "$expected" | while read -r want; do
  echo "$out" | grep -qF "$want" || { echo "not reported: $want"; exit 1; }
done || exit 1
[ "$(echo "$out" | wc -l)" -eq 3 ] || { echo "reported more than the three wrong includes"; exit 1; }
