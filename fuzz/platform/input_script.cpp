// fuzz-deps: tavo_platform_linux
// The program's input script: any text is refused or read into steps that keep their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/run/InputScript.h"

// Parses the input once, then checks the outcome from both sides: a refusal must carry a message
// and leave the script empty, and each step that is kept must hold values its kind allows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::InputScript script;
    std::string error;
    const bool ok = script.Parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!ok && (error.empty() || !script.Empty())) std::abort();
    for (const Tavo::InputStep& step : script.Steps()) {
        if (step.x < 0 || step.y < 0 || step.x > Tavo::InputScript::kMaxCoordinate) std::abort();
        // Both ends are allowed: a frame step counting 1 or kMaxFrames passes, while 0 or
        // kMaxFrames + 1 aborts. Other kinds' counts go unchecked.
        if (step.kind == Tavo::InputStep::kFrames && (step.count < 1 || step.count > Tavo::InputScript::kMaxFrames))
            std::abort();
        if ((step.kind == Tavo::InputStep::kWait || step.kind == Tavo::InputStep::kShot) && step.text.empty())
            std::abort();
        if (step.kind == Tavo::InputStep::kKey && step.text != "escape" && step.text != "backspace" &&
            step.text != "f9")
            std::abort();
        if (step.kind == Tavo::InputStep::kFocus && step.text != "out" && step.text != "in")
            std::abort();
    }
    return 0;
}
