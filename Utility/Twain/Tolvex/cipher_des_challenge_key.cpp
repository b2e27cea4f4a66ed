// The DES key of a login, derived from the device's challenge.
#include "cipher_des.h"

namespace {

constexpr std::int32_t kChallengeLength = 16;

std::uint64_t ReadBigEndian64(const std::uint8_t *bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace

std::int32_t CDesEncrypt::CreateDesKey(const std::uint8_t *challenge, std::int32_t length,
                                       DesKey &desKey)
{
    if (challenge == nullptr || length != kChallengeLength) {
        return 0;
    }
    const unsigned r = challenge[15] & 63u;
    const std::uint64_t high = ReadBigEndian64(challenge);
    const std::uint64_t low = ReadBigEndian64(challenge + 8);

    // For r = 0 the H term vanishes (a shift by 64 would be undefined): the
    // key is L itself, the rotation by 0, as the device derives it.
    const std::uint64_t highPart = r == 0 ? 0 : high << (64 - r);
    // The device shifts L arithmetically: the vacated top bits copy L's sign
    // bit. Spelt out on unsigned values, as C++17 leaves signed shifts open.
    std::uint64_t lowPart = low >> r;
    if ((low >> 63) != 0) {
        lowPart |= ~(~std::uint64_t{0} >> r);
    }
    const std::uint64_t key = highPart | lowPart;

    for (int i = 0; i < 8; ++i) {
        desKey[i] = static_cast<std::uint8_t>(key >> (56 - 8 * i));
    }
    return 1;
}
