#!/usr/bin/env python3
"""Every path to a guarded act asks the act's guard.

ATOS below names each act that a right, a password or a status check guards:
the calls that perform it and the guards (calls) that must come before it on
every path. For each call of an act in the program (the .cpp files outside
tests/ and bench/), the function that holds it must call one of the act's
guards; when it does not, that function performs the act for its callers, and
each place that calls it is checked the same way, up to the handlers a user
reaches. A place reached without a guard fails, unless caminhos_sem_guarda.txt
beside this script names the act and the function (or file:function, for a
hook many screens define) with the reason the guard is not needed there (the act is reached only through a guarded screen, the Part
leaves it open, ...). A line of that list that no place needs any more fails
too.

It also holds every detail grid entered through aoEntrar to its document's
status where each row is written (see conferir_grades; grades_sem_recusa.txt
lists the grids that need no such check, with the reason), and every grid
whose rows are kept by rules of their own (gravarLinha) to the comparison of
the stored row with the row it read (see conferir_linhas_lidas;
linhas_sem_conferencia.txt lists the writers that need none, with the reason).

Usage: verificar.py <source root> [--listar]   (--listar prints every act
with the paths found to it and the guard each one asks)
"""
import os
import re
import sys
from collections import defaultdict

AQUI = os.path.dirname(os.path.abspath(__file__))

# act: (the calls that perform it, the guards that may stand before it[,
# DECLARADO]). DECLARADO: the act is a statement handed to a dataset, which
# writes it later; the guard declared on that dataset anywhere in the same
# function guards it.
DECLARADO = "declarado"
ATOS = {
    "exclusao de titulo pago": (
        [r"\bExcluirTitulosDocumento\s*\(", r"\bExcluirTitulosPagar\s*\("],
        # ExcluirDocumentoPagarTela: the payables documents' deletion, which asks it.
        [r"&?\bConfirmarExclusaoDocumento\b", r"\bSenhaExclusaoTitulo\s*\(", r"\bExcluirDocumentoPagarTela\s*\("],
    ),
    "baixa e ocorrencia de titulo": (
        [r'AbrirFormulario\(\s*QStringLiteral\("Tfrmmov_contas_(receber|pagar)_(baixa_titulo|ocorrencia_titulo)\w*"\)'],
        [r"\bSenhaBaixaTitulo\s*\("],
    ),
    "preco abaixo do minimo": (
        [r"\bDecidirPrecoItem\s*\("],
        [r"\bSolicitarSenha(Prevencao|Supervisor)\b", r"\bdialogosPrecoItem\s*\("],
    ),
    "alteracao de parcelas de nota autorizada": (
        [r"\bExcluirParcela\s*\(", r"\bGravarParcela\s*\("],
        [r"\bliberarParcelas\s*\(", r"\bPermiteAlterarParcelas\b"],
    ),
    # A closed purchase entry's due dates, cost-centre split and referenced
    # documents: its payable titles were made from them.
    "detalhes de nota de compra lancada": (
        [r'"(INSERT INTO|UPDATE|DELETE FROM) IT_ENTRADA_(VENCIMENTO|CENTRO_CUSTO|NOTA_REFERENCIADA)\b'],
        [r"\brecusarDetalhesNotaLancada\s*\(", r"\brecarregarCabecalho\s*\(\s*true\s*\)"],
        DECLARADO,
    ),
    # A sales order set to "Cancelado" goes through the cancellation's own
    # steps first (lots, production, quote); one set back from it, through
    # their undo.
    "cancelamento de pedido de venda": (
        [r"UPDATE PEDIDO_VENDA SET STATUS = :", r"\"STATUS = 'Cancelado'",
         r"\bmudarStatusPedido\s*\([^;]*\"Cancelado\""],
        [r"\bCancelarPedidoVendaNaTransacao\s*\(", r"\bpassosCancelamentoPedido\s*\("],
    ),
}

# Where a path starts: a screen's constructor or the part of it that wires
# its buttons and keys (a handler connected there without the guard is a
# path that asks nothing), and the program's start.
LIGACAO = re.compile(r"\b(connect|declareAction|addAction|setLookup|addMenuAction)\s*\(")
ENTRADA = re.compile(r"^(T[A-Z]?[a-z]*[A-Z_]\w*|montar\w*|Registrar\w*|main)$")

COMENTARIO = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
ASPAS = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def fontes(raiz):
    for base, pastas, arquivos in os.walk(raiz):
        pastas[:] = [p for p in pastas if p not in ("tests", "bench", "build", ".git") and not p.startswith("build")]
        for a in arquivos:
            if a.endswith(".cpp"):
                yield os.path.join(base, a)


def sem_comentarios(texto):
    # Comments out, line breaks kept so that offsets still name lines.
    return COMENTARIO.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), texto)


NOME_FUNCAO = re.compile(r"([A-Za-z_~][\w:~]*)\s*\(")
CHAVES = re.compile(r"[{};]")


def funcoes(texto, cabecas=None):
    """(name, start, end) of every function body at the file's top level
    (namespaces opened, classes and lambdas inside bodies belong to them);
    cabecas, when given, gets where each one's name stands in its head."""
    limpo = ASPAS.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', texto)
    resultado = []
    nivel = 0
    inicio = None
    nome = None
    pilha_ns = []
    ultimo = 0  # just past the last ';', '{' or '}'
    for m in CHAVES.finditer(limpo):
        i = m.start()
        c = m.group(0)
        # A brace inside a head's parameter list (a default argument "= {}")
        # belongs to the head.
        if inicio is None and nivel == len(pilha_ns):
            cabeca = limpo[ultimo:i]
            if cabeca.count("(") > cabeca.count(")"):
                continue
        if c == "{":
            if nivel == len(pilha_ns) and inicio is None:
                cabeca = limpo[ultimo:i]
                if re.search(r"\bnamespace\b[^(){]*$", cabeca):
                    pilha_ns.append(nivel)
                else:
                    # The first name called in the head: the function's (a
                    # constructor's initialisers come after it).
                    f = NOME_FUNCAO.search(cabeca)
                    if f and "=" not in cabeca[:f.start()] and not re.search(r"\b(class|struct|enum|union)\b", cabeca):
                        inicio = i
                        nome = f.group(1).split("::")[-1]
                        if cabecas is not None:
                            cabecas.add(ultimo + f.start())
            nivel += 1
        elif c == "}":
            nivel -= 1
            if pilha_ns and nivel == pilha_ns[-1] and inicio is None:
                pilha_ns.pop()
            elif inicio is not None and nivel == len(pilha_ns):
                resultado.append((nome, inicio, i))
                inicio = None
        ultimo = i + 1
    return resultado


def linha(texto, pos):
    return texto.count("\n", 0, pos) + 1


# A detail grid entered through aoEntrar (its document stored first) writes
# its rows later, one by one: a status checked on entering may have changed
# by then. Each such grid declares recusarPeloCabecalho on itself (or is
# handed to a function that does), which reads the document's status under
# its lock where each row is written; or grades_sem_recusa.txt beside this
# script names it (file:grid) with the reason its rows need no such check.
GRADE_ENTRADA = re.compile(r"(?<![\w>.])(\w+)\s*(?:->|\.)\s*aoEntrar\s*=(?!=)")
RECUSA = re.compile(r"\brecusarPeloCabecalho\s*\(")


def conferir_grades(arquivos, listar):
    declaram = {nome for texto, funcs, _ in arquivos.values() for nome, a, b in funcs
                if RECUSA.search(texto, a, b)}
    lista = os.path.join(AQUI, "grades_sem_recusa.txt")
    listadas = {}
    with open(lista, encoding="utf-8") as f:
        for n, l in enumerate(f, 1):
            l = l.strip()
            if not l or l.startswith("#"):
                continue
            partes = [p.strip() for p in l.split("|")]
            if len(partes) < 2 or not partes[1]:
                return [f"{lista}:{n}: a line is 'file:grid | reason'"]
            listadas[partes[0]] = n
    falhas = []
    usadas = set()
    for arquivo, (texto, _, _) in sorted(arquivos.items()):
        for grade in sorted({m.group(1) for m in GRADE_ENTRADA.finditer(texto)}):
            chave = f"{arquivo}:{grade}"
            g = re.escape(grade)
            propria = re.search(rf"(?<![\w>.]){g}\s*(?:->|\.)\s*recusarPeloCabecalho\s*\(", texto)
            entregue = any(m.group(1) in declaram for m in re.finditer(rf"\b(\w+)\s*\(\s*{g}\s*\)", texto))
            if propria or entregue:
                situacao = "refused by its document's status where each row is written"
            elif chave in listadas:
                usadas.add(chave)
                situacao = "listed"
            else:
                falhas.append(f"{chave}: a grid entered through aoEntrar writes its rows without "
                              "recusarPeloCabecalho and is not in grades_sem_recusa.txt")
                continue
            if listar:
                print(f"  grid {chave}: {situacao}")
    for chave, n in listadas.items():
        if chave not in usadas:
            falhas.append(f"{lista}:{n}: '{chave}' needs no line any more")
    return falhas


# A grid whose rows are kept by rules of their own (gravarLinha, removerLinha)
# writes or removes a row decided on the copy it read: each writer must first
# compare the stored row, under its lock in the transaction that writes it,
# with that copy (DadosGradeDetalhe::conferirLinhaLida, handed to each writer
# in the function that declares them, with the statement that reads the
# stored row); or linhas_sem_conferencia.txt beside this script names the
# function (file:function) with the reason (it writes nothing, only deltas,
# or compares every column it writes itself).
GRAVAR_LINHA = re.compile(r"(?<![\w>.])\w+\s*(?:->|\.)\s*(?:gravarLinha|removerLinha)\s*=(?!=)")
CONFERIR_LIDA = re.compile(r"\bconferirLinhaLida\s*\(")
LE_GRAVADA = re.compile(r"\bset(?:Refresh|Modify|Delete)Sql\s*\(")


def conferir_linhas_lidas(arquivos, listar):
    lista = os.path.join(AQUI, "linhas_sem_conferencia.txt")
    listadas = {}
    with open(lista, encoding="utf-8") as f:
        for n, l in enumerate(f, 1):
            l = l.strip()
            if not l or l.startswith("#"):
                continue
            partes = [p.strip() for p in l.split("|")]
            if len(partes) < 2 or not partes[1]:
                return [f"{lista}:{n}: a line is 'file:function | reason'"]
            listadas[partes[0]] = n
    falhas = []
    usadas = set()
    for arquivo, (texto, funcs, _) in sorted(arquivos.items()):
        donos = {}
        for m in GRAVAR_LINHA.finditer(texto):
            dono = next(((nome, a, b) for nome, a, b in funcs if a < m.start() < b), None)
            if dono is not None:
                donos[dono] = donos.get(dono, 0) + 1
        for (nome, a, b), escritores in sorted(donos.items()):
            chave = f"{arquivo}:{nome}"
            # One comparison handed to each writer the function declares.
            if len(CONFERIR_LIDA.findall(texto, a, b)) >= escritores:
                if not LE_GRAVADA.search(texto, a, b):
                    falhas.append(f"{chave}: conferirLinhaLida without the statement that reads the stored row "
                                  "(setRefreshSql)")
                    continue
                situacao = "compares the stored row with the row read"
            elif chave in listadas:
                usadas.add(chave)
                situacao = "listed"
            else:
                falhas.append(f"{chave}: gravarLinha or removerLinha acts on a row without conferirLinhaLida and "
                              "is not in linhas_sem_conferencia.txt")
                continue
            if listar:
                print(f"  row writer {chave}: {situacao}")
    for chave, n in listadas.items():
        if chave not in usadas:
            falhas.append(f"{lista}:{n}: '{chave}' needs no line any more")
    return falhas


def main():
    raiz = sys.argv[1]
    listar = "--listar" in sys.argv
    arquivos = {}
    for caminho in fontes(raiz):
        with open(caminho, encoding="utf-8", errors="replace") as f:
            texto = sem_comentarios(f.read())
        cabecas = set()
        arquivos[os.path.relpath(caminho, raiz)] = (texto, funcoes(texto, cabecas), cabecas)

    excecoes = {}
    lista = os.path.join(AQUI, "caminhos_sem_guarda.txt")
    with open(lista, encoding="utf-8") as f:
        for n, l in enumerate(f, 1):
            l = l.strip()
            if not l or l.startswith("#"):
                continue
            partes = [p.strip() for p in l.split("|")]
            if len(partes) < 3 or not partes[2]:
                print(f"{lista}:{n}: a line is 'act | function | reason'")
                return 1
            excecoes[(partes[0], partes[1])] = n

    # Every name called (or taken as &Class::name) in the program, once.
    chamadas = defaultdict(list)
    for arquivo, (texto, funcs, cabecas) in arquivos.items():
        for m in re.finditer(r"(?<![\w~])(?:\w+::)*(\w+)\s*\(|&\w+::(\w+)\b", texto):
            # A function's own head is no call of it.
            if m.start() not in cabecas:
                chamadas[m.group(1) or m.group(2)].append((arquivo, m.start()))

    # A name defined once is followed to its callers anywhere; one that
    # several classes define (a handler, "carregar") only within its file.
    definicoes = defaultdict(int)
    for _, funcs, _ in arquivos.values():
        for nome, _, _ in funcs:
            definicoes[nome] += 1

    def dono(arquivo, pos):
        return next(((nome, a, b) for nome, a, b in arquivos[arquivo][1] if a < pos < b), None)

    falhas = []
    usadas = set()
    for ato, (padroes, guardas, *modo) in ATOS.items():
        guarda = re.compile("|".join(guardas))
        declarado = DECLARADO in modo
        lugares = []
        for padrao in padroes:
            for arquivo, (texto, _, _) in arquivos.items():
                lugares += [(arquivo, m.start()) for m in re.finditer(padrao, texto)]
        feitos = set()
        seguidos = set()
        caminhos = []
        while lugares:
            arquivo, pos = lugares.pop()
            d = dono(arquivo, pos)
            if d is None:
                continue
            nome, a, b = d
            if (arquivo, nome) in feitos:
                continue
            feitos.add((arquivo, nome))
            texto = arquivos[arquivo][0]
            onde = f"{arquivo}:{linha(texto, pos)} {nome}"
            if declarado and guarda.search(texto, a, b):
                caminhos.append(f"  {onde}: guarded where it is declared")
                continue
            # A screen's wiring holds many paths: only the one being wired
            # (from its connect or declaration on) counts for this call.
            if ENTRADA.match(nome):
                ligacoes = [m.start() for m in LIGACAO.finditer(texto, a, pos)]
                a = ligacoes[-1] if ligacoes else a
                b = min(b, texto.find(";", pos) + 1 or b)
            if guarda.search(texto, a, b):
                caminhos.append(f"  {onde}: guarded")
                continue
            # Listed by name, or by file and name for a hook many screens
            # define ("transport/x.cpp:excluirDetalhes").
            listada = next((k for k in ((ato, f"{arquivo}:{nome}"), (ato, nome)) if k in excecoes), None)
            if listada:
                usadas.add(listada)
                caminhos.append(f"  {onde}: listed")
                continue
            # The function performs the act for its callers; one that
            # nothing calls is a path of its own that asks nothing.
            de_fora = [(arq, p) for arq, p in chamadas.get(nome, [])
                       if (definicoes[nome] == 1 or arq == arquivo) and not (arq == arquivo and a < p < b)
                       and (dono(arq, p) or ("",))[0] != nome]
            if ENTRADA.match(nome) or not de_fora:
                falhas.append(f"{onde}: '{ato}' reached without its guard")
                continue
            caminhos.append(f"  {onde}: through its callers")
            if nome not in seguidos:
                seguidos.add(nome)
                lugares += de_fora
        if listar:
            print(ato)
            for c in sorted(set(caminhos)):
                print(c)

    for chave, n in excecoes.items():
        if chave not in usadas:
            falhas.append(f"{lista}:{n}: no path needs '{chave[0]} | {chave[1]}' any more")
    falhas += conferir_grades(arquivos, listar)
    falhas += conferir_linhas_lidas(arquivos, listar)
    for f in falhas:
        print(f)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
