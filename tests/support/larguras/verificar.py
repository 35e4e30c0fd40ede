#!/usr/bin/env python3
"""A text cut before it is written is cut to the width of its column.

Reads every write of a text cut with ".left(n)" to a named parameter or field
("COLUNA", ...) in the .cpp files outside tests/ and bench/, finds the table
of the nearest INSERT INTO / UPDATE above it (60 lines), and compares n with
the column's width in the schema files (the last definition or ALTER wins)
and the company parameters' catalogue. A cut shorter than the column drops
what the column would hold (a leftover of an older width); a cut longer than
it lets the engine refuse the statement. Either fails unless cortes.txt beside
this script names file, TABLE.COLUMN and n with the reason; a line of that
list no write needs any more fails too.

Usage: verificar.py <source root>
"""
import os
import re
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))


def larguras(raiz):
    cols = {}
    tipo = re.compile(r'\s*"?([A-Z0-9_$]+)"?\s+(VARCHAR|CHAR)\s*\(\s*(\d+)\s*\)', re.I)
    for pasta, subpastas, arquivos in os.walk(raiz):
        subpastas[:] = sorted(s for s in subpastas if s not in ("tests", ".git", "bench") and not s.startswith("build"))
        for nome in sorted(arquivos):
            if not (nome.startswith("schema") and nome.endswith(".sql")):
                continue
            tabela = None
            with open(os.path.join(pasta, nome), encoding="utf-8", errors="replace") as f:
                for linha in f:
                    m = re.match(r'\s*(?:RECREATE|CREATE)\s+(?:GLOBAL\s+TEMPORARY\s+)?TABLE\s+"?(\w+)"?\s*\(', linha, re.I)
                    if m:
                        tabela = m.group(1).upper()
                        continue
                    if tabela:
                        if re.match(r'\s*\)', linha):
                            tabela = None
                        elif (t := tipo.match(linha)):
                            cols[(tabela, t.group(1).upper())] = int(t.group(3))
                        continue
                    m = re.match(r'\s*ALTER\s+TABLE\s+(\w+)\s+(?:ADD|ALTER\s+(?:COLUMN\s+)?)\s*(\w+)\s+(?:TYPE\s+)?(VARCHAR|CHAR)\s*\(\s*(\d+)', linha, re.I)
                    if m:
                        cols[(m.group(1).upper(), m.group(2).upper())] = int(m.group(4))
    catalogo = os.path.join(raiz, "services", "parsis.catalogo")
    if os.path.exists(catalogo):
        with open(catalogo, encoding="utf-8") as f:
            for linha in f:
                if linha.startswith("#") or "|" not in linha:
                    continue
                partes = [p.strip() for p in linha.split("|")]
                if partes[1] in ("text", "flag") and partes[2].isdigit():
                    cols[("PARSIS", partes[0].upper())] = int(partes[2])
    return cols


ESCRITA = re.compile(r'(?:setString|setValue|setOptionalString|insert)\s*\(\s*(?:QStringLiteral\()?"([A-Z][A-Z0-9_]+)"\)?\s*,(.*)')
TABELA = re.compile(r'(?:INSERT\s+INTO|UPDATE)\s+([A-Z_0-9]+)')


def achados(raiz, cols):
    arquivos = subprocess.run(["git", "-C", raiz, "ls-files", "*.cpp"], capture_output=True, text=True,
                              check=True).stdout.split()
    for arquivo in arquivos:
        if arquivo.startswith(("tests/", "bench/")) or "/tests/" in arquivo:
            continue
        with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
            linhas = f.read().split("\n")
        for i, linha in enumerate(linhas):
            m = ESCRITA.search(linha)
            if not m:
                continue
            corte = re.search(r"\.left\((\d+)\)", m.group(2))
            if not corte:
                continue
            tabela = None
            for k in range(i, max(-1, i - 60), -1):
                t = TABELA.search(linhas[k])
                if t:
                    tabela = t.group(1)
                    break
            largura = cols.get((tabela, m.group(1))) if tabela else None
            n = int(corte.group(1))
            if largura is not None and n != largura:
                yield arquivo, i + 1, f"{tabela}.{m.group(1)}", n, largura


def lista():
    r = {}
    with open(os.path.join(AQUI, "cortes.txt"), encoding="utf-8") as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith("#"):
                continue
            p = [x.strip() for x in linha.split("|")]
            if len(p) < 4 or not p[3]:
                print("linha sem motivo em cortes.txt: " + linha)
                sys.exit(2)
            r[(p[0], p[1].upper(), int(p[2]))] = p[3]
    return r


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    cols = larguras(raiz)
    conhecidos = lista()
    usados, falhas = set(), []
    total = 0
    for arquivo, numero, coluna, n, largura in achados(raiz, cols):
        total += 1
        chave = (arquivo, coluna, n)
        if chave in conhecidos:
            usados.add(chave)
        else:
            falhas.append(f"{arquivo}:{numero}: {coluna} tem {largura} caracteres e o texto é cortado em {n}")
    for chave in sorted(set(conhecidos) - usados):
        falhas.append("cortes.txt nomeia o que nenhuma escrita faz mais: %s | %s | %d" % chave)
    for f in falhas:
        print(f)
    print(f"{len(cols)} colunas de texto; {total} cortes fora da largura, {len(usados)} listados; {len(falhas)} falha(s)")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
