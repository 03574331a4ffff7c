#!/usr/bin/env python3
"""Packs the explorer's page for serving, at build time.

    pack.py WWW_DIR LEAFLET_CSS OUT_DIR

Writes OUT_DIR/explorer.js: app.js and every module it imports, in one
file, so a fresh browser asks for one script instead of one per module
(it has six connections, and each module it learns of only once the one
importing it is in). Each module becomes a function's scope whose result
holds its exports; an import takes its names from that result. Modules
imported with import() stay files of their own, loaded when asked for.

Writes OUT_DIR/index.html: the page with its style sheets written into
it and its module scripts replaced by explorer.js.

Only the forms the page's modules use are taken (single-line named
imports and exports of declarations); anything else stops the build.
"""
import os
import re
import sys

IMPORT = re.compile(r"^import \{([^}]*)\} from '\./([A-Za-z0-9_]+)\.js';\s*$")
EXPORT = re.compile(r"^export (?:async function|function|const|let|class) ([A-Za-z0-9_$]+)")
STYLE = re.compile(r'^<link rel="stylesheet" href="([^"]+)">\s*$')
PRELOAD = re.compile(r'^<link rel="modulepreload" href="[^"]+">\s*$')
ENTRY = '<script type="module" src="app.js"></script>'


def fail(where, what):
    sys.exit(f"pack.py: {where}: {what}")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def module(www, name):
    """(imports [(names, module)], exports [names], body lines) of NAME.js."""
    path = os.path.join(www, name + ".js")
    imports, exports, body = [], [], []
    for n, line in enumerate(read(path).splitlines(), 1):
        m = IMPORT.match(line)
        if m:
            names = [p.strip().split(" as ") for p in m.group(1).split(",") if p.strip()]
            imports.append(([(p[0].strip(), p[-1].strip()) for p in names], m.group(2)))
            body.append("const { " + ", ".join(a if a == b else f"{a}: {b}" for a, b in imports[-1][0])
                        + f" }} = m_{m.group(2)};")
            continue
        if re.match(r"^\s*(import|export)[\s{*]", line):
            m = EXPORT.match(line)
            if not m:
                fail(f"{path}:{n}", "an import or export of a form this packer does not take")
            exports.append(m.group(1))
            line = line[len("export "):]
        body.append(line)
    return imports, exports, body


def bundle(www, entry):
    """The text of explorer.js: ENTRY and its imports, each after what it imports."""
    done, order, parts = set(), [], {}

    def visit(name, path):
        if name in path:
            fail(name + ".js", "imports itself through " + " -> ".join(path + [name]))
        if name in done:
            return
        parts[name] = module(www, name)
        for _, dep in parts[name][0]:
            visit(dep, path + [name])
        done.add(name)
        order.append(name)

    visit(entry, [])
    out = [f"// explorer.js - {entry}.js and the modules it imports, packed by serve/www/pack.py", ""]
    for name in order:
        _, exports, body = parts[name]
        out.append(f"// --- {name}.js")
        out.append(f"const m_{name} = (() => {{")
        out.extend(body)
        out.append("return { " + ", ".join(exports) + " };")
        out.append("})();")
        out.append("")
    return "\n".join(out)


def page(www, leaflet_css):
    """The text of index.html: the style sheets inline, explorer.js its one module."""
    sheets = {"explorer.css": os.path.join(www, "explorer.css"), "leaflet/leaflet.css": leaflet_css}
    out, preloaded, entered = [], False, False
    for line in read(os.path.join(www, "index.html")).splitlines():
        m = STYLE.match(line)
        if m:
            if m.group(1) not in sheets:
                fail("index.html", f"no file known for the style sheet {m.group(1)}")
            css = read(sheets[m.group(1)])
            css = re.sub(r"/\*# sourceMappingURL=[^*]*\*/", "", css)
            # Relative addresses in the sheet are its directory's.
            base = os.path.dirname(m.group(1))
            if base:
                css = re.sub(r"url\((?!data:|#|/)([^)]+)\)", rf"url({base}/\1)", css)
            out.append(f"<style>/* {m.group(1)} */\n{css.strip()}\n</style>")
        elif PRELOAD.match(line):
            if not preloaded:
                out.append('<link rel="modulepreload" href="explorer.js">')
            preloaded = True
        elif line.strip() == ENTRY:
            out.append(line.replace("app.js", "explorer.js"))
            entered = True
        else:
            out.append(line)
    if not entered:
        fail("index.html", "no " + ENTRY)
    return "\n".join(out) + "\n"


def write(path, text):
    # Whole or not at all: a failed build leaves no half file behind.
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: pack.py WWW_DIR LEAFLET_CSS OUT_DIR")
    www, leaflet_css, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    js, html = bundle(www, "app"), page(www, leaflet_css)
    write(os.path.join(out, "explorer.js"), js)
    write(os.path.join(out, "index.html"), html)


if __name__ == "__main__":
    main()
