"""Local FTP server for the tests (pyftpdlib).

Usage: ftp_server.py PORT ROOT USER PASSWORD CERT KEY MODE
MODE: "tls" (TLS required on the control and data connections), "tls-list"
(the same without MLSD/MLST, so clients read LIST) or "plain" (no TLS offered).
Prints "ready" once listening; stops when stdin closes.
"""
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

port, root, user, password, cert, key, mode = sys.argv[1:8]

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")


class DataHandler(TLS_DTPHandler):
    # Clients such as libcurl start the data connection's TLS handshake as
    # soon as it connects, before the transfer command arrives; the stock
    # handler takes that early data for a closed connection.
    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()


if mode == "plain":
    handler = FTPHandler
else:
    class Handler(TLS_FTPHandler):
        dtp_handler = DataHandler
    handler = Handler
    handler.certfile = cert
    handler.keyfile = key
    handler.tls_control_required = True
    handler.tls_data_required = True
    if mode == "tls-list":
        handler.proto_cmds = {k: v for k, v in TLS_FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
handler.authorizer = authorizer
handler.passive_ports = None

server = FTPServer(("127.0.0.1", int(port)), handler)
thread = threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True)
thread.start()
print("ready", flush=True)
sys.stdin.read()
server.close_all()
