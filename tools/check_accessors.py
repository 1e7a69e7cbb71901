#!/usr/bin/env python3
"""Refuses public members that let others write a record its owner keeps.

A part's state changes only through its own named operations (docs/decisions.md, "Shells over
parts"): everyone else reads it through a const accessor, and a test that must stand a state up
goes through the one friend seam of its record. This check reads every declaration in the
module's headers through universal-ctags, so a declaration's layout (a body on the next lines,
`>>` in a return type, an attribute in front) does not hide it, and refuses:

  - a public member function named like a record's accessor (RECORD_ACCESSORS: a part's state,
    or a record an owner keeps for itself) that returns a non-const reference, pointer or span,
    whether the function itself is const or not;
  - a public, non-static, non-const data member of a class or struct that has member functions
    of its own (constructors, destructors and operators do not count): such a class is an owner,
    and its data is written only through its operations. A plain record without functions may
    keep public fields.

A private or protected member is the owner's own and passes. The owners that still keep public data
are named in tools/open_records.txt, one `header scope` a line: the list only shrinks, so the check
also refuses a listed owner that keeps no public data any more.

    tools/check_accessors.py [ROOT]   exit 1 and name file and line of every offence
"""
import json
import os
import re
import shutil
import subprocess
import sys

from check_includes import ROOT, module_dirs

# Names of the accessors of a state record.
STATE_ACCESSORS = r"\w+_state|\w+_make|links|defs|live|book|settings|career"
# Names of the economy book's parts that only their owner writes, through its named operations (the
# companies, the drivers, the fleet with its trucks, the cities, the cargos and the job board: parts the
# controller hands the parts that change them), of the jobs part's special offer and player job, and of
# the trailer's cargo job, which only the trailer writes.
OWNED_RECORDS = r"cities|traders|docks|cargos|companies|drivers|fleet|trucks|job_board|job|offer|player_job"
# The traffic's cars, the environment's weather and the map's semaphores: each changes only through
# its owner's operations.
WORLD_RECORDS = r"cars|car|weather|semaphores|semaphore"
RECORD_ACCESSORS = re.compile(r"(?:" + STATE_ACCESSORS + "|" + OWNED_RECORDS + "|" + WORLD_RECORDS + r")$")

CTAGS_ARGS = ["--output-format=json", "--fields=+aSKnZ", "--fields-C++=+{properties}", "--extras=-q",
              "--kinds-C++=+pm", "--language-force=C++", "-f", "-"]
CLASS_KINDS = {"class", "struct"}
# A span over non-const elements hands them out for writing as a reference does.
WRITABLE_SPAN = re.compile(r"(?:^|::)span\s*<\s*(?!const\b)")
OPEN_RECORDS = "tools/open_records.txt"


def headers(root):
    for top in module_dirs(root):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".h", ".hpp")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def read_tags(root, paths):
    """Every tag universal-ctags reads in `paths` (relative to `root`), or None when it cannot run."""
    if not shutil.which("ctags") or "Universal Ctags" not in ctags_version():
        return None
    if not paths:
        return []
    result = subprocess.run(["ctags", *CTAGS_ARGS, *paths], cwd=root, capture_output=True, text=True,
                            check=False)
    if result.returncode != 0:
        return None
    tags = []
    for line in result.stdout.splitlines():
        tag = json.loads(line)
        if tag.get("_type") == "tag":
            tags.append(tag)
    return tags


def ctags_version():
    return subprocess.run(["ctags", "--version"], capture_output=True, text=True, check=False).stdout


def returned_type(tag):
    return tag.get("typeref", "").removeprefix("typename:").strip()


def hands_out_for_writing(type_name):
    """True for a non-const reference, pointer or span: `T&`, `T*`, `T* const`, `std::span<T>`."""
    if WRITABLE_SPAN.search(type_name):
        return True
    bare = type_name.removesuffix("const").strip()
    return bare.endswith(("&", "*")) and not type_name.startswith("const ")


def is_function(tag):
    return tag.get("kind") in ("function", "prototype")


def is_method(tag):
    """A member function other than a constructor, destructor or operator."""
    name = tag["name"]
    own_class = tag.get("scope", "").rsplit("::", 1)[-1]
    return is_function(tag) and name != own_class and not name.startswith(("~", "operator"))


def in_public_class(tag):
    return tag.get("scopeKind") in CLASS_KINDS and tag.get("access") == "public"


def open_records(root):
    """The (header, scope) of every owner still allowed its public data."""
    listed = os.path.join(root, OPEN_RECORDS)
    if not os.path.exists(listed):
        return set()
    with open(listed, encoding="utf-8") as f:
        lines = [line.split("#", 1)[0].split() for line in f]
    return {(words[0], words[1]) for words in lines if len(words) == 2}


def offences(tags, still_open):
    """(path, line, message) of every public writable record accessor and public data of an owner that
    is not listed in `still_open`, and of every listed owner that keeps no public data."""
    owners = {(tag["path"], tag["scope"]) for tag in tags if is_method(tag) and tag.get("scopeKind") in CLASS_KINDS}
    found = []
    opened = set()
    for tag in tags:
        if not in_public_class(tag):
            continue
        properties = tag.get("properties", "").split(",")
        if is_function(tag) and RECORD_ACCESSORS.match(tag["name"]) and hands_out_for_writing(returned_type(tag)):
            found.append((tag["path"], tag["line"],
                          f"public accessor {tag['name']}() hands out its record for writing: make it const and "
                          f"change the record through a named operation of its owner (tests: the record's friend "
                          f"seam)"))
        elif (tag.get("kind") == "member" and (tag["path"], tag["scope"]) in owners and "static" not in properties
              and not returned_type(tag).startswith("const ")):
            opened.add((tag["path"], tag["scope"]))
            if (tag["path"], tag["scope"]) in still_open:
                continue
            found.append((tag["path"], tag["line"],
                          f"public data member {tag['scope']}::{tag['name']} of a class with operations: make it "
                          f"private and reach it through const accessors and named operations"))
    for path, scope in sorted(still_open - opened):
        found.append((OPEN_RECORDS, 0, f"{path} {scope} keeps no public data any more: strike it from the list"))
    return sorted(set(found))


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    tags = read_tags(root, list(headers(root)))
    if tags is None:
        print("check_accessors: universal-ctags is needed (tools/install-deps.sh installs it)")
        return 2
    problems = offences(tags, open_records(root))
    for path, line, message in problems:
        print(f"{path}:{line}: {message}")
    if problems:
        print(f"{len(problems)} writable record(s) handed out (docs/decisions.md, \"Const accessors, named "
              f"operations\")")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
