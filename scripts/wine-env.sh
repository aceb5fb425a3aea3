# shellcheck shell=bash
# Shell functions for running the Windows build under Wine; source this file.
#
#   wine_start_display      starts Xvfb on a free display, exports DISPLAY
#   wine_prepare_prefix DIR makes (once) a fresh Wine prefix in DIR, exports WINEPREFIX
#   wine_start_server       starts the prefix's wineserver and keeps it running
#   wine_run SECONDS PROGRAM ARGS...
#                           runs a Windows program with a time limit; returns its
#                           exit status, 124 when the limit was hit
#   wine_stop               stops the wineserver and Xvfb that these functions started
#   wine_windows_path PATH  prints the Windows form (drive Z:) of a Unix path
#
# A script that uses them stops what they started however it ends:
#   trap wine_stop EXIT; trap 'exit 130' INT TERM HUP
#
# Every process is started here and stopped by its own id (Xvfb) or through its
# own prefix (wineserver -k acts on WINEPREFIX only).

# Keeps Wine from offering to install Mono and Gecko into a fresh prefix, and
# from printing its fixme chatter into the transcripts' stderr.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win32

# The process id of the Xvfb that wine_start_display started.
wine_xvfb_pid=""
# Set once the prefix's wineserver may be running by our doing.
wine_server_used=""

# Starts Xvfb on a display that no other server holds (Xvfb picks it and
# reports the number) and exports DISPLAY. Fails when Xvfb does not come up.
wine_start_display() {
  local fifo number
  fifo=$(mktemp -u /tmp/wine-xvfb.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$fifo" >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  if ! read -r -t 20 number <"$fifo"; then
    rm -f "$fifo"
    echo "wine-env: Xvfb did not start" >&2
    wine_stop
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
}

# Makes a Wine prefix in DIR unless one is there already, with the X11 driver
# not managing windows (under a bare X server, without this every window close
# stalls about two seconds), and exports WINEPREFIX.
wine_prepare_prefix() {
  export WINEPREFIX=$1
  if [ -f "$WINEPREFIX/.linarr-ready" ]; then
    return 0
  fi
  # A prefix that was left half made is made anew; any other folder is not ours.
  if [ -d "$WINEPREFIX" ] && [ -n "$(ls -A "$WINEPREFIX")" ] && [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-env: $WINEPREFIX is not a Wine prefix; not touching it" >&2
    return 1
  fi
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wine_server_used=1  # wineboot starts the prefix's server; wine_stop ends it
  timeout 180 wineboot --init >/dev/null 2>&1 || {
    echo "wine-env: wineboot failed in $WINEPREFIX" >&2
    return 1
  }
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || {
    echo "wine-env: could not set the X11 driver option" >&2
    return 1
  }
  timeout 60 wineserver -w
  # Wine's own fonts (Marlett draws the caption buttons, Tahoma is the dialog
  # font's stand-in), which this Wine does not find in its data folder.
  local fonts=/usr/share/wine/fonts
  if [ -d "$fonts" ]; then
    cp "$fonts"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  touch "$WINEPREFIX/.linarr-ready"
}

# Starts the prefix's wineserver so that it stays up between runs.
wine_start_server() {
  wine_server_used=1
  timeout 60 wineserver -p || {
    echo "wine-env: the wineserver of $WINEPREFIX did not start" >&2
    return 1
  }
}

# Prints the Windows form of a Unix path: drive Z: is the Unix root.
wine_windows_path() {
  local path=$1
  echo "Z:${path//\//\\}"
}

# Runs PROGRAM under Wine with a time limit of SECONDS. Returns the program's
# exit status, or 124 when the limit was hit (the run is then killed).
wine_run() {
  local seconds=$1
  shift
  timeout -k 5 "$seconds" wine "$@"
}

# Stops what wine_prepare_prefix, wine_start_server and wine_start_display
# started.
wine_stop() {
  if [ -n "$wine_server_used" ] && [ -n "${WINEPREFIX:-}" ]; then
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    wine_server_used=""
  fi
  if [ -n "$wine_xvfb_pid" ]; then
    kill "$wine_xvfb_pid" 2>/dev/null || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=""
  fi
}

# The program a script started under Wine in the background, empty for none:
# wine_stop_session stops it before Wine and Xvfb.
wine_program_pid=""

# Stops the program in wine_program_pid, if one runs.
wine_stop_program() {
  if [ -n "$wine_program_pid" ]; then
    kill "$wine_program_pid" 2>/dev/null || true
    wait "$wine_program_pid" 2>/dev/null || true
    wine_program_pid=""
  fi
}

# Stops the program in wine_program_pid, then what wine_start_session
# started.
wine_stop_session() {
  wine_stop_program
  wine_stop
}

# Starts a virtual display, the prefix PREFIX and its Wine server, and has
# the script's exit stop them all (wine_stop_session).
wine_start_session() {
  trap wine_stop_session EXIT
  trap 'exit 130' INT TERM HUP
  wine_start_display
  wine_prepare_prefix "$1"
  wine_start_server
}
