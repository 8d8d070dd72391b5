#!/usr/bin/env bash
# Counts the mutable variables of namespace scope per layer: file statics,
# variables of anonymous namespaces, non-const globals and static data members.
#
# How it counts: clang-query parses every translation unit of a build's
# compile_commands.json (the batches included, so each source is seen as it is
# compiled) and matches
#     varDecl(hasGlobalStorage(), unless(isStaticLocal()), isDefinition(),
#             unless(hasType(isConstQualified())), unless(isConstexpr()))
# outside system headers. That is every definition with static or thread
# storage that is not a function's local static, whose type is not const (an
# array of const elements counts as const; an array of pointers to const
# does not) and that is not constexpr. A definition is counted once, by the
# place it is written, however many units include it and however many
# instantiations a template has. The place gives the layer: the top folder,
# and inside Ov the inner layer of Tools/CheckWalls/InnerLayers.txt (the
# longest prefix that holds the file).
#
# Tests/ and bench/ are not parsed unless --all is given.
#
# Usage: Tools/CheckWalls/FileStatics.sh [--all] [--list] [build dir]
#   build dir  a built tree, whose generated sources and headers exist (default:
#              build/release of the tree that holds this script); its sources
#              are the tree it was configured from
#   --list     prints "<file>:<line> <name>" for every variable instead of the table
#   JOBS=n     parallel parses (default 8)
set -euo pipefail
all=0 list=0
while [ $# -gt 0 ]; do
  case $1 in
    --all) all=1; shift ;;
    --list) list=1; shift ;;
    *) break ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
db=$build/compile_commands.json
[ -f "$db" ] || { echo "FileStatics: no $db (configure the build first)" >&2; exit 2; }
top=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$top" ] || { echo "FileStatics: $build/CMakeCache.txt names no source tree" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One unit per source; a unit under Tests/ or bench/, of the tree or the build,
# only with --all.
jq -r '.[].file' "$db" | sort -u | while read -r file; do
  rel=${file#"$build"/}
  rel=${rel#"$top"/}
  case $rel in
    Tests/* | bench/*) [ $all = 1 ] || continue ;;
  esac
  printf '%s\n' "$file"
done > "$work/units"
while read -r file; do
  [ -f "$file" ] || { echo "FileStatics: $file is not generated yet: build $build first" >&2; exit 2; }
done < "$work/units"

matcher='varDecl(hasGlobalStorage(), unless(isStaticLocal()), isDefinition(),
  unless(hasType(isConstQualified())), unless(isConstexpr()),
  unless(isExpansionInSystemHeader()))'
export build matcher work
# Each match prints the place ("<file>:<line>:<col>: note: ...") and then the
# declaration's dump, whose first line holds the name; errors mean a unit was
# not parsed whole, and the count would be short. Each run writes a file of its
# own, so that the lines of parallel runs never interleave.
xargs -a "$work/units" -P "${JOBS:-8}" -n 16 sh -c '
  clang-query -p "$build" --extra-arg=-Wno-everything "$@" \
    -c "set output diag" -c "enable output dump" -c "m $matcher" \
    > "$(mktemp -p "$work" out.XXXXXX)" 2>&1' sh || true
cat "$work"/out.* > "$work/out"
if grep -E '(^|: )(fatal )?error: ' "$work/out" >&2; then
  echo "FileStatics: clang could not parse every unit (are the generated headers built?); the count would be short" >&2
  exit 1
fi

awk -v top="$top/" '
  /: note: "root" binds here$/ {
    place = $1
    sub(/:[0-9]+:$/, "", place)
    next
  }
  place != "" && /^VarDecl / {
    name = $0
    sub(/^.*> (col|line):[0-9:]+ /, "", name)
    sub(/^(used |referenced |invalid )*/, "", name)
    sub(/ .*$/, "", name)
    if (index(place, top) == 1)
      print substr(place, length(top) + 1) " " name
    place = ""
  }' "$work/out" | sort -u > "$work/vars"

if [ $list = 1 ]; then
  sort -t: -k1,1 -k2,2n "$work/vars"
  exit 0
fi

# The table: every layer, Ov with its inner layers below it.
{
  sed -e 's/#.*//' "$top/Tools/CheckWalls/InnerLayers.txt" | awk 'NF { print "@inner", $0 }'
  cat "$work/vars"
} | awk -v all=$all '
  $1 == "@inner" {
    name = $2; first = 3
    if ($3 == "peers") first = 4
    innerOrder[++inners] = name
    for (i = first; i <= NF; i++) prefix[$i] = name
    next
  }
  {
    split($1, part, ":")
    file = part[1]
    n = split(file, dir, "/")
    layer = dir[1]
    count[layer]++
    if (!((layer, file) in seen)) { seen[layer, file] = 1; files[layer]++ }
    best = ""
    for (p in prefix)
      if (index(file, p "/") == 1 && length(p) > length(best)) best = p
    if (best != "") {
      inner = prefix[best]
      count["  " inner]++
      if (!(("  " inner, file) in seen)) { seen["  " inner, file] = 1; files["  " inner]++ }
    }
    total++
    if (!(file in anyFile)) { anyFile[file] = 1; totalFiles++ }
  }
  END {
    printf "%-10s %9s %6s\n", "layer", "variables", "files"
    rows = "Base Platform Engine Net Ov"
    n = split(rows, row, " ")
    for (i = 1; i <= n; i++) {
      printf "%-10s %9d %6d\n", row[i], count[row[i]], files[row[i]]
      if (row[i] == "Ov")
        for (j = 1; j <= inners; j++)
          printf "%-10s %9d %6d\n", "  " innerOrder[j], count["  " innerOrder[j]], files["  " innerOrder[j]]
      done[row[i]] = 1
    }
    extra = all ? "Tools Tests bench" : "Tools"
    n = split(extra, row, " ")
    for (i = 1; i <= n; i++) {
      printf "%-10s %9d %6d\n", row[i], count[row[i]], files[row[i]]
      done[row[i]] = 1
    }
    for (l in count)
      if (!(l in done) && substr(l, 1, 2) != "  ")
        printf "%-10s %9d %6d\n", l, count[l], files[l]
    printf "%-10s %9d %6d\n", "total", total, totalFiles
  }'
