#!/usr/bin/env python3
"""Fails when a source of the program reads a number out of a text by itself
(QString::toDouble on what a field holds, a locale's conversion, stod/atof)
instead of the program's one reader (os::parseNumber, ui::readTyped), which
knows the decimal comma and where a point may stand. Machine formats read
with the C locale (XML, files of other programs) are not typed numbers."""
import pathlib
import re
import sys

raiz = pathlib.Path(sys.argv[1])
proibidos = [
    (re.compile(r'QLocale\s*(?!::c\s*\(\))(?:::\w+\s*\(\s*\)|\(\s*[^;]*?\))?\s*\.\s*to(?:Double|Float)\s*\('),
     'a locale conversion'),
    (re.compile(r'\b\w*[Ll]ocale\w*\s*\.\s*to(?:Double|Float)\s*\('), 'a locale conversion'),
    (re.compile(r'(?:[Tt]ext|displayText|currentText)\s*\(\s*\)[^;]*?\.\s*to(?:Double|Float)\s*\('),
     "QString::toDouble on a field's text"),
    (re.compile(r'\b(?:std::)?(?:stod|stof|stold|atof|strtod|strtof)\s*\('), 'a C conversion'),
]
# The reader itself and what builds on it.
proprios = ('platform/os/numbers.cpp',)
achados = []
for arquivo in sorted(raiz.rglob('*')):
    if arquivo.suffix not in ('.cpp', '.h'):
        continue
    relativo = arquivo.relative_to(raiz)
    if any(p.startswith('build') for p in relativo.parts) or 'tests' in relativo.parts:
        continue
    if relativo.as_posix() in proprios:
        continue
    texto = arquivo.read_text(encoding='utf-8', errors='replace')
    for numero, linha in enumerate(texto.splitlines(), 1):
        codigo = linha.split('//', 1)[0]
        for padrao, motivo in proibidos:
            if padrao.search(codigo):
                achados.append(f'{relativo}:{numero}: {motivo}: {linha.strip()}')
                break
for a in achados:
    print(a)
sys.exit(1 if achados else 0)
