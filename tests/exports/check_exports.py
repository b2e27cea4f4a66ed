#!/usr/bin/env python3
"""Checks that a shared library exports exactly the functions of its export list.

usage: check_exports.py LIBRARY EXPORT_LIST

A Windows DLL (from the cross-build) is checked as check_dll_exports.py does.
"""
import os
import subprocess
import sys


def listed_names(path):
    names = set()
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].strip()
            if line:
                names.add(line.split()[0])
    return names


def exported_functions(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library],
                         check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        # Text symbols only; the version-script node itself shows as 'A'.
        if len(fields) == 3 and fields[1] in ("T", "W", "i"):
            names.add(fields[2].split("@")[0])
    return names


def is_windows_dll(library):
    with open(library, "rb") as image:
        return image.read(2) == b"MZ"


def check_windows_dll(library, export_list):
    """A cross-built DLL gets the Windows check, with the DLLs beside it as ours."""
    from check_dll_exports import check_dll
    folder = os.path.dirname(os.path.abspath(library))
    own_dlls = [name for name in os.listdir(folder) if name.lower().endswith(".dll")]
    objdump = os.environ.get("OBJDUMP", "i686-w64-mingw32-objdump")
    return check_dll(objdump, library, export_list, own_dlls)


def main():
    library, export_list = sys.argv[1], sys.argv[2]
    if is_windows_dll(library):
        return check_windows_dll(library, export_list)
    expected = listed_names(export_list)
    actual = exported_functions(library)
    missing = sorted(expected - actual)
    extra = sorted(actual - expected)
    if missing:
        print("not exported:", " ".join(missing))
    if extra:
        print("exported but not listed:", " ".join(extra))
    if missing or extra:
        return 1
    print(f"{len(actual)} exports match {export_list}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
