#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named as arguments
# (scripts/fuzz.sh adds clang's); quiet and quick when all are present.
# An argument COMMAND:PACKAGE installs PACKAGE only when COMMAND is not on the
# PATH (node and npm may come from elsewhere than Debian, and Debian's npm
# would not install beside another nodejs).
set -euo pipefail
PACKAGES=(libqrencode-dev libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  nlohmann-json3-dev libsqlite3-dev libgtest-dev libbenchmark-dev fonts-noto-cjk
  ninja-build cmake g++ ccache pkg-config "$@")
missing=()
for p in "${PACKAGES[@]}"; do
  if [[ $p == *:* ]]; then
    command -v "${p%%:*}" >/dev/null && continue
    p=${p#*:}
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
