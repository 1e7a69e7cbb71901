#!/usr/bin/env python3
"""Checks that the game says what its written description says, word for word.

Usage: check_exact_texts.py TEXTS [--root REPO]

TEXTS is a Markdown file, or a folder of them, that quotes the game's messages, labels and formats in
double quotes. Each quoted text that reaches the screen or the log (a message, a label, a markup
template or a format: anything but a bare name, key or file name) must be found in the code: in a
string literal of the module or the engine (adjacent literals joined, escapes read), in a data file,
or as an instance of one of the code's formats (a code format "%s @@ui_gained_level@@ %d" covers the
quoted "%s @@ui_gained_level@@ 1"). A difference kept on purpose is listed in `DELIBERATE` with its
reason. Prints each text not found with where it is quoted and exits 1; prints a count and exits 0
when every text is found. A listed text that is found after all, or (given a folder) no longer quoted,
is reported too, so the list stays true.
"""

import argparse
import os
import re
import sys

# Quoted texts the code words otherwise on purpose, each with the reason.
DELIBERATE = {
    "\\r*** ERROR *** <%s> %s":
        "a short restatement of the collision geometries' error report; their own description, which the "
        "code follows, puts the name first: \"<%s> %s \" with the marker, then the message",
    "unable to allocate lmap source block":
        "a light-map chunk is read whole by the map's one chunk reader, which reports \"[%s] cannot be read\" "
        "for a chunk it cannot read; it asks for no block of its own",
    "MS Sans Serif": "the dialog templates' font: the engine's dialog painter draws with its own font",
    "terrain only": "the name of an edge flag bit, which no window shows under that name",
    "show road name in UI map":
        "the name of a node flag bit; the node dialog labels its box \"Show road name in UI map\"",
    "use curve": "the name of a mover flag bit, which no window shows under that name",
    "??>": "text of a behaviour file the scanner skips, not a message",
    "? >": "text of a behaviour file the scanner skips, not a message",
    "--->": "text of a behaviour file that ends a comment, not a message",
    "1.%": "text of a behaviour file read as a string, not a message",
    "5%": "text of a behaviour file read as a string, not a message",
    "10%": "a ramp's value in a behaviour file, not a message",
    "True": "a value of a behaviour file read as a string, not a message",
    "Ready": "the name of a key timer's state, which no window shows",
    "Ro": "a prefix searched for in a list, not a label",
}

# Texts the code builds at run time from pieces: a pattern of the quoted texts, the pieces the code
# holds (from the pattern's match), and how the text is built.
BUILT = [
    (r"parse error, unexpected [A-Z_$]+(, expecting [A-Z_$]+( or [A-Z_$]+)*)?",
     lambda m: ["parse error, unexpected ", ", expecting ", " or "],
     "the behaviour parsers' syntax errors are built from the grammar's symbol names"),
    (r"\\r\[psb_\w+\]  %s at line %i column %i", lambda m: ["\\r[%s]  %s at line %i column %i"],
     "one report serves the behaviour parsers, given the parser's name"),
    (r"<(cd_geo_mesh_t)> (.*)", lambda m: ["<%s> ", m.group(2)],
     "a collision geometry's report puts its name before the message"),
    (r"WARNING: <class> (.*)", lambda m: ["WARNING: map_e " + m.group(1)],
     "<class> stands for each geometry's class name"),
    (r"-\$", lambda m: ["<color value=%x>-$%d<color value=FFFFFFFF>"],
     "the money format writes the sign before the dollar"),
    (r"(<img src=/shaders/2d/uidefault.shd xscale=repeat yscale=repeat color=)30ffffff(><ret>.*)",
     lambda m: [m.group(1), m.group(2)], "a button's built-in markup is one form with the state's colour put in"),
    (r"(<offset hshift=%g vshift=%g><font @@__fnt_sml@@>\\%c)%s(</font><ret>)",
     lambda m: [m.group(1) + "%.*s" + m.group(2)], "a road's name is written up to its stored length"),
    (r" %s (@@ui_city_bonus@@)", lambda m: [" @@ui_city_bonus@@"],
     "the suffix is built piece by piece: a blank, the money, then the words"),
    (r"(@@ui_delete@@ )%s(\.sav \?)", lambda m: [m.group(1), m.group(2)], "built around the save's name"),
    (r"(<img src=/shaders/ui/desktop.shd width=%\.1f height=%\.1f><ret>)?(<align>(<font @@__fnt_sml@@>)?)%s"
     r"((</font>)?</align>)",
     lambda m: ["<img src=/shaders/ui/desktop.shd width=%.1f height=%.1f><ret>", m.group(2), m.group(4)],
     "a routes page tooltip is its text in its alignment, with the backdrop sized to it put before"),
]

# Folders of the repository whose code says things to the player or the log.
CODE_FOLDERS = ("common", "engine", "frame", "physics", "road", "vehicles", "world", "ui", "game", "screens",
                "editor", "behaviour")
CODE_SUFFIXES = (".cpp", ".h", ".y", ".l", ".yfrag", ".lfrag")
DATA_SUFFIXES = (".esc", ".def", ".txt", ".cfg", ".ini", ".xml", ".psb")

QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
FORMAT = re.compile(r"%[-+ #0]*(?:\d+|\*)?(?:\.\d+)?(?:ll|l|h|z)?[diouxXeEfgGcsp]")
# A format is taken to cover a text when its own words make up at least this share of the text.
FORMAT_COVER = 0.6


def string_literals(source):
    """The string literals of a C++ (or grammar) source, adjacent ones joined, as written."""
    literals = []
    i, n = 0, len(source)
    joinable = False
    while i < n:
        if source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
            continue
        if source.startswith("/*", i):
            end = source.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        c = source[i]
        if c == "'":
            j = i + 1
            while j < n and source[j] != "'":
                j += 2 if source[j] == "\\" else 1
            i, joinable = j + 1, False
            continue
        raw = None
        if c == "R" and (i == 0 or not source[i - 1].isalnum()):
            raw = re.match(r'R"([^(\s]*)\(', source[i:i + 20])
        if raw:
            end = source.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end
            literals.append(source[i + raw.end():end].replace("\\", "\\\\"))
            i, joinable = end + len(raw.group(1)) + 2, True
            continue
        if c == '"':
            j = i + 1
            while j < n and source[j] != '"':
                j += 2 if source[j] == "\\" else 1
            body = source[i + 1:j]
            if joinable and literals:
                literals[-1] += body
            else:
                literals.append(body)
            i, joinable = j + 1, True
            continue
        if not c.isspace():
            joinable = False
        i += 1
    return literals


def pasted_literals(source):
    """Texts a macro pastes around its argument: #define STOP_AT(text) STOP("[a] " text " (b)") makes
    STOP_AT("c") say "[a] c (b)"."""
    literal = r'"((?:[^"\\]|\\.)*)"'
    texts = []
    for macro in re.finditer(r"#define\s+(\w+)\((\w+)\)[^\n]*?" + literal + r"\s*\2\s*" + literal, source):
        for call in re.finditer(r"\b" + macro.group(1) + r"\(\s*" + literal, source):
            texts.append(macro.group(3) + call.group(1) + macro.group(4))
    return texts


def as_shown(literal):
    """A literal's text as the description quotes it: a written backslash or quote as one character,
    and text the markup must show as written (<verbatim>...</verbatim>) without its wrapper."""
    return without_verbatim(literal.replace("\\\\", "\x01").replace('\\"', '"').replace("\x01", "\\"))


def without_verbatim(text):
    """Text the markup must show as written, without its <verbatim>...</verbatim> wrapper."""
    return re.sub(r"<verbatim>(.*?)</verbatim>", r"\1", text, flags=re.IGNORECASE)


def is_name(text):
    """A key, file or entity name (format fields aside), or the tags of a file's syntax, which the
    player never reads as words; a capitalised word ("Close", "Open") is a label."""
    if re.fullmatch(r"[A-Z][a-z]+[.!?]?", text):
        return False
    return (re.fullmatch(r"[A-Za-z0-9_./!-]*", FORMAT.sub("", text)) is not None or text.startswith("/") or
            re.fullmatch(r"(<[^<>%]*>|\.\.\.| )+|<[A-Za-z]+|<[a-z]+>\.\w+|[.\w;]+\|/[\w/]+/", text) is not None)


def quoted_texts(path):
    """{text: "file:line"} of the quoted texts that reach the screen or the log, first quote kept."""
    files = [path] if os.path.isfile(path) else sorted(
        os.path.join(path, name) for name in os.listdir(path) if name.endswith(".md"))
    texts = {}
    for name in files:
        with open(name, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                for match in QUOTED.finditer(line):
                    text = without_verbatim(match.group(1))
                    if text.strip() and not is_name(text):
                        texts.setdefault(text, f"{os.path.basename(name)}:{number}")
    return texts


def code_texts(root):
    """The code's literals, the data files' texts, and all of them joined (each between NUL bytes)."""
    literals, data = [], []
    for folder in CODE_FOLDERS:
        for here, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                with open(os.path.join(here, name), encoding="utf-8", errors="replace") as source:
                    if name.endswith(CODE_SUFFIXES):
                        text = source.read()
                        found = string_literals(text) + pasted_literals(text)
                        literals.extend(as_shown(literal) for literal in found)
    for here, _, names in os.walk(os.path.join(root, "data")):
        for name in names:
            if name.endswith(DATA_SUFFIXES):
                with open(os.path.join(here, name), encoding="utf-8", errors="replace") as source:
                    for line in source:
                        data.extend(QUOTED.findall(line) or [line.strip()])
    return set(literals), set(data), "\x00" + "\x00".join(literals + data) + "\x00"


def formats(literals):
    """(pattern, words' length) of each literal with a format field: each field a group."""
    found = []
    for literal in set(literals):
        words = FORMAT.split(literal)
        if len(words) > 1:
            found.append((re.compile("(.*?)".join(re.escape(word) for word in words), re.DOTALL),
                          sum(len(word) for word in words)))
    return found


# What a format's field may stand for in a quoted text without more words: a field, a number, a name.
NUMBER = re.compile(r"-?[0-9][0-9.]*")
PLAIN_FIELD = re.compile(r"%\S*|-?[0-9.]+|[\w.:/<>-]*")


def apart(before, after):
    """Whether a quoted piece may end between these two characters: not inside a word, not inside a
    run of one mark ("!!" is not all of "!!!")."""
    return before != after and not (before.isalnum() and after.isalnum())


def quoted_whole(text, everything):
    """Whether `text` is a whole part of a text of the code: its ends fall apart from what is around
    it (an escape of a backslash and a letter or digit counts as apart)."""
    for match in re.finditer(re.escape(text), everything):
        start, end = match.start(), match.end()
        escaped = everything[start - 2] == "\\" and everything[start - 1].isalnum()
        if (escaped or apart(everything[start - 1], text[0])) and apart(text[-1], everything[end]):
            return True
    return False


def found(text, code, patterns, depth=0):
    """Whether the code says `text`: as written, as an instance of a format whose words (with the code's
    own texts in its fields, the other fields plain values) make up most of it, or built as `BUILT`
    says."""
    literals, data, everything = code
    if text in literals or text in data or quoted_whole(text, everything):
        return True
    for pattern, length in patterns:
        match = pattern.fullmatch(text)
        if not match:
            continue
        if length >= FORMAT_COVER * len(text):
            return True
        fields = match.groups()
        said = length + sum(len(field) for field in fields if field in literals or NUMBER.fullmatch(field))
        if said >= FORMAT_COVER * len(text) and all(PLAIN_FIELD.fullmatch(f) or f in literals for f in fields):
            return True
    return depth == 0 and any(
        match and all(found(piece, code, patterns, 1) for piece in pieces(match))
        for match, pieces in ((re.fullmatch(pattern, text), pieces) for pattern, pieces, _ in BUILT))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("texts", help="a Markdown file or a folder of them")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    arguments = parser.parse_args()
    code = code_texts(arguments.root)
    patterns = formats(code[0])
    texts = quoted_texts(arguments.texts)
    faults = 0
    for text, where in texts.items():
        is_found = found(text, code, patterns)
        if not is_found and text not in DELIBERATE:
            print(f'{where}: "{text}" is said by no text of the code')
            faults += 1
        elif is_found and text in DELIBERATE:
            print(f'{where}: "{text}" is listed as worded otherwise, but the code says it')
            faults += 1
    for text in DELIBERATE if os.path.isdir(arguments.texts) else ():
        if text not in texts:
            print(f'"{text}" is listed as worded otherwise, but no longer quoted')
            faults += 1
    if faults:
        print(f"{faults} of {len(texts)} texts differ")
        return 1
    print(f"all {len(texts)} texts are said as quoted ({len(DELIBERATE)} worded otherwise on purpose)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
