// SPDX-License-Identifier: MIT
#pragma once

// Reference counting for the objects the layer hands out: each starts with
// one reference and, by default, deletes itself when Release brings the
// count to zero. An object whose life outlasts its references (a resource a
// device still binds) says what the count reaching and leaving zero means.
// Also the one way the layer makes such an object for a caller.

#include <new>
#include <utility>

#include "platform/win_types.h"

namespace d3d {

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override {
        if (references_++ == 0) firstReferenceTaken();
        return references_;
    }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) lastReferenceDropped();
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG references() const { return references_; }
    // A count back from zero: only an object that lives on without
    // references sees it.
    virtual void firstReferenceTaken() {}
    // May delete this; nothing of the object is touched afterwards.
    virtual void lastReferenceDropped() { delete this; }

private:
    ULONG references_ = 1;
};

// Makes a T for the caller into *out: S_OK, or E_OUTOFMEMORY with *out
// unchanged when memory for the object or what it builds runs out.
template <class T, class Out, class... Args>
HRESULT makeObject(Out** out, Args&&... args) {
    try {
        *out = new T(std::forward<Args>(args)...);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace d3d
