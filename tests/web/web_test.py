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
  a far start says under the picture how far it has come.
It leaves screenshots of the page in the site's folder, web-page.png,
web-phone.png and web-seek.png, for a person to look at.

usage: web_test.py --site build-web --native build/zantrivo --golden tests/golden
                   [--numbers build/tools/show_numbers]
Where the scenes fall comes from the scene table through show_numbers, by
default the one beside the native program.
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = Site(ARGS.site)
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.site.close()

    def open(self, query=""):
        self.browser.go(self.site.url + query)
        self.browser.wait_for("window.zantrivo && window.zantrivo.state !== 'loading'", 60)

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
        cases = [
            ("?headless&frames=abc", ["--headless", "--frames", "abc"]),
            ("?frames=0", ["--frames", "0"]),
            ("?keys=12:space,oops", ["--keys", "12:space,oops"]),
            ("?keys=9:%3F", ["--keys", "9:?"]),
            ("?colour=red", ["--colour", "red"]),
            ("?pointer=3,4", ["--pointer", "3,4"]),  # refused: the page's pointer is the mouse's
            ("?start=0", ["--start", "0"]),
            ("?scene=6", ["--start-scene", "6"]),
            ("?headless&start=300&frames=200", ["--headless", "--start", "300", "--frames", "200"]),
        ]
        for query, argv in cases:
            with self.subTest(query):
                r = native(*argv)
                self.assertEqual(r.returncode, 2)
                line = r.stderr.splitlines()[0]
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
        for listed in ("  headless", "  frames=N", "  keys=SPEC", "  unpaced", "\nkeys:\n", "  Space"):
            self.assertIn(listed, text)
        for unlisted in ("--", "dump-frames", "scale", "record", "wav", "F11", "F12"):
            self.assertNotIn(unlisted, text)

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
                             ["Next scene", "Pause", "Scroll text", "Background", "100 F.P.S."])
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

            # The fullscreen button, there and back.
            fs = b.eval("(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();"
                        " return [r.x + r.width / 2, r.y + r.height / 2, r.height]; })()")
            self.assertGreater(fs[2], 0, "no fullscreen button")
            b.tap(fs[0], fs[1])
            b.wait_for("document.fullscreenElement !== null", 30)
            self.assertTrue(b.eval(fits))
            b.screenshot(os.path.join(ARGS.site, "web-phone.png"))
            b.eval("document.exitFullscreen()")
            b.wait_for("document.fullscreenElement === null", 30)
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
