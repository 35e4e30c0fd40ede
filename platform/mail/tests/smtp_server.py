"""Local SMTP server for the tests: stores each message it receives.

Usage: smtp_server.py PORT FOLDER [USER PASSWORD]
With USER and PASSWORD the server requires that login (over the plain
connection). Recipients whose address begins with "recusado" are refused. Each message is written as FOLDER/N.eml with FOLDER/N.json
holding the envelope. Prints "ready" once listening; stops when stdin closes.
"""
import base64
import email
import email.policy
import json
import os
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def parse(content):
    """The message as a standard reader sees it."""
    msg = email.message_from_bytes(content, policy=email.policy.default)
    body = msg.get_body(preferencelist=("plain",))
    return {
        "subject": str(msg["subject"]),
        "from": str(msg["from"]),
        "to": str(msg["to"]),
        "date": str(msg["date"]),
        "body": body.get_content() if body is not None else None,
        "attachments": [{"name": part.get_filename(),
                         "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                        for part in msg.iter_attachments()],
        "defects": len(msg.defects),
    }


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("recusado"):
            return "550 5.1.1 Caixa postal inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        login = session.auth_data
        if isinstance(login, bytes):
            login = login.decode("utf-8", "replace")
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "smtputf8": envelope.smtp_utf8,
                       "login": login, "parsed": parse(envelope.original_content)}, f)
        return "250 OK"


def main():
    port = int(sys.argv[1])
    folder = sys.argv[2]
    user = sys.argv[3].encode() if len(sys.argv) > 4 else None
    password = sys.argv[4].encode() if len(sys.argv) > 4 else None

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user
              and auth_data.password == password)
        return AuthResult(success=ok, handled=False, auth_data=user if ok else None)

    kwargs = {}
    if user is not None:
        kwargs = dict(authenticator=authenticator, auth_required=True,
                      auth_require_tls=False)
    # As the usual servers do, it offers SMTPUTF8 (addresses beyond ASCII).
    controller = Controller(Store(folder), hostname="127.0.0.1", port=port,
                            enable_SMTPUTF8=True, **kwargs)
    controller.start()
    print("ready", flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
