/*
 * Runs whole command lines, written as single strings, through the option reader and checks the
 * outcome, the reason for a refusal and the values read. The second test goes the other way: it
 * walks the option table and looks for each entry in the usage and help texts, so an added option
 * is checked there without a change here. Its parsing still needs rows of its own in the first
 * test.
 */
#include "app/program/base/ProgramOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Read {
    Tavo::ProgramOptionsRead outcome;
    Tavo::ProgramOptions options;
    std::string error;
};

Read ReadArguments(const std::string& arguments)
{
    std::vector<std::string> words = {"tavo_game"};
    std::istringstream in(arguments);
    for (std::string word; in >> word;)
        words.push_back(word);
    // The pointers are taken only once words is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling. Words are split at white space, so no argument
    // here can contain a space.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    Read read;
    read.outcome = Tavo::ReadProgramOptions(static_cast<int>(argv.size()), argv.data(), read.options, read.error);
    return read;
}

// Every option of the table is read by its entry, and what no entry names (or an entry's value
// that does not fit) is refused with the reason.
TEST(ProgramOptionsTest, ReadsEveryOptionOfTheTableAndRefusesTheRest)
{
    using R = Tavo::ProgramOptionsRead;
    struct Case {
        const char* arguments;
        R outcome;
        const char* error;  // held by the reason when refused
    };
    // Some rows depend on how words are consumed: in "--frames 5 60" the 5 is the value and 60 is
    // then read as an option, while "--seed -1" takes -1 as the value despite its dash and refuses
    // it by range. "--help" gives Help even with an unknown option after it.
    const Case cases[] = {
        {"", R::Run, ""},
        {"--frames 5 --seed 42 --rare-gem vozevor --headless --ask-consent", R::Run, ""},
        {"--frames 5 --screenshot shot.png --draw-every-frame --unset-seams --no-web-engine", R::Run, ""},
        {"--sound-log s.txt --url-opener xdg-open --open-url https://a.example/g --open-notification n-1.a", R::Run,
         ""},
        {"-version -gameparams=level:3,fast -betasite", R::Run, ""},
        {"--frames 5 --help --bogus", R::Help, ""},
        {"--frame 60", R::Refused, "unknown option --frame"},
        {"--frames 5 60", R::Refused, "unknown option 60"},
        {"-gameparams", R::Refused, "unknown option -gameparams"},
        {"-gameparam=a:1", R::Refused, "unknown option -gameparam=a:1"},
        {"-version=2", R::Refused, "unknown option -version=2"},
        {"--frames", R::Refused, "--frames needs N"},
        {"--frames 0", R::Refused, "--frames needs a number from 1 to 1000000"},
        {"--seed -1", R::Refused, "--seed needs a number from 0 to 2147483647"},
        {"--rare-gem a-b", R::Refused, "--rare-gem needs a rare-gem id"},
        {"--rare-gem zirorOvor2", R::Run, ""},
        {"--rare-gem nosuchgem", R::Refused, "--rare-gem: no rare gem \"nosuchgem\""},
        {"--bundle /nonexistent/bundle", R::Refused, "\"/nonexistent/bundle\" has no main.rsb"},
        {"--open-notification a/b", R::Refused, "--open-notification needs an id"},
        {"--input /nonexistent/script", R::Refused, "--input needs an input script: cannot read"},
        {"--screenshot shot.png", R::Refused, "--screenshot needs --frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Read read = ReadArguments(c.arguments);
        EXPECT_EQ(read.outcome, c.outcome) << read.error;
        // An empty expected text is found at position 0 of any string, so this check binds only
        // the refused rows.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
    const Read read = ReadArguments("--frames 5 --seed 42 --rare-gem vozevor --headless -gameparams=level:3 -betasite");
    EXPECT_EQ(read.options.run.frames, 5);
    // 0 lies in the accepted range of seeds, so the number alone could not tell whether one was
    // given.
    EXPECT_TRUE(read.options.haveSeed);
    EXPECT_EQ(read.options.seed, 42);
    EXPECT_EQ(read.options.rareGem, "vozevor");
    EXPECT_TRUE(read.options.headless);
    // Only the framework's own parameters reach its command line.
    EXPECT_EQ(read.options.frameworkArguments, (std::vector<std::string>{"-gameparams=level:3", "-betasite"}));
}

// The usage and the help are made from the table: every option is in both, with its value, and
// the help says what each does.
TEST(ProgramOptionsTest, TheHelpListsEveryOptionWithWhatItDoes)
{
    const std::string usage = Tavo::ProgramUsage();
    const std::string help = Tavo::ProgramHelp();
    EXPECT_EQ(help.rfind(usage, 0), 0u) << help;
    // A loop over an empty table would pass without checking anything.
    ASSERT_GE(Tavo::ProgramOptionTable().size(), 20u);
    for (const Tavo::ProgramOption& option : Tavo::ProgramOptionTable()) {
        SCOPED_TRACE(option.name);
        std::string form = option.name;
        if (option.value)
            form += (option.kind == Tavo::ProgramOptionValue::Next ? " " : "=") + std::string(option.value);
        // The closing bracket keeps a name from matching as the mere beginning of a longer one.
        EXPECT_NE(usage.find("[" + form + "]"), std::string::npos) << usage;
        ASSERT_NE(option.help, nullptr);
        const std::size_t line = help.find("\n  " + form + " ");
        ASSERT_NE(line, std::string::npos) << help;
        // The match begins with the line break before the option, so the search for the line's end
        // starts one character later; from line itself it would find that same break and leave an
        // empty slice.
        const std::size_t end = help.find('\n', line + 1);
        EXPECT_NE(help.substr(line, end - line).find(option.help), std::string::npos);
    }
    // These spellings are written out because the loop builds its forms from the table and would
    // agree with a wrong entry.
    for (const char* named : {"--frames N", "--input SCRIPT", "--ask-consent", "-gameparams=NAME:VALUE,...", "--help"})
        EXPECT_NE(help.find(named), std::string::npos) << named;
}

}  // namespace
