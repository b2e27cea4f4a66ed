// The device error numbers as the docs and the public header's contracts
// state them, against the list of tolvex_codes.h: the table of
// docs/device-status.md holds every entry with its name and meaning and
// nothing else, and where a contract gives a number it is the one of the name
// it follows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "Tolvex.h"

namespace {

struct Listed {
    int64_t value;
    std::string meaning;
};

// Every name of the three public lists.
std::map<std::string, Listed> PublicNames()
{
    std::map<std::string, Listed> names;
#define TOLVEX_TEST_NAME(name, value, meaning) \
    names[#name] = {static_cast<int64_t>(value), meaning};
    TOLVEX_RESULT_MAP(TOLVEX_TEST_NAME)
    TOLVEX_DEVICE_ERROR_MAP(TOLVEX_TEST_NAME)
    TOLVEX_UPLOAD_MAP(TOLVEX_TEST_NAME)
#undef TOLVEX_TEST_NAME
    return names;
}

std::map<std::string, Listed> DeviceErrors()
{
    std::map<std::string, Listed> errors;
#define TOLVEX_TEST_NAME(name, value, meaning) errors[#name] = {value, meaning};
    TOLVEX_DEVICE_ERROR_MAP(TOLVEX_TEST_NAME)
#undef TOLVEX_TEST_NAME
    return errors;
}

std::string SourceFile(const std::string &path)
{
    std::ifstream in(std::string(QUARTO_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct DocsRow {
    std::string name;
    std::string meaning;
};

// The rows of the table under "### The device error numbers", by number.
std::map<int64_t, DocsRow> DocsTable(const std::string &docs)
{
    std::map<int64_t, DocsRow> rows;
    const size_t heading = docs.find("### The device error numbers");
    if (heading == std::string::npos)
        return rows;
    std::istringstream lines(docs.substr(heading));
    const std::regex row(R"(^\| (\d+) \| `(\w+)` \| (.*) \|$)");
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        std::smatch match;
        if (line == "| Number | Name | Meaning |" || line == "|---|---|---|")
            continue;
        EXPECT_TRUE(std::regex_match(line, match, row)) << "not a row: " << line;
        if (match.empty())
            continue;
        const int64_t number = std::stoll(match[1]);
        EXPECT_EQ(rows.count(number), 0u) << number << " twice in the docs table";
        rows[number] = {match[2], match[3]};
    }
    return rows;
}

TEST(TolvexCodesDocs, TheDocsTableHoldsTheListExactly)
{
    const std::map<int64_t, DocsRow> rows = DocsTable(SourceFile("docs/device-status.md"));
    ASSERT_FALSE(rows.empty()) << "no table of device error numbers in docs/device-status.md";
    const std::map<std::string, Listed> errors = DeviceErrors();
    for (const auto &[name, listed] : errors) {
        const auto row = rows.find(listed.value);
        if (row == rows.end()) {
            ADD_FAILURE() << name << " (" << listed.value << ") is not in the docs table";
            continue;
        }
        EXPECT_EQ(row->second.name, name) << listed.value;
        EXPECT_EQ(row->second.meaning, listed.meaning) << name;
    }
    for (const auto &[number, row] : rows) {
        const auto listed = errors.find(row.name);
        EXPECT_TRUE(listed != errors.end() && listed->second.value == number)
            << "the docs table's " << number << " " << row.name << " is not in the list";
    }
}

TEST(TolvexCodesDocs, ContractsNameOnlyListedCodesWithTheirNumbers)
{
    const std::map<std::string, Listed> names = PublicNames();
    const std::regex mention(R"(\bTOLVEX_(?:ERR|UPLOAD|S|E)_\w+|\bTOLVEX_CANCELLED\b)");
    const std::regex numbered(R"(\b(TOLVEX_\w+) \((0x[0-9a-fA-F]+|\d+)\))");
    for (const char *header : {"include/Tolvex.h", "include/tolvex_codes.h"}) {
        SCOPED_TRACE(header);
        const std::string text = SourceFile(header);
        ASSERT_FALSE(text.empty());
        std::string unknown;
        for (std::sregex_iterator it(text.begin(), text.end(), mention), end; it != end; ++it)
            if (names.count(it->str()) == 0 && !EndsWith(it->str(), "_MAP"))
                unknown += " " + it->str();
        EXPECT_EQ(unknown, "") << "names that are in no list";
        for (std::sregex_iterator it(text.begin(), text.end(), numbered), end; it != end; ++it) {
            const std::string name = (*it)[1];
            const auto listed = names.find(name);
            if (listed == names.end())
                continue;
            const int64_t stated = std::stoll((*it)[2], nullptr, 0);
            // The HRESULTs are stated as their unsigned 32-bit value.
            EXPECT_EQ(static_cast<uint32_t>(stated), static_cast<uint32_t>(listed->second.value))
                << it->str();
        }
    }
}

TEST(TolvexCodesDocs, TolvexHGivesNoDeviceErrorNumberBare)
{
    // A number of the device error list may stand in a contract only in
    // parentheses after its name ("TOLVEX_ERR_NOT_PASSED_ON (10007)").
    const std::string text = SourceFile("include/Tolvex.h");
    for (const auto &[name, listed] : DeviceErrors()) {
        if (listed.value < 10000)
            continue;  // 2, 3 and 1024 are also counts, sizes and values
        const std::string number = std::to_string(listed.value);
        const std::string allowed = name + " (" + number + ")";
        for (size_t at = text.find(number); at != std::string::npos;
             at = text.find(number, at + 1)) {
            const size_t after = at + number.size();
            if ((at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) ||
                (after < text.size() && std::isdigit(static_cast<unsigned char>(text[after]))))
                continue;  // part of a longer number
            const size_t start = at >= name.size() + 2 ? at - name.size() - 2 : 0;
            EXPECT_EQ(text.compare(start, allowed.size(), allowed), 0)
                << number << " stands bare in Tolvex.h, not as " << allowed;
        }
    }
}

}  // namespace
