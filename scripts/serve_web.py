#!/usr/bin/env python3
"""Serves the page's three files (index.html, zantrivo.js, zantrivo.wasm)
from a build folder, and nothing else: the folder also holds the build's
own files, which are no business of a browser. `make serve-web` runs it;
the web checks use the same server.

A bad folder or port is one line and status 2; a connection that sends
nothing for IDLE_SECONDS is closed.

usage: serve_web.py DIR [PORT]   (127.0.0.1 only; PORT 0 picks a free one)
"""
import functools
import http.server
import os
import sys

PAGE = {"/": "index.html", "/index.html": "index.html", "/zantrivo.js": "zantrivo.js",
        "/zantrivo.wasm": "zantrivo.wasm"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    quiet = False

    def send_head(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path not in PAGE:
            self.send_error(404, "Not a file of the page")
            return None
        self.path = "/" + PAGE[path]
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "Not a file of the page")
        return None

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


class PageServer(http.server.ThreadingHTTPServer):
    # Room for a page's burst of connections, and more, before the kernel
    # turns any away (socketserver's default is 5).
    request_queue_size = 128

    def handle_error(self, request, client_address):
        # A browser that leaves the page mid-download hangs up, and a
        # connection left idle is timed out: no matter.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError, TimeoutError)):
            super().handle_error(request, client_address)


# How long a connection may send nothing before it is closed: an idle or
# half-sent request no longer holds its thread for ever.
IDLE_SECONDS = 30


def make_server(root, port, quiet=False, idle_seconds=IDLE_SECONDS):
    attrs = {"quiet": quiet, "timeout": idle_seconds}
    handler = functools.partial(type("Handler", (PageHandler,), attrs), directory=root)
    return PageServer(("127.0.0.1", port), handler)


def arguments(argv):
    """(folder, port) from the command line, or one line saying what is
    wrong with it."""
    usage = __doc__.strip().splitlines()[-1]
    if len(argv) not in (2, 3):
        raise ValueError(usage)
    root = argv[1]
    if not os.path.isfile(os.path.join(root, "index.html")):
        what = "no folder" if not os.path.isdir(root) else "no index.html in it"
        raise ValueError(f"{root}: not a build of the page ({what}; make web builds build-web)")
    port = argv[2] if len(argv) == 3 else "8000"
    if not port.isdigit() or int(port) > 65535:
        raise ValueError(f"bad port '{port}' (a whole number from 0 to 65535)")
    return root, int(port)


def main():
    try:
        root, port = arguments(sys.argv)
        server = make_server(root, port)
    except ValueError as e:
        print(f"serve_web.py: {e}", file=sys.stderr)
        return 2
    except OSError as e:
        print(f"serve_web.py: cannot listen on 127.0.0.1:{port}: {e.strerror or e}", file=sys.stderr)
        return 1
    print(f"serve-web: open http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
