"""What the sample game's generators share: writing a file under data/ (its folders made, text in ASCII
with "\\n" line ends) and the short form of a number in a text file."""
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def write(path, data):
    """Writes `data`, text or bytes, to `path` under data/."""
    full = os.path.join(DATA, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if isinstance(data, bytes):
        with open(full, "wb") as out:
            out.write(data)
    else:
        with open(full, "w", encoding="ascii", newline="\n") as out:
            out.write(data)


def num(value, places=2):
    """`value` to `places` decimals without trailing zeros ("0" for zero and for minus zero)."""
    text = ("%.*f" % (places, value)).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def numbers(values, places=2):
    return " ".join(num(v, places) for v in values)
