#!/usr/bin/env bash
# Installs what one need of the project asks for on Debian 12, skipping what
# is there:
#
#   scripts/setup.sh demo    the native build that scripts/demo.sh makes
#   scripts/setup.sh [all]   everything the test command needs (the default)
#
# When everything is installed it touches no package manager and needs no
# root. Otherwise it says in one line what it installs and keeps apt-get's
# output in build/setup.log; it runs apt-get through sudo unless run as root,
# and with neither it names the packages to install and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The native build of the extension and the stand-in host: the compiler, its
# 32-bit libraries (the native builds are -m32 programs) and CMake.
demo_packages=(cmake make g++ g++-multilib)
# The rest of the test command: GoogleTest and Google Benchmark for -m32, the
# mingw cross build and Wine with a virtual display, a window manager for
# Linpad's tests (openbox, watched with xprop) and picture tools, clang
# for the fuzzers, clang-format for the layout check, valgrind with the i386
# debug symbols it needs, setfacl and setfattr for the save checks, and the
# small tools the scripts use.
test_packages=(libgtest-dev:i386 libbenchmark-dev:i386
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 fonts-wine xvfb x11-apps xdotool imagemagick
  openbox x11-utils
  clang libclang-rt-14-dev clang-format valgrind libc6-dbg:i386 acl attr python3 coreutils locales time)

need=${1:-all}
case "$need" in
  demo) packages=("${demo_packages[@]}") ;;
  all) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [demo|all]" >&2
    exit 2
    ;;
esac

# How this script runs commands as root: directly, through sudo, or not at all.
as_root=()
can_be_root=1
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then as_root=(sudo); else can_be_root=""; fi
fi

# Fails, naming what a user must run as root to go on.
cannot_install() {
  echo "setup: cannot install without root (no sudo here); as root, run:" >&2
  for step in "$@"; do echo "  $step" >&2; done
  exit 1
}

# The packages of the list that dpkg does not report as installed.
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done

# Installs the missing packages with apt-get, its output in the log.
install_missing() {
  local log=build/setup.log steps=()
  local foreign=""
  case " ${missing[*]} " in *":i386 "*) foreign=1 ;; esac
  if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386; then
    steps+=("dpkg --add-architecture i386")
  fi
  steps+=("apt-get update -q" "apt-get install -y -q ${missing[*]}")
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: no apt-get here; install these packages (Debian names): ${missing[*]}" >&2
    exit 1
  fi
  [ -n "$can_be_root" ] || cannot_install "${steps[@]}"
  mkdir -p build
  echo "setup: installing ${missing[*]} (apt-get output in $log)"
  : >"$log"
  for step in "${steps[@]}"; do
    # shellcheck disable=SC2086 # each step is a command line of plain words
    if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive $step >>"$log" 2>&1; then
      tail -n 20 "$log" >&2
      echo "setup: \"$step\" failed (see $log)" >&2
      exit 1
    fi
  done
}

# A locale with a decimal comma, for the test that the number reader ignores
# the process's locale.
make_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  [ -n "$can_be_root" ] || cannot_install "localedef -i de_DE -f UTF-8 de_DE.UTF-8"
  "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

[ ${#missing[@]} -eq 0 ] || install_missing
[ "$need" = demo ] || make_comma_locale
