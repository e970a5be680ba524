#!/usr/bin/env python3
"""Serves the page's three files (index.html, zantrivo.js, zantrivo.wasm)
from a build folder, and nothing else: the folder also holds the build's
own files, which are no business of a browser. `make serve-web` runs it;
the web checks use the same server.

usage: serve_web.py DIR [PORT]   (127.0.0.1 only; PORT 0 picks a free one)
"""
import functools
import http.server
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
    def handle_error(self, request, client_address):
        # A browser that leaves the page mid-download hangs up: no matter.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def make_server(root, port, quiet=False):
    handler = functools.partial(type("Handler", (PageHandler,), {"quiet": quiet}), directory=root)
    return PageServer(("127.0.0.1", port), handler)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8000)
    print(f"serve-web: open http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
