// fuzz-deps: tavo_core
// Curve texts come from resource files: decoding any text must neither crash
// nor hang, and evaluation must stay well-defined.
#include "TavoAppFramework/core/curves/CurvedVal.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Decoded curves are kept for the life of the process; short inputs keep
    // the fuzzer's memory flat while still reaching every decoding path.
    if (size > 1024)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Tavo::CurvedVal curve;
    curve.SetCurve(text);
    if (!curve.HasCurveData() && curve.Evaluate(0.5) != 0.0)
        __builtin_trap();
    for (int i = 0; i <= 8; ++i)
        curve.Evaluate(i / 8.0);
    curve.Evaluate(-1.0);
    curve.Evaluate(NAN);

    for (uint8_t mode = 0; mode < 3; ++mode) {
        curve.SetCurve(text);
        curve.SetMode(mode);
        for (int i = 0; i < 64 && curve.Tick(); ++i)
            curve.Refresh();
        curve.IsDone();
    }

    Tavo::CurvedVal follower;
    follower.SetCurveLinked(text, &curve);
    follower.Refresh();
    return 0;
}
