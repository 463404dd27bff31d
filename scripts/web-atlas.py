#!/usr/bin/env python3
"""The sprite atlases as the browser build ships them: lossy WebP.

    scripts/web-atlas.py ATLAS_FOLDER OUT_FOLDER

Each ATLAS_FOLDER/NAME.qoi becomes OUT_FOLDER/NAME.webp (cwebp, colour at
QUALITY, alpha lossless), made again only when older than its QOI. The
browser decodes them with its own decoder; the page hands the pixels to the
game as the QOI files it reads. QOI under brotli is three times the size:
the gradients and soft shadows of the art are what lossy coding is for.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

QUALITY = "85"


def decode_qoi(data):
    """(width, height, RGBA bytes) of a QOI image."""
    if data[:4] != b"qoif":
        raise ValueError("not a QOI image")
    width, height = struct.unpack(">II", data[4:12])
    pixels = bytearray(width * height * 4)
    index = [(0, 0, 0, 0)] * 64
    r, g, b, a = 0, 0, 0, 255
    p, run = 14, 0
    for i in range(0, len(pixels), 4):
        if run:
            run -= 1
        else:
            op = data[p]
            p += 1
            if op == 0xFE:
                r, g, b = data[p], data[p + 1], data[p + 2]
                p += 3
            elif op == 0xFF:
                r, g, b, a = data[p], data[p + 1], data[p + 2], data[p + 3]
                p += 4
            elif op >> 6 == 0:
                r, g, b, a = index[op]
            elif op >> 6 == 1:
                r = (r + ((op >> 4) & 3) - 2) & 255
                g = (g + ((op >> 2) & 3) - 2) & 255
                b = (b + (op & 3) - 2) & 255
            elif op >> 6 == 2:
                dg = (op & 63) - 32
                d = data[p]
                p += 1
                r = (r + dg - 8 + (d >> 4)) & 255
                g = (g + dg) & 255
                b = (b + dg - 8 + (d & 15)) & 255
            else:
                run = op & 63
            index[(r * 3 + g * 5 + b * 7 + a * 11) % 64] = (r, g, b, a)
        pixels[i : i + 4] = bytes((r, g, b, a))
    return width, height, pixels


def write_png(path, width, height, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\0" + bytes(pixels[y * stride : (y + 1) * stride]) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 1)))
        out.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    atlases, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(atlases)):
        if not name.endswith(".qoi"):
            continue
        source = os.path.join(atlases, name)
        target = os.path.join(out, name[:-4] + ".webp")
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source):
            continue
        with open(source, "rb") as f:
            width, height, pixels = decode_qoi(f.read())
        with tempfile.TemporaryDirectory() as folder:
            png = os.path.join(folder, "atlas.png")
            write_png(png, width, height, pixels)
            # -exact keeps the colour under transparent pixels, which the
            # game's filtering blends in at sprite edges.
            subprocess.run(["cwebp", "-quiet", "-q", QUALITY, "-m", "6", "-alpha_q", "100", "-exact", png, "-o", target],
                           check=True)
        print(f"web: atlas {name} -> {os.path.basename(target)} ({os.path.getsize(target)} bytes)")


if __name__ == "__main__":
    main()
