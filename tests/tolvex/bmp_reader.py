#!/usr/bin/env python3
"""Reads a bitmap file written by the scan-to-file operations, on its own,
and checks it against the device's test pattern.

    bmp_reader.py FILE BITS WIDTH HEIGHT

The pattern, for column x and row y from the top-left: 24-bit colour red
x mod 256, green y mod 256, blue (x + y) mod 256; 8-bit gray (x + y) mod 256;
1-bit white where x/16 + y/16 is even. Exit status 0 when every header field,
palette entry, pixel and padding byte is as a bitmap reader expects, 1 with
the first difference on standard error otherwise.
"""
import struct
import sys


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def expected_pixel(bits, x, y):
    if bits == 24:
        return (x % 256, y % 256, (x + y) % 256)  # red, green, blue
    if bits == 8:
        level = (x + y) % 256
        return (level, level, level)
    white = (x // 16 + y // 16) % 2 == 0
    return (255, 255, 255) if white else (0, 0, 0)


def main():
    path, bits, width, height = sys.argv[1], *map(int, sys.argv[2:5])
    with open(path, "rb") as f:
        data = f.read()

    if len(data) < 54:
        fail("file of %d bytes has no headers" % len(data))
    kind, _size, _r1, _r2, offset = struct.unpack_from("<2sIHHI", data, 0)
    (header_size, w, h, planes, bit_count, compression, _image_size,
     _xppm, _yppm, colours, _important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    if kind != b"BM":
        fail("type %r, not BM" % kind)
    if (header_size, w, h, planes, bit_count, compression) != (40, width, height, 1, bits, 0):
        fail("information header %r" % ((header_size, w, h, planes, bit_count, compression),))
    table_size = {1: 2, 8: 256}.get(bits, 0)
    if colours != table_size or offset != 54 + 4 * table_size:
        fail("colours %d, image offset %d" % (colours, offset))
    palette = [struct.unpack_from("<BBBB", data, 54 + 4 * i) for i in range(colours)]

    stride = (width * bits + 31) // 32 * 4
    row_bytes = (width * bits + 7) // 8
    if len(data) != offset + stride * height:
        fail("file of %d bytes, expected %d" % (len(data), offset + stride * height))

    # Positive height: the first row in the file is the bottom row.
    for file_row in range(height):
        y = height - 1 - file_row
        row = data[offset + file_row * stride: offset + (file_row + 1) * stride]
        if any(row[row_bytes:]):
            fail("row %d: padding %r is not zero" % (y, row[row_bytes:]))
        for x in range(width):
            if bits == 24:
                blue, green, red = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            else:
                if bits == 8:
                    index = row[x]
                else:
                    index = (row[x // 8] >> (7 - x % 8)) & 1
                blue, green, red, reserved = palette[index]
                if reserved != 0:
                    fail("palette entry %d has reserved byte %d" % (index, reserved))
            if (red, green, blue) != expected_pixel(bits, x, y):
                fail("pixel (%d, %d) is %r, expected %r"
                     % (x, y, (red, green, blue), expected_pixel(bits, x, y)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
