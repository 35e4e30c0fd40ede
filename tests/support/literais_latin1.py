#!/usr/bin/env python3
"""Fails when a QLatin1String/QLatin1StringView/QLatin1Char literal of the
sources holds a character outside ASCII (the sources are UTF-8, so Qt would
read each byte of it as a letter of its own)."""
import pathlib
import re
import sys

raiz = pathlib.Path(sys.argv[1])
literal = re.compile(r'QLatin1(?:String|StringView)\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\)|QLatin1Char\s*\(\s*\'((?:[^\'\\]|\\.)*)\'\s*\)')
achados = []
for arquivo in sorted(raiz.rglob('*')):
    if arquivo.suffix not in ('.cpp', '.h') or any(p.startswith('build') for p in arquivo.relative_to(raiz).parts):
        continue
    texto = arquivo.read_text(encoding='utf-8', errors='replace')
    for numero, linha in enumerate(texto.splitlines(), 1):
        for m in literal.finditer(linha):
            conteudo = m.group(1) if m.group(1) is not None else m.group(2)
            if any(ord(c) > 127 for c in conteudo):
                achados.append(f'{arquivo.relative_to(raiz)}:{numero}: {m.group(0)}')
for a in achados:
    print(a)
sys.exit(1 if achados else 0)
