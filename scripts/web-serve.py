#!/usr/bin/python3
"""Serves a folder over HTTP with the MIME types the web build needs, and,
as a static host does, a file's precompressed copy (FILE.br, FILE.gz, made
by scripts/web.sh) to a browser that accepts its encoding.

usage: web-serve.py [--log] FOLDER PORT    (port 0: any free one)
Prints "serving FOLDER at http://localhost:PORT/" once it listens; with
--log, then a line "sent STATUS BYTES PATH" for each response (the bytes of
its body as sent), for tests that count what crosses the wire.
"""
import email.utils
import functools
import http.server
import os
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
