// Every Japanese text of the program's sources stands in the text table: each
// string literal with Japanese in it (of the C++ sources and the resource
// scripts) is part of some entry's Japanese text, a printf conversion in it
// standing for one of the entry's values. So a text added in code without its
// entry, and so without its English, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/text_table.h"

namespace {

// Not texts that a user reads: the names of the fonts, and the placeholder
// of the parameter dialog's labels, which the dialog always replaces.
const char* const kNotTexts[] = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "スタティック"};

struct Literal {
    std::string file;
    std::string text;
};

// The body of the literal whose opening quote is at i, escapes undone; i
// ends after its closing quote.
std::string LiteralAt(const std::string& source, std::size_t& i) {
    std::string text;
    for (++i; i < source.size() && source[i] != '"'; ++i) {
        if (source[i] != '\\' || i + 1 == source.size()) {
            text += source[i];
            continue;
        }
        const char c = source[++i];
        text += c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
    }
    return text;
}

// Where the next literal of a run of adjacent ones ("a" "b", L"a" L"b")
// opens after position i, or npos.
std::size_t NextAdjacent(const std::string& source, std::size_t i) {
    i = source.find_first_not_of(" \t\r\n", i);
    if (i == std::string::npos) return i;
    if (source.compare(i, 2, "u8") == 0)
        i += 2;
    else if (source[i] == 'L' || source[i] == 'u' || source[i] == 'U')
        ++i;
    return i < source.size() && source[i] == '"' ? i : std::string::npos;
}

// The string literals of a C++ file or resource script, escapes undone,
// adjacent literals joined as the compiler joins them, comments skipped.
std::vector<std::string> Literals(const std::string& source) {
    std::vector<std::string> literals;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (source[i] == '\'') {
            // A character literal: skip it whole, so that '"' opens nothing.
            ++i;
            while (i < source.size() && source[i] != '\'') i += source[i] == '\\' ? 2 : 1;
            ++i;
        } else if (source[i] == '"') {
            std::string text = LiteralAt(source, i);
            for (std::size_t next = NextAdjacent(source, ++i); next != std::string::npos;
                 next = NextAdjacent(source, ++i)) {
                i = next;
                text += LiteralAt(source, i);
            }
            literals.push_back(text);
        } else {
            ++i;
        }
    }
    return literals;
}

bool HasNonAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// text with every printf conversion (%d, %-5lld, %ls, ...) and every {N}
// made the one marker "{}".
std::string Normalized(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
            text[i + 2] == '}') {
            out += "{}";
            i += 2;
            continue;
        }
        if (text[i] == '%') {
            std::size_t j = i + 1;
            while (j < text.size() &&
                   std::string_view("-+ 0#.123456789").find(text[j]) != std::string_view::npos)
                ++j;
            while (j < text.size() && (text[j] == 'l' || text[j] == 'h')) ++j;
            if (j < text.size() &&
                std::string_view("dsufxc").find(text[j]) != std::string_view::npos) {
                out += "{}";
                i = j;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A source file of the tree, whole.
std::string ReadSource(const char* relative) {
    std::ifstream file(std::filesystem::path(LUMARIN_SOURCE_DIR) / relative, std::ios::binary);
    std::ostringstream source;
    source << file.rdbuf();
    return source.str();
}

// The literals of the C++ sources and resource scripts below folders.
std::vector<Literal> SourceLiterals(std::initializer_list<const char*> folders) {
    namespace fs = std::filesystem;
    const fs::path root = LUMARIN_SOURCE_DIR;
    std::vector<Literal> found;
    for (const char* folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h" && extension != ".rc") continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream source;
            source << file.rdbuf();
            for (const std::string& literal : Literals(source.str()))
                found.push_back({fs::relative(entry.path(), root).generic_string(), literal});
        }
    }
    return found;
}

std::vector<Literal> JapaneseLiteralsOfTheSources() {
    std::vector<Literal> found;
    for (const Literal& literal : SourceLiterals(
             {"app", "view", "cli", "commands", "image", "history", "viewport", "settings",
              "browse", "clipboard", "ops", "filters", "geometry", "work"})) {
        // A file dialog's filter list holds its texts between nulls.
        std::istringstream parts(literal.text);
        for (std::string text; std::getline(parts, text, '\0');) {
            text = text.substr(0, text.find('\t'));        // a menu item's keys are not its label
            while (text.ends_with('\n')) text.pop_back();  // the line's end, not the text
            if (HasNonAscii(text)) found.push_back({literal.file, text});
        }
    }
    return found;
}

TEST(Harvest, EveryJapaneseLiteralIsPartOfATextOfTheTable) {
    std::vector<std::string> texts;
    for (const TextEntry& entry : TextEntries()) texts.push_back(Normalized(entry.japanese));
    const std::vector<Literal> literals = JapaneseLiteralsOfTheSources();
    // The scan does see the sources: the dialog templates' Japanese look
    // (dialogs.rc) alone holds some forty literals.
    ASSERT_GT(literals.size(), 30u);
    for (const Literal& literal : literals) {
        bool notText = false;
        for (const char* name : kNotTexts) notText |= literal.text == name;
        if (notText) continue;
        const std::string piece = Normalized(literal.text);
        bool known = false;
        for (const std::string& text : texts) known |= text.find(piece) != std::string::npos;
        EXPECT_TRUE(known) << literal.file << ": \"" << literal.text << "\"";
    }
}

// lumarin-batch still writes its messages itself, in English; the table's
// English for them must be those very words, so that the tool's English
// output stays the same when it takes them from the table. Every piece of such
// a text between its values stands in a literal of cli/ or commands/. (Until
// the tool takes its texts from the table; then this test has done its work.)
// The batch texts that the code does not take from the table yet: their
// English is still written out in cli/ or commands/, word for word.
TEST(Harvest, TheBatchToolsEnglishIsWhatItWritesToday) {
    const std::vector<Literal> literals = SourceLiterals({"cli", "commands"});
    std::string code;
    for (const char* folder : {"cli", "commands"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(LUMARIN_SOURCE_DIR) / folder))
            if (entry.path().extension() == ".cpp")
                code += ReadSource(
                    (std::string(folder) + "/" + entry.path().filename().string()).c_str());
    // Their count stands in the text, where the code joins " value" or " values".
    const std::string_view kCountInText[] = {"kBatchTakesOneValue", "kBatchTakesValues",
                                             // the rectangle or the line of measure and profile
                                             "kBatchRegionOutside"};
    for (const TextEntry& entry : TextEntries()) {
        const std::string_view name = entry.name;
        if (!name.starts_with("kBatch") && !name.starts_with("kStep")) continue;
        if (std::find(std::begin(kCountInText), std::end(kCountInText), name) !=
            std::end(kCountInText))
            continue;
        // Taken from the table by its id: no copy of its words is left to match.
        if (code.find("TextId::" + std::string(name)) != std::string::npos) continue;
        std::string pieces = Normalized(entry.english);
        for (std::size_t start = 0; start <= pieces.size();) {
            std::size_t end = pieces.find("{}", start);
            if (end == std::string::npos) end = pieces.size();
            const std::string piece = pieces.substr(start, end - start);
            bool found = piece.empty();
            for (const Literal& literal : literals)
                found |= literal.text.find(piece) != std::string::npos;
            EXPECT_TRUE(found) << name << ": \"" << piece << "\"";
            start = end + 2;
        }
    }
}

TEST(Harvest, TheScanFindsLiteralsAndSkipsComments) {
    const std::string source =
        "// \"コメント\"\n/* \"ブロック\" */ const wchar_t* a = L\"開く\\n\" L\"閉じる\";\n"
        "char q = '\"'; f(\"x\\\"y\", \"%-5lld 個\\0*.bmp\");";
    const std::vector<std::string> expected = {"開く\n閉じる", "x\"y",
                                               std::string("%-5lld 個\0*.bmp", 16)};
    EXPECT_EQ(Literals(source), expected);
    EXPECT_EQ(Normalized("%-5lld 個 %ls {3} 100% 5%"), "{} 個 {} {} 100% 5%");
}

}  // namespace
