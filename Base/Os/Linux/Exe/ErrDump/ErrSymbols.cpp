// The report's symbol support: the stack walk and the address lookup, found
// by name at run time like any library that may be missing.
#include <cstring>
#include <dlfcn.h>

#include "ErrDumpInt.h"

namespace {

using DladdrProc = int (*)(const void* address, Dl_info* info);

// The lookup's own record differs from the report's: it goes through this.
DladdrProc s_dladdr;

int StubStackWalk(void**, int) {
    return 0;
}

int StubSymFromAddr(const void*, ErrSymbolInfo* info) {
    std::memset(info, 0, sizeof(*info));
    return 0;
}

int SymFromAddr(const void* address, ErrSymbolInfo* info) {
    std::memset(info, 0, sizeof(*info));
    Dl_info found;
    if (!s_dladdr(address, &found))
        return 0;
    info->module = found.dli_fname;
    info->moduleBase = found.dli_fbase;
    info->name = found.dli_sname;
    info->address = found.dli_saddr;
    return 1;
}

void UseStubs(ErrSymbols* symbols) {
    symbols->walk64 = false;
    symbols->stackWalk = StubStackWalk;
    symbols->symFromAddr = StubSymFromAddr;
}

}  // namespace

void ErrSymbolsInit(ErrSymbols* symbols, const char* module) {
    const char* path = module ? module : ErrProgramPath();
    std::size_t length = std::strlen(path);
    if (length >= sizeof(symbols->modulePath))
        length = sizeof(symbols->modulePath) - 1;
    std::memcpy(symbols->modulePath, path, length);
    symbols->modulePath[length] = 0;
    // The folder ends where the file name starts: both stay in the one buffer.
    char* slash = std::strrchr(symbols->modulePath, '/');
    symbols->title = slash ? slash + 1 : symbols->modulePath;
    if (slash)
        *slash = 0;

    UseStubs(symbols);
    // The walk is called directly, so that it adds no frame of its own.
    const ErrStackWalkProc backtrace = (ErrStackWalkProc)dlsym(RTLD_DEFAULT, "backtrace");
    s_dladdr = (DladdrProc)dlsym(RTLD_DEFAULT, "dladdr");
    symbols->initialised = true;
    if (backtrace) {
        symbols->stackWalk = backtrace;
        symbols->walk64 = true;
    }
    if (s_dladdr)
        symbols->symFromAddr = SymFromAddr;
}

void ErrSymbolsCleanup(ErrSymbols* symbols) {
    symbols->initialised = false;
    UseStubs(symbols);
}
