// Changes of a root's file made under its lock: a value or key that a change
// removes loses its lines and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "registry_file.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

using host::RegistryDocument;
using host::RegistryRoot;

// Writes a registry file as plain text, changes its parsed document inside UpdateRegistry and
// compares the whole file with the expected text. The changes delete values and keys, and in two
// rows add something in the same update, which shows where new lines go after a removal. Comparing
// the full text proves both that the removed lines are gone and that comments, broken lines and
// other keys stay where they should.
const char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// before and after hold the full file, so a line lost or a blank line added in any place fails the
// row. change names keys relative to the root: "A" is the key of [HKEY_LOCAL_MACHINE\A].
struct ChangeCase {
    const char *what;
    std::string before;
    std::function<void(RegistryDocument &)> change;
    std::string after;
};

host::RegistryValue Dword(const char *name, unsigned char low)
{
    host::RegistryValue value;
    value.name = name;
    value.type = REG_DWORD;
    // Low byte first, as a REG_DWORD is stored: Dword("z", 3) gives 03 00 00 00, which the file
    // shows as dword:00000003.
    value.data = std::string(1, static_cast<char>(low)) + std::string(3, '\0');
    return value;
}

TEST(RegistryFile, RemovingAValueOrKeyRemovesOnlyItsLines)
{
    // Names match without case, so deleting x also takes "X" from the second section of A, while
    // the comment above the first x stays. Deleting k takes the sections below the [-...] line,
    // with their comments and unreadable lines, and also K\Sub with both lines of its continued
    // value. The K section above the [-...] line is already dead and stays, as does the K of the
    // other root.
    const ChangeCase cases[] = {
        {.what = "a value set in two sections of its key loses both lines",
         .before = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n"
                                         "; about x\n"
                                         "\"x\"=dword:1\n"
                                         "\"y\"=dword:2\n"
                                         "[HKEY_LOCAL_MACHINE\\B]\n"
                                         "[HKEY_LOCAL_MACHINE\\A]\n"
                                         "\"X\"=dword:3\n"),
         .change = [](RegistryDocument &d) { host::DeleteRegistryValue(*d.findSection("A"), "x"); },
         .after = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n"
                                        "; about x\n"
                                        "\"y\"=dword:2\n"
                                        "[HKEY_LOCAL_MACHINE\\B]\n"
                                        "[HKEY_LOCAL_MACHINE\\A]\n")},
        {.what = "a key loses its sections since its deletion, and its subkeys theirs",
         .before = kHeader + std::string("[HKEY_LOCAL_MACHINE\\K]\n"
                                         "\"old\"=dword:1\n"
                                         "[-HKEY_LOCAL_MACHINE\\K]\n"
                                         "[HKEY_LOCAL_MACHINE\\K]\n"
                                         "; about K\n"
                                         "\"a\"=dword:1\n"
                                         "\"Broken\"=dwrd:1\n"
                                         "\"a\"=-\n"
                                         "[HKEY_LOCAL_MACHINE\\K\\Sub]\n"
                                         "\"b\"=hex:01,\\\n"
                                         "  02\n"
                                         "[HKEY_CURRENT_USER\\K]\n"
                                         "\"u\"=dword:1\n"
                                         "[HKEY_LOCAL_MACHINE\\L]\n"
                                         "\"c\"=dword:3\n"),
         .change = [](RegistryDocument &d) { d.deleteKey("k"); },
         .after = kHeader + std::string("[HKEY_LOCAL_MACHINE\\K]\n"
                                        "\"old\"=dword:1\n"
                                        "[-HKEY_LOCAL_MACHINE\\K]\n"
                                        "[HKEY_CURRENT_USER\\K]\n"
                                        "\"u\"=dword:1\n"
                                        "[HKEY_LOCAL_MACHINE\\L]\n"
                                        "\"c\"=dword:3\n")},
        {.what = "a new value takes the place of the removed last line of its section",
         .before = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n"
                                         "\"x\"=dword:1\n"
                                         "\"y\"=dword:2\n"
                                         "\n"
                                         "[HKEY_LOCAL_MACHINE\\B]\n"),
         .change =
             [](RegistryDocument &d) {
                 // The section is looked up anew for each call instead of being kept across the
                 // deletion. The line for z goes where y stood, before the blank line that parts
                 // the two sections.
                 host::DeleteRegistryValue(*d.findSection("A"), "y");
                 host::SetRegistryValue(*d.findSection("A"), Dword("z", 3));
             },
         .after = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n"
                                        "\"x\"=dword:1\n"
                                        "\"z\"=dword:00000003\n"
                                        "\n"
                                        "[HKEY_LOCAL_MACHINE\\B]\n")},
        {.what = "the last line without a line end",
         .before = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:1\n\"y\"=dword:2"),
         .change = [](RegistryDocument &d) { host::DeleteRegistryValue(*d.findSection("A"), "y"); },
         .after = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:1\n")},
        {.what = "a key deleted and made again in one change",
         .before = kHeader + std::string("[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:1\n; end\n"),
         .change =
             [](RegistryDocument &d) {
                 // The deletion takes the comment at the end of the section too. The new section
                 // brings a blank line of its own, so two of them follow the header: the header's
                 // and this one.
                 d.deleteKey("A");
                 host::SetRegistryValue(d.createKey("A"), Dword("y", 2));
             },
         .after = kHeader + std::string("\n[HKEY_LOCAL_MACHINE\\A]\n\"y\"=dword:00000002\n")},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new folder, so none starts from the file that another row left.
        ScratchDir dir;
        TestRegistry registry(dir);
        // Writing the text directly lets a row hold comments, broken lines and a last line without
        // a line end.
        WriteTextFile(registry.machineFile(), c.before);
        ASSERT_EQ(host::UpdateRegistry(RegistryRoot::LocalMachine,
                                       [&](RegistryDocument &document) -> LONG {
                                           c.change(document);
                                           return ERROR_SUCCESS;
                                       }),
                  ERROR_SUCCESS);
        // Read after UpdateRegistry has returned, so this sees what reached the file and not the
        // document in memory. A mismatch is reported and the next row still runs.
        EXPECT_EQ(ReadTextFile(registry.machineFile()), c.after);
    }
}

}  // namespace
