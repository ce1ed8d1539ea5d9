#pragma once
// Scratch folders of fuzz targets are named after the process so that targets running side by
// side never share one. The name is always as long, whatever the process id, so that the heap a
// run sees, and with it what the fuzzer's comparisons feed back, does not depend on the id.
#include <cstdio>
#include <string>

#include <unistd.h>

inline std::string FuzzScratchName(const char* stem) {
    char id[16];
    std::snprintf(id, sizeof id, "%010ld", static_cast<long>(::getpid()));
    return std::string(stem) + id;
}
