// SPDX-License-Identifier: MIT
#pragma once

// A shared library opened when first needed rather than at start-up. Linked
// in, it and its own libraries would be loaded at every start, and every
// symbol SDL2's libraries look up then would search them too.

#include <dlfcn.h>

#include <string>

// A library's functions are listed once, as X(member, function) rows of a
// list macro, and the list expanded twice: into the table's pointers,
//     struct Table { LIST(VELMORA_LATE_POINTER) };
// and, where a LateLibrary late and a Table table are in scope, into binding
// each by its name:
//     LIST(VELMORA_LATE_BIND)
#define VELMORA_LATE_POINTER(member, function) decltype(&function) member = nullptr;
#define VELMORA_LATE_BIND(member, function) late.bind(table.member, #function);

class LateLibrary {
public:
    explicit LateLibrary(const char* soname)
        : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) why_ = dlerror();
    }

    // The library's function of that name, or null; the first name missing
    // is what why says.
    template <typename Function>
    void bind(Function*& function, const char* name) {
        void* symbol = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
        if (symbol == nullptr && why_.empty()) why_ = soname_ + " has no " + name;
        function = reinterpret_cast<Function*>(symbol);
    }

    // True with every function bound; the library then stays loaded for the
    // rest of the run. Otherwise it is closed, with the reason in *why.
    bool complete(std::string* why) {
        if (why_.empty()) return true;
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = nullptr;
        *why = why_;
        return false;
    }

private:
    std::string soname_;
    void* handle_;
    std::string why_;
};
