#!/usr/bin/env python3
"""A number drawn as the highest stored + 1 is drawn under the numbering's lock.

Reads the string literals of the .cpp files outside tests/ and bench/ for a
highest stored code or number ("MAX(NUMERO)", "MAX(CADASTRO)" and the other
key columns below). Each one is taken as drawn safely when the lines around it
(60 before, 40 after) use the numbering's lock or its retry: the numbering
functions, a row lock, or the retry on a refused key. Any other fails unless
sorteios.txt beside this script names its file and column with the reason it
draws nothing that can be taken twice (a navigation, a report, a count read
under a lock taken elsewhere); a line of that list no literal needs any more
fails too.

Usage: verificar.py <source root>
"""
import os
import re
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
MAXIMO = re.compile(r'MAX\s*\(\s*(?:\w+\.)?(NUMERO|CADASTRO|CODIGO|NUMERO_[A-Z_]+|SEQUENCIA)\s*\)', re.I)
TRAVA = re.compile(r'GravarComNumeroLivre|GravarComProximoNumero|TravarNumeracao|repetirNaTransacao|WITH LOCK|'
                   r'isUniqueViolation|InserirPedidoNumerado|proximoCodigoTodasEmpresas|numerarAoGravar|postarNovo|'
                   r'NumeracaoLivre|ProximoNumeroDaEmpresa|GEN_ID')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def achados(raiz):
    arquivos = subprocess.run(["git", "-C", raiz, "ls-files", "*.cpp"], capture_output=True, text=True,
                              check=True).stdout.split()
    for arquivo in arquivos:
        if arquivo.startswith(("tests/", "bench/")) or "/tests/" in arquivo:
            continue
        with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
            linhas = f.read().split("\n")
        for i, linha in enumerate(linhas):
            for literal in LITERAL.finditer(linha):
                for m in MAXIMO.finditer(literal.group(1)):
                    janela = "\n".join(linhas[max(0, i - 60):i + 41])
                    if not TRAVA.search(janela):
                        yield arquivo, i + 1, m.group(1).upper()


def lista():
    r = {}
    with open(os.path.join(AQUI, "sorteios.txt"), encoding="utf-8") as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith("#"):
                continue
            p = [x.strip() for x in linha.split("|")]
            if len(p) < 3 or not p[2]:
                print("linha sem motivo em sorteios.txt: " + linha)
                sys.exit(2)
            r[(p[0], p[1].upper())] = p[2]
    return r


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    conhecidos = lista()
    usados, falhas = set(), []
    for arquivo, numero, coluna in achados(raiz):
        chave = (arquivo, coluna)
        if chave in conhecidos:
            usados.add(chave)
        else:
            falhas.append(f"{arquivo}:{numero}: MAX({coluna}) sem a trava ou a repetição da numeração")
    for chave in sorted(set(conhecidos) - usados):
        falhas.append("sorteios.txt nomeia o que nenhuma instrução faz mais: %s | %s" % chave)
    for f in falhas:
        print(f)
    print(f"{len(usados)} listados; {len(falhas)} falha(s)")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
