// The main menu's description and its checks (main_menu.h). The items stand
// in the order of the menu; the recent files' submenu holds its placeholder,
// which the window replaces with the files at run time, and the undo and redo
// items name their step at run time.
#include "text/main_menu.h"

#include <cstdint>
#include <map>
#include <set>

#include "text/menu_ids.h"

namespace {

using enum TextId;

// Holds the main menu as one constant flat list and checks such lists for faults. The helpers up
// to Item build the entries, and a submenu's depth follows solely from the balance of Popup and
// End. MenuProblems walks a list once, keeping a stack with one Level per open menu, so that
// mnemonics are compared only among neighbours of the same menu. MenuItemText and MenuMnemonic
// each work on a single entry or label, and the check uses the latter to find the letters.
constexpr MenuEntry Popup(TextId text) {
    return {MenuEntryKind::kPopup, text};
}

constexpr MenuEntry End() {
    return {MenuEntryKind::kEnd};
}

constexpr MenuEntry Separator() {
    return {MenuEntryKind::kSeparator};
}

// keys is display text only and stays null for a command without an accelerator, in which case
// MenuItemText adds no tab.
constexpr MenuEntry Item(TextId text, int id, const wchar_t* keys = nullptr) {
    return {MenuEntryKind::kItem, text, id, keys};
}

// Each Popup needs its own End, also at the end of an enclosing menu: the two End() after the
// language items close the Language submenu first and then View. A new item needs a command id not
// yet in the list, and in both languages a mnemonic that its own menu has free; the same letter
// may return in another submenu.
constexpr MenuEntry kMainMenu[] = {
    Popup(kMenuFile),
    Item(kMenuFileOpen, IDM_FILE_OPEN, L"Ctrl+O"),
    Item(kMenuFileSave, IDM_FILE_SAVE, L"Ctrl+S"),
    Item(kMenuFileSaveAs, IDM_FILE_SAVE_AS, L"Ctrl+Shift+S"),
    Item(kMenuFileReload, IDM_FILE_RELOAD, L"F5"),
    Separator(),
    Item(kMenuFileNext, IDM_FILE_NEXT, L"Space"),
    Item(kMenuFilePrevious, IDM_FILE_PREVIOUS, L"Backspace"),
    Item(kMenuFileFirst, IDM_FILE_FIRST),
    Item(kMenuFileLast, IDM_FILE_LAST),
    Separator(),
    Popup(kMenuFileRecent),
    Item(kMenuFileRecentNone, IDM_FILE_RECENT_NONE),
    End(),
    Separator(),
    Item(kMenuFileExit, IDM_FILE_EXIT),
    End(),
    Popup(kMenuEdit),
    Item(kMenuEditUndo, IDM_EDIT_UNDO, L"Ctrl+Z"),
    Item(kMenuEditRedo, IDM_EDIT_REDO, L"Ctrl+Y"),
    Separator(),
    Item(kMenuEditCopy, IDM_EDIT_COPY, L"Ctrl+C"),
    Item(kMenuEditPaste, IDM_EDIT_PASTE, L"Ctrl+V"),
    Item(kMenuEditCopyCommand, IDM_EDIT_COPY_COMMAND, L"Ctrl+Shift+C"),
    Separator(),
    Item(kMenuEditCrop, IDM_EDIT_CROP, L"Ctrl+Shift+X"),
    Item(kMenuEditSelectAll, IDM_EDIT_SELECT_ALL, L"Ctrl+A"),
    Item(kMenuEditDeselect, IDM_EDIT_DESELECT, L"Esc"),
    Separator(),
    Item(kMenuEditShowOriginal, IDM_EDIT_SHOW_ORIGINAL),
    End(),
    Popup(kMenuView),
    Item(kMenuViewZoomIn, IDM_VIEW_ZOOM_IN, L"Ctrl++"),
    Item(kMenuViewZoomOut, IDM_VIEW_ZOOM_OUT, L"Ctrl+-"),
    Item(kMenuViewActualSize, IDM_VIEW_ACTUAL_SIZE, L"Ctrl+1"),
    Item(kMenuViewFit, IDM_VIEW_FIT, L"Ctrl+0"),
    Separator(),
    Item(kMenuViewFullScreen, IDM_VIEW_FULL_SCREEN, L"F11"),
    Separator(),
    Popup(kMenuViewLanguage),
    Item(kMenuLanguageJapanese, IDM_VIEW_LANGUAGE_JAPANESE),
    Item(kMenuLanguageEnglish, IDM_VIEW_LANGUAGE_ENGLISH),
    End(),
    End(),
    Popup(kMenuImage),
    Popup(kMenuGrayscale),
    Item(kCommandGrayAverage, IDM_GRAY_AVERAGE),
    Item(kCommandGrayMid, IDM_GRAY_MID),
    Item(kCommandGrayGreen, IDM_GRAY_GREEN),
    Item(kCommandGrayNtsc, IDM_GRAY_NTSC),
    Item(kCommandGrayHdtv, IDM_GRAY_HDTV),
    End(),
    Popup(kMenuBinarize),
    Item(kCommandBinarize, IDM_BINARIZE),
    Item(kCommandBinarizeRange, IDM_BINARIZE_RANGE),
    Item(kCommandOtsu, IDM_BINARIZE_OTSU),
    Item(kCommandTriangle, IDM_BINARIZE_TRIANGLE),
    End(),
    Popup(kMenuFilters3x3),
    Item(kCommandMean3x3, IDM_MEAN_3X3),
    Popup(kMenuSharpen),
    Item(kCommandSharpen4, IDM_SHARPEN4),
    Item(kCommandSharpen8, IDM_SHARPEN8),
    End(),
    Popup(kMenuRoberts),
    Item(kCommandRobertsX, IDM_ROBERTS_X),
    Item(kCommandRobertsY, IDM_ROBERTS_Y),
    Item(kCommandRobertsStrength, IDM_ROBERTS_STRENGTH),
    End(),
    Popup(kMenuPrewitt),
    Item(kCommandPrewittX, IDM_PREWITT_X),
    Item(kCommandPrewittY, IDM_PREWITT_Y),
    Item(kCommandPrewittStrength, IDM_PREWITT_STRENGTH),
    End(),
    Popup(kMenuSobel),
    Item(kCommandSobelX, IDM_SOBEL_X),
    Item(kCommandSobelY, IDM_SOBEL_Y),
    Item(kCommandSobelStrength, IDM_SOBEL_STRENGTH),
    End(),
    Popup(kMenuLaplacian),
    Item(kCommandLaplacian4, IDM_LAPLACIAN4),
    Item(kCommandLaplacian8, IDM_LAPLACIAN8),
    End(),
    Item(kCommandMedian3x3, IDM_MEDIAN_3X3),
    End(),
    Popup(kMenuFilters),
    Item(kCommandGauss, IDM_FILTER_GAUSS),
    Item(kCommandBox, IDM_FILTER_BOX),
    Item(kCommandMedian, IDM_FILTER_MEDIAN),
    Item(kCommandMin, IDM_FILTER_MIN),
    Item(kCommandMax, IDM_FILTER_MAX),
    Item(kCommandOpen, IDM_FILTER_OPEN),
    Item(kCommandClose, IDM_FILTER_CLOSE),
    Item(kCommandUnsharp, IDM_FILTER_UNSHARP),
    Item(kCommandKernel, IDM_FILTER_KERNEL),
    End(),
    Popup(kMenuTransform),
    Item(kCommandFlipVertical, IDM_FLIP_VERTICAL),
    Item(kCommandFlipHorizontal, IDM_FLIP_HORIZONTAL),
    Item(kCommandInvert, IDM_INVERT),
    Separator(),
    Item(kCommandRotate90, IDM_ROTATE_90, L"R"),
    Item(kCommandRotate270, IDM_ROTATE_270, L"L"),
    Item(kCommandRotate180, IDM_ROTATE_180),
    Item(kCommandRotate, IDM_ROTATE_ANGLE),
    Item(kCommandResize, IDM_RESIZE, L"Ctrl+R"),
    End(),
    Popup(kMenuColor),
    Popup(kMenuRgb),
    Item(kCommandRgbR, IDM_RGB_R),
    Item(kCommandRgbG, IDM_RGB_G),
    Item(kCommandRgbB, IDM_RGB_B),
    End(),
    Popup(kMenuCmy),
    Item(kCommandCmyC, IDM_CMY_C),
    Item(kCommandCmyM, IDM_CMY_M),
    Item(kCommandCmyY, IDM_CMY_Y),
    End(),
    Popup(kMenuYuv),
    Item(kCommandYuvY, IDM_YUV_Y),
    Item(kCommandYuvU, IDM_YUV_U),
    Item(kCommandYuvV, IDM_YUV_V),
    End(),
    Popup(kMenuHsv),
    Item(kCommandHsvH, IDM_HSV_H),
    Item(kCommandHsvS, IDM_HSV_S),
    Item(kCommandHsvV, IDM_HSV_V),
    End(),
    End(),
    Popup(kMenuNoise),
    Item(kCommandNoiseGaussian, IDM_NOISE_GAUSSIAN),
    Item(kCommandNoiseImpulse, IDM_NOISE_IMPULSE),
    Item(kCommandNoiseSaltPepper, IDM_NOISE_SALT_PEPPER),
    End(),
    Popup(kMenuAdjust),
    Item(kCommandGamma, IDM_GAMMA),
    Item(kCommandLevels, IDM_LEVELS, L"Ctrl+L"),
    End(),
    Popup(kMenuHistogram),
    Item(kCommandHistogram, IDM_HISTOGRAM),
    Item(kCommandEqualize, IDM_EQUALIZE),
    End(),
    Popup(kMenuAnalysis),
    Item(kCommandLabel, IDM_LABEL),
    Item(kCommandAnalyzeParticles, IDM_ANALYZE_PARTICLES),
    Item(kCommandPlotProfile, IDM_PLOT_PROFILE, L"Ctrl+K"),
    End(),
    Popup(kMenuFrequency),
    Item(kCommandSpectrum, IDM_SPECTRUM),
    Item(kCommandLowpass, IDM_LOWPASS),
    Item(kCommandHighpass, IDM_HIGHPASS),
    Item(kCommandBandpass, IDM_BANDPASS),
    End(),
    Separator(),
    Item(kMenuImageMeasure, IDM_IMAGE_MEASURE, L"Ctrl+M"),
    End(),
    Popup(kMenuHelp),
    Item(kMenuHelpImageProcessing, IDM_HELP_IMAGE_PROCESSING, L"F1"),
    Item(kMenuHelpReadme, IDM_HELP_README),
    Separator(),
    Item(kMenuHelpAbout, IDM_HELP_ABOUT),
    End(),
};

// English names for the messages of MenuProblems, not texts that the menu shows.
const char* LanguageName(Language language) {
    return language == Language::kJapanese ? "Japanese" : "English";
}

// Puts a label into a problem line, which is a narrow string, by encoding each UTF-16 unit by
// itself.
std::string Quoted(const std::wstring& label) {
    std::string text = "\"";
    for (wchar_t c : label) {
        // UTF-8 of a UTF-16 text without surrogates: the labels need no more.
        const auto u = static_cast<uint32_t>(c);
        // One byte for ASCII, so "&" and the letter it marks stay readable in the message.
        if (u < 0x80) {
            text += static_cast<char>(u);
        } else if (u < 0x800) {
            // Two bytes, the upper five bits and then the lower six: U+00E9 gives C3 A9.
            text += static_cast<char>(0xC0 | (u >> 6));
            text += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes, with four, six and six bits: U+3042 gives E3 81 82.
            text += static_cast<char>(0xE0 | (u >> 12));
            text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return text + "\"";
}

// The number of single "&" in label ("&&" is a literal "&").
int MnemonicCount(std::wstring_view label) {
    // Only the marks are counted, whatever letter follows them: "Save && &Quit" gives 1.
    int count = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != L'&') continue;
        // The bound comes first, so the last character is never compared with one past the end.
        // Stepping over the second "&" keeps a literal pair from being counted as a mark.
        if (i + 1 < label.size() && label[i + 1] == L'&') {
            ++i;
            continue;
        }
        ++count;
    }
    return count;
}

bool EndsInEllipsis(std::wstring_view label) {
    // Three ASCII dots are meant; the single character U+2026 does not match.
    return label.ends_with(L"...");
}

// The mnemonics of one menu level, per language, checked as its items are met.
struct Level {
    // Indexed like kLanguages in MenuProblems: 0 is Japanese, 1 is English. Each mnemonic maps to
    // the first label that used it, so that a clash can name both labels.
    std::map<wchar_t, std::wstring> seen[2];
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const MenuEntry> MainMenu() {
    return kMainMenu;
}

std::wstring MenuItemText(const MenuEntry& entry, Language language) {
    std::wstring text = Text(entry.text, language);
    // In a Win32 menu the tab parts the label from the right-hand column where the keys stand.
    if (entry.keys != nullptr) text += std::wstring(L"\t") + entry.keys;
    return text;
}

wchar_t MenuMnemonic(std::wstring_view label) {
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty label. An "&" in
    // the last place has no letter after it and so marks nothing.
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != L'&') continue;
        // Both characters of "&&" are passed over; otherwise the second would be taken for a mark
        // on whatever follows it.
        if (label[i + 1] == L'&') {
            ++i;
            continue;
        }
        const wchar_t c = label[i + 1];
        // Upper-casing makes "&o" and "&O" the same mnemonic, so that MenuProblems sees them
        // clash. Characters outside a to z are returned unchanged.
        return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    }
    return 0;
}

std::vector<std::string> MenuProblems(std::span<const MenuEntry> menu) {
    // Text is overloaded, so the lambda picks the version that takes a language; the check thus
    // never depends on the current language.
    return MenuProblems(menu, [](TextId id, Language language) { return Text(id, language); });
}

std::vector<std::string> MenuProblems(std::span<const MenuEntry> menu, const MenuTexts& texts) {
    constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};
    std::vector<std::string> problems;
    // The first Level is the menu bar and stays to the end, so a size of 1 means that no submenu
    // is open.
    std::vector<Level> levels(1);
    std::set<int> ids;
    for (const MenuEntry& entry : menu) {
        // A separator carries the default text id, whose label must not take part in the checks
        // below.
        if (entry.kind == MenuEntryKind::kSeparator) continue;
        if (entry.kind == MenuEntryKind::kEnd) {
            // The bar's Level is never popped, since levels.back() needs at least one element. A
            // surplus end is reported and the walk goes on at the top level.
            if (levels.size() == 1)
                problems.push_back("an end without its submenu");
            else
                levels.pop_back();
            continue;
        }
        // Only items are entered here: popups all keep the default id 0 and would count as repeats
        // of each other. insert yields false in second when the id is already in the set.
        if (entry.kind == MenuEntryKind::kItem && !ids.insert(entry.id).second)
            problems.push_back("the command id " + std::to_string(entry.id) + " is used twice");
        // Popups pass through here as well as items, and both languages are checked in the same
        // walk.
        for (std::size_t l = 0; l < 2; ++l) {
            const Language language = kLanguages[l];
            const std::wstring label = texts(entry.text, language);
            if (MnemonicCount(label) > 1)
                problems.push_back(Quoted(label) + " has more than one mnemonic");
            const wchar_t mnemonic = MenuMnemonic(label);
            // A label without a mnemonic is allowed and cannot clash.
            if (mnemonic == 0) continue;
            // emplace leaves an existing entry alone, so a third label with the same letter is
            // also reported against the first. A popup's own label lands in the menu that contains
            // it, because its new Level is pushed only further down.
            const auto [it, added] = levels.back().seen[l].emplace(mnemonic, label);
            if (!added)
                problems.push_back(std::string(LanguageName(language)) + ": " + Quoted(label) +
                                   " and " + Quoted(it->second) + " share their mnemonic");
        }
        const std::wstring japanese = texts(entry.text, Language::kJapanese);
        const std::wstring english = texts(entry.text, Language::kEnglish);
        // Reports the label only when the languages disagree; dots in both or in neither pass.
        if (EndsInEllipsis(japanese) != EndsInEllipsis(english))
            problems.push_back(Quoted(english) + " ends in \"...\" in one language only");
        if (entry.kind == MenuEntryKind::kPopup) {
            // This must be asked before the push below, while the size still tells where the popup
            // itself stands. Letters of nested submenus may differ between the languages.
            if (levels.size() == 1 && MenuMnemonic(japanese) != MenuMnemonic(english))
                problems.push_back("the top menu " + Quoted(english) +
                                   " has another mnemonic in each language");
            // The entries that follow belong to this submenu, with no mnemonics taken yet, until
            // its kEnd pops the Level.
            levels.emplace_back();
        }
    }
    // One line stands for all submenus left open, however many there are.
    if (levels.size() != 1) problems.push_back("a submenu without its end");
    return problems;
}
