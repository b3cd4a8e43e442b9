// One input, two readers: a first byte 'S' makes the rest a script; otherwise the bytes, split at
// NUL, are the words of a command line. Neither may crash, hang or leak on any input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora::app;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!text.empty() && text[0] == 'S') {
        std::vector<ScriptStep> steps;
        if (ParseScript(text.substr(1), "fuzz", steps, error)) {
            for (const ScriptStep& s : steps)
                if (s.frame < 0 || (s.command == "clock" && !(s.seconds >= 0))) __builtin_trap();
        } else if (error.rfind("fuzz:", 0) != 0) {
            __builtin_trap();  // every refusal names the line
        }
        return 0;
    }
    std::vector<std::string> words = {"velmora"};
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\0') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Options o;
    if (ParseOptions(int(words.size()), argv.data(), o, error)) {
        if (o.screenW < 1 || o.screenW > kMaxScreenSide || o.screenH < 1 ||
            o.screenH > kMaxScreenSide || !(o.dpi >= 1 && o.dpi <= kMaxDpi))
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
