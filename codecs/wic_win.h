// What the Windows codec side shares: COM for the length of one call on
// whatever thread makes it, the WIC factory, and a small owning pointer for
// COM interfaces.
#pragma once

#include <wincodec.h>
#include <windows.h>

// Holds one reference to a COM interface and releases it when it goes.
template <typename T>
class ComRef {
  public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For the out-parameter of a call that hands over a new reference.
    T** Receive() {
        Reset();
        return &pointer_;
    }
    void Reset() {
        if (pointer_ != nullptr) pointer_->Release();
        pointer_ = nullptr;
    }

  private:
    T* pointer_ = nullptr;
};

// COM initialised for this thread while the session lives (undone only when
// this session did it) and the imaging factory. factory() is null when
// either failed.
class WicSession {
  public:
    WicSession();
    ~WicSession();
    WicSession(const WicSession&) = delete;
    WicSession& operator=(const WicSession&) = delete;

    IWICImagingFactory* factory() const { return factory_.get(); }

  private:
    bool uninitialize_ = false;
    ComRef<IWICImagingFactory> factory_;
};
