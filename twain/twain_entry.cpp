// The process's data source.
#include "twain_entry.h"

#include <atomic>

namespace {

// Keeps the installed data source in one atomic pointer, which DsEntry reads once per call, so its
// null test and its call see the same source.
std::atomic<DataSource *> processSource{nullptr};

}  // namespace

void SetProcessDataSource(DataSource *source)
{
    processSource = source;
}

TW_UINT16 DsEntry(TW_IDENTITY *origin, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                  TW_MEMREF data)
{
    DataSource *source = processSource;
    if (source == nullptr)
        return TWRC_FAILURE;
    return source->Entry(origin, group, dataType, message, data);
}
