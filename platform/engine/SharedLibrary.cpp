#include "SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // Local: its symbols are for whoever binds them, not for the next library loaded.
        if ((handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        if (!error_.empty()) error_ += "; ";
        const char* why = dlerror();
        error_ += why ? why : name;
    }
    if (names.size() == 0) error_ = "no library named";
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

void* SharedLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* at = dlsym(handle_, name);
    if (!at) {
        const char* why = dlerror();
        error_ = why ? why : std::string("no ") + name;
    }
    return at;
}

}  // namespace engine
