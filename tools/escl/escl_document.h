// What the eSCL documents share: their two XML namespaces, the version we
// speak, and the sizes, modes and formats both sides name.
#ifndef QUARTO_ESCL_DOCUMENT_H
#define QUARTO_ESCL_DOCUMENT_H

#include <string>

constexpr char kEsclNamespace[] = "http://schemas.hp.com/imaging/escl/2011/05/03";
constexpr char kPwgNamespace[] = "http://www.pwg.org/schemas/2010/12/sm";
constexpr char kEsclVersion[] = "2.63";

// eSCL measures regions in 300ths of an inch, the device's own unit.
constexpr int kUnitsPerInch = 300;

enum class EsclColour { Lineart, Gray, Color };
enum class EsclSource { Platen, Feeder };
enum class EsclFormat { Pdf, Jpeg, Png };

// "BlackAndWhite1", "Grayscale8", "RGB24".
const char *EsclColourName(EsclColour colour);
// "Platen", "Feeder".
const char *EsclSourceName(EsclSource source);
// "application/pdf", "image/jpeg", "image/png".
const char *EsclFormatMime(EsclFormat format);

// The inverse of each name; false when text names none.
bool EsclColourFromName(const std::string &text, EsclColour *colour);
bool EsclSourceFromName(const std::string &text, EsclSource *source);
bool EsclFormatFromMime(const std::string &text, EsclFormat *format);

#endif
