#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12, skipping what is there.
set -euo pipefail

packages=(cmake make g++ g++-multilib libgtest-dev:i386 libbenchmark-dev:i386
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 fonts-wine xvfb x11-apps imagemagick
  clang libclang-rt-14-dev valgrind libc6-dbg:i386 python3 coreutils locales time)

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# A locale with a decimal comma, for the test that the number reader ignores
# the process's locale.
make_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

if [ ${#missing[@]} -eq 0 ]; then
  make_comma_locale
  exit 0
fi
echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "${missing[@]}"
make_comma_locale
