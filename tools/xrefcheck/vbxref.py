#!/usr/bin/env python3
"""An independent count of the calls in a Visual Basic 5/6 project.

Reads a .vbp and its source files and decides, by the language's own rules,
what every name in the body of every procedure refers to. It shares nothing
with the program it checks: it is written from the rules of the language alone.

A call is one occurrence of a name in the body of procedure P that resolves to
a procedure or Declare Q of the project; the calls of P to Q form the pair
(P, Q) with its count of occurrences. Rules of this count:

- Property Get, Let and Set of one name in one component are one node (so are
  two procedures of one name in exclusive #If branches).
- A procedure naming itself calls itself (the pair (P, P)), except where the
  name is its result: the target of an assignment (Name = ..., Name(i) = ...,
  at the statement's start or after Set, Let, Then or Else), and, inside a
  Function or Property Get, every bare use of the name (read, passed, tested,
  a member taken of it, with Call before it too: Call Name.Add x is a member
  of the result). There it calls itself only through an argument list
  (Name(x), Name()), Call Name, Me.Name, and, in a Function, as a statement of
  its own: Name x, y or Name alone (a result is never a statement).
- A parameter or local with the procedure's own name is that parameter or
  local (Property Let Item(i, Item): Item there is the parameter).
- In a user control, property page or user document the object it is
  (UserControl, PropertyPage, UserDocument) and Ambient and Extender are
  built-in objects, unless the component declares the name: their members
  are never the project's.
- AddressOf Proc counts as a call of Proc.
- Names are looked up in this order: the procedure's parameters, locals and
  local constants; the names of its own component (procedures of any scope,
  variables, constants, Declares, enum members, controls of a form; in a form
  the form's own built-in members too); the public names of the standard
  modules and the public enum members of every component, and the names of
  the components; anything else belongs to the language or its libraries.
- A public member of a class, form or user control is reached only through an
  object: obj.Member where obj's type is known (As Class, As New Class, a
  form's name as its predeclared instance, Me, a With block over such an
  object, a function or property returning such a type, a user control on a
  form; a property read as a value has its Get's type, wherever its Let or Set
  stands); where it is not known and the member's name is that of a public
  procedure of some class-like component, the occurrence is an unresolved
  member call, reported apart and never counted as a call.
- ReDim declares a local array only when no local and no name of the
  component has that name (it resizes the module's array otherwise); ReDim of
  Module.Array declares nothing.
- Module.Proc names the module's procedure even when the module has a public
  variable of the module's own name.
- Conditional compilation: every branch is read. A declaration is seen from a
  use unless the two lie in different branches of one #If chain, or their
  conditions contradict (X against Not X; Win16 against Win32).
- A line label is a name (or number) followed by a colon that begins a line,
  at the first column or indented, whatever else has that name: Done: Cleanup
  is the label Done and a call of Cleanup. The name after GoTo, GoSub, Resume,
  On Error GoTo and On n GoTo/GoSub is a label, never a call.
- Statement keywords (Open ... For Append As #1, Name a As b, Print #, Line
  Input #, Get #, Put #, Input #, Write #, Close, Seek, Lock, Unlock, Width #,
  Reset), named arguments (name:=), labels, and the words after As, New and
  TypeOf ... Is are never names to resolve. RaiseEvent E is a use of event E;
  elsewhere a name an event shares with another member is that member.

Run as a program: vbxref.py PROJECT.vbp [--json] prints what it found.
"""

import bisect
import json
import os
import re
import sys
from collections import defaultdict

# ---------------------------------------------------------------------------
# Words of the language.

# Reserved words: never the name of anything a project declares.
KEYWORDS = set("""
addressof and any as boolean byref byte byval call case cdecl const currency date decimal declare
defbool defbyte defcur defdate defdbl defdec defint deflng defobj defsng defstr defvar dim do double
each else elseif empty end endif enum eqv erase error event exit false for friend function get global
gosub goto if imp implements in integer is let like long loop lset me mod new next not nothing null
on option optional or paramarray preserve private property public raiseevent redim rem resume return
rset select set single static step stop string sub then to true type typeof until variant wend while
with withevents xor object
""".split())

# Objects of the language whose members never reach the project.
LANGUAGE_OBJECTS = set("app err screen printer debug clipboard printers forms vb vba global licenses".split())

# The built-in objects of the code of a user control, property page and user document.
BUILTIN_OBJECTS = {"usercontrol": {"usercontrol", "ambient", "extender"},
                   "propertypage": {"propertypage", "ambient", "extender"},
                   "userdocument": {"userdocument", "ambient", "extender"}}

# Members of a form reached by their bare name inside the form's own code.
FORM_MEMBERS = set("""
activecontrol appearance autoredraw backcolor borderstyle caption circle clipcontrols cls controlbox
controls count currentx currenty drawmode drawstyle drawwidth enabled fillcolor fillstyle font
fontbold fontitalic fontname fontsize fontstrikethru fonttransparent fontunderline forecolor
hasdc hdc height helpcontextid hide hwnd icon image keypreview left line linktopic maxbutton
mdichild minbutton mouseicon mousepointer move moveable name negotiatemenus ole olecontainer
paintpicture palette palettemode picture point popupmenu print printform pset refresh scale
scaleheight scaleleft scalemode scaletop scalewidth scalex scaley setfocus show showintaskbar
startupposition tag textheight textwidth top validatecontrols visible whatsthisbutton
whatsthishelp whatsthismode width windowstate zorder
""".split())

# Words of the Open statement.
OPEN_WORDS = set("for append binary input output random access read write shared lock as len".split())
# Statements that take a file number and begin with their keyword.
FILE_STATEMENTS = set("close get put seek lock unlock print write input width reset".split())

KIND_BY_KEY = {"form": "form", "module": "module", "class": "class", "usercontrol": "usercontrol",
               "propertypage": "propertypage", "userdocument": "userdocument", "designer": "designer"}
FORM_LIKE = {"form", "usercontrol", "propertypage", "userdocument", "designer"}
CLASS_LIKE = {"form", "usercontrol", "propertypage", "userdocument", "designer", "class"}

MONTHS = set("jan feb mar apr may jun jul aug sep sept oct nov dec january february march april june july "
             "august september october november december am pm a p".split())

BASIC_TYPES = set("boolean byte integer long single double currency decimal date string".split())
UNKNOWN_TYPES = set("object variant form control mdiform usercontrol any".split())


def low(s):
    return s.lower()


# ---------------------------------------------------------------------------
# Paths.

def find_path(base, rel):
    """The file rel (backslashes, any letter case) below base, or None."""
    parts = []
    for p in re.split(r"[\\/]+", rel.strip()):
        if p in ("", "."):
            continue
        if p == ".." and parts and parts[-1] != "..":
            parts.pop()
        else:
            parts.append(p)
    cur = base
    for p in parts:
        if p == "..":
            cur = os.path.dirname(cur)
            continue
        cand = os.path.join(cur, p)
        if not os.path.exists(cand):
            try:
                names = os.listdir(cur)
            except OSError:
                return None
            match = [n for n in names if n.lower() == p.lower()]
            if not match:
                return None
            cand = os.path.join(cur, match[0])
        cur = cand
    return cur if os.path.isfile(cur) else None


# ---------------------------------------------------------------------------
# Tokens.

class Tok:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind = kind    # id, num, str, date, op
        self.text = text    # an id without its type suffix
        self.line = line

    def __repr__(self):
        return "%s:%s" % (self.kind, self.text)


DATE_RE = re.compile(r"#([^#\n]*)#")


def date_literal_at(s, i):
    m = DATE_RE.match(s, i)
    if not m:
        return 0
    body = m.group(1)
    if not re.search(r"\d", body) or not re.fullmatch(r"[0-9A-Za-z/\-.,: \t]+", body):
        return 0
    for w in re.findall(r"[A-Za-z]+", body):
        if w.lower() not in MONTHS:
            return 0
    return m.end() - i


def is_id_char(c):
    return c.isalnum() or c == "_"


def tokenize(s, line_of):
    """The tokens of a logical line up to its comment. line_of(offset) gives
    the physical line."""
    toks = []
    i, n = 0, len(s)
    while i < n:
        c = s[i]
        if c in " \t\x0c\x00":
            i += 1
            continue
        if c == "'":
            break
        if c == '"':
            j = i + 1
            while j < n:
                if s[j] == '"':
                    if j + 1 < n and s[j + 1] == '"':
                        j += 2
                        continue
                    break
                j += 1
            toks.append(Tok("str", s[i:j + 1], line_of(i)))
            i = j + 1
            continue
        if c == "[":
            j = s.find("]", i)
            if j < 0:
                j = n
            toks.append(Tok("id", s[i + 1:j], line_of(i)))
            i = j + 1
            continue
        if c.isalpha():
            j = i + 1
            while j < n and is_id_char(s[j]):
                j += 1
            word = s[i:j]
            if j < n and s[j] in "%&!#@$" and (j + 1 >= n or not is_id_char(s[j + 1])):
                j += 1
            if word.lower() == "rem" and statement_start(toks):
                break
            toks.append(Tok("id", word, line_of(i)))
            i = j
            continue
        if c.isdigit() or (c == "." and i + 1 < n and s[i + 1].isdigit()):
            m = re.match(r"[0-9]*\.?[0-9]*([eEdD][+-]?[0-9]+)?[%&!#@$]?", s[i:])
            toks.append(Tok("num", m.group(0), line_of(i)))
            i += max(1, m.end())
            continue
        if c == "&" and i + 1 < n and s[i + 1] in "hHoO":
            m = re.match(r"&[hH][0-9A-Fa-f]+&?|&[oO]?[0-7]+&?", s[i:])
            if m:
                toks.append(Tok("num", m.group(0), line_of(i)))
                i += m.end()
                continue
        if c == "#":
            k = date_literal_at(s, i)
            if k:
                toks.append(Tok("date", s[i:i + k], line_of(i)))
                i += k
                continue
        if c == ":" and i + 1 < n and s[i + 1] == "=":
            toks.append(Tok("op", ":=", line_of(i)))
            i += 2
            continue
        if c in "<>" and i + 1 < n and s[i + 1] in "=>":
            toks.append(Tok("op", s[i:i + 2], line_of(i)))
            i += 2
            continue
        toks.append(Tok("op", c, line_of(i)))
        i += 1
    return toks


def statement_start(toks):
    if not toks:
        return True
    last = toks[-1]
    if last.kind == "op" and last.text == ":":
        return True
    if last.kind == "id" and last.text.lower() in ("then", "else"):
        return True
    return len(toks) == 1 and last.kind == "num"


def split_statements(toks):
    """A logical line's statements: at colons, and after Then / Else of a
    single-line If. A line label (name: or a line number) is dropped."""
    out, cur = [], []
    first = True
    for k, t in enumerate(toks):
        if t.kind == "op" and t.text == ":":
            if first and len(cur) == 1 and cur[0].kind in ("id", "num"):
                cur = []      # a label
            elif cur:
                out.append(cur)
                cur = []
            first = False
            continue
        if first and not cur and t.kind == "num" and k + 1 < len(toks):
            first = False     # a line number
            continue
        cur.append(t)
        if t.kind == "id" and t.text.lower() in ("then", "else") and k + 1 < len(toks) \
                and not (toks[k + 1].kind == "op" and toks[k + 1].text == ":"):
            out.append(cur)
            cur = []
            first = False
    if cur:
        out.append(cur)
    return out


# ---------------------------------------------------------------------------
# Conditional compilation.

def norm_cond(text):
    t = " ".join(text.lower().split())
    pos = True
    while t.startswith("not "):
        t = t[4:].strip()
        pos = not pos
    if t.startswith("(") and t.endswith(")") and t.count("(") == 1:
        t = t[1:-1].strip()
    return (t, pos)


def implied(lits):
    out = set(lits)
    for t, p in lits:
        if t == "win16" and p:
            out.add(("win32", False))
        if t == "win32" and p:
            out.add(("win16", False))
    return frozenset(out)


class Ctx:
    """Where a line lies in the #If chains: (chain, branch) pairs and the
    literal conditions that hold there."""
    __slots__ = ("branches", "lits")

    def __init__(self, branches=(), lits=frozenset()):
        self.branches = branches
        self.lits = lits


def compatible(a, b):
    if a is b or (not a.branches) or (not b.branches):
        return True
    da = dict(a.branches)
    for chain, br in b.branches:
        if chain in da and da[chain] != br:
            return False
    for t, p in a.lits:
        if (t, not p) in b.lits:
            return False
    return True


# ---------------------------------------------------------------------------
# The model.

class Decl:
    __slots__ = ("kind", "name", "scope", "comp", "ctx", "line", "type", "array", "pkind", "params", "proc",
                 "node")

    def __init__(self, kind, name, scope, comp, ctx, line, typ=None, array=False):
        self.kind = kind        # proc declare var const event enummember control local udt
        self.name = name
        self.scope = scope      # public private friend
        self.comp = comp
        self.ctx = ctx
        self.line = line
        self.type = typ         # type text (or None)
        self.array = array
        self.pkind = None
        self.params = None
        self.proc = None
        self.node = None


class Proc:
    def __init__(self, comp, name, pkind, scope, ctx, line, rettype):
        self.comp = comp
        self.name = name
        self.pkind = pkind      # sub function get let set
        self.scope = scope
        self.ctx = ctx
        self.line = line
        self.rettype = rettype
        self.stmts = []         # (tokens, ctx)
        self.locals = defaultdict(list)

    @property
    def key(self):
        return "%s.%s" % (self.comp.name, self.name)


class Component:
    def __init__(self, kind, name, path):
        self.kind = kind
        self.name = name
        self.path = path
        self.members = defaultdict(list)   # lower name -> [Decl]
        self.procs = []
        self.declares = []
        self.udts = {}                     # lower name -> (name, public, {field: (type, array)})
        self.predeclared = kind in ("form",)
        self.option_private = False
        self.controls = {}                 # lower name -> class text


# ---------------------------------------------------------------------------
# Reading the project.

def read_vbp(vbp):
    base = os.path.dirname(os.path.abspath(vbp))
    with open(vbp, "rb") as f:
        text = f.read().decode("latin-1")
    comps, name, missing = [], "", []
    for raw in text.splitlines():
        line = raw.strip()
        if "=" not in line:
            continue
        key, val = line.split("=", 1)
        k = key.strip().lower()
        val = val.strip()
        if k == "name":
            name = val.strip('"')
            continue
        if k not in KIND_BY_KEY:
            continue
        kind = KIND_BY_KEY[k]
        cname, rel = None, val
        if kind in ("module", "class") and ";" in val:
            cname, rel = [x.strip() for x in val.split(";", 1)]
        path = find_path(base, rel)
        if path is None:
            missing.append(rel)
            continue
        comps.append((kind, cname, path))
    return name, comps, missing


def physical_lines(path):
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    return data.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def code_part(kind, lines):
    """The physical lines of code (1-based numbers), the object name of the
    header block, the controls with their classes, and the attributes."""
    i, n = 0, len(lines)
    objname, controls, attrs = None, {}, {}
    if n and lines[0].strip().upper().startswith("VERSION"):
        i = 1
        depth = 0
        while i < n:
            s = lines[i].strip()
            w = s.split()
            first = w[0].lower() if w else ""
            if first == "begin":
                if depth == 0 and len(w) >= 3:
                    objname = w[2]
                elif depth >= 1 and len(w) >= 3:
                    controls.setdefault(w[2].lower(), (w[2], w[1]))
                depth += 1
            elif first == "end" and depth > 0:
                depth -= 1
                if depth == 0:
                    i += 1
                    break
            elif depth == 0 and first not in ("object", "") and not s.lower().startswith("object"):
                break
            i += 1
    code = []
    for k in range(i, n):
        s = lines[k]
        m = re.match(r"\s*Attribute\s+([A-Za-z_][\w.]*)\s*=\s*(.*)$", s, re.I)
        if m:
            attrs[m.group(1).lower()] = m.group(2).strip()
            code.append((k + 1, ""))
            continue
        code.append((k + 1, s))
    return code, objname, controls, attrs


def logical_lines(code):
    """Joins continued lines: yields (text, line_of) per logical line."""
    buf, starts = "", []
    for num, s in code:
        t = s.rstrip()
        cont = len(t) >= 1 and t.endswith("_") and (len(t) == 1 or t[-2] in " \t")
        piece = t[:-1] if cont else s
        starts.append((len(buf), num))
        buf += piece
        if cont:
            buf += " "
            continue
        offs = [o for o, _ in starts]
        nums = [x for _, x in starts]
        yield buf, (lambda off, offs=offs, nums=nums: nums[max(0, bisect.bisect_right(offs, off) - 1)])
        buf, starts = "", []
    if starts:
        offs = [o for o, _ in starts]
        nums = [x for _, x in starts]
        yield buf, (lambda off, offs=offs, nums=nums: nums[max(0, bisect.bisect_right(offs, off) - 1)])


class CondState:
    def __init__(self):
        self.stack = []     # [chain, branch, conds(list of norm), ctx]
        self.next_chain = 0
        self.ctx = Ctx()

    def directive(self, text):
        m = re.match(r"#\s*(if|elseif|else\s*if|else|end\s*if)\b(.*)$", text.strip(), re.I)
        if not m:
            return True   # #Const and the like
        word = re.sub(r"\s+", "", m.group(1).lower())
        rest = re.sub(r"\bthen\s*$", "", m.group(2).strip(), flags=re.I).strip()
        if word == "if":
            self.next_chain += 1
            self.stack.append([self.next_chain, 0, [norm_cond(rest)]])
        elif word in ("elseif",) and self.stack:
            top = self.stack[-1]
            top[1] += 1
            top[2].append(norm_cond(rest))
        elif word == "else" and self.stack:
            top = self.stack[-1]
            top[1] += 1
            top[2].append(None)
        elif word == "endif" and self.stack:
            self.stack.pop()
        self.rebuild()
        return True

    def rebuild(self):
        branches, lits = [], set()
        for chain, br, conds in self.stack:
            branches.append((chain, br))
            for j, c in enumerate(conds):
                if c is None:
                    continue
                if j == len(conds) - 1:
                    lits.add(c)
                else:
                    lits.add((c[0], not c[1]))
        self.ctx = Ctx(tuple(branches), implied(lits))


PROC_RE_WORDS = ("sub", "function", "property")


def type_after_as(toks, k):
    """The type text after As at toks[k] (k indexes As); (text, next index)."""
    j = k + 1
    if j < len(toks) and toks[j].kind == "id" and toks[j].text.lower() == "new":
        j += 1
    parts = []
    while j < len(toks) and toks[j].kind == "id":
        parts.append(toks[j].text)
        if j + 1 < len(toks) and toks[j + 1].kind == "op" and toks[j + 1].text == ".":
            j += 2
            continue
        j += 1
        break
    if j < len(toks) and toks[j].kind == "op" and toks[j].text == "*":
        j += 2   # String * n
    return ".".join(parts), j


def suffix_type(name):
    return "lib" if name and name[-1] in "%&!#@$" else None


def past_parens(toks, k):
    """The index after the ")" that closes the "(" at toks[k] (or past the end)."""
    n = len(toks)
    depth = 0
    while k < n:
        if toks[k].kind == "op" and toks[k].text == "(":
            depth += 1
        elif toks[k].kind == "op" and toks[k].text == ")":
            depth -= 1
            if depth == 0:
                return k + 1
        k += 1
    return k


def past_comma(toks, k):
    """The index after the next comma of toks[k:] outside parentheses (or past the end)."""
    n = len(toks)
    depth = 0
    while k < n and not (depth == 0 and toks[k].kind == "op" and toks[k].text == ","):
        if toks[k].kind == "op" and toks[k].text == "(":
            depth += 1
        elif toks[k].kind == "op" and toks[k].text == ")":
            depth -= 1
        k += 1
    return k + 1


def parse_names(toks, k, ctx, comp, kind, scope, line, sink, proc=None):
    """Declared names from toks[k:]: name [(bounds)] [As [New] T] [= v], ..."""
    n = len(toks)
    while k < n:
        t = toks[k]
        if t.kind == "id" and t.text.lower() in ("withevents", "preserve"):
            k += 1
            continue
        if t.kind != "id":
            k += 1
            continue
        name = t.text
        k += 1
        if k < n and toks[k].kind == "op" and toks[k].text in (".", "!"):
            # ReDim of another module's array (HUB.Commands(i)) declares nothing.
            k = past_comma(toks, k)
            continue
        array = False
        if k < n and toks[k].kind == "op" and toks[k].text == "(":
            array = True
            k = past_parens(toks, k)
        typ = None
        if k < n and toks[k].kind == "id" and toks[k].text.lower() == "as":
            typ, k = type_after_as(toks, k)
        k = past_comma(toks, k)
        d = Decl(kind, strip_suffix(name), scope, comp, ctx, line, typ if typ else suffix_type(name), array)
        d.proc = proc
        sink(d)


def strip_suffix(name):
    return name[:-1] if name and name[-1] in "%&!#@$" else name


def param_decls(toks, k, ctx, comp, line, proc):
    """The parameters of a procedure header whose '(' is toks[k]."""
    out = []
    depth = 0
    j = k
    start = k + 1
    groups = []
    while j < len(toks):
        t = toks[j]
        if t.kind == "op" and t.text == "(":
            depth += 1
        elif t.kind == "op" and t.text == ")":
            depth -= 1
            if depth == 0:
                groups.append(toks[start:j])
                j += 1
                break
        elif t.kind == "op" and t.text == "," and depth == 1:
            groups.append(toks[start:j])
            start = j + 1
        j += 1
    for g in groups:
        g = [t for t in g if not (t.kind == "id" and t.text.lower() in ("optional", "byval", "byref", "paramarray"))]
        if not g or g[0].kind != "id":
            continue
        name = g[0].text
        array = len(g) > 1 and g[1].kind == "op" and g[1].text == "("
        typ = None
        for q, t in enumerate(g):
            if t.kind == "id" and t.text.lower() == "as":
                typ, _ = type_after_as(g, q)
                break
        d = Decl("local", strip_suffix(name), "private", comp, ctx, line, typ or suffix_type(name), array)
        d.proc = proc
        out.append(d)
    return out, j


def is_proc_header(words):
    k = 0
    while k < len(words) and words[k] in ("public", "private", "friend", "static"):
        k += 1
    return k < len(words) and words[k] in PROC_RE_WORDS and k + 1 < len(words) and words[k + 1] is not None


def parse_component(kind, vbpname, path):
    lines = physical_lines(path)
    code, objname, controls, attrs = code_part(kind, lines)
    name = vbpname
    vbname = attrs.get("vb_name")
    if vbname:
        name = vbname.strip('"')
    if not name:
        name = objname or os.path.splitext(os.path.basename(path))[0]
    comp = Component(kind, name, path)
    if attrs.get("vb_predeclaredid", "").lower() == "true":
        comp.predeclared = True
    for low_name, (cname, cclass) in controls.items():
        d = Decl("control", cname, "public", comp, Ctx(), 0, cclass)
        comp.members[low_name].append(d)
        comp.controls[low_name] = cclass
    cond = CondState()
    cur = None          # the Proc being read
    block = None        # ("type"|"enum", decl-ish) at module level
    for text, line_of in logical_lines(code):
        st = text.strip()
        if st.startswith("#"):
            cond.directive(st)
            continue
        toks = tokenize(text, line_of)
        if not toks:
            continue
        ctx = cond.ctx
        for stmt in split_statements(toks):
            if not stmt:
                continue
            words = [t.text.lower() if t.kind == "id" else None for t in stmt]
            line = stmt[0].line
            if cur is not None:
                if words[0] == "end" and len(words) > 1 and words[1] in PROC_RE_WORDS:
                    cur = None
                    continue
                if is_proc_header(words):
                    continue      # the same procedure's header in another #If branch
                cur.stmts.append((stmt, ctx))
                w0 = words[0]
                if w0 in ("dim", "static", "const", "redim"):
                    k = 1

                    def add_local(d, redim=(w0 == "redim"), cur=cur):
                        # ReDim of a name the module declares resizes that array.
                        if redim and (cur.locals.get(d.name.lower()) or comp.members.get(d.name.lower())):
                            return
                        cur.locals[d.name.lower()].append(d)
                    parse_names(stmt, k, ctx, comp, "local", "private", line, add_local, cur)
                continue
            if block is not None:
                if words[0] == "end" and len(words) > 1 and words[1] in ("type", "enum"):
                    block = None
                    continue
                bkind, bname, bpublic, fields = block
                if bkind == "enum" and stmt[0].kind == "id":
                    d = Decl("enummember", stmt[0].text, "public" if bpublic else "private", comp, ctx, line)
                    comp.members[d.name.lower()].append(d)
                elif bkind == "type" and stmt[0].kind == "id":
                    typ = None
                    arr = len(stmt) > 1 and stmt[1].kind == "op" and stmt[1].text == "("
                    for q, t in enumerate(stmt):
                        if t.kind == "id" and t.text.lower() == "as":
                            typ, _ = type_after_as(stmt, q)
                            break
                    fields[strip_suffix(stmt[0].text).lower()] = (typ or suffix_type(stmt[0].text), arr)
                continue
            # Module level.
            k = 0
            scope = None
            static = False
            while k < len(words) and words[k] in ("public", "private", "friend", "global", "static", "dim"):
                if words[k] == "static":
                    static = True
                elif words[k] == "global":
                    scope = "public"
                elif words[k] == "dim":
                    scope = scope or "private"
                else:
                    scope = words[k]
                k += 1
            w = words[k] if k < len(words) else None
            if w == "option" and k + 1 < len(words) and words[k + 1] == "private":
                comp.option_private = True
                continue
            if w in ("sub", "function", "property"):
                pk = w
                j = k + 1
                if w == "property" and j < len(words) and words[j] in ("get", "let", "set"):
                    pk = words[j]
                    j += 1
                if j >= len(stmt) or stmt[j].kind != "id":
                    continue
                pname = strip_suffix(stmt[j].text)
                ret = suffix_type(stmt[j].text)
                j += 1
                proc = Proc(comp, pname, pk, scope or "public", ctx, line, None)
                if j < len(stmt) and stmt[j].kind == "op" and stmt[j].text == "(":
                    params, j = param_decls(stmt, j, ctx, comp, line, proc)
                    for d in params:
                        proc.locals[d.name.lower()].append(d)
                if j < len(stmt) and stmt[j].kind == "id" and stmt[j].text.lower() == "as":
                    ret, _ = type_after_as(stmt, j)
                proc.rettype = ret
                d = Decl("proc", pname, proc.scope, comp, ctx, line, ret)
                d.pkind = pk
                d.proc = proc
                comp.members[pname.lower()].append(d)
                comp.procs.append(proc)
                cur = proc
                continue
            if w == "declare":
                j = k + 1
                if j < len(words) and words[j] == "ptrsafe":
                    j += 1
                if j < len(words) and words[j] in ("sub", "function"):
                    j += 1
                if j < len(stmt) and stmt[j].kind == "id":
                    dname = strip_suffix(stmt[j].text)
                    ret = suffix_type(stmt[j].text)
                    depth = 0
                    for q in range(j + 1, len(stmt)):
                        t = stmt[q]
                        if t.kind == "op" and t.text == "(":
                            depth += 1
                        elif t.kind == "op" and t.text == ")":
                            depth -= 1
                        elif depth == 0 and t.kind == "id" and t.text.lower() == "as":
                            ret, _ = type_after_as(stmt, q)
                    sc = scope or ("public" if comp.kind == "module" else "private")
                    d = Decl("declare", dname, sc, comp, ctx, line, ret)
                    comp.members[dname.lower()].append(d)
                    comp.declares.append(d)
                continue
            if w == "event":
                if k + 1 < len(stmt) and stmt[k + 1].kind == "id":
                    d = Decl("event", stmt[k + 1].text, "public", comp, ctx, line)
                    comp.members[d.name.lower()].append(d)
                continue
            if w in ("type", "enum") and k + 1 < len(stmt) and stmt[k + 1].kind == "id":
                bname = stmt[k + 1].text
                public = scope != "private"
                fields = {}
                block = (w, bname, public, fields)
                if w == "type":
                    comp.udts[bname.lower()] = (bname, public, fields)
                continue
            if w == "const":
                sc = scope if scope in ("public",) else "private"
                parse_names(stmt, k + 1, ctx, comp, "const", sc, line,
                            lambda d: comp.members[d.name.lower()].append(d))
                continue
            if (scope or static) and w not in ("sub", "function", "property", "declare", "event", "type",
                                                "enum", "const", "implements", None):
                sc = "public" if scope in ("public",) else "private"
                if comp.kind != "module" and scope == "public":
                    sc = "public"
                parse_names(stmt, k, ctx, comp, "var", sc, line,
                            lambda d: comp.members[d.name.lower()].append(d))
                continue
    return comp


# ---------------------------------------------------------------------------
# Resolution.

LIB = ("lib",)


class Occurrence:
    __slots__ = ("proc", "line", "name", "res", "target", "how")

    def __init__(self, proc, line, name, res, target, how):
        self.proc = proc        # caller key
        self.line = line
        self.name = name
        self.res = res          # what the name is: proc declare var const event local self ... language
        self.target = target    # node key for proc/declare/event, else a description
        self.how = how          # plain qualified typed me with form-instance addressof raiseevent


class Project:
    def __init__(self, vbp):
        self.vbp = os.path.abspath(vbp)
        self.name, specs, self.missing = read_vbp(vbp)
        self.comps = [parse_component(kind, cname, path) for kind, cname, path in specs]
        self.by_name = {c.name.lower(): c for c in self.comps}
        self.globals = defaultdict(list)
        self.member_names = set()     # public procedure names of class-like components
        for c in self.comps:
            for lname, decls in c.members.items():
                for d in decls:
                    if d.kind == "enummember" and d.scope == "public":
                        self.globals[lname].append(d)
                    elif c.kind == "module" and d.scope == "public" and d.kind in ("proc", "declare", "var", "const"):
                        self.globals[lname].append(d)
                    if c.kind in CLASS_LIKE and d.kind == "proc" and d.scope in ("public", "friend"):
                        self.member_names.add(lname)
        self.udts = defaultdict(list)
        for c in self.comps:
            for lname, u in c.udts.items():
                self.udts[lname].append((c, u))
        self.occurrences = []
        self.ambiguous = 0

    # -- nodes --------------------------------------------------------------
    @staticmethod
    def node(d):
        return "%s.%s" % (d.comp.name, d.name)

    # -- types --------------------------------------------------------------
    def resolve_type(self, text, comp):
        """A type text as ('comp', C), ('udt', fields), LIB, or None (unknown)."""
        if not text:
            return None
        if text == "lib":
            return LIB
        parts = text.split(".")
        t = parts[-1].lower()
        if len(parts) > 1 and parts[0].lower() != self.name.lower():
            return LIB if t not in UNKNOWN_TYPES else None
        if t in BASIC_TYPES:
            return LIB
        if t in UNKNOWN_TYPES:
            return None
        c = self.by_name.get(t)
        if c is not None and c.kind in CLASS_LIKE:
            return ("comp", c)
        if t in comp.udts:
            return ("udt", comp.udts[t][2])
        for oc, u in self.udts.get(t, []):
            if u[1]:
                return ("udt", u[2])
        return LIB

    def control_type(self, cls):
        last = cls.split(".")[-1].lower()
        c = self.by_name.get(last)
        if c is not None and c.kind == "usercontrol":
            return ("comp", c)
        return LIB

    def decl_types(self, d, comp):
        """(type without arguments, type with arguments) of a declared name."""
        if d.kind == "control":
            t = self.control_type(d.type or "")
            return t, t
        if d.kind in ("var", "local"):
            t = self.resolve_type(d.type, comp) if d.type else None
            return t, (t if d.array else None)
        if d.kind == "proc":
            if d.pkind in ("set", "let"):
                # Read as a value, a property is its Get, wherever the Get stands.
                for g in d.comp.members.get(d.name.lower(), []):
                    if g.kind == "proc" and g.pkind == "get":
                        d = g
                        break
            t = self.resolve_type(d.proc.rettype, comp) if d.proc.rettype else (None if d.pkind in ("function", "get") else LIB)
            return t, t
        if d.kind == "declare":
            return LIB, LIB
        return LIB, LIB

    # -- lookups ------------------------------------------------------------
    @staticmethod
    def pick(decls, ctx):
        return [d for d in decls if compatible(d.ctx, ctx)]

    def lookup_plain(self, name, proc, ctx):
        """('local'|'self'|decl|('component', C)|None)."""
        lname = name.lower()
        comp = proc.comp
        loc = self.pick(proc.locals.get(lname, []), ctx)
        if loc:
            return loc[0]
        if lname == proc.name.lower():
            return "self"
        # An event is named only after RaiseEvent: a member of its name is the one meant.
        own = [d for d in self.pick(comp.members.get(lname, []), ctx) if d.kind != "event"] or \
            self.pick(comp.members.get(lname, []), ctx)
        if own:
            return own[0]
        if comp.kind == "form" and lname in FORM_MEMBERS:
            return "formmember"
        if lname in BUILTIN_OBJECTS.get(comp.kind, ()):
            return "builtin"
        glob = self.pick(self.globals.get(lname, []), ctx)
        if glob:
            comps = {d.comp.name for d in glob}
            if len(comps) > 1:
                self.ambiguous += 1
                return "ambiguous"
            return glob[0]
        c = self.by_name.get(lname)
        if c is not None:
            return ("component", c)
        return None

    def member(self, objtype, name, proc, ctx):
        """What obj.name is: (decl or marker, how)."""
        lname = name.lower()
        kind = objtype[0]
        c = objtype[1]
        if kind == "udt":
            return ("field", c.get(lname)), "field"
        cands = self.pick(c.members.get(lname, []), ctx)
        same = c is proc.comp
        for d in cands:
            if kind == "module":
                if same or d.scope == "public":
                    return d, "qualified"
            else:
                if d.kind == "proc" and (same or d.scope in ("public", "friend")):
                    return d, "typed"
                if d.kind == "var" and (same or d.scope == "public"):
                    return d, "typed"
                if d.kind == "control":
                    return d, "typed"
                if d.kind == "event":
                    return None, "typed"
        return None, "builtin"

    # -- walking the bodies -------------------------------------------------
    def record(self, proc, tok, res, target, how):
        self.occurrences.append(Occurrence(proc.key, tok.line, tok.text, res, target, how))

    def record_decl(self, proc, tok, d, how):
        if d.kind in ("proc", "declare", "event"):
            self.record(proc, tok, d.kind, self.node(d), how)
        else:
            self.record(proc, tok, d.kind, self.node(d) if d.kind != "local" else d.name, how)

    def walk_all(self):
        for comp in self.comps:
            for proc in comp.procs:
                withs = []
                for stmt, ctx in proc.stmts:
                    self.statement(proc, stmt, ctx, withs)

    def statement(self, proc, toks, ctx, withs):
        words = [t.text.lower() if t.kind == "id" else None for t in toks]
        i = 0
        w = words[0]
        opts = {}
        if w in ("dim", "static", "const", "redim", "private", "public"):
            self.walk(proc, toks, 1, ctx, withs, decl=True)
            return
        if w == "with":
            t = self.walk(proc, toks, 1, ctx, withs)
            withs.append(t if t is not None else "unknown")
            return
        if w == "end":
            if len(words) > 1 and words[1] == "with" and withs:
                withs.pop()
            return
        if w in ("exit", "option", "goto", "gosub", "resume", "attribute", "implements", "else", "loop") \
                and not (w == "loop" and len(words) > 1):
            if w not in ("else", "loop"):
                return
        if w and w.startswith("def") and w in KEYWORDS:
            return
        if w == "on":
            if len(words) > 1 and words[1] in ("error", "local"):
                return
            self.walk(proc, toks, 1, ctx, withs, stop_at=("goto", "gosub"))
            return
        if w == "raiseevent":
            if len(toks) > 1 and toks[1].kind == "id":
                ev = [d for d in self.pick(proc.comp.members.get(toks[1].text.lower(), []), ctx) if d.kind == "event"]
                if ev:
                    self.record(proc, toks[1], "event", self.node(ev[0]), "raiseevent")
            self.walk(proc, toks, 2, ctx, withs)
            return
        if w in ("call", "set", "let"):
            i = 1
        elif w == "open":
            opts["skip"] = OPEN_WORDS
            i = 1
        elif w == "line" and len(words) > 1 and words[1] == "input":
            i = 2
        elif w == "name" and len(toks) > 1 and toks[1].kind != "op":
            opts["skip"] = {"as"}
            opts["as_is_word"] = True
            i = 1
        elif w in FILE_STATEMENTS and (len(toks) == 1 or (toks[1].kind == "op" and toks[1].text == "#")
                                       or w in ("close", "reset", "get", "put", "seek", "lock", "unlock",
                                                "width", "input", "write", "print")):
            # The keyword itself is no name; its file number and items are.
            if not (len(toks) > 1 and toks[1].kind == "op" and toks[1].text in ("=", ".", "(")):
                i = 1
        if any(x in ("line", "circle", "pset") for x in words[:4]):
            opts["skip"] = set(opts.get("skip", ())) | {"b", "bf", "step"}
        self.walk(proc, toks, i, ctx, withs, **opts)

    def walk(self, proc, toks, i, ctx, withs, decl=False, stop_at=(), skip=(), as_is_word=False):
        """Resolves the names of toks[i:]; returns the type of the last primary."""
        n = len(toks)
        comp = proc.comp
        prev_primary = False
        last = None           # type after the last primary, without arguments
        last_args = None      # its type once arguments are applied
        stack = []
        expect_name = decl
        typeof = False
        while i < n:
            t = toks[i]
            if t.kind == "op":
                x = t.text
                if x == "(":
                    stack.append(last_args if prev_primary else None)
                    prev_primary = False
                    if expect_name:
                        expect_name = False
                elif x == ")":
                    rt = stack.pop() if stack else None
                    last = last_args = rt
                    prev_primary = True
                    i += 1
                    continue
                elif x in (".", "!") and i + 1 < n and toks[i + 1].kind == "id":
                    nt = toks[i + 1]
                    if x == "!":
                        last = last_args = None
                        prev_primary = True
                        i += 2
                        continue
                    if prev_primary:
                        obj, how_prefix = last, ""
                    else:
                        obj = withs[-1] if withs else "unknown"
                        how_prefix = "with-"
                    if i + 2 < n and toks[i + 2].kind == "op" and toks[i + 2].text == ":=":
                        i += 3
                        prev_primary = False
                        continue
                    last, last_args = self.member_use(proc, nt, obj, ctx, how_prefix)
                    prev_primary = True
                    i += 2
                    continue
                elif x == "," and decl and not stack:
                    expect_name = True
                prev_primary = False
                i += 1
                continue
            if t.kind != "id":
                prev_primary = t.kind in ("str", "num", "date")
                last = last_args = LIB
                i += 1
                continue
            lw = t.text.lower()
            if i + 1 < n and toks[i + 1].kind == "op" and toks[i + 1].text == ":=":
                i += 2
                prev_primary = False
                continue
            if expect_name and lw not in ("withevents", "preserve"):
                expect_name = False
                prev_primary = True
                d = self.pick(proc.locals.get(strip_suffix(lw), []), ctx)
                last, last_args = self.decl_types(d[0], comp) if d else (None, None)
                i += 1
                continue
            if lw in stop_at:
                return last
            if lw in skip:
                if lw == "as" and not as_is_word:
                    _, i = type_after_as(toks, i)
                else:
                    i += 1
                prev_primary = False
                continue
            if lw == "as":
                _, i = type_after_as(toks, i)
                prev_primary = False
                continue
            if lw == "new":
                ttext, j = type_after_as(toks, i)
                last = last_args = self.resolve_type(ttext, comp)
                prev_primary = True
                i = j
                continue
            if lw == "typeof":
                typeof = True
                i += 1
                prev_primary = False
                continue
            if lw == "is" and typeof:
                typeof = False
                _, i = type_after_as(toks, i)
                prev_primary = False
                continue
            if lw in ("goto", "gosub"):
                return last
            if lw == "me":
                last = last_args = ("comp", comp)
                prev_primary = True
                i += 1
                continue
            if lw in KEYWORDS and lw != "addressof":
                prev_primary = False
                last = last_args = None
                i += 1
                continue
            if lw == "addressof":
                if i + 1 < n and toks[i + 1].kind == "id":
                    r = self.lookup_plain(strip_suffix(toks[i + 1].text), proc, ctx)
                    if isinstance(r, Decl):
                        self.record_decl(proc, toks[i + 1], r, "addressof")
                i += 2
                prev_primary = False
                continue
            last, last_args = self.head_use(proc, toks, i, ctx)
            prev_primary = True
            i += 1
        return last

    def head_use(self, proc, toks, i, ctx):
        t = toks[i]
        name = strip_suffix(t.text)
        lname = name.lower()
        comp = proc.comp
        dotted = i + 1 < len(toks) and toks[i + 1].kind == "op" and toks[i + 1].text == "."
        if dotted:
            mod = self.by_name.get(lname)
            if mod is not None and mod.kind == "module" and not self.pick(proc.locals.get(lname, []), ctx):
                nxt = toks[i + 2] if i + 2 < len(toks) else None
                if nxt is not None and nxt.kind == "id" and self.pick(mod.members.get(strip_suffix(nxt.text).lower(), []), ctx):
                    self.record(proc, t, "component", mod.name, "qualifier")
                    return ("module", mod), ("module", mod)
        r = self.lookup_plain(name, proc, ctx)
        if r is None:
            self.record(proc, t, "language", None, "plain")
            if lname in LANGUAGE_OBJECTS:
                return LIB, LIB
            return None, None
        if r == "builtin":
            self.record(proc, t, "language", None, "builtin")
            return LIB, LIB
        if r == "self":
            use = self_use(proc, toks, i)
            if use == "call":
                self.record(proc, t, "proc", proc.key, "self")
            else:
                self.record(proc, t, "result", proc.key, use)
            d = Decl("proc", proc.name, proc.scope, comp, proc.ctx, proc.line)
            d.proc = proc
            d.pkind = proc.pkind
            return self.decl_types(d, comp)
        if r in ("formmember", "ambiguous"):
            self.record(proc, t, r, None, "plain")
            return LIB, None
        if isinstance(r, tuple):
            c = r[1]
            self.record(proc, t, "component", c.name, "plain")
            if c.kind == "module":
                return ("module", c), ("module", c)
            if c.kind in FORM_LIKE or c.predeclared:
                return ("comp", c), ("comp", c)
            return None, None
        self.record_decl(proc, t, r, "plain")
        return self.decl_types(r, comp)

    def member_use(self, proc, tok, obj, ctx, how_prefix):
        name = strip_suffix(tok.text)
        if obj is None or obj == "unknown":
            if name.lower() in self.member_names:
                self.record(proc, tok, "unresolved-member", None, how_prefix + "unknown")
            return None, None
        if obj == LIB:
            return None, None
        d, how = self.member(obj, name, proc, ctx)
        if obj[0] == "udt":
            f = d[1]
            if not f:
                return None, None
            t = self.resolve_type(f[0], proc.comp)
            return t, (t if f[1] else None)
        if d is None:
            return None, None
        if how_prefix == "" and obj[0] == "comp" and obj[1] is proc.comp:
            how = "me"
        self.record_decl(proc, tok, d, how_prefix + how)
        return self.decl_types(d, d.comp)

    # -- results -----------------------------------------------------------
    def nodes(self):
        procs, declares, events = {}, {}, {}
        for c in self.comps:
            for p in c.procs:
                procs.setdefault(p.key, {"component": c.name, "kind": c.kind, "name": p.name, "scope": p.scope,
                                         "pkinds": [], "file": p.comp.path, "line": p.line})["pkinds"].append(p.pkind)
            for d in c.declares:
                declares.setdefault(self.node(d), {"component": c.name, "name": d.name, "scope": d.scope,
                                                   "file": c.path, "line": d.line})
            for ds in c.members.values():
                for d in ds:
                    if d.kind == "event":
                        events.setdefault(self.node(d), {"component": c.name, "name": d.name})
        return procs, declares, events

    def calls(self):
        """{(caller, callee): [lines]} of procedures and Declares, (P, P) the calls of P to itself."""
        out = defaultdict(list)
        for o in self.occurrences:
            if o.res in ("proc", "declare"):
                out[(o.proc, o.target)].append(o.line)
        return out


def statement_begins(prev):
    """Whether a token after prev (None at the start) begins a statement."""
    return prev is None or (prev.kind == "id" and prev.text.lower() in ("then", "else"))


def self_use(proc, toks, i):
    """What the name of proc at toks[i], in its own body, is: "call" (it calls
    itself), "target" (its result assigned) or "result" (its result used)."""
    n = len(toks)
    prev = toks[i - 1] if i > 0 else None
    nxt = toks[i + 1] if i + 1 < n else None
    if statement_begins(prev) or (prev.kind == "id" and prev.text.lower() in ("set", "let")):
        j = i + 1
        if j < n and toks[j].kind == "op" and toks[j].text == "(":
            j = past_parens(toks, j)
        if j < n and toks[j].kind == "op" and toks[j].text == "=":
            return "target"
    if proc.pkind not in ("function", "get"):
        return "call"
    if nxt is not None and nxt.kind == "op" and nxt.text == "(":
        return "call"
    if nxt is not None and nxt.kind == "op" and nxt.text in (".", "!"):
        return "result"      # a member of the result, after Call too
    if prev is not None and prev.kind == "id" and prev.text.lower() == "call":
        return "call"
    # A Function's name that begins a statement (and is no assignment's target)
    # is a call, its arguments unbracketed or none: a result is never a statement.
    return "call" if proc.pkind == "function" and statement_begins(prev) else "result"


def analyse(vbp):
    p = Project(vbp)
    p.walk_all()
    return p


def summary(p):
    procs, declares, events = p.nodes()
    calls = p.calls()
    files = {}
    for c in p.comps:
        for q in c.procs:
            files[q.key] = os.path.relpath(c.path, os.path.dirname(p.vbp))
    unresolved = defaultdict(list)
    events_used = defaultdict(list)
    for o in p.occurrences:
        if o.res == "unresolved-member":
            unresolved[(o.proc, o.name.lower())].append(o.line)
        if o.res == "event":
            events_used[(o.proc, o.target)].append(o.line)
    return {
        "project": p.name,
        "missing": p.missing,
        "procedures": procs,
        "declares": declares,
        "events": events,
        "calls": [{"caller": a, "callee": b, "count": len(v), "lines": v, "file": files.get(a, "")}
                  for (a, b), v in sorted(calls.items())],
        "events_raised": [{"caller": a, "event": b, "count": len(v), "lines": v}
                          for (a, b), v in sorted(events_used.items())],
        "unresolved_members": [{"caller": a, "member": b, "count": len(v), "lines": v, "file": files.get(a, "")}
                               for (a, b), v in sorted(unresolved.items())],
        "ambiguous": p.ambiguous,
    }


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        sys.stderr.write("usage: vbxref.py PROJECT.vbp [--json]\n")
        return 2
    p = analyse(args[0])
    s = summary(p)
    if "--json" in argv:
        json.dump(s, sys.stdout, indent=1, sort_keys=True)
        sys.stdout.write("\n")
        return 0
    for m in s["missing"]:
        print("MISSING %s" % m)
    for k, v in sorted(s["procedures"].items()):
        print("PROC %s %s %s %s" % (k, v["kind"], v["scope"], "/".join(v["pkinds"])))
    for k, v in sorted(s["declares"].items()):
        print("DECLARE %s %s" % (k, v["scope"]))
    for c in s["calls"]:
        print("CALL %s %s %d %s" % (c["caller"], c["callee"], c["count"], ",".join(map(str, c["lines"]))))
    for e in s["events_raised"]:
        print("RAISE %s %s %d" % (e["caller"], e["event"], e["count"]))
    for u in s["unresolved_members"]:
        print("MEMBER? %s .%s %d %s" % (u["caller"], u["member"], u["count"], ",".join(map(str, u["lines"]))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
