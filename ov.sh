#!/usr/bin/env bash
# Orvane client: install build dependencies, build, run, and test.
#   ./ov.sh deps    install the Debian 12 packages the build and the tests need
#   ./ov.sh run     build a Release build and start the client; without a server option, against
#                   the loopback auth and game server (OvServerPeer) and the loopback portal
#                   (OvPortalPeer) on 127.0.0.1, logging in as the demo account of
#                   $XDG_DATA_HOME/Orvane/DemoAccount.txt (written on first run), and without
#                   -filesrv against the loopback file server (OvFileServerPeer) serving the
#                   synthetic data set, written on first run under $XDG_DATA_HOME/Orvane/DataSet
#                   (./ov.sh run -help lists the client's options, and starts nothing)
#   ./ov.sh tools   build the tool programs docs/TOOLS.md shows (model writer and viewer, sound player)
#   ./ov.sh test    build and run every test: Release with g++, then clang with ASan+UBSan for the
#                   tests and the fuzz targets
#   OV_JOBS=N limits the parallel compile, sanitizer test and fuzz jobs (default: the core count);
#             the Release tests run 2N at a time, as most of them wait
#   OV_RUN_FROM=<folder> makes run and tools take the programs in <folder>/bin as they are, build
#             nothing, and keep the demo's client in <folder>/demo: the tests that run ov.sh set it,
#             as a build started from within a test run would race the build of the tree it tests
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
# shellcheck source=Tools/Fuzz/FuzzRun.sh
. Tools/Fuzz/FuzzRun.sh
# The Release tree that run and tools build and start programs from.
rel=${OV_RUN_FROM:-build/release}
jobs=${OV_JOBS:-$(nproc)}
test_jobs=$((jobs * 2))

packages=(
  build-essential cmake ninja-build ccache clang-14 libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libssl-dev openssl libcurl4-openssl-dev libxml2-dev
  libsquish-dev
  libsdl2-dev
  libfreetype-dev fonts-dejavu-core
  xvfb xauth libxtst-dev
  iproute2 iputils-tracepath
  libjpeg62-turbo-dev imagemagick netpbm libstb-dev
  libturbojpeg0-dev
  libicu-dev
  libsqlite3-dev
  libeigen3-dev
  libmeshoptimizer-dev
  libegl-dev libgles-dev glslang-tools
  libmpg123-dev lame sox
  libopenal-dev
  librecast-dev
)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

timed() { # phase name, command...: runs the command and prints how long it took
  local phase=$1 start rc=0 ms; shift
  start=$(now_ms)
  "$@" || rc=$?
  ms=$(($(now_ms) - start))
  printf 'time: %s %d.%d s\n' "$phase" $((ms / 1000)) $((ms % 1000 / 100))
  return $rc
}

deps() { # elevates itself through sudo only when it is not root and a package is missing
  local missing=() installed p
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
  for p in "${packages[@]}"; do
    grep -qx "$p install ok installed" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "ov.sh deps: missing packages: ${missing[*]}; run it as root, or install sudo" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}

build() { # dir, extra cmake args...: configures and builds every target
  configure "$@" && ninja -C "$1" -j"$jobs"
}

has_server_option() { # args...: whether the player named a server (-authsrv, -portal)
  local a
  for a in "$@"; do
    case "${a,,}" in
      [-/]authsrv | [-/]authsrv[:=]* | [-/]portal | [-/]portal[:=]*) return 0 ;;
    esac
  done
  return 1
}

has_file_server_option() { # args...: whether the player named a file server (-filesrv)
  local a
  for a in "$@"; do
    case "${a,,}" in
      [-/]filesrv | [-/]filesrv[:=]*) return 0 ;;
    esac
  done
  return 1
}

start_peer() { # kind, command...: starts a loopback peer that serves until its standard input closes and
               # whose first line is "<kind> <address>"; sets peer_pid, peer_in (its input) and peer_addr
  local kind=$1 tmp said i
  shift
  tmp=$(mktemp -d)
  mkfifo "$tmp/in"
  : >"$tmp/out"
  "$@" <"$tmp/in" >"$tmp/out" &
  peer_pid=$!
  exec {peer_in}>"$tmp/in"
  peer_addr=
  for ((i = 0; i < 100; ++i)); do
    if read -r said peer_addr <"$tmp/out" && [ "$said" = "$kind" ]; then break; fi
    peer_addr=
    kill -0 "$peer_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -rf "$tmp"
  [ -n "$peer_addr" ]
}

start_file_server() { # folder: starts the loopback file server; sets files_pid, files_in, files_addr
  local peer_pid peer_in peer_addr
  start_peer file "$rel/bin/OvFileServerPeer" "$1" || return 1
  files_pid=$peer_pid files_in=$peer_in files_addr=$peer_addr
}

start_portal() { # account file: starts the loopback portal; sets portal_pid, portal_in, portal_addr
  local peer_pid peer_in peer_addr
  start_peer portal "$rel/bin/OvPortalPeer" -account "$1" || return 1
  portal_pid=$peer_pid portal_in=$peer_in portal_addr=$peer_addr
}

demo_guid() { # a random GUID in text form
  local h
  h=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F)
  echo "${h:0:8}-${h:8:4}-${h:12:4}-${h:16:4}-${h:20:12}"
}

demo_account() { # prints the demo account file of the loopback peers, written private on first use
  local dir file
  dir=${XDG_DATA_HOME:-$HOME/.local/share}/Orvane
  file=$dir/DemoAccount.txt
  if [ ! -f "$file" ]; then
    # Fresh secrets for each user's demo, never a password built into the tree.
    (umask 077 && mkdir -p "$dir" && cat >"$file.new" <<END && mv -f "$file.new" "$file")
# The local demo's account, read by the loopback portal (OvPortalPeer) and the
# loopback auth server (OvServerPeer). Edit it to try other accounts:
# "second factor" takes None, SMS, Smartphone, Vasco, Email or Totp, with an
# "otp" line for the one-time password.
email = demo@orvane.example
password = $(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
alias = Demo
user id = $(demo_guid)
token = $(demo_guid)
second factor = None
character = Aria Quill
character = Tobin Reed
character slots = 2
END
  fi
  echo "$file"
}

demo_account_value() { # file, key: the value of the account file's key
  sed -n "s/^[[:space:]]*$2[[:space:]]*=[[:space:]]*//p" "$1" | sed 's/[[:space:]]*$//' | head -n 1
}

demo=$rel/demo

demo_program() { # the client in a folder of its own: its archive, log and update files stay out of bin/, where the tests run
  (umask 077 && mkdir -p "$demo")
  cp "$rel/bin/Ov" "$demo/Ov.new"
  mv -f "$demo/Ov.new" "$demo/Ov"
}

demo_settings() { # [CA file]: prints a settings folder of the demo's own that records its client as the installed
                  # program and trusts the loopback portal's test CA
  local config path settings key='Software\\Quillfen\\Orvane' own='Software\\Quillfen\\Settings'
  config=$(realpath "$demo")/config
  path=$(realpath "$demo/Ov")
  settings=$config/Orvane/Settings
  [ -f "$settings" ] || (umask 077 && mkdir -p "$config/Orvane" &&
    printf 'K\t%s\nS\t%s\tPath\t%s\n' "$key" "$key" "${path//\\/\\\\}" >"$settings")
  if [ -n "${1:-}" ]; then
    # The client reads a value only under a key that has a line of its own.
    (umask 077 && { grep -v $'^S\t[^\t]*\tPortalCaFile\t' "$settings" | grep -v -x -F $'K\t'"$own" || true
      printf 'K\t%s\nS\t%s\tPortalCaFile\t%s\n' "$own" "$own" "${1//\\/\\\\}"; } >"$settings.new" &&
      mv -f "$settings.new" "$settings")
  fi
  echo "$config"
}

build_for_run() { # targets...: builds what the run needs in the Release tree, configured only once
  local dir=$rel target
  if [ -n "${OV_RUN_FROM:-}" ]; then
    for target in "$@"; do
      if [ ! -x "$dir/bin/$target" ]; then
        echo "ov.sh: $dir/bin/$target is not built (OV_RUN_FROM builds nothing)" >&2
        return 1
      fi
    done
    return 0
  fi
  if [ ! -f "$dir/build.ninja" ]; then
    echo "ov.sh: configuring the Release build in $dir (once, about 10 s)" >&2
    configure "$dir" -DCMAKE_BUILD_TYPE=Release
  fi
  # Ninja configures again by itself when a CMake file changed. What it will do is counted from
  # its dry run; how long that takes depends on the machine and the compiler cache (README.md).
  local plan steps files
  plan=$(ninja -C "$dir" -n "$@" 2>/dev/null || true)
  steps=$(grep -c '^\[[0-9]*/[0-9]*\]' <<<"$plan" || true)
  files=$(grep -c '^\[[0-9]*/[0-9]*\] Building' <<<"$plan" || true)
  if [ "$files" -gt 20 ]; then
    echo "ov.sh: building $*: $files files to compile ($steps steps) with $jobs jobs" >&2
  fi
  # Its progress is for the terminal; the standard output is the programs' own (the option list).
  ninja -C "$dir" -j"$jobs" "$@" >&2
}

asks_for_help() { # args...: whether an argument asks for the option list (-help, --help, -?, /help, /?)
  local a
  for a in "$@"; do
    case "${a,,}" in
      -help | --help | /help | -\? | /\?) return 0 ;;
    esac
  done
  return 1
}

run() { # without a server option, against the loopback auth and game server and portal on 127.0.0.1
  if asks_for_help "$@"; then
    # The list is the client's own; nothing else is built or started for it.
    build_for_run Ov
    echo "usage: ./ov.sh run [options]: the client against local servers, or those the options name"
    "$rel/bin/Ov" -help
    return
  fi
  if has_server_option "$@"; then
    build_for_run Ov
    demo_program
    echo "Ov runs until Ctrl+C (-exit quits at once; -log writes $demo/Ov.log)" >&2
    exec "$demo/Ov" "$@"
  fi
  local files_args=() files_pid= files_in= files_addr= dataset=
  local portal_pid= portal_in= portal_addr= account
  if has_file_server_option "$@"; then
    build_for_run Ov OvServerPeer OvPortalPeer
  else
    build_for_run Ov OvServerPeer OvPortalPeer OvDataSet OvFileServerPeer
    dataset=${XDG_DATA_HOME:-$HOME/.local/share}/Orvane/DataSet
    # Written again by a rebuilt writer, which gives the program the id that this build's client
    # takes as its own (so that the client does not replace itself).
    if [ ! -f "$dataset/DataSet.bin" ] || [ "$rel/bin/OvDataSet" -nt "$dataset/DataSet.bin" ]; then
      echo "ov.sh: writing the demo data set into $dataset (about 40 s of one core; again only" \
        "when its writer changed)" >&2
      (umask 077 && mkdir -p "$dataset")
      "$rel/bin/OvDataSet" "$dataset" -manifest 0 >/dev/null
    fi
  fi
  demo_program
  if [ -n "$dataset" ]; then
    if ! start_file_server "$dataset"; then
      echo "ov.sh run: the loopback file server did not start" >&2
      return 1
    fi
    files_args=(-filesrv "$files_addr")
  fi
  # The auth server and the portal take the demo account's login only.
  account=$(demo_account)
  # The peer serves until its standard input closes; its first line names the auth address.
  local kind auth rc=0
  # The client reaches game servers on its file servers' port: the game
  # server listens there at a loopback address of its own.
  local game_args=()
  [ -n "$files_addr" ] && game_args=(-game-host 127.0.0.2 0 "${files_addr##*:}")
  # The game server plays the demo world's maps (their NPCs walk on real time), on the grounds of
  # the data set the file server serves.
  [ -n "$dataset" ] && game_args+=(-data-set "$dataset")
  coproc PEER { exec "$rel/bin/OvServerPeer" -account "$account" -world "$PWD/Tools/DemoWorld/DemoWorld.txt" "${game_args[@]}"; }
  local peer_pid=$PEER_PID peer_in=${PEER[1]}
  trap 'kill "$peer_pid" ${files_pid:+"$files_pid"} ${portal_pid:+"$portal_pid"} 2>/dev/null || true' EXIT
  if ! read -r -u "${PEER[0]}" kind auth || [ "$kind" != auth ]; then
    echo "ov.sh run: the loopback server did not start" >&2
    return 1
  fi
  # What the server tells of the road (the player's moves and its answers, the NPCs' walks) goes on
  # for the whole session: read into a file beside the client's log, so that the server never waits
  # on a full pipe.
  local peer_out
  exec {peer_out}<&"${PEER[0]}"
  cat <&"$peer_out" >"$demo/OvServerPeer.txt" &
  exec {peer_out}<&-
  if ! start_portal "$account"; then
    echo "ov.sh run: the loopback portal did not start" >&2
    return 1
  fi
  echo "Ov runs against the loopback server at $auth, the portal at $portal_addr${files_addr:+ and the file server at $files_addr} as $(demo_account_value "$account" email) ($account) until Ctrl+C (-exit quits at once; -log writes $demo/Ov.log; the server tells its road in $demo/OvServerPeer.txt)" >&2
  # Without a recorded installation the client would install itself elsewhere and start that copy,
  # which the loopback servers do not outlive. The settings trust the portal's test CA.
  # Ctrl+C or a TERM asks the client to quit first: the servers outlive it, so that it does not see its
  # server go away while it is still logged in, nor run on alone.
  local config client_pid
  config=$(demo_settings "$(realpath "$rel/bin/PortalCerts/ca.pem")")
  XDG_CONFIG_HOME=$config "$demo/Ov" -authsrv "$auth" \
    -portal "$portal_addr" -email "$(demo_account_value "$account" email)" \
    -password "$(demo_account_value "$account" password)" -character "$(demo_account_value "$account" character)" \
    "${files_args[@]}" "$@" <&0 &
  client_pid=$!
  trap 'kill -TERM "$client_pid" 2>/dev/null || true' INT TERM
  while kill -0 "$client_pid" 2>/dev/null; do
    wait "$client_pid" && rc=0 || rc=$?
  done
  trap - INT TERM
  exec {peer_in}>&-
  wait "$peer_pid" 2>/dev/null || true
  exec {portal_in}>&-
  wait "$portal_pid" 2>/dev/null || true
  if [ -n "$files_pid" ]; then
    exec {files_in}>&-
    wait "$files_pid" 2>/dev/null || true
  fi
  trap - EXIT
  return $rc
}

# The tool programs that docs/TOOLS.md shows how to use, and the data set's sounds its sound
# player examples play (made with the data set's writer).
tool_programs=(OvModelWrite OvModelView OvMapWrite OvMapView OvSoundPlay OvAgentTrace OvDataSet)
# Built with the tests: only in a tree configured with them.
test_tool_programs=(OvCtlGallery OvGmGallery)

tools() {
  local built=("${tool_programs[@]}") t targets=""
  if [ -n "${OV_RUN_FROM:-}" ]; then
    for t in "${test_tool_programs[@]}"; do [ ! -x "$rel/bin/$t" ] || targets+="$t"$'\n'; done
  elif [ -f "$rel/build.ninja" ]; then
    targets=$(ninja -C "$rel" -t targets all 2>/dev/null | sed -n 's/^\([A-Za-z]*\): .*/\1/p' || true)
  fi
  for t in "${test_tool_programs[@]}"; do
    if grep -qx "$t" <<<"$targets"; then built+=("$t"); fi
  done
  build_for_run "${built[@]}"
  for t in "${built[@]}"; do echo "$rel/bin/$t"; done
  if [ ${#built[@]} -eq ${#tool_programs[@]} ]; then
    echo "ov.sh tools: ${test_tool_programs[*]} are built with the tests (./ov.sh test)" >&2
  fi
}

# The fuzz phase keeps to about eight minutes however few cores run it: each target gets its share
# of that, at most ten seconds. Tools/Fuzz/FuzzRun.sh runs every target longer.
fuzz_phase_seconds=480
fuzz_phase() { # dir
  local dir=$1 targets slots seconds
  targets=$(grep -c . "$dir/fuzz-targets.txt" || true)
  slots=$(fuzz_slots "$jobs")
  seconds=$((targets > 0 ? fuzz_phase_seconds * slots / targets : 10))
  [ "$seconds" -le 10 ] || seconds=10
  [ "$seconds" -ge 2 ] || seconds=2
  echo "fuzz: $targets targets, $seconds s each, $slots at a time"
  fuzz_all "$dir" "$seconds" "$jobs"
}

passed=0 failed=0
count_ctest() { # adds the counts of a ctest summary read from stdin
  local line
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' | tail -1 || true)
  [ -n "$line" ] || return 0
  local f n
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  n=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + n - f)); failed=$((failed + f))
}

test_all() {
  local fail=0 summary=() start
  start=$(now_ms)
  export CTEST_OUTPUT_ON_FAILURE=1
  if timed "walls" Tools/CheckWalls/CheckWalls.sh; then summary+=("walls: passed"); else summary+=("walls: FAILED"); fail=1; fi
  if ! timed "release build" build build/release -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=ON -DOV_WERROR=ON -DOV_BENCH=ON; then
    summary+=("release build: FAILED"); fail=1
  fi
  # Most Release tests wait on programs, peers, windows and clocks rather than compute: they run
  # while the sanitizer build compiles, and their output follows the build's.
  local release_tests
  (rc=0; timed "release tests" ctest_run build/release "$test_jobs" >build/release/ctest.out 2>&1 || rc=$?
   echo $rc >build/release/ctest.rc) &
  release_tests=$!

  # One clang build with ASan and UBSan serves the tests and the fuzz targets from the same
  # objects; warnings are enforced by the Release build, whose tool programs (peers, writers,
  # galleries, generators) it runs rather than building its own.
  if ! timed "sanitizer build" build build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DOV_TESTS=ON -DOV_FUZZ=ON -DOV_SANITIZE=address,undefined \
    -DOV_TOOLS_FROM="$top/build/release/bin"; then
    summary+=("sanitizer build: FAILED"); fail=1
  fi
  wait "$release_tests" || true
  cat build/release/ctest.out
  if [ "$(cat build/release/ctest.rc 2>/dev/null)" = 0 ]; then summary+=("release: passed"); else summary+=("release: FAILED"); fail=1; fi
  count_ctest < build/release/ctest.log
  if ASAN_OPTIONS=detect_leaks=0 timed "sanitizer tests" ctest_run build/sanitize "$jobs"; then summary+=("asan+ubsan: passed"); else summary+=("asan+ubsan: FAILED"); fail=1; fi
  count_ctest < build/sanitize/ctest.log
  if timed "fuzz runs" fuzz_phase build/sanitize; then summary+=("fuzz: passed"); else summary+=("fuzz: FAILED"); fail=1; fi

  printf '%s\n' "${summary[@]}"
  local ms=$(($(now_ms) - start))
  printf 'time: test command %d.%d s\n' $((ms / 1000)) $((ms % 1000 / 100))
  echo "ctest: $passed passed, $failed failed"
  return $fail
}

ctest_run() { # dir, parallel tests: every test of the build, its output kept in dir/ctest.log
  # Clients that the tests start play their sound into OpenAL Soft's null output. Tests that
  # compute take as many of the test slots as they keep cores busy (PROCESSORS), so that the
  # slots can outnumber the cores for the many that wait.
  ALSOFT_DRIVERS=null ctest --test-dir "$1" -j"$2" | tee "$1/ctest.log"
}

usage="usage: $0 deps|run|tools|test (./ov.sh run -help lists the client's options)"
case "${1:-}" in
  deps) timed deps deps ;;
  run) shift; run "$@" ;;
  tools) tools ;;
  test) test_all ;;
  -help | --help | -h | help) echo "$usage" ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
