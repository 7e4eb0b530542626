#!/usr/bin/env bash
# Installs what the build and the tests need and is not on the machine yet: Debian packages
# (with apt-get when run as root; otherwise prints the exact command and stops) and the npm
# packages of the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libbrotli-dev
  emscripten node-acorn
  chromium fonts-noto-cjk
  xvfb xauth x11-utils xdotool jwm poppler-utils
  libgtk-3-common
  libwebkit2gtk-4.1-dev webkit2gtk-driver
  python3 python3-icalendar
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js may come from elsewhere than Debian (its own npm included); only a machine without
# it gets Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "setup: these Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# npm packages, exactly as locked (again whenever the lock file changes).
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
