# A private Wine session for one run of the Windows tests: its own X server (Wine's clipboard
# and hotkeys go through its X11 driver) with a window manager (Wine windows need one for the
# focus), a fresh Wine prefix and a Wine server that stays up for the whole run, so each
# program starts in a fraction of a second.
#
#   source scripts/lib/wine-session.sh
#   wine_session_start "$build_dir"   # exports DISPLAY, WINEPREFIX, WINEDEBUG, WINE, PATH
#   ...                               # wine64 runs Windows programs; the cleanup is a trap
# shellcheck shell=bash

TEXTMANTLE_WINE_DIR=${TEXTMANTLE_WINE_DIR:-/usr/lib/wine}

_wine_session_pids=()
_wine_session_log=

# Starts the session; the state folder (prefix and logs) goes under dir. Sets an EXIT trap
# that ends it, so call it in the (sub)shell that runs the tests.
wine_session_start() {
  local dir=$1
  local state="$dir/wine-session"
  rm -rf "$state"
  mkdir -p "$state"
  _wine_session_log="$state/session.log"
  trap wine_session_stop EXIT

  # Xvfb picks a free display itself and names it on the descriptor given.
  local display_file="$state/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" \
    >>"$_wine_session_log" 2>&1 &
  _wine_session_pids+=($!)
  local tries=0
  until [ -s "$display_file" ]; do
    if ((++tries > 100)); then
      echo "wine-session: Xvfb did not start (see $_wine_session_log)" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
  export DISPLAY

  openbox --sm-disable >>"$_wine_session_log" 2>&1 &
  _wine_session_pids+=($!)

  export WINEPREFIX="$state/prefix"
  export WINEDEBUG=-all
  # No Mono or Gecko: nothing here needs .NET or a browser, and asking for them opens dialogs.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINE="$TEXTMANTLE_WINE_DIR/wine64"
  export PATH="$TEXTMANTLE_WINE_DIR:$PATH"

  # Wine's background processes inherit the descriptors they are started with: keep the
  # caller's pipes out of them, or a reader of this script's output would wait for them.
  mkdir -p "$WINEPREFIX"
  wineserver -p >>"$_wine_session_log" 2>&1 </dev/null
  wine64 wineboot -i >>"$_wine_session_log" 2>&1 </dev/null
}

# Ends everything the session started; safe to call twice.
wine_session_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  local pid
  for pid in "${_wine_session_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${_wine_session_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  _wine_session_pids=()
}
