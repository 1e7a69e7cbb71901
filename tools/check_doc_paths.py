#!/usr/bin/env python3
"""Checks that every file and folder the maintainers' documents name is in the repository.

A name counts as a repository path when it starts with one of the repository's top folders
(road/segments/slots/, world/particle.*) or is a bare source or script name (economy_book.h,
make_road_data.py), which must exist somewhere in the tree. Include paths resolve as the compiler
resolves them: engine/X under engine/include/, engine_testing/X under engine/testing/include/. The
game's own file-system paths ("/defs/sun.def") are not checked: some are made only at run time.

    tools/check_doc_paths.py [DOC ...]   exit 1 and name every path that is not in the tree (DOCS by
                                         default: README.md, docs/architecture.md, decisions.md,
                                         formats.md and the READMEs of tests/, data/, bench/)
"""
import fnmatch
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = ["docs/architecture.md", "docs/decisions.md", "docs/formats.md", "README.md", "tests/README.md",
        "data/README.md", "bench/README.md"]
INCLUDE_ROOTS = {"engine/": "engine/include/", "engine_testing/": "engine/testing/include/"}
BARE = re.compile(r"(?<![\w/.\"-])([\w*-]+\.(?:h|cpp|py|cmake|sh))(?![\w/])")
PATH = re.compile(r"(?<![\w/.\"-])((?:[\w*.-]+/)+[\w*.-]*)")


def tracked_files():
    """Every file of the work tree that git tracks or would track, as repository paths."""
    command = ["git", "ls-files", "--cached", "--others", "--exclude-standard"]
    listed = subprocess.run(command, cwd=ROOT, capture_output=True, text=True, check=True)
    return listed.stdout.split()


def exists(path, files, folders):
    """Whether `path` (a glob, a folder, a file or a file stem followed by ".*") is in the tree."""
    path = path.rstrip("/.")
    if path in folders or path in files:
        return True
    return any(fnmatch.fnmatch(f, path) or f.startswith(path + ".") for f in files)


def missing_paths(text, files):
    """The repository paths `text` names that are not in the tree, in order of first mention."""
    folders = {"/".join(f.split("/")[:i]) for f in files for i in range(1, f.count("/") + 1)}
    tops = {f.split("/")[0] for f in files if "/" in f} | set(INCLUDE_ROOTS)
    names = {os.path.basename(f) for f in files}
    missing = []
    for match in PATH.finditer(text):
        path = match.group(1)
        include_root = INCLUDE_ROOTS.get(path.split("/")[0] + "/", "")
        if include_root and exists(include_root + path, files, folders):
            continue
        if path.split("/")[0] in tops and not exists(path, files, folders) and path not in missing:
            missing.append(path)
    for match in BARE.finditer(text):
        name = match.group(1)
        if not any(fnmatch.fnmatch(n, name) for n in names) and name not in missing:
            missing.append(name)
    return missing


def main(docs):
    files = tracked_files()
    failed = False
    for doc in docs:
        with open(os.path.join(ROOT, doc), encoding="utf-8") as f:
            for path in missing_paths(f.read(), files):
                print(f"{doc}: names {path}, which is not in the repository")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or DOCS))
