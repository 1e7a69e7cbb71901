#!/usr/bin/env python3
"""Refuses a public accessor that hands out a class's own state record for writing.

A part's state changes only through its own named operations (docs/decisions.md, "Shells over
parts"): everyone else reads it through a const accessor, and a test that must stand a state up
goes through the one friend seam of its record. This check reads the module's headers and names
every public member function called like a state record's accessor (RECORD_ACCESSORS: a part's
state, or a record an owner keeps for itself) that returns a non-const reference or pointer. A
private one is the owner's own and passes.

    tools/check_accessors.py [ROOT]   exit 1 and name file and line of every writable accessor
"""
import os
import re
import sys

from check_includes import ROOT, module_dirs

# Names of the accessors of a state record.
STATE_ACCESSORS = r"\w+_state|\w+_make|links|defs|live|book|settings|career"
# Names of the economy book's parts that only their owner writes, through its named operations (the
# companies, the drivers, the fleet with its trucks, the cities, the cargos and the job board: parts the
# controller hands the parts that change them), of the jobs part's special offer and player job, and of
# the trailer's cargo job, which only the trailer writes.
OWNED_RECORDS = r"cities|traders|docks|cargos|companies|drivers|fleet|trucks|job_board|job|offer|player_job"
RECORD_ACCESSORS = STATE_ACCESSORS + "|" + OWNED_RECORDS

# A member function without parameters returning a non-const reference or pointer, declared or
# defined on one line: "economy_book_t& book() {", "T* live();".
WRITABLE = re.compile(r"^\s*(?:virtual\s+|inline\s+)*(?!const\b)[\w:<>, ]*?\w>?\s*[&*]\s*(" + RECORD_ACCESSORS
                      + r")\(\)\s*(?:noexcept\s*)?(?:\{|;|=)")
CLASS_HEAD = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(class|struct)\s+\w+[^;]*$")
ACCESS = re.compile(r"^\s*(public|protected|private)\s*:")


def headers(root):
    for top in module_dirs(root):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".h", ".hpp")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def public_writable_accessors(root, path):
    """(line, name) of every public writable record accessor declared in header `path`.

    Scopes are followed brace by brace: a class or struct head opens a scope with its default
    access, an access label changes it, any other brace opens a scope that is no class."""
    scopes = []
    pending_class = None
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = line.split("//", 1)[0]
            head = CLASS_HEAD.match(code)
            if head:
                pending_class = "public" if head.group(1) == "struct" else "private"
            access = ACCESS.match(code)
            if access and scopes and scopes[-1] is not None:
                scopes[-1] = access.group(1)
            accessor = WRITABLE.match(code)
            if accessor and scopes and scopes[-1] == "public":
                found.append((number, accessor.group(1)))
            for char in code:
                if char == "{":
                    scopes.append(pending_class)
                    pending_class = None
                elif char == "}" and scopes:
                    scopes.pop()
    return found


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    problems = []
    for path in headers(root):
        for number, name in public_writable_accessors(root, path):
            problems.append(f"{path}:{number}: public accessor {name}() hands out its state for writing: "
                            f"make it const and change the state through a named operation of its owner "
                            f"(tests: the record's friend seam)")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} writable state accessor(s) (docs/decisions.md, \"Shells over parts\")")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
