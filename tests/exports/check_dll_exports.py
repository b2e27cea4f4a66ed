#!/usr/bin/env python3
"""Checks a 32-bit Windows DLL: it exports exactly the functions of its export
list, by undecorated name, imports from nothing but Windows' own DLLs and the
DLLs named with --allow, and imports each DLL named with --require.

usage: check_dll_exports.py OBJDUMP DLL EXPORT_LIST [--allow NAME.dll]...
                            [--require NAME.dll]...

EXPORT_LIST "-" checks the DLL's form and imports alone (a DLL not of ours,
such as OpenSSL's).

A compiler runtime DLL among the imports (libgcc, libstdc++, winpthread) means
the DLL was not linked statically and would not load on a machine without it.
A --require'd DLL not imported (OpenSSL's, say) means a copy of it was linked
in instead.
"""
import argparse
import subprocess
import sys

from check_exports import listed_names

# DLLs that every supported Windows release ships.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "dbghelp.dll", "gdi32.dll", "iphlpapi.dll", "kernel32.dll", "msvcrt.dll",
    "mswsock.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "secur32.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "userenv.dll", "version.dll", "winmm.dll", "ws2_32.dll",
}


def is_system_dll(name):
    return name in SYSTEM_DLLS or name.startswith("api-ms-win-")


def read_pe(objdump, dll):
    """The file format, the exported names and the imported DLLs of dll."""
    out = subprocess.run([objdump, "-p", dll], check=True, capture_output=True,
                         text=True).stdout
    file_format, exports, imports = "", [], []
    in_names = False
    for line in out.splitlines():
        stripped = line.strip()
        if "file format" in line:
            file_format = line.split("file format", 1)[1].strip()
        elif stripped.startswith("DLL Name:"):
            imports.append(stripped.split(":", 1)[1].strip())
        elif stripped == "[Ordinal/Name Pointer] Table":
            in_names = True
        elif in_names:
            # "[   0] SD_Read"; the table ends at the first other line.
            if stripped.startswith("[") and "]" in stripped:
                exports.append(stripped.split("]", 1)[1].strip())
            else:
                in_names = False
    return file_format, exports, imports


def check_dll(objdump, dll, export_list, own_dlls, required=()):
    """Prints what is wrong with dll (or a summary) and returns the exit status."""
    file_format, exports, imports = read_pe(objdump, dll)
    problems = []
    if file_format != "pei-i386":
        problems.append(f"not a 32-bit Windows DLL: {file_format or 'unknown format'}")

    actual = set(exports)
    if export_list != "-":
        expected = listed_names(export_list)
        missing = sorted(expected - actual)
        extra = sorted(actual - expected)
        if missing:
            problems.append("not exported: " + " ".join(missing))
        if extra:
            problems.append("exported but not listed (a decorated name is one): "
                            + " ".join(extra))
    if len(exports) != len(actual):
        problems.append("an export name appears twice")

    allowed = {name.lower() for name in own_dlls} | {name.lower() for name in required}
    foreign = [name for name in imports
               if not is_system_dll(name.lower()) and name.lower() not in allowed]
    if foreign:
        problems.append("imports from DLLs that are neither Windows' nor ours: "
                        + " ".join(foreign))
    imported = {name.lower() for name in imports}
    not_imported = [name for name in required if name.lower() not in imported]
    if not_imported:
        problems.append("does not import (a copy linked in instead?): " + " ".join(not_imported))

    for problem in problems:
        print(problem)
    if problems:
        return 1
    if export_list == "-":
        print(f"{len(actual)} exports; imports: {' '.join(imports)}")
    else:
        print(f"{len(actual)} undecorated exports match {export_list}; "
              f"imports: {' '.join(imports)}")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objdump")
    parser.add_argument("dll")
    parser.add_argument("export_list")
    parser.add_argument("--allow", action="append", default=[],
                        help="a DLL of ours that this one may import from")
    parser.add_argument("--require", action="append", default=[],
                        help="a DLL that this one must import from")
    args = parser.parse_args()
    return check_dll(args.objdump, args.dll, args.export_list, args.allow, args.require)


if __name__ == "__main__":
    sys.exit(main())
