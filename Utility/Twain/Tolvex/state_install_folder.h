// The install folder that the library's own location implies, for the load
// step when the registry names none: a build tree keeps the configuration
// file in its "quarto" folder, an installation in "share/quarto" (Windows:
// the prefix). Only paths derived from the library's own file are tried,
// never the current folder or a search path.
#ifndef TOLVEX_STATE_INSTALL_FOLDER_H
#define TOLVEX_STATE_INSTALL_FOLDER_H

#include <string>
#include <vector>

// The folders to try for a library at libraryFile (a full path), in order:
// the build tree's install folder, then the installation's, each as a
// normalised path below the library's folder. Empty for a path without a
// folder.
std::vector<std::string> OwnInstallFolderCandidates(const std::string &libraryFile);

// The first of candidates whose "Impl/conf/Tolvex.conf" opens for reading
// and whose path with kConfFileSuffix fits kConfFileNameSize; "" when none
// does.
std::string FirstInstallFolderWithConfFile(const std::vector<std::string> &candidates);

// FirstInstallFolderWithConfFile over the candidates of the file this
// library was loaded from (the program's, for a test that links the core);
// "" when the system cannot name it.
std::string FindOwnInstallFolder();

// What the load step calls for the folder when the registry names none:
// FindOwnInstallFolder unless a test has put another finder in its place.
// Returns the finder that was in place.
using InstallFolderFinder = std::string (*)();
InstallFolderFinder SetInstallFolderFinder(InstallFolderFinder finder);
std::string FindInstallFolderForLoadStep();

#endif
