// SPDX-License-Identifier: MIT
#pragma once

// A resource made by the device: it holds a reference on the device while
// anyone holds a reference on it, and the device binding it (stream source,
// indices, declaration) keeps it alive without holding the device, so that
// a bound resource cannot keep its own device from being destroyed.

#include "platform/d3d/d3d9.h"
#include "platform/d3d/ref_counted.h"

namespace d3d {

template <class Interface>
class DeviceResource : public RefCounted<Interface> {
public:
    void bind() { ++bindings_; }
    void unbind() {
        if (--bindings_ == 0 && this->references() == 0) delete this;
    }

protected:
    explicit DeviceResource(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

    // A bound resource handed out again (GetVertexDeclaration, say).
    void firstReferenceTaken() override { device_->AddRef(); }
    void lastReferenceDropped() override {
        IDirect3DDevice9* device = device_;
        if (bindings_ == 0) delete this;
        device->Release();  // destroying the device unbinds, and so may delete, this
    }

private:
    IDirect3DDevice9* device_;
    ULONG bindings_ = 0;
};

// Moves a binding from one resource to another; either may be null.
template <class Resource>
void rebind(Resource*& slot, Resource* resource) {
    if (resource != nullptr) resource->bind();
    if (slot != nullptr) slot->unbind();
    slot = resource;
}

}  // namespace d3d
