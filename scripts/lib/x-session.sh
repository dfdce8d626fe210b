# A private X server for one script: Xvfb on a display that it picks itself, with the openbox
# window manager when asked for.
#
#   source scripts/lib/x-session.sh
#   x_session_start STATE_DIR GEOMETRY [--window-manager]   # exports DISPLAY
#   ...
#   x_session_stop                                         # safe to call twice
# shellcheck shell=bash

_x_session_pids=()

# Polls a command ten times a second for up to $1 seconds.
_x_session_wait() {
  local tries=$(($1 * 10))
  shift
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.1
  done
}

_x_session_window_manager_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

x_session_start() {
  local state=$1 geometry=$2 manager=${3:-}
  mkdir -p "$state"
  local display_file="$state/display"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$display_file" \
    >>"$state/xvfb.log" 2>&1 &
  _x_session_pids+=($!)
  if ! _x_session_wait 20 test -s "$display_file"; then
    echo "Xvfb did not start (see $state/xvfb.log)" >&2
    return 1
  fi
  DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
  export DISPLAY
  [ "$manager" = --window-manager ] || return 0
  openbox --sm-disable >>"$state/openbox.log" 2>&1 &
  _x_session_pids+=($!)
  if ! _x_session_wait 20 _x_session_window_manager_runs; then
    echo "openbox did not start (see $state/openbox.log)" >&2
    return 1
  fi
}

# Ends what x_session_start started, the window manager before the server.
x_session_stop() {
  local i pid
  for ((i = ${#_x_session_pids[@]} - 1; i >= 0; i--)); do
    pid=${_x_session_pids[i]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  _x_session_pids=()
  return 0
}
