#!/usr/bin/env python3
"""The form check over small sources: the one form passes, each other way of
writing an export is named."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_export_form import main  # noqa: E402

ONE_FORM = '''#include "x.h"
// A comment's "quote" and { brace } do not count.
extern "C" int32_t X_CALL SD_Do(uint32_t *pError,
                                const char *text)
{
    const auto body = [&]() -> int32_t { return Work("}", pError, text); };
    return GuardBoundary(m_Log, kModule, __func__, E_FAIL, body);
}
'''

CASES = [
    # (name, source, --unguarded, result, part of the report)
    ("OneForm", ONE_FORM, False, 0, "1 exports"),
    ("VoidForm", 'extern "C" void SD_Do(void)\n{\n    const auto body = [&] { Work(); };\n'
     '    GuardBoundaryVoid(m_Log, kModule, __func__, body);\n}\n', False, 0, "1 exports"),
    ("CallsAndDeclarationsAreNoDefinitions",
     'extern "C" int32_t SD_Do(void);\n' + ONE_FORM + 'void Other() { if (SD_Do() == 0) {} }\n',
     False, 0, "1 exports"),
    ("NotExternC", ONE_FORM.replace('extern "C" ', ""), False, 1, 'not defined extern "C"'),
    ("InAnExternCBlock", 'extern "C" {\n' + ONE_FORM.replace('extern "C" ', "") + "}\n",
     False, 1, 'not defined extern "C"'),
    ("NameTypedByHand", ONE_FORM.replace("__func__", '"SD_Do()"'), False, 1,
     'as "SD_Do()", not __func__'),
    ("BodyInline", ONE_FORM.replace("E_FAIL, body)", "E_FAIL, [&] { return 0; })"), False, 1,
     "body inline"),
    ("Unguarded", 'extern "C" int32_t SD_Do(void)\n{\n    return 0;\n}\n', False, 1,
     "does not run its body through GuardBoundary"),
    ("UnguardedWhereAllowed", 'extern "C" int32_t SD_Do(void)\n{\n    return 0;\n}\n', True, 0,
     "1 exports"),
    ("Missing", "int32_t SD_Other(void)\n{\n    return 0;\n}\n", False, 1, "defined 0 times"),
    ("Twice", ONE_FORM + ONE_FORM, False, 1, "defined 2 times"),
]


class ExportFormTest(unittest.TestCase):
    def test_cases(self):
        for name, source, unguarded, result, report in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                export_list = os.path.join(folder, "x.exports")
                with open(export_list, "w", encoding="utf-8") as listing:
                    listing.write("# The exports.\nSD_Do 4\n")
                with open(os.path.join(folder, "x.cpp"), "w", encoding="utf-8") as code:
                    code.write(source)
                arguments = (["--unguarded"] if unguarded else []) + [export_list, folder]
                output = io.StringIO()
                with contextlib.redirect_stdout(output):
                    got = main(arguments)
                self.assertEqual(got, result, output.getvalue())
                self.assertIn(report, output.getvalue())


if __name__ == "__main__":
    unittest.main()
