#!/usr/bin/env bash
# Checks that the project's own C++ sources are laid out as clang-format lays
# them out with the repository's .clang-format; prints the files that are not
# and how to mend them.
#
#   tests/layout/check_format.sh [ROOT]
set -euo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is missing (apt-get install clang-format)" >&2
  exit 1
fi
mapfile -t files < <(find host engine dialog library editor platform resources tools tests bench \
  -path tests/fuzz/corpus -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not laid out as clang-format lays them out (run clang-format -i on them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "format: ${#files[@]} sources as clang-format lays them out"
