#!/usr/bin/env python3
"""Turns the IEEE registry of MAC address blocks (Debian's ieee-data, oui.csv) into a C++ source
file: the 24-bit prefixes sorted, three bytes each, beside a two-byte index into the makers'
names, which are stored once each, joined by NUL bytes and zlib-packed to keep the program small.

Names are cleaned as a list shows them: runs of blanks (no-break and en spaces too) become one
blank, zero-width characters go, and a name GBK cannot hold is folded to ASCII (accents off,
anything else dropped), so that every name the program shows is one it can show.

Usage: make_oui_table.py OUI_CSV OUTPUT_CPP
"""
import csv
import sys
import unicodedata
import zlib

INVISIBLE = dict.fromkeys(map(ord, "\u200b\u200c\u200d\u2060\ufeff"))


def clean(name):
    name = " ".join(name.translate(INVISIBLE).split())
    try:
        name.encode("gbk")
        return name
    except UnicodeEncodeError:
        pass
    folded = unicodedata.normalize("NFKD", name).encode("ascii", "ignore").decode("ascii")
    return " ".join(folded.split())


def read_registry(path):
    entries = {}
    with open(path, encoding="utf-8", newline="") as registry:
        rows = csv.reader(registry)
        header = next(rows)
        if header[:3] != ["Registry", "Assignment", "Organization Name"]:
            sys.exit(f"{path}: not the IEEE registry's CSV (header {header!r})")
        for row in rows:
            if len(row) < 3 or row[0] != "MA-L":
                continue
            prefix = int(row[1], 16)
            name = clean(row[2])
            # A few blocks are listed twice (shared in the 1980s); the registry's first holder
            # keeps the name.
            if name and prefix not in entries:
                entries[prefix] = name
    return entries


def byte_lines(data, per_line=24):
    for start in range(0, len(data), per_line):
        yield "    " + ",".join(str(b) for b in data[start:start + per_line]) + ","


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    entries = read_registry(sys.argv[1])
    names = sorted(set(entries.values()))
    if len(names) >= 1 << 16:
        sys.exit("more makers than a two-byte index can count")
    number = {name: i for i, name in enumerate(names)}
    prefixes = sorted(entries)
    keys = bytearray()
    index = bytearray()
    for prefix in prefixes:
        keys += prefix.to_bytes(3, "big")
        index += number[entries[prefix]].to_bytes(2, "little")
    pool = b"\0".join(name.encode("utf-8") for name in names) + b"\0"
    packed = zlib.compress(pool, 9)

    out = []
    out.append("// Made at build time by resources/oui/make_oui_table.py from the IEEE registry; "
               "do not edit.")
    out.append('#include "app/oui_data.h"')
    out.append("namespace routerdesk::oui_data {")
    out.append(f"extern const std::size_t kEntryCount = {len(prefixes)};")
    out.append(f"extern const std::size_t kNameCount = {len(names)};")
    out.append(f"extern const std::size_t kNamesSize = {len(pool)};")
    out.append(f"extern const std::size_t kPackedNamesSize = {len(packed)};")
    for array, data in (("kPrefixes", keys), ("kNameIndex", index), ("kPackedNames", packed)):
        out.append(f"extern const unsigned char {array}[] = {{")
        out.extend(byte_lines(data))
        out.append("};")
    out.append("}  // namespace routerdesk::oui_data")
    text = "\n".join(out) + "\n"
    with open(sys.argv[2], "w", encoding="ascii", newline="\n") as target:
        target.write(text)


if __name__ == "__main__":
    main()
