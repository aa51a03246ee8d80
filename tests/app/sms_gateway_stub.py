#!/usr/bin/env python3
"""A loopback stand-in for the SMS gateway, for the tests of the SMS notice.

  sms_gateway_stub.py MODE CERT KEY LOG [REPLY]

Listens on 127.0.0.1 on a free port and prints the port on its first line.
MODE:
  https     HTTPS; every request is written to LOG (one JSON object per
            line: method, path, version, headers, body) and answered
            "200 OK" with REPLY (text/plain; charset=utf-8)
  status    HTTPS; REPLY is a status code, then optionally a blank and a
            text: answers with that status and the text as its body
  slow      HTTPS; takes the request (written to LOG) and never answers
  redirect  HTTPS; /sms/send answers "302" to REPLY (a URL); other paths as https
  tls11     HTTPS offering TLS 1.1 only
  silent    accepts connections and never answers (no handshake either)
  refuse    holds a port nobody listens on: connections are refused
Runs until it is killed.
"""
import base64
import json
import socket
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

mode, cert, key, log = sys.argv[1:5]
reply = sys.argv[5] if len(sys.argv) > 5 else ""


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(log, "a") as f:
            f.write(json.dumps({"method": "POST", "path": self.path, "version": self.request_version,
                                "headers": {k.lower(): v for k, v in self.headers.items()},
                                "body": base64.b64encode(body).decode()}) + "\n")
        if mode == "slow":
            threading.Event().wait()
        if mode == "status":
            code, _, text = reply.partition(" ")
            data = text.encode("utf-8")
            self.send_response(int(code))
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        if mode == "redirect" and self.path == "/sms/send":
            self.send_response(302)
            self.send_header("Location", reply)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = (reply if mode != "redirect" else "100").encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


if mode == "refuse":
    # Bound and never listening: the system answers every connection with a reset.
    held = socket.socket()
    held.bind(("127.0.0.1", 0))
    print(held.getsockname()[1], flush=True)
    threading.Event().wait()

if mode == "silent":
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print(server.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = server.accept()
        held.append(conn)

httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
if mode == "tls11":
    context.set_ciphers("DEFAULT:@SECLEVEL=0")
    context.minimum_version = ssl.TLSVersion.TLSv1_1
    context.maximum_version = ssl.TLSVersion.TLSv1_1
context.load_cert_chain(cert, key)
httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
print(httpd.server_address[1], flush=True)
httpd.serve_forever()
