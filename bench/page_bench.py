#!/usr/bin/env python3
"""The page against the native program, for make bench. The page runs
headless in Chromium (tests/web/cdp.py) from build-web/; its deterministic
mode times itself: the milliseconds spent inside the module, the browser's
turns and the digests' own work (hashing, keeping the sound) left out (outputs/web_digests.cpp), reported in
the line beside the picture. The native program's CPU time (user and
kernel, from wait4) is that of the same run as a process. The two take
turns, which goes first changing from round to round, so that both meet
the machine at the same speed; each page run is a fresh load. Two runs:

  cycle   --headless --frames RECORD: the start-up and one cycle
  seek    --headless --start RECORD --frames RECORD: the fast run to the
          end of the first cycle and its one presentation

For each, one line: NAME PAGE_BEST_MS NATIVE_BEST_MS MEDIAN_RATIO, the
ratio being the page's median over the native median.

usage: page_bench.py --site build-web --native build/zantrivo --record N [--runs R] [--only cycle|seek]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import cdp  # noqa: E402
from serve_web import make_server  # noqa: E402

ENDED = "['ended', 'failed'].includes(window.zantrivo && window.zantrivo.state)"
REPORT = re.compile(r"(\d+) presentations, ([0-9.]+) ms a presentation")


def page_ms(browser, url):
    """The module's own milliseconds for one deterministic run."""
    browser.go(url)
    browser.wait_for(ENDED, 600, poll=0.1)
    if browser.eval("window.zantrivo.state") != "ended":
        raise SystemExit(f"page_bench: {url}: {browser.eval('window.zantrivo.message')}")
    m = REPORT.search(browser.eval("document.getElementById('report').textContent"))
    if not m:
        raise SystemExit(f"page_bench: {url}: no timing line")
    return int(m.group(1)) * float(m.group(2))


def native_ms(argv):
    """CPU milliseconds of one run of the native program."""
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        raise SystemExit(f"page_bench: {' '.join(argv)} ended with status {status}")
    return 1e3 * (usage.ru_utime + usage.ru_stime)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--native", required=True)
    p.add_argument("--record", type=int, required=True)
    p.add_argument("--runs", type=int, default=7)
    p.add_argument("--only", choices=["cycle", "seek"], help="one of the two runs")
    args = p.parse_args()
    server = make_server(args.site, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    n = args.record
    runs = {
        "cycle": (f"?headless&frames={n}", ["--headless", "--frames", str(n)]),
        "seek": (f"?headless&start={n}&frames={n}", ["--headless", "--start", str(n), "--frames", str(n)]),
    }
    browser = cdp.Browser()
    try:
        for name, (query, argv) in runs.items():
            if args.only and name != args.only:
                continue
            page, native = [], []
            for i in range(args.runs):
                turn = [lambda: page.append(page_ms(browser, url + query)),
                        lambda: native.append(native_ms([args.native, *argv]))]
                for go in turn if i % 2 == 0 else turn[::-1]:
                    go()
            ratio = statistics.median(page) / statistics.median(native)
            print(f"{name} {min(page):.3f} {min(native):.3f} {ratio:.4f}", flush=True)
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
