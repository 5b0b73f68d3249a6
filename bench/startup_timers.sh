#!/usr/bin/env bash
# The start-up's timers as a player meets them, headless, against a loopback server that answers
# the connectivity probes and serves the remote document: when the splash hands over, when the
# privacy notice is agreed to (first start only) and when the main menu opens, in game seconds,
# on the first start and on the second (the notice already agreed to).
#
#   bench/startup_timers.sh [GAME[:ASSETS_DIR] ...]     (default: build/app/grapplore)
#
# Several games are measured one after the other in the same run, so their timers sit side by
# side. The scene is read every 3 frames (0.05 s).
set -euo pipefail

games=("$@")
((${#games[@]} > 0)) || games=(build/app/grapplore)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "${games[@]}" << 'EOF'
import http.server, json, os, subprocess, sys, threading

work, games = sys.argv[1], sys.argv[2:]
STEP_FRAMES, SECONDS = 3, 30.0


class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/generate_204"):
            self.send_response(204)
            self.end_headers()
            return
        body = b"{}"
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
threading.Thread(target=server.serve_forever, daemon=True).start()
base = f"http://127.0.0.1:{server.server_address[1]}"
settings = os.path.join(work, "settings.json")
with open(settings, "w") as f:
    json.dump({"connectivity": {"probeUrlPrimary": base + "/generate_204",
                                "probeUrlFallback": base + "/generate_204"},
               "remoteConfig": {"url": base + "/remote_config.json"}}, f)


def watch(game, assets, data, first):
    """Scene changes, with the game time they were first seen at."""
    lines, dumps = [], []
    steps = int(SECONDS * 60 / STEP_FRAMES)
    for i in range(steps):
        if first and i == int(7.0 * 60 / STEP_FRAMES):
            lines.append('click "Agree"')
            dumps.append(None)
        path = os.path.join(work, f"d{i}.json")
        lines += [f"frames {STEP_FRAMES}", f'dump "{path}"']
        dumps.append(path)
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    cmd = [game, "--headless", "--data-dir", data, "--settings", settings, "--script", script]
    if assets:
        cmd += ["--assets-dir", assets]
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    seen, last = [], None
    for path in dumps:
        if path is None:
            continue
        with open(path) as f:
            d = json.load(f)
        os.remove(path)
        if d["scene"] != last:
            seen.append((d["scene"], d["time"]))
            last = d["scene"]
    return seen


rows = []
for n, build in enumerate(games):
    game, _, assets = build.partition(":")
    data = os.path.join(work, f"data{n}")
    os.makedirs(data)
    first = watch(game, assets, data, True)
    second = watch(game, assets, data, False)
    rows.append((game, first, second))

for game, first, second in rows:
    print(game)
    for name, seen in (("first start (notice agreed to at 7 s)", first), ("second start", second)):
        print(f"  {name}: " + ", ".join(f"{scene} at {t:.2f} s" for scene, t in seen))
EOF
