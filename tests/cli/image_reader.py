#!/usr/bin/python3
"""Reads an image file written by tolvex scan with readers of its own and
checks every page against the device's test pattern (the one of
tests/tolvex/bmp_reader.py).

    image_reader.py FILE FORMAT MODE WIDTH HEIGHT DPI PAGES [ROWS]

FORMAT png, tiff, jpeg, pdf or pnm; MODE color, gray or lineart; WIDTH x HEIGHT
the page the device announced; PAGES the pages the file must hold (a TIFF's pages must say their number
and this count); ROWS
(default HEIGHT) the rows of the last page, which then shows the bottom
ROWS rows of the pattern (a page cut short). PNG, TIFF and JPEG are read
with Pillow, PDF is drawn at DPI by pdftoppm (poppler) and its images
listed by pdfimages. A PNM stream (pages one after another, as
standard output carries them) is cut at each page's header, which must
fill the stream exactly, and each page read with Pillow. Lossless formats must match exactly; JPEG within a
tolerance. Exit status 0 when all is as expected, 1 with the first
difference on standard error otherwise.
"""
import glob
import io
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tolvex"))
from bmp_reader import expected_pixel  # noqa: E402  the one test pattern

from PIL import Image  # noqa: E402

BITS = {"color": 24, "gray": 8, "lineart": 1}
PIL_MODES = {"color": "RGB", "gray": "L", "lineart": "1"}
# JPEG at the tool's default quality: the pattern's gradients come back
# within a few levels; where a channel wraps from 255 to 0 the sharp edge
# rings, and colour is subsampled, so a few pixels there differ more.
JPEG_MEAN_ERROR = 3.0
JPEG_FAR_ERROR = 24
JPEG_FAR_SHARE = 0.02


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def check_pixels(image, mode, width, height, rows, lossless, where):
    if image.size != (width, rows):
        fail("%s: %d x %d pixels, expected %d x %d" % (where, *image.size, width, rows))
    rgb = image.convert("RGB")
    first_y = height - rows  # a page cut short holds the bottom rows
    total = 0
    far = 0
    for y in range(rows):
        for x in range(width):
            got = rgb.getpixel((x, y))
            want = expected_pixel(BITS[mode], x, first_y + y)
            if lossless:
                if got != want:
                    fail("%s: pixel (%d, %d) is %r, expected %r" % (where, x, y, got, want))
            else:
                error = max(abs(a - b) for a, b in zip(got, want))
                total += error
                far += error > JPEG_FAR_ERROR
    if not lossless:
        mean = total / float(width * rows)
        share = far / float(width * rows)
        if mean > JPEG_MEAN_ERROR or share > JPEG_FAR_SHARE:
            fail("%s: mean error %.2f, %.1f%% of pixels off by more than %d (allowed %.1f, %.1f%%)"
                 % (where, mean, 100 * share, JPEG_FAR_ERROR, JPEG_MEAN_ERROR,
                    100 * JPEG_FAR_SHARE))


def check_dpi(image, dpi, where):
    got = image.info.get("dpi")
    if got is None or round(got[0]) != dpi or round(got[1]) != dpi:
        fail("%s: resolution %r, expected %d dpi" % (where, got, dpi))


def read_pillow(path, fmt, mode, width, height, dpi, pages, rows):
    image = Image.open(path)
    expected_format = {"png": "PNG", "tiff": "TIFF", "jpeg": "JPEG"}[fmt]
    if image.format != expected_format:
        fail("%s: a %s file, expected %s" % (path, image.format, expected_format))
    frames = getattr(image, "n_frames", 1)
    if frames != pages:
        fail("%s: %d pages, expected %d" % (path, frames, pages))
    for page in range(pages):
        image.seek(page)
        where = "%s page %d" % (path, page + 1)
        want_mode = PIL_MODES[mode]
        if image.mode != want_mode:
            fail("%s: mode %s, expected %s" % (where, image.mode, want_mode))
        if fmt == "tiff":
            compression = image.info.get("compression")
            want = "group4" if mode == "lineart" else "tiff_adobe_deflate"
            if compression != want:
                fail("%s: compression %s, expected %s" % (where, compression, want))
        check_dpi(image, dpi, where)
        if fmt == "tiff":
            # PageNumber: the page (from 0) and the count, in every page.
            number = image.tag_v2.get(297)
            if number is None or tuple(number) != (page, pages):
                fail("%s: page number %r, expected %r" % (where, number, (page, pages)))
        page_rows = rows if page == pages - 1 else height
        check_pixels(image, mode, width, height, page_rows, fmt != "jpeg", where)


PNM_MAGIC = {"color": b"P6", "gray": b"P5", "lineart": b"P4"}
PNM_HEADER = re.compile(rb"(P[456])\s+(\d+)\s+(\d+)\s(?:(\d+)\s)?")


def read_pnm(path, mode, width, height, pages, rows):
    with open(path, "rb") as stream:
        data = stream.read()
    offset = 0
    for page in range(pages):
        where = "%s page %d" % (path, page + 1)
        header = PNM_HEADER.match(data, offset)
        if header is None:
            fail("%s: no PNM header at byte %d: %r" % (where, offset, data[offset:offset + 16]))
        magic, w, h, maxval = header.group(1), int(header.group(2)), int(header.group(3)), \
            header.group(4)
        if magic != PNM_MAGIC[mode] or (magic != b"P4") != (maxval == b"255"):
            fail("%s: header %r, expected %r" % (where, header.group(0), PNM_MAGIC[mode]))
        row_bytes = {"color": 3 * w, "gray": w, "lineart": (w + 7) // 8}[mode]
        end = header.end() + row_bytes * h
        if end > len(data):
            fail("%s: %d bytes, the header announces %d" % (where, len(data) - offset,
                                                             end - offset))
        image = Image.open(io.BytesIO(data[offset:end]))
        page_rows = rows if page == pages - 1 else height
        check_pixels(image, mode, width, height, page_rows, True, where)
        offset = end
    if offset != len(data):
        fail("%s: %d bytes after page %d" % (path, len(data) - offset, pages))


def read_pdf(path, mode, width, height, dpi, pages, rows):
    listing = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True,
                             check=True).stdout.splitlines()[2:]
    if len(listing) != pages:
        fail("%s: %d images, expected one on each of %d pages" % (path, len(listing), pages))
    want_color = {"color": "rgb", "gray": "gray", "lineart": "gray"}[mode]
    want_bpc = "1" if mode == "lineart" else "8"
    for number, line in enumerate(listing, 1):
        # page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        fields = line.split()
        page_rows = rows if number == pages else height
        where = "%s page %d" % (path, number)
        if (fields[0], fields[3], fields[4], fields[5], fields[7]) != (
                str(number), str(width), str(page_rows), want_color, want_bpc):
            fail("%s: image %r" % (where, line))
        if fields[8] == "jpeg":
            fail("%s: the image is lossy (%s)" % (where, fields[8]))
        if (fields[12], fields[13]) != (str(dpi), str(dpi)):
            fail("%s: %s x %s ppi, expected %d" % (where, fields[12], fields[13], dpi))
    with tempfile.TemporaryDirectory() as folder:
        option = {"color": [], "gray": ["-gray"], "lineart": ["-mono"]}[mode]
        subprocess.run(["pdftoppm", "-r", str(dpi)] + option + [path, folder + "/page"],
                       check=True)
        drawn = sorted(glob.glob(folder + "/page-*"))
        if len(drawn) != pages:
            fail("%s: pdftoppm drew %d pages, expected %d" % (path, len(drawn), pages))
        for number, name in enumerate(drawn, 1):
            page_rows = rows if number == pages else height
            with Image.open(name) as image:
                check_pixels(image, mode, width, height, page_rows, True,
                             "%s page %d as drawn" % (path, number))


def main():
    path, fmt, mode = sys.argv[1:4]
    width, height, dpi, pages = map(int, sys.argv[4:8])
    rows = int(sys.argv[8]) if len(sys.argv) > 8 else height
    if fmt == "pdf":
        read_pdf(path, mode, width, height, dpi, pages, rows)
    elif fmt == "pnm":
        read_pnm(path, mode, width, height, pages, rows)
    else:
        read_pillow(path, fmt, mode, width, height, dpi, pages, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
