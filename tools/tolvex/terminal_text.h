// Text that a device or the network gave us (device names, URLs, UDNs, box
// and document names), made fit for a terminal, so that none of it can move
// the cursor, retitle the window, clear the screen or pass as other output.
// Every printer of such text uses this one function.
#ifndef TOLVEX_CLI_TERMINAL_TEXT_H
#define TOLVEX_CLI_TERMINAL_TEXT_H

#include <string>

// bytes as they may be shown: printable characters of valid UTF-8 are kept,
// of any script; each of the following becomes one '?':
// - a control character: C0 (tabs and line ends too), DEL, C1 (U+0080 to
//   U+009F, as UTF-8), the line and paragraph separators and the
//   bidirectional formatting controls;
// - an escape sequence, ESC with what belongs to it: a control sequence
//   (ESC '[') up to its final byte, a string command (ESC ']', 'P', 'X',
//   '^', '_') up to its terminator (BEL or ESC '\') or the end of the text,
//   any other ESC with its intermediate and final byte;
// - each byte that is not part of a valid UTF-8 sequence (a stray
//   continuation byte, a bad lead byte, an overlong form, an encoded
//   surrogate, a code point beyond U+10FFFF, a sequence cut short).
std::string TerminalText(const std::string &bytes);

#endif
