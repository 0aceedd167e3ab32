// lumarin-batch: the operations of the viewer from the command line. Each
// subcommand is one function over its arguments (the words after its name)
// that returns the process exit code.
#pragma once

#include <span>
#include <string>
#include <string_view>

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;    // "未対応のファイル形式です。"
constexpr int kExitFileError = 2;  // a file could not be opened, created or written
constexpr int kExitUsage = 3;

using CliArgs = std::span<const std::wstring>;

// UTF-8 text to standard output / standard error (also in the Windows console).
void PrintOut(std::string_view utf8);
void PrintErr(std::string_view utf8);
void PrintOut(std::wstring_view text);
void PrintErr(std::wstring_view text);

// While a sink is set on a thread, PrintErr on that thread appends to it
// instead of writing, so that the many-files form can put a file's message on
// one line with the file's name. nullptr writes to standard error again.
void SetErrSinkForThisThread(std::string* sink);
// For the console sides: true when the text went to this thread's sink.
bool SendToErrSink(std::string_view utf8);

// Sets the console up for UTF-8 output (a no-op outside Windows).
void PrepareConsole();

int CliMain(CliArgs args);

// The whole usage: every subcommand with its options, what each option does,
// the exit codes and the operations. help, --help and -h print it on
// standard output; every usage error prints it on standard error.
std::string UsageText();
// Prints "lumarin-batch SUBCOMMAND: problem" and the usage text on standard
// error; returns kExitUsage.
int UsageError(const std::string& subcommand, const std::string& problem);
