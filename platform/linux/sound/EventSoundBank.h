#pragma once

// The sound-bank resource of this layer: the resource manager makes one for
// each "SoundBank" entry of a manifest (by the class name "WwiseSoundBank",
// the name the manifest layer asks for) when the entry's group loads. It
// reads the bank file through the bank reader hook (the resource bundle, else
// loose files) and adds the bank to the sound layer; destroying it unloads the
// bank.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/files/resources/BaseResource.h"

namespace Tavo {

class SoundEventEngine;

// Where banks go and how their bytes are read; set by the program before any
// group with banks loads (null engine: banks fail to load).
using SoundBankReader = std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)>;
void SetSoundBankHost(SoundEventEngine* engine, SoundBankReader reader);

class EventSoundBank final : public SoundBank {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* Create();
    ~EventSoundBank() override;

    bool LoadFromFile(const std::string& bankFileName) override;
    // Banks carry their samples: preparing loads them.
    bool Prepare(const std::string& bankName) override { return LoadFromFile(bankName); }
    bool IsLoaded() const { return !mName.empty(); }
    const std::string& GetLastError() const { return mError; }

private:
    std::string mName;
    std::string mError;
};

} // namespace Tavo
