#!/usr/bin/env python3
"""LISTs and rows compared or shown as a sequence are read in a defined order.

Firebird's LIST (like any SELECT without ORDER BY) gives its rows in no defined
order, so a comparison with "1/2,2/2" may meet "2/2,1/2" on another run, and a
report line may list the same things in another order each time. A LIST passes
when its rows come from one derived table ordered at its top level
(SELECT LIST(X) FROM (SELECT ... ORDER BY ...)), when it is LIST(DISTINCT ...)
(read through the engine's sort), or, in the tests, when the comparison it
stands in (EXPECT_EQ, ASSERT_EQ...) expects literal texts none of which holds
the LIST's separator or only repeat one value between them. A test's SELECT of
several columns or rows with no ORDER BY compared with two or more different
literal rows fails as well. Any other fails unless sem_ordem.txt beside this
script names its file and the LIST's first argument (or "SELECT" and the
columns) with the reason its order is defined or does not matter; a line of
that list that nothing needs any more fails too.

Usage: verificar.py <source root> [--listar]   (--listar prints every LIST read and how)
"""
import os
import re
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))

TOKEN = re.compile(r'(//[^\n]*|/\*.*?\*/)|(?<![\w])(?:u8|u|U|L)?R"([^(\s"]*)\((.*?)\)\2"|"((?:[^"\\\n]|\\.)*)"'
                   r"|(?<![\w])'(?:[^'\\\n]|\\.)*'", re.S)
ESCAPES = re.compile(r'\\(.)')
ENVOLTORIOS = re.compile(r'\b(?:QStringLiteral|QLatin1String(?:View)?|QString::fromLatin1|QString::fromUtf8|'
                         r'QStringView|QString|QByteArrayLiteral|QByteArray|std::string)\b|[()\s]')
COMPARACAO = re.compile(r'\b(?:EXPECT|ASSERT)_(?:EQ|NE|STREQ|STRNE)\s*\($')
LISTA = re.compile(r'\bLIST\s*\(', re.I)


def literais(texto):
    """(the code with literals and comments blanked, [(start, end, text)] of its string literals)."""
    achados = []

    def mascara(m):
        if m.group(1) is not None:
            return " " * len(m.group(0))
        if m.group(3) is not None:
            achados.append((m.start(), m.end(), m.group(3)))
        elif m.group(4) is not None:
            s = m.group(4)
            if "\\" in s:
                s = ESCAPES.sub(lambda e: {"n": "\n", "r": "\r", "t": "\t"}.get(e.group(1), e.group(1)), s)
            achados.append((m.start(), m.end(), s))
        else:
            return m.group(0)
        return '"' + "_" * (len(m.group(0)) - 2) + '"'

    return TOKEN.sub(mascara, texto), achados


def expressoes(codigo, lits):
    """Literals joined as the compiler joins them (only spaces, wrappers and "+" of code between):
    [(start, end, text)], program text between them read as '?'."""
    grupos = []
    for ini, fim, s in lits:
        if grupos:
            entre = codigo[grupos[-1][1]:ini]
            resto = ENVOLTORIOS.sub("", entre)
            if not resto:
                grupos[-1] = (grupos[-1][0], fim, grupos[-1][2] + s)
                continue
            if resto.startswith("+") and resto.endswith("+") and not re.search(r'[;,{}]', resto):
                grupos[-1] = (grupos[-1][0], fim, grupos[-1][2] + "?" + s)
                continue
        grupos.append((ini, fim, s))
    return grupos


def fora_de_aspas(sql, de=0):
    """(index, character, depth after it) of each character of sql outside its quotes."""
    nivel, i, n = 0, de, len(sql)
    while i < n:
        c = sql[i]
        if c == "'":
            j = sql.find("'", i + 1)
            i = n if j < 0 else j + 1
            continue
        if c == "(":
            nivel += 1
        elif c == ")":
            nivel -= 1
        yield i, c, nivel
        i += 1


def fecha(sql, abre):
    for i, c, nivel in fora_de_aspas(sql, abre):
        if c == ")" and nivel == 0:
            return i
    return len(sql)


def topo(sql):
    """sql with its quoted texts and parenthesised parts (parentheses included) blanked."""
    saida = [" "] * len(sql)
    nivel = 0
    for i, c, depois in fora_de_aspas(sql):
        if nivel == 0 and depois == 0 and c != ")":
            saida[i] = c
        nivel = depois
    return "".join(saida)


def argumentos(sql, abre):
    """The top-level arguments of the call whose "(" is at abre."""
    fim = fecha(sql, abre)
    corpo = sql[abre + 1:fim]
    plano = topo(corpo)
    partes, ini = [], 0
    for i, c in enumerate(plano):
        if c == ",":
            partes.append(corpo[ini:i])
            ini = i + 1
    partes.append(corpo[ini:])
    return [p.strip() for p in partes], fim


def ordenada(sql, abre_lista):
    """Whether the LIST whose "(" is at abre_lista reads its rows in a defined order, and its separator."""
    args, fim = argumentos(sql, abre_lista)
    separador = ","
    if len(args) > 1:
        m = re.fullmatch(r"'((?:[^']|'')*)'", args[1])
        separador = m.group(1).replace("''", "'") if m else None
    if re.match(r'DISTINCT\b', args[0], re.I):
        return True, separador
    # The query block the LIST stands in: the innermost parentheses around it that open a SELECT (or the
    # whole text).
    nivel = 0
    inicio = 0
    for i in range(abre_lista - 1, -1, -1):
        c = sql[i]
        if c == ")":
            nivel += 1
        elif c == "(":
            if nivel > 0:
                nivel -= 1
            elif re.match(r'\s*SELECT\b', sql[i + 1:], re.I):
                inicio = i + 1
                break
    final = fecha(sql, inicio - 1) if inicio else len(sql)
    bloco = sql[inicio:final]
    plano = topo(bloco)
    depois = fim + 1 - inicio
    m = re.compile(r'\bFROM\b', re.I).search(plano, depois)
    if not m:
        return False, separador
    origem = bloco[m.end():].lstrip()
    if not origem.startswith("("):
        return False, separador
    abre = m.end() + (len(bloco[m.end():]) - len(origem))
    fecha_origem = fecha(bloco, abre)
    derivada = bloco[abre + 1:fecha_origem]
    if not re.search(r'\bORDER\s+BY\b', topo(derivada), re.I):
        return False, separador
    # Nothing after the ordered table that could read its rows in another order.
    resto = plano[fecha_origem + 1:]
    if re.search(r'\bJOIN\b|,|\bGROUP\s+BY\b|\bUNION\b', resto, re.I):
        return False, separador
    return True, separador


def comparacao(codigo, lits, ini):
    """The literal texts of the other side of the EXPECT_EQ/ASSERT_EQ the expression at ini stands in,
    or None when it stands in none or the other side is not literal."""
    nivel = 0
    for i in range(ini - 1, max(0, ini - 3000), -1):
        c = codigo[i]
        if c in ";{}":
            return None
        if c == ")":
            nivel += 1
        elif c == "(":
            if nivel > 0:
                nivel -= 1
                continue
            if not COMPARACAO.search(codigo[max(0, i - 40):i + 1]):
                continue
            fim = fecha(codigo, i)
            corpo = codigo[i + 1:fim]
            plano = topo(corpo)
            virgulas = [k for k, ch in enumerate(plano) if ch == ","]
            if len(virgulas) != 1:
                return None
            corte = i + 1 + virgulas[0]
            lado = (corte + 1, fim) if ini < corte else (i + 1, corte)
            texto = codigo[lado[0]:lado[1]]
            dentro = [s for _, _, s in expressoes(codigo, [l for l in lits if lado[0] <= l[0] < lado[1]])]
            sobra = ENVOLTORIOS.sub("", re.sub(r'"_*"', "", texto))
            sobra = re.sub(r'\b(?:QStringList|std::vector<[\w:<>]*>|std::string)\b|[{},]', "", sobra)
            if sobra or not dentro:
                return None
            return dentro
    return None


def arquivos(raiz):
    """The sources (.cpp, .h) and SQL files of the program and its tests, build folders left out."""
    for pasta, subpastas, nomes in os.walk(raiz):
        subpastas[:] = sorted(s for s in subpastas if not s.startswith(".")
                              and not os.path.exists(os.path.join(pasta, s, "CMakeCache.txt")))
        for nome in sorted(nomes):
            if nome.endswith((".cpp", ".h", ".sql")):
                yield os.path.join(pasta, nome)


def de_teste(relativo):
    return "tests" in relativo.split(os.sep)


def normal(texto):
    return re.sub(r'\s+', " ", texto).strip()


def ler_lista(caminho):
    """{(file, LIST's first argument): [line, uses]} of the lines 'FILE | ARGUMENT | reason'."""
    lista = {}
    for n, linha in enumerate(open(caminho, encoding="utf-8"), 1):
        linha = linha.strip()
        if not linha or linha.startswith("#"):
            continue
        partes = [p.strip() for p in linha.split(" | ")]
        if len(partes) != 3 or not all(partes):
            sys.exit(f"{caminho}:{n}: expected 'FILE | LIST's first argument | reason'")
        lista[(partes[0], normal(partes[1]))] = [n, 0]
    return lista


def leitura_em_linhas(sql):
    """The select list of a query that reads rows with no ORDER BY (nor FIRST, nor only aggregates), or None."""
    m = re.match(r'\s*SELECT\s+(?!FIRST\b)', sql, re.I)
    if not m:
        return None
    plano = topo(sql)
    de = re.search(r'\bFROM\b', plano, re.I)
    if not de or re.search(r'\bORDER\s+BY\b', plano, re.I):
        return None
    colunas = sql[m.end():de.start()]
    if re.fullmatch(r'(?:\s*(?:COUNT|SUM|MAX|MIN|AVG|LIST)\s*\([^,]*?\)[^,]*,?)+\s*', colunas, re.I):
        return None
    return normal(colunas)


def main():
    raiz = os.path.abspath(sys.argv[1])
    listar = "--listar" in sys.argv
    lista = ler_lista(os.path.join(AQUI, "sem_ordem.txt"))
    falhas = []
    contagem = {"ordered": 0, "compared with one value repeated or not": 0, "listed": 0}
    linhas_lidas = 0

    def listada(relativo, chave):
        if (relativo, chave) in lista:
            lista[(relativo, chave)][1] += 1
            contagem["listed"] += 1
            return True
        return False

    for caminho in arquivos(raiz):
        texto = open(caminho, encoding="utf-8", errors="replace").read()
        relativo = os.path.relpath(caminho, raiz)
        teste = de_teste(relativo)
        if not LISTA.search(texto) and not (teste and re.search(r'\bSELECT\b', texto, re.I)):
            continue
        if caminho.endswith(".sql"):
            codigo, lits = texto, []
            textos = [(0, len(texto), texto)]
        else:
            codigo, lits = literais(texto)
            textos = expressoes(codigo, lits)
        for ini, _, sql in textos:
            for m in LISTA.finditer(sql):
                abre = m.end() - 1
                argumento = normal(argumentos(sql, abre)[0][0])
                em_ordem, separador = ordenada(sql, abre)
                onde = f"{relativo}:{texto.count(chr(10), 0, ini + (abre if not lits else 0)) + 1}"
                if em_ordem:
                    contagem["ordered"] += 1
                    como = "ordered"
                    if listar:
                        print(f"{onde}: LIST({argumento}) {como}")
                    continue
                esperado = comparacao(codigo, lits, ini) if teste and lits else None
                if separador and esperado is not None and all(len(set(e.split(separador))) == 1 for e in esperado):
                    contagem["compared with one value repeated or not"] += 1
                    como = "one value: " + " ".join(repr(e) for e in esperado)
                elif listada(relativo, argumento):
                    como = "listed"
                else:
                    como = "UNORDERED"
                    if not teste:
                        falhas.append(f"{onde}: LIST({argumento}) joins its rows in no defined order where the "
                                      f"program shows or writes it: list them from an ordered derived table, "
                                      f"SELECT LIST(X) FROM (SELECT ... AS X FROM ... ORDER BY ...)")
                    else:
                        falhas.append(f"{onde}: LIST({argumento}) reads its rows in no defined order and is "
                                      f"compared with {'a sequence' if esperado else 'something unread'}: "
                                      f"list them from an ordered derived table, "
                                      f"SELECT LIST(X) FROM (SELECT ... AS X FROM ... ORDER BY ...)")
                if listar:
                    print(f"{onde}: LIST({argumento}) {como}")
            # Several rows read with no ORDER BY and compared with several different literal rows.
            colunas = leitura_em_linhas(sql) if teste and lits else None
            if colunas is None:
                continue
            esperado = comparacao(codigo, lits, ini)
            if esperado is None or len(set(esperado)) < 2:
                continue
            linhas_lidas += 1
            onde = f"{relativo}:{texto.count(chr(10), 0, ini) + 1}"
            if listada(relativo, "SELECT " + colunas):
                como = "listed"
            else:
                como = "UNORDERED"
                falhas.append(f"{onde}: SELECT {colunas} ... reads several rows in no defined order and is compared "
                              f"with a sequence of them: add an ORDER BY")
            if listar:
                print(f"{onde}: SELECT {colunas} rows {como}")
    for f in falhas:
        print(f)
    for (arquivo, argumento), (n, usos) in sorted(lista.items(), key=lambda x: x[1][0]):
        if not usos:
            falhas.append(n)
            print(f"sem_ordem.txt:{n}: {arquivo} | {argumento}: no unordered LIST or rows of this file list this "
                  f"any more")
    desordenadas = len([f for f in falhas if isinstance(f, str)])
    print(f"{sum(contagem.values()) + desordenadas} LISTs and {linhas_lidas} row reads compared with several rows: "
          + ", ".join(f"{n} {k}" for k, n in contagem.items()) + f", {desordenadas} unordered")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
