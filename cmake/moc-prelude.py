#!/usr/bin/env python3
"""What moc learns from Qt's headers, in a few hundred lines.

    moc-prelude.py <output> <compiler> <Qt's include folders>...

(the folders of the modules the project uses, as their targets name them: a
module's own folder holds its umbrella header of the same name).

moc reads every header a class header includes, Qt's whole tree of them for
a widget: one to three processor seconds a class header, some six hundred
class headers a build, where the project's own lines take a few hundredths.
What moc takes from Qt's headers for the project's classes is their macros
and which classes are QObjects or gadgets (a signal's QObject pointer
argument is registered for queued connections only when moc knows the
class). This writes both into one file moc reads before a class header
(scripts/moc-cache --prelude) in place of Qt's headers: the macros as the
compiler defines them with moc's own switch set, and an empty declaration of
every class and namespace that carries Q_OBJECT, Q_GADGET or Q_NAMESPACE.
"""
import os
import re
import subprocess
import sys
import tempfile

MARKS = {"Q_OBJECT": "o", "Q_GADGET": "g", "Q_GADGET_EXPORT": "g", "Q_NAMESPACE": "n", "Q_NAMESPACE_EXPORT": "n"}
TOKEN = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|[A-Za-z_][A-Za-z0-9_]*|::|[{};:<>(),=]')


def strip(text):
    """The header without comments and preprocessor lines."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"\\\n", " ", text)
    return "\n".join(l for l in text.splitlines() if not l.lstrip().startswith("#"))


class Scope:
    def __init__(self, kind, name):
        self.kind, self.name, self.mark, self.children = kind, name, None, []


def scopes(path, root):
    """Adds the class, struct and namespace scopes of one header to root."""
    with open(path, encoding="utf-8", errors="replace") as f:
        tokens = TOKEN.findall(strip(f.read()))
    stack = [root]
    pending = None  # (kind, name) of a class, struct or namespace head awaiting its '{'
    template = False
    angle = 0
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "template":
            template = True
        elif t in ("class", "struct", "namespace") and pending is None and angle == 0:
            pending = [t, None, template]
        elif pending is not None and re.match(r"[A-Za-z_]", t) and pending[1] is None:
            if not (t.isupper() or t.startswith("Q_") or t in ("alignas", "final")):
                pending[1] = t
        elif pending is not None and t == ":" and pending[0] != "namespace":
            # The base list: names up to '{' are not the class's own.
            j = i
            while j < len(tokens) and tokens[j] not in ("{", ";"):
                j += 1
            i = j
            continue
        if t == "<":
            angle += 1
        elif t == ">" and angle:
            angle -= 1
        elif t == ";":
            pending, template, angle = None, False, 0
        elif t == "{":
            if pending is not None and pending[1] and not pending[2]:
                s = Scope(pending[0], pending[1])
            else:
                s = Scope(None, None)
            stack[-1].children.append(s)
            stack.append(s)
            pending, template, angle = None, False, 0
        elif t == "}":
            if len(stack) > 1:
                stack.pop()
            pending, template, angle = None, False, 0
        elif t in MARKS and stack[-1].kind is not None:
            stack[-1].mark = MARKS[t]
        i += 1


def render(scope, out, depth=0):
    """Declarations of the marked scopes and of the named scopes around them."""
    body = []
    for c in scope.children:
        render(c, body, depth + 1)
    if scope.kind is None:
        out.extend(body)
        return
    if not scope.mark and not body:
        return
    pad = "    " * (depth - 1)
    macro = {"o": "Q_OBJECT", "g": "Q_GADGET", "n": "Q_NAMESPACE"}.get(scope.mark)
    out.append(f"{pad}{scope.kind} {scope.name} {{" + (f" {macro}" if macro else ""))
    out.extend(body)
    out.append(f"{pad}}}" + ("" if scope.kind == "namespace" else ";"))


def merge(scope):
    """One declaration per name: a namespace opened in many headers is one."""
    seen = {}
    children = []
    for c in scope.children:
        if c.kind is None:  # a brace of no class (a function body, an enum)
            continue
        key = (c.kind, c.name)
        if key in seen:
            seen[key].children.extend(c.children)
            seen[key].mark = seen[key].mark or c.mark
        else:
            seen[key] = c
            children.append(c)
    scope.children = children
    for c in children:
        merge(c)


def main():
    output, compiler = sys.argv[1], sys.argv[2]
    includes = list(dict.fromkeys(d for d in sys.argv[3:] if os.path.isdir(d)))
    folders = [d for d in includes if os.path.isfile(os.path.join(d, os.path.basename(d)))]
    root = Scope(None, None)
    headers = []
    for d in folders:
        if os.path.isdir(d):
            headers += sorted(os.path.join(d, n) for n in os.listdir(d) if n.endswith(".h") and n.islower())
    for h in headers:
        scopes(h, root)
    merge(root)
    classes = []
    render(root, classes)

    # The macros, as the compiler sees them after every module header in moc's mode.
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "modulos.cpp")
        with open(src, "w") as f:
            for d in folders:
                f.write(f"#include <{os.path.basename(d)}>\n")
        macros = subprocess.run([compiler, "-std=c++20", "-fPIC", "-E", "-dM", "-DQ_MOC_RUN",
                                 *[f"-I{d}" for d in includes], src],
                                check=True, capture_output=True, text=True).stdout
    macros = [l for l in macros.splitlines() if l.startswith("#define ") and not l.split()[1].startswith("_")]

    text = ("// Generated by cmake/moc-prelude.py: what moc takes from Qt's headers.\n"
            + "\n".join(sorted(macros)) + "\n" + "\n".join(classes) + "\n")
    try:
        with open(output) as f:
            if f.read() == text:
                os.utime(output)  # unchanged: the answers that read it stay valid
                return
    except OSError:
        pass
    tmp = output + ".tmp"
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
