// Fuzzes the registry file reader with arbitrary file bytes, for both roots.
//
// Beyond memory safety it checks what the rest of the registry relies on in
// the document it returns: each key of the root has one section, whose path
// is normalised; a section holds each value name once; sections of other
// roots carry their text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "registry_text.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

void CheckDocument(const host::RegistryDocument &document)
{
    const auto &sections = document.sections;
    for (size_t i = 0; i < sections.size(); ++i) {
        const host::RegistrySection &section = sections[i];
        if (section.foreign) {
            Require(section.values.empty() && !section.foreignText.empty());
            continue;
        }
        Require(host::NormaliseKeyPath(section.path) == section.path);
        for (size_t j = i + 1; j < sections.size(); ++j)
            Require(sections[j].foreign || !host::SameRegistryName(section.path, sections[j].path));
        for (size_t v = 0; v < section.values.size(); ++v) {
            const host::RegistryValue &value = section.values[v];
            for (size_t w = v + 1; w < section.values.size(); ++w)
                Require(!host::SameRegistryName(value.name, section.values[w].name));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    CheckDocument(host::ParseRegistryText(bytes, host::RegistryRoot::LocalMachine));
    CheckDocument(host::ParseRegistryText(bytes, host::RegistryRoot::CurrentUser));
    return 0;
}
