# Shared by the scripts in scripts/: package installation and the build folders.
# shellcheck shell=bash

TEXTMANTLE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian 12 / Ubuntu 24.04 packages, in three lists.
# The Linux programs: to build them, and to show them on a private X server with an editor.
TEXTMANTLE_LINUX_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libxcb1-dev libxcb-xtest0-dev libxcb-xkb-dev libxkbcommon-dev
  libxkbcommon-x11-dev
  xvfb xauth openbox x11-utils xdotool xclip imagemagick dbus-daemon mousepad
  libwayland-dev libwayland-bin wayland-protocols qt6-wayland libdbus-1-dev
  libsodium-dev
  # The help page and the manual pages are made in the build.
  python3 scdoc
)
# Everything the tests of the Linux build use besides those.
TEXTMANTLE_TEST_PACKAGES=(
  clang procps libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  fonts-dejavu-extra x11-xkb-utils xkb-data featherpad gedit dbus-x11 x11-xserver-utils python3
  xterm lxterminal libreoffice-writer libreoffice-gtk3
  # Clipboard owners that play against the program, scripted in python3-xlib; GNU time measures
  # the memory of a save.
  python3-xlib time
  # The Wayland backend's tests: a headless sway and weston, wtype's virtual keyboard,
  # wl-clipboard, more editors (KDE's kwrite, GNOME Text Editor), Qt 5's wayland platform for
  # featherpad and kwrite, a native Wayland terminal, and the openssl command for the
  # envelopes' model.
  sway wtype wl-clipboard weston qtwayland5 kwrite gnome-text-editor foot openssl
  # The portals' tests: a stand-in portal service in Python with D-Bus and GLib, and KDE
  # Plasma's own portal stack on a headless KWin.
  python3-dbus python3-gi gir1.2-glib-2.0 kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde
  # The current desktops (GNOME Shell 48) in a Debian 13 root that scripts/test-root makes.
  debootstrap
  # The protected envelope's independent model, and a browser whose rich text it seals.
  python3-nacl chromium
  # The desktop entry and the AppStream metainfo, checked as the desktops read them.
  desktop-file-utils appstream
)
# The Debian package (scripts/package): its tools and its check.
TEXTMANTLE_PACKAGE_PACKAGES=(dpkg-dev lintian)
# The Windows build and Wine; Wine's CNG needs GnuTLS and its windows their fonts, which Wine
# only recommends.
TEXTMANTLE_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine libgnutls30 wixl msitools
  # libsodium cross-compiled from Debian's source package (scripts/build-windows-libsodium).
  dpkg-dev make autoconf automake libtool
)

# Installs the packages that are missing; silent when none is.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Configures (once) and builds one build folder quietly; the remaining arguments go to cmake.
build_tree() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$TEXTMANTLE_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" -- --quiet
}
