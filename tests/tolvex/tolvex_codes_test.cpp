// The public lists of tolvex_codes.h against the values the library works
// with: the results are the platform's HRESULTs and the transport's cancelled
// status, each list holds every name and every number once, and every
// command code the operations name selects a row of the command tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Tolvex.h"
#include "command_table.h"
#include "host/win32.h"
#include "wirelink.h"

// The library returns the platform's S_OK, S_FALSE, E_FAIL and E_INVALIDARG
// (from the system headers on Windows) and hands up the transport's 2.
static_assert(TOLVEX_S_OK == S_OK, "TOLVEX_S_OK is S_OK");
static_assert(TOLVEX_S_FALSE == S_FALSE, "TOLVEX_S_FALSE is S_FALSE");
static_assert(TOLVEX_E_FAIL == E_FAIL, "TOLVEX_E_FAIL is E_FAIL");
static_assert(TOLVEX_E_INVALIDARG == E_INVALIDARG, "TOLVEX_E_INVALIDARG is E_INVALIDARG");
static_assert(TOLVEX_CANCELLED == WL_CANCELLED, "TOLVEX_CANCELLED is the transport's 2");

namespace {

struct Entry {
    std::string name;
    int64_t value;
    std::string meaning;
};

#define TOLVEX_TEST_ENTRY(name, value, meaning) {#name, static_cast<int64_t>(value), meaning},
const std::vector<Entry> kResults = {TOLVEX_RESULT_MAP(TOLVEX_TEST_ENTRY)};
const std::vector<Entry> kDeviceErrors = {TOLVEX_DEVICE_ERROR_MAP(TOLVEX_TEST_ENTRY)};
const std::vector<Entry> kUploadKinds = {TOLVEX_UPLOAD_MAP(TOLVEX_TEST_ENTRY)};
#undef TOLVEX_TEST_ENTRY

struct List {
    const char *title;
    const std::vector<Entry> *entries;
    const char *prefix;
};

const List kLists[] = {
    {"results", &kResults, "TOLVEX_"},
    {"device errors", &kDeviceErrors, "TOLVEX_ERR_"},
    {"upload kinds", &kUploadKinds, "TOLVEX_UPLOAD_"},
};

TEST(TolvexCodes, EachListHoldsEveryNameAndNumberOnceWithAMeaning)
{
    for (const List &list : kLists) {
        SCOPED_TRACE(list.title);
        std::map<std::string, int> names;
        std::map<int64_t, std::string> values;
        for (const Entry &entry : *list.entries) {
            EXPECT_EQ(entry.name.rfind(list.prefix, 0), 0u) << entry.name;
            EXPECT_EQ(++names[entry.name], 1) << entry.name << " twice";
            const auto [at, fresh] = values.emplace(entry.value, entry.name);
            EXPECT_TRUE(fresh) << entry.name << " has the number of " << at->second;
            EXPECT_FALSE(entry.meaning.empty()) << entry.name;
            // The docs table takes the meaning as it is.
            EXPECT_EQ(entry.meaning.find('|'), std::string::npos) << entry.name;
        }
    }
}

TEST(TolvexCodes, DeviceErrorNumbersAreNeverTheEmptyStack)
{
    // 0 is what an empty error stack leaves; it is passed on by no list.
    for (const Entry &entry : kDeviceErrors)
        EXPECT_GT(entry.value, 0) << entry.name;
}

// The record numbers as the device knows them, spelled out here on their own
// so that the tests that name the kinds check the wire bytes they stand for.
TEST(TolvexCodes, UploadKindsAreTheDevicesRecordNumbers)
{
    const struct {
        tolvex_upload_kind kind;
        int32_t number;
    } cases[] = {
        {TOLVEX_UPLOAD_DOCUMENT_INFO, 256},         {TOLVEX_UPLOAD_BOX_INFO, 257},
        {TOLVEX_UPLOAD_DEVICE_CAPABILITY, 258},     {TOLVEX_UPLOAD_DEVICE_INFO, 259},
        {TOLVEX_UPLOAD_DOCUMENT_INFO_COUNTED, 260}, {TOLVEX_UPLOAD_CHALLENGE, 261},
        {TOLVEX_UPLOAD_DEVICE_INFO2, 264},          {TOLVEX_UPLOAD_SCAN_IMAGE_INFO, 265},
    };
    ASSERT_EQ(std::size(cases), kUploadKinds.size());
    for (const auto &c : cases)
        EXPECT_EQ(static_cast<int32_t>(c.kind), c.number);
}

TEST(TolvexCodes, EveryNamedCommandCodeSelectsARow)
{
#define TOLVEX_TEST_CODE(name, code) {#name, code},
    const std::map<std::string, uint32_t> codes = {TOLVEX_COMMAND_CODE_MAP(TOLVEX_TEST_CODE)};
#undef TOLVEX_TEST_CODE
    for (const auto &[name, code] : codes)
        EXPECT_NE(SD_FindCommandRow(code), nullptr) << name << " = " << code;
}

}  // namespace
