/*
 * Gives a log writer that starts disabled and whose Create changes nothing.
 */
#include "Logwriter.h"
const char PREFIX[] = "[Quarto SDK] ";
CLogwriter::CLogwriter() : m_File(nullptr), m_Mode{}, m_FileName{}, m_Enabled(0) {}
CLogwriter::~CLogwriter() {}
void CLogwriter::Create(const char *, const char *, const char *) {}
