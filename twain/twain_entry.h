// The process's data source, for the platform's DS_Entry export: it passes
// every triplet to DsEntry, which hands it to the data source installed with
// SetProcessDataSource. A process loads a data source once, and the manager
// calls it from one thread.
#ifndef QUARTO_TWAIN_ENTRY_H
#define QUARTO_TWAIN_ENTRY_H

#include "twain_source.h"
#include "twain_types.h"

// Installs source (null: none); it stays the caller's.
void SetProcessDataSource(DataSource *source);

// DataSource::Entry of the installed source; TWRC_FAILURE when none is.
TW_UINT16 DsEntry(TW_IDENTITY *origin, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                  TW_MEMREF data);

#endif
