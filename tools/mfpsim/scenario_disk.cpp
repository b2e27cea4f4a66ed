// The disk section of the scenario: the boxes, their stored documents, and
// the active jobs.
#include <limits>
#include <set>

#include "scenario_sections.h"

namespace mfpsim {
namespace {

// Also the upper limit for box numbers, which are stored unsigned but kept within the positive
// signed range.
constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

// The limit is exclusive and counts bytes, not characters: a room of 52 accepts up to 51 bytes,
// and a UTF-8 letter of two bytes uses two of them. A longer name is an error and is not
// shortened.
std::string ReadName(const json &value, const std::string &where, size_t room)
{
    std::string name = ReadString(value, where);
    if (name.size() >= room)
        Fail(where, "at most " + std::to_string(room - 1) + " bytes");
    return name;
}

// Only the ID is required; a field left out keeps the default of StoredDocument. The limit of
// 32767 on pages, width and height is the largest signed 16-bit value.
StoredDocument ReadDocument(const json &value, const std::string &where)
{
    CheckKeys(value, where,
              {"id", "pages", "name", "width", "height", "bits_per_pixel", "resolution", "locked"});
    StoredDocument document;
    if (!value.contains("id"))
        Fail(where, "\"id\" must name the document");
    document.id = ReadInt32(value["id"], where + ".id");
    if (value.contains("pages"))
        document.pages =
            static_cast<int32_t>(ReadInteger(value["pages"], where + ".pages", 1, 32767));
    if (value.contains("name"))
        document.name = ReadName(value["name"], where + ".name", 52);
    if (value.contains("width"))
        document.width =
            static_cast<int32_t>(ReadInteger(value["width"], where + ".width", 1, 32767));
    if (value.contains("height"))
        document.height =
            static_cast<int32_t>(ReadInteger(value["height"], where + ".height", 1, 32767));
    if (value.contains("bits_per_pixel")) {
        document.bitsPerPixel = ReadInt32(value["bits_per_pixel"], where + ".bits_per_pixel");
        // ReadInt32 accepts any depth in its range, so the three valid ones are tested separately.
        if (document.bitsPerPixel != 1 && document.bitsPerPixel != 8 && document.bitsPerPixel != 24)
            Fail(where + ".bits_per_pixel", "expected 1, 8 or 24");
    }
    if (value.contains("resolution"))
        document.resolution =
            static_cast<int32_t>(ReadInteger(value["resolution"], where + ".resolution", 1, 1200));
    if (value.contains("locked"))
        document.locked = ReadBool(value["locked"], where + ".locked");
    return document;
}

// Reads one box with its documents. Only the number is required, and the bounds on number and type
// make sure that the narrowing casts lose nothing.
StoredBox ReadBox(const json &value, const std::string &where)
{
    CheckKeys(value, where, {"number", "type", "name", "password", "documents"});
    StoredBox box;
    if (!value.contains("number"))
        Fail(where, "\"number\" must name the box");
    box.number =
        static_cast<uint32_t>(ReadInteger(value["number"], where + ".number", 0, kMaxInt32));
    if (value.contains("type"))
        box.type = static_cast<uint8_t>(ReadInteger(value["type"], where + ".type", 0, 255));
    if (value.contains("name"))
        box.name = ReadName(value["name"], where + ".name", 64);
    if (value.contains("password")) {
        box.password = ReadString(value["password"], where + ".password");
        // A box without a password is expressed by leaving the key out, which keeps the optional
        // empty. Refusing "" leaves just one way to say it.
        if (box.password->empty())
            Fail(where + ".password", "leave it out for a box without a password");
    }
    if (value.contains("documents")) {
        const json &documents = value["documents"];
        if (!documents.is_array())
            Fail(where + ".documents", "expected an array");
        // The set belongs to this box, so two boxes may each hold a document with ID 1, while a
        // second ID 1 in the same box fails.
        std::set<int32_t> ids;
        for (size_t i = 0; i < documents.size(); ++i) {
            const std::string at = where + ".documents[" + std::to_string(i) + "]";
            box.documents.push_back(ReadDocument(documents[i], at));
            // insert reports false in second when the value was already there. The document is in
            // the list by then, but the exception discards the whole box with it.
            if (!ids.insert(box.documents.back().id).second)
                Fail(at + ".id", "another document of the box has this ID");
        }
    }
    return box;
}

}  // namespace

// Fills the disk part of a scenario that is still being built, so a failure halfway leaves nothing
// behind for the caller of ParseScenario.
void ReadDiskSection(const json &doc, Scenario *scenario)
{
    if (!doc.contains("disk"))
        return;
    const json &section = doc["disk"];
    const std::string where = "disk";
    CheckKeys(section, where, {"boxes", "active_jobs"});
    DiskContents &disk = scenario->disk;
    // The presence of the section is what counts: an empty object already enables the disk, with
    // no boxes and no jobs.
    disk.enabled = true;
    if (section.contains("boxes")) {
        const json &boxes = section["boxes"];
        if (!boxes.is_array())
            Fail(where + ".boxes", "expected an array");
        // Box numbers must be unique across the whole disk, so this set lives outside the loop,
        // unlike the document IDs, which are compared per box.
        std::set<uint32_t> numbers;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const std::string at = where + ".boxes[" + std::to_string(i) + "]";
            disk.boxes.push_back(ReadBox(boxes[i], at));
            if (!numbers.insert(disk.boxes.back().number).second)
                Fail(at + ".number", "another box has this number");
        }
    }
    if (section.contains("active_jobs")) {
        const json &jobs = section["active_jobs"];
        if (!jobs.is_array())
            Fail(where + ".active_jobs", "expected an array");
        // Jobs keep the order of the array. Each needs an ID, while page and name fall back to the
        // defaults of ActiveJob; a name may have up to 31 bytes.
        for (size_t i = 0; i < jobs.size(); ++i) {
            const std::string at = where + ".active_jobs[" + std::to_string(i) + "]";
            CheckKeys(jobs[i], at, {"id", "page", "name"});
            ActiveJob job;
            if (!jobs[i].contains("id"))
                Fail(at, "\"id\" must name the job");
            job.id = ReadInt32(jobs[i]["id"], at + ".id");
            if (jobs[i].contains("page"))
                job.page =
                    static_cast<uint16_t>(ReadInteger(jobs[i]["page"], at + ".page", 0, 65535));
            if (jobs[i].contains("name"))
                job.name = ReadName(jobs[i]["name"], at + ".name", 32);
            disk.activeJobs.push_back(job);
        }
    }
}

}  // namespace mfpsim
