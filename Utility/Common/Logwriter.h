// CLogwriter: appends one line per call to a diagnostic log file, when the
// module's switch in the registry is on. The file is opened and closed for
// each line; nothing stays open between calls. Line layout: docs/logging.md.
#ifndef QUARTO_COMMON_LOGWRITER_H
#define QUARTO_COMMON_LOGWRITER_H

#include <cstdint>
#include <cstdio>

// Opens every line.
extern const char PREFIX[];

class CLogwriter {
public:
    // No file, logging off.
    CLogwriter();
    // As the default constructor, then Create.
    CLogwriter(const char *inFileName, const char *inOption, const char *inTargetFileName);
    ~CLogwriter();

    // Stores the file name (at most 255 characters) and open mode (at most 7)
    // and reads the switch for the module value inTargetFileName.
    void Create(const char *inFileName, const char *inOption, const char *inTargetFileName);

    // 1 when logging is on for the module value inTargetFileName: "All" under
    // HKLM\SOFTWARE\NORDVALE\Quarto_SDK decides when present, else the
    // module's own value; absent key or values: 0.
    int FindLogFlag(const char *inTargetFileName);

    // 1 when the file is open, 0 when logging is off or the open failed.
    int OpenLog(const char *fileName, const char *mode);
    void CloseLog();

    // Writes one line: prefix, time stamp, "(module) ", caller, callee and the
    // printf-style message; each text may be null. A line longer than the
    // 1024-byte line buffer is cut at the buffer. 1 when a line was written.
    int WriteLog(const char *module, const char *caller, const char *callee,
                 const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;

    // Renders size bytes (at most 126 when size is 128 or more) as lowercase
    // hex into buffer, which holds at least 2 * size + 1 bytes; *length
    // receives the text length. 0 when pData or buffer is null or size <= 0.
    static int ToStringMessage(const uint8_t *pData, int32_t size, char *buffer, int32_t *length);
    // As above into a new text that the caller releases with delete[];
    // null when pData is null, size <= 0 or the allocation failed.
    static char *ToStringMessage(const uint8_t *pData, int32_t size, int32_t *length);

    bool IsEnabled() const { return m_Enabled != 0; }

private:
    std::FILE *m_File;
    char m_Mode[8];
    char m_FileName[256];
    int32_t m_Enabled;
};

#endif
