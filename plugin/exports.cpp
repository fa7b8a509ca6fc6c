// The plug-in's three C entry points and its load-time block. Everything else of the
// library is hidden (see exports.map).
#include "framework/failure.h"
#include "plugin/library.h"

#include <QCoreApplication>
#include <cstdio>

#define EXTRATO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// False after LibExit: the library stays mapped when the host closes it (it is linked not to
// be unloaded), so a host that opens it again gets the load-time block from DBSync instead.
bool loaded = false;

void load()
{
    plugin::Load();
    loaded = true;
}

// Runs when the host loads the library; the host has created its QApplication by then.
struct LoadTimeBlock {
    LoadTimeBlock()
    {
        try {
            load();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "libextrato: %s\n", failure.what());
        }
    }
} loadTimeBlock;

} // namespace

// A failure is raised to the host: DBSync has no handler of its own.
EXTRATO_EXPORT void DBSync(void* /*reserved1*/, db::Connection* handle, void* /*reserved2*/)
{
    if (!loaded)
        load();
    plugin::DBSync(handle);
}

// Failures inside the feature reach the error window that DBSync installed.
EXTRATO_EXPORT void Ex_F_ExtratoBancario(void* /*reserved*/, unsigned char modal)
{
    fw::guarded([&] { plugin::Ex_F_ExtratoBancario(modal != 0); });
}

EXTRATO_EXPORT void LibExit()
{
    plugin::LibExit();
    loaded = false;
}
