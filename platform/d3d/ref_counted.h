#pragma once

// Reference counting for the objects the layer hands out: each starts with
// one reference and deletes itself when Release brings the count to zero.

#include "platform/win_types.h"

namespace d3d {

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

private:
    ULONG references_ = 1;
};

}  // namespace d3d
