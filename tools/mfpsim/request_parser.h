// What the library sent, read back from the bytes of one frame. The device's
// own view of the command tables: every sequence is matched against the
// templates of SCL and XSCL (command_table.h), never spelled here.
// Pure functions over untrusted bytes; safe on any thread.
#ifndef MFPSIM_REQUEST_PARSER_H
#define MFPSIM_REQUEST_PARSER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mfpsim {

enum class RequestType {
    Command,   // ESC and a command template, with its numbers and counted bytes
    Inquiry,   // ESC "*s" and an inquiry template, ended by a kind letter
    Upload,    // ESC "*s" kind [":" argument] "U" (SCL row 4)
    Unparsed,  // anything else: answered with a reply that breaks the grammar
};

struct Request {
    RequestType type = RequestType::Unparsed;
    uint32_t code = 0;                // Command, Inquiry: the row's code; Upload: 4
    char kind = 0;                    // Inquiry: the letter that ends it ('E', 'C', 'R', 'L', 'H')
    std::optional<int32_t> value;     // Command: the number in place of '#'
    std::optional<int32_t> endValue;  // Command: the number in place of '$'
    std::string data;                 // Command: the password or data bytes behind it
    int32_t uploadKind = 0;           // Upload: the record asked for
    std::optional<int32_t> uploadArgument;  // Upload: the number after ':' (active jobs)
    // Inquiry, Upload: the text between ESC "*s" and the final letter, which a
    // reply echoes before its reply letter.
    std::string echo;
    std::string problem;  // Unparsed: what did not fit, for the simulator's log
};

// Reads one frame's payload (length bytes; may hold any byte values). Never
// reads outside [bytes, bytes + length). A payload that matches several rows
// that share a template resolves to the code the library's operations use
// (see PreferredOf in the source). Commands whose count of trailing bytes
// differs from the bytes that follow are Unparsed.
Request ParseRequest(const uint8_t *bytes, size_t length);

// The text of code's inquiry template with each 'R' replaced by kind (what
// the library's inquiry carries after ESC "*s"); empty when the code has no
// inquiry template.
std::string InquiryText(uint32_t code, char kind);

}  // namespace mfpsim

#endif
