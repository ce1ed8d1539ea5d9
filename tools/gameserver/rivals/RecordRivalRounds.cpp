// Writes the rivals' recorded rounds as a source file of the local game server:
//   rival_rounds_recorder <rivals> <out.cpp>
// The file defines TavoServer::RecordedRivalRounds(), the text of the default data file
// "rivalrounds.json".

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/gameserver/rivals/RivalRoundRecorder.h"

int main(int argc, char** argv)
{
    const int rivals = argc == 3 ? std::atoi(argv[1]) : 0;
    if (rivals < 1 || rivals > 100) {
        std::fprintf(stderr, "usage: rival_rounds_recorder <rivals 1..100> <out.cpp>\n");
        return 2;
    }
    const std::string data = TavoServer::RivalRoundsDataFile(rivals);
    if (data.empty()) {
        std::fprintf(stderr, "rival_rounds_recorder: a default tournament's rule set cannot be played\n");
        return 1;
    }
    // The raw string's delimiter must not occur in what it holds.
    if (data.find(")recorded\"") != std::string::npos) {
        std::fprintf(stderr, "rival_rounds_recorder: the recorded rounds hold the source's delimiter\n");
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by rival_rounds_recorder at build time; not part of the sources.\n"
           "#include \"tools/gameserver/rivals/RecordedRivalRounds.h\"\n\n"
           "namespace TavoServer {\n\n"
           "const std::string& RecordedRivalRounds()\n{\n"
           "    static const std::string text = R\"recorded("
        << data << ")recorded\";\n    return text;\n}\n\n} // namespace TavoServer\n";
    return out.good() ? 0 : 1;
}
