// Every sound event the game posts sounds: each event name the game and program code write as a
// string literal must be an event of a bank the build makes, and an event that plays must play a
// sound of its bank with samples in it. The engine answers an unknown name with silence (and no
// end callback), so a name without a bank event is a sound the player never hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assets/SoundArt.h"

#ifndef TAVO_SOURCE_DIR
#error "the sound event test reads the game's sources"
#endif

namespace SoundEventChecks {

using Tavo::BankEvent;
using Tavo::SoundBankData;

// Literals that look like event names but are not posted as sounds, each with what they are.
struct NotASound {
    const char* literal;
    const char* what;
};
const std::vector<NotASound> kNotSounds = {
    {"Play_Daily_Challenge", "the daily challenge's play button's message"},
    // Downloaded finisher content names its popup sounds by id and brings them with it.
    {"Play_Rozazi_Popup_Sound_", "the start of a downloaded finisher's popup sound"},
    // Events over every voice of the effects bus, which the bank's actions (one sound or a whole
    // bus muted) cannot say yet.
    {"stop_sfx", "ends every effect playing"},
    {"pause_vo", "holds the spoken calls while the program is away"},
    {"resume_vo", "lets the held calls go on"},
    {"SpinBoard_Open", "the spin board's opening report"},
    {"SpinBoard_Existing", "a tutorial flag of players who had the spin board before"},
};

// Every literal of the sources under `folders` that has an event name's form (the spin board's
// events are named after it), with the first file and line that writes it.
std::map<std::string, std::string> PostedNames(const std::vector<std::filesystem::path>& folders)
{
    const std::regex literal(
        R"re("((?:[Pp]lay|[Ss]top|[Mm]ute|[Uu]nmute|set_switch|[Pp]ause|[Rr]esume|SpinBoard)_[A-Za-z0-9_%]*)")re");
    std::map<std::string, std::string> names;
    for (const auto& folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                const auto line = std::count(text.begin(), text.begin() + it->position(), '\n') + 1;
                names.emplace((*it)[1].str(),
                              std::filesystem::relative(entry.path(), TAVO_SOURCE_DIR).generic_string() + ":" +
                                  std::to_string(line));
            }
        }
    return names;
}

// Why the banks leave `name` silent; empty when it sounds. A name ending in "_" or holding "%d"
// is the start of names the code completes, and must start at least one sounding event.
std::string Silence(const std::string& name, const std::vector<SoundBankData>& banks)
{
    const size_t stem = std::min(name.find('%'), name.back() == '_' ? name.size() : std::string::npos);
    const bool partial = stem != std::string::npos;
    const std::string start = partial ? name.substr(0, stem) : name;
    bool named = false;
    for (const SoundBankData& bank : banks)
        for (const BankEvent& event : bank.events) {
            if (partial ? event.name.rfind(start, 0) != 0 : event.name != name)
                continue;
            named = true;
            if (event.action != BankEvent::Action::Play && event.action != BankEvent::Action::PlayLooped)
                return {};
            for (const auto& sound : bank.sounds)
                if (sound.name == event.sound && !sound.samples.empty())
                    return {};
        }
    return named ? "plays no sound" : "is no event of any bank";
}

TEST(SoundEventsTest, ANameIsSilentUnlessABankEventPlaysASoundForIt)
{
    SoundBankData bank;
    bank.sounds.push_back({"tick", 22050, std::vector<int16_t>(100, 1000)});
    bank.sounds.push_back({"hush", 22050, {}});
    bank.events.push_back({"play_tick", BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, "tick"});
    bank.events.push_back({"play_step_2", BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, "tick"});
    bank.events.push_back({"play_hush", BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, "hush"});
    bank.events.push_back({"play_gone", BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, "gone"});
    bank.events.push_back({"stop_tick", BankEvent::Action::Stop, BankEvent::Bus::Effects, 1.0f, "tick"});
    std::vector<std::string> silent;
    for (const char* name :
         {"play_tick", "play_step_", "play_step%d", "play_hush", "play_gone", "stop_tick", "play_tock", "play_tock_"})
        if (!Silence(name, {bank}).empty())
            silent.push_back(name);
    EXPECT_EQ(silent, (std::vector<std::string>{"play_hush", "play_gone", "play_tock", "play_tock_"}));
}

TEST(SoundEventsTest, EveryEventTheGamePostsPlaysASound)
{
    const std::vector<SoundBankData> banks = {Tavo::DefaultAssets::MakeDefaultSoundBank(),
                                              Tavo::DefaultAssets::MakeQuestSoundBank()};
    const std::filesystem::path source(TAVO_SOURCE_DIR);
    const auto names = PostedNames({source / "game", source / "app"});
    EXPECT_GT(names.size(), 20u) << "the event names are not found in " << source;
    std::set<std::string> excepted;
    for (const auto& n : kNotSounds)
        excepted.insert(n.literal);
    std::ostringstream silent;
    size_t count = 0;
    for (const auto& [name, where] : names) {
        if (excepted.count(name))
            continue;
        const std::string why = Silence(name, banks);
        if (!why.empty()) {
            ++count;
            silent << "\n  " << name << " (" << where << ") " << why;
        }
    }
    EXPECT_EQ(count, 0u) << "event names the game posts that make no sound:" << silent.str();
    for (const auto& n : kNotSounds)
        EXPECT_TRUE(names.count(n.literal)) << n.literal << " is no longer in the sources";
}

}  // namespace SoundEventChecks
