#!/usr/bin/env python3
"""Fails on a program-wide variable (an inline variable of a header, a
variable at namespace scope of a source) that is not listed beside the check
with what it holds and why it cannot serve another company, user, parameters
or record: reset by a session step (services/sessao), handed from a caller
to the screen it opens and cleared there, a setting of the station or of the
running program, or a hook tests replace. A listed name the code no longer
has fails too, so the list stays the program's.

A reason may bound who hands a variable over or takes it: "set only in
<file>, <file>" or "read only in <file>, ...". A file outside those that
assigns it (or reads it) fails: a new opener or reader is reviewed against
the one that clears it."""
import pathlib
import re
import sys

raiz = pathlib.Path(sys.argv[1])
lista = pathlib.Path(__file__).with_name('variaveis.txt')

cabecalho = re.compile(r'^inline\s+(?!const\b|constexpr\b)([A-Za-z_:<>, ]+?)\s+([A-Za-z_]\w*)\s*(;|=|\{)')
fonte = re.compile(r'^(?:static\s+)?(?!const\b|constexpr\b|return\b|using\b|typedef\b)'
                   r'((?:std::)?[A-Za-z_:]+(?:<[^;()]*>)?)\s+([A-Za-z_]\w*)\s*(;|=[^=]|\{)')
achados = set()
fontes = {}
for arquivo in sorted(raiz.rglob('*')):
    if arquivo.suffix not in ('.cpp', '.h'):
        continue
    relativo = arquivo.relative_to(raiz)
    partes = relativo.parts
    if partes[0].startswith('build') or partes[0] in ('bench', 'tests', 'third_party') or 'tests' in partes:
        continue
    padrao = cabecalho if arquivo.suffix == '.h' else fonte
    fontes[relativo.as_posix()] = arquivo.read_text(encoding='utf-8', errors='replace').splitlines()
    for linha in fontes[relativo.as_posix()]:
        m = padrao.match(linha)
        if m and m.group(1) not in ('class', 'struct', 'enum', 'namespace', 'else', 'case', 'delete'):
            achados.add(f'{relativo.as_posix()}:{m.group(2)}')

listados = {}
for numero, linha in enumerate(lista.read_text(encoding='utf-8').splitlines(), 1):
    linha = linha.strip()
    if not linha or linha.startswith('#'):
        continue
    chave, _, motivo = linha.partition(' ')
    if not motivo.strip():
        print(f'{lista.name}:{numero}: {chave} without what it holds')
        sys.exit(1)
    listados[chave] = motivo

falhas = [f'{a}: a program-wide variable not listed in {lista.name}' for a in sorted(achados - listados.keys())]

limite = re.compile(r'\b(set|read) only in ((?:[\w/.]+\.(?:cpp|h)(?:, )?)+)')
for chave, motivo in sorted(listados.items()):
    regras = {tipo: set(arquivos.split(', ')) for tipo, arquivos in limite.findall(motivo)}
    if not regras:
        continue
    nome = chave.partition(':')[2]
    uso = re.compile(r'\b' + nome + r'\b(\s*=(?!=))?')
    for relativo, linhas in fontes.items():
        for numero, linha in enumerate(linhas, 1):
            codigo = linha.split('//', 1)[0]
            if codigo.lstrip().startswith('inline '):
                continue
            for m in uso.finditer(codigo):
                tipo = 'set' if m.group(1) else 'read'
                if tipo in regras and relativo not in regras[tipo]:
                    falhas.append(f'{relativo}:{numero}: {nome} {tipo} outside the files its reason names '
                                  f'({", ".join(sorted(regras[tipo]))})')
falhas += [f'{a}: listed in {lista.name}, no longer in the code' for a in sorted(listados.keys() - achados)]
for f in falhas:
    print(f)
sys.exit(1 if falhas else 0)
