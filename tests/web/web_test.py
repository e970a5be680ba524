"""The show in a web page, checked in headless Chromium through the DevTools
protocol (cdp.py) against the native program:

- the page's deterministic mode gives the native headless run's digests,
  frame by frame and for the sound, with and without a key script;
- a bad address or a missing browser feature gives one clear line, the
  same line the native option reader prints for the same options; without
  Web Audio the show runs silent and says so;
- a start later than the first presentation (?start=P, ?scene=N) gives the
  native digests of a whole run from P on, and the native sound from P on;
- the live page: the canvas always holds a picture, 'p' holds it, Space
  starts the next scene, a click starts the sound, Escape ends the show,
  and the console stays free of errors; presentations come at the show's
  target rate (50 a second), scene one too, and ?unpaced lifts that;
- on a phone's screen (device metrics and touch through the DevTools
  protocol): the canvas in whole device pixels, nothing scrolls, the hint
  in sight, the touch buttons do what the keys do, the first tap starts
  the sound, the fullscreen button;
- ?help lists the page's own parameters, and the site serves only the
  page's three files;
- seeking in the live page: the arrows and Home jump between scenes, and
  the address follows a seek and a pause (Copy link too); a far start
  says under the picture how far it has come;
- the notes and the key help lie over the canvas, never in it; M and the
  volume set what the page plays; the live page, the digests and ?help
  are laid out with no two parts over each other at 780 x 493;
- scripts/serve_web.py: a bad command line is one line, an idle
  connection is closed, the backlog is room for a burst;
- and in headless Firefox ESR (bidi.py): the digests, the layouts at
  1280 x 714 and the live page's keys, notes and address.
It leaves screenshots of the page in the site's folder (web-page.png,
web-phone.png, web-seek.png, web-note.png, web-help.png, web-digests.png,
firefox-digests.png, firefox-help.png) for a person to look at.

usage: web_test.py --site build-web --native build/zantrivo --golden tests/golden
                   [--numbers build/tools/show_numbers]
Where the scenes fall comes from the scene table through show_numbers, by
default the one beside the native program.
"""
import argparse
import hashlib
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bidi import Firefox  # noqa: E402
from cdp import Browser  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from serve_web import make_server  # noqa: E402

ARGS = None
# Where the scenes fall (tools/show_numbers.cpp): startup, cycle, record,
# sceneK_first, sceneK_last; read at the start.
N = {}
PRESENTATIONS = None  # the start-up and one full cycle
# Every command, as in the golden runs: all of its keys fall in one cycle.
EVERY_COMMAND = ("200:8,300:1,330:1,400:4,430:4,500:w,510:w,520:w,530:w,600:space,700:6,760:5,"
                 "800:b,830:b,860:g,890:g,1500:f,1530:f,1600:o,3000:o,3500:p,3500:p")
ENDED = "['ended', 'failed'].includes(window.zantrivo && window.zantrivo.state)"


# The page's visible parts as rectangles [name, left, top, right, bottom]:
# the picture, the rows of buttons, the lines of text and the list.
RECTS = ("(() => { const out = [];"
         " const add = (name, el) => { if (!el || el.hidden || el.closest('[hidden]')) return;"
         "   const r = el.getBoundingClientRect(); if (r.width > 0 && r.height > 0)"
         "     out.push([name, r.left, r.top, r.right, r.bottom]); };"
         " add('canvas', document.getElementById('screen'));"
         " add('touch', document.getElementById('touch'));"
         " for (const b of document.querySelectorAll('#controls button, #controls label')) add(b.id || 'volume', b);"
         " for (const id of ['hint', 'message', 'report', 'output'])"
         "   if (document.getElementById(id).textContent) add(id, document.getElementById(id));"
         " return [out, innerWidth, innerHeight]; })()")


# Keeps, in window.seenNotes, the text of every note the page shows, as it
# shows it.
SEEN_NOTES = ("(() => { window.seenNotes = []; const n = document.getElementById('note');"
              " new MutationObserver(() => { if (n.classList.contains('shown')) window.seenNotes.push(n.textContent); })"
              ".observe(n, { attributes: true, childList: true, characterData: true, subtree: true }); return 0; })()")


def layout_problems(rects):
    """What is wrong with a layout read with RECTS: a part outside the
    window, two parts over each other."""
    parts, width, height = rects
    problems = []
    for name, left, top, right, bottom in parts:
        if left < -0.5 or top < -0.5 or right > width + 0.5 or bottom > height + 0.5:
            problems.append(f"{name} at ({left:.0f}, {top:.0f}, {right:.0f}, {bottom:.0f}) is outside {width} x {height}")
    for i, a in enumerate(parts):
        for b in parts[i + 1:]:
            w = min(a[3], b[3]) - max(a[1], b[1])
            h = min(a[4], b[4]) - max(a[2], b[2])
            if w > 0.5 and h > 0.5:
                problems.append(f"{a[0]} and {b[0]} overlap by {w:.0f} x {h:.0f}")
    return problems


class Site:
    """The page's files of build-web/ on 127.0.0.1, on a free port, for the
    length of the tests: the server of make serve-web."""

    def __init__(self, root):
        self.server = make_server(root, 0, quiet=True)
        self.root = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/index.html"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()


def native(*args):
    return subprocess.run([ARGS.native, *args], capture_output=True, text=True, timeout=300)


def native_wav_digest(keys):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "run.wav")
        extra = ["--keys", keys] if keys else []
        r = native("--headless", "--frames", str(PRESENTATIONS), "--wav", wav, *extra)
        assert r.returncode == 0, r.stderr
        with open(wav, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()


def golden_frames(name, count):
    with open(os.path.join(ARGS.golden, f"{name}.sha256")) as f:
        lines = [line.split() for line in f if line[0].isdigit()]
    return [digest for _, digest in lines[:count]]


class PageCase(unittest.TestCase):
    """The site served and one browser for a class's tests: `driver` says
    which (cdp.Browser for Chromium, bidi.Firefox)."""
    driver = None

    @classmethod
    def setUpClass(cls):
        cls.site = Site(ARGS.site)
        cls.browser = cls.driver()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.site.close()

    def open(self, query=""):
        self.browser.go(self.site.url + query)
        self.browser.wait_for("window.zantrivo && window.zantrivo.state !== 'loading'", 60)

    def laid_out(self, query):
        """The page at `query` once it is under way (a list: once it has
        ended), with no two of its parts over each other: its rectangles."""
        self.open(query)
        if query:
            self.browser.wait_for(ENDED, 120, poll=0.2)
        else:
            self.browser.wait_for("window.zantrivo.presentations > 5", 60)
        rects = self.browser.eval(RECTS)
        self.assertEqual(layout_problems(rects), [], rects)
        return rects


class WebPage(PageCase):
    driver = Browser

    def wait_still(self, expression, quiet=1.5, timeout=60):
        """The value of `expression` once it has stayed the same for `quiet`
        seconds: a pause has taken hold. The show reads the key at its next
        pump, which a grey fade puts off by up to 32 presentations."""
        b = self.browser
        deadline = time.time() + timeout
        value, since = b.eval(expression), time.time()
        while time.time() < deadline:
            time.sleep(0.1)  # the polling pace
            now = b.eval(expression)
            if now != value:
                value, since = now, time.time()
            elif time.time() - since >= quiet:
                return value
        self.fail(f"{expression} never stayed still for {quiet} s in {timeout} s")

    def new_bar_at_once(self, press, within):
        """`press` (Space, the Next scene button) starts a new bar of music
        at once: one is there at most `within` presentations after it.
        Returns the page's presentation count then."""
        b = self.browser
        bars, at = b.eval("[window.zantrivo.soundSwaps, window.zantrivo.presentations]")
        press()
        swapped = (f"window.zantrivo.soundSwaps > {bars} && window.zantrivo.presentations")
        now = b.wait_for(swapped, 60)
        self.assertLessEqual(now - at, within, "the new bar came late")
        return now

    def test_the_wasm_file_stays_small(self):
        self.assertLess(os.path.getsize(os.path.join(ARGS.site, "zantrivo.wasm")), 1 << 20)

    def test_deterministic_mode_gives_the_native_digests(self):
        for name, keys in [("keyless", ""), ("every-command", EVERY_COMMAND)]:
            with self.subTest(name):
                query = f"?headless&frames={PRESENTATIONS}" + (f"&keys={keys}" if keys else "")
                self.open(query)
                self.browser.wait_for(ENDED, 600, poll=0.5)
                b = self.browser
                self.assertEqual(b.eval("window.zantrivo.state"), "ended", b.eval("window.zantrivo.message"))
                lines = b.eval("document.getElementById('output').textContent").splitlines()
                self.assertEqual(lines[0], f"# {PRESENTATIONS} presentations of a headless run with keys: "
                                           f"{keys or 'none'}")
                frames = [line.split()[1] for line in lines[1:-2]]
                want = golden_frames(name, PRESENTATIONS)
                for i, (got, expected) in enumerate(zip(frames, want)):
                    self.assertEqual(got, expected, f"presentation {i + 1} is the first that differs")
                self.assertEqual(len(frames), PRESENTATIONS)
                wav = native_wav_digest(keys)
                self.assertEqual(lines[-2], f"wav {wav}")
                listed = hashlib.sha256("".join(frames + [wav]).encode()).hexdigest()
                self.assertEqual(lines[-1], f"all {listed}")
                report = b.eval("document.getElementById('report').textContent")
                print(f"\n  {name}: {report}", file=sys.stderr)
                self.assertEqual(b.errors(), [])

    def page_run(self, frames, keys):
        self.open(f"?headless&frames={frames}" + (f"&keys={keys}" if keys else ""))
        self.browser.wait_for(ENDED, 600, poll=0.5)
        lines = self.browser.eval("document.getElementById('output').textContent").splitlines()
        return [line.split()[1] for line in lines[1:-2]], lines[-2].split()[1]

    def test_a_pause_never_pulls_the_next_scripted_key_early(self):
        # The presentation a 'w' after a pause changes the picture at is the
        # one it changes it at without the pause; an 'o' after it gives the
        # native program's sound.
        frames = 1400
        first = lambda a, b: next((i + 1 for i, (x, y) in enumerate(zip(a, b)) if x != y), None)
        plain, _ = self.page_run(frames, "")
        alone, _ = self.page_run(frames, "900:w")
        w_at = first(plain, alone)
        self.assertGreater(w_at, 900)
        for pause in ("300:p,400:p", "300:p,300:p"):
            with self.subTest(pause):
                paused, _ = self.page_run(frames, pause)
                w, _ = self.page_run(frames, pause + ",900:w")
                self.assertEqual(first(paused, w), w_at)
                _, wav = self.page_run(frames, pause + ",900:o")
                with tempfile.TemporaryDirectory() as tmp:
                    path = os.path.join(tmp, "o.wav")
                    r = native("--headless", "--frames", str(frames), "--wav", path, "--keys", pause + ",900:o")
                    self.assertEqual(r.returncode, 0, r.stderr)
                    with open(path, "rb") as f:
                        self.assertEqual(wav, hashlib.sha256(f.read()).hexdigest())
    def test_a_late_start_gives_the_native_digests(self):
        want = golden_frames("keyless", PRESENTATIONS)
        five, two = N["scene5_first"], N["scene2_first"]
        # The last case hides Web Crypto: the module then hashes the frames itself.
        for query, start, last, crypto in [(f"?headless&start={five}&frames={five}", five, five, True),
                                           (f"?headless&scene=2&frames={two + 38}", two, two + 38, True),
                                           (f"?headless&scene=2&frames={two + 38}", two, two + 38, False)]:
            with self.subTest(query=query, crypto=crypto):
                b = self.browser
                hide = None if crypto else b.call(
                    "Page.addScriptToEvaluateOnNewDocument", session=True,
                    source="Object.defineProperty(window, 'crypto', { value: undefined });")["identifier"]
                try:
                    self.open(query)
                    b.wait_for(ENDED, 120, poll=0.2)
                finally:
                    if hide:
                        b.call("Page.removeScriptToEvaluateOnNewDocument", session=True, identifier=hide)
                self.assertEqual(b.eval("window.zantrivo.state"), "ended", b.eval("window.zantrivo.message"))
                self.assertEqual(b.eval("!!window.crypto"), crypto)
                lines = b.eval("document.getElementById('output').textContent").splitlines()
                self.assertEqual([line.split() for line in lines[1:-2]],
                                 [[str(p), want[p - 1]] for p in range(start, last + 1)])
                with tempfile.TemporaryDirectory() as tmp:
                    wav = os.path.join(tmp, "run.wav")
                    r = native("--headless", "--start", str(start), "--frames", str(last), "--wav", wav)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    with open(wav, "rb") as f:
                        self.assertEqual(lines[-2], f"wav {hashlib.sha256(f.read()).hexdigest()}")
                self.assertEqual(b.errors(), [])

    def test_a_bad_address_gets_the_native_option_readers_line(self):
        # In the address's words: its parameters are named without "--",
        # --start-scene as scene.
        table = set(re.findall(r"^  (--[a-z-]+)", native("--help").stdout, re.M))
        page_words = lambda line: re.sub(
            r"--[a-z-]+", lambda m: ("scene" if m.group(0) == "--start-scene" else m.group(0)[2:])
            if m.group(0) in table else m.group(0), line)
        cases = [
            ("?headless&frames=abc", ["--headless", "--frames", "abc"]),
            ("?frames=0", ["--frames", "0"]),
            ("?keys=12:space,oops", ["--keys", "12:space,oops"]),
            ("?keys=9:%3F", ["--keys", "9:?"]),
            ("?colour=red", ["--colour", "red"]),
            ("?pointer=3,4", ["--pointer", "3,4"]),  # refused: the page's pointer is the mouse's
            ("?start=0", ["--start", "0"]),
            ("?scene=6", ["--start-scene", "6"]),
            ("?scene=0", ["--start-scene", "0"]),
            ("?scene=9", ["--start-scene", "9"]),
            ("?headless=1", ["--headless=1"]),  # a switch takes no value
            ("?headless&unpaced", ["--headless", "--unpaced"]),
            ("?headless&start=300&frames=200", ["--headless", "--start", "300", "--frames", "200"]),
        ]
        for query, argv in cases:
            with self.subTest(query):
                r = native(*argv)
                self.assertEqual(r.returncode, 2)
                line = page_words(r.stderr.splitlines()[0])
                self.assertNotIn("--start-scene", line)
                self.open(query)
                self.browser.wait_for(ENDED, 30)
                self.assertEqual(self.browser.eval("window.zantrivo.state"), "failed")
                self.assertEqual(self.browser.eval("document.getElementById('message').textContent"), line)

    def test_a_missing_browser_feature_gets_one_line(self):
        cases = [  # what the page's own script finds missing, and the words it says
            ("delete window.WebAssembly;", "no WebAssembly"),
            ("WebAssembly.validate = () => false;", "no WebAssembly SIMD"),
            # Every module but one with a bulk memory instruction (0xfc) passes.
            ("const valid = WebAssembly.validate; WebAssembly.validate = (b) => !b.includes(0xfc) && valid(b);",
             "no WebAssembly bulk memory"),
            ("delete window.MessageChannel;", "no MessageChannel"),
        ]
        for source, words in cases:
            with self.subTest(source):
                script = self.browser.call("Page.addScriptToEvaluateOnNewDocument", session=True,
                                           source=source)["identifier"]
                try:
                    self.open()
                    message = self.browser.eval("document.getElementById('message').textContent")
                    self.assertIn(words, message)
                    self.assertEqual(len(message.splitlines()), 1)
                finally:
                    self.browser.call("Page.removeScriptToEvaluateOnNewDocument", session=True,
                                      identifier=script)

    def test_keys_give_the_sdl_backends_virtual_key_codes(self):
        self.open("?headless&frames=1")
        cases = [  # key, code, modifiers, virtual-key code
            ("a", "KeyA", {}, 65), ("A", "KeyA", {"shiftKey": True}, 65), ("p", "KeyP", {}, 80),
            ("q", "KeyA", {}, 81),  # a French keyboard: the character counts, as in SDL
            ("1", "Digit1", {}, 49), ("!", "Digit1", {"shiftKey": True}, 49),
            ("1", "Numpad1", {}, 0x61), ("0", "Numpad0", {}, 0x60), ("End", "Numpad1", {}, 0x61),
            ("Escape", "Escape", {}, 27), (" ", "Space", {}, 32), ("Enter", "Enter", {}, 13),
            ("Enter", "NumpadEnter", {}, 13), ("Backspace", "Backspace", {}, 8), ("Tab", "Tab", {}, 9),
            ("ArrowLeft", "ArrowLeft", {}, 0x25), ("ArrowDown", "ArrowDown", {}, 0x28),
            ("ArrowRight", "ArrowRight", {}, 0x27), ("Home", "Home", {}, 0x24),
            ("F1", "F1", {}, 0x70), ("F10", "F10", {}, 0x79),
            ("F11", "F11", {}, 0), ("F12", "F12", {}, 0),  # the browser's own
            ("r", "KeyR", {"ctrlKey": True}, 0), ("Shift", "ShiftLeft", {"shiftKey": True}, 0),
        ]
        for key, code, mods, vk in cases:
            with self.subTest(key=key, code=code, mods=mods):
                init = json.dumps({"key": key, "code": code, **mods})
                self.assertEqual(self.browser.eval(
                    f"window.zantrivo.virtualKey(new KeyboardEvent('keydown', {init}))"), vk)

    def test_without_web_audio_the_show_runs_silent_with_a_hint(self):
        b = self.browser
        script = b.call("Page.addScriptToEvaluateOnNewDocument", session=True,
                        source="delete window.AudioContext; delete window.webkitAudioContext;")["identifier"]
        try:
            self.open()
            b.wait_for("window.zantrivo.presentations > 200", 60)
            b.click(400, 200)
            self.assertEqual(b.eval("[window.zantrivo.state, window.zantrivo.sound]"), ["running", "off"])
            self.assertEqual(b.eval("document.getElementById('hint').textContent"),
                             "This browser has no Web Audio: the show runs silent.")
            self.assertEqual(b.errors(), [])
        finally:
            b.call("Page.removeScriptToEvaluateOnNewDocument", session=True, identifier=script)

    def test_the_live_page(self):
        b = self.browser
        self.open()
        # A digest of the canvas and whether every pixel of it is opaque
        # (a canvas nothing was drawn on is transparent).
        read = ("(() => { const c = document.getElementById('screen');"
                " const d = c.getContext('2d').getImageData(0, 0, 256, 256).data;"
                " let h = 0, opaque = true;"
                " for (let i = 0; i < d.length; ++i) { h = (Math.imul(h, 31) + d[i]) | 0;"
                " if ((i & 3) === 3 && d[i] !== 255) opaque = false; }"
                " return [h, opaque]; })()")
        b.wait_for(f"window.zantrivo.presentations > {N['startup']}", 60)

        # At least 15 reads, each after a new presentation, until six
        # different pictures have been seen: within 300 presentations (the
        # grey fade before scene one holds one picture for 31 of them).
        reads, pictures = [], set()
        first = b.eval("window.zantrivo.presentations")
        while len(reads) < 15 or len(pictures) < 6:
            count = b.eval("window.zantrivo.presentations")
            self.assertLessEqual(count - first, 300, f"the picture hardly moves: {len(pictures)} in {len(reads)} reads")
            reads.append(b.eval(read))
            pictures.add(reads[-1][0])
            b.wait_for(f"window.zantrivo.presentations > {count}", 60)
        self.assertTrue(all(opaque for _, opaque in reads), "a canvas read found a transparent pixel")

        # The first click starts the sound.
        self.assertEqual(b.eval("document.getElementById('hint').textContent"), "Click or press a key for sound.")
        b.click(400, 200)
        b.wait_for("window.zantrivo.sound === 'playing'", 60)
        self.assertEqual(b.eval("document.getElementById('hint').textContent"), "")

        # 'p' holds the picture, a second 'p' lets it go on.
        b.key("p", "KeyP", 80, "p")
        count = self.wait_still("window.zantrivo.presentations")
        held = b.eval(read)
        time.sleep(1.0)  # watching the pause hold: nothing may change meanwhile
        self.assertEqual(b.eval(read), held)
        self.assertEqual(b.eval("window.zantrivo.presentations"), count)
        b.key("p", "KeyP", 80, "p")
        b.wait_for(f"JSON.stringify({read}) !== '{json.dumps(held, separators=(',', ':'))}'", 60)

        # Space: a new scene and so a new bar of music follows at once,
        # within 100 presentations (2 s at 50 a second); without it, nothing
        # for as long (every scene lasts 750 presentations or more).
        quiet = "window.zantrivo.presentations >= {} || window.zantrivo.soundSwaps !== {}"
        for _ in range(3):  # a scene may happen to end by itself meanwhile
            bars, at = b.eval("[window.zantrivo.soundSwaps, window.zantrivo.presentations]")
            b.wait_for(quiet.format(at + 100, bars), 60)
            if b.eval("window.zantrivo.soundSwaps") == bars:
                break
        else:
            self.fail("no 100 quiet presentations in a scene")
        swapped = self.new_bar_at_once(lambda: b.key(" ", "Space", 32, " "), 100)

        b.call("Input.dispatchMouseEvent", session=True, type="mouseMoved", x=420, y=180)
        # Past the next scene's grey fade, 32 presentations.
        b.wait_for(f"window.zantrivo.presentations > {swapped + 32}", 60)
        b.screenshot(os.path.join(ARGS.site, "web-page.png"))

        b.key("Escape", "Escape", 27)
        b.wait_for(ENDED, 60)
        self.assertEqual(b.eval("[window.zantrivo.state, window.zantrivo.status]"), ["ended", 0])
        self.assertEqual(b.errors(), [])

    def rate_windows(self, query, enough, most=None, before=None):
        """Counts the presentations of windows of about 3 s of the page's
        clock until one comes at more than `enough` a second: a loaded
        machine may fall behind the rate for a while, so the windows go on
        (from a fresh load once the show is past presentation `before`), for
        two minutes at most. None comes at more than `most` a second (two
        presentations of slack)."""
        b = self.browser
        count = ("(() => { const z = window.zantrivo, n = z.presentations, t = performance.now();"
                 " return new Promise(r => setTimeout(() =>"
                 " r([z.presentations - n, (performance.now() - t) / 1000, z.presentation]), 3000)); })()")
        deadline = time.time() + 120
        seen = []
        while time.time() < deadline:
            self.open(query)
            b.wait_for("window.zantrivo.presentations > 5", 60)
            while time.time() < deadline:
                n, seconds, last = b.eval(count)
                seen.append(f"{n} in {seconds:.2f} s")
                if most is not None:
                    self.assertLessEqual(n, most * seconds + 2, seen[-1])
                if before is not None and last >= before:
                    break
                if n > enough * seconds:
                    return
        self.fail(f"no window at more than {enough} presentations a second: {seen}")

    def test_presentations_come_at_the_target_rate(self):
        # The start-up and scene one, unpaced by the show itself, up to scene
        # two's set-up after scene one's last presentation: the page paces
        # them to 50 a second (more than 40 over a window of 3 s).
        self.rate_windows("", 40, most=50, before=N["scene1_last"])
        self.rate_windows("?unpaced", 100)
        self.assertEqual(self.browser.errors(), [])

    def test_help_lists_the_pages_parameters(self):
        self.open("?help")
        self.browser.wait_for(ENDED, 30)
        self.assertEqual(self.browser.eval("[window.zantrivo.state, window.zantrivo.status]"), ["ended", 0])
        text = self.browser.eval("document.getElementById('output').textContent")
        self.assertTrue(text.startswith("usage: index.html?"), text)
        for listed in ("  headless", "  frames=N", "  keys=SPEC", "  unpaced", "  scene=N", "\nkeys:\n", "  Space",
                       "unpaced with headless"):
            self.assertIn(listed, text)
        for unlisted in ("--", "dump-frames", "scale", "record", "wav", "F11", "F12"):
            self.assertNotIn(unlisted, text)
        # The key help over the picture names the keys ?help lists.
        listed = [re.split(r"\s{2,}", line.strip())[0] for line in text.split("\nkeys:\n", 1)[1].splitlines()
                  if re.match(r"^  \S", line)]
        keyhelp = self.browser.eval("[...document.querySelectorAll('#keyhelp th')].map(e => e.textContent)")
        split = lambda heads: sorted(k for head in heads for k in head.split(", "))
        self.assertEqual(split(keyhelp), split(listed))

    def test_the_site_serves_only_the_pages_files(self):
        for path, status in [("/", 200), ("/index.html", 200), ("/zantrivo.js", 200), ("/zantrivo.wasm", 200),
                             ("/index.html?headless", 200), ("/CMakeCache.txt", 404), ("/build.ninja", 404),
                             ("/CMakeFiles/", 404), ("/web-page.png", 404), ("/../Makefile", 404)]:
            with self.subTest(path):
                try:
                    with urllib.request.urlopen(self.site.root + path) as r:
                        got = r.status
                except urllib.error.HTTPError as e:
                    got = e.code
                self.assertEqual(got, status)

    def test_a_phone(self):
        b = self.browser
        fits = ("(() => { const d = document.documentElement, h = document.getElementById('hint').getBoundingClientRect();"
                " return d.scrollHeight <= innerHeight && d.scrollWidth <= innerWidth && h.bottom <= innerHeight"
                " && h.height > 0; })()")
        device_width = ("Math.round(document.getElementById('screen').getBoundingClientRect().width"
                        " * devicePixelRatio)")
        try:
            # A small screen first: nothing scrolls, the hint stays in sight.
            b.phone(320, 420, 2)
            self.open()
            b.wait_for("window.zantrivo.presentations > 5", 30)
            self.assertTrue(b.eval(fits), "the page scrolls on a 320 x 420 screen")
            width = b.eval(device_width)
            self.assertTrue(width >= 256 and width % 256 == 0, width)

            b.phone(412, 915, 3)
            self.open()
            b.wait_for("window.zantrivo.presentations > 5", 30)
            self.assertEqual(b.eval(device_width), 1024)
            self.assertTrue(b.eval(fits), "the page scrolls on a 412 x 915 screen")
            self.assertEqual(b.eval("document.getElementById('hint').textContent"), "Tap for sound.")
            buttons = b.eval("[...document.querySelectorAll('#touch button')].map(e => {"
                             " const r = e.getBoundingClientRect();"
                             " return [e.textContent, r.x + r.width / 2, r.y + r.height / 2, r.height]; })")
            self.assertEqual([name for name, *_ in buttons],
                             ["Previous scene", "Next scene", "Pause", "Scroll text", "Background", "100 F.P.S."])
            at = {name: (x, y) for name, x, y, _ in buttons}
            self.assertTrue(all(h >= 40 for *_, h in buttons), buttons)

            # The first tap starts the sound.
            b.tap(200, 200)
            b.wait_for("window.zantrivo.sound === 'playing'", 60)
            self.assertEqual(b.eval("document.getElementById('hint').textContent"), "")

            # Next scene: a new bar of music at once (within 150
            # presentations, 3 s at 50 a second), once the scenes have begun.
            b.wait_for("window.zantrivo.presentations > 140", 60)
            swapped = self.new_bar_at_once(lambda: b.tap(*at["Next scene"]), 150)
            # Pause holds the count; a second tap lets it go on. (The next
            # scene's grey fade reads no keys: 32 presentations.)
            b.wait_for(f"window.zantrivo.presentations > {swapped + 32}", 60)
            b.tap(*at["Pause"])
            held = self.wait_still("window.zantrivo.presentations")
            time.sleep(0.7)  # watching the pause hold: the count may not move meanwhile
            self.assertEqual(b.eval("window.zantrivo.presentations"), held)
            b.tap(*at["Pause"])
            b.wait_for(f"window.zantrivo.presentations > {held + 10}", 60)
            # The frame rate button goes to 100 and offers 50 back.
            b.tap(*at["100 F.P.S."])
            b.wait_for("document.getElementById('rate').textContent === '50 F.P.S.'", 30)
            # Previous scene, beside Next scene: a seek back to a scene's
            # first frame, which the address and a note then name.
            self.assertLess(at["Previous scene"][0], at["Next scene"][0])
            self.assertEqual(at["Previous scene"][1], at["Next scene"][1])
            before = b.eval("window.zantrivo.presentation")
            b.tap(*at["Previous scene"])
            back = b.wait_for("(/^\\?start=\\d+$/.test(location.search) || location.search === '') &&"
                              " window.zantrivo.note.startsWith('Scene ') && [location.search]", 60)[0]
            self.assertLess(int(back.split("=")[1]) if back else 1, before)

            # The fullscreen button, there and back; Escape leaves
            # fullscreen, not the show, and the button says so.
            fs = b.eval("(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();"
                        " return [r.x + r.width / 2, r.y + r.height / 2, r.height]; })()")
            self.assertGreater(fs[2], 0, "no fullscreen button")
            button = "[document.getElementById('fullscreen').textContent, document.getElementById('fullscreen').getAttribute('aria-pressed')]"
            for leave in ("button", "Escape"):
                b.tap(fs[0], fs[1])
                b.wait_for("document.fullscreenElement !== null", 30)
                b.wait_for(f"JSON.stringify({button}) === '[\"Leave fullscreen\",\"true\"]'", 30)
                self.assertTrue(b.eval(fits))
                if leave == "button":
                    b.screenshot(os.path.join(ARGS.site, "web-phone.png"))
                    b.tap(fs[0], fs[1])
                else:
                    b.key("Escape", "Escape", 27)
                b.wait_for("document.fullscreenElement === null", 30)
                b.wait_for(f"JSON.stringify({button}) === '[\"Fullscreen\",\"false\"]'", 30)
            self.assertEqual(b.eval("window.zantrivo.state"), "running")
            self.assertEqual(b.errors(), [])
        finally:
            b.desktop()

    def test_seeking_in_the_live_page(self):
        b = self.browser
        at = "window.zantrivo.presentation"
        # Where the show stands once `condition` holds, read in the poll
        # that finds it: no later look can have moved on.
        landed = lambda condition: b.wait_for(f"({condition}) && [{at}]", 60)[0]
        one, two, three = N["scene1_first"], N["scene2_first"], N["scene3_first"]
        # Scene two is paced: 15 s at 50 frames a second.
        self.open("?scene=2")
        self.assertLess(landed(f"{at} >= {two}"), two + 238)
        # Right: scene three's first frame, and on from there.
        b.key("ArrowRight", "ArrowRight", 0x27)
        self.assertLess(landed(f"{at} >= {three}"), three + 100)
        # Home: the start-up again; Right in scene one, scene two's start.
        b.key("Home", "Home", 0x24)
        landed(f"{at} < {two}")
        landed(f"{at} >= {one}")
        b.key("ArrowRight", "ArrowRight", 0x27)
        self.assertLess(landed(f"{at} >= {two}"), three)
        # Left within two seconds of scene three's start: back to scene
        # two's. Pressed right after a Right from scene two, it is read at
        # the first frame after that seek lands on scene three, however busy
        # the machine; from 150 presentations into scene two, so that the
        # way back shows.
        before = landed(f"{at} >= {two} + 150")
        b.key("ArrowRight", "ArrowRight", 0x27)
        b.key("ArrowLeft", "ArrowLeft", 0x25)
        self.assertGreaterEqual(landed(f"{at} < {before}"), two)
        b.call("Input.dispatchMouseEvent", session=True, type="mouseMoved", x=5, y=5)
        # The pointer is read at the next frame.
        count = b.eval("window.zantrivo.presentations")
        b.wait_for(f"window.zantrivo.presentations > {count + 1}", 60)
        b.screenshot(os.path.join(ARGS.site, "web-seek.png"))
        self.assertEqual(b.eval("window.zantrivo.state"), "running")
        self.assertEqual(b.errors(), [])

    def test_the_address_follows_a_seek_and_a_pause(self):
        b = self.browser
        at = "window.zantrivo.presentation"
        two, three = N["scene2_first"], N["scene3_first"]
        self.open("?scene=2&mute")
        b.wait_for(f"{at} >= {two}", 60)
        # A late start lands as a seek does: there.
        b.wait_for(f"location.search === '?mute&start={two}'", 60)
        # Right: the address names scene three's first frame, the note the scene.
        b.key("ArrowRight", "ArrowRight", 0x27)
        b.wait_for(f"location.search === '?mute&start={three}'", 60)
        self.assertEqual(b.eval("window.zantrivo.note"), "Scene 3 \u00b7 Balls")
        # P: the presentation on screen.
        b.key("p", "KeyP", 80, "p")
        held = self.wait_still(at)
        self.assertEqual(b.eval("location.search"), f"?mute&start={held}")
        self.assertEqual(b.eval("window.zantrivo.note"), "Paused")
        # Copy link: that address, copied where the browser lets it be.
        b.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
               origin=self.site.root)
        r = b.eval("(() => { const e = document.getElementById('copylink').getBoundingClientRect();"
                   " return [e.x + e.width / 2, e.y + e.height / 2]; })()")
        b.click(*r)
        b.wait_for("['Link copied', 'Link in the address bar'].includes(window.zantrivo.note)", 30)
        link = b.eval("location.href")
        self.assertTrue(link.endswith(f"/index.html?mute&start={held}"), link)
        if b.eval("window.zantrivo.note") == "Link copied":
            self.assertEqual(b.eval("navigator.clipboard.readText()"), link)
        # The link starts the show at that presentation.
        self.browser.go(link)
        b.wait_for("window.zantrivo && window.zantrivo.first > 0", 60)
        self.assertEqual(b.eval("window.zantrivo.first"), held)
        self.assertEqual(b.errors(), [])

    def test_notes_and_the_key_help_lie_over_the_picture(self):
        b = self.browser
        self.open()
        b.wait_for(f"window.zantrivo.presentation > {N['scene1_first'] + 20}", 60)
        b.key("p", "KeyP", 80, "p")
        self.wait_still("window.zantrivo.presentation")
        canvas = ("(() => { const d = document.getElementById('screen').getContext('2d')"
                  ".getImageData(0, 0, 256, 256).data; let h = 0;"
                  " for (let i = 0; i < d.length; ++i) h = (Math.imul(h, 31) + d[i]) | 0; return h; })()")
        picture = b.eval(canvas)
        note = ("(() => { const n = document.getElementById('note'), c = document.getElementById('screen');"
                " const r = n.getBoundingClientRect(), p = c.getBoundingClientRect();"
                " return [n.textContent, getComputedStyle(n).opacity, r.left >= p.left && r.top >= p.top"
                " && r.right <= p.right && r.bottom <= p.bottom + 0.5]; })()")
        # A switch's note over the picture's top left corner, then gone;
        # the canvas never holds it. Whether it was shown is kept as it
        # happens: it lasts two seconds, a look may come later.
        b.eval(SEEN_NOTES)
        b.key("b", "KeyB", 66, "b")
        b.wait_for("window.seenNotes.includes('Blur on')", 30)
        self.assertEqual(b.eval(f"{note}[2]"), True)
        b.screenshot(os.path.join(ARGS.site, "web-note.png"))
        self.assertEqual(b.eval(canvas), picture)
        b.wait_for(f"{note}[1] === '0'", 60)
        # H: the key help over the picture; H again takes it away.
        help_ = ("(() => { const k = document.getElementById('keyhelp'), c = document.getElementById('screen');"
                 " const r = k.getBoundingClientRect(), p = c.getBoundingClientRect();"
                 " return [!k.hidden, r.left >= p.left && r.top >= p.top && r.right <= p.right"
                 " && r.bottom <= p.bottom + 0.5]; })()")
        b.key("h", "KeyH", 72, "h")
        self.assertEqual(b.wait_for(f"{help_}[0] && {help_}", 30), [True, True])
        # A note shown over the help leaves the list readable.
        b.key("b", "KeyB", 66, "b")
        b.wait_for("window.seenNotes.includes('Blur off')", 30)
        apart = ("(() => { const n = document.getElementById('note').getBoundingClientRect(),"
                 " t = document.querySelector('#keyhelp .list').getBoundingClientRect();"
                 " return n.bottom <= t.top || n.top >= t.bottom; })()")
        self.assertEqual(b.eval(apart), True)
        b.screenshot(os.path.join(ARGS.site, "web-help.png"))
        b.key("?", "Slash", 191, "?")
        b.wait_for(f"!{help_}[0]", 30)
        # M and the volume: what the page plays, with a note each; the
        # show never hears of them (the picture stays as it was).
        b.key("m", "KeyM", 77, "m")
        b.wait_for("window.zantrivo.note === 'Muted' && window.zantrivo.gain === 0", 30)
        b.key("m", "KeyM", 77, "m")
        for _ in range(3):
            b.key("-", "Minus", 189, "-")
        b.wait_for("window.zantrivo.note === 'Volume 70 %' && Math.abs(window.zantrivo.gain - 0.7) < 1e-9"
                   " && document.getElementById('volume').value === '70'", 30)
        b.eval("(() => { const v = document.getElementById('volume'); v.value = '30';"
               " v.dispatchEvent(new Event('input')); })()")
        b.wait_for("window.zantrivo.note === 'Volume 30 %' && Math.abs(window.zantrivo.gain - 0.3) < 1e-9", 30)
        self.assertEqual(b.eval(canvas), picture)
        self.assertEqual(b.eval("window.zantrivo.state"), "running")
        self.assertEqual(b.errors(), [])

    def test_the_digests_and_the_help_are_laid_out_as_the_live_page(self):
        b = self.browser
        try:
            b.call("Emulation.setDeviceMetricsOverride", session=True, width=780, height=493,
                   deviceScaleFactor=1, mobile=False)
            for query in ("", "?headless&frames=200", "?help"):
                with self.subTest(query):
                    rects = self.laid_out(query)
                    names = [r[0] for r in rects[0]]
                    if query == "?help":
                        out = next(r for r in rects[0] if r[0] == "output")
                        # The list from the top, over most of the window.
                        self.assertLess(out[2], 16, rects)
                        self.assertGreater(out[4] - out[2], rects[2] / 2, rects)
                    else:
                        self.assertIn("canvas", names)
                    if query == "?headless&frames=200":
                        self.assertIn("output", names)
                        self.assertIn("report", names)
                        b.screenshot(os.path.join(ARGS.site, "web-digests.png"))
        finally:
            b.call("Emulation.clearDeviceMetricsOverride", session=True)


class Server(unittest.TestCase):
    """scripts/serve_web.py itself: its command line and its connections."""

    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve_web.py")

    def test_a_bad_command_line_is_one_line(self):
        with tempfile.TemporaryDirectory() as empty:
            cases = [  # arguments, the line after "serve_web.py: "
                ([ARGS.site, "abc"], "bad port 'abc' (a whole number from 0 to 65535)"),
                ([ARGS.site, "70000"], "bad port '70000' (a whole number from 0 to 65535)"),
                ([ARGS.site, "-1"], "bad port '-1' (a whole number from 0 to 65535)"),
                (["/nonexistent", "8151"],
                 "/nonexistent: not a build of the page (no folder; make web builds build-web)"),
                ([empty, "0"], f"{empty}: not a build of the page (no index.html in it; make web builds build-web)"),
                ([], "usage: serve_web.py DIR [PORT]   (127.0.0.1 only; PORT 0 picks a free one)"),
            ]
            for args, line in cases:
                with self.subTest(args):
                    r = subprocess.run([sys.executable, self.SCRIPT, *args], capture_output=True, text=True,
                                       timeout=60)
                    self.assertEqual(r.returncode, 2)
                    self.assertEqual(r.stderr, f"serve_web.py: {line}\n")
                    self.assertEqual(r.stdout, "")

    def test_an_idle_connection_is_closed(self):
        server = make_server(ARGS.site, 0, quiet=True, idle_seconds=1)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            port = server.server_address[1]
            # Half a request, then nothing: the server hangs up on its own.
            with socket.create_connection(("127.0.0.1", port), timeout=120) as c:
                c.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n")
                self.assertEqual(c.recv(4096), b"")
            # What the kernel queues for it before accepting.
            listen = subprocess.run(["ss", "-Hltn", f"sport = :{port}"], capture_output=True, text=True,
                                    check=True).stdout.split()
            self.assertGreaterEqual(int(listen[2]), 128, listen)
            # A whole request is still answered.
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=120) as r:
                self.assertEqual(r.status, 200)
        finally:
            server.shutdown()
            server.server_close()


class FirefoxPage(PageCase):
    """The page in Debian's Firefox ESR, headless, through WebDriver BiDi:
    the deterministic mode's digests, the layouts, the live page's keys,
    notes and address."""
    driver = Firefox

    def test_deterministic_mode_gives_the_native_digests(self):
        frames = N["scene1_first"] + 400  # the start-up and the scroll text's first lines
        self.open(f"?headless&frames={frames}")
        b = self.browser
        b.wait_for(ENDED, 600, poll=0.5)
        self.assertEqual(b.eval("window.zantrivo.state"), "ended", b.eval("window.zantrivo.message"))
        lines = b.eval("document.getElementById('output').textContent").splitlines()
        self.assertEqual([line.split()[1] for line in lines[1:-2]], golden_frames("keyless", frames))
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "run.wav")
            r = native("--headless", "--frames", str(frames), "--wav", wav)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(wav, "rb") as f:
                self.assertEqual(lines[-2], f"wav {hashlib.sha256(f.read()).hexdigest()}")
        self.assertEqual(b.errors(), [])

    def test_the_digests_and_the_help_are_laid_out_as_the_live_page(self):
        b = self.browser
        b.viewport(1280, 714)
        for query in ("", "?headless&frames=200", "?help"):
            with self.subTest(query):
                rects = self.laid_out(query)
                self.assertEqual(rects[1:], [1280, 714])
                if query == "?help":
                    out = next(r for r in rects[0] if r[0] == "output")
                    self.assertLess(out[2], 16, rects)
                    self.assertGreater(out[4] - out[2], rects[2] / 2, rects)
                else:
                    self.assertIn("canvas", [r[0] for r in rects[0]])
                if query == "?headless&frames=200":
                    b.screenshot(os.path.join(ARGS.site, "firefox-digests.png"))

    def test_the_live_page(self):
        b = self.browser
        self.open("?mute")
        b.wait_for(f"window.zantrivo.presentation > {N['scene1_first']}", 60)
        # A switch's note, over the picture and not in it.
        b.eval(SEEN_NOTES)
        b.key("b")
        b.wait_for("window.seenNotes.includes('Blur on')", 30)
        # P: the address is the moment's.
        b.key("p")
        held = b.wait_for("window.zantrivo.note === 'Paused' && /^\\?mute&start=\\d+$/.test(location.search)"
                          " && window.zantrivo.presentation", 30)
        self.assertEqual(b.eval("location.search"), f"?mute&start={held}")
        # H: the key help over the picture.
        b.key("h")
        b.wait_for("!document.getElementById('keyhelp').hidden", 30)
        b.screenshot(os.path.join(ARGS.site, "firefox-help.png"))
        b.key("h")
        b.wait_for("document.getElementById('keyhelp').hidden", 30)
        # A seek: the address of where it lands.
        b.key("ArrowRight")
        b.wait_for(f"location.search === '?mute&start={N['scene2_first']}'", 60)
        self.assertEqual(b.eval("window.zantrivo.note"), "Scene 2 \u00b7 Lines")
        b.key("Escape")
        b.wait_for(ENDED, 60)
        self.assertEqual(b.eval("[window.zantrivo.state, window.zantrivo.status]"), ["ended", 0])
        self.assertEqual(b.errors(), [])


    def test_a_far_start_says_how_far_it_has_come(self):
        b = self.browser
        # The line under the picture: how many presentations are played.
        played = ("(/^seeking to presentation 999999999: (\\d+) played, 0 %$/"
                  ".exec(document.getElementById('status').textContent) || [])[1]")
        self.open("?start=999999999")
        first = int(b.wait_for(played, 60))
        b.wait_for(f"Number({played}) > {first}", 60)
        self.assertEqual(b.eval("window.zantrivo.state"), "running")
        self.assertEqual(b.eval("window.zantrivo.presentations"), 0)
        self.assertEqual(b.errors(), [])


def main():
    global ARGS, PRESENTATIONS
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--native", required=True)
    p.add_argument("--golden", required=True)
    p.add_argument("--numbers")
    ARGS, rest = p.parse_known_args()
    numbers = ARGS.numbers or os.path.join(os.path.dirname(ARGS.native), "tools", "show_numbers")
    out = subprocess.run([numbers], capture_output=True, text=True, check=True).stdout
    N.update((k, int(v)) for k, v in (line.split("=", 1) for line in out.split()))
    PRESENTATIONS = N["record"]
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
