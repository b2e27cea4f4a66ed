; The Quarto SDK's Windows installer (makensis; scripts/windows/installer.sh
; defines the symbols below and writes the two file lists).
;
;   VERSION          the SDK's version
;   OUTFILE          the installer to write
;   INSTALL_FILES    an include file of SetOutPath and File lines: the SDK
;   UNINSTALL_FILES  an include file of Delete and RMDir lines: the same files
;   COMPRESSOR       optional: the SetCompressor arguments (default /SOLID lzma)
;
; It installs the SDK's files below the install folder (the library's
; configuration file at <install folder>\Impl\conf\Tolvex.conf among them) and
; writes the folder as the "V2_0" value of HKLM\SOFTWARE\NORDVALE\Quarto_SDK,
; where the library looks for it. The uninstaller removes those files, the
; folders that are then empty, the "V2_0" value while it still names this
; folder, and the key only when no other value (the log switches, say) is in
; it. Silent use: Setup.exe /S /D=C:\Folder, Uninstall.exe /S.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
; The smallest installer; a test may ask for zlib, which is quicker to make.
!ifndef COMPRESSOR
  !define COMPRESSOR "/SOLID lzma"
!endif
SetCompressor ${COMPRESSOR}

!define PRODUCT "Quarto SDK"
!define SDK_KEY "SOFTWARE\NORDVALE\Quarto_SDK"
!define VENDOR_KEY "SOFTWARE\NORDVALE"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarto_SDK"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Quarto"
; The folder of an earlier install is offered again (from its Apps and
; Features entry: "V2_0" may name a build tree set by hand).
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "SDK"
  !include "${INSTALL_FILES}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${SDK_KEY}" "V2_0" "$INSTDIR"
  ; Apps and Features lists the SDK with its uninstaller.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "NORDVALE"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; The value is ours while it names this folder; another install may have
  ; written its own since.
  ReadRegStr $0 HKLM "${SDK_KEY}" "V2_0"
  StrCmp $0 "$INSTDIR" 0 +2
    DeleteRegValue HKLM "${SDK_KEY}" "V2_0"
  ; The user's own values (log switches) keep the key.
  DeleteRegKey /ifempty HKLM "${SDK_KEY}"
  DeleteRegKey /ifempty HKLM "${VENDOR_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !include "${UNINSTALL_FILES}"
  ; The uninstaller goes last: its going says that the rest is done.
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
