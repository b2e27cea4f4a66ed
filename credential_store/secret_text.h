// A password in memory: bytes that are overwritten when the holder lets go
// of them, and a wipe for the strings that held one on the way.
#ifndef QUARTO_SECRET_TEXT_H
#define QUARTO_SECRET_TEXT_H

#include <cstddef>
#include <string>

// Overwrites size bytes at data with zeros in a way the compiler keeps.
void WipeBytes(void *data, size_t size);

// Overwrites text's characters (its whole capacity) and empties it.
void WipeString(std::string *text);

class SecretText {
public:
    SecretText() { text_.reserve(kRoom); }
    ~SecretText() { WipeString(&text_); }
    SecretText(const SecretText &other) : SecretText() { text_.assign(other.text_); }
    SecretText &operator=(const SecretText &other)
    {
        if (this != &other)
            Assign(other.text_.data(), other.text_.size());
        return *this;
    }

    // Replaces the text with size bytes at data (wiping the old ones).
    void Assign(const char *data, size_t size)
    {
        WipeString(&text_);
        text_.reserve(size > kRoom ? size : kRoom);
        text_.assign(data, size);
    }
    void Clear() { WipeString(&text_); }

    const char *c_str() const { return text_.c_str(); }
    size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    // For a reader that fills it in place (a prompt); the room reserved up
    // front keeps short passwords from being copied by a reallocation.
    std::string *Text() { return &text_; }

private:
    static constexpr size_t kRoom = 256;
    std::string text_;
};

#endif
