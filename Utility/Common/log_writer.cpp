// The log writer: stores where the log goes and writes one line per call.
#include "log_writer.h"

#include <cstdarg>
#include <string>

#include "host/file_stream.h"
#include "utility.h"

const char PREFIX[] = "[Quarto SDK] ";

namespace {

// Copies at most capacity - 1 characters of source (null: none) and a NUL.
void CopyCut(char *target, size_t capacity, const char *source)
{
    size_t used = 0;
    if (source != nullptr)
        for (; used + 1 < capacity && source[used] != '\0'; ++used)
            target[used] = source[used];
    target[used] = '\0';
}

bool IsEmpty(const char *text)
{
    return text == nullptr || text[0] == '\0';
}

// One log line in a fixed buffer of 1024 bytes. Text that does not fit is
// dropped, so the buffer always holds at most 1023 characters and a NUL.
class LineBuffer {
public:
    void append(const char *text)
    {
        while (used_ + 1 < sizeof text_ && *text != '\0')
            text_[used_++] = *text++;
        text_[used_] = '\0';
    }

    void appendFormatted(const char *format, va_list args)
    {
        const size_t room = sizeof text_ - used_;
        const int wanted = std::vsnprintf(text_ + used_, room, format, args);
        if (wanted < 0) {
            text_[used_] = '\0';  // an encoding error: keep what came before
            return;
        }
        used_ += static_cast<size_t>(wanted) < room ? static_cast<size_t>(wanted) : room - 1;
    }

    const char *text() const { return text_; }
    size_t size() const { return used_; }

private:
    char text_[1024] = {};
    size_t used_ = 0;
};

}  // namespace

CLogwriter::CLogwriter(const char *inFileName, const char *inOption, const char *inTargetFileName)
    : CLogwriter()
{
    Create(inFileName, inOption, inTargetFileName);
}

void CLogwriter::Create(const char *inFileName, const char *inOption, const char *inTargetFileName)
{
    CopyCut(m_FileName, sizeof m_FileName, inFileName);
    CopyCut(m_Mode, sizeof m_Mode, inOption);
    m_Enabled = FindLogFlag(inTargetFileName);
}

int CLogwriter::OpenLog(const char *fileName, const char *mode)
{
    if (m_Enabled == 0 || IsEmpty(fileName) || IsEmpty(mode))
        return 0;
    CloseLog();
    // Only a regular file of that name: a symbolic link, a FIFO or a device
    // there is left alone, and the line is dropped.
    m_File = HostOpenLogStream(fileName, mode);
    return m_File != nullptr ? 1 : 0;
}

void CLogwriter::CloseLog()
{
    if (m_File != nullptr) {
        std::fclose(m_File);
        m_File = nullptr;
    }
}

int CLogwriter::WriteLog(const char *module, const char *caller, const char *callee,
                         const char *format, ...)
{
    if (OpenLog(m_FileName, m_Mode) == 0)
        return 0;

    int result = 0;
    va_list args;
    va_start(args, format);
    try {
        LocalTime now{};
        CUtility::getLocalTime(&now);
        const std::string stamp =
            CUtility::MakeDateTime(now.year, now.month, now.day, now.hour, now.minute, now.sec);

        LineBuffer line;
        line.append(PREFIX);
        line.append(stamp.c_str());
        line.append(" ");
        if (IsEmpty(module)) {
            line.append(" ");
        } else {
            line.append("(");
            line.append(module);
            line.append(") ");
        }
        for (const char *name : {caller, callee}) {
            if (!IsEmpty(name))
                line.append(name);
            line.append(" ");
        }
        if (IsEmpty(format))
            line.append(" ");  // the arguments are not looked at
        else
            line.appendFormatted(format, args);

        // The buffered stream hands line and line feed to the file in one
        // append when it is flushed, so concurrent writers do not interleave.
        const bool written = std::fwrite(line.text(), 1, line.size(), m_File) == line.size() &&
                             std::fputc('\n', m_File) != EOF && std::fflush(m_File) == 0;
        result = written ? 1 : 0;
    } catch (...) {
        result = 0;
    }
    va_end(args);
    CloseLog();
    return result;
}
