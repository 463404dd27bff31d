#!/usr/bin/python3
"""Serves a folder over HTTP with the MIME types the web build needs.

usage: web-serve.py [--log] FOLDER PORT    (port 0: any free one)
Prints "serving FOLDER at http://localhost:PORT/" once it listens; with
--log, then a line "sent STATUS BYTES PATH" for each response (the bytes of
its body as sent), for tests that count what crosses the wire.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
        ".png": "image/png",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # The service worker keeps the build; the browser's HTTP cache must
        # not hold on to an old worker or page.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass

    log = False

    def send_response(self, code, message=None):
        self._status = code
        super().send_response(code, message)

    def copyfile(self, source, outputfile):
        start = source.tell()
        super().copyfile(source, outputfile)
        self._sent = source.tell() - start

    def handle_one_request(self):
        self._status, self._sent = 0, 0
        super().handle_one_request()
        if self.log and self._status:
            print(f"sent {self._status} {self._sent} {self.path}", flush=True)


def main() -> int:
    args = sys.argv[1:]
    if args[:1] == ["--log"]:
        Handler.log = True
        args = args[1:]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=args[0])
    server = http.server.ThreadingHTTPServer(("", int(args[1])), handler)
    print(f"web: serving {args[0]} at http://localhost:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
