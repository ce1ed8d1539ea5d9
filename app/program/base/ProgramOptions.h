#pragma once

// The program's command line: one table of every option (its name, its value, what it does),
// from which the options are read, the usage line and the --help text are made, and by which an
// argument no entry names is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/run/SdlRunLoop.h"

namespace Tavo {

struct ProgramOptions {
    RunOptions run;
    bool headless = false;
    std::string dataDir;
    std::string bundleDir;
    bool haveSeed = false;
    int32_t seed = 0;
    std::string rareGem;
    bool askConsent = false;  // put the consent questions in a run that counts frames or plays a script
    // Web pages open in the desktop's browser, as where the browser engine cannot start.
    bool noWebEngine = false;
    // Record the sound (even with a display) and write the events posted, one a line, at the end.
    std::string soundLog;
    // The program that opens web links in the desktop's browser (empty: the shell's own).
    std::string urlOpener;
    // A link the program was opened with (a gift link): kept until the main menu redeems it.
    std::string openUrl;
    // The id of the notification the program was started from (what a desktop notification's
    // launcher passes): its scheduled record says what it carries.
    std::string openNotification;
    // Once the program is assembled and started, print the seams left unset and end the run.
    bool listUnsetSeams = false;
    // The developers' build: the server-select screen comes before the first sync.
    bool chooseServer = false;
    // The framework's own command-line parameters, as given: the only arguments its command
    // line reads.
    std::vector<std::string> frameworkArguments;
    // "-version" was given: the framework shows its version text during the start and the program
    // ends there, so nothing of a run (the SDKs, the headless notice) is started for it.
    bool showVersion = false;
};

// How an option takes its value.
enum class ProgramOptionValue {
    None,              // a switch
    Next,              // the next argument
    Attached,          // after "=" in the same argument ("-gameparams=...")
    AttachedOptional,  // after "=" when there is one
};

struct ProgramOption {
    const char* name;   // "--frames"
    const char* value;  // the value's name in the usage ("N"); null for a switch
    ProgramOptionValue kind;
    const char* help;
    // Takes the value (null for a switch, or an optional value left out); false with the reason in
    // `error`.
    bool (*take)(const char* value, ProgramOptions& options, std::string& error);
};

// Every option, in the order the usage lists them.
const std::vector<ProgramOption>& ProgramOptionTable();

// "usage: tavo_game [--seed N] ..." with every option, and a newline.
std::string ProgramUsage();
// The usage and a line for each option saying what it does.
std::string ProgramHelp();

enum class ProgramOptionsRead {
    Run,      // the options are read: run
    Help,     // --help was given: print ProgramHelp() and end
    Refused,  // an option is unknown, lacks its value or has a wrong one; `error` says which
};

// Reads argv[1..argc) into `options` (which keeps its defaults for what is not given).
ProgramOptionsRead ReadProgramOptions(int argc, char** argv, ProgramOptions& options, std::string& error);

}  // namespace Tavo
