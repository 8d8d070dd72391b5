#!/usr/bin/env bash
# Checks the walls between modules and prints one line per breach; exit 1 when
# there is any. It first prints the layer of every module.
#
#  1. A module's Private/ headers are included only by the module's own code and
#     its own tests. A module is a folder whose CMakeLists.txt calls
#     ov_add_library, or whose StandIn/CMakeLists.txt calls ov_add_stand_in (the
#     stand-in belongs to it); a folder inside it that is one too is a module of
#     its own.
#     A module's own tests are:
#       Tests/<its path less the platform folder Linux/>  (Tests/Base/Os/Input for Base/Os/Linux/Input,
#                                                          Tests/Engine/Gr/Window for Engine/Gr/Window/Linux)
#       Tests/Fuzz/<Name>Fuzz.cpp, for the module with the longest source file name that <Name> starts with
#       bench/<its path without slashes>*                 (bench/EngineFrameBench.cpp for Engine/Frame)
#  2. Operating-system headers appear only in OS_PLACES, and each third-party
#     library's headers only where THIRD_PARTY says. Every header that is not a C
#     or C++ standard header, a compiler intrinsic header, a third-party header
#     or one of ours is an OS header. Tests/, Tools/ and bench/ may include any.
#  3. The layers: code includes headers of its own layer and the layers below it
#     only, in the order of LAYERS (Tests/, Tools/ and bench/ may include any).
#     Inside a top folder the same holds for the inner layers of
#     Tools/CheckWalls/InnerLayers.txt; modules of one layer marked "peers"
#     never include one another, and those of a layer marked "ordered" include
#     only those of its prefixes before their own.
#     The allowed exceptions to 1 and 3 are the lines "<file> <header>  # why" of
#     Tools/CheckWalls/LayerExceptions.txt.
#  4. Nothing of a stand-in is in a real library: outside <folder>/StandIn
#     folders, Tests/, Tools/ and bench/, no file is named after a stand-in and
#     no code names an identifier with "StandIn" in it.
#  5. Modules include one another in no cycle (includes from Tests/, Tools/ and
#     bench/ do not count). A cycle that must stay is a line "<module> <module>...  # why"
#     of Tools/CheckWalls/CycleExceptions.txt: a cycle whose modules are all on
#     one line is allowed.
#  6. Where the tree has docs/ARCHITECTURE.md, its module table is the one
#     Tools/CheckWalls/ModuleTable.sh writes.
#  7. A UI message id (0x1000XXXX, above 0x10000000 itself) is written as a
#     number once: on the line of a header outside Tests/, Tools/ and bench/
#     that names it ("NAME = 0x1000XXXX," or ";", or "#define NAME 0x1000XXXX").
#     Anywhere else, comments and strings included, code uses the name, and no
#     second line names the same id. A value of that form that is no UI message
#     is written otherwise (a named flag, "0x10000000 | 0x2000").
#
# Usage: Tools/CheckWalls/CheckWalls.sh [--layers] [tree]   (default: the tree that holds this script)
#   --layers  prints "<module> <top layer> <inner layer or ->" for every module, and checks nothing
set -euo pipefail
mode=check
if [ "${1:-}" = --layers ]; then mode=layers; shift; fi
here=$(cd "$(dirname "$0")" && pwd)
top=${1:-$(cd "$here/../.." && pwd)}
cd "$top"

OS_PLACES="Base/Os/Linux Platform"

# Top folders from the bottom layer up; folders on one line form one layer.
LAYERS='
Base Platform
Engine
Net
Ov
Tools
'

# Header names (shell patterns) | the files or folders that wrap the library.
# A library whose wrapper is not built yet has no place: add it when it lands.
THIRD_PARTY='
SDL.h SDL2/*                                         | Base/Os/Linux/Input Base/Os/Linux/Ime Base/Os/Linux/Window Engine/Gr/Window/Linux
EGL/* GLES2/* GLES3/* KHR/*                          | Engine/Gr/Gles3
AL/*                                                 | Engine/Sound
jpeglib.h jerror.h jconfig.h jmorecfg.h turbojpeg.h  | Engine/Gr/Img/ImgJpeg.cpp
curl/*                                               | Ov/Net/Cli/Web
ft2build.h freetype/*                                | Base/Os/Linux/Window
openssl/*                                            | Base/Os/Linux/Patch/OsPatchSig.cpp
stb/*                                                | Ov/Download/DnImage.cpp
zlib.h squish.h gtest/* gmock/* benchmark/*          |
'

# <signal.h> and <csignal> are standard, but here they are the POSIX signal
# interface: OS headers.
STANDARD='
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat
charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
condition_variable coroutine csetjmp cstdarg cstddef cstdint cstdio cstdlib
cstring ctime cuchar cwchar cwctype deque exception execution filesystem format
forward_list fstream functional future initializer_list iomanip ios iosfwd
iostream istream iterator latch limits list locale map memory memory_resource
mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack
stdexcept stop_token streambuf string string_view syncstream system_error thread
tuple type_traits typeindex typeinfo unordered_map unordered_set utility
valarray variant vector version
assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h
locale.h math.h setjmp.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h
stdint.h stdio.h stdlib.h stdnoreturn.h string.h tgmath.h time.h uchar.h wchar.h
wctype.h
cpuid.h immintrin.h x86intrin.h mmintrin.h xmmintrin.h emmintrin.h pmmintrin.h
tmmintrin.h smmintrin.h nmmintrin.h wmmintrin.h
'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard)
else
  files=$(find . \( -path ./.git -o -path ./build -o -path './build-*' \) -prune -o -type f -print | sed 's|^\./||')
fi
sources=$(grep -E '\.(h|hpp|c|cc|cpp|inl)(\.in)?$' <<<"$files" || true)

# The path helpers both awk programs below share. isModule[] holds the module
# folders, and their StandIn folders as well.
PATHS_AWK='
function dirOf(path) {
  return sub(/\/[^\/]*$/, "", path) ? path : ""
}
function baseOf(path) {
  sub(/.*\//, "", path)
  return path
}
# The deepest module folder that holds path; a StandIn folder counts as its parent.
function moduleOf(path,   best, m) {
  if (path in moduleCache)
    return moduleCache[path]
  best = ""
  for (m in isModule)
    if (index(path "/", m "/") == 1 && length(m) > length(best))
      best = m
  if (best ~ /\/StandIn$/)
    best = moduleOf(dirOf(best))
  moduleCache[path] = best
  return best
}
'

# Check 7: every backticked name in a prose cell of Tools/CheckWalls/Modules.txt
# names something that exists. Prints one line per name that names nothing.
#   Ov::<Name>          a library that some ov_add_library makes
#   a path with a /     a file or folder, from the top or from the module's folder
#   a file name         a file of the module, or one in a folder above it or in a
#                       folder that the cell names
#   <Name>* <Name>…     as <Name>;  <Scope>::<Name> as <Name>
#   a name, API cell    the start of a name that a public header of the module
#                       (outside Private/ and StandIn/), a header that the cell
#                       names or a header in a folder that it names declares; or
#                       a program's or library's target, or a service slot
#   a name, file cell   the start of the name of one of the module's files
proseCells() {
  local desc=Tools/CheckWalls/Modules.txt
  [ -f "$desc" ] || return 0
  {
    echo "@modules"
    grep -E '(^|/)CMakeLists\.txt$' <<<"$files" | tr '\n' '\0' |
      xargs -0 -r grep -lE 'ov_add_(library|stand_in)\(' 2>/dev/null | sed -e 's|/\{0,1\}CMakeLists\.txt$||' || true
    echo "@targets"
    grep -E '(^|/)CMakeLists\.txt$' <<<"$files" | tr '\n' '\0' |
      xargs -0 -r grep -hoE '(ov_add_library|ov_add_tool|add_executable)\([A-Za-z0-9_]+( ALIAS [A-Za-z0-9_:]+)?' 2>/dev/null |
      sed -e 's/^[^(]*(//; s/ ALIAS / /' | tr ' ' '\n' || true
    if [ -f cmake/OvServices.cmake ]; then
      sed -n 's/^[[:space:]]*ov_service(\([A-Za-z0-9_]*\).*/\1/p' cmake/OvServices.cmake
    fi
    echo "@files"
    echo "$files"
    echo "@desc"
    grep -vE '^[[:space:]]*(#|$|@owns)' "$desc" || true
  } | awk -v desc="$desc" "$PATHS_AWK"'
function isFolder(path) {
  sub(/\/$/, "", path)
  return path in folder
}
# A path that exists, read from the top or from the module folder; "" for none.
function findPath(m, path,   p) {
  p = path
  sub(/\/$/, "", p)
  if ((p in isFile) || (p in folder))
    return p
  if (((m "/" p) in isFile) || ((m "/" p) in folder))
    return m "/" p
  return ""
}
# A file name: a file of the module, directly in a folder above it, or
# directly in a folder that the cell names; "" for none.
function findFile(m, name, named,   n, i, j, list, f, d, dirs, k) {
  n = split(filesOfBase[name], list, SUBSEP)
  for (i = 1; i <= n; ++i) {
    f = list[i]
    if (f == "")
      continue
    if (fileModule[f] == m)
      return f
    d = dirOf(f)
    if (index(m "/", d "/") == 1)
      return f
    k = split(named, dirs, SUBSEP)
    for (j = 1; j <= k; ++j)
      if (dirs[j] != "" && d == dirs[j])
        return f
  }
  return ""
}
# The names a header declares, as " name name ...", without comments and strings.
function namesOf(h,   line, text, inComment, s, e, seen) {
  if (h in names)
    return names[h]
  text = " "
  inComment = 0
  split("", seen)
  while ((getline line < h) > 0) {
    if (inComment) {
      e = index(line, "*/")
      if (!e)
        continue
      line = substr(line, e + 2)
      inComment = 0
    }
    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", line)
    s = index(line, "/*")
    if (s) {
      line = substr(line, 1, s - 1)
      inComment = 1
    }
    sub(/\/\/.*/, "", line)
    gsub(/"([^"\\]|\\.)*"/, " ", line)
    gsub(/\047([^\047\\]|\\.)*\047/, " ", line)
    while (match(line, /[A-Za-z_][A-Za-z0-9_]*/)) {
      s = substr(line, RSTART, RLENGTH)
      if (!(s in seen)) {
        seen[s] = 1
        text = text s " "
      }
      line = substr(line, RSTART + RLENGTH)
    }
  }
  close(h)
  names[h] = text
  return text
}
function problem(m, span, why) {
  print desc ": " m ": `" span "` " why
}
# One cell: its paths and file names first (the folders and headers it names),
# then its names.
function checkCell(m, kind, cell,   s, n, spans, i, w, p, named, headers, hs, k, j, found) {
  n = 0
  s = cell
  while (match(s, /`[^`]+`/)) {
    spans[++n] = substr(s, RSTART + 1, RLENGTH - 2)
    s = substr(s, RSTART + RLENGTH)
  }
  named = ""
  headers = publicHeaders[m]
  for (i = 1; i <= n; ++i) {
    w = spans[i]
    if (w ~ /^Ov::/) {
      if (!(w in isTarget))
        problem(m, w, "is no library: no ov_add_library makes it")
      spans[i] = ""
    } else if (index(w, "/")) {
      p = findPath(m, w)
      if (p == "")
        problem(m, w, "is no file or folder, from the top or from " m)
      else if (isFolder(p)) {
        named = named SUBSEP p
        headers = headers headersIn[p]
      }
      else
        headers = headers SUBSEP p
      spans[i] = ""
    }
  }
  for (i = 1; i <= n; ++i) {
    w = spans[i]
    if (w == "" || w !~ /\.[A-Za-z]+$/ || w ~ /[*…]/)
      continue
    p = findFile(m, w, named)
    if (p == "")
      problem(m, w, "is no file of " m ", of a folder above it or of a folder the cell names")
    else
      headers = headers SUBSEP p
    spans[i] = ""
  }
  for (i = 1; i <= n; ++i) {
    w = spans[i]
    if (w == "")
      continue
    sub(/(\*|…)$/, "", w)
    sub(/.*::/, "", w)
    if (w !~ /^[A-Za-z_][A-Za-z0-9_]*$/) {
      problem(m, spans[i], "is neither a name, nor a file, nor a folder")
      continue
    }
    if (kind == "file") {
      if (!((m SUBSEP w) in filePrefix) && !startsAFile(m, w))
        problem(m, spans[i], "starts the name of no file of " m)
      continue
    }
    if (w in isTarget)
      continue
    found = 0
    k = split(headers, hs, SUBSEP)
    for (j = 1; j <= k && !found; ++j)
      if (hs[j] != "" && index(namesOf(hs[j]), " " w))
        found = 1
    if (!found)
      problem(m, spans[i], "starts no name that a public header of " m " or a header the cell names declares")
  }
}
function startsAFile(m, w,   f) {
  for (f in fileModule)
    if (fileModule[f] == m && index(baseOf(f), w) == 1) {
      filePrefix[m SUBSEP w] = 1
      return 1
    }
  return 0
}
/^@(modules|targets|files|desc)$/ { section = $0; next }
$0 == "" { next }
section == "@modules" {
  isModule[$0] = 1
  if ($0 ~ /\/StandIn$/)
    isModule[dirOf($0)] = 1
  next
}
section == "@targets" { isTarget[$0] = 1; next }
section == "@files" {
  isFile[$0] = 1
  filesOfBase[baseOf($0)] = filesOfBase[baseOf($0)] SUBSEP $0
  if ($0 ~ /\.(h|hpp|inl)$/)
    headersIn[dirOf($0)] = headersIn[dirOf($0)] SUBSEP $0
  for (d = dirOf($0); d != "" && !(d in folder); d = dirOf(d))
    folder[d] = 1
  next
}
section == "@desc" {
  line[++lines] = $0
  next
}
END {
  for (f in isFile) {
    if (f ~ /^(Tests|bench)\//)
      continue
    m = moduleOf(f)
    if (m == "")
      continue
    fileModule[f] = m
    if (f ~ /\.(h|hpp|inl)$/ && substr(f, length(m) + 2) !~ /(^|\/)(Private|StandIn)\//)
      publicHeaders[m] = publicHeaders[m] SUBSEP f
  }
  for (i = 1; i <= lines; ++i) {
    if (split(line[i], cells, "|") != 3)
      continue
    m = cells[1]
    gsub(/^[ \t]+|[ \t]+$/, "", m)
    if (!(m in isModule))
      continue
    checkCell(m, "api", cells[2])
    checkCell(m, "file", cells[3])
  }
}'
}

{
  echo "@os $OS_PLACES"
  echo "@standard"
  tr -s ' \n' '\n\n' <<<"$STANDARD"
  echo "@thirdparty"
  echo "$THIRD_PARTY"
  echo "@modules"
  grep -E '(^|/)CMakeLists\.txt$' <<<"$files" | tr '\n' '\0' |
    xargs -0 -r grep -lE 'ov_add_(library|stand_in)\(' 2>/dev/null | sed -e 's|/\{0,1\}CMakeLists\.txt$||' || true
  echo "@layers"
  echo "$LAYERS"
  echo "@inner"
  if [ -f Tools/CheckWalls/InnerLayers.txt ]; then
    sed -e 's/#.*//' Tools/CheckWalls/InnerLayers.txt
  fi
  if [ $mode = layers ]; then exit 0; fi
  echo "@exceptions"
  if [ -f Tools/CheckWalls/LayerExceptions.txt ]; then
    sed -e 's/#.*//' Tools/CheckWalls/LayerExceptions.txt
  fi
  echo "@doc"
  if [ -f docs/ARCHITECTURE.md ]; then
    "$here/ModuleTable.sh" --check "$top" 2>&1 || true
  fi
  echo "@prose"
  if [ -f docs/ARCHITECTURE.md ]; then
    proseCells
  fi
  echo "@cycleexceptions"
  if [ -f Tools/CheckWalls/CycleExceptions.txt ]; then
    sed -e 's/#.*//' Tools/CheckWalls/CycleExceptions.txt
  fi
  echo "@files"
  echo "$sources"
  echo "@includes"
  tr '\n' '\0' <<<"$sources" | xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true
  echo "@standins"
  tr '\n' '\0' <<<"$sources" | xargs -0 -r grep -Hn 'StandIn' || true
  echo "@uimsg"
  # Sorted, so that the first name of an id is the same in every tree.
  sort <<<"$sources" | tr '\n' '\0' | xargs -0 -r grep -HnE '0[xX]1000[0-9A-Fa-f]{4}' || true
} | awk -v mode=$mode "$PATHS_AWK"'
function globToRegex(glob,   r) {
  r = glob
  gsub(/\./, "\\.", r)
  gsub(/\*/, ".*", r)
  return "^" r "$"
}
function under(path, place) {
  return path == place || index(path, place "/") == 1
}
function inTestsToolsBench(file) {
  return under(file, "Tests") || under(file, "Tools") || under(file, "bench")
}
# What a path counts as for the inner layers and the cycles: its module, or
# itself outside any.
function unitOf(path,   m) {
  m = moduleOf(path)
  return m == "" ? path : m
}
# The longest inner-layer prefix that holds a unit; "" for none.
function innerPrefixOf(unit,   best, p) {
  if (unit in innerCache)
    return innerCache[unit]
  best = ""
  for (p in innerOfPrefix)
    if (under(unit, p) && length(p) > length(best))
      best = p
  innerCache[unit] = best
  return best
}
function innerLayerName(unit,   p) {
  p = innerPrefixOf(unit)
  return p == "" ? "-" : innerName[innerOfPrefix[p]]
}
# The module whose own code or tests file is; "" for none.
function ownerOf(file,   name, best, key, m, s, stem) {
  if (file in ownerCache)
    return ownerCache[file]
  best = ""
  key = ""
  if (index(file, "Tests/Fuzz/") == 1) {
    name = baseOf(file)
    sub(/Fuzz\.[a-z]+$/, "", name)
    stem = ""
    for (s in sourceOfStem)
      if (index(name, s) == 1 && length(s) > length(stem))
        stem = s
    if (stem != "")
      best = moduleOf(sourceOfStem[stem])
  } else if (index(file, "Tests/") == 1) {
    name = substr(file, 7)
    for (m in isModule) {
      s = m
      gsub(/\/Linux\//, "/", s)
      sub(/\/Linux$/, "", s)
      if (index(name, s "/") == 1 && length(s) > length(key)) {
        key = s
        best = m
      }
    }
  } else if (index(file, "bench/") == 1) {
    name = baseOf(file)
    for (m in isModule) {
      s = m
      gsub(/\//, "", s)
      if (index(name, s) == 1 && length(s) > length(key)) {
        key = s
        best = m
      }
    }
  } else {
    best = moduleOf(file)
  }
  ownerCache[file] = best
  return best
}
# The layer of a path: the line of LAYERS its top folder is on, -1 for none.
function layerOf(path,   top) {
  top = path
  sub(/\/.*/, "", top)
  return (top in layerOfTop) ? layerOfTop[top] : -1
}
# Breaches are printed after the table of layers, in the order found.
function breach(where, text) {
  report = report where ": " text "\n"
  ++breaches
}
# The files that a quoted include of name from file may mean, into found[].
function resolve(file, name,   dir, n, i, list, count) {
  split("", found)
  dir = dirOf(file)
  if ((dir == "" ? name : dir "/" name) in isFile) {
    found[1] = dir == "" ? name : dir "/" name
    return 1
  }
  if (name in isFile) {
    found[1] = name
    return 1
  }
  if (("Tests/" name) in isFile) {
    found[1] = "Tests/" name
    return 1
  }
  # Through a private include folder: every file that ends so.
  count = 0
  n = split(filesOfBase[baseOf(name)], list, SUBSEP)
  for (i = 1; i <= n; ++i)
    if (list[i] != "" && substr(list[i], length(list[i]) - length(name)) == "/" name)
      found[++count] = list[i]
  return count
}
# An include that a line of the exceptions file allows; the line is then in use.
function allowed(file, p) {
  if (!((file " " p) in isException))
    return 0
  usedException[file " " p] = 1
  return 1
}
# The inner layers, the peers and the order, for an include of p from file of one top layer.
function checkInner(file, where, p,   fp, pp, fl, pl) {
  fp = innerPrefixOf(unitOf(file))
  pp = innerPrefixOf(unitOf(p))
  if (fp == "" || pp == "" || fp == pp)
    return
  fl = innerOfPrefix[fp]
  pl = innerOfPrefix[pp]
  if (innerTop[fl] != innerTop[pl])
    return
  if (innerRank[pl] > innerRank[fl] && !allowed(file, p))
    breach(where, "includes " p ", an inner layer above its own (" innerName[fl] " < " innerName[pl] \
           "): the inner layers of " innerTop[fl] " are " innerNames[innerTop[fl]])
  else if (pl == fl && innerPeers[fl] && !allowed(file, p))
    breach(where, "includes " p ", of " pp ": the " innerName[fl] " " fp " and " pp " never include one another")
  else if (pl == fl && innerOrdered[fl] && innerPos[pp] > innerPos[fp] && !allowed(file, p))
    breach(where, "includes " p ", of " pp ", which stands after " fp " in the order of the " innerName[fl] \
           " (Tools/CheckWalls/InnerLayers.txt)")
}
# An include from one module to another is an edge of the module graph; the
# first include line of each edge is kept to show where a cycle closes.
function addEdge(file, where, p,   fm, pm) {
  fm = moduleOf(file)
  pm = moduleOf(p)
  if (fm == "" || pm == "" || fm == pm || inTestsToolsBench(file))
    return
  if ((fm SUBSEP pm) in edgeSite)
    return
  edgeSite[fm SUBSEP pm] = where " includes " p
  edges[fm] = edges[fm] SUBSEP pm
}
function checkQuoted(file, where, name,   n, i, p, owner, own) {
  n = resolve(file, name)
  # A name that the private folders of several modules hold means the one of the including module.
  own = 0
  if (n > 1)
    for (i = 1; i <= n; ++i)
      if (moduleOf(found[i]) == moduleOf(file))
        own = i
  for (i = 1; i <= n; ++i) {
    p = found[i]
    if (!inTestsToolsBench(file) && layerOf(file) >= 0 && layerOf(p) > layerOf(file) && !allowed(file, p))
      breach(where, "includes " p ", a layer above its own: the layers are " layerNames)
    if (!own || own == i) {
      addEdge(file, where, p)
      if (!inTestsToolsBench(file) && layerOf(file) >= 0 && layerOf(file) == layerOf(p))
        checkInner(file, where, p)
    }
    if (p !~ /(^|\/)Private\//)
      continue
    owner = moduleOf(p)
    if (owner != ownerOf(file) && !allowed(file, p))
      breach(where, "includes " p ", private to " (owner == "" ? "no module" : owner))
  }
}
function checkSystem(file, where, name,   r, j, k, n, m, pats, places) {
  if (name in isStandard)
    return
  for (r = 1; r <= rows; ++r) {
    n = split(rowHeaders[r], pats, " ")
    for (j = 1; j <= n; ++j) {
      if (name !~ globToRegex(pats[j]))
        continue
      if (inTestsToolsBench(file))
        return
      m = split(rowPlaces[r], places, " ")
      for (k = 1; k <= m; ++k)
        if (under(file, places[k]))
          return
      breach(where, "<" name "> is a third-party header: only " \
             (m ? rowPlaces[r] : "Tests/, Tools/ and bench/ while its wrapper is not built"))
      return
    }
  }
  if (inTestsToolsBench(file))
    return
  m = split(osPlaces, places, " ")
  for (k = 1; k <= m; ++k)
    if (under(file, places[k]))
      return
  breach(where, "<" name "> is an OS header: only " osPlaces)
}
/^@/ {
  section = $1
  if (section == "@os")
    osPlaces = substr($0, 5)
  next
}
$0 == "" { next }
section == "@standard" { isStandard[$0] = 1; next }
section == "@thirdparty" {
  if (index($0, "|")) {
    ++rows
    rowHeaders[rows] = substr($0, 1, index($0, "|") - 1)
    rowPlaces[rows] = substr($0, index($0, "|") + 1)
    gsub(/^ +| +$/, "", rowPlaces[rows])
  }
  next
}
section == "@modules" {
  isModule[$0] = 1
  if ($0 ~ /\/StandIn$/)
    isModule[dirOf($0)] = 1
  next
}
section == "@layers" {
  n = split($0, tops, " ")
  for (i = 1; i <= n; ++i)
    layerOfTop[tops[i]] = layers
  layerNames = layerNames (layers ? " < " : "") $0
  ++layers
  next
}
# <name> [peers|ordered] <prefix>...: one inner layer, bottom up within its top folder.
section == "@inner" {
  if (NF < 2)
    next
  ++inners
  innerName[inners] = $1
  i = 2
  if ($2 == "peers" || $2 == "ordered") {
    if ($2 == "peers")
      innerPeers[inners] = 1
    else
      innerOrdered[inners] = 1
    ++i
  }
  for (; i <= NF; ++i) {
    innerOfPrefix[$i] = inners
    innerPos[$i] = i
    t = $i
    sub(/\/.*/, "", t)
  }
  innerTop[inners] = t
  innerRank[inners] = ++innerCount[t]
  innerNames[t] = innerNames[t] (innerCount[t] > 1 ? " < " : "") $1
  next
}
section == "@exceptions" {
  if (NF >= 2 && !(($1 " " $2) in isException)) {
    isException[$1 " " $2] = 1
    exceptionAt[++exceptions] = $1 " " $2
  }
  next
}
# The module table check: its notes, and its breaches when it fails.
section == "@doc" {
  if ($0 ~ /^note: /)
    notes = notes $0 "\n"
  else {
    report = report $0 "\n"
    ++breaches
  }
  next
}
# The prose cells of the module table: one breach a line.
section == "@prose" {
  report = report $0 "\n"
  ++breaches
  next
}
section == "@cycleexceptions" {
  if (NF < 2)
    next
  ++cycleExceptions
  cycleException[cycleExceptions] = " "
  for (i = 1; i <= NF; ++i)
    cycleException[cycleExceptions] = cycleException[cycleExceptions] $i " "
  next
}
section == "@files" {
  isFile[$0] = 1
  filesOfBase[baseOf($0)] = filesOfBase[baseOf($0)] SUBSEP $0
  # Source file names of the modules, which the fuzz targets are named after.
  if ($0 ~ /\.(c|cc|cpp)$/ && $0 !~ /^(Tests|Tools|bench)\//) {
    s = baseOf($0)
    sub(/\.[a-z]+$/, "", s)
    sourceOfStem[s] = $0
  }
  next
}
section == "@includes" {
  # file:line:#include ...
  c1 = index($0, ":")
  file = substr($0, 1, c1 - 1)
  rest = substr($0, c1 + 1)
  c2 = index(rest, ":")
  where = file ":" substr(rest, 1, c2 - 1)
  text = substr(rest, c2 + 1)
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
  opening = substr(text, 1, 1)
  closing = opening == "<" ? ">" : "\""
  name = substr(text, 2)
  if (!index(name, closing))
    next
  name = substr(name, 1, index(name, closing) - 1)
  if (opening == "<" && !(name in isFile) && !(("Tests/" name) in isFile))
    checkSystem(file, where, name)
  else
    checkQuoted(file, where, name)
  next
}
section == "@standins" {
  # file:line:text; the StandIn folders and the test and tool trees may name them.
  c1 = index($0, ":")
  file = substr($0, 1, c1 - 1)
  if (inTestsToolsBench(file) || file ~ /(^|\/)StandIn\//)
    next
  rest = substr($0, c1 + 1)
  c2 = index(rest, ":")
  text = substr(rest, c2 + 1)
  sub(/\/\/.*/, "", text)
  gsub(/"([^"\\]|\\.)*"/, "", text)
  if (match(text, /[A-Za-z0-9_]*StandIn[A-Za-z0-9_]*/))
    breach(file ":" substr(rest, 1, c2 - 1), "names " substr(text, RSTART, RLENGTH) \
           ": a stand-in lives in <module>/StandIn, never in a real library")
  next
}
# The UI message ids of one line: each 0x1000XXXX that is a whole number (a
# u suffix allowed) and not 0x10000000, upper case, into uiIds[1..]; their count.
function uiMsgIds(text,   n, c, before, after) {
  n = 0
  split("", uiIds)
  while (match(text, /0[xX]1000[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]/)) {
    before = RSTART > 1 ? substr(text, RSTART - 1, 1) : ""
    after = substr(text, RSTART + RLENGTH)
    sub(/^[uU]/, "", after)
    c = toupper(substr(text, RSTART + 2, 8))
    if (before !~ /[0-9A-Za-z_.]/ && substr(after, 1, 1) !~ /[0-9A-Za-z_]/ && c != "10000000")
      uiIds[++n] = c
    text = substr(text, RSTART + RLENGTH)
  }
  return n
}
# The name a header line gives a UI message id, or "" when the line names none.
function uiMsgName(file, text,   t) {
  if (file !~ /\.(h|hpp|inl)$/ || inTestsToolsBench(file))
    return ""
  t = text
  if (match(t, /^[ \t]*#[ \t]*define[ \t]+[A-Z][A-Z0-9_]*[ \t]+0[xX]1000[0-9A-Fa-f]+[uU]?([ \t]|$)/)) {
    sub(/^[ \t]*#[ \t]*define[ \t]+/, "", t)
    sub(/[ \t].*/, "", t)
    return t
  }
  if (t !~ /^[ \t]*((constexpr|const|static|inline)[ \t]+)*([A-Za-z_][A-Za-z0-9_:]*[ \t]+)?[A-Z][A-Z0-9_]*[ \t]*=[ \t]*0[xX]1000[0-9A-Fa-f]+[uU]?[ \t]*[,;]/)
    return ""
  sub(/[ \t]*=.*/, "", t)
  sub(/.*[ \t]/, "", t)
  return t
}
function checkUiMsg(file, where, text,   n, name, i) {
  n = uiMsgIds(text)
  if (!n)
    return
  name = n == 1 ? uiMsgName(file, text) : ""
  if (name == "") {
    for (i = 1; i <= n; ++i)
      breach(where, "UI message 0x" uiIds[i] " as a number: use the name its header gives it")
    return
  }
  if (uiIds[1] in uiMsgNamedAt)
    breach(where, name " names UI message 0x" uiIds[1] " again: " uiMsgNamedAt[uiIds[1]] " names it")
  else
    uiMsgNamedAt[uiIds[1]] = name " (" where ")"
}
section == "@uimsg" {
  c1 = index($0, ":")
  file = substr($0, 1, c1 - 1)
  rest = substr($0, c1 + 1)
  c2 = index(rest, ":")
  checkUiMsg(file, file ":" substr(rest, 1, c2 - 1), substr(rest, c2 + 1))
  next
}
function topOf(path) {
  sub(/\/.*/, "", path)
  return path
}
# Where a module sorts: by layer, then inner layer, then name.
function sortKey(m,   t, p) {
  t = topOf(m)
  p = innerPrefixOf(m)
  return sprintf("%03d %03d %s", (t in layerOfTop) ? layerOfTop[t] : layers, p == "" ? 0 : innerRank[innerOfPrefix[p]], m)
}
# The modules bottom up, into mods[1..].
function sortModules(   m, n, i, key) {
  n = 0
  for (m in isModule) {
    if (m ~ /\/StandIn$/)
      continue
    key = sortKey(m)
    for (i = ++n; i > 1 && sortKey(mods[i - 1]) > key; --i)
      mods[i] = mods[i - 1]
    mods[i] = m
  }
  return n
}
function layerTitle(m,   p) {
  p = innerPrefixOf(m)
  return p == "" ? topOf(m) : topOf(m) " " innerName[innerOfPrefix[p]] (innerPeers[innerOfPrefix[p]] ? " (peers)" : "")
}
# One line per layer, bottom up, with its modules.
function printLayers(n,   i, line) {
  print "layers, bottom up:"
  for (i = 1; i <= n; ++i) {
    if (i > 1 && layerTitle(mods[i]) != layerTitle(mods[i - 1])) {
      print line
      line = ""
    }
    if (line == "")
      line = "  " layerTitle(mods[i]) ":"
    line = line " " mods[i]
  }
  if (line != "")
    print line
}
# The strongly connected components (Tarjan) of the module graph: sccOf[module].
function connect(v,   list, n, i, w) {
  order[v] = low[v] = ++visits
  stack[++depth] = v
  onStack[v] = 1
  n = split(edges[v], list, SUBSEP)
  for (i = 1; i <= n; ++i) {
    w = list[i]
    if (w == "")
      continue
    if (!(w in order)) {
      connect(w)
      if (low[w] < low[v])
        low[v] = low[w]
    } else if (onStack[w] && order[w] < low[v]) {
      low[v] = order[w]
    }
  }
  if (low[v] == order[v]) {
    ++components
    do {
      w = stack[depth--]
      onStack[w] = 0
      sccOf[w] = components
      ++sccSize[components]
    } while (w != v)
  }
}
# Each cycle once: its modules and the include line of every edge inside it.
function checkCycles(n,   i, j, c, members, allowedBy, e, done) {
  for (i = 1; i <= n; ++i)
    if (!(mods[i] in order))
      connect(mods[i])
  for (i = 1; i <= n; ++i) {
    c = sccOf[mods[i]]
    if (sccSize[c] < 2 || (c in done))
      continue
    done[c] = 1
    members = ""
    for (j = 1; j <= n; ++j)
      if (sccOf[mods[j]] == c)
        members = members " " mods[j]
    allowedBy = 0
    for (e = 1; e <= cycleExceptions && !allowedBy; ++e) {
      allowedBy = e
      for (j = 1; j <= n; ++j)
        if (sccOf[mods[j]] == c && !index(cycleException[e], " " mods[j] " "))
          allowedBy = 0
    }
    if (allowedBy) {
      usedCycleException[allowedBy] = 1
      continue
    }
    breach("cycle", "these " sccSize[c] " modules include one another:" members)
    for (j = 1; j <= n; ++j)
      if (sccOf[mods[j]] == c)
        printEdges(mods[j], c)
  }
}
function printEdges(v, c,   list, k, i) {
  k = split(edges[v], list, SUBSEP)
  for (i = 1; i <= k; ++i)
    if (list[i] != "" && sccOf[list[i]] == c)
      report = report "    " v " -> " list[i] ": " edgeSite[v SUBSEP list[i]] "\n"
}
END {
  count = sortModules()
  if (mode == "layers") {
    for (i = 1; i <= count; ++i)
      print mods[i] " " topOf(mods[i]) " " innerLayerName(mods[i])
    exit 0
  }
  printLayers(count)
  checkCycles(count)
  for (f in isFile)
    if (f ~ /StandIn[^\/]*$/ && f !~ /(^|\/)StandIn\// && !inTestsToolsBench(f))
      breach(f, "a stand-in source outside a StandIn folder")
  printf "%s%s", report, notes
  for (e = 1; e <= exceptions; ++e)
    if (!(exceptionAt[e] in usedException))
      print "note: Tools/CheckWalls/LayerExceptions.txt: \"" exceptionAt[e] "\" allows nothing now: delete the line"
  for (e = 1; e <= cycleExceptions; ++e)
    if (!usedCycleException[e])
      print "note: Tools/CheckWalls/CycleExceptions.txt:" cycleException[e] "is no cycle now: delete the line"
  if (breaches) {
    print breaches " breach(es) of the module walls; the rules are in Tools/CheckWalls/CheckWalls.sh"
    exit 1
  }
  print "walls: no breach"
}'
