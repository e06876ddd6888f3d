#!/usr/bin/env python3
"""A fake newsroom FTP server for the iNews tests and benchmarks.

It answers as a newsroom server does: one CWD to a dotted queue name, LIST lines in rundown order
that look like Unix listings and end with the story locator and slug, RETR of a story by its code,
SITE settings accepted, SIZE refused with 550. The content comes from a JSON state file that is
read again for every command, so a test changes the rundown by rewriting that file:

    {"user": "u", "password": "p",
     "queues": {"SHOW.0900.RUNDOWN": [{"line": "...", "code": "040CE84D", "text": "<nsml>...",
                                        "drop": false}]}}

A story with "drop" true makes the server close the connection in the middle of its RETR; one
with "delay" (seconds) is sent that much later; one with "filler" (bytes) has that many more bytes
of text. "listing_filler" (bytes) adds that many bytes of junk lines to every rundown listing;
"long_reply" (bytes) makes every CWD fail with a reply line that long. "folders" maps a folder
name to the sub-folder names its listing shows ("/" for the login folder), for the rundown picker.
Every command received is appended to the command log (the password as PASS ***), before it is
answered. The server listens on loopback, prints "PORT <n>" once it listens and ends when its
standard input closes (the test or benchmark that started it has gone).
"""

import argparse
import logging
import json
import os
import sys
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

OWN_COMMANDS = ("CWD", "PWD", "LIST", "NLST", "RETR", "SIZE", "SITE", "MDTM", "CDUP")


def load_state(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class StateAuthorizer(DummyAuthorizer):
    def __init__(self, state_path):
        super().__init__()
        self.state_path = state_path

    def validate_authentication(self, username, password, handler):
        state = load_state(self.state_path)
        if username != state["user"] or password != state["password"]:
            raise AuthenticationFailed("Login incorrect.")

    def get_home_dir(self, username):
        return os.getcwd()

    def has_perm(self, username, perm, path=None):
        return perm in "elr"

    def get_msg_login(self, username):
        return "Login successful."

    def get_msg_quit(self, username):
        return "Goodbye."

    def impersonate_user(self, username, password):
        pass

    def terminate_impersonation(self, username):
        pass


class InewsMixin:
    state_path = None
    log_path = None
    queue = None

    def log_command(self, line):
        if line.upper().startswith("PASS"):
            line = "PASS ***"
        with open(self.log_path, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def pre_process_command(self, line, cmd, arg):
        self.log_command(line)
        if self.authenticated and cmd in OWN_COMMANDS:
            getattr(self, "inews_" + cmd)(arg)
            return
        super().pre_process_command(line, cmd, arg)

    def stories(self):
        return load_state(self.state_path)["queues"].get(self.queue, [])

    def inews_CWD(self, arg):
        long_reply = load_state(self.state_path).get("long_reply", 0)
        if long_reply:
            self.respond("550 " + "x" * long_reply)
            return
        target = arg.strip().rstrip("/").split("/")[-1] if arg.strip() not in ("", "/") else None
        if target is None:
            self.queue = None
            self.respond('250 "/" is the current directory.')
        elif target in load_state(self.state_path)["queues"] or \
                target in load_state(self.state_path).get("folders", {}):
            self.queue = target
            self.respond('250 "%s" is the current directory.' % target)
        else:
            self.respond("550 No such queue: %s." % target)

    def inews_CDUP(self, arg):
        self.inews_CWD("/")

    def inews_PWD(self, arg):
        self.respond('257 "%s" is the current directory.' % (self.queue or "/"))

    def inews_SITE(self, arg):
        if "=" in arg:
            self.respond("200 %s accepted." % arg.strip())
        else:
            self.respond("500 SITE %s not understood." % arg.strip())

    def inews_SIZE(self, arg):
        self.respond("550 SIZE not available.")

    def inews_MDTM(self, arg):
        self.respond("550 MDTM not available.")

    def listing(self):
        folders = load_state(self.state_path).get("folders", {})
        if (self.queue or "/") in folders:
            return "".join("d--------- 1 d    27 Apr 30  2025 %s\r\n" % n
                           for n in folders[self.queue or "/"])
        if self.queue is None:
            names = sorted(load_state(self.state_path)["queues"])
            return "".join("d--------- 1 d    27 Apr 30  2025 %s\r\n" % n for n in names)
        listing = "".join(s["line"] + "\r\n" for s in self.stories())
        filler = load_state(self.state_path).get("listing_filler", 0)
        line = "-" * 1022 + "\r\n"
        return listing + line * (filler // len(line) + 1) if filler else listing

    def inews_LIST(self, arg):
        listing = self.listing()
        if not listing:
            # As newsroom servers do for an empty queue.
            self.respond("550 Queue is empty.")
            return
        self.push_dtp_data(listing.encode("utf-8"), cmd="LIST")

    def inews_NLST(self, arg):
        self.inews_LIST(arg)

    def inews_RETR(self, arg):
        name = arg.strip().split("/")[-1]
        for story in self.stories():
            if story["code"] == name:
                data = story["text"].encode("utf-8") + b"x" * story.get("filler", 0)
                if story.get("drop"):
                    # Half the story on the data channel, then the whole session goes away.
                    self.push_dtp_data(data[: len(data) // 2], cmd="RETR")
                    self.close()
                    return
                if story.get("delay"):
                    # A slow server: the story arrives after that many seconds.
                    self.ioloop.call_later(story["delay"], self.push_dtp_data, data, cmd="RETR")
                    return
                self.push_dtp_data(data, cmd="RETR")
                return
        self.respond("550 No such story: %s." % name)


class PlainHandler(InewsMixin, FTPHandler):
    pass


class SecureDataHandler(TLS_DTPHandler):
    # Clients start the data channel's TLS handshake as soon as it connects, before the transfer
    # command; pyftpdlib would take that early data for a closed channel and drop it.
    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        return super().readable()


class SecureHandler(InewsMixin, TLS_FTPHandler):
    tls_control_required = True
    tls_data_required = True
    dtp_handler = SecureDataHandler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--state", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert", help="certificate and key (PEM): explicit TLS required")
    args = parser.parse_args()

    handler = SecureHandler if args.cert else PlainHandler
    if args.cert:
        handler.certfile = args.cert
        # Clients resume the control connection's TLS session on each data connection, as
        # FTPS servers commonly demand; OpenSSL resumes only with a session id context set.
        handler.get_ssl_context().set_session_id(b"fake-inews")
    handler.state_path = args.state
    handler.log_path = args.log
    handler.authorizer = StateAuthorizer(args.state)
    handler.auth_failed_timeout = 0.1
    handler.permit_foreign_addresses = False

    config_logging(level=logging.ERROR)

    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
