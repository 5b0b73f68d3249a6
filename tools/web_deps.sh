#!/usr/bin/env bash
# The browser build's C and C++ libraries: Bullet and SQLite built with Emscripten from
# Debian's source packages, the same versions the desktop build links. Built once into
# build-web/deps (headers and static libraries); later runs find them there and do nothing.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/build-web}"
SRC="$OUT/src"
DEPS="$OUT/deps"
JOBS="${JOBS:-4}"
mkdir -p "$SRC" "$DEPS/include" "$DEPS/lib"

# apt-get source needs a deb-src line for the archive the binaries came from.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  local SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "web_deps: adding the deb-src entries of the configured Debian archive"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/grapplore-src.sources >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/grapplore-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
}

# Unpacks Debian's source package $1 into $SRC/$1 (once).
fetch_source() {
  local pkg="$1"
  [[ -d "$SRC/$pkg" ]] && return
  ensure_deb_src
  local tmp="$SRC/.get-$pkg"
  rm -rf "$tmp" && mkdir -p "$tmp"
  (cd "$tmp" && apt-get source -qq "$pkg" >/dev/null)
  local dir
  dir="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
  mv "$dir" "$SRC/$pkg"
  rm -rf "$tmp"
}

build_sqlite() {
  [[ -f "$DEPS/lib/libsqlite3.a" ]] && return
  fetch_source sqlite3
  local b="$SRC/sqlite3-build"
  rm -rf "$b" && mkdir -p "$b"
  # The amalgamation is made by the source tree's own tools (tclsh), with the host compiler.
  (cd "$b" && "$SRC/sqlite3/configure" --disable-tcl >/dev/null && make -s sqlite3.c sqlite3.h >/dev/null)
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_ENABLE_FTS5=0
  emar rcs "$DEPS/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$DEPS/include/"
}

build_bullet() {
  [[ -f "$DEPS/lib/libLinearMath.a" ]] && return
  fetch_source bullet
  local b="$SRC/bullet-build"
  rm -rf "$b"
  # -O2 as the game's own code; through ccache when there is one (a second clone's build).
  # Paths are taken relative to the output folder, so a second clone's build hits the cache.
  local launcher=()
  if command -v ccache >/dev/null; then
    local cc=(env "CCACHE_BASEDIR=$OUT" CCACHE_NOHASHDIR=1 ccache)
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$(IFS=';'; echo "${cc[*]}")"
              "-DCMAKE_C_COMPILER_LAUNCHER=$(IFS=';'; echo "${cc[*]}")")
  fi
  emcmake cmake -S "$SRC/bullet" -B "$b" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "${launcher[@]}" \
    -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  # The three libraries the game links (it has no soft bodies); installing would build them all.
  cmake --build "$b" -j"$JOBS" --target BulletDynamics BulletCollision LinearMath >/dev/null
  local lib
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$b" -name "lib$lib.a" | head -1)" "$DEPS/lib/"
  done
  mkdir -p "$DEPS/include/bullet"
  (cd "$SRC/bullet/src" && find . -name '*.h' -exec cp --parents {} "$DEPS/include/bullet/" \;)
}

# The header-only libraries come from Debian's -dev packages as they are; only their own
# folders are shown to Emscripten, never the rest of /usr/include (the host's C library).
link_headers() {
  local h
  for h in spdlog fmt nlohmann glm CLI stb; do
    [[ -e "$DEPS/include/$h" ]] || ln -s "/usr/include/$h" "$DEPS/include/$h"
  done
}

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
build_sqlite
build_bullet
link_headers
echo "web_deps: $DEPS"
