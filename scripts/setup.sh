#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quolvex need.
set -euo pipefail
pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
      libx11-dev libxres-dev xvfb xauth x11-utils openbox xterm dbus dbus-x11
      adwaita-icon-theme fonts-noto-color-emoji procps psmisc util-linux
      desktop-file-utils)
# One query for them all: this runs before every start of the program.
installed=" $(dpkg-query -W -f='${db:Status-Status}:${Package} ' "${pkgs[@]}" 2>/dev/null || true) "
missing=()
for p in "${pkgs[@]}"; do
  [[ "$installed" == *" installed:$p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
