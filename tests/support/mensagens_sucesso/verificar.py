#!/usr/bin/env python3
"""A message that says an act was done stands where the act is known done.

Reads the program (the .cpp files outside tests/ and bench/) for the texts
that tell the user an act was done ("sucesso", "gerado", "gravados", "enviada",
"baixado", "atualizadas", "concluída", ...; a text that denies it, "não foi
gravado", is not one) given to a message (MensagemAtencao, Confirmar, a
status bar, a result's `aviso` or `mensagem`). In the function that shows
each, before the text, it looks for what lets a failure reach it:
- a catch block that neither returns, throws, breaks nor continues (the
  failure is caught and the run goes on to the message);
- a loop that skips an item with `continue` (a skipped item is said done);
- a call, as a statement of its own, of a function the program declares as
  returning bool whose name says it writes (Gravar, Salvar, Enviar, Baixar,
  Excluir, Copiar, Atualizar, Gerar, ...): its answer dropped.
mensagens.txt beside this script lists every such message, "file | start of
the text | why it is said only of what was done" (the start is the text's
first characters, enough to tell it from the file's others). A message not
listed fails: a new one is reviewed once. One the search marks (above) also
fails unless its line's reason begins with the mark's word ("catch:",
"continue:", "resultado:") and says why it holds. A line no message needs
any more fails too.

Usage: verificar.py <source root> [--listar]   (--listar prints every
message found, its function and the marks the search put on it)
"""
import os
import re
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(AQUI, "..", "atos_guardados"))
from verificar import fontes, funcoes, linha, sem_comentarios  # noqa: E402

FEITO = re.compile(r"(?i)(sucesso|conclu[íi]d[oa]s?\b|\b(gerad|gravad|enviad|baixad|atualizad|exportad|importad|"
                   r"copiad|alterad|exclu[íi]d|corrigid|cadastrad|verificad|salv|criad|liberad|"
                   r"clonad|compactad|descompactad|definid)[oa]s?\b|\bgravou\b)")
NEGA = re.compile(r"(?i)(não|nenhum|\bnada\b|\bsem\b|\bjá\b|somente|impossível|por outr|em outra|serão|será)")
QUESTAO = re.compile(r"(?i)\s*(desejas?|confirma)\b")
LITERAL = re.compile(r'(?:QStringLiteral|QLatin1String|\bu)\(\s*("(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*)')
PEDACO = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Where a text becomes a message to the user.
SAIDA = re.compile(r"\b(Confirmar|concluido|showMessage|aviso|[Mm]ensagem\w*)\b|->setText\(")
ESCREVE = re.compile(r"^(Gravar|Salvar|Enviar|Baixar|Excluir|Copiar|Atualizar|Gerar|Lancar|Estornar|Confirmar\w+|"
                     r"Cancelar|Transferir|Exportar|Importar|Duplicar|Corrigir|Registrar)\w*$")
CATCH = re.compile(r"\bcatch\s*\([^)]*\)\s*\{")
LACO = re.compile(r"\b(for|while)\s*\(")


def texto_literal(m):
    return "".join(PEDACO.findall(m.group(1)))


def bloco(texto, abre):
    """End (past its '}') of the block whose '{' is at abre."""
    nivel = 0
    for i in range(abre, len(texto)):
        if texto[i] == "{":
            nivel += 1
        elif texto[i] == "}":
            nivel -= 1
            if nivel == 0:
                return i + 1
    return len(texto)


def declarados_bool(arquivos_h):
    nomes = set()
    for texto in arquivos_h:
        for m in re.finditer(r"\bbool\s+([A-Z]\w*)\s*\(", texto):
            if ESCREVE.match(m.group(1)):
                nomes.add(m.group(1))
    return nomes


def marcas(texto, a, pos, bools):
    """What lets a failure reach the message at pos, in the body [a, pos)."""
    achadas = []
    corpo = texto[a:pos]
    capturas = [(m, bloco(corpo, m.end() - 1)) for m in CATCH.finditer(corpo)]
    # A message inside a catch is the failure's own path, with what it holds.
    dentro_de = min((m.start() for m, fim in capturas if fim >= len(corpo)), default=len(corpo))
    for m, fim in capturas:
        if m.start() >= dentro_de or fim >= len(corpo):
            continue
        dentro = corpo[m.end():fim]
        if not re.search(r"\b(return|throw|break|continue)\b|\bexit\(", dentro):
            achadas.append(("catch", linha(texto, a + m.start())))
    for m in LACO.finditer(corpo):
        abre = corpo.find("{", m.end())
        if abre < 0:
            continue
        fim = bloco(corpo, abre)
        if fim >= len(corpo):
            continue  # the message is inside the loop: said of each item
        if re.search(r"\bcontinue\s*;", corpo[abre:fim]):
            achadas.append(("continue", linha(texto, a + m.start())))
    for m in re.finditer(r"(?:^|[;{}])\s*(?:\w+(?:::|->|\.))*([A-Z]\w*)\s*\(", corpo):
        if m.group(1) in bools:
            achadas.append(("resultado", linha(texto, a + m.start(1))))
    return achadas


def mensagens(raiz):
    arquivos = {}
    cabecalhos = []
    for base, pastas, nomes in os.walk(raiz):
        pastas[:] = [p for p in pastas if p not in ("tests", "bench", "build", ".git") and not p.startswith("build")]
        for n in nomes:
            if n.endswith(".h"):
                with open(os.path.join(base, n), encoding="utf-8", errors="replace") as f:
                    cabecalhos.append(sem_comentarios(f.read()))
    bools = declarados_bool(cabecalhos)
    achadas = []
    for caminho in fontes(raiz):
        with open(caminho, encoding="utf-8", errors="replace") as f:
            texto = sem_comentarios(f.read())
        rel = os.path.relpath(caminho, raiz)
        funcs = funcoes(texto)
        for m in LITERAL.finditer(texto):
            t = texto_literal(m)
            # A status word ("Liberado", "Baixado") is no message.
            # A question asks before the act ("Deseja ...", "Confirma ...").
            if not FEITO.search(t) or NEGA.search(t) or not re.search(r"\w\s+\w", t) or QUESTAO.match(t):
                continue
            # The statement that holds the text says where it goes.
            inicio = max(texto.rfind(";", 0, m.start()), texto.rfind("{", 0, m.start()),
                         texto.rfind("}", 0, m.start())) + 1
            fim = texto.find(";", m.end())
            if not SAIDA.search(texto[inicio:fim if fim >= 0 else len(texto)]) and "sucesso" not in t.lower():
                continue
            dono = next(((nome, a) for nome, a, b in funcs if a < m.start() < b), None)
            nome, a = dono if dono else ("", inicio)
            achadas.append((rel, linha(texto, m.start()), nome, t, marcas(texto, a, m.start(), bools)))
    return achadas


def main():
    raiz = sys.argv[1]
    listar = "--listar" in sys.argv
    lista = os.path.join(AQUI, "mensagens.txt")
    revistas = []
    with open(lista, encoding="utf-8") as f:
        for n, l in enumerate(f, 1):
            l = l.rstrip("\n")
            if not l.strip() or l.lstrip().startswith("#"):
                continue
            partes = [p.strip() for p in l.split(" | ")]
            if len(partes) != 3 or not all(partes):
                print(f"{lista}:{n}: a line is 'file | start of the text | reason'")
                return 1
            revistas.append((n, partes[0], partes[1], partes[2]))

    falhas = []
    usadas = set()
    for arquivo, ln, nome, t, achadas in mensagens(raiz):
        if listar:
            print(f"{arquivo}:{ln} {nome}: {t!r} {' '.join(f'{k}@{l}' for k, l in achadas)}")
        comeco = re.sub(r"^(\s|\\[rnt])+", "", t)
        linhas = [r for r in revistas if r[1] == arquivo and comeco.startswith(r[2])]
        if not linhas:
            falhas.append(f"{arquivo}:{ln} {nome}: '{t[:70]}' says an act was done and was never reviewed: "
                          f"check that it is shown only after the act's commit and of what was done, then list it "
                          f"in {os.path.basename(lista)}")
            continue
        r = max(linhas, key=lambda r: len(r[2]))
        usadas.add(r[0])
        for k, l in achadas:
            if not r[3].startswith(k + ":"):
                falhas.append(f"{arquivo}:{ln} {nome}: '{t[:70]}' follows a {k} at line {l} that may let a failure "
                              f"or a skipped item reach it; its line in {os.path.basename(lista)} must say why it "
                              f"holds, beginning '{k}:'")
    for n, arquivo, inicio, _ in revistas:
        if n not in usadas:
            falhas.append(f"{lista}:{n}: no message of {arquivo} begins '{inicio}' any more")
    for f in falhas:
        print(f)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
