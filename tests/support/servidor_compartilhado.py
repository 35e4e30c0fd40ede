#!/usr/bin/env python3
"""Two test runs of one build share its Firebird test server: the stop of the
run that ends first leaves the server to the other, the last run's stop ends
it, and a run that ended without its stop does not keep the server alive.

Usage: servidor_compartilhado.py FBSERVER_SCRIPT PORT PASSWORD
"""
import os
import socket
import subprocess
import sys
import tempfile
import time


def responde(raiz):
    with open(os.path.join(raiz, "server.address")) as f:
        host, porta = f.read().strip().split("/")
    try:
        with socket.create_connection((host, int(porta)), timeout=2):
            return True
    except OSError:
        return False


def parado(raiz):
    # The stop returns once the process has ended; the port then refuses.
    for _ in range(50):
        if not responde(raiz):
            return True
        time.sleep(0.1)
    return False


def main():
    script, porta, senha = sys.argv[1:4]
    falhas = []

    def conferir(condicao, texto):
        if not condicao:
            falhas.append(texto)

    with tempfile.TemporaryDirectory() as raiz:
        # Each run is a live process of its own.
        corridas = [subprocess.Popen(["sleep", "600"]) for _ in range(3)]
        a, b, c = (str(p.pid) for p in corridas)

        def fbserver(comando, dono):
            args = [script, comando, raiz] + ([porta, senha] if comando == "start" else [])
            env = dict(os.environ, KELMARIS_FBSERVER_DONO=dono)
            subprocess.run(args, env=env, check=True, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        try:
            fbserver("start", a)
            fbserver("start", b)
            conferir(responde(raiz), "the server does not answer after both starts")
            fbserver("stop", a)
            conferir(responde(raiz), "the first run's stop ended the server under the second run")
            fbserver("stop", b)
            conferir(parado(raiz), "the last run's stop left the server running")

            # A run that ended without its stop does not keep the server.
            fbserver("start", a)
            fbserver("start", c)
            corridas[2].kill()
            corridas[2].wait()
            fbserver("stop", a)
            conferir(parado(raiz), "a run that ended kept the server running")
        finally:
            subprocess.run([script, "stop", raiz], env=dict(os.environ, KELMARIS_FBSERVER_DONO="0"),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for p in corridas:
                p.kill()
                p.wait()

    for f in falhas:
        print("FAIL: " + f)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
