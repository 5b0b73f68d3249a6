#!/usr/bin/env python3
"""Kills and refused writes during autoplay, and what the save holds after each.

Plays `grapplore --headless --autoplay --matches N` on one data directory over and over: most runs
are killed (SIGKILL) at a random moment, the others run under a random file-size limit
(`prlimit --fsize`, every other one from a parent that ignores SIGXFSZ), so that the disk refuses
the save's writes from some point on (at the open, or in the middle of a match). After every run the save is read and held against what the run's
transcript acknowledged:

  * acknowledged coins lost: the balance the next run starts from is below the last balance the
    transcript acknowledged ("Coins counted: balance N", a purchase's price taken off), beyond a
    write that was on its way when the kill landed;
  * healthy saves moved aside: a prefs.db.corrupt-* appears;
  * runs that did not start: a run that ends, unkilled, with neither 0 nor the unsaved-changes 1,
    or whose last line and exit status disagree about what was saved.

The probes and the remote configuration are answered by a server of this script on 127.0.0.1.
Prints the figures and exits 1 when any of them is not zero.
"""
import argparse
import http.server
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

# The price keys: a purchase sets one to 0 (owned) and takes its price off the balance.
PRICE_KEYS = ("Big", "G1", "P5", "P4", "G2", "Brix", "Slab", "Vexor", "Dusko", "DanceCar",
              "PlayerRun")
ACK = re.compile(r"(?:Coins counted|Double reward): balance (-?\d+)")
REWARD = re.compile(r"Win panel opens: (\d+) coins")
BOUGHT = re.compile(r"(?:bought wrestler \d+ for|entrance style \d+ bought for) (\d+) coins")
UNSAVED = "of this run were not saved"


class Answers(http.server.BaseHTTPRequestHandler):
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


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a killed run hangs up mid-answer: that is the point, not a fault


def serve():
    server = Server(("127.0.0.1", 0), Answers)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def saved_ints(data_dir):
    """The int keys the next run will start from: read from a copy, so the save is untouched."""
    db = os.path.join(data_dir, "prefs.db")
    if not os.path.exists(db):
        return {}
    with tempfile.TemporaryDirectory() as copy:
        for suffix in ("", "-wal"):
            if os.path.exists(db + suffix):
                shutil.copyfile(db + suffix, os.path.join(copy, "prefs.db" + suffix))
        con = sqlite3.connect(os.path.join(copy, "prefs.db"))
        try:
            rows = con.execute("SELECT key, int_value FROM prefs WHERE int_value IS NOT NULL")
            return dict(rows.fetchall())
        except sqlite3.DatabaseError:
            return {}  # a fresh file without the table yet, or one that is not a database
        finally:
            con.close()


class Ledger:
    """The balance a run's transcript has acknowledged, and what may be on its way."""

    def __init__(self, start):
        self.ack = start
        self.states = [start]  # every balance the run went through, in order
        self.bought = []  # the prices of the purchases it reported

    def read(self, text):
        for line in text.splitlines():
            if m := ACK.search(line):
                self.ack = int(m.group(1))
                self.states.append(self.ack)
            elif m := BOUGHT.search(line):
                self.ack -= int(m.group(1))
                self.bought.append(int(m.group(1)))
                self.states.append(self.ack)

    def lost(self, before, after):
        """Coins acknowledged but missing from the save `after` (0 when none are). A purchase
        made after the last line that reached us (the kill took the lines with it) shows in the
        save as an item owned now that was priced before: its price is spent, not lost."""
        unreported = [before[k] for k in PRICE_KEYS if before.get(k, 0) > 0 and after.get(k) == 0]
        for price in self.bought:
            if price in unreported:
                unreported.remove(price)
        missing = self.ack - sum(unreported) - after.get("Coin", 0)
        return max(0, missing)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "app", "grapplore"))
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--faults", type=int, default=50)
    parser.add_argument("--matches", type=int, default=5)
    parser.add_argument("--seed", type=int, default=20270104)
    parser.add_argument("--keep", action="store_true", help="keep the work directory")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="grapplore-soak-")
    data = os.path.join(work, "data")
    port = serve()
    settings = os.path.join(work, "settings.json")
    with open(settings, "w") as f:
        json.dump({
            "network": {"reachability": "online"},
            "connectivity": {"probeUrlPrimary": f"http://127.0.0.1:{port}/generate_204",
                             "probeUrlFallback": ""},
            "remoteConfig": {"url": f"http://127.0.0.1:{port}/rc.json"},
        }, f)
    command = [os.path.abspath(args.binary), "--headless", "--autoplay", "--matches",
               str(args.matches), "--data-dir", data, "--settings", settings]

    def play(prefix=(), kill_after=None, ignore_xfsz=False):
        # A shell that ignores SIGXFSZ hands that on: then even a game that left the signal at
        # its default sees the refused write as an error rather than dying of it.
        ignore = (lambda: signal.signal(signal.SIGXFSZ, signal.SIG_IGN)) if ignore_xfsz else None
        proc = subprocess.Popen(list(prefix) + command, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, cwd=work, preexec_fn=ignore)
        out = []
        reader = threading.Thread(target=lambda: out.append(proc.stdout.read()), daemon=True)
        reader.start()
        killed = False
        if kill_after is not None:
            try:
                proc.wait(timeout=kill_after)
            except subprocess.TimeoutExpired:
                proc.kill()
                killed = True
        proc.wait()
        reader.join()
        return proc.returncode, killed, out[0].decode("utf-8", "replace")

    t0 = time.monotonic()
    code, _, text = play()
    span = time.monotonic() - t0
    if code != 0:
        print(f"the clean run failed ({code}):\n{text[-2000:]}", file=sys.stderr)
        return 1
    print(f"a clean run of {args.matches} match(es) takes {span:.1f} s")

    figures = {"runs": 0, "killed": 0, "faulted": 0, "faults that struck": 0,
               "acknowledged coins lost": 0, "healthy saves moved aside": 0,
               "runs that did not start or told it wrong": 0}
    plan = ["kill"] * args.kills + ["fault"] * args.faults
    rng.shuffle(plan)
    n = 0
    while plan:
        what = plan.pop()
        n += 1
        before = saved_ints(data)
        start = before.get("Coin", 0)
        ledger = Ledger(start)
        if what == "kill":
            code, killed, text = play(kill_after=rng.uniform(0.02, 0.98) * span)
            figures["killed"] += killed
            if not killed:
                plan.append("kill")  # it ended first: another run takes its kill
        else:
            # Below 32 KiB not even the log's index can be made (trouble at the open); above it
            # the log refuses to grow somewhere in the middle of the run.
            limit = rng.choice([rng.randrange(0, 32 << 10), rng.randrange(32 << 10, 96 << 10)])
            code, killed, text = play(prefix=["prlimit", f"--fsize={limit}"],
                                      ignore_xfsz=figures["faulted"] % 2 == 1)
            figures["faulted"] += 1
        figures["runs"] += 1
        ledger.read(text)
        last = text.rstrip("\n").rsplit("\n", 1)[-1]
        after = saved_ints(data)
        balance = after.get("Coin", 0)
        problems = []

        if what == "fault" or not killed:
            told_unsaved = UNSAVED in last
            if what == "fault" and told_unsaved:
                figures["faults that struck"] += 1
            if code not in (0, 1) or (code == 1) != told_unsaved:
                problems.append(f"exit {code} with the last line: {last}")
                figures["runs that did not start or told it wrong"] += 1
            if code == 0 and balance != ledger.ack:
                problems.append(f"said all was saved, holds {balance}, acknowledged {ledger.ack}")
                figures["acknowledged coins lost"] += max(0, ledger.ack - balance)
            if code == 1 and balance not in ledger.states:
                problems.append(f"holds {balance}, a balance the run never had")
                figures["acknowledged coins lost"] += max(0, start - balance)
        else:
            lost = ledger.lost(before, after)
            if lost:
                problems.append(f"holds {balance}, acknowledged {ledger.ack}")
                figures["acknowledged coins lost"] += lost
        aside = [f for f in os.listdir(data) if "corrupt" in f]
        if aside:
            problems.append(f"moved aside: {aside}")
            figures["healthy saves moved aside"] += len(aside)
            for f in aside:
                os.remove(os.path.join(data, f))
        if problems:
            print(f"run {n} ({what}): " + "; ".join(problems), file=sys.stderr)
        if n % 25 == 0:
            print(f"{n} runs, {len(plan)} to go, balance {balance}", flush=True)

    # The run after all of them starts from the save and plays to its end.
    code, _, text = play()
    if code != 0:
        figures["runs that did not start or told it wrong"] += 1
        print(f"the final run failed ({code}): {text[-2000:]}", file=sys.stderr)

    for name, value in figures.items():
        print(f"{name}: {value}")
    if args.keep:
        print(f"work directory: {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    bad = ("acknowledged coins lost", "healthy saves moved aside",
           "runs that did not start or told it wrong")
    return 1 if any(figures[b] for b in bad) else 0


if __name__ == "__main__":
    sys.exit(main())
