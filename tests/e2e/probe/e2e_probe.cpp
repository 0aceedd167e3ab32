// lumarin-e2e-probe: what the end-to-end tests cannot see from X11 alone,
// read from inside the Wine desktop. It only reads; it never sends input.
//
//   menu EXE [ja|en]   the main window's menu tree, built from its description
//                      as the window builds it, in the language given or else
//                      the display language (EXE is not read; it names the
//                      program the tree is of), one command
//                      per line: id, the mnemonic keys from the menu bar down,
//                      the labels joined by " > ", and the item's shortcut
//                      key (what its label shows after a tab; may be empty)
//                      (tab-separated, UTF-8)
//   windows            every visible top-level window: handle, class, title,
//                      window and client rectangles in screen coordinates, and
//                      for dialogs the texts of their static controls
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "text/language_rules.h"
#include "text/language_system.h"
#include "text/main_menu.h"
#include "view/menu_bar.h"

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::wstring Mnemonic(const std::wstring& label) {
    for (std::size_t i = 0; i + 1 < label.size(); ++i)
        if (label[i] == L'&' && label[i + 1] != L'&') return std::wstring(1, label[i + 1]);
    return L"?";
}

void PrintMenu(HMENU menu, const std::wstring& keys, const std::wstring& path) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t label[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = label;
        info.cch = 255;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) continue;
        const std::wstring text = label;
        const std::size_t tab = text.find(L'\t');
        const std::wstring name = text.substr(0, tab);
        const std::wstring shortcut = tab == std::wstring::npos ? L"" : text.substr(tab + 1);
        const std::wstring itemKeys = keys.empty() ? Mnemonic(name) : keys + L" " + Mnemonic(name);
        const std::wstring itemPath = path.empty() ? name : path + L" > " + name;
        if (info.hSubMenu != nullptr) {
            PrintMenu(info.hSubMenu, itemKeys, itemPath);
        } else {
            std::printf("%u\t%s\t%s\t%s\n", info.wID, Utf8(itemKeys).c_str(),
                        Utf8(itemPath).c_str(), Utf8(shortcut).c_str());
        }
    }
}

int MenuCommand(const wchar_t* language) {
    const Language chosen =
        language != nullptr
            ? (std::wstring(language) == L"en" ? Language::kEnglish : Language::kJapanese)
            : WindowLanguage(std::nullopt, DisplayLanguageId().value_or(0));
    HMENU menu = CreateMenuBar(MainMenu(), chosen);
    if (menu == nullptr) return 3;
    PrintMenu(menu, L"", L"");
    DestroyMenu(menu);
    return 0;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// A message's line breaks as "\n", so that each window stays one line.
std::wstring OneLine(std::wstring text) {
    for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 2))
        text.replace(at, 1, L"\\n");
    return text;
}

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
    if (ClassOf(child) == L"Static" && !TextOf(child).empty())
        std::printf("\ttext=%s", Utf8(OneLine(TextOf(child))).c_str());
    return TRUE;
}

BOOL CALLBACK PrintWindowLine(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::printf(
        "hwnd=%llu\tpid=%lu\tclass=%s\ttitle=%s\twindow=%ld,%ld,%ld,%ld\tclient=%ld,%ld,%ld,%"
        "ld\tenabled=%d",
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)), pid,
        Utf8(ClassOf(window)).c_str(), Utf8(TextOf(window)).c_str(), outer.left, outer.top,
        outer.right, outer.bottom, origin.x, origin.y, origin.x + client.right,
        origin.y + client.bottom, IsWindowEnabled(window) ? 1 : 0);
    if (ClassOf(window) == L"#32770") EnumChildWindows(window, PrintStatic, 0);
    std::printf("\n");
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wstring(argv[1]) == L"menu")
        return MenuCommand(argc >= 4 ? argv[3] : nullptr);
    if (argc >= 2 && std::wstring(argv[1]) == L"windows") {
        EnumWindows(PrintWindowLine, 0);
        return 0;
    }
    std::fprintf(stderr, "usage: lumarin-e2e-probe menu EXE [ja|en] | windows\n");
    return 1;
}
