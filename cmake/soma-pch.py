#!/usr/bin/env python3
"""Writes <header image>.sum: a checksum of what a precompiled header was made
from, the same in every clone of the project.

    soma-pch.py <header image> <compile_commands.json> <source dir> <build dir>

clang's header image records the absolute path of the folder it was built in
(and every offset after it moves with that path's length), so the image of a
clone in another folder differs byte for byte from this one's and the compiler
cache, hashing it, misses every file that reads it. Told to (its
pch_external_checksum setting), the cache hashes this file instead: the
compiler, its command and the preprocessed header, with the two folders left
out.
"""
import hashlib
import json
import os
import shlex
import subprocess
import sys


def main():
    imagem, comandos, fonte, build = sys.argv[1:5]
    fonte = os.path.realpath(fonte)
    build = os.path.realpath(build)

    def neutro(texto):
        # The build folder first: it may lie inside the source folder.
        return texto.replace(build, "@BUILD@").replace(fonte, "@SOURCE@")

    h = hashlib.sha256()
    cxx = os.path.splitext(imagem)[0] + ".cxx"
    comando = None
    with open(comandos, encoding="utf-8") as f:
        for entrada in json.load(f):
            if os.path.realpath(entrada["file"]) == os.path.realpath(cxx):
                comando = entrada.get("command") or shlex.join(entrada["arguments"])
                diretorio = entrada["directory"]
                break
    if comando is None:
        sys.exit(f"soma-pch: no command for {cxx} in {comandos}")
    argumentos = shlex.split(comando)
    # The compiler (after the cache's launcher) by its contents' identity.
    compilador = next((a for a in argumentos if os.path.basename(a).startswith(("clang", "g++", "c++"))), None)
    if compilador:
        real = os.path.realpath(compilador)
        st = os.stat(real)
        h.update(f"compiler {real} {st.st_size} {st.st_mtime_ns}\n".encode())
    h.update(b"command " + neutro(comando).encode() + b"\n")

    # What the image was made from: the preprocessed header, with the
    # folders left out of its line markers.
    pre = []
    pular = 0
    for i, a in enumerate(argumentos):
        if pular:
            pular -= 1
            continue
        if a == "-Xclang" and i + 1 < len(argumentos) and argumentos[i + 1] == "-emit-pch":
            pular = 1
            continue
        if a == "-o":
            pular = 1
            continue
        pre.append("-E" if a == "-c" else a)
    saida_pre = subprocess.run(pre, cwd=diretorio, stdout=subprocess.PIPE, check=True).stdout
    h.update(neutro(saida_pre.decode("utf-8", "surrogateescape")).encode("utf-8", "surrogateescape"))

    novo = h.hexdigest() + "\n"
    saida = imagem + ".sum"
    try:
        with open(saida, encoding="utf-8") as f:
            if f.read() == novo:
                os.utime(saida)
                return
    except OSError:
        pass
    with open(saida, "w", encoding="utf-8") as f:
        f.write(novo)


if __name__ == "__main__":
    main()
