#!/usr/bin/python3
"""Subsets Noto Sans CJK (Regular and Bold, all four faces) to the characters
the game can show: every caption of the language table, any non-ASCII text in
the game's sources, and printable ASCII and Latin-1 (numbers, names, signs).
Writes NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc into OUT_DIR with the
faces at the indices the desktop build opens (0 JP, 1 KR, 2 SC, 3 TC).

usage: web-font.py LANGUAGE_JSON OUT_DIR
"""
import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

SOURCE = pathlib.Path("/usr/share/fonts/opentype/noto")
FACES = 4


def characters(language_json: pathlib.Path) -> set:
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    table = json.loads(language_json.read_text(encoding="utf-8"))
    for row in table["Value"]:
        for value in row.values():
            if isinstance(value, str):
                chars |= set(value)
    root = language_json.parents[2]
    for folder in ("game", "engine"):
        for source in (root / folder).rglob("*.[ch]*"):
            chars |= {c for c in source.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F}
    return {c for c in chars if c.isprintable() or c == "\u00a0"}


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    chars = characters(pathlib.Path(sys.argv[1]))
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.hinting = True
    options.notdef_outline = True
    for weight in ("Regular", "Bold"):
        collection = TTCollection()
        for face in range(FACES):
            font = TTFont(SOURCE / f"NotoSansCJK-{weight}.ttc", fontNumber=face, lazy=False)
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=[ord(c) for c in chars])
            subsetter.subset(font)
            collection.fonts.append(font)
        collection.save(out / f"NotoSansCJK-{weight}.ttc")
    print(f"web-font: {len(chars)} characters", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
