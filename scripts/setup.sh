#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent; run as root (or with sudo available) on a fresh Debian 12 machine.
# With the argument "fuzz" it also installs what the fuzz targets need
# (clang and its fuzzing runtime), which nothing else uses; with "run", what
# scripts/run.sh needs to serve the display on a machine without a graphical
# session (a virtual X server and a VNC server), which CI does not install.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  zlib1g-dev libminizip-dev
  libicu-dev libxml2-dev libcurl4-openssl-dev openssl
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libgl-dev libxkbcommon-dev
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra fontconfig
  libreoffice-calc-nogui
  clang-format-14
)
for set in "$@"; do
  case "$set" in
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    run) packages+=(xvfb x11vnc xauth) ;;
    *) echo "setup.sh: unknown package set '$set' (known: fuzz, run)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
