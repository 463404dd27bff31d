#!/usr/bin/python3
"""Serves a folder over HTTP with the MIME types the web build needs, and,
as a static host does, a file's precompressed copy (FILE.br, FILE.gz, made
by scripts/web.sh) to a browser that accepts its encoding.

usage: web-serve.py [--log] [--link BYTES_PER_SECOND,MILLISECONDS] FOLDER PORT
(port 0: any free one). Prints "serving FOLDER at http://localhost:PORT/"
once it listens; with --log, then a line "sent STATUS BYTES PATH" for each
response (the bytes of its body as sent), for tests that count what crosses
the wire. --link sends every response after that delay and all of them
through one link of that speed, as a phone's network is shared by the page
and its service worker (a browser's own throttling leaves the worker out).
"""
import email.utils
import functools
import http.server
import os
import sys
import threading
import time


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

    # Best first.
    encodings = (("br", ".br"), ("gzip", ".gz"))

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in self.encodings:
            # A copy older than its file is stale (the file was changed after the build).
            if (encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path)
                    and os.stat(path + suffix).st_mtime >= os.stat(path).st_mtime):
                return self.send_compressed(path, path + suffix, encoding)
        return super().send_head()

    def send_compressed(self, path, compressed, encoding):
        stat = os.stat(path)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        f = open(compressed, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.end_headers()
        return f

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
        if self.link:
            self.link.send(source, outputfile)
        else:
            super().copyfile(source, outputfile)
        self._sent = source.tell() - start

    link = None

    def parse_request(self):
        ok = super().parse_request()
        if ok and self.link:
            time.sleep(self.link.delay)
        return ok

    def handle_one_request(self):
        self._status, self._sent = 0, 0
        super().handle_one_request()
        if self.log and self._status:
            # One write under a lock: print's text and its newline are two
            # writes, and the server's threads would run lines together.
            with _log_lock:
                sys.stdout.write(f"sent {self._status} {self._sent} {self.path}\n")
                sys.stdout.flush()


_log_lock = threading.Lock()


class Link:
    """One connection's worth of bandwidth, shared by every response."""

    CHUNK = 4096

    def __init__(self, rate: float, delay: float):
        self.rate, self.delay = rate, delay
        self.lock = threading.Lock()
        self.free_at = time.monotonic()

    def send(self, source, outputfile):
        while True:
            chunk = source.read(self.CHUNK)
            if not chunk:
                return
            with self.lock:
                now = time.monotonic()
                self.free_at = max(self.free_at, now) + len(chunk) / self.rate
                wait = self.free_at - now
            if wait > 0:
                time.sleep(wait)
            try:
                outputfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                return  # the browser went away (a page closed mid-download)


def main() -> int:
    args = sys.argv[1:]
    while args[:1] in (["--log"], ["--link"]):
        if args[0] == "--log":
            Handler.log = True
            args = args[1:]
        elif len(args) > 1:
            rate, delay = args[1].split(",")
            Handler.link = Link(float(rate), float(delay) / 1000)
            args = args[2:]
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
