// The per-thread sink of PrintErr (cli.h): one pointer per thread, so that
// workers catching their own messages never see each other's.
#include <string>

#include "cli/cli.h"

namespace {

thread_local std::string* errSink = nullptr;

}  // namespace

void SetErrSinkForThisThread(std::string* sink) {
    errSink = sink;
}

bool SendToErrSink(std::string_view utf8) {
    if (errSink == nullptr) return false;
    errSink->append(utf8);
    return true;
}
