#!/usr/bin/env python3
"""A field the user types into holds no more than the column it is stored in.

Reads every edit whose typing limit is set by hand (".setMaximumLength(n)" or
".setMaxLength(n)") in the .cpp files outside tests/ and bench/, the column
its screen binds it to (the first text of a column's name on the line that
makes it: adicionarTexto(label, "COLUNA"), ...) and the tables its file reads
or writes (FROM, JOIN, INSERT INTO, UPDATE, a declared "tabela"). When the
limit is above that column's width in every one of those tables, what is
typed can be longer than what is stored: the engine refuses the save, or a
cut drops the end. Such a limit fails unless limites.txt beside this script
names file, field, column and n with the reason; a line of that list no
field needs any more fails too.

Usage: limites.py <source root>
"""
import os
import re
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, AQUI)
from verificar import larguras  # noqa: E402

LIGACAO = re.compile(r'\b(\w+)\s*=\s*[\w:>-]+\([^;]*?"([A-Z][A-Z0-9_]+)"')
LIMITE = re.compile(r'\b(\w+)->set(?:MaximumLength|MaxLength)\((\d+)\)')
TABELA = re.compile(r'(?:FROM|INSERT\s+INTO|UPDATE|JOIN)\s+([A-Z][A-Z_0-9]+)'
                    r'|tabela\w*\s*=\s*QStringLiteral\("([A-Z_0-9]+)"\)')


def achados(raiz, cols):
    arquivos = subprocess.run(["git", "-C", raiz, "ls-files", "*.cpp"], capture_output=True, text=True,
                              check=True).stdout.split()
    for arquivo in arquivos:
        if arquivo.startswith(("tests/", "bench/")) or "/tests/" in arquivo:
            continue
        with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
            texto = f.read()
        ligados = {}
        for m in LIGACAO.finditer(texto):
            ligados.setdefault(m.group(1), m.group(2))
        tabelas = {m.group(1) or m.group(2) for m in TABELA.finditer(texto)}
        for m in LIMITE.finditer(texto):
            campo, n = m.group(1), int(m.group(2))
            coluna = ligados.get(campo)
            if not coluna:
                continue
            larguras_coluna = [cols[(t, coluna)] for t in tabelas if (t, coluna) in cols]
            if larguras_coluna and n > max(larguras_coluna):
                yield arquivo, texto[:m.start()].count("\n") + 1, campo, coluna, n, max(larguras_coluna)


def lista():
    r = {}
    with open(os.path.join(AQUI, "limites.txt"), encoding="utf-8") as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith("#"):
                continue
            p = [x.strip() for x in linha.split("|")]
            if len(p) < 5 or not p[4]:
                print("linha sem motivo em limites.txt: " + linha)
                sys.exit(2)
            r[(p[0], p[1], p[2].upper(), int(p[3]))] = p[4]
    return r


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    cols = larguras(raiz)
    conhecidos = lista()
    usados, falhas = set(), []
    total = 0
    for arquivo, numero, campo, coluna, n, largura in achados(raiz, cols):
        total += 1
        chave = (arquivo, campo, coluna, n)
        if chave in conhecidos:
            usados.add(chave)
        else:
            falhas.append(f"{arquivo}:{numero}: {campo} aceita {n} caracteres e a coluna {coluna} guarda {largura}")
    for chave in sorted(set(conhecidos) - usados):
        falhas.append("limites.txt nomeia o que nenhum campo faz mais: %s | %s | %s | %d" % chave)
    for f in falhas:
        print(f)
    print(f"{total} limites acima da coluna, {len(usados)} listados; {len(falhas)} falha(s)")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
