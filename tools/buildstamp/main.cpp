// tavo_build_stamp PROGRAM NUMBER [DATE]: writes the build number and date into the linked
// program's build-info marker, in place (the build runs it after linking tavo_game).

#include <cstdio>
#include <string>

#include "tools/buildstamp/BuildStamp.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: tavo_build_stamp PROGRAM NUMBER [DATE]\n");
        return 2;
    }
    std::string error;
    if (!TavoTools::StampBuildInfoFile(argv[1], argv[2], argc == 4 ? argv[3] : "", error)) {
        std::fprintf(stderr, "tavo_build_stamp: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
