#!/usr/bin/env python3
"""Loopback HTTP(S) server for the HTTP driver tests. Prints its port, then serves:
  /status/<code>   that status, body "status <code>"
  /body/<n>        n bytes of a repeating pattern
  /headers         echoes the request's X-Test header as X-Echo and in the body
  /slow            answers after 3 seconds
  /auth            200 "welcome" for Basic user:secret, else 401
  /redirect        302 to /final;   /final  200 "final"
  /goto/<url>      302 to the (percent-encoded) url
  POST /echo       the request body;  POST /goto/<url> as GET
Hostile replies:
  /unsized/<n>     n bytes without a Content-Length, then the connection closes
  /trickle         announces 1000 bytes and sends one a second
  /goto307/<url>   307 to the (percent-encoded) url, for any method
  /gather/<n>/<tag> waits (at most 20 s) until n requests of that tag are open at once, then
                   answers "together" (or "alone" when they never were)
  /seen            what this server has received (every request but /seen): one line per
                   request, "METHOD path", its header names and its body
Connections are kept open between requests (HTTP/1.1), as a real server keeps them.
Optional: --tls CERT KEY serves HTTPS with that certificate; --host ADDRESS listens there
(another loopback address stands for another host)."""
import base64
import http.server
import ssl
import sys
import threading
import time
import urllib.parse


SEEN = []
GATHERED = {}
GATHERING = threading.Condition()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body=b""):
        if self.path != "/seen":
            names = ",".join(sorted(name.lower() for name in self.headers.keys()))
            SEEN.append("%s %s [%s] %s" % (self.command, self.path, names, body.decode("latin-1")))

    def reply(self, code, body, headers=()):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def stream(self, n, chunk, pause):
        sent = 0
        try:
            while sent < n:
                count = min(chunk, n - sent)
                self.wfile.write(bytes((i * 7) % 251 for i in range(sent, sent + count)))
                self.wfile.flush()
                sent += count
                if pause:
                    time.sleep(pause)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self, body=None):
        if body is None:
            self.record()
        path = self.path
        if path == "/seen":
            self.reply(200, "\n".join(SEEN))
        elif path.startswith("/unsized/"):
            self.send_response(200)
            self.end_headers()
            self.stream(int(path.split("/")[2]), 65536, 0)
            self.close_connection = True
        elif path.startswith("/raw/"):
            # The bytes named, as the whole answer: a status line that may be no status line.
            self.wfile.write(urllib.parse.unquote_to_bytes(path[len("/raw/"):]))
            self.close_connection = True
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.stream(1000, 1, 1.0)
        elif path.startswith("/goto307/"):
            self.reply(307, "moved", [("Location", urllib.parse.unquote(path[len("/goto307/"):]))])
        elif path.startswith("/status/"):
            code = int(path.split("/")[2])
            self.reply(code, "status %d" % code)
        elif path.startswith("/body/"):
            n = int(path.split("/")[2])
            self.reply(200, bytes((i * 7) % 251 for i in range(n)))
        elif path == "/headers":
            value = self.headers.get("X-Test", "")
            self.reply(200, "x-test=" + value, [("X-Echo", value)])
        elif path.startswith("/gather/"):
            parts = path.split("/")
            count, tag = int(parts[2]), parts[3]
            with GATHERING:
                GATHERED[tag] = GATHERED.get(tag, 0) + 1
                GATHERING.notify_all()
                together = GATHERING.wait_for(lambda: GATHERED[tag] >= count, timeout=20)
            self.reply(200, "together" if together else "alone")
        elif path == "/slow":
            time.sleep(3)
            self.reply(200, "late")
        elif path == "/auth":
            expected = "Basic " + base64.b64encode(b"user:secret").decode()
            if self.headers.get("Authorization", "") == expected:
                self.reply(200, "welcome")
            else:
                self.reply(401, "who are you", [("WWW-Authenticate", 'Basic realm="t"')])
        elif path.startswith("/goto/"):
            self.reply(302, "moved", [("Location", urllib.parse.unquote(path[len("/goto/"):]))])
        elif path == "/redirect":
            self.reply(302, "moved", [("Location", "/final")])
        elif path == "/final":
            self.reply(200, "final")
        else:
            self.reply(404, "not found")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.record(body)
        if self.path.startswith("/goto"):
            self.do_GET(body)
            return
        self.reply(200, body if self.path == "/echo" else b"")


def main():
    args = sys.argv[1:]
    host = "127.0.0.1"
    if len(args) >= 2 and args[0] == "--host":
        host = args[1]
        args = args[2:]
    server = http.server.ThreadingHTTPServer((host, 0), Handler)
    server.daemon_threads = True
    if len(args) == 3 and args[0] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[1], args[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
