#!/usr/bin/env python3
"""Checks that the module's compiled objects follow the folder order at link level.

tools/check_includes.py keeps the includes in the folder order; this check keeps the symbols in it:

- an object of a folder may need (leave undefined) a symbol that the engine, the system, its own
  folder or a folder it may include defines, never one that only a folder above it defines;
- a floor defines what it declares: a function or static member an object defines must not be
  declared only in the headers of another floor (a member of a class whose header lies in common/,
  or a free function a common/ header declares, defined in frame/); the rooms of one floor may
  declare in one room what another defines. Such a declaration passes the
  include check, and the first check too while only folders at or above the definition call it.

The rooms of road/ and vehicles/ are folders here as they are there, so a room needs nothing of a room
above it. An object of a unity build stands for its batch of sources, which must all be of one folder
(the build batches the module folder by folder) and none of the composition root; a batch that is not
is reported.

    tools/check_link_order.py NM OBJECT_LIST [ROOT]
        NM           the nm program of the toolchain
        OBJECT_LIST  a file naming the module's object files, one a line (the build writes it)
        ROOT         the repository whose module headers hold the declarations (default: this one)

Exit 1 with the object, the symbol and the folder that defines or declares it for every problem.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import COMPOSITION_ROOT, ROOT, allowed, folder_of, module_dirs, reach  # noqa: E402

# Objects handed to one nm call.
BATCH = 200

# nm -P types of symbols an object defines for the others (global, weak and unique ones).
EXPORTED = set("ABCDGRSTVWiu")

# nm -P types of the definitions an object alone makes (not the weak copies of inline or template code,
# which every object that uses them holds).
STRONG = set("BDGRST")


def source_of(obj):
    """The repository path of the source an object was compiled from: "<dir>.dir/frame/x.cpp.o", or
    "<dir>.dir/generated/behaviour/..." for a source the build generates into a folder's place."""
    marker = ".dir/"
    path = os.path.normpath(obj[obj.index(marker) + len(marker):] if marker in obj else obj)
    path = path[len("generated/"):] if path.startswith("generated/") else path
    return path[:-2] if path.endswith(".o") else path


# A line of a batch's source (a unity build's "Unity/unity_NAME_cxx.cxx") naming one source it compiles.
BATCH_INCLUDE = re.compile(r'^#include "([^"]+)"')


def sources_of(obj):
    """The repository paths of the sources an object was compiled from: one, or those of the batch
    source beside a unity build's object."""
    if "/Unity/" not in obj or not obj.endswith(".o"):
        return [source_of(obj)]
    with open(obj[:-2], encoding="utf-8") as f:
        lines = [BATCH_INCLUDE.match(line) for line in f]
    return [os.path.relpath(m.group(1), ROOT).replace(os.sep, "/") for m in lines if m]


def batch_problem(paths):
    """Why one object may not stand for all of `paths`: a batch is checked as one source, so it must
    hold the sources of one folder and none of the composition root; None when it may."""
    if len(paths) < 2:
        return None
    folders = sorted({folder_of(path) or "?" for path in paths})
    if len(folders) > 1:
        return f"a batch mixes the folders {', '.join(folders)} ({', '.join(paths)})"
    root = [path for path in paths if path in COMPOSITION_ROOT]
    if root:
        return f"the composition root's {', '.join(root)} is batched with other sources"
    return None


def symbol_tables(nm, objects):
    """Per object, the set of symbols it defines and the set it needs."""
    defined = {obj: set() for obj in objects}
    needed = {obj: set() for obj in objects}
    strong = {obj: set() for obj in objects}
    for start in range(0, len(objects), BATCH):
        batch = objects[start:start + BATCH]
        out = subprocess.run([nm, "-P", "-A", *batch], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            # "file.o: name type [value size]"
            head, _, rest = line.partition(": ")
            fields = rest.split()
            if len(fields) < 2 or head not in defined:
                continue
            name, kind = fields[0], fields[1]
            if kind == "U":
                needed[head].add(name)
            elif kind in EXPORTED:
                defined[head].add(name)
                if kind in STRONG:
                    strong[head].add(name)
    return defined, needed, strong


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                             text=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(names)


# A class, struct or union defined (not only named) in a header: its name.
CLASS_HEAD = re.compile(r"^[ \t]*(?:template[ \t]*<[^;{]*>\s*)?(?:class|struct|union)[ \t]+(\w+)[^;{()]*\{", re.M)

# A function declared at namespace scope (the module does not indent namespaces): its name. A line that
# starts a statement, a type or a directive is none.
FREE_DECLARATION = re.compile(
    r"^(?![#/\s}*])(?!(?:return|using|typedef|class|struct|union|enum|namespace|template|static_assert|"
    r"friend|if|for|while|switch)\b)[^=;(){}]*?\b(\w+)\s*\(", re.M)

# Demangled names that are not a function or a static member of their own (tables, guards, thunks).
NOT_DECLARED = ("vtable for ", "VTT for ", "construction vtable", "typeinfo", "guard variable",
                "non-virtual thunk", "virtual thunk", "covariant return thunk", "transaction clone")


def declarations(root):
    """The module headers' classes and namespace-scope functions: name -> {folder: header}."""
    classes, functions = {}, {}
    for top in module_dirs(root):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                owner = folder_of(path)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for found, table in ((CLASS_HEAD, classes), (FREE_DECLARATION, functions)):
                    for match in found.finditer(text):
                        table.setdefault(match.group(1), {}).setdefault(owner, path)
    return classes, functions


def split_outside_brackets(text, separator):
    """`text` split at each `separator` that stands outside <...> and (...)."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        if text[i] in "<(":
            depth += 1
        elif text[i] in ">)":
            depth -= 1
        elif depth == 0 and text.startswith(separator, i):
            parts.append(text[start:i])
            start = i + len(separator)
            i = start
            continue
        i += 1
    parts.append(text[start:])
    return parts


def declared_name(demangled):
    """(qualifiers, name, is_function) of a demangled definition, template arguments and a function
    template's return type left out; None for what no header declares by name."""
    if demangled.startswith(NOT_DECLARED) or "anonymous namespace" in demangled or "{lambda" in demangled:
        return None
    depth, head, is_function = 0, demangled, False
    for i, c in enumerate(demangled):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            head, is_function = demangled[:i], True
            break
    head = split_outside_brackets(head, " ")[-1]
    if "operator" in head or not head:
        return None
    parts = [re.sub(r"<.*", "", part) for part in split_outside_brackets(head, "::")]
    return parts[:-1], parts[-1], is_function


def floor_of(folder):
    """The floor (top folder) of a folder: road/ for road/segments/server."""
    return folder.split("/")[0]


def declared_elsewhere(demangled, folder, classes, functions):
    """The header of another floor that alone declares what `folder` defines as `demangled`, or None.
    The rooms of one floor may share the work: the segment server's parts are declared beside the
    server, which the rooms below them hold, and defined in the room that runs them."""
    parsed = declared_name(demangled)
    if not parsed:
        return None
    qualifiers, name, is_function = parsed
    owner = next((q for q in reversed(qualifiers) if q in classes), None)
    if owner:
        where = classes[owner]
    elif is_function:
        where = functions.get(name, {})
    else:
        return None
    if not where or any(floor_of(f) == floor_of(folder) for f in where):
        return None
    return sorted(where.items())[0]


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip())
        return 2
    nm, listing = argv[1], argv[2]
    root = argv[3] if len(argv) == 4 else ROOT
    with open(listing, encoding="utf-8") as f:
        objects = [line.strip() for line in f if line.strip()]
    defined, needed, strong = symbol_tables(nm, objects)

    # Where each symbol is defined: the folders, and one source per folder for the message.
    # A unity build's object stands for its batch's sources: one folder's, checked as its first.
    paths = {obj: sources_of(obj) for obj in objects}
    owners = {}
    for obj, names in defined.items():
        path = paths[obj][0]
        folder = folder_of(path)
        for name in names:
            owners.setdefault(name, {}).setdefault(folder, path)

    problems = []
    for obj in objects:
        path = paths[obj][0]
        folder = folder_of(path)
        mixed = batch_problem(paths[obj])
        if mixed:
            problems.append((path, None, f"{obj}: {mixed}"))
            continue
        if not folder:
            problems.append((path, None, f"{path}: folder not in the order of tools/check_includes.py"))
            continue
        for name in sorted(needed[obj]):
            where = owners.get(name)
            if not where or any(f and allowed(path, folder, f) for f in where):
                continue
            target_folder, target = sorted(where.items())[0]
            problems.append((path, name, f"{folder} -> {target_folder} (defined in {target}; "
                             f"it may need {reach(path, folder)})"))

    readable = demangle([name for _, name, _ in problems if name])
    names = iter(readable)
    for path, name, text in problems:
        print(f"{path}: needs {next(names)}: {text}" if name else text)

    # A folder defines what it declares.
    classes, functions = declarations(root)
    definitions = sorted({(obj, name) for obj in objects for name in strong[obj]})
    misplaced = 0
    for (obj, _), readable_name in zip(definitions, demangle([name for _, name in definitions])):
        folder = folder_of(paths[obj][0])
        where = folder and declared_elsewhere(readable_name, folder, classes, functions)
        if where:
            misplaced += 1
            source = paths[obj][0] if len(paths[obj]) == 1 else f"a batch of {folder}/ ({len(paths[obj])} sources)"
            print(f"{source}: defines {readable_name}, which only {where[1]} declares: declare it in {folder}/ "
                  f"or define it in {where[0]}/")

    if problems or misplaced:
        print(f"{len(problems)} reference(s) and {misplaced} definition(s) against the folder order "
              "(docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
