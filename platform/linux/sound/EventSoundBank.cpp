/*
 * Ties a bank resource's lifetime to the sound engine: loading reads the bytes through the shared
 * hook, parses them and hands the bank to the engine, and destruction unloads it by name. The
 * engine pointer and the reader are shared by all banks, so SetSoundBankHost has to run before the
 * first load.
 */
#include "platform/linux/sound/EventSoundBank.h"

#include "platform/linux/sound/SoundEventEngine.h"

namespace Tavo {

namespace {

SoundEventEngine* gBankEngine = nullptr;
SoundBankReader& BankReaderHook()
{
    static SoundBankReader reader;
    return reader;
}

} // namespace

void SetSoundBankHost(SoundEventEngine* engine, SoundBankReader reader)
{
    gBankEngine = engine;
    BankReaderHook() = std::move(reader);
}

RtClass* EventSoundBank::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return ResourceClass::GetOrCreateResourceClass(cls, "WwiseSoundBank", &SoundBank::StaticRtClass,
                                                   &EventSoundBank::Create);
}

RtClass* EventSoundBank::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* EventSoundBank::Create()
{
    return new EventSoundBank();
}

EventSoundBank::~EventSoundBank()
{
    // mName is set after a complete load, so a bank that failed has nothing to unload.
    if (!mName.empty() && gBankEngine)
        gBankEngine->UnloadBank(mName);
}

bool EventSoundBank::LoadFromFile(const std::string& bankFileName)
{
    // A loaded bank answers true at once without reading again, whatever name is passed.
    if (!mName.empty())
        return true;
    std::vector<uint8_t> bytes;
    SoundBankData data;
    // The hook is tested before the call because an empty std::function throws when called.
    if (!gBankEngine || !BankReaderHook() || !BankReaderHook()(bankFileName, bytes)) {
        mError = "cannot read " + bankFileName;
        return false;
    }
    if (!ReadSoundBank(bytes.data(), bytes.size(), data, mError) ||
        !gBankEngine->LoadBank(bankFileName, std::move(data), mError))
        return false;
    mName = bankFileName;
    return true;
}

} // namespace Tavo
