#!/bin/sh
# Fails, naming file and line, on any include that goes up the layers of the
# source tree given (default src): platform < services < graphics, records <
# flow, objects, stage < frontend < app. graphics and records are peers that
# do not include each other; flow, objects and stage may include each other.
# Only platform/ may include the SDL, FreeType, FluidSynth or vorbis headers.
src=${1:-src}
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' --include='*.h' --include='*.cpp' "$src" |
awk -v root="$src/" '
function rank(d) {
  if (d == "platform") return 0
  if (d == "services") return 1
  if (d == "graphics" || d == "records") return 2
  if (d == "flow" || d == "objects" || d == "stage") return 3
  if (d == "frontend") return 4
  if (d == "app") return 5
  return -1
}
{
  path = $0; sub(/:[0-9]+:.*$/, "", path)
  rest = substr($0, length(path) + 2); line = rest; sub(/:.*$/, "", line)
  text = substr(rest, length(line) + 2)
  rel = substr(path, length(root) + 1); from = rel; sub(/\/.*$/, "", from)
  if (rank(from) < 0) next
  target = text; sub(/^[^<"]*[<"]/, "", target); sub(/[>"].*$/, "", target)
  if (from != "platform" && target ~ /^(SDL2?\/|SDL[_.]|ft2build\.h|freetype|fluidsynth|vorbis\/|ogg\/)/) {
    print rel ":" line ": " target " is included outside platform/"; bad = 1; next
  }
  if (index(text, "\"") == 0) next
  to = target; sub(/\/.*$/, "", to)
  if (to == target || rank(to) < 0 || to == from) next
  if (rank(to) > rank(from) || (rank(to) == 2 && rank(from) == 2)) {
    print rel ":" line ": " from "/ includes " target ", which is not below it"; bad = 1
  }
}
END { exit bad }'
