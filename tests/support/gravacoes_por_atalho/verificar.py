#!/usr/bin/env python3
"""Every way a user starts a store leaves the field being typed in first.

A declared action with focusButtonFirst leaves the field (its button, its
mnemonic, its key); a button declared ClosesWindow leaves it where it is. This
check reads the screens' sources (the .cpp files outside tests/ and bench/)
for the ways bound by hand, and fails on each whose handler stores the
document (calls one of STORES, directly or through a function of the same
folder it calls, two calls deep):
- a key bound with keys().addAction or declared with declareAction without
  focusButtonFirst;
- a label (CriarRotuloLink, CliqueRotulo, linkActivated) that does not go
  through runAction;
- a button declared ClosesWindow (a click leaves the field alone).
A line of excecoes.txt beside this script ("file:handler reason") keeps one
that stores with nothing typed to leave. A line no binding needs any more fails
too.

Usage: verificar.py <source root> [--listar]
"""
import os
import re
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
STORES = re.compile(r"\b[gG]ravar(?!LogSistema|Configuracao|Arquivo)\w*\s*\(|\bquery1->post\(")
CHAMADA = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
NAO_FUNCOES = {"if", "for", "while", "switch", "return", "QStringLiteral", "connect", "sizeof", "static_cast",
               "QString", "QVariant", "tr", "emit", "catch"}


def fontes(raiz):
    for pasta, subpastas, arquivos in os.walk(raiz):
        rel = os.path.relpath(pasta, raiz)
        partes = rel.split(os.sep)
        if any(p in ("tests", "bench", "build", ".git", "third_party") or p.startswith("build") for p in partes):
            subpastas[:] = []
            continue
        for a in arquivos:
            if a.endswith(".cpp"):
                yield os.path.join(pasta, a)


def fechar(texto, inicio, abre="(", fecha=")"):
    """Index after the bracket matching the one at `inicio`."""
    nivel = 0
    i = inicio
    while i < len(texto):
        c = texto[i]
        if c == '"':
            i += 1
            while i < len(texto) and texto[i] != '"':
                i += 2 if texto[i] == "\\" else 1
        elif c == abre:
            nivel += 1
        elif c == fecha:
            nivel -= 1
            if nivel == 0:
                return i + 1
        i += 1
    return len(texto)


def corpos_da_pasta(arquivos):
    """Function name -> bodies, of every function defined in these files."""
    corpos = {}
    definicao = re.compile(r"^[\w:<>,\s\*&]*?\b(\w+)::(\w+)\s*\([^;{]*?\)\s*(?:const\s*)?(?:override\s*)?\{", re.M)
    for caminho in arquivos:
        texto = open(caminho, encoding="utf-8", errors="replace").read()
        for m in definicao.finditer(texto):
            fim = fechar(texto, m.end() - 1, "{", "}")
            corpos.setdefault(m.group(2), []).append(texto[m.end():fim])
        # A handler held in a std::function member: name = [..] { ... };
        for m in re.finditer(r"\b(\w+)\s*=\s*\[[^\]]*\]\s*(?:\([^)]*\))?\s*\{", texto):
            fim = fechar(texto, m.end() - 1, "{", "}")
            corpos.setdefault(m.group(1), []).append(texto[m.end():fim])
    return corpos


def grava(corpo, corpos, profundidade=4, vistos=None):
    if STORES.search(corpo):
        return True
    if profundidade == 0:
        return False
    vistos = vistos if vistos is not None else set()
    for m in CHAMADA.finditer(corpo):
        nome = m.group(1)
        # Deleting is an act of its own, with its own question.
        if nome in NAO_FUNCOES or nome in vistos or nome not in corpos or re.match(r"(btn)?[eE]xcluir", nome):
            continue
        vistos.add(nome)
        if any(grava(c, corpos, profundidade - 1, vistos) for c in corpos[nome]):
            return True
    return False


def ligacoes(texto):
    """(kind, line, handler text) of each way bound by hand."""
    def linha(pos):
        return texto.count("\n", 0, pos) + 1

    for m in re.finditer(r"keys\(\)\.addAction\(\s*\{", texto):
        fim = fechar(texto, m.end() - 1, "{", "}")
        corpo = texto[m.end():fim - 1]
        # A key that acts only in one field works on that field's own text.
        fim_lambda = fechar(corpo, corpo.find("{"), "{", "}") if "{" in corpo else len(corpo)
        resto = [p.strip() for p in corpo[fim_lambda:].split(",") if p.strip()]
        if len(resto) >= 2 and resto[1] not in ("nullptr", "{}"):
            continue
        yield "key", linha(m.start()), corpo
    for m in re.finditer(r"declareAction\(", texto):
        fim = fechar(texto, m.end() - 1)
        corpo = texto[m.end():fim]
        # The flags after the key: onRelease, focusButtonFirst.
        chave = corpo.rfind("Qt::Key_")
        if chave < 0:
            continue
        flags = re.findall(r"\b(true|false)\b", corpo[chave:])
        if len(flags) >= 2 and flags[1] == "true":
            continue
        resto = [p.strip() for p in re.sub(r"\}\s*\)\s*;?\s*$", "", corpo[chave:]).split(",")]
        if len(resto) >= 4 and resto[3] not in ("nullptr", "{}", ""):
            continue
        yield "declared key", linha(m.start()), corpo
    for padrao in (r"CriarRotuloLink\(", r"new CliqueRotulo\(", r"linkActivated,"):
        for m in re.finditer(padrao, texto):
            inicio = m.end() - 1 if padrao.endswith("(") else texto.rfind("(", 0, m.start())
            fim = fechar(texto, inicio)
            corpo = texto[m.end():fim]
            if "runAction(" in corpo:
                continue
            yield "label", linha(m.start()), corpo
    fechando = set(re.findall(r"declareButtonRole\(\s*(\w+)\s*,\s*[\w:]*ClosesWindow", texto))
    for botao in fechando:
        for m in re.finditer(r"connect\(\s*" + re.escape(botao) + r"\s*,\s*&\w+::clicked,", texto):
            fim = fechar(texto, texto.rfind("(", 0, m.end()))
            yield "button that closes the window", linha(m.start()), texto[m.end():fim]
        for m in re.finditer(r"declareAction\([^;]*?\},\s*" + re.escape(botao) + r"\b", texto):
            yield "button that closes the window", linha(m.start()), m.group(0)


def main():
    raiz = sys.argv[1]
    listar = "--listar" in sys.argv
    excecoes = {}
    caminho_excecoes = os.path.join(AQUI, "excecoes.txt")
    if os.path.exists(caminho_excecoes):
        for l in open(caminho_excecoes, encoding="utf-8"):
            l = l.strip()
            if l and not l.startswith("#"):
                excecoes[l.split()[0]] = False
    por_pasta = {}
    for caminho in fontes(raiz):
        por_pasta.setdefault(os.path.dirname(caminho), []).append(caminho)
    falhas = []
    for pasta, arquivos in sorted(por_pasta.items()):
        corpos = corpos_da_pasta(arquivos)
        for caminho in sorted(arquivos):
            texto = open(caminho, encoding="utf-8", errors="replace").read()
            rel = os.path.relpath(caminho, raiz)
            for tipo, numero, corpo in ligacoes(texto):
                if not grava(corpo, corpos):
                    continue
                lambda_ = corpo[corpo.find("{"):] if "{" in corpo else corpo
                chamadas = [n for n in CHAMADA.findall(lambda_) if n not in NAO_FUNCOES]
                chave = "%s:%s" % (rel, chamadas[0] if chamadas else "?")
                if chave in excecoes:
                    excecoes[chave] = True
                    continue
                falhas.append("%s:%d: %s stores without leaving the field first (%s)" % (rel, numero, tipo, chave))
                if listar:
                    print(falhas[-1])
    for chave, usada in excecoes.items():
        if not usada:
            falhas.append("excecoes.txt: %s is no longer needed" % chave)
    for f in falhas:
        print(f)
    print("%d passed, %d failed" % (0 if falhas else 1, len(falhas)))
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
