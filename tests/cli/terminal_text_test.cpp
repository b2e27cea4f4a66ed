// The one rule for text from a device or the network on a terminal: a table
// of what comes and what is shown.
#include <gtest/gtest.h>

#include <string>

#include "terminal_text.h"

namespace {

// Feeds byte strings to TerminalText and compares the whole result with the text expected on
// screen. Each row pairs one kind of input with its output, and a single test walks the table. The
// rows cover printable UTF-8, which passes unchanged, and controls, escape sequences and malformed
// bytes, which turn into question marks.
struct TextCase {
    const char *name;
    // A std::string, so a row can hold a NUL byte by giving its length, as the C0 row does with 9.
    std::string from;  // the bytes as they came
    std::string shown;
};

const TextCase kCases[] = {
    {"plain ASCII", "NORDVALE Quarto 4250", "NORDVALE Quarto 4250"},
    {"a URL", "http://127.0.0.1:45366/a.xml", "http://127.0.0.1:45366/a.xml"},
    {"Japanese", "\xe8\xa4\x87\xe5\x90\x88\xe6\xa9\x9f 3\xe9\x9a\x8e",
     "\xe8\xa4\x87\xe5\x90\x88\xe6\xa9\x9f 3\xe9\x9a\x8e"},
    {"accents and a four-byte character", "caf\xc3\xa9 \xf0\x9f\x96\xa8",
     "caf\xc3\xa9 \xf0\x9f\x96\xa8"},
    {"empty", "", ""},
    {"C0 controls, line ends and tabs", std::string("a\0b\tc\r\nd\x07", 9), "a?b?c??d?"},
    {"DEL",
     "a\x7f"
     "b",
     "a?b"},
    {"C1 as UTF-8 (CSI U+009B)",
     "a\xc2\x9b"
     "31mb",
     "a?31mb"},
    {"C1 as one byte (invalid UTF-8)",
     "a\x9b"
     "31mb",
     "a?31mb"},
    {"a colour sequence", "red \x1b[1;31mALERT\x1b[0m", "red ?ALERT?"},
    {"cursor movement and clearing", "\x1b[2J\x1b[H\x1b[10;5Hx", "???x"},
    {"a window title ended by BEL", "\x1b]0;owned\x07name", "?name"},
    {"a window title ended by ST", "\x1b]0;owned\x1b\\name", "?name"},
    {"a string command without its end", "name\x1b]8;;http://x", "name?"},
    {"a device control string", "\x1bPq#0;2;0;0;0\x1b\\ok", "?ok"},
    {"two-byte escapes",
     "\x1b"
     "c\x1b(Bok",
     "??ok"},
    {"ESC at the end", "name\x1b", "name?"},
    {"a control sequence cut short", "name\x1b[12", "name?"},
    {"a stray continuation byte",
     "a\x80"
     "b",
     "a?b"},
    {"a bad lead byte",
     "a\xff\xfe"
     "b",
     "a??b"},
    {"an overlong slash",
     "a\xc0\xaf"
     "b",
     "a??b"},
    {"an overlong three-byte form",
     "a\xe0\x80\xaf"
     "b",
     "a???b"},
    {"an encoded surrogate",
     "a\xed\xa0\x80"
     "b",
     "a???b"},
    {"beyond U+10FFFF",
     "a\xf4\x90\x80\x80"
     "b",
     "a????b"},
    {"a sequence cut short by the end", "a\xe6\x97", "a??"},
    {"a sequence cut short by ASCII",
     "a\xe6\x97"
     "b",
     "a??b"},
    {"line and paragraph separators",
     "a\xe2\x80\xa8"
     "b\xe2\x80\xa9"
     "c",
     "a?b?c"},
    {"a right-to-left override", "invoice\xe2\x80\xaegpj.exe", "invoice?gpj.exe"},
    {"a bidirectional isolate",
     "a\xe2\x81\xa6"
     "b",
     "a?b"},
    {"the replacement character itself",
     "a\xef\xbf\xbd"
     "b",
     "a\xef\xbf\xbd"
     "b"},
};

TEST(TerminalText, ShowsPrintableUtf8AndNothingThatSteersTheTerminal)
{
    // The row's name labels a failure, and the remaining rows still run.
    for (const TextCase &c : kCases)
        EXPECT_EQ(TerminalText(c.from), c.shown) << c.name;
}

}  // namespace
