#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need; only the missing ones.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  libicu-dev libpugixml-dev nlohmann-json3-dev libcli11-dev
  libsodium-dev libarchive-dev libuchardet-dev qtkeychain-qt6-dev age
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libqt6svg6 breeze-icon-theme qt6-translations-l10n
  fonts-liberation2 fonts-crosextra-carlito
  xvfb xauth poppler-utils xdg-utils libxml2-utils
  cups printer-driver-cups-pdf libcups2-dev libpaper-dev
  dpkg-dev fakeroot file lintian desktop-file-utils appstream shared-mime-info help2man
  fuse3 libfuse3-dev python3
  at-spi2-core python3-pyatspi dbus-daemon dbus-x11
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
