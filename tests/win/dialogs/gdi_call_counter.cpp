// Import table redirection for GdiCallCounter. Only the calls that go through
// this program's import table are seen, which is every call of the statically
// linked code under test.
#include "tests/win/dialogs/gdi_call_counter.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// Counts GDI objects as they are made, selected and deleted, by replacing entries of the program's
// import table with wrappers. The GdiCallCounter constructor saves each original entry, both for
// the wrapper to call and for putting back later, and then writes the wrapper's address. Each
// wrapper calls the real function and records the result in the one shared Watch, if there is one.
// The destructor restores the entries before it frees the Watch.
struct Watch {
    std::set<HGDIOBJ> live;
    std::map<HGDIOBJ, HDC> selectedInto;
    GdiCallCounts counts;
};
// Null while nothing is being counted; the wrappers then just pass calls through.
Watch* watch = nullptr;

// Each pointer is filled from its import slot before the wrapper goes in, so a wrapper reached
// through the slot has a function to call.
decltype(&CreatePen) realCreatePen;
decltype(&CreatePenIndirect) realCreatePenIndirect;
decltype(&CreateSolidBrush) realCreateSolidBrush;
decltype(&CreateFontW) realCreateFontW;
decltype(&CreateFontIndirectW) realCreateFontIndirectW;
decltype(&SelectObject) realSelectObject;
decltype(&DeleteObject) realDeleteObject;

// Returns the handle unchanged, so it can wrap any creating call; a failed creation, null, is not
// counted.
template <typename Handle>
Handle Created(Handle handle) {
    if (watch != nullptr && handle != nullptr) {
        watch->live.insert(handle);
        ++watch->counts.created;
    }
    return handle;
}

HPEN WINAPI CountingCreatePen(int style, int width, COLORREF colour) {
    return Created(realCreatePen(style, width, colour));
}
HPEN WINAPI CountingCreatePenIndirect(const LOGPEN* pen) {
    return Created(realCreatePenIndirect(pen));
}
HBRUSH WINAPI CountingCreateSolidBrush(COLORREF colour) {
    return Created(realCreateSolidBrush(colour));
}
HFONT WINAPI CountingCreateFontW(int height, int width, int escapement, int orientation, int weight,
                                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charset,
                                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                 DWORD pitchAndFamily, LPCWSTR face) {
    return Created(realCreateFontW(height, width, escapement, orientation, weight, italic,
                                   underline, strikeOut, charset, outPrecision, clipPrecision,
                                   quality, pitchAndFamily, face));
}
HFONT WINAPI CountingCreateFontIndirectW(const LOGFONTW* font) {
    return Created(realCreateFontIndirectW(font));
}

HGDIOBJ WINAPI CountingSelectObject(HDC dc, HGDIOBJ object) {
    HGDIOBJ previous = realSelectObject(dc, object);
    // Null or HGDI_ERROR means that the selection failed, and then the records must stay as they
    // are.
    if (watch != nullptr && previous != nullptr && previous != HGDI_ERROR) {
        if (watch->live.count(object) != 0) watch->selectedInto[object] = dc;
        // The object that came out is no longer in use: selecting pen P records it, and putting
        // the old pen back removes P, so that deleting it afterwards is in order.
        watch->selectedInto.erase(previous);
    }
    return previous;
}

BOOL WINAPI CountingDeleteObject(HGDIOBJ object) {
    // Handles that were not created while counting are passed on uncounted, so deleted cannot
    // exceed created. The entry goes before the real deletion, after which the system may give the
    // same handle value to a new object.
    if (watch != nullptr && watch->live.erase(object) != 0) {
        ++watch->counts.deleted;
        if (watch->selectedInto.erase(object) != 0) ++watch->counts.deletedWhileSelected;
    }
    return realDeleteObject(object);
}

void** FindImportSlot(const char* dll, const char* function) {
    // The module handle is the load address, to which the relative addresses in the headers are
    // added.
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        // The spelling of a DLL name in the table can differ in case, so the comparison ignores
        // it.
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
        // Two parallel arrays: the first still holds the names, the second the addresses filled in
        // by the loader, so both pointers must advance together.
        auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            // An import by ordinal has no name, and its value must not be followed as an address.
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&slot->u1.Function);
            }
        }
    }
    return nullptr;
}

void WriteSlot(void** slot, void* value) {
    DWORD oldProtection = 0;
    // The table can be read-only once the program is loaded, so the page is opened just for this
    // write and its former protection is put back.
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &oldProtection);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), oldProtection, &oldProtection);
}

struct Redirect {
    const char* name;
    void* wrapper;
    void** real;  // where the original entry is kept
    // False for functions that the program may not import at all; a missing slot is then no
    // failure.
    bool required;
};

// Gives the differently typed function pointers one common type, so that a single loop can fill
// them all.
template <typename F>
void** RealSlot(F& real) {
    return reinterpret_cast<void**>(&real);
}

std::vector<Redirect> Redirects() {
    return {
        {"CreatePen", reinterpret_cast<void*>(CountingCreatePen), RealSlot(realCreatePen), true},
        {"CreatePenIndirect", reinterpret_cast<void*>(CountingCreatePenIndirect),
         RealSlot(realCreatePenIndirect), false},
        {"CreateSolidBrush", reinterpret_cast<void*>(CountingCreateSolidBrush),
         RealSlot(realCreateSolidBrush), false},
        {"CreateFontW", reinterpret_cast<void*>(CountingCreateFontW), RealSlot(realCreateFontW),
         true},
        {"CreateFontIndirectW", reinterpret_cast<void*>(CountingCreateFontIndirectW),
         RealSlot(realCreateFontIndirectW), false},
        {"SelectObject", reinterpret_cast<void*>(CountingSelectObject), RealSlot(realSelectObject),
         true},
        {"DeleteObject", reinterpret_cast<void*>(CountingDeleteObject), RealSlot(realDeleteObject),
         true},
    };
}

std::vector<std::pair<void**, void*>> installedSlots;  // slot, original entry

}  // namespace

GdiCallCounter::GdiCallCounter() {
    // A second counter returns before owner_ is set and changes no slot, which would otherwise
    // save wrappers as originals.
    if (watch != nullptr) return;  // one at a time
    owner_ = true;
    installed_ = true;
    for (const Redirect& redirect : Redirects()) {
        void** slot = FindImportSlot("gdi32.dll", redirect.name);
        if (slot == nullptr) {
            // A missing required function only clears the flag; the other slots are still
            // redirected, so a test has to check Installed() before it relies on the counts.
            installed_ = installed_ && !redirect.required;
            continue;
        }
        *redirect.real = *slot;
        // Must come before WriteSlot, while the slot still holds the original entry.
        installedSlots.emplace_back(slot, *slot);
        WriteSlot(slot, redirect.wrapper);
    }
    // Set last, so nothing is counted until all slots are in place.
    watch = new Watch;
}

GdiCallCounter::~GdiCallCounter() {
    if (!owner_) return;
    // The slots go back first, so that no wrapper is reached through them once the Watch is
    // deleted.
    for (auto& [slot, original] : installedSlots) WriteSlot(slot, original);
    installedSlots.clear();
    delete watch;
    watch = nullptr;
}

// A copy of the counts so far; later GDI calls do not change it.
GdiCallCounts GdiCallCounter::Counts() const {
    return watch != nullptr ? watch->counts : GdiCallCounts{};
}

// Objects created while counting and not yet deleted.
int GdiCallCounter::Live() const {
    return watch != nullptr ? static_cast<int>(watch->live.size()) : 0;
}
