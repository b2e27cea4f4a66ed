// Bytes that hold a secret for a moment (a password, its cipher text, its
// digest, a name or credential being built into a login block): zeroed when
// made and wiped when they go, so that no secret outlives its use in memory.
#ifndef TOLVEX_CIPHER_SECRET_BYTES_H
#define TOLVEX_CIPHER_SECRET_BYTES_H

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class SecretBytes {
public:
    explicit SecretBytes(size_t size) : bytes_(size, 0) {}
    ~SecretBytes() { Wipe(); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    uint8_t *data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    void Wipe()
    {
        if (!bytes_.empty())
            OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }

private:
    std::vector<uint8_t> bytes_;
};

#endif
