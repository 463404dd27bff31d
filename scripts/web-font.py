#!/usr/bin/python3
"""Subsets Noto Sans CJK (Regular and Bold) for the browser, so that a player
downloads only the glyphs their language can show:

- OUT_DIR/NotoSansCJK-{Regular,Bold}.ttc: the Latin-script languages'
  characters (English, German, French, Portuguese, Spanish, printable ASCII
  and Latin-1, and the signs of the game's sources), packed with the game;
- LANG_DIR/{ja,ko,zh-hans,zh-hant}-{Regular,Bold}.ttc: those and one CJK
  language's characters, in the face of its region, fetched by the page
  only for that language and put in the Latin pair's place before start.

Each file is a collection that holds its one face at the four indices the
game opens (0 JP, 1 KR, 2 SC, 3 TC; the tables are stored once), so the
game opens any of them as it opens the desktop's collection.

usage: web-font.py LANGUAGE_JSON OUT_DIR LANG_DIR
"""
import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

SOURCE = pathlib.Path("/usr/share/fonts/opentype/noto")
FACES = 4
LATIN_COLUMNS = ("EN", "DE", "FR", "PT", "ES")
# The page's language code, the language table's column, the face index.
CJK = (("ja", "JP", 0), ("ko", "KR", 1), ("zh-hans", "ZH", 2), ("zh-hant", "ZHF", 3))
LATIN_FACE = 2


def is_cjk(c: str) -> bool:
    # CJK symbols and punctuation onwards, Hangul, and the full-width forms.
    o = ord(c)
    return 0x2E80 <= o <= 0xD7FF or 0xF900 <= o <= 0xFAFF or 0xFE30 <= o <= 0xFE4F or 0xFF00 <= o <= 0xFFEF


def printable(chars: set) -> set:
    return {c for c in chars if c.isprintable() or c == "\u00a0"}


def characters(language_json: pathlib.Path):
    """The Latin set, and each CJK column's own characters."""
    latin = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    table = json.loads(language_json.read_text(encoding="utf-8"))
    columns = {}
    for row in table["Value"]:
        for column, value in row.items():
            if isinstance(value, str):
                columns.setdefault(column, set()).update(value)
    for column in LATIN_COLUMNS:
        latin |= columns.get(column, set())
    sources = set()
    root = language_json.parents[2]
    for folder in ("game", "engine"):
        for source in (root / folder).rglob("*.[ch]*"):
            sources |= {c for c in source.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F}
    latin |= {c for c in sources if not is_cjk(c)}
    cjk = {code: columns.get(column, set()) | sources for code, column, _ in CJK}
    return printable(latin), {code: printable(chars) for code, chars in cjk.items()}


def write(weight: str, face: int, chars: set, path: pathlib.Path) -> None:
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.hinting = True
    options.notdef_outline = True
    font = TTFont(SOURCE / f"NotoSansCJK-{weight}.ttc", fontNumber=face, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    collection = TTCollection()
    collection.fonts = [font] * FACES
    collection.save(path, shareTables=True)


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    latin, cjk = characters(pathlib.Path(sys.argv[1]))
    out, lang = pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    lang.mkdir(parents=True, exist_ok=True)
    for weight in ("Regular", "Bold"):
        write(weight, LATIN_FACE, latin, out / f"NotoSansCJK-{weight}.ttc")
        for code, _, face in CJK:
            write(weight, face, latin | cjk[code], lang / f"{code}-{weight}.ttc")
    print(f"web-font: {len(latin)} Latin characters; " +
          ", ".join(f"{code} {len(cjk[code] - latin)} more" for code, _, _ in CJK), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
