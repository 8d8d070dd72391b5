#!/usr/bin/env bash
# Writes the module table of docs/ARCHITECTURE.md from the tree: one row per
# module (CheckWalls.sh --layers), with its libraries and stand-ins (the
# CMakeLists.txt files), its service slots (cmake/OvServices.cmake), its layer
# and inner layer, and its API and file prefixes, which CMake does not know,
# from Tools/CheckWalls/Modules.txt. Prefixes that two modules share are listed
# after the table: an API prefix with the note that says which module owns
# which names, a file prefix to be renamed.
#
# Usage: Tools/CheckWalls/ModuleTable.sh [--check] [tree]
#   --check  writes nothing; names each module whose row in the document
#            differs from the tree and exits 1 when any does
set -euo pipefail
mode=write
if [ "${1:-}" = --check ]; then mode=check; shift; fi
here=$(cd "$(dirname "$0")" && pwd)
top=${1:-$(cd "$here/../.." && pwd)}
doc=docs/ARCHITECTURE.md
desc=Tools/CheckWalls/Modules.txt
begin='<!-- The module table is written by Tools/CheckWalls/ModuleTable.sh: edit Tools/CheckWalls/Modules.txt, then run it. -->'
end='<!-- End of the written module table. -->'

layers=$("$here/CheckWalls.sh" --layers "$top")
cd "$top"
for f in "$doc" "$desc"; do
  [ -f "$f" ] || { echo "$f: missing"; exit 1; }
done
grep -qxF -- "$begin" "$doc" && grep -qxF -- "$end" "$doc" ||
  { echo "$doc: the module table's marker lines are missing"; exit 1; }

table=$({
  echo "@layers"
  echo "$layers"
  echo "@cmake"
  # <folder>/CMakeLists.txt:ov_add_library(<target> ALIAS <alias> or ...:ov_add_stand_in(<service>
  awk '{ print $1 "/CMakeLists.txt" } $1 !~ /\/StandIn$/ { print $1 "/StandIn/CMakeLists.txt" }' <<<"$layers" |
    while read -r f; do [ -f "$f" ] && echo "$f"; done | tr '\n' '\0' |
    xargs -0 -r grep -HoE 'ov_add_library\([A-Za-z0-9_]+ ALIAS [A-Za-z0-9_:]+|ov_add_stand_in\([A-Za-z0-9_]+' || true
  echo "@services"
  sed -n 's/#.*//; s/^[[:space:]]*ov_service(\(.*\))[[:space:]]*$/\1/p' cmake/OvServices.cmake
  echo "@desc"
  grep -vE '^[[:space:]]*(#|$)' "$desc" || true
} | awk -v desc="$desc" '
function trim(s) {
  gsub(/^[ \t]+|[ \t]+$/, "", s)
  return s
}
function problem(text) {
  print text > "/dev/stderr"
  failed = 1
}
function add(list, item) {
  return list == "" ? item : list ", " item
}
# The backticked words of a cell that are names (no file names, no scopes).
function words(cell, out,   n, s) {
  n = 0
  s = cell
  while (match(s, /`[A-Za-z_][A-Za-z0-9_]*`/)) {
    out[++n] = substr(s, RSTART + 1, RLENGTH - 2)
    s = substr(s, RSTART + RLENGTH)
  }
  return n
}
# Counts the modules that use each backticked word of a cell, by kind (api or file).
function collect(kind, cell, m,   w, n, j) {
  n = words(cell, w)
  for (j = 1; j <= n; ++j)
    if (!((kind, w[j], m) in seen)) {
      seen[kind, w[j], m] = 1
      users[kind, w[j]] = add(users[kind, w[j]], "`" m "`")
      ++uses[kind, w[j]]
    }
}
# The words of a kind that more than one module uses, in order, into out[1..].
function sharedWords(kind, out,   key, parts, n, i) {
  n = 0
  for (key in uses) {
    split(key, parts, SUBSEP)
    if (parts[1] != kind || uses[key] < 2)
      continue
    for (i = ++n; i > 1 && out[i - 1] > parts[2]; --i)
      out[i] = out[i - 1]
    out[i] = parts[2]
  }
  return n
}
/^@(layers|cmake|services|desc)$/ { section = $1; next }
section == "@layers" {
  mods[++count] = $1
  isMod[$1] = 1
  layerOf[$1] = $2
  innerOf[$1] = $3 == "-" ? "" : $3
  next
}
section == "@cmake" {
  f = substr($0, 1, index($0, ":") - 1)
  m = f
  sub(/\/CMakeLists\.txt$/, "", m)
  sub(/\/StandIn$/, "", m)
  call = substr($0, index($0, ":") + 1)
  if (call ~ /^ov_add_library/) {
    lib = call
    sub(/.* ALIAS /, "", lib)
    libs[m] = add(libs[m], "`" lib "`")
    moduleOfLib[lib] = m
  } else {
    service = call
    sub(/.*\(/, "", service)
    standInService[service] = m
  }
  next
}
section == "@services" {
  # <name> [REAL <libs>] [STANDIN <lib>] [FAKE <lib>]
  kind = ""
  for (i = 2; i <= NF; ++i) {
    if ($i == "REAL" || $i == "STANDIN" || $i == "FAKE") { kind = $i; continue }
    if (kind == "REAL" && ($i in moduleOfLib))
      realOf[$1 SUBSEP moduleOfLib[$i]] = 1
    if (kind == "STANDIN")
      standInLib[$1] = $i
  }
  services[++serviceCount] = $1
  next
}
section == "@desc" {
  if ($1 == "@owns") {
    # @owns <prefix> | who owns which names
    line = substr($0, index($0, "|") + 1)
    owns[$2] = trim(line)
    next
  }
  n = split($0, cells, "|")
  m = trim(cells[1])
  if (n != 3 || m == "") {
    problem(desc ": \"" $0 "\": write <folder> | <API prefixes> | <file prefixes>")
    next
  }
  if (!(m in isMod))
    problem(desc ": " m " is no module (no CMakeLists.txt with ov_add_library or ov_add_stand_in)")
  api[m] = trim(cells[2])
  files[m] = trim(cells[3])
  next
}
END {
  # The stand-ins and the service slots of each module.
  for (s = 1; s <= serviceCount; ++s) {
    name = services[s]
    if (name in standInService) {
      m = standInService[name]
      libs[m] = add(libs[m], "stand-in `" standInLib[name] "`")
      if (!((name SUBSEP m) in realOf))
        slots[m] = add(slots[m], name " (its stand-in)")
    }
    for (i = 1; i <= count; ++i)
      if ((name SUBSEP mods[i]) in realOf)
        slots[mods[i]] = add(slots[mods[i]], name)
  }
  print "| Folder | Library | Layer | Inner layer | API prefixes | File prefixes | Service slots |"
  print "|---|---|---|---|---|---|---|"
  for (i = 1; i <= count; ++i) {
    m = mods[i]
    if (!(m in api))
      problem(desc ": " m " has no line")
    print "| `" m "` | " libs[m] " | " layerOf[m] " | " innerOf[m] " | " api[m] " | " files[m] " | " slots[m] " |"
    collect("api", api[m], m)
    collect("file", files[m], m)
  }
  n = sharedWords("api", shared)
  print ""
  print "API prefixes that more than one module uses, and which names each owns:"
  print ""
  for (i = 1; i <= n; ++i) {
    p = shared[i]
    if (!(p in owns))
      problem(desc ": the API prefix " p " is in " users["api", p] ": add \"@owns " p " | <which module owns which names>\"")
    print "- `" p "` (" users["api", p] "): " owns[p]
  }
  for (p in owns)
    if (uses["api", p] < 2)
      problem(desc ": @owns " p ": no two modules share the API prefix " p)
  n = sharedWords("file", shared)
  if (n) {
    print ""
    print "File prefixes that more than one module uses (their files are to be renamed):"
    print ""
  }
  for (i = 1; i <= n; ++i) {
    p = shared[i]
    print "- `" p "`: " users["file", p]
    print "note: the file prefix " p " is used by " users["file", p] " (" desc ")" > "/dev/stderr"
  }
  exit failed
}') || exit 1

# The document with the block between the markers put in place, or compared.
if [ $mode = write ]; then
  tmp=$(mktemp)
  TABLE=$table awk -v begin="$begin" -v end="$end" '
    $0 == begin { print; print ENVIRON["TABLE"]; skip = 1; next }
    $0 == end { skip = 0 }
    !skip' "$doc" >"$tmp"
  cat "$tmp" >"$doc"
  rm -f "$tmp"
  exit 0
fi
TABLE=$table awk -v begin="$begin" -v end="$end" -v doc="$doc" '
function folder(row) {
  return row ~ /^\| `[^`]*` \|/ ? substr(row, 4, index(substr(row, 4), "`") - 1) : ""
}
$0 == begin { inside = 1; next }
$0 == end { inside = 0; next }
inside { have[++haveCount] = $0 }
END {
  wantCount = split(ENVIRON["TABLE"], want, "\n")
  for (i = 1; i <= wantCount; ++i)
    if (folder(want[i]) != "")
      wantRow[folder(want[i])] = want[i]
  for (i = 1; i <= haveCount; ++i)
    if (folder(have[i]) != "")
      haveRow[folder(have[i])] = have[i]
  for (m in wantRow)
    if (!(m in haveRow))
      report[m] = "has no row for module " m
    else if (haveRow[m] != wantRow[m])
      report[m] = "has a row for " m " that differs from the tree"
  for (m in haveRow)
    if (!(m in wantRow))
      report[m] = "has a row for " m ", which is no module"
  for (m in report) {
    print doc ": the module table " report[m]
    bad = 1
  }
  if (!bad && haveCount != wantCount)
    bad = 2
  for (i = 1; !bad && i <= wantCount; ++i)
    if (have[i] != want[i])
      bad = 2
  if (bad == 2)
    print doc ": the text around the module table differs from what the tree gives"
  if (bad)
    print "note: run Tools/CheckWalls/ModuleTable.sh to write the module table of " doc
  exit bad ? 1 : 0
}' "$doc"
