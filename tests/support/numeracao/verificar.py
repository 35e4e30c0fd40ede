#!/usr/bin/env python3
"""A number drawn as the highest stored + 1 is drawn under the numbering's lock.

Reads the string literals of the .cpp files outside tests/ and bench/ for a
highest stored code or number ("MAX(NUMERO)", "MAX(CADASTRO)" and the other
key columns below). Each one is taken as drawn safely when the function that
reads it uses the numbering's lock or its retry (the numbering functions, a
row lock, or the retry on a refused key), or when every function of the
sources that names it is, in turn, drawn safely (a helper that reads the
highest, called only where the lock is held). Any other fails unless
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


SEM_LITERAIS = re.compile(r'"(?:[^"\\]|\\.)*"')
CABECALHO = re.compile(r'([A-Za-z_]\w*(?:::\w+)*)\s*\([^;{}]*\)\s*(?:const\s*)?(?:override\s*)?(?:->[^{;]*)?$')


def funcoes(linhas):
    """(first line, last line, name) of each function body of a file: a braced
    block opened outside any other function; namespaces, classes and
    initialisers are looked through, lambdas count in their function."""
    r, pilha = [], []
    for i, linha in enumerate(linhas):
        s = re.sub(r"'(?:[^'\\]|\\.)'", "''", SEM_LITERAIS.sub('""', linha)).split("//")[0]
        for pos, c in enumerate(s):
            if c == "{":
                if any(tipo == "f" for tipo, _, _ in pilha):
                    pilha.append(("b", i, ""))
                    continue
                antes = SEM_LITERAIS.sub('""', " ".join(linhas[max(0, i - 4):i]) + " " + s[:pos]).rstrip()
                if re.search(r"\b(namespace|class|struct|enum|union)\b[^;{}()]*$", antes) or antes.endswith(("=", "{")):
                    pilha.append(("n", i, ""))
                    continue
                m = CABECALHO.search(antes)
                pilha.append(("f", i, m.group(1).split("::")[-1]) if m else ("n", i, ""))
            elif c == "}" and pilha:
                tipo, inicio, nome = pilha.pop()
                if tipo == "f":
                    r.append((inicio, i, nome))
    return r


def achados(raiz):
    arquivos = [a for a in subprocess.run(["git", "-C", raiz, "ls-files", "*.cpp"], capture_output=True, text=True,
                                          check=True).stdout.split()
                if not (a.startswith(("tests/", "bench/")) or "/tests/" in a)]
    textos, todas = {}, []
    for arquivo in arquivos:
        with open(os.path.join(raiz, arquivo), encoding="utf-8", errors="replace") as f:
            textos[arquivo] = f.read().split("\n")
        for inicio, fim, nome in funcoes(textos[arquivo]):
            todas.append((arquivo, inicio, fim, nome, "\n".join(textos[arquivo][inicio:fim + 1])))

    def travada(funcao, vistas):
        corpo, nome = funcao[4], funcao[3]
        if TRAVA.search(corpo):
            return True
        if not nome or nome in vistas:
            return False
        chamada = re.compile(r"\b" + re.escape(nome) + r"\b")
        usos = [g for g in todas if g is not funcao and chamada.search(g[4])]
        return bool(usos) and all(travada(g, vistas | {nome}) for g in usos)

    for arquivo in arquivos:
        for i, linha in enumerate(textos[arquivo]):
            for literal in LITERAL.finditer(linha):
                for m in MAXIMO.finditer(literal.group(1)):
                    dentro = [f for f in todas if f[0] == arquivo and f[1] <= i <= f[2]]
                    if not dentro or not travada(dentro[-1], set()):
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
