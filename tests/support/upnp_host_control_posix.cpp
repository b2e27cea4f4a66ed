#include "host/sockets.h"

#include "upnp_host_control.h"

#include <mutex>

#include "host/upnp.h"
#include "upnp_test_objects.h"

namespace {

std::mutex textsLock;
std::vector<std::string> texts;

void Record(LPCWSTR text)
{
    std::lock_guard<std::mutex> hold(textsLock);
    texts.push_back(NarrowText(text));
}

}  // namespace

FinderClassAbsent::FinderClassAbsent() : absent_(true)
{
    HostSetComClassesRegistered(FALSE);
}
FinderClassAbsent::~FinderClassAbsent()
{
    HostSetComClassesRegistered(TRUE);
}

DebugOutputRecorder::DebugOutputRecorder() : recording_(true)
{
    {
        std::lock_guard<std::mutex> hold(textsLock);
        // Emptied before the hook is set, so a new recorder does not hand out texts of an earlier
        // one.
        texts.clear();
    }
    HostSetDebugOutputHook(&Record);
}
DebugOutputRecorder::~DebugOutputRecorder()
{
    HostSetDebugOutputHook(nullptr);
}

std::vector<std::string> DebugOutputRecorder::Texts() const
{
    std::lock_guard<std::mutex> hold(textsLock);
    return texts;
}
