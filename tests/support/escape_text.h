// ESC and text: the wire form of a sequence written as ESC *s25E in the docs.
// The one Esc() of the tests.
#ifndef QUARTO_TEST_ESCAPE_TEXT_H
#define QUARTO_TEST_ESCAPE_TEXT_H

#include <string>

inline std::string Esc(const std::string &text)
{
    return std::string(1, '\x1b') + text;
}

#endif
