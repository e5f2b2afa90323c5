#!/usr/bin/env python3
"""Lists the public names of each library that no reference documents.

The public names of a library are the identifiers declared at namespace scope in its installed
headers (<lib>/src/**/*.hpp and *.h, and the *.hpp.in templates of generated headers, or the tree that SOURCE_DIR names in the library's
family_deliverable()): classes, structs, unions, enums (and the enumerators of unscoped
enums), type aliases, using-declarations, concepts, functions and function templates,
variables and constants, and the macros the library defines (not include guards).  Left out:
anything inside a namespace whose name contains "detail" or "internal" (any case) or inside an
anonymous namespace, names starting with "_", macros whose name has a DETAIL or INTERNAL part,
members of classes, specialisations and out-of-line definitions of names declared elsewhere,
forward declarations of names another library declares, and lines that end with the comment
"// not public".

A name is documented when it appears inside backticks (an inline code span or a fenced block)
in some docs/*-reference.md: alone, as the identifier just before "(", "<", "::" or a space, or
just after "::" or ".".

A library is checked when docs/<lib>-reference.md exists or a shared reference that covers it
exists (SHARED_REFERENCES); with --require-all every library is checked, and one with no
reference fails.  The exit status is 1 when a checked library has an undocumented name.

    python3 cmake/reference_names.py --root <tree> [--lib <name>]... [--require-all] [--verbose]
"""

import argparse
import os
import re
import sys

# References that cover several libraries.
SHARED_REFERENCES = {
    "abstractions": ["tagged", "assoc", "distributive", "loopknot", "comonad", "pointed",
                     "profunctors", "keywalk", "liftshim", "rowkin", "strayset", "rootshim"],
}

KEYWORDS = set("""
alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class concept const
consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept nullptr operator private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while final override
""".split())

HIDDEN_NAMESPACE = re.compile(r"detail|internal", re.IGNORECASE)
HIDDEN_MACRO = re.compile(r"(^|_)(DETAIL|INTERNAL)(_|$)")
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")

# ---------------------------------------------------------------------------------------------
# Lexing


def strip_source(text):
    """Returns (code, private_lines): the text with comments, string and character literals
    blanked out (line breaks kept; a literal becomes a single '""' token), and the set of line
    numbers whose trailing comment is '// not public'."""
    out = []
    private = set()
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            if text[i + 2:j].strip().lower().startswith("not public"):
                private.add(line)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            chunk = text[i:j]
            out.append("\n" * chunk.count("\n") if "\n" in chunk else " ")
            line += chunk.count("\n")
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            chunk = text[i:j]
            out.append('""' + "\n" * chunk.count("\n"))
            line += chunk.count("\n")
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum() and c == "'" and _digit_separator(text, i))):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), private


def _digit_separator(text, i):
    """True when the quote at i separates digits (1'000'000)."""
    j = i - 1
    while j >= 0 and (text[j].isalnum() or text[j] in "'."):
        j -= 1
    return text[j + 1].isdigit() and i + 1 < len(text) and text[i + 1].isalnum()


TOKEN = re.compile(r"""
    (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<number>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<string>"")
  | (?P<punct>::|->\*?|\.\.\.|<=>|<<=|>>=|&&|\|\||[-+*/%^&|!=<>]=|\+\+|--|<<|[\[\](){}<>;:,.?~!=+\-*/%^&|\#@$\\])
""", re.VERBOSE)


class Tok:
    __slots__ = ("text", "line", "kind")

    def __init__(self, text, line, kind):
        self.text, self.line, self.kind = text, line, kind

    def __repr__(self):
        return "%s@%d" % (self.text, self.line)


def tokenize(code):
    toks = []
    line = 1
    pos = 0
    for m in TOKEN.finditer(code):
        line += code.count("\n", pos, m.start())
        pos = m.start()
        kind = m.lastgroup
        toks.append(Tok(m.group(), line, kind))
    return toks


def split_preprocessor(code):
    """Removes the preprocessor directives from the code (keeping line breaks) and returns
    (code, directives) with directives a list of (line, text)."""
    lines = code.split("\n")
    directives = []
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("#"):
            start = i
            text = lines[i]
            lines[i] = ""
            while text.endswith("\\") and i + 1 < len(lines):
                i += 1
                text = text[:-1] + " " + lines[i]
                lines[i] = ""
            directives.append((start + 1, text.strip()))
        i += 1
    return "\n".join(lines), directives


# ---------------------------------------------------------------------------------------------
# Headers


class Name:
    __slots__ = ("name", "qual", "kind", "path", "line", "pure")

    def __init__(self, name, qual, kind, path, line, pure=False):
        self.name, self.qual, self.kind, self.path, self.line = name, qual, kind, path, line
        self.pure = pure  # a declaration only (forward class, function without body)


def macros_of(directives, path, private):
    names = []
    defined = []
    undefined = set()
    first = [d for d in directives if not d[1].startswith("#pragma")]
    for idx, (line, text) in enumerate(directives):
        m = re.match(r"#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)(.*)", text)
        if m:
            defined.append((line, m.group(1), m.group(2), idx))
        m = re.match(r"#\s*undef\s+([A-Za-z_][A-Za-z0-9_]*)", text)
        if m:
            undefined.add(m.group(1))
    for line, name, rest, idx in defined:
        prev = directives[idx - 1][1] if idx > 0 else ""
        guard = re.match(r"#\s*(ifndef\s+|if\s+!\s*defined\s*\(?\s*)" + re.escape(name) + r"\b", prev) and not rest.strip()
        if guard or name in undefined or name.startswith("_") or HIDDEN_MACRO.search(name) or line in private:
            continue
        names.append(Name(name, name, "macro", path, line))
    return names


def skip_group(toks, i, open_, close):
    """toks[i] is open_; returns the index after its matching close."""
    depth = 0
    n = len(toks)
    while i < n:
        t = toks[i].text
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return n


def skip_angles(toks, i):
    """toks[i] is '<' opening template arguments; returns the index after the matching '>'."""
    depth = 0
    n = len(toks)
    while i < n:
        t = toks[i].text
        if t in "([{":
            i = skip_group(toks, i, t, {"(": ")", "[": "]", "{": "}"}[t])
            continue
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
        elif t == ">>":
            depth -= 2
        elif t == ";":
            return i
        i += 1
        if depth <= 0:
            return i
    return n


def skip_requires_clause(toks, i):
    """toks[i] follows 'requires'; returns the index after the constraint expression."""
    n = len(toks)
    while i < n:
        t = toks[i].text
        if t == "!":
            i += 1
            continue
        if t == "(":
            i = skip_group(toks, i, "(", ")")
        elif t == "requires":
            i += 1
            if i < n and toks[i].text == "(":
                i = skip_group(toks, i, "(", ")")
            if i < n and toks[i].text == "{":
                i = skip_group(toks, i, "{", "}")
        elif t in ("true", "false") or toks[i].kind == "number":
            i += 1
        else:
            if t == "::":
                i += 1
            while i < n and toks[i].kind == "ident":
                i += 1
                if i < n and toks[i].text == "<":
                    i = skip_angles(toks, i)
                if i < n and toks[i].text == "::":
                    i += 1
                    if i < n and toks[i].text == "template":
                        i += 1
                    continue
                break
            if i < n and toks[i].text == "(":  # a call such as std::is_same_v<...> is not, but C(x) may be
                i = skip_group(toks, i, "(", ")")
        if i < n and toks[i].text in ("&&", "||"):
            i += 1
            continue
        return i
    return n


def strip_prefix(stmt):
    """Drops template heads, requires-clauses, attributes and declaration specifiers that carry
    no name from the front of a statement."""
    i = 0
    n = len(stmt)
    template = False
    while i < n:
        t = stmt[i].text
        if t == "template" and i + 1 < n and stmt[i + 1].text == "<":
            template = True
            i = skip_angles(stmt, i + 1)
        elif t == "requires":
            i = skip_requires_clause(stmt, i + 1)
        elif t == "[" and i + 1 < n and stmt[i + 1].text == "[":
            i = skip_group(stmt, i, "[", "]")
        elif t in ("alignas", "__attribute__", "__declspec") and i + 1 < n and stmt[i + 1].text == "(":
            i = skip_group(stmt, i + 1, "(", ")")
        elif t == "extern" and i + 1 < n and stmt[i + 1].kind == "string":
            i += 2
        elif t in ("inline", "static", "constexpr", "consteval", "constinit", "extern", "export",
                   "thread_local", "explicit", "friend", "virtual", "__extension__"):
            if t == "explicit" and i + 1 < n and stmt[i + 1].text == "(":
                i = skip_group(stmt, i + 1, "(", ")")
            else:
                i += 1
        else:
            break
    return stmt[i:], template


SPECIFIER_WORDS = {"const", "volatile", "noexcept", "override", "final", "mutable", "&", "&&", ")",
                   "->", "throw"}


def declared_name(stmt):
    """The declarator-id of a simple declaration (tokens up to its initializer or body), as
    (token, is_function, is_qualified), or None."""
    n = len(stmt)
    i = 0
    angle_ok = False
    while i < n:
        t = stmt[i]
        x = t.text
        if x == "operator":
            return None
        if x in ("decltype", "sizeof", "alignof", "noexcept", "__attribute__", "alignas") and i + 1 < n and stmt[i + 1].text == "(":
            i = skip_group(stmt, i + 1, "(", ")")
            continue
        if x == "<" and i > 0 and (stmt[i - 1].kind == "ident" or stmt[i - 1].text == "template"):
            i = skip_angles(stmt, i)
            continue
        if x == "(":
            # The identifier before it names a function, unless it is a parenthesised declarator.
            if i > 0 and stmt[i - 1].kind == "ident" and stmt[i - 1].text not in KEYWORDS:
                qualified = i > 1 and stmt[i - 2].text == "::"
                return stmt[i - 1], True, qualified
            # void (*name)(...) and the like
            j = i + 1
            while j < n and stmt[j].text in ("*", "&", "&&", "::") or (j < n and stmt[j].kind == "ident" and j + 1 < n and stmt[j + 1].text == "::"):
                j += 1
            if j < n and stmt[j].kind == "ident" and j + 1 < n and stmt[j + 1].text in (")", "["):
                return stmt[j], False, False
            return None
        if x in ("=", "{", ";", "[", ":") and not (x == ":" and False):
            break
        i += 1
    # A variable: the last identifier before the initializer.
    j = i - 1
    while j >= 0 and stmt[j].text in ("*", "&", "&&", "const", "volatile"):
        j -= 1
    if j >= 0 and stmt[j].kind == "ident" and stmt[j].text not in KEYWORDS:
        qualified = j > 0 and stmt[j - 1].text == "::"
        if j > 0 and stmt[j - 1].kind in ("ident", "punct") or j == 0:
            if j == 0:
                return None  # a lone identifier: a macro invocation or a stray name
            return stmt[j], False, qualified
    return None


class HeaderParser:
    def __init__(self, path, text, macro_calls):
        self.path = path
        code, self.private = strip_source(text)
        code, self.directives = split_preprocessor(code)
        self.toks = tokenize(code)
        self.macro_calls = macro_calls
        self.names = []

    def add(self, tok, kind, ns, pure=False):
        name = tok.text
        if name.startswith("_") or name in KEYWORDS or tok.line in self.private:
            return
        qual = "::".join(ns + [name])
        self.names.append(Name(name, qual, kind, self.path, tok.line, pure))

    def parse(self):
        self.names.extend(macros_of(self.directives, self.path, self.private))
        self.scope(0, [], True)
        return self.names

    def scope(self, i, ns, public):
        """Parses namespace-scope declarations from toks[i] to the closing '}' of the scope;
        returns the index after it."""
        toks = self.toks
        n = len(toks)
        stmt = []
        while i < n:
            t = toks[i]
            x = t.text
            if x == "}":
                return i + 1
            if x == ";":
                if stmt:
                    self.statement(stmt, ns, public, None)
                stmt = []
                i += 1
                continue
            if not stmt and t.kind == "ident" and x in self.macro_calls:
                # A macro of the family used at namespace scope: skip its arguments.
                i += 1
                if i < n and toks[i].text == "(":
                    i = skip_group(toks, i, "(", ")")
                continue
            if x == "{":
                head, _ = strip_prefix(stmt)
                htexts = [h.text for h in head]
                if htexts[:1] == ["namespace"] or htexts[:2] == ["inline", "namespace"]:
                    names = [h.text for h in head if h.kind == "ident" and h.text not in ("namespace", "inline")]
                    hidden = not names or any(HIDDEN_NAMESPACE.search(nm) for nm in names)
                    i = self.scope(i + 1, ns + names, public and not hidden)
                    stmt = []
                    continue
                if len(stmt) == 2 and stmt[0].text == "extern" and stmt[1].kind == "string":
                    i = self.scope(i + 1, ns, public)
                    stmt = []
                    continue
                # requires-expression body inside a clause: part of the statement
                if stmt and (stmt[-1].text == "requires" or (stmt[-1].text == ")" and self._requires_params(stmt))):
                    j = skip_group(toks, i, "{", "}")
                    stmt.extend(toks[i:j])
                    i = j
                    continue
                ck = self._class_key(head)
                if ck is not None:
                    j = skip_group(toks, i, "{", "}")
                    body = toks[i + 1:j - 1]
                    # declarators after the body, up to ';'
                    k = j
                    tail = []
                    while k < n and toks[k].text not in (";", "}"):
                        if toks[k].text == "{":
                            kk = skip_group(toks, k, "{", "}")
                            tail.extend(toks[k:kk])
                            k = kk
                            continue
                        if toks[k].text == "(":
                            kk = skip_group(toks, k, "(", ")")
                            tail.extend(toks[k:kk])
                            k = kk
                            continue
                        tail.append(toks[k])
                        k += 1
                    self.statement(stmt, ns, public, (body, tail))
                    stmt = []
                    i = k + 1 if k < n and toks[k].text == ";" else k
                    continue
                # a function body or a braced initializer
                j = skip_group(toks, i, "{", "}")
                if self._is_function_body(stmt):
                    self.statement(stmt, ns, public, "body")
                    stmt = []
                    i = j
                    if i < n and toks[i].text == ";":
                        i += 1
                    continue
                stmt.extend(toks[i:j])
                i = j
                continue
            if x in ("(", "["):
                j = skip_group(toks, i, x, ")" if x == "(" else "]")
                stmt.extend(toks[i:j])
                i = j
                continue
            if x in ("public", "private", "protected") and i + 1 < n and toks[i + 1].text == ":":
                i += 2
                continue
            stmt.append(t)
            i += 1
        if stmt:
            self.statement(stmt, ns, public, None)
        return n

    @staticmethod
    def _requires_params(stmt):
        # ... requires (T t) {  : the parenthesised parameters of a requires-expression
        depth = 0
        for k in range(len(stmt) - 1, -1, -1):
            x = stmt[k].text
            if x == ")":
                depth += 1
            elif x == "(":
                depth -= 1
                if depth == 0:
                    return k > 0 and stmt[k - 1].text == "requires"
        return False

    @staticmethod
    def _class_key(head):
        """For 'struct X ... {' returns (key, head) else None."""
        k = 0
        if k < len(head) and head[k].text == "typedef":
            k += 1
        if k < len(head) and head[k].text in ("struct", "class", "union", "enum"):
            # not 'struct X f() {' : a function returning an elaborated type
            depth = 0
            for h in head[k:]:
                if h.text == "(":
                    depth += 1
                    if depth == 1 and h is not head[-1]:
                        pass
            if any(h.text == "(" for h in head[k:]) and not any(h.text in (":",) for h in head[k:]):
                # alignas(...) is stripped already; a '(' before any base clause means a function
                if not any(h.text == "alignas" for h in head):
                    return None
            return head[k].text
        return None

    @staticmethod
    def _is_function_body(stmt):
        depth_angle = 0
        seen_paren = False
        k = 0
        head, _ = strip_prefix(stmt)
        n = len(head)
        while k < n:
            x = head[k].text
            if x == "=":
                return False
            if x == "<" and k > 0 and head[k - 1].kind == "ident":
                k = skip_angles(head, k)
                continue
            if x == "(":
                seen_paren = True
                k = skip_group(head, k, "(", ")")
                continue
            if x == "[":
                k = skip_group(head, k, "[", "]")
                continue
            k += 1
        return seen_paren

    def statement(self, stmt, ns, public, body):
        if not public:
            return
        head, template = strip_prefix(stmt)
        if not head:
            return
        texts = [t.text for t in head]
        first = texts[0]
        if first == "template" and not template:
            return  # explicit instantiation
        if first in ("static_assert", "namespace", "asm", "extern"):
            return
        if first == "using":
            if len(texts) > 1 and texts[1] in ("namespace", "enum"):
                return
            if "=" in texts:
                self.add(head[1], "alias", ns)
                return
            # using-declaration: the last identifier
            last = head[-1]
            if last.kind == "ident" and "operator" not in texts and not (len(head) > 1 and head[-2].text == "~"):
                self.add(last, "using", ns)
            return
        if first == "typedef":
            if isinstance(body, tuple):
                _, tail = body
                for tok in reversed(tail):
                    if tok.kind == "ident":
                        self.add(tok, "alias", ns)
                        break
                return
            d = declared_name(head[1:])
            if d:
                self.add(d[0], "alias", ns)
            else:
                idents = [t for t in head if t.kind == "ident" and t.text not in KEYWORDS]
                if idents:
                    self.add(idents[-1], "alias", ns)
            return
        if first == "concept" and len(head) > 1:
            self.add(head[1], "concept", ns)
            return
        if isinstance(body, tuple):
            self.class_statement(head, body, ns)
            return
        if first in ("struct", "class", "union", "enum"):
            # a forward declaration, or a declaration with an elaborated type
            k = 1
            if first == "enum" and k < len(head) and head[k].text in ("class", "struct"):
                k += 1
            while k < len(head) and head[k].text == "[":
                k = skip_group(head, k, "[", "]")
            if k < len(head) and head[k].kind == "ident":
                rest = texts[k + 1:]
                if not rest or rest[0] == ":" and first == "enum":
                    if k > 0 and head[k - 1].text != "::" and (k + 1 >= len(head) or head[k + 1].text != "::"):
                        self.add(head[k], first, ns, pure=True)
                    return
        d = declared_name(head)
        if d is None:
            return
        tok, is_function, qualified = d
        if qualified:
            return
        if is_function and tok is head[0]:
            return  # no type before the name: a deduction guide (or a macro of another library)
        kind = "function" if is_function else "variable"
        self.add(tok, kind, ns, pure=is_function and body != "body")

    def class_statement(self, head, body_tail, ns):
        body, tail = body_tail
        texts = [t.text for t in head]
        k = 0
        if texts[:1] == ["typedef"]:
            k = 1
        key = texts[k]
        k += 1
        scoped = False
        if key == "enum" and k < len(head) and head[k].text in ("class", "struct"):
            scoped = True
            k += 1
        while k < len(head) and head[k].text == "[":
            k = skip_group(head, k, "[", "]")
        while k < len(head) and head[k].text in ("alignas", "__attribute__") and k + 1 < len(head):
            k = skip_group(head, k + 1, "(", ")")
        name = None
        if k < len(head) and head[k].kind == "ident" and head[k].text not in KEYWORDS:
            qualified = k + 1 < len(head) and head[k + 1].text == "::"
            specialised = k + 1 < len(head) and head[k + 1].text == "<"
            if not qualified and not specialised:
                name = head[k]
        if name is not None and texts[:1] != ["typedef"]:
            self.add(name, key, ns)
        if key == "enum" and not scoped:
            item_start = True
            j = 0
            while j < len(body):
                x = body[j].text
                if x in ("(", "{", "["):
                    j = skip_group(body, j, x, {"(": ")", "{": "}", "[": "]"}[x])
                    continue
                if item_start and body[j].kind == "ident":
                    self.add(body[j], "enumerator", ns)
                item_start = x == ","
                j += 1
        # declarators after the body: struct X {...} x;  typedef struct {...} X;
        idents = []
        j = 0
        while j < len(tail):
            x = tail[j].text
            if x in ("=", "{", "("):
                break
            if tail[j].kind == "ident" and x not in KEYWORDS:
                idents.append(tail[j])
            j += 1
        if idents:
            self.add(idents[-1], "alias" if texts[:1] == ["typedef"] else "variable", ns)


# ---------------------------------------------------------------------------------------------
# The tree


def libraries_of(root):
    libs = []
    try:
        with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
            for line in f:
                m = re.match(r"\s*add_subdirectory\(\s*([A-Za-z0-9_]+)\s*\)", line)
                if m and os.path.isdir(os.path.join(root, m.group(1), source_dir(root, m.group(1)))):
                    libs.append(m.group(1))
    except OSError:
        pass
    return libs


def source_dir(root, lib):
    """The installed module tree of a library: src/, or the SOURCE_DIR of its
    family_deliverable() call."""
    try:
        with open(os.path.join(root, lib, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return "src"
    m = re.search(r"family_deliverable\(\s*" + re.escape(lib) + r"\b([^)]*)\)", text)
    if m:
        d = re.search(r"\bSOURCE_DIR\s+(\S+)", m.group(1))
        if d:
            return d.group(1)
    return "src"


def headers_of(root, lib):
    base = os.path.join(root, lib, source_dir(root, lib))
    out = []
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith((".hpp", ".h", ".hpp.in")):
                out.append(os.path.join(dirpath, f))
    return out


def family_macros(root, libs):
    macros = set()
    for lib in libs:
        for path in headers_of(root, lib):
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = re.match(r"\s*#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)\(", line)
                    if m:
                        macros.add(m.group(1))
    return macros


def public_names(root, libs):
    """{lib: [Name]} with the pure declarations of names another library declares dropped."""
    macros = family_macros(root, libs)
    found = {}
    for lib in libs:
        names = []
        for path in headers_of(root, lib):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            names.extend(HeaderParser(os.path.relpath(path, root), text, macros).parse())
        found[lib] = names
    owners = {}
    for lib, names in found.items():
        for nm in names:
            if not nm.pure:
                owners.setdefault(nm.qual, set()).add(lib)
    declared = {}
    for lib, names in found.items():
        for nm in names:
            declared.setdefault(nm.qual, set()).add(lib)
    result = {}
    for lib, names in found.items():
        keep = []
        for nm in names:
            if nm.pure and (owners.get(nm.qual, set()) - {lib} or
                            (not owners.get(nm.qual) and declared[nm.qual] - {lib} and lib != min(declared[nm.qual]))):
                continue
            keep.append(nm)
        result[lib] = keep
    return result


SPAN = re.compile(r"(`+)(.+?)\1", re.DOTALL)
FENCE = re.compile(r"^```[^\n]*\n(.*?)^```", re.DOTALL | re.MULTILINE)


def names_in_code(code, out):
    for m in IDENT.finditer(code):
        name = m.group()
        before = code[:m.start()]
        after = code[m.end():]
        if code.strip() == name:
            out.add(name)
        elif after[:1] in ("(", "<", " ") or after.startswith("::"):
            out.add(name)
        elif before.endswith("::") or before.endswith("."):
            out.add(name)


def documented_names(root):
    docs = os.path.join(root, "docs")
    out = set()
    if not os.path.isdir(docs):
        return out
    for f in sorted(os.listdir(docs)):
        if not f.endswith("-reference.md"):
            continue
        with open(os.path.join(docs, f), encoding="utf-8") as fh:
            text = fh.read()
        for m in FENCE.finditer(text):
            for line in m.group(1).split("\n"):
                names_in_code(line, out)
        text = FENCE.sub("", text)
        for m in SPAN.finditer(text):
            names_in_code(m.group(2), out)
    return out


def reference_of(root, lib):
    path = os.path.join(root, "docs", lib + "-reference.md")
    if os.path.exists(path):
        return path
    for shared, libs in SHARED_REFERENCES.items():
        path = os.path.join(root, "docs", shared + "-reference.md")
        if lib in libs and os.path.exists(path):
            return path
    return None


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--lib", action="append", help="check only this library (repeatable)")
    ap.add_argument("--require-all", action="store_true",
                    help="every library must have a reference (otherwise one without is only reported)")
    ap.add_argument("--verbose", action="store_true", help="list every public name found")
    args = ap.parse_args(argv)
    root = os.path.abspath(args.root)
    libs = libraries_of(root)
    if not libs:
        print("reference_names: no libraries found under %s" % root)
        return 1
    chosen = args.lib or libs
    unknown = [lib for lib in chosen if lib not in libs]
    if unknown:
        print("reference_names: unknown library: %s" % ", ".join(unknown))
        return 1
    names = public_names(root, libs)
    documented = documented_names(root)
    failed = False
    total_missing = 0
    for lib in chosen:
        ref = reference_of(root, lib)
        seen = {}
        for nm in names[lib]:
            seen.setdefault(nm.name, nm)
        missing = [nm for name, nm in sorted(seen.items(), key=lambda kv: kv[0].lower()) if name not in documented]
        if args.verbose:
            for name, nm in sorted(seen.items()):
                print("  %s: %s %s (%s:%d)" % (lib, nm.kind, nm.qual, nm.path, nm.line))
        if ref is None:
            status = "no reference" + ("" if not args.require_all else " (required)")
            if args.require_all:
                failed = True
            print("%s: %s, %d public names, %d in no reference" % (lib, status, len(seen), len(missing)))
            continue
        if missing:
            failed = True
            total_missing += len(missing)
            print("%s: %d of %d public names in no reference:" % (lib, len(missing), len(seen)))
            for nm in missing:
                print("    %-32s %-10s %s:%d" % (nm.name, nm.kind, nm.path, nm.line))
        else:
            print("%s: all %d public names documented (%s)" % (lib, len(seen), os.path.relpath(ref, root)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
