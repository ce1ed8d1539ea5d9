/*
 * Turns the command line into ProgramOptions by way of one table, whose entries pair an option's
 * name and value form with the function that checks and stores the value. ReadProgramOptions
 * matches an argument against the table, fetches the value as the entry's kind tells and calls its
 * function; the first refusal ends the reading with a message. Checks that involve two options,
 * such as the rare gem and the bundle, wait until the arguments are all read. The usage and help
 * texts are built from the same table, so a new entry shows up in them by itself.
 */
#include "app/program/base/ProgramOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/catalogue/RareGemIds.h"

namespace Tavo {

namespace {

// The file that makes a folder a resource bundle: its index of groups.
constexpr const char* kBundleIndex = "main.rsb";

// The longest link the program takes on its command line.
constexpr std::size_t kMaxOpenUrlLength = 4096;

// A whole decimal number from `text` within [low, high].
bool ParseProgramNumber(const char* text, long low, long high, long& number)
{
    // strtol leaves `end` at the first character it did not take, so "12x" stops at the x and is
    // refused, as is "abc", where nothing was taken. Leading blanks and a sign are accepted.
    // `number` is written even when the result is false, so callers use it only after true.
    char* end = nullptr;
    if (!text || *text == '\0')
        return false;
    number = std::strtol(text, &end, 10);
    return *end == '\0' && number >= low && number <= high;
}

// The text of an input script file (at most 1 MiB).
bool ReadInputScript(const char* path, std::string& text, std::string& error)
{
    constexpr std::uintmax_t kMaxScriptBytes = 1u << 20;
    std::error_code code;
    // The size is asked before anything is read, so an oversized file is never loaded; exactly 1
    // MiB still passes. The error_code form reports a missing file as a message instead of an
    // exception.
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > kMaxScriptBytes) {
        error = code ? "cannot read " + std::string(path) : "the script is larger than 1 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set, and so is neither good nor at its end;
    // a script that is merely empty passes here.
    if (!in.good() && !in.eof()) {
        error = "cannot read " + std::string(path);
        return false;
    }
    return true;
}

// A text value; an empty one is refused where `what` is given.
bool TakeText(const char* value, std::string& into, const char* needed, std::string& error)
{
    // `needed` is both the switch and the message. --screenshot passes null, so an empty name is
    // stored, which ReadProgramOptions treats as no screenshot asked for.
    if (needed && *value == '\0') {
        error = needed;
        return false;
    }
    into = value;
    return true;
}

bool TakeFrames(const char* value, ProgramOptions& options, std::string& error)
{
    long frames = 0;
    if (!ParseProgramNumber(value, 1, 1000000, frames)) {
        error = "--frames needs a number from 1 to 1000000";
        return false;
    }
    options.run.frames = static_cast<int>(frames);
    return true;
}

bool TakeSeed(const char* value, ProgramOptions& options, std::string& error)
{
    long seed = 0;
    if (!ParseProgramNumber(value, 0, 2147483647L, seed)) {
        error = "--seed needs a number from 0 to 2147483647";
        return false;
    }
    options.haveSeed = true;
    options.seed = static_cast<int32_t>(seed);
    return true;
}

bool TakeRareGem(const char* value, ProgramOptions& options, std::string& error)
{
    // A gem id: letters and digits only, as the built-in and catalogue ids are.
    const std::string id = value;
    // Only the form is checked here, since --bundle may still follow; CheckRareGem looks for the
    // gem later. The id becomes part of file names there, and letters and digits alone keep
    // separators and dots out of them. The unsigned char matters: isalnum is undefined for
    // negative values.
    const bool plain = !id.empty() && id.size() <= 64 &&
                       std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!plain) {
        error = "--rare-gem needs a rare-gem id (letters and digits)";
        return false;
    }
    options.rareGem = id;
    return true;
}

bool TakeInput(const char* value, ProgramOptions& options, std::string& error)
{
    std::string script, why;
    // The script is parsed only when the file was read, so `why` holds the reason of whichever
    // step failed.
    if (!ReadInputScript(value, script, why) || !options.run.script.Parse(script, &why)) {
        error = "--input needs an input script: " + why;
        return false;
    }
    return true;
}

bool TakeDataDir(const char* value, ProgramOptions& options, std::string& error)
{
    // Kept absolute: some of the program's files are read through drivers rooted elsewhere (a
    // relative folder made the boost configuration unreadable at start-up).
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(value, failed);
    // The path is tidied as text, without following symbolic links: from /home/p, "save/../data"
    // becomes "/home/p/data". If the working folder cannot be found, the value is kept as given.
    options.dataDir = failed ? std::string(value) : absolute.lexically_normal().string();
    return true;
}

bool TakeOpenUrl(const char* value, ProgramOptions& options, std::string& error)
{
    if (*value == '\0' || std::strlen(value) > kMaxOpenUrlLength) {
        error = "--open-url needs a link of at most " + std::to_string(kMaxOpenUrlLength) + " characters";
        return false;
    }
    options.openUrl = value;
    return true;
}

bool TakeOpenNotification(const char* value, ProgramOptions& options, std::string& error)
{
    const std::string id = value;
    if (id.empty() || id.size() > 64 ||
        id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.") !=
            std::string::npos) {
        error = "--open-notification needs an id of at most 64 letters, digits, '-', '_' or '.'";
        return false;
    }
    options.openNotification = id;
    return true;
}

bool TakeBundle(const char* value, ProgramOptions& options, std::string& error)
{
    // A folder without the bundle's index would start a game with no pictures, layouts or sounds.
    std::error_code code;
    // With the error_code, a folder that is missing or may not be read counts as having no index
    // instead of throwing.
    if (*value == '\0' || !std::filesystem::is_regular_file(std::filesystem::path(value) / kBundleIndex, code)) {
        error =
            "--bundle needs a folder holding a resource bundle: \"" + std::string(value) + "\" has no " + kBundleIndex;
        return false;
    }
    options.bundleDir = value;
    return true;
}

// The groups of a configured gem the bundle packs: its global group and its configuration.
bool BundlePacksConfiguredGem(const std::string& bundleDir, const std::string& id)
{
    // The bundle's files carry the id in capitals: "aurimel" needs both AURIMEL_GLOBAL.rsg and
    // RESFILE_CONFIGS_AURIMEL_CONFIG.rsg. The case of the id given therefore does not matter here.
    std::string name = id;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    std::error_code code;
    const std::filesystem::path folder = bundleDir;
    return std::filesystem::is_regular_file(folder / (name + "_GLOBAL.rsg"), code) &&
           std::filesystem::is_regular_file(folder / ("RESFILE_CONFIGS_" + name + "_CONFIG.rsg"), code);
}

// The configured gems the bundle packs, lowercase, sorted: "aurimel, duzoria".
std::string PackedConfiguredGems(const std::string& bundleDir)
{
    constexpr std::string_view kPrefix = "RESFILE_CONFIGS_", kSuffix = "_CONFIG.rsg";
    std::vector<std::string> gems;
    std::error_code code;
    // A folder that cannot be opened, or an error on the way, ends the loop without an exception;
    // the gems found so far are still listed.
    for (std::filesystem::directory_iterator it(bundleDir, code), end; !code && it != end; it.increment(code)) {
        const std::string file = it->path().filename().string();
        // The length test comes first: it keeps the subtraction for the suffix from wrapping below
        // zero, and leaves at least one character for the id.
        if (file.size() <= kPrefix.size() + kSuffix.size() || file.compare(0, kPrefix.size(), kPrefix) != 0 ||
            file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        // The prefix has 16 characters and the suffix 11, so the 34 of
        // RESFILE_CONFIGS_AURIMEL_CONFIG.rsg leave 7 from position 16: "AURIMEL".
        std::string id = file.substr(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool plain = std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
        // Lists only what --rare-gem would take: an id with an underscore is left out, and so is a
        // gem whose global group is not packed.
        if (plain && BundlePacksConfiguredGem(bundleDir, id))
            gems.push_back(id);
    }
    // Directory order is unspecified; sorting gives the same message on every run.
    std::sort(gems.begin(), gems.end());
    std::string list;
    for (const std::string& gem : gems)
        list += (list.empty() ? "" : ", ") + gem;
    return list;
}

// A gem the rules core plays by itself, or a configured one whose groups the bundle packs: any
// other id would play a plain round without a word.
bool CheckRareGem(const ProgramOptions& options, std::string& error)
{
    namespace Ids = KruspCore::RareGemIds;
    // An empty id means no gem was asked for and passes. The bundle is looked at last, only for
    // ids that are not built in.
    const std::string& id = options.rareGem;
    if (id.empty() || IsBuiltInRareGem(id) || id == Ids::kZirorOvor2 || id == Ids::kZirorOvor3 ||
        BundlePacksConfiguredGem(options.bundleDir, id))
        return true;
    // The folder is walked only on a refusal, to name in the message what could have been given.
    const std::string packed = PackedConfiguredGems(options.bundleDir);
    error = "--rare-gem: no rare gem \"" + id + "\": the built-in ones are " + Ids::kVozevor + ", " +
            Ids::kDazuzuzAzuri + ", " + Ids::kRodudezIziru + ", " + Ids::kZirorOvor + ", " + Ids::kZirorOvor2 + ", " +
            Ids::kZirorOvor3 + " and " + Ids::kZuvevadod + "; the bundle packs " +
            (packed.empty() ? std::string("no configured one") : "the configured " + packed);
    return false;
}

// The framework's own parameters are kept as given, for its command line.
bool TakeFrameworkArgument(const char*, ProgramOptions&, std::string&) { return true; }

// The table entry holds this very pointer, and ReadProgramOptions tells the help option by
// comparing pointers, not text. The entry must go on using this constant.
const char* kHelpName = "--help";

}  // namespace

const std::vector<ProgramOption>& ProgramOptionTable()
{
    using V = ProgramOptionValue;
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. The lambdas capture nothing, which lets them convert to the plain function pointer
    // `take`; those of the switches set their flag and return the true just assigned.
    static const std::vector<ProgramOption> table = {
        {"--seed", "N", V::Next, "the first round's random seed (0 to 2147483647)", TakeSeed},
        {"--rare-gem", "ID", V::Next, "the rare gem every round plays with (a built-in one or one the bundle packs)",
         TakeRareGem},
        {"--frames", "N", V::Next, "end after N frames (1 to 1000000)", TakeFrames},
        {"--screenshot", "file.png", V::Next, "write the last frame as a PNG picture (needs --frames)",
         [](const char* v, ProgramOptions& o, std::string& e) { return TakeText(v, o.run.screenshot, nullptr, e); }},
        {"--headless", nullptr, V::None, "draw into an offscreen context, with no window",
         [](const char*, ProgramOptions& o, std::string&) { return o.headless = true; }},
        {"--data-dir", "DIR", V::Next, "keep the player's files in DIR instead of the user's folders", TakeDataDir},
        {"--bundle", "DIR", V::Next, "read the game's resources from the bundle in DIR (its main.rsb)", TakeBundle},
        {"--input", "SCRIPT", V::Next, "play the input script in the file SCRIPT, then end", TakeInput},
        {"--ask-consent", nullptr, V::None, "put the consent questions in a run that counts frames or plays a script",
         [](const char*, ProgramOptions& o, std::string&) { return o.askConsent = true; }},
        {"--sound-log", "FILE", V::Next, "record the sound and write the events played to FILE at the end",
         [](const char* v, ProgramOptions& o, std::string& e) {
             return TakeText(v, o.soundLog, "--sound-log needs a file name", e);
         }},
        {"--url-opener", "PROGRAM", V::Next, "open web links in the desktop's browser with PROGRAM",
         [](const char* v, ProgramOptions& o, std::string& e) {
             return TakeText(v, o.urlOpener, "--url-opener needs a program", e);
         }},
        {"--open-url", "LINK", V::Next, "start as opened with LINK (a gift link)", TakeOpenUrl},
        {"--open-notification", "ID", V::Next, "start as opened from the notification scheduled as ID",
         TakeOpenNotification},
        {"--no-web-engine", nullptr, V::None, "open web pages in the desktop's browser, not over the game",
         [](const char*, ProgramOptions& o, std::string&) { return o.noWebEngine = true; }},
        {"--draw-every-frame", nullptr, V::None, "draw every frame of a scripted run, not only those it looks at",
         [](const char*, ProgramOptions& o, std::string&) { return o.run.drawEveryFrame = true; }},
        {"--unset-seams", nullptr, V::None, "list the seams the assembly left unset once started, and end",
         [](const char*, ProgramOptions& o, std::string&) { return o.listUnsetSeams = true; }},
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
        {"--choose-server", nullptr, V::None, "choose the server environment before the first sync (developers)",
         [](const char*, ProgramOptions& o, std::string&) { return o.chooseServer = true; }},
#endif
        {kHelpName, nullptr, V::None, "print this help and end",
         [](const char*, ProgramOptions&, std::string&) { return true; }},
        {"-version", nullptr, V::None, "show the version box (the framework's parameter)", TakeFrameworkArgument},
        {"-gameparams", "NAME:VALUE,...", V::Attached, "game parameters (the framework's parameter)",
         TakeFrameworkArgument},
        {"-betasite", nullptr, V::AttachedOptional, "accepted and ignored (the framework's parameter)",
         TakeFrameworkArgument},
    };
    return table;
}

namespace {

// "--frames N", "-gameparams=NAME:VALUE,...", "--headless".
std::string OptionForm(const ProgramOption& option)
{
    std::string form = option.name;
    // The separator shows how the value is given: a space for one in the next argument, "=" for an
    // attached one.
    if (option.value)
        form += (option.kind == ProgramOptionValue::Next ? " " : "=") + std::string(option.value);
    return form;
}

// The framework's entries are known by sharing this function, so an entry with a function of its
// own would not reach frameworkArguments.
bool IsFrameworkParameter(const ProgramOption& option) { return option.take == TakeFrameworkArgument; }

}  // namespace

std::string ProgramUsage()
{
    std::string usage = "usage: tavo_game";
    for (const ProgramOption& option : ProgramOptionTable())
        usage += " [" + OptionForm(option) + "]";
    return usage + "\n";
}

std::string ProgramHelp()
{
    // A first pass finds the longest form, so that the help texts line up in one column. That is
    // "-gameparams=NAME:VALUE,..." with 26 characters; "--seed N" has 8 and so gets 26 - 8 + 2 =
    // 20 spaces.
    std::size_t width = 0;
    for (const ProgramOption& option : ProgramOptionTable())
        width = std::max(width, OptionForm(option).size());
    std::string help = ProgramUsage() + "\n";
    for (const ProgramOption& option : ProgramOptionTable()) {
        const std::string form = OptionForm(option);
        help += "  " + form + std::string(width - form.size() + 2, ' ') + option.help + "\n";
    }
    return help;
}

// Options are stored as they are read, so after Refused or Help those before the stopping point
// are already in `options`. An option of a single value given twice keeps the last one.
ProgramOptionsRead ReadProgramOptions(int argc, char** argv, ProgramOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        const ProgramOption* found = nullptr;
        for (const ProgramOption& option : ProgramOptionTable()) {
            const bool attached =
                option.kind == ProgramOptionValue::Attached || option.kind == ProgramOptionValue::AttachedOptional;
            // Only the attached kinds are compared up to the first "="; the others must match
            // whole, so "--frames=5" is unknown while "--frames 5" is read. Without "=" the substr
            // gives the whole argument, which is how a bare "-betasite" matches.
            if (attached ? arg.substr(0, equals) == option.name : arg == option.name) {
                found = &option;
                break;
            }
        }
        // A mistyped option would otherwise leave the run without what it asked for (a headless
        // run without its frame count never ends).
        if (!found || (found->kind == ProgramOptionValue::Attached && equals == std::string::npos)) {
            error = "tavo_game: unknown option " + arg;
            return ProgramOptionsRead::Refused;
        }
        // Help ends the reading at once: arguments after it are not checked, though a wrong one
        // before it has already been refused.
        if (found->name == kHelpName)
            return ProgramOptionsRead::Help;
        const char* value = nullptr;
        if (found->kind == ProgramOptionValue::Next) {
            if (i + 1 >= argc) {
                error = arg + " needs " + found->value;
                return ProgramOptionsRead::Refused;
            }
            // The next argument is taken whatever it looks like, and the loop then skips it. In
            // "--frames --headless" the second word is the frame count, which TakeFrames refuses.
            value = argv[++i];
        } else if (equals != std::string::npos) {
            // Points into argv just past the first "=", so any later "=" belongs to the value.
            // Switches never come here, since their names hold no "=" and must match whole.
            value = argv[i] + equals + 1;
        }
        if (!found->take(value, options, error))
            return ProgramOptionsRead::Refused;
        // The whole argument is kept, with its "=" and value, for the framework to read itself.
        if (IsFrameworkParameter(*found))
            options.frameworkArguments.push_back(arg);
        options.showVersion = options.showVersion || arg == "-version";
    }
    // Checked after the loop so that the two options may come in either order. TakeFrames accepts
    // nothing below 1, so a smaller count means --frames was not given.
    if (!options.run.screenshot.empty() && options.run.frames < 1) {
        error = "--screenshot needs --frames";
        return ProgramOptionsRead::Refused;
    }
    // After every option: the gem is looked for in the bundle the run opens.
    if (!CheckRareGem(options, error))
        return ProgramOptionsRead::Refused;
    return ProgramOptionsRead::Run;
}

}  // namespace Tavo
