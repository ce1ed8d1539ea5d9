// fuzz-deps: tavo_widgets
// Web-image access histories of any bytes: loading must keep or drop entries without fault, and
// a clean-up pass and a rewrite must run on whatever loaded. No picture folder is set, so no
// file is ever deleted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/widgets/WebImageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzScratchPath("fuzz_web_image_history_") + ".json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Tavo::WebImageManager manager(path, [] { return 2.0e9; });
    manager.RecordAccess("http://fuzz/seen");
    for (int i = 0; i < 4; ++i) manager.Tick(1.0f);
    manager.SaveToCache();
    Tavo::WebImageManager reread(path, [] { return 2.0e9; });
    if (reread.Recent().count("http://fuzz/seen") != 1) __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
