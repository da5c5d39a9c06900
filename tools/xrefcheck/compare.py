#!/usr/bin/env python3
"""Compares the program's cross references with the independent count.

usage: compare.py BUILD_DIR PROJECT.vbp [--show N] [--dump FILE] [--skip-component NAME]...

Runs BUILD_DIR/tools/kelmdriver/kelmdriver --thorough on the project (or reads
a dump saved before with --dump), takes the program's (caller, callee) pairs
of procedures and Declares from the RefTo and RefBy lists, and sets them
beside the pairs vbxref.py finds by the language's rules. Prints the
procedures and Declares found by both, the pairs agreed, missed (the rules
find them, the program does not) and false (the program credits them, the
rules do not), with the agreement |both| / |union|, the calls of a procedure
to itself among them (the first N the program lists, with the line where the
rules find the call, or else the lines where they read the name otherwise),
and the first N differences of each kind grouped by their likely cause, each
with file:line.
"""

import os
import re
import subprocess
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vbxref  # noqa: E402

KIND_PROC = 10
KIND_DECLARE = 8
KIND_EVENT = 9


def unquote(q):
    """A name as the dump quotes it, back to its text."""
    q = q[1:-1] if q.startswith('"') and q.endswith('"') else q
    out, i = [], 0
    while i < len(q):
        c = q[i]
        if c == "\\" and i + 1 < len(q):
            if q[i + 1] == "x" and i + 3 < len(q):
                out.append(chr(int(q[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append(q[i + 1])
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


QSTR = r'"(?:[^"\\]|\\.)*"'
REF_RE = re.compile(r"(\d+):(\d+) (" + QSTR + r"|\?)")


def refs(text):
    return [(int(k), int(i)) for k, i, _ in REF_RE.findall(text)]


class ProgramView:
    """The tables of a thorough kelmdriver dump that name calls."""

    def __init__(self, dump):
        self.files = {}         # index -> object name
        self.procs = {}         # index -> (component index, name, kind)
        self.declares = {}      # index -> (component index, name, use count)
        self.events = {}        # index -> (component index, name)
        self.refto = {}         # proc index -> [(kind, index)]
        self.refby = {}         # (kind, index) -> [(kind, index)]
        self.unresolved = defaultdict(int)   # (caller key lower, name lower) -> count
        self.paths = {}         # file index -> path as the dump writes it
        self.reached = {}       # proc index -> reached by call finding
        section = None
        last_file = None
        for line in dump.splitlines():
            if not line.startswith(" "):
                section = line.split(" (")[0].strip()
                continue
            s = line.strip()
            if section == "Files" and s.startswith("FullPath=") and last_file is not None:
                mm = re.match(r"FullPath=(" + QSTR + ")", s)
                if mm:
                    self.paths[last_file] = unquote(mm.group(1))
                continue
            m = re.match(r"(\d+) (.*)$", s)
            if not m:
                continue
            idx, rest = int(m.group(1)), m.group(2)
            if section == "Files":
                mm = re.match(r"Kind=\d+ \S+ ObjectName=(" + QSTR + ")", rest)
                if mm:
                    self.files[idx] = unquote(mm.group(1))
                    last_file = idx
            elif section == "ProcReached":
                mm = re.search(r"Reached=(-?\d+)$", rest)
                if mm:
                    self.reached[idx] = int(mm.group(1)) != 0
            elif section == "ProcTable":
                mm = re.match(r"Component=(\d+) Name=(" + QSTR + r") Kind=(\d+)", rest)
                if mm:
                    self.procs[idx] = (int(mm.group(1)), unquote(mm.group(2)), int(mm.group(3)))
            elif section == "DeclareTable":
                mm = re.match(r"Component=(\d+) Name=(" + QSTR + ")", rest)
                if mm:
                    self.declares[idx] = [int(mm.group(1)), unquote(mm.group(2)), 0]
            elif section == "EventTable":
                mm = re.match(r"Component=(\d+) Name=(" + QSTR + ")", rest)
                if mm:
                    self.events[idx] = (int(mm.group(1)), unquote(mm.group(2)))
            elif section == "Evaluated procedures":
                mm = re.search(r"RefTo=\[(.*?)\] RefBy=\[(.*)\]$", rest)
                if mm:
                    self.refto[idx] = refs(mm.group(1))
                    self.refby[(KIND_PROC, idx)] = refs(mm.group(2))
            elif section == "Evaluated declares":
                mm = re.search(r"UseCount=(-?\d+) RefTo=\[(.*?)\] RefBy=\[(.*)\]$", rest)
                if mm:
                    if idx in self.declares:
                        self.declares[idx][2] = int(mm.group(1))
                    self.refby[(KIND_DECLARE, idx)] = refs(mm.group(3))
            elif section == "Event uses":
                mm = re.search(r"RefBy=\[(.*)\]$", rest)
                if mm:
                    self.refby[(KIND_EVENT, idx)] = refs(mm.group(1))
            elif section == "UnresolvedTable":
                mm = re.match(r"Owner=(" + QSTR + r") Component=\d+ Name=(" + QSTR + r") UseCount=(\d+)", rest)
                if mm:
                    self.unresolved[(unquote(mm.group(1)).lower(), unquote(mm.group(2)).lower())] += int(mm.group(3))

    def rename(self, folder, comps):
        """Names each file as the counter names the component read from the same path."""
        by_path = {os.path.normcase(os.path.realpath(c.path)).lower(): c.name for c in comps}
        for idx, path in self.paths.items():
            if path.startswith("<project>"):
                path = folder + path[len("<project>"):]
            name = by_path.get(os.path.normcase(os.path.realpath(path)).lower())
            if name:
                self.files[idx] = name

    def caller_reached(self, key):
        for i, (c, n, _) in self.procs.items():
            if self.key(KIND_PROC, i).lower() == key.lower() and self.reached.get(i, True):
                return True
        return False

    def key(self, kind, idx):
        if kind == KIND_PROC and idx in self.procs:
            c, n, _ = self.procs[idx]
        elif kind == KIND_DECLARE and idx in self.declares:
            c, n, _ = self.declares[idx]
        elif kind == KIND_EVENT and idx in self.events:
            c, n = self.events[idx]
        else:
            return None
        return "%s.%s" % (self.files.get(c, "?"), n)

    def proc_keys(self):
        return {self.key(KIND_PROC, i) for i in self.procs}

    def declare_keys(self):
        return {self.key(KIND_DECLARE, i) for i in self.declares}

    def pairs(self, kinds=(KIND_PROC, KIND_DECLARE)):
        out = set()
        for p, lst in self.refto.items():
            for k, i in lst:
                if k in kinds:
                    out.add((self.key(KIND_PROC, p), self.key(k, i)))
        for (k, i), lst in self.refby.items():
            if k not in kinds:
                continue
            for ck, ci in lst:
                if ck == KIND_PROC:
                    out.add((self.key(KIND_PROC, ci), self.key(k, i)))
        return {(a, b) for a, b in out if a and b}


def lowered(pairs):
    return {(a.lower(), b.lower()): (a, b) for a, b in pairs}


def run_driver(build, vbp):
    exe = os.path.join(build, "tools", "kelmdriver", "kelmdriver")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([exe, "--thorough", os.path.abspath(vbp)], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env=env)
    if r.returncode != 0 and not r.stdout:
        sys.stderr.write(r.stderr.decode("latin-1"))
        raise SystemExit("kelmdriver failed (%d)" % r.returncode)
    return r.stdout.decode("latin-1")


class Source:
    def __init__(self, project):
        self.project = project
        self.cache = {}
        self.files = {}
        for c in project.comps:
            for q in c.procs:
                self.files[q.key.lower()] = c.path
        self.base = os.path.dirname(project.vbp)

    def where(self, caller, line):
        path = self.files.get(caller.lower())
        if not path:
            return "?:%d" % line, ""
        if path not in self.cache:
            self.cache[path] = vbxref.physical_lines(path)
        lines = self.cache[path]
        text = lines[line - 1].strip() if 0 < line <= len(lines) else ""
        return "%s:%d" % (os.path.relpath(path, self.base), line), text

    def proc_lines(self, caller):
        for c in self.project.comps:
            for q in c.procs:
                if q.key.lower() == caller.lower():
                    lines = sorted({t.line for stmt, _ in q.stmts for t in stmt})
                    return c.path, lines
        return None, []


def percent(a, b):
    return 100.0 * a / b if b else 100.0


def compare(build, vbp, show=5, dump=None, out=sys.stdout, skip=()):
    if dump:
        with open(dump, "rb") as f:
            text = f.read().decode("latin-1")
    else:
        text = run_driver(build, vbp)
    prog = ProgramView(text)
    proj = vbxref.analyse(vbp)
    prog.rename(os.path.dirname(proj.vbp), proj.comps)
    summ = vbxref.summary(proj)
    src = Source(proj)

    def counts(name, a, b):
        la = {x.lower(): x for x in a}
        lb = {x.lower(): x for x in b}
        both = set(la) & set(lb)
        union = set(la) | set(lb)
        out.write("%-13s both %5d  counter only %4d  program only %4d  agreement %6.2f%%\n"
                  % (name, len(both), len(set(la) - set(lb)), len(set(lb) - set(la)),
                     percent(len(both), len(union))))
        return [la[x] for x in sorted(set(la) - set(lb))], [lb[x] for x in sorted(set(lb) - set(la))]

    out.write("project %s: %d components, %d files missing\n"
              % (vbp, len(proj.comps), len(summ["missing"])))
    ponly, konly = counts("procedures", summ["procedures"].keys(), prog.proc_keys())
    for x in ponly[:show]:
        out.write("    counter only: %s\n" % x)
    for x in konly[:show]:
        out.write("    program only: %s\n" % x)
    ponly, konly = counts("declarations", summ["declares"].keys(), prog.declare_keys())
    for x in ponly[:show]:
        out.write("    counter only: %s\n" % x)
    for x in konly[:show]:
        out.write("    program only: %s\n" % x)

    skipped = tuple(x.lower() + "." for x in skip)
    summ["calls"] = [c for c in summ["calls"] if not c["caller"].lower().startswith(skipped)]
    mine = {(c["caller"], c["callee"]): c for c in summ["calls"]}
    lm = lowered(mine.keys())
    lp = lowered(x for x in prog.pairs() if not x[0].lower().startswith(skipped))
    both = set(lm) & set(lp)
    missed = sorted(set(lm) - set(lp))
    false = sorted(set(lp) - set(lm))
    union = set(lm) | set(lp)
    occ_both = sum(mine[lm[k]]["count"] for k in both)
    occ_all = sum(c["count"] for c in summ["calls"])
    out.write("calls (pairs) agreed %5d  missed %4d  false %4d  agreement %6.2f%%   "
              "(occurrences in agreed pairs %d of %d)\n"
              % (len(both), len(missed), len(false), percent(len(both), len(union)), occ_both, occ_all))
    selfs = lambda keys: {k for k in keys if k[0] == k[1]}  # noqa: E731
    out.write("self-references (calls of a procedure to itself) agreed %d  missed %d  false %d\n"
              % (len(selfs(both)), len(selfs(missed)), len(selfs(false))))
    occs = defaultdict(list)
    for o in proj.occurrences:
        occs[(o.proc.lower(), o.name.lower())].append(o)

    def text_line(caller, name):
        """The first line of caller's code whose text holds name (0 when none does)."""
        path, lines = src.proc_lines(caller)
        if path:
            phys = vbxref.physical_lines(path)
            for ln in range(min(lines or [0]) or 1, (max(lines or [0]) or 0) + 1):
                if re.search(r"(?<![\w.])" + re.escape(name) + r"(?!\w)", phys[ln - 1], re.I):
                    return ln
        return 0

    for k in sorted(selfs(lp))[:show]:
        caller = lp[k][0]
        if k in lm:
            places = [(mine[lm[k]]["lines"][0], "rules: a call")]
        else:
            # The uses the rules read otherwise, those that assign no result first.
            name = caller.split(".", 1)[1]
            found = sorted((o for o in occs.get((k[0], name.lower()), []) if o.res not in ("proc", "declare")),
                           key=lambda o: (o.how == "target", o.line))
            places = [(o.line, "rules: %s (%s)" % (o.res, o.how)) for o in found[:3]]
            if not places:
                ln = text_line(caller, name)
                places = [(ln, "rules: no name there (label, comment, string)")] if ln else []
        if not places:
            out.write("    %s  at ?\n" % caller)
        for line, what in places:
            loc, text = src.where(caller, line)
            out.write("    %s  at %s  %s\n      | %s\n" % (caller, loc, what, text[:150]))
    read = {k for k in set(lm) | set(lp) if prog.caller_reached(k[0])}
    rb = both & read
    out.write("  over the %d callers the program read: agreed %d  missed %d  false %d  agreement %6.2f%%\n"
              % (len({k[0] for k in read}), len(rb), len((set(lm) - set(lp)) & read),
                 len((set(lp) - set(lm)) & read), percent(len(rb), len(read))))
    # Declare use counts: the program records occurrences of Declares.
    mycount = defaultdict(int)
    for c in summ["calls"]:
        mycount[c["callee"].lower()] += c["count"]
    dsame = ddiff = 0
    ddiffs = []
    puses = defaultdict(int)
    for i, (comp, name, uses) in prog.declares.items():
        puses[prog.key(KIND_DECLARE, i).lower()] += uses
    for k, uses in sorted(puses.items()):
        if mycount.get(k, 0) == uses:
            dsame += 1
        else:
            ddiff += 1
            ddiffs.append((k, uses, mycount.get(k, 0)))
    out.write("declare use counts equal %d, different %d\n" % (dsame, ddiff))
    for k, u, m in ddiffs[:show]:
        out.write("    %s: program %d, counter %d\n" % (k, u, m))
    out.write("unresolved member calls (counter, not counted): %d names in %d places; ambiguous names %d\n"
              % (len(summ["unresolved_members"]), sum(u["count"] for u in summ["unresolved_members"]),
                 summ["ambiguous"]))

    # Events raised.
    mine_ev = lowered((e["caller"], e["event"]) for e in summ["events_raised"])
    prog_ev = lowered(prog.pairs((KIND_EVENT,)))
    eb = set(mine_ev) & set(prog_ev)
    out.write("events raised agreed %d  missed %d  false %d\n"
              % (len(eb), len(set(mine_ev) - set(prog_ev)), len(set(prog_ev) - set(mine_ev))))

    # Causes of the missed pairs: how the rules reached the callee, and what
    # the program made of the name.
    by_caller_prog = defaultdict(set)
    for a, b in lp:
        by_caller_prog[a].add(b)
    groups = defaultdict(list)
    for k in missed:
        a, b = lm[k]
        bname = b.split(".", 1)[1].lower()
        hows = sorted({o.how for o in proj.occurrences if o.proc.lower() == k[0] and o.target
                       and o.target.lower() == k[1] and o.res in ("proc", "declare")})
        others = [x for x in by_caller_prog[k[0]] if x.split(".", 1)[1] == bname]
        if not prog.caller_reached(a):
            what = "the program's call finding did not reach the caller"
            cause = "%s; program did not read the caller (not reached)" % "/".join(hows)
        elif others:
            what = "program credited " + ",".join(lp[(k[0], x)][1] for x in others)
            cause = "%s; program credited a same-named item elsewhere" % "/".join(hows)
        elif (k[0], bname) in prog.unresolved:
            what = "program left the name unresolved"
            cause = "%s; program left the name unresolved" % "/".join(hows)
        else:
            what = "program has no reference"
            cause = "%s; program has no reference" % "/".join(hows)
        line = mine[(a, b)]["lines"][0]
        groups[cause].append((a, b, line, what))
    write_groups(out, "MISSED (rules find the call, the program does not)", groups, src, show)

    groups = defaultdict(list)
    for k in false:
        a, b = lp[k]
        bname = b.split(".", 1)[1]
        found = sorted(occs.get((k[0], bname.lower()), []), key=lambda o: (o.how == "target", o.line))
        if found:
            o = found[0]
            res = o.res
            if res in ("proc", "declare"):
                res = "%s %s" % (res, o.target)
                cause = "rules: the name is another %s" % o.res
            else:
                cause = "rules: the name is %s (%s)" % (o.res, o.how)
            groups[cause].append((a, b, o.line, "rules: " + res))
        else:
            hit = text_line(a, bname)
            if hit:
                groups["rules: the name is no name there (comment, string, keyword, label, declaration)"].append(
                    (a, b, hit, "text holds the name"))
            else:
                lines = src.proc_lines(a)[1]
                groups["the caller's code does not hold the name"].append((a, b, lines[0] if lines else 0, ""))
    write_groups(out, "FALSE (the program credits a call the rules do not find)", groups, src, show)
    return percent(len(both), len(union))


def write_groups(out, title, groups, src, show):
    total = sum(len(v) for v in groups.values())
    out.write("\n%s: %d\n" % (title, total))
    for cause, items in sorted(groups.items(), key=lambda kv: -len(kv[1])):
        out.write("  [%d] %s\n" % (len(items), cause))
        for a, b, line, what in items[:show]:
            loc, text = src.where(a, line)
            out.write("    %s -> %s  at %s  %s\n      | %s\n" % (a, b, loc, what, text[:150]))


def main(argv):
    args, show, dump, skip = [], 5, None, []
    i = 1
    while i < len(argv):
        if argv[i] == "--skip-component":
            skip.append(argv[i + 1])
            i += 2
            continue
        if argv[i] == "--show":
            show = int(argv[i + 1])
            i += 2
            continue
        if argv[i] == "--dump":
            dump = argv[i + 1]
            i += 2
            continue
        args.append(argv[i])
        i += 1
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    compare(args[0], args[1], show, dump, skip=skip)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
