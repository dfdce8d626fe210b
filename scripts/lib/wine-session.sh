# A private Wine session for one run of the Windows tests: its own X server (Wine's clipboard
# and hotkeys go through its X11 driver) with a window manager (Wine windows need one for the
# focus), a fresh Wine prefix and a Wine server that stays up for the whole run, so each
# program starts in a fraction of a second.
#
#   source scripts/lib/wine-session.sh
#   wine_session_start "$build_dir"   # exports DISPLAY, WINEPREFIX, WINEDEBUG, WINE, PATH
#   ...                               # wine64 runs Windows programs; the cleanup is a trap
# shellcheck shell=bash

source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

TEXTMANTLE_WINE_DIR=${TEXTMANTLE_WINE_DIR:-/usr/lib/wine}

_wine_session_log=
_wine_session_hold=

# Starts the session; the state folder (prefix and logs) goes under dir. Sets an EXIT trap
# that ends it, so call it in the (sub)shell that runs the tests.
wine_session_start() {
  local dir=$1
  local state="$dir/wine-session"
  rm -rf "$state"
  mkdir -p "$state"
  _wine_session_log="$state/session.log"
  trap wine_session_stop EXIT

  x_session_start "$state" 1280x1024x24 --window-manager || return 1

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

  # Wine closes the desktop a second after its last program ends, and the desktop's next
  # start takes the X selection's state, nobody's, for the Windows clipboard's: what a program
  # left on the clipboard would be gone, where Windows keeps it. A program that waits on a
  # pipe the session holds keeps the desktop up; it reads end of file when the session ends.
  mkfifo "$state/hold"
  wine64 cmd.exe /c "set /p hold=" <"$state/hold" >>"$_wine_session_log" 2>&1 &
  exec {_wine_session_hold}>"$state/hold"
}

# Ends everything the session started; safe to call twice.
wine_session_stop() {
  if [ -n "$_wine_session_hold" ]; then
    exec {_wine_session_hold}>&-
    _wine_session_hold=
  fi
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  x_session_stop
}
