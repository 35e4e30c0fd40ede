#!/usr/bin/env python3
"""A text copied from one column into another fits the column it goes to.

Reads every "INSERT INTO T (columns) SELECT values FROM S" of the .cpp files
(each statement's string literals joined) and of the schema files outside
tests/ and bench/, and pairs each column written with the value it takes.
Where the value is a plain column of S (by itself or under S's alias), its
width in the schema files is compared with the written column's: a wider
source lets the engine refuse the statement, or a cut drop the end. Such a
copy fails unless copias.txt beside this script names file, T.COLUMN and
S.COLUMN with the reason; a line of that list no copy needs any more fails.
Values that are expressions, placeholders or columns of other joined tables
are not read.

Usage: copias.py <source root>
"""
import os
import re
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, AQUI)
from verificar import larguras  # noqa: E402

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
INSERCAO = re.compile(r'INSERT\s+INTO\s+(\w+)\s*\(([^()]*)\)\s*SELECT\s+(.*?)\s+FROM\s+(\w+)'
                      r'(?:\s+(?!WHERE\b|JOIN\b|LEFT\b|INNER\b|ORDER\b|GROUP\b)(\w+))?', re.S | re.I)
COLUNA = re.compile(r'(?:(\w+)\.)?([A-Z][A-Z0-9_]*)', re.I)


def partes(texto):
    """The list split at its top-level commas."""
    r, nivel, atual = [], 0, ""
    for c in texto:
        nivel += c == "("
        nivel -= c == ")"
        if c == "," and nivel == 0:
            r.append(atual.strip())
            atual = ""
        else:
            atual += c
    r.append(atual.strip())
    return r


def achados(raiz, cols):
    arquivos = subprocess.run(["git", "-C", raiz, "ls-files", "*.cpp", "*.sql"], capture_output=True, text=True,
                              check=True).stdout.split()
    for arquivo in arquivos:
        if arquivo.startswith(("tests/", "bench/")) or "/tests/" in arquivo:
            continue
        with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
            texto = f.read()
        textos = [''.join(LITERAL.findall(s)) for s in texto.split(";")] if arquivo.endswith(".cpp") else [texto]
        for t in textos:
            for m in INSERCAO.finditer(t):
                destino, origem, apelido = m.group(1).upper(), m.group(4).upper(), (m.group(5) or "").upper()
                colunas, valores = partes(m.group(2)), partes(m.group(3))
                if "%" in m.group(2) or "%" in m.group(3) or len(colunas) != len(valores):
                    continue
                for coluna, valor in zip(colunas, valores):
                    c = COLUNA.fullmatch(valor.strip())
                    if not c or (c.group(1) and c.group(1).upper() not in (origem, apelido)):
                        continue
                    fonte = c.group(2).upper()
                    coluna = coluna.strip('" ').upper()
                    de, para = cols.get((origem, fonte)), cols.get((destino, coluna))
                    if de and para and de > para:
                        yield arquivo, f"{destino}.{coluna}", f"{origem}.{fonte}", para, de


def lista():
    r = {}
    with open(os.path.join(AQUI, "copias.txt"), encoding="utf-8") as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith("#"):
                continue
            p = [x.strip() for x in linha.split("|")]
            if len(p) < 4 or not p[3]:
                print("linha sem motivo em copias.txt: " + linha)
                sys.exit(2)
            r[(p[0], p[1].upper(), p[2].upper())] = p[3]
    return r


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    cols = larguras(raiz)
    conhecidos = lista()
    usados, falhas = set(), []
    for arquivo, destino, origem, para, de in achados(raiz, cols):
        chave = (arquivo, destino, origem)
        if chave in conhecidos:
            usados.add(chave)
        else:
            falhas.append(f"{arquivo}: {destino} guarda {para} caracteres e recebe {origem}, de {de}")
    for chave in sorted(set(conhecidos) - usados):
        falhas.append("copias.txt nomeia o que nenhuma cópia faz mais: %s | %s | %s" % chave)
    for f in falhas:
        print(f)
    print(f"{len(usados)} cópias para colunas mais estreitas listadas; {len(falhas)} falha(s)")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
