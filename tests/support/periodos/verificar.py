#!/usr/bin/env python3
"""Every comparison of a date-and-time column with a bound follows the period rule.

A column that keeps the time (TIMESTAMP in a schema file outside tests/) is
compared with a day's bound only as "from the day's start" (>= the day) and
"before the next day's start" (< the day after): a day bound with "<=", ">",
"=" or BETWEEN leaves out (or lets in) the hours of its last day. Reads the
string literals of the .cpp and .h files outside tests/ and bench/, one line
at a time, for "COLUMN <op> :PARAMETER" (a CAST of the parameter included)
with COLUMN the name of such a column. A hit fails unless excecoes.txt beside
this script names its file, column and operator with the reason it holds; a
line of that list no statement needs any more fails too.

Usage: verificar.py <source root>
"""
import os
import re
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))


def colunas_data_hora(raiz):
    tipos = {}
    for pasta, subpastas, arquivos in os.walk(raiz):
        subpastas[:] = [s for s in subpastas if s not in ("tests", "build", ".git", "bench") and not s.startswith("build")]
        for nome in arquivos:
            if not (nome.startswith("schema") and nome.endswith(".sql")):
                continue
            with open(os.path.join(pasta, nome), encoding="utf-8", errors="replace") as f:
                for linha in f:
                    m = re.match(r'\s*(?:ALTER\s+TABLE\s+\w+\s+ADD\s+)?"?([A-Z][A-Z0-9_]*)"?\s+(DATE|TIMESTAMP)\b', linha, re.I)
                    if m:
                        tipos.setdefault(m.group(1).upper(), set()).add(m.group(2).upper())
    return {c for c, t in tipos.items() if "TIMESTAMP" in t}


LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
COMPARACAO = re.compile(r'(?<![A-Za-z0-9_])(?:[A-Za-z_][A-Za-z0-9_]*\.)?([A-Z][A-Z0-9_]*)\s*(<=|>=|<>|<|>|=|\bBETWEEN\b)\s*'
                        r'(?:CAST\s*\(\s*)?:([A-Za-z_][A-Za-z0-9_]*)')


ANTES_CONDICAO = re.compile(r'(?:\bWHERE|\bAND|\bOR|\bON|\bNOT|\()\s*$', re.I)


def achados(raiz, colunas):
    arquivos = subprocess.run(["git", "-C", raiz, "ls-files", "*.cpp", "*.h"], capture_output=True, text=True,
                              check=True).stdout.split()
    for arquivo in arquivos:
        if arquivo.startswith(("tests/", "bench/")) or "/tests/" in arquivo:
            continue
        with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
            for numero, linha in enumerate(f, 1):
                for literal in LITERAL.finditer(linha):
                    texto = literal.group(1)
                    for m in COMPARACAO.finditer(texto):
                        coluna, op = m.group(1), m.group(2).upper()
                        if coluna not in colunas or op not in ("<=", ">", "=", "BETWEEN"):
                            continue
                        # "=" after SET or a comma is an assignment, not a comparison.
                        if op == "=" and not ANTES_CONDICAO.search(texto[:m.start()]):
                            continue
                        yield arquivo, numero, coluna, op


def excecoes():
    r = {}
    with open(os.path.join(AQUI, "excecoes.txt"), encoding="utf-8") as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith("#"):
                continue
            partes = [p.strip() for p in linha.split("|")]
            if len(partes) < 4 or not partes[3]:
                print("linha sem motivo em excecoes.txt: " + linha)
                sys.exit(2)
            r[(partes[0], partes[1].upper(), partes[2].upper())] = partes[3]
    return r


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    colunas = colunas_data_hora(raiz)
    lista = excecoes()
    usadas = set()
    falhas = []
    for arquivo, numero, coluna, op in achados(raiz, colunas):
        chave = (arquivo, coluna, op)
        if chave in lista:
            usadas.add(chave)
        else:
            falhas.append(f"{arquivo}:{numero}: {coluna} {op} um limite de período fora da regra (>= dia, < dia seguinte)")
    for chave in sorted(set(lista) - usadas):
        falhas.append("excecoes.txt nomeia o que nenhuma instrução faz mais: " + " | ".join(chave))
    for f in falhas:
        print(f)
    print(f"{len(colunas)} colunas com hora; {len(usadas)} exceções em uso; {len(falhas)} falha(s)")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
