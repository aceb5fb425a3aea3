#!/usr/bin/env bash
# Checks the binaries of the win32 build against their contracts:
#   linarr.dll  exports exactly _init @2, Sort @3, SortDlgProc @4, _UnInitSort @5,
#               TestEntryPoint @6 and FilterFunc @7, and nothing else; imports
#               only from kernel32, user32, msvcrt and the host's library, and
#               from the host's library by ordinal only, each ordinal one of
#               host/hostapi.h;
#               carries no symbol table; once resources/linarr.rc exists, carries
#               exactly bitmap 102, dialogs 101 and 102 and cursors 103 to 107
#               (with their images), so no string table and no version resource.
#   hostapi.dll (the stand-in host's library, under the same name) exports
#               every operation of host/hostapi.h by ordinal only, no
#               names, plus the Windows host's runner entry at ordinal 1 and
#               Linpad's at ordinal 2, and needs no run-time DLL beside the
#               system's.
# The host's library is the one the build was configured for: its
# LINARR_HOST_LIBRARY (hostapi.dll unless set).
# Usage: tests/win32/check_dll.sh [BUILD_DIR]   (default build/win32)
# Prints each failure and exits 1 when there is any.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/win32}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
failures=0
# The host library's file name as the build has it, and lower-cased as the
# import listings below print DLL names.
host_library=$(sed -n 's/^LINARR_HOST_LIBRARY:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)
host_library=${host_library:-hostapi.dll}
host_import=${host_library,,}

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
      kernel32.dll | user32.dll | msvcrt.dll | "$host_import") ;;
      *) fail "linarr.dll imports from $name" ;;
    esac
  done <<<"$dlls"
  grep -qxF "$host_import" <<<"$dlls" || fail "linarr.dll does not import from $host_library"

  local imports known by_name
  imports=$(list_imports_from "$host_import" <<<"$dump")
  by_name=$(awk '$2 != "<none>"' <<<"$imports")
  [ -z "$by_name" ] || fail "linarr.dll imports from $host_library by name: $(echo $by_name)"
  known=$(header_ordinals)
  while read -r ordinal _; do
    [ -n "$ordinal" ] || continue
    grep -qx "$ordinal" <<<"$known" || fail "linarr.dll imports $host_library ordinal $ordinal, not a host operation"
  done <<<"$imports"

  if "${objdump%objdump}nm" "$dll" 2>&1 | grep -vq 'no symbols'; then
    grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null &&
      fail "linarr.dll of the Release build carries a symbol table"
  fi
}

# Prints "TYPE ID" (decimal) for every resource, from `objdump -p` on stdin:
# the entries of the resource directory's second level.
list_resources() {
  awk '
    function hex(text,   value, i) {
      value = 0
      for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return value
    }
    /^The \.rsrc Resource Directory section/ { inside = 1; next }
    inside && /^$/ { inside = 0 }
    inside && match($0, /^[0-9a-f]+ +Entry: ID: 0x[0-9a-f]+/) {
      s = $0; sub(/^[0-9a-f]+/, "", s); indent = match(s, /[^ ]/) - 1
      id = $0; sub(/.*ID: 0x/, "", id); sub(/,.*/, "", id); id = hex(id)
      if (indent == 3) type = id
      else if (indent == 5) print type, id
    }' | sort -n -k1,1 -k2,2 | uniq
}

check_resources() {
  local dll=$build/linarr.dll expected actual
  [ -f "$root/resources/linarr.rc" ] || { echo "note: no resources/linarr.rc yet; resources not checked" >&2; return; }
  [ -f "$dll" ] || return
  expected=$'2 102\n5 101\n5 102\n12 103\n12 104\n12 105\n12 106\n12 107'
  actual=$("$objdump" -p "$dll" | list_resources)
  if [ "$(grep -v '^1 ' <<<"$actual")" != "$expected" ]; then
    fail "linarr.dll resources (type id) differ:"
    diff <(echo "$expected") <(grep -v '^1 ' <<<"$actual") >&2 || true
  fi
  grep -q '^1 ' <<<"$actual" || fail "linarr.dll carries no cursor images"
}

check_hostapi() {
  local dll=$build/$host_library dump
  if [ ! -f "$dll" ]; then
    echo "note: $dll is not built (no editor sources); skipped" >&2
    return
  fi
  dump=$("$objdump" -p "$dll")

  local expected actual
  expected=$( (echo 1; echo 2; header_ordinals) | sort -n | sed 's/$/ -/')
  actual=$(list_exports <<<"$dump")
  if [ "$actual" != "$expected" ]; then
    fail "$host_library exports differ from ordinals 1 and 2 and the ordinals of host/hostapi.h (each without a name):"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
  fi

  while read -r name; do
    case "$name" in
      kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | advapi32.dll | msvcrt.dll) ;;
      *) fail "$host_library imports from $name" ;;
    esac
  done < <(list_import_dlls <<<"$dump")
}

check_linarr
check_resources
check_hostapi
if [ "$failures" -ne 0 ]; then
  echo "check_dll: $failures failure(s)" >&2
  exit 1
fi
echo "check_dll: linarr.dll and $host_library match their export and import contracts"
