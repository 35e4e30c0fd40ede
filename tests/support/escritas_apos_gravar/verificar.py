#!/usr/bin/env python3
"""A registration screen's aposGravar writes nothing, or says why.

aposGravar runs after the save's commit: what it writes is not part of the
save, and a failure there leaves the record stored with the rest missing.
What belongs to the save goes in its aposEscrever step. For each aposGravar
in the program (the .cpp files outside tests/ and bench/), the calls in its
body are followed into the functions they reach (the screen's own methods,
and free functions whose definitions all stand in one file), a few calls
deep; a write met on the way (an INSERT, UPDATE, DELETE, MERGE or DDL
statement, or a dataset's post or remove) fails, unless
escritas_aceitas.txt beside this script names the screen's file and the
call of aposGravar that leads to it, with the reason it runs after the commit
(a copy into the other companies, a step of the user's own after a question,
a failure told by name, ...). A line of that list no path needs any more
fails too.

Usage: verificar.py <source root> [--listar]   (--listar prints every path
found, listed or not)
"""
import os
import re
import sys
from collections import defaultdict

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(AQUI, "..", "atos_guardados"))
from verificar import ASPAS, fontes, funcoes, linha, sem_comentarios  # noqa: E402

ESCRITA = re.compile(r'"\s*(INSERT INTO|UPDATE OR INSERT|UPDATE\s|DELETE FROM|MERGE INTO|EXECUTE PROCEDURE|'
                     r'CREATE\s|ALTER\s|DROP\s|RECREATE\s)|(->|\.)(post|remove)\s*\(\s*\)')
CHAMADA = re.compile(r"(?<![\w~.>])((?:\w+::)*)(\w+)\s*\(")
NOME = re.compile(r"([A-Za-z_~][\w:~]*)\s*\(")
PROFUNDIDADE = 5


def main():
    raiz = sys.argv[1]
    listar = "--listar" in sys.argv
    textos, limpos = {}, {}
    definicoes = defaultdict(list)  # qualified name -> [(file, start, end)]
    for caminho in fontes(raiz):
        with open(caminho, encoding="utf-8", errors="replace") as f:
            texto = sem_comentarios(f.read())
        arquivo = os.path.relpath(caminho, raiz)
        limpo = ASPAS.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', texto)
        textos[arquivo], limpos[arquivo] = texto, limpo
        cabecas = set()
        corpos = funcoes(texto, cabecas)
        inicios = sorted(cabecas)
        for nome, a, b in corpos:
            cabeca = max((p for p in inicios if p < a), default=None)
            m = NOME.match(limpo, cabeca) if cabeca is not None else None
            definicoes[m.group(1) if m else nome].append((arquivo, a, b))

    aceitas = {}
    lista = os.path.join(AQUI, "escritas_aceitas.txt")
    with open(lista, encoding="utf-8") as f:
        for n, l in enumerate(f, 1):
            l = l.strip()
            if not l or l.startswith("#"):
                continue
            partes = [p.strip() for p in l.split("|")]
            if len(partes) < 3 or not partes[2]:
                print(f"{lista}:{n}: a line is 'file | call | reason'")
                return 1
            aceitas[(partes[0], partes[1])] = n

    def alcancados(classe, nome):
        # The screen's own method; otherwise a free function defined in one file.
        proprio = definicoes.get(f"{classe}::{nome}")
        if proprio:
            return proprio
        livres = definicoes.get(nome, [])
        return livres if livres and len({d[0] for d in livres}) == 1 else []

    falhas, usadas = [], set()
    for qualificado, corpos in sorted(definicoes.items()):
        if not qualificado.endswith("::aposGravar"):
            continue
        classe = qualificado.rsplit("::", 1)[0]
        for arquivo, a, b in corpos:
            caminhos = set()
            pendentes = [(arquivo, a, b, ["aposGravar"])]
            vistos = set()
            while pendentes:
                arq, x, y, caminho = pendentes.pop()
                # Followed once for each call of aposGravar that reaches it.
                if (tuple(caminho[1:2]), arq, x) in vistos:
                    continue
                vistos.add((tuple(caminho[1:2]), arq, x))
                for m in ESCRITA.finditer(textos[arq], x, y):
                    caminhos.add((caminho[1] if len(caminho) > 1 else "aposGravar",
                                  f"{' > '.join(caminho)} ({arq}:{linha(textos[arq], m.start())})"))
                if len(caminho) > PROFUNDIDADE:
                    continue
                for m in CHAMADA.finditer(limpos[arq], x, y):
                    if m.group(2) == "aposGravar":
                        continue
                    for d in alcancados(classe, m.group(2)):
                        pendentes.append(d + (caminho + [m.group(2)],))
            for chamada, onde in sorted(caminhos):
                chave = next((k for k in ((arquivo, chamada), ("*", chamada)) if k in aceitas), None)
                if chave:
                    usadas.add(chave)
                    if listar:
                        print(f"{arquivo} {qualificado}: {onde}: listed")
                    continue
                falhas.append(f"{arquivo} {qualificado}: {onde}: writes after the save's commit")

    for chave, n in aceitas.items():
        if chave not in usadas:
            falhas.append(f"{lista}:{n}: no aposGravar needs '{chave[0]} | {chave[1]}' any more")
    for f in falhas:
        print(f)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
