"""A small client of WebDriver BiDi, the remote protocol of Debian's
firefox-esr, over the standard library and cdp.py's WebSocket: starts the
browser headless on an empty profile of its own and drives one page: load
an address, evaluate script, press keys, size the viewport, capture the
screen. Console errors and uncaught exceptions are collected.

The browser is $FIREFOX, or firefox-esr / firefox on PATH.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from cdp import WebSocket, end_browser

# A quiet profile: no first-run pages, updates, telemetry or default
# browser questions, which would take the one tab or stall the start.
PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "extensions.update.enabled": False,
}

# Keys as WebDriver names them: the character, or its code point for the
# named keys.
KEYS = {"Escape": "\ue00c", "ArrowRight": "\ue014", "ArrowLeft": "\ue012", "Home": "\ue011", " ": " "}


def find_firefox():
    path = os.environ.get("FIREFOX") or shutil.which("firefox-esr") or shutil.which("firefox")
    if not path:
        raise SystemExit("web test: no firefox-esr on PATH (install Debian's firefox-esr, or set FIREFOX)")
    return path


def value(remote):
    """A BiDi remote value as Python's."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        v = remote["value"]
        return {"NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf"), "-0": 0}.get(v, v) \
            if isinstance(v, str) else v
    if kind in ("string", "boolean", "bigint"):
        return remote["value"]
    if kind == "array":
        return [value(v) for v in remote.get("value", [])]
    if kind == "object":
        return {k if isinstance(k, str) else value(k): value(v) for k, v in remote.get("value", [])}
    return remote.get("value")


class Firefox:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="zantrivo-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, v in PREFS.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(v)});\n")
        self.proc = subprocess.Popen(
            [find_firefox(), "--headless", "--no-remote", "--profile", self.profile, "--remote-debugging-port=0",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        for line in self.proc.stderr:
            m = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if m:
                url = m.group(1)
                break
        # Keep reading what it says, or a full pipe would stall the browser.
        threading.Thread(target=lambda: [None for _ in self.proc.stderr], daemon=True).start()
        if not url:
            self.close()
            raise SystemExit("web test: firefox did not start its WebDriver BiDi endpoint")
        self.ws = WebSocket(url + "/session")
        self.next_id = 0
        self.events = []
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if reply.get("type") == "error" or "error" in reply:
                    raise RuntimeError(f"{method}: {reply.get('error')}: {reply.get('message')}")
                return reply.get("result", {})
            self.events.append(reply)

    def errors(self):
        """Console errors and uncaught exceptions seen so far."""
        return [e["params"].get("text", "") for e in self.events
                if e.get("method") == "log.entryAdded" and e["params"].get("level") == "error"]

    def go(self, url):
        """Loads the address and returns once its load event has fired."""
        self.events.clear()
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def eval(self, expression):
        r = self.call("script.evaluate", expression=expression, target={"context": self.context},
                      awaitPromise=True, resultOwnership="none")
        if r.get("type") == "exception":
            raise RuntimeError(f"{expression}: {r.get('exceptionDetails', {}).get('text')}")
        return value(r["result"])

    def wait_for(self, expression, timeout, poll=0.1):
        deadline = time.time() + timeout
        while time.time() < deadline:
            v = self.eval(expression)
            if v:
                return v
            time.sleep(poll)  # the polling pace
        raise AssertionError(f"timed out after {timeout} s waiting for {expression}")

    def key(self, key):
        k = KEYS.get(key, key)
        self.call("input.performActions", context=self.context, actions=[
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": k},
                                                          {"type": "keyUp", "value": k}]}])

    def viewport(self, width, height):
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height})

    def screenshot(self, path):
        data = self.call("browsingContext.captureScreenshot", context=self.context)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        end_browser(self.proc, self.profile, 30)
