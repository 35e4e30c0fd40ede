#!/usr/bin/env python3
"""A field's leave rule that refuses what was typed counts the refusal.

The key filter stops the button pressed after a field was left only when the
field's rule counted its refusal (refuseInput, noteRefusedInput,
RecusarCodigoDigitado / RecusarCodigoNoCampo, or a message that ends the
action, MensagemAtencao(..., true), thrown while the field is left). A rule
that shows its message and puts the focus back without counting it lets the
button go on as if nothing was refused.

This check reads the screens' sources (the .cpp files outside tests/ and
bench/) for the leave rules:
- functions named saiu* or *Exit;
- what a field's editingFinished is connected to (the lambda and the
  functions it calls);
- the lambdas set as a field's aoSair and a grid's aoSairColuna (cell rule),
  and the functions they call;
with the functions each of those calls (a helper that tells and refocuses),
and fails on each whose own body shows a message (MensagemAtencao,
MensagemSimples) that does not end the action and moves the focus (setFocus,
focar, FocarNaPagina) while neither it nor what it calls counts a refusal.
A line of excecoes.txt beside this script ("file:rule reason") keeps one
whose value cannot reach a save (the rule loads another record, empties the
field, or the save checks the value again). A line no rule needs any more
fails too.

Usage: verificar.py <source root> [--listar]
"""
import os
import re
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
MENSAGEM = re.compile(r"\b(MensagemAtencao|MensagemSimples)\s*\(")
FOCO = re.compile(r"(?:->|\.)setFocus\(|\bfocar\(|\bFocarNaPagina\(")
CONTA = re.compile(r"\b(refuseInput|noteRefusedInput|RecusarCodigoDigitado|RecusarCodigoNoCampo)\s*\(")
CHAMADA = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
NOME_SAIDA = re.compile(r"^(saiu\w*|\w+Exit)$")


def fontes(raiz):
    for pasta, subpastas, arquivos in os.walk(raiz):
        partes = os.path.relpath(pasta, raiz).split(os.sep)
        if any(p in ("tests", "bench", "build", ".git", "third_party") or p.startswith("build") for p in partes):
            subpastas[:] = []
            continue
        for a in sorted(arquivos):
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


def sem_comentarios(texto):
    """The text with its // comments blanked (line numbers kept)."""
    return re.sub(r"//[^\n]*", lambda m: " " * len(m.group(0)), texto)


def funcoes(texto):
    """Function name -> (line, body) of each member function defined here."""
    corpos = {}
    definicao = re.compile(r"^(?=\S)[\w:<>,\s\*&]*?\b\w+::(\w+)\s*\([^;{]*?\)\s*(?:const\s*)?(?:override\s*)?\{", re.M)
    for m in definicao.finditer(texto):
        fim = fechar(texto, m.end() - 1, "{", "}")
        corpos.setdefault(m.group(1), []).append((texto.count("\n", 0, m.start()) + 1, texto[m.end():fim]))
    return corpos


def lambda_em(texto, pos):
    """Body of the lambda that starts at or after `pos` (up to its closing brace)."""
    m = re.compile(r"\[[^\]]*\]\s*(?:\([^)]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:]+\s*)?\{").search(texto, pos)
    if not m:
        return None
    fim = fechar(texto, m.end() - 1, "{", "}")
    return texto[m.end():fim]


def regras(texto, corpos):
    """(name, line, body) of each leave rule of the file."""
    def linha(pos):
        return texto.count("\n", 0, pos) + 1

    vistos = set()
    pendentes = []
    for nome in corpos:
        if NOME_SAIDA.match(nome):
            pendentes.append(nome)
    for m in re.finditer(r"connect\(\s*([\w\->\.\[\]]+)\s*,\s*&[\w:]+::(?:editingFinished|left)\s*,", texto):
        fim = fechar(texto, texto.rfind("(", 0, m.end()))
        chamada = texto[m.end():fim]
        direto = re.search(r"&\w+::(\w+)", chamada)
        if direto:
            pendentes.append(direto.group(1))
            continue
        corpo = lambda_em(chamada, 0)
        if corpo is not None:
            yield "editingFinished of %s" % m.group(1), linha(m.start()), corpo
            pendentes += CHAMADA.findall(corpo)
    for m in re.finditer(r"([\w\]\[]+)\s*(?:\.|->)\s*(aoSair|aoSairColuna)\s*=", texto):
        corpo = lambda_em(texto, m.end())
        if corpo is None or texto[m.end():m.end() + 200].lstrip()[:1] != "[":
            continue
        yield "%s.%s" % (m.group(1), m.group(2)), linha(m.start()), corpo
        pendentes += CHAMADA.findall(corpo)
    # The functions a rule calls (a helper that tells and refocuses) are part of it.
    for _ in range(2):
        seguintes = []
        for nome in pendentes:
            if nome in vistos or nome not in corpos:
                continue
            vistos.add(nome)
            for numero, corpo in corpos[nome]:
                yield nome, numero, corpo
                seguintes += CHAMADA.findall(corpo)
        pendentes = seguintes


def conta(corpo, corpos, profundidade=2, vistos=None):
    if CONTA.search(corpo):
        return True
    if profundidade == 0:
        return False
    vistos = vistos if vistos is not None else set()
    for nome in CHAMADA.findall(corpo):
        if nome in vistos or nome not in corpos:
            continue
        vistos.add(nome)
        if any(conta(c, corpos, profundidade - 1, vistos) for _, c in corpos[nome]):
            return True
    return False


def recusa_sem_contar(corpo, corpos):
    """A message that does not end the action, and the focus moved."""
    avisa = False
    for m in MENSAGEM.finditer(corpo):
        fim = fechar(corpo, m.end() - 1)
        argumentos = corpo[m.end():fim - 1]
        if not re.search(r",\s*true\s*$", argumentos):
            avisa = True
    return avisa and FOCO.search(corpo) and not conta(corpo, corpos)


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
    falhas = []
    for caminho in fontes(raiz):
        texto = sem_comentarios(open(caminho, encoding="utf-8", errors="replace").read())
        if not MENSAGEM.search(texto):
            continue
        rel = os.path.relpath(caminho, raiz)
        corpos = funcoes(texto)
        achados = set()
        for nome, numero, corpo in regras(texto, corpos):
            if not recusa_sem_contar(corpo, corpos):
                continue
            chave = "%s:%s" % (rel, nome.replace(" ", "_"))
            if chave in achados:
                continue
            achados.add(chave)
            if chave in excecoes:
                excecoes[chave] = True
                continue
            falhas.append("%s:%d: leave rule %s refuses and refocuses without counting the refusal (%s)"
                          % (rel, numero, nome, chave))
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
