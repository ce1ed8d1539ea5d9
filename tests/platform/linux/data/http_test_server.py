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
Optional: --tls CERT KEY serves HTTPS with that certificate."""
import base64
import http.server
import ssl
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=()):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path = self.path
        if path.startswith("/status/"):
            code = int(path.split("/")[2])
            self.reply(code, "status %d" % code)
        elif path.startswith("/body/"):
            n = int(path.split("/")[2])
            self.reply(200, bytes((i * 7) % 251 for i in range(n)))
        elif path == "/headers":
            value = self.headers.get("X-Test", "")
            self.reply(200, "x-test=" + value, [("X-Echo", value)])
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
        if self.path.startswith("/goto/"):
            self.do_GET()
            return
        self.reply(200, body if self.path == "/echo" else b"")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
