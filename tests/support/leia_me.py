#!/usr/bin/env python3
"""The commands the README and docs/ give a reader still work as written.

Every line of a fenced ```sh block of README.md and docs/*.md is a command:
after its environment assignments it names a script of the project, which
must exist, be executable and answer --help with what it does (exit 0, text
on standard output) without doing it. Every docs/ page the README names
exists.
"""
import os
import re
import shlex
import subprocess
import sys

raiz = sys.argv[1]
falhas = []


def blocos(caminho):
    dentro = False
    for n, linha in enumerate(open(caminho, encoding="utf-8"), 1):
        if linha.startswith("```"):
            dentro = not dentro and linha.strip() == "```sh"
            continue
        if dentro and linha.strip() and not linha.lstrip().startswith("#"):
            yield n, linha.strip()


paginas = ["README.md"] + sorted("docs/" + f for f in os.listdir(os.path.join(raiz, "docs")) if f.endswith(".md"))
comandos = 0
for pagina in paginas:
    for n, linha in blocos(os.path.join(raiz, pagina)):
        comandos += 1
        palavras = [p for p in shlex.split(linha) if not re.match(r"^[A-Z_][A-Z0-9_]*=", p)]
        onde = f"{pagina}:{n}: {linha}"
        if not palavras:
            falhas.append(f"{onde}: no command")
            continue
        script = os.path.join(raiz, palavras[0])
        if not (os.path.isfile(script) and os.access(script, os.X_OK)):
            falhas.append(f"{onde}: {palavras[0]} is not an executable file of the project")
            continue
        r = subprocess.run([script, "--help"], capture_output=True, text=True, timeout=30,
                           env=dict(os.environ, DISPLAY=""))
        if r.returncode != 0 or not r.stdout.strip():
            falhas.append(f"{onde}: {palavras[0]} --help answered {r.returncode}: {r.stderr.strip()[:200]}")

leia_me = open(os.path.join(raiz, "README.md"), encoding="utf-8").read()
for pagina in re.findall(r"`(docs/[^`]+\.md)`", leia_me):
    if not os.path.isfile(os.path.join(raiz, pagina)):
        falhas.append(f"README.md names {pagina}, which does not exist")

if comandos == 0:
    falhas.append("no fenced sh command found in README.md")
for f in falhas:
    print(f)
sys.exit(1 if falhas else 0)
