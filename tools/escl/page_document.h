// One scanned page as one eSCL document: the device's rows go to the page
// spool as they arrive and, once the page is whole, top row first through
// the tool's page writer (tools/tolvex/image_writer.h) into a file of the
// job's folder, which the gateway then streams to the client. Memory stays
// at a row and the encoder's buffers whatever the page size.
#ifndef QUARTO_ESCL_PAGE_DOCUMENT_H
#define QUARTO_ESCL_PAGE_DOCUMENT_H

#include <cstdint>
#include <memory>
#include <string>

#include "escl_document.h"
#include "image_writer.h"
#include "page_spool.h"

struct PageShape {
    uint32_t pixelsPerLine = 0;
    uint32_t bytesPerLine = 0;
    uint32_t lines = 0;
    EsclColour colour = EsclColour::Color;
    int resolution = 0;
};

class PageDocument {
public:
    // Creates the document's file at path (replacing what is there) and a
    // spool for the page's rows in folder. False with *problem when either
    // cannot be made or the format is not in this build.
    bool Begin(EsclFormat format, const std::string &path, const PageShape &shape,
               const std::string &folder, std::string *problem);

    // Where the device's bytes go.
    PageSpool &spool() { return spool_; }

    // Encodes the spooled page into the file and closes it. False with
    // *problem when the page is not whole or the encoder failed.
    bool Finish(std::string *problem);

private:
    std::unique_ptr<ImageWriter> writer_;
    PageSpool spool_;
    PageShape shape_;
};

#endif
