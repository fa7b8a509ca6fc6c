/*
 * Opens the plug-in's shared library with symbols resolved at once and kept local, then looks up
 * its three entry points by name; if opening fails every pointer stays null, and complete() holds
 * only when all four are set.
 */
#pragma once
// The built shared library opened as the host opens it, with its three entry points.
#include <dlfcn.h>

namespace db {
class Connection;
}

struct LoadedLibrary {
    LoadedLibrary()
        : handle(dlopen(EXTRATO_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL)),
          dbSync(handle ? reinterpret_cast<void (*)(void*, db::Connection*, void*)>(dlsym(handle, "DBSync")) : nullptr),
          exFExtratoBancario(handle ? reinterpret_cast<void (*)(void*, unsigned char)>(dlsym(handle, "Ex_F_ExtratoBancario"))
                                    : nullptr),
          libExit(handle ? reinterpret_cast<void (*)()>(dlsym(handle, "LibExit")) : nullptr)
    {
    }
    bool complete() const { return handle && dbSync && exFExtratoBancario && libExit; }

    void* handle;
    void (*dbSync)(void*, db::Connection*, void*);
    void (*exFExtratoBancario)(void*, unsigned char);
    void (*libExit)();
};
