"""Checks our MultiByteToWideChar / WideCharToMultiByte for code pages 932 and
65001 against Python's cp932 and utf-8 codecs (strict): every single byte,
every lead byte with every second byte, every BMP character, a table of texts
and of invalid sequences. Usage: code_page_oracle.py <code_page_probe>."""
import subprocess
import sys

NO_TRANSLATION = "E 1113"


def units_hex(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return "".join("%04X" % (data[i] | data[i + 1] << 8) for i in range(0, len(data), 2))


def decode_case(code_page, codec, data):
    try:
        expected = units_hex(data.decode(codec))
    except UnicodeDecodeError:
        expected = NO_TRANSLATION
    return "M %d %s" % (code_page, data.hex().upper()), expected


def encode_case(code_page, codec, text):
    try:
        expected = text.encode(codec).hex().upper()
    except UnicodeEncodeError:
        expected = NO_TRANSLATION
    return "W %d %s" % (code_page, units_hex(text)), expected


TEXTS = [
    "plain ASCII ~ \\ path\\to\\file",
    "\uff8a\uff9d\uff76\uff78 \uff71\uff72\uff73",        # half-width katakana
    "\u3072\u3089\u304c\u306a",                    # hiragana
    "\u6f22\u5b57\u8868\u793a\u30bd\u30fc\u30b9",        # kanji, and 0x5C as trail byte
    "\u2460\u2170\u2160\u3231\u2252\u2261\u7e8a\u9ed1",  # NEC and IBM extensions
    "\u00a5\u203e\u2014\u2015\uff5e\u301c",            # the 0x5C / 0x7E / dash family
    "\ue000\ue757",                                # user-defined area
    "emoji \U0001f600 and \U00010348",             # surrogate pairs
]
INVALID_BYTES = [
    b"\x81", b"\x81\x20", b"\x81\x7f", b"\xa0", b"\xfd\xfe\xff", b"\x80", b"\x85\x40",
    b"\xc0\x80", b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xe3\x81", b"\x80abc", b"\xff",
    b"\xf0\x9f\x98", b"ok\xe2\x82",
]
LONE_SURROGATES = ["\ud800", "a\udc00b", "\udbff\udbff"]


def cases():
    for byte in range(256):
        yield decode_case(932, "cp932", bytes([byte]))
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in range(256):
            yield decode_case(932, "cp932", bytes([lead, trail]))
    for code in range(0x10000):
        if not 0xD800 <= code <= 0xDFFF:
            yield encode_case(932, "cp932", chr(code))
    for text in TEXTS:
        for code_page, codec in ((932, "cp932"), (65001, "utf-8")):
            yield encode_case(code_page, codec, text)
            try:
                yield decode_case(code_page, codec, text.encode(codec))
            except UnicodeEncodeError:
                pass
    for data in INVALID_BYTES:
        yield decode_case(932, "cp932", data)
        yield decode_case(65001, "utf-8", data)
    for text in LONE_SURROGATES:
        yield encode_case(932, "cp932", text)
        yield encode_case(65001, "utf-8", text)


def main():
    table = list(cases())
    requests = "".join(request + "\n" for request, _ in table)
    answers = subprocess.run([sys.argv[1]], input=requests, capture_output=True, text=True,
                             check=True).stdout.splitlines()
    if len(answers) != len(table):
        print("probe answered %d of %d requests" % (len(answers), len(table)))
        return 1
    failures = [(request, expected, got) for (request, expected), got in zip(table, answers)
                if expected != got]
    for request, expected, got in failures[:30]:
        print("%s: expected %s, got %s" % (request, expected, got))
    print("%d cases, %d differ from Python's codecs" % (len(table), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
