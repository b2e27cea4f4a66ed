// The library's whole process-wide state (state_module.h): taken when a
// fixture sets a test up and put back when it tears it down, so that no test
// sees what another left. Every fixture of the library's tests uses this one
// (TolvexTest, TolvexSession). Its pieces come from TOLVEX_MODULE_STATE, so
// a piece added to the library is saved without a change here.
#ifndef QUARTO_TEST_MODULE_STATE_SNAPSHOT_H
#define QUARTO_TEST_MODULE_STATE_SNAPSHOT_H

#include <cstring>
#include <type_traits>

#include "state_module.h"

class ModuleStateSnapshot {
public:
    ModuleStateSnapshot() { Take(); }

    void Take()
    {
#define TOLVEX_TAKE_MODULE_STATE(type, name, initial) Copy(::name, saved_.name);
        TOLVEX_MODULE_STATE(TOLVEX_TAKE_MODULE_STATE)
#undef TOLVEX_TAKE_MODULE_STATE
    }

    void Restore() const
    {
#define TOLVEX_RESTORE_MODULE_STATE(type, name, initial) Copy(saved_.name, ::name);
        TOLVEX_MODULE_STATE(TOLVEX_RESTORE_MODULE_STATE)
#undef TOLVEX_RESTORE_MODULE_STATE
    }

private:
    // Byte for byte, padding included, so that a restored piece compares
    // equal to what was taken. Every piece is plain data.
    template <typename T> static void Copy(const T &from, T &to)
    {
        static_assert(std::is_trivially_copyable_v<T>, "a module state piece must be plain data");
        std::memcpy(&to, &from, sizeof(T));
    }

    // The pieces under the library's own names.
    struct Saved {
#define TOLVEX_SAVED_MODULE_STATE(type, name, initial) ModuleStateType<type> name = initial;
        TOLVEX_MODULE_STATE(TOLVEX_SAVED_MODULE_STATE)
#undef TOLVEX_SAVED_MODULE_STATE
    };
    Saved saved_;
};

#endif
