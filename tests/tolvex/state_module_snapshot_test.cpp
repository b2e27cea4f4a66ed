// The tests' snapshot of the module state puts back every piece of
// TOLVEX_MODULE_STATE, byte for byte. The pieces come from the same list, so
// a piece added to the library is checked here without a change.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "module_state_snapshot.h"
#include "state_module.h"

namespace {

struct StatePiece {
    const char *name;
    uint8_t *bytes;
    size_t size;
};

std::vector<StatePiece> EveryPiece()
{
    return {
#define TOLVEX_STATE_PIECE(type, name, initial) \
    {#name, reinterpret_cast<uint8_t *>(&::name), sizeof ::name},
        TOLVEX_MODULE_STATE(TOLVEX_STATE_PIECE)
#undef TOLVEX_STATE_PIECE
    };
}

std::vector<uint8_t> BytesOf(const StatePiece &piece)
{
    return std::vector<uint8_t>(piece.bytes, piece.bytes + piece.size);
}

TEST(ModuleStateSnapshotTest, PutsBackEveryPieceAfterEachWasChanged)
{
    const std::vector<StatePiece> pieces = EveryPiece();
    std::vector<std::vector<uint8_t>> taken;
    for (const StatePiece &piece : pieces)
        taken.push_back(BytesOf(piece));
    const ModuleStateSnapshot snapshot;

    // Every byte of every piece changed; nothing of the library runs until
    // the state is back (m_Log's handle is not a handle meanwhile).
    for (const StatePiece &piece : pieces)
        for (size_t i = 0; i < piece.size; ++i)
            piece.bytes[i] = static_cast<uint8_t>(~piece.bytes[i]);
    std::vector<std::vector<uint8_t>> changed;
    for (const StatePiece &piece : pieces)
        changed.push_back(BytesOf(piece));
    snapshot.Restore();

    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NE(changed[i], taken[i]) << pieces[i].name;
        EXPECT_EQ(BytesOf(pieces[i]), taken[i]) << pieces[i].name << " not put back";
    }
}

}  // namespace
