#!/usr/bin/env python3
# A release feed for the update-check tests: HTTPS on 127.0.0.1 with the given certificate and
# key, on a free port that it prints first. Each request is answered with the current contents
# of the reply file and written to stdout as one JSON line (method, path, body).
import http.server
import json
import ssl
import sys

cert, key, reply = sys.argv[1], sys.argv[2], sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    def handle_any(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length).decode('utf-8', 'replace')
        print(json.dumps({'method': self.command, 'path': self.path, 'body': body,
                          'type': self.headers.get('Content-Type', '')}), flush=True)
        with open(reply, 'rb') as f:
            data = f.read()
        self.send_response(200)
        self.send_header('Content-Type', 'text/xml')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_POST = handle_any
    do_GET = handle_any

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
