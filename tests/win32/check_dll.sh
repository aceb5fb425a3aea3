#!/usr/bin/env bash
# Checks the binaries of the win32 build against their contracts:
#   linarr.dll  exports exactly _init @2, Sort @3, SortDlgProc @4, _UnInitSort @5,
#               TestEntryPoint @6 and FilterFunc @7, and nothing else; imports
#               only from kernel32, user32, msvcrt and hostapi.dll, and from
#               hostapi.dll by ordinal only, each ordinal one of host/hostapi.h;
#               carries no symbol table.
#   hostapi.dll exports every operation of host/hostapi.h by ordinal only, no
#               names, plus the Windows host's runner entry at ordinal 1, and
#               needs no run-time DLL beside the system's.
# Usage: tests/win32/check_dll.sh [BUILD_DIR]   (default build/win32)
# Prints each failure and exits 1 when there is any.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/win32}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Prints "ORDINAL NAME" for each named export and "ORDINAL -" for each export
# without a name, sorted by ordinal, from `objdump -p` output on stdin.
list_exports() {
  awk '
    /^Export Address Table -- Ordinal Base/ { section = "eat"; next }
    /^\[Ordinal\/Name Pointer\] Table/ { section = "names"; next }
    /^Ordinal Base/ { base = $3 }
    /^$/ { if (section == "names") section = ""; next }
    section == "eat" && /Export RVA/ {
      match($0, /\+base\[ *[0-9]+\]/); s = substr($0, RSTART, RLENGTH)
      gsub(/[^0-9]/, "", s); ordinal[s] = 1; next
    }
    section == "eat" && /Forwarder RVA/ { forwarded = forwarded " " $0; next }
    section == "names" && /^\t\[/ {
      s = $0; sub(/^\t\[ */, "", s); index_ = s + 0; sub(/^[0-9]+\] /, "", s)
      name[index_ + base] = s; next
    }
    END {
      for (o in ordinal) print o, (o in name ? name[o] : "-")
      for (o in name) if (!(o in ordinal)) print o, name[o] " (no address)"
      if (forwarded != "") print "0 forwarded:" forwarded
    }' | sort -n
}

# Prints the imported DLL names, lower-cased, one a line, from `objdump -p` on stdin.
list_import_dlls() {
  awk '/^\tDLL Name: / { print tolower($3) }' | sort -u
}

# Prints the Member-Name column of every import from DLL $1 (lower case),
# "<none>" for an import by ordinal, from `objdump -p` on stdin; each line is
# "ORDINAL_OR_HINT MEMBER".
list_imports_from() {
  awk -v dll="$1" '
    /^\tDLL Name: / { inside = (tolower($3) == dll); next }
    /^$/ { inside = 0; next }
    inside && /^\t[0-9a-f]+\t/ { print $2, $3 }' | sort -n
}

# Prints the ordinals of HOST_OPERATIONS in host/hostapi.h, sorted.
header_ordinals() {
  grep -o 'OP([0-9]*, Host[A-Za-z0-9]*,' "$root/host/hostapi.h" | sed 's/OP(\([0-9]*\),.*/\1/' | sort -n
}

check_linarr() {
  local dll=$build/linarr.dll dump
  [ -f "$dll" ] || { fail "$dll is missing"; return; }
  dump=$("$objdump" -p "$dll")

  local expected actual
  expected=$'2 _init\n3 Sort\n4 SortDlgProc\n5 _UnInitSort\n6 TestEntryPoint\n7 FilterFunc'
  actual=$(list_exports <<<"$dump")
  if [ "$actual" != "$expected" ]; then
    fail "linarr.dll exports differ from the six of the module definition:"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
  fi

  local dlls
  dlls=$(list_import_dlls <<<"$dump")
  while read -r name; do
    case "$name" in
      kernel32.dll | user32.dll | msvcrt.dll | hostapi.dll) ;;
      *) fail "linarr.dll imports from $name" ;;
    esac
  done <<<"$dlls"
  grep -qx 'hostapi.dll' <<<"$dlls" || fail "linarr.dll does not import from hostapi.dll"

  local imports known by_name
  imports=$(list_imports_from hostapi.dll <<<"$dump")
  by_name=$(awk '$2 != "<none>"' <<<"$imports")
  [ -z "$by_name" ] || fail "linarr.dll imports from hostapi.dll by name: $(echo $by_name)"
  known=$(header_ordinals)
  while read -r ordinal _; do
    [ -n "$ordinal" ] || continue
    grep -qx "$ordinal" <<<"$known" || fail "linarr.dll imports hostapi.dll ordinal $ordinal, not a host operation"
  done <<<"$imports"

  if "${objdump%objdump}nm" "$dll" 2>&1 | grep -vq 'no symbols'; then
    grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null &&
      fail "linarr.dll of the Release build carries a symbol table"
  fi
}

check_hostapi() {
  local dll=$build/hostapi.dll dump
  if [ ! -f "$dll" ]; then
    echo "note: $dll is not built (no editor sources); skipped" >&2
    return
  fi
  dump=$("$objdump" -p "$dll")

  local expected actual
  expected=$( (echo 1; header_ordinals) | sed 's/$/ -/')
  actual=$(list_exports <<<"$dump")
  if [ "$actual" != "$expected" ]; then
    fail "hostapi.dll exports differ from ordinal 1 and the ordinals of host/hostapi.h (each without a name):"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
  fi

  while read -r name; do
    case "$name" in
      kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll) ;;
      *) fail "hostapi.dll imports from $name" ;;
    esac
  done < <(list_import_dlls <<<"$dump")
}

check_linarr
check_hostapi
if [ "$failures" -ne 0 ]; then
  echo "check_dll: $failures failure(s)" >&2
  exit 1
fi
echo "check_dll: linarr.dll and hostapi.dll match their export and import contracts"
