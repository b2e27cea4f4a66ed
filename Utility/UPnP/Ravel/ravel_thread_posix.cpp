// Hosts other than Windows tell a library nothing of threads: the first call
// into the library on a thread stands for its attach, the thread's end for
// its detach.
#include "ravel_module.h"

namespace {

struct ThreadNotice {
    ThreadNotice() { RavelConfigureLog(); }
    ~ThreadNotice() { RavelConfigureLog(); }
};

}  // namespace

void RavelThreadAttach()
{
    thread_local ThreadNotice notice;
    (void)notice;
}
