/*
 * Defines the library's shared log writer and sets it up.
 */
#include "ravel_module.h"

const char kRavelModuleName[] = "Ravel.dll";

CLogwriter m_Log;

void RavelConfigureLog()
{
    m_Log.Create("Ravel.txt", "a", "Ravel");
}
