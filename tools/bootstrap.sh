#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# This is the one list of the project's system packages. `bootstrap.sh web` adds the browser
# build's (make web), which make test does not need.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  # The compiler cache the build uses when it is there (CMakeLists.txt sets it up).
  ccache
  # The linker the build uses when it is there: the test programs link in half the time.
  lld
  libspdlog-dev libfmt-dev
  libsqlite3-dev sqlite3
  libbullet-dev
  libglm-dev
  nlohmann-json3-dev
  libcli11-dev
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev
  clang-format python3
  # The desktop window: SDL2, OpenGL 3.3 through libepoxy, stb's font and PNG code, DejaVu;
  # Mesa's EGL and llvmpipe draw it offscreen for the golden-image tests.
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libegl1 libegl-mesa0 libgl1-mesa-dri
  # The window tests as a person would run them: a virtual X server and xdotool.
  xvfb xauth xdotool
  # `--record FILE.mp4` pipes the window's frames into ffmpeg.
  ffmpeg
  # The fuzz targets (make fuzz): clang and its libFuzzer runtime.
  clang libclang-rt-14-dev
)
# The browser build: Debian's Emscripten, and what SQLite's source tree needs to make its
# amalgamation (tools/web_deps.sh builds Bullet and SQLite from Debian's source packages), and
# a browser to look at the page with (headless Chromium).
WEB_PACKAGES=(emscripten tcl dpkg-dev chromium)
if [[ "${1:-}" == "web" ]]; then
  PACKAGES+=("${WEB_PACKAGES[@]}")
  # npm installs the browser tests' puppeteer-core. A node from elsewhere than Debian carries
  # its own npm and conflicts with Debian's package: only a missing command brings it in.
  if ! command -v npm >/dev/null; then
    PACKAGES+=(npm)
  fi
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
