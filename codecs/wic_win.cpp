// COM and the WIC factory for one codec call.
#include "codecs/wic_win.h"

WicSession::WicSession() {
    // The window's thread and any worker thread alike: a thread already in
    // another apartment (RPC_E_CHANGED_MODE) can use WIC as it is.
    const HRESULT result =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    uninitialize_ = SUCCEEDED(result);
    if (FAILED(result) && result != RPC_E_CHANGED_MODE) return;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory_.Receive()))))
        factory_.Reset();
}

WicSession::~WicSession() {
    factory_.Reset();  // before COM goes
    if (uninitialize_) CoUninitialize();
}
