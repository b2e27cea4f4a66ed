// Fuzzes the registry file reader with arbitrary file bytes, for both roots.
//
// Beyond memory safety it checks what the rest of the registry relies on in
// the document it returns: each key of the root has one section, whose path
// is normalised; a section holds each value name once; the places of its
// lines lie within the file. And a write of the unchanged document changes
// no byte of the file.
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

void CheckDocument(const host::RegistryText &read)
{
    const auto &sections = read.document.sections;
    for (size_t i = 0; i < sections.size(); ++i) {
        const host::RegistrySection &section = sections[i];
        Require(host::NormaliseKeyPath(section.path) == section.path);
        for (const host::RegistryTextLine &line : section.lines)
            Require(line.begin <= line.end && line.end <= read.bytes.size());
        for (size_t j = i + 1; j < sections.size(); ++j)
            Require(!host::SameRegistryName(section.path, sections[j].path));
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
    for (const host::RegistryRoot root :
         {host::RegistryRoot::LocalMachine, host::RegistryRoot::CurrentUser}) {
        const host::RegistryText read =
            host::ReadRegistryText(reinterpret_cast<const char *>(data), size, root);
        CheckDocument(read);
        std::string written;
        if (host::WriteRegistryText(read, read.document, root, &written) == ERROR_SUCCESS)
            Require(written == read.bytes);
    }
    return 0;
}
