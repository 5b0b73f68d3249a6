#!/usr/bin/env bash
# The browser tests: puppeteer-core installed with npm ci into the build folder (once, and again
# when the lock file changes; never a browser of its own: Debian's chromium drives the tests),
# then node's test runner over every *.test.mjs of this folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
web_dir="${WEB_DIR:-$root/build-web}"
node_dir="$web_dir/test-node"
if [[ ! -d "$node_dir/node_modules" ]] || ! cmp -s "$here/package-lock.json" "$node_dir/package-lock.json"; then
  mkdir -p "$node_dir"
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
export GRAPPLORE_WEB_NODE="$node_dir"
export GRAPPLORE_WEB_DIR="${GRAPPLORE_WEB_DIR:-$web_dir/web}"
export GRAPPLORE_WEB_OUTPUT="${GRAPPLORE_WEB_OUTPUT:-$web_dir/test-output}"
cd "$here"
exec node --test "$@" ./*.test.mjs
