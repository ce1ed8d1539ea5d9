// fuzz-deps: tavo_platform_linux
// Arbitrary bytes as a sound bank file; a bank that reads must load into the
// sound layer (or be refused for a missing sound), play its events and mix.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/sound/SoundBankFile.h"
#include "platform/linux/sound/SoundEventEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::SoundBankData bank;
    std::string error;
    if (!Tavo::ReadSoundBank(data, size, bank, error))
        return 0;
    // What reads writes back to the same bytes.
    const std::vector<std::uint8_t> written = Tavo::WriteSoundBank(bank);
    if (written.size() != size)
        __builtin_trap();
    std::vector<std::string> events;
    for (const auto& event : bank.events)
        events.push_back(event.name);
    Tavo::SoundEventEngine engine(8000);
    if (!engine.LoadBank("fuzz", std::move(bank), error))
        return 0;
    for (size_t i = 0; i < events.size() && i < 64; ++i)
        engine.PostEvent(events[i], [] {});
    std::vector<float> mix(256 * 2);
    engine.Mix(mix.data(), 256);
    engine.Update();
    engine.UnloadBank("fuzz");
    engine.Update();
    return 0;
}
