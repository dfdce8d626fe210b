#!/bin/bash
# Inside the Debian 13 root, as root: a desktop headless with its real portals, run as an
# ordinary user, and in that session `textmantle --diagnose`, then the program itself for a
# while (a copy beside its settings, in program/). GNOME Shell runs with --unsafe-mode, so that
# its windows can be listed (windows.txt: "class|title;...").
#
#   desktop-session.sh gnome|kde FOLDER PROGRAM
#
# gnome: GNOME Shell with xdg-desktop-portal-gnome; kde: KWin with xdg-desktop-portal-kde.
# FOLDER (bound from the host) has home/ with the desktop file installed in the user's data
# folder; the logs (the program's in program.log), the diagnosis (diagnose.out) and its exit
# status (diagnose.status) go there.
# A system bus and logind's stand-in come first: GNOME Shell asks logind for its session.
set -euo pipefail
desktop=$1 folder=$2 program=$3
user=textmantle-test

id -u "$user" >/dev/null 2>&1 ||
  useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
mkdir -p /run/dbus "$folder/runtime" "$folder/program"
cp "$program" "$folder/program/textmantle"
printf '[Mantle]\nDelay=300\n' >"$folder/program/textmantle.ini"
chown -R "$user:" "$folder"
chmod 700 "$folder/runtime"

dbus-daemon --system --nofork --nopidfile >"$folder/system-bus.log" 2>&1 &
until [ -S /run/dbus/system_bus_socket ]; do sleep 0.1; done
python3 -m dbusmock --system --template logind >"$folder/logind.log" 2>&1 &
until gdbus introspect --system --dest org.freedesktop.login1 \
  --object-path /org/freedesktop/login1 >/dev/null 2>&1; do sleep 0.1; done

case $desktop in
  gnome) current=GNOME ;;
  # KWin runs from a copy of its binary, without the file capabilities that a sandbox refuses.
  kde) current=KDE; cp /usr/bin/kwin_wayland "$folder/kwin_wayland" ;;
esac

exec setpriv --reuid="$user" --regid="$user" --clear-groups \
  env -i PATH="$(dirname "$program"):/usr/bin:/bin" HOME="$folder/home" LANG=C.UTF-8 \
  XDG_RUNTIME_DIR="$folder/runtime" XDG_DATA_HOME="$folder/home/.local/share" \
  XDG_CONFIG_HOME="$folder/home/.config" XDG_CURRENT_DESKTOP="$current" \
  XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0 \
  dbus-run-session -- /bin/bash -uc '
    desktop=$1 folder=$2 program=$3
    if [ "$desktop" = gnome ]; then
      gnome-shell --headless --unsafe-mode --wayland --no-x11 --virtual-monitor 1280x800 \
        >"$folder/compositor.log" 2>&1 &
    else
      QT_QPA_PLATFORM=offscreen "$folder/kwin_wayland" --virtual --no-lockscreen \
        --socket wayland-0 >"$folder/compositor.log" 2>&1 &
    fi
    compositor=$!
    for _ in $(seq 600); do
      [ -S "$XDG_RUNTIME_DIR/wayland-0" ] && break
      sleep 0.1
    done
    backend=
    if [ "$desktop" = kde ]; then
      QT_QPA_PLATFORM=wayland QT_LOGGING_RULES="xdp-kde-GlobalShortcuts.debug=true" \
        /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde >"$folder/portal-kde.log" 2>&1 &
      backend=$!
    fi
    # The portal service starts on the bus at the first call (KWin makes one), as in a desktop
    # session; a second one started here would replace it under the program registered there.
    # It finds its desktop backend a moment after it starts.
    for _ in $(seq 60); do
      "$program" --diagnose >"$folder/diagnose.out" 2>"$folder/diagnose.err"
      echo $? >"$folder/diagnose.status"
      grep -q "RemoteDesktop" "$folder/diagnose.out" && break
      sleep 1
    done
    # Until its shortcuts are bound, or GNOME asks the user to confirm them (and waits). On
    # KDE a second run follows, as at the next login, into program-2.log.
    runs=1
    [ "$desktop" = kde ] && runs=2
    for run in $(seq "$runs"); do
      log=$folder/program.log
      [ "$run" = 1 ] || log=$folder/program-$run.log
      "$folder/program/textmantle" >"$log" 2>&1 &
      running=$!
      for _ in $(seq 20); do
        grep -q "Desktop shortcuts:" "$log" && break
        if [ "$desktop" = gnome ]; then
          gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
            --method org.gnome.Shell.Eval "global.get_window_actors().map(a =>
              a.meta_window.get_wm_class() + \"|\" + a.meta_window.get_title()).join(\";\")" \
            >"$folder/windows.txt" 2>&1
          grep -q "Add Keyboard Shortcuts" "$folder/windows.txt" && break
        fi
        sleep 1
      done
      kill $running
      wait $running || true
    done
    kill $backend $compositor
    wait
  ' session "$desktop" "$folder" "$program"
