#!/usr/bin/env python3
"""An "already stored" check and a status act are made where another station cannot slip in between.

Runs two kinds of scripts/varredura-concorrencia (one scanner for the script
and this check):
- existence: a function that looks for a row "already stored" (its name or
  its message says so), itself or through a helper it calls (of its file or
  of a header it includes), and neither inserts nor locks on the way. Two stations may both
  find nothing and both store, unless the check is made again under a lock
  where the row is stored, or a key of the table refuses the second.
- status: a function that asks the user a question and then deletes or sets
  a status without the stored status in its WHERE nor a lock: another
  station may have moved the record while the question was shown.
- columns: an UPDATE writing, from a parameter, a column other writers keep
  (balances, billed and produced quantities, statuses, totals) without
  naming it in its WHERE: a value the screen read earlier may be written
  over another station's change, unless it was read under a lock in the
  same transaction, is derived there from stored rows, or is the screen's
  own. Named by the table and the columns.
- copy: a function or a lambda (a button's handler) that takes a status,
  quantity or balance from what the screen loaded (a dataset field, a
  widget's text, a member) and reaches, through the functions it calls, a
  delete, a write of such a column or a title's or item's insert, with no
  read of the stored value under lock on the way nor the value in the act's
  WHERE: another station may have moved the record since it was loaded.
- rows: an UPDATE a function runs itself (not a dataset's modify statement)
  setting several columns from parameters, without the shared comparison of
  the stored row, read locked, with the copy the screen loaded: a record a
  user loaded and edited may be written over another station's change,
  unless the function compares it its own way, writes totals derived from
  stored rows, or writes a row it has just read under lock or inserted.
- asked: a row lock followed by a message or question to the user before
  its transaction ends: another station waits for a person to answer. The
  lock belongs in the step that stores, taken after the question, with the
  check made again there; a refusal is told once the step is undone.
Each finding fails unless concorrencia.txt beside this script names its kind,
file and function with the reason it holds; a line no finding needs any more
fails too.

Usage: verificar.py <source root>
"""
import importlib.machinery
import importlib.util
import os
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))


def varredura(raiz):
    caminho = os.path.join(raiz, 'scripts', 'varredura-concorrencia')
    carregador = importlib.machinery.SourceFileLoader('varredura_concorrencia', caminho)
    spec = importlib.util.spec_from_loader('varredura_concorrencia', carregador)
    modulo = importlib.util.module_from_spec(spec)
    carregador.exec_module(modulo)
    return modulo


def lista():
    r = {}
    with open(os.path.join(AQUI, 'concorrencia.txt'), encoding='utf-8') as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith('#'):
                continue
            p = [x.strip() for x in linha.split('|')]
            if len(p) < 4 or not p[3]:
                print('linha sem motivo em concorrencia.txt: ' + linha)
                sys.exit(2)
            r[(p[0], p[1], p[2])] = p[3]
    return r


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else '.'
    v = varredura(raiz)
    conhecidos = lista()
    achados = [('existence', arquivo, funcao, linha, '') for arquivo, linha, funcao in v.existencias(raiz)]
    achados += [('status', arquivo, funcao, linha, sql[:80]) for arquivo, linha, funcao, sql in v.status(raiz)]
    achados += [('columns', arquivo, cols, linha, sql[:80]) for arquivo, linha, cols, sql in v.colunas(raiz)]
    achados += [('copy', arquivo, funcao, linha, f'{familia} de {copia}, até {via}')
                for arquivo, linha, funcao, familia, copia, via in v.copias(raiz)]
    achados += [('rows', arquivo, f'{funcao} {tabela}', linha, sql[:80])
                for arquivo, linha, funcao, tabela, sql in v.linhas(raiz)]
    achados += [('asked', arquivo, funcao, linha, via) for arquivo, linha, funcao, via in v.perguntas_sob_trava(raiz)]
    usados, falhas = set(), []
    for tipo, arquivo, funcao, linha, sql in achados:
        chave = (tipo, arquivo, funcao)
        if chave in conhecidos:
            usados.add(chave)
        elif tipo == 'columns':
            falhas.append(f'{arquivo}:{linha}: {funcao} escritas de um valor lido antes, sem conferir o gravado: {sql}')
        elif tipo == 'copy':
            falhas.append(f'{arquivo}:{linha}: {funcao} age pelo que a tela carregou, sem reler sob trava: {sql}')
        elif tipo == 'rows':
            falhas.append(f'{arquivo}:{linha}: {funcao} grava a linha carregada sem conferir a gravada: {sql}')
        elif tipo == 'asked':
            falhas.append(f'{arquivo}:{linha}: {funcao} mostra uma mensagem com a trava tomada: {sql}')
        elif tipo == 'existence':
            falhas.append(f'{arquivo}:{linha}: {funcao} procura o que já está gravado fora da gravação e sem trava')
        else:
            falhas.append(f'{arquivo}:{linha}: {funcao} pergunta e depois age sem conferir o status gravado: {sql}')
    for chave in sorted(set(conhecidos) - usados):
        falhas.append('concorrencia.txt nomeia o que nenhuma função faz mais: %s | %s | %s' % chave)
    for f in falhas:
        print(f)
    print(f'{len(usados)} listados; {len(falhas)} falha(s)')
    return 1 if falhas else 0


if __name__ == '__main__':
    sys.exit(main())
