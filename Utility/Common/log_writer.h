// CLogwriter: appends one line per call to a diagnostic log file, when the
// module's switch in the registry is on. The file is opened and closed for
// each line; nothing stays open between calls. Line layout and switch:
// docs/logging.md.
//
// A writer is used by one thread at a time (the libraries' callers issue one
// call at a time); the open file handle is a member while a line is written.
#ifndef QUARTO_COMMON_LOGWRITER_H
#define QUARTO_COMMON_LOGWRITER_H

#include <cstdint>
#include <cstdio>

// "[Quarto SDK] ": opens every line.
extern const char PREFIX[];

class CLogwriter {
public:
    // No file, logging off. constexpr so that a global writer is constant
    // initialised: a load-time constructor may Create() it before the
    // library's ordinary static initialisers have run.
    constexpr CLogwriter() : m_File(nullptr), m_Mode{}, m_FileName{}, m_Enabled(0) {}
    // As the default constructor, then Create.
    CLogwriter(const char *inFileName, const char *inOption, const char *inTargetFileName);
    // Does nothing: no file is open between lines.
    ~CLogwriter() = default;

    // Stores the file name (at most 255 characters, a relative name resolves
    // against the current directory when a line is written) and the open mode
    // (at most 7 characters; null texts count as empty), then fixes the switch
    // with FindLogFlag(inTargetFileName).
    void Create(const char *inFileName, const char *inOption, const char *inTargetFileName);

    // 1 when logging is on for the module value inTargetFileName, else 0.
    // Under HKEY_LOCAL_MACHINE "SOFTWARE\NORDVALE\Quarto_SDK", "All" decides
    // alone when it can be read; otherwise the module's own value decides.
    // Both are read as 32-bit numbers whatever their type; nonzero is on.
    // A null or empty name, an absent key or absent values give 0.
    int FindLogFlag(const char *inTargetFileName);

    // Opens fileName in mode as a buffered stream and keeps the handle.
    // 1 when the file is open, 0 when logging is off or the open failed.
    int OpenLog(const char *fileName, const char *mode);
    // Closes the handle, if any, and forgets it.
    void CloseLog();

    // Appends one line: PREFIX, "YYYY-MM-DD hh:mm:ss ", "(module) ",
    // "caller ", "callee ", then the printf-style message; a null or empty
    // text (or format) gives a single blank instead of its field. The line is
    // assembled in 1024 bytes: text beyond 1023 characters is cut, and the
    // line feed always follows. 1 when a line was written; 0 when logging is
    // off, the file cannot be opened or anything fails (the file is closed).
    int WriteLog(const char *module, const char *caller, const char *callee, const char *format,
                 ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;

    // Renders size bytes of pData as lowercase hex (two digits a byte) and a
    // NUL into buffer; a size of 128 or more is cut to 126 bytes. *length is
    // in: the capacity of buffer (the first *length bytes are zeroed; at least
    // 2 * size + 1 is expected; with less, only the whole bytes that fit with
    // the NUL are rendered), out: the number of hex characters written.
    // 1 on success; 0 when pData, buffer or length is null, size <= 0 or the
    // capacity is below 1 (nothing written).
    static int ToStringMessage(const uint8_t *pData, int32_t size, char *buffer, int32_t *length);
    // As above into a new text of 2 * size + 1 bytes that the caller releases
    // with delete[]; *length (when length is not null) receives the number of
    // hex characters. Null when pData is null, size <= 0 or allocation fails.
    static char *ToStringMessage(const uint8_t *pData, int32_t size, int32_t *length);

    bool IsEnabled() const
    {
        return m_Enabled != 0;
    }

private:
    std::FILE *m_File;     // set only while one line is written
    char m_Mode[8];        // open mode, NUL-terminated
    char m_FileName[256];  // log file name, NUL-terminated
    int32_t m_Enabled;     // 1 on, 0 off; fixed by Create
};

#endif
