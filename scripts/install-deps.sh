#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Marlix
# need, when they are missing. Runs apt-get (as root, or through sudo).
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev qt6-multimedia-dev
  libusb-1.0-0-dev
  googletest libgtest-dev libbenchmark-dev
  # fuzzing the file readers: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # a fast linker for the large sanitizer test executables
  lld
  # running: fonts for the Chinese texts, the toolkit's own Chinese texts
  # (standard buttons, file and print dialogs)
  fonts-noto-cjk fonts-dejavu-core qt6-translations-l10n
  # the start-up test on a real X server, screenshots: a virtual display,
  # a small window manager and the X tools the test reads windows with
  xvfb xauth openbox wmctrl x11-utils imagemagick
  # independent tools the tests use as oracles
  srecord mame-tools xc3sprog gputils avrdude avr-libc sigrok-cli openocd python3 python3-sympy
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
