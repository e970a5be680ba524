#!/usr/bin/env python3
"""The cost of a seek in the page, in headless Chromium (tests/web/cdp.py):
Right, Left and Home 1 minute, 15 minutes and 1 hour into the show (3 000,
45 000 and 180 000 presentations). The page gets there with ?start=P;
then each key is pressed three times (Home once, last), three seconds of
show time apart, and the figure is the time from the key's press to the
first presentation of the seek's target, as the page itself notes them
(window.zantrivo.jumps): the worst of the three. The page prepares the
next scene's first frame in its idle time, as a window does.

usage: bench/web_seek.py [build-web]
"""
import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
sys.path.insert(0, os.path.join(here, "..", "scripts"))
from cdp import Browser  # noqa: E402
from serve_web import make_server  # noqa: E402

import threading  # noqa: E402

KEYS = {"right": ("ArrowRight", "ArrowRight", 0x27), "left": ("ArrowLeft", "ArrowLeft", 0x25),
        "home": ("Home", "Home", 0x24)}


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    server = make_server(site, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    b = Browser()
    try:
        for name, age in (("1 min", 3000), ("15 min", 45000), ("1 h", 180000)):
            b.go(f"{url}?start={age}&mute")
            # The late start itself plays unseen at full speed: minutes for an hour.
            b.wait_for(f"window.zantrivo && window.zantrivo.presentation >= {age}", 1800)
            worst = {}
            for key in ["right"] * 3 + ["left"] * 3 + ["home"]:
                at = b.eval("window.zantrivo.presentation")
                b.wait_for(f"window.zantrivo.presentation >= {at + 150}", 120)
                jumps = b.eval("window.zantrivo.jumps.length")
                b.key(*KEYS[key])
                jump = b.wait_for(f"window.zantrivo.jumps.length > {jumps} && window.zantrivo.jumps.slice(-1)[0]", 120)
                worst[key] = max(worst.get(key, 0), jump["ms"] - jump["keyMs"])
            print(f"{name} in ({age}): " + ", ".join(f"{k} {v:.0f} ms" for k, v in worst.items()), flush=True)
    finally:
        b.close()
        server.shutdown()


if __name__ == "__main__":
    main()
