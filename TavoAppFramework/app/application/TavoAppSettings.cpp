// Registry settings, registry forwarders and typed properties of the
// application base.

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

int32_t VolumeToRegistry(double volume)
{
    return static_cast<int32_t>(volume * 100.0);
}

} // namespace

void TavoAppBase::ReadRegistrySettings()
{
    mRegistrySettingsRead = true;
    mRegistryKey = WideToNarrowString(GetStringProperty("RegistryKey", NarrowToWideString(mRegistryKey)));
    if (mRegistryKey.empty())
        return;

    int32_t value = 0;
    if (RegistryReadInt("MasterVolume", value))
        mMasterVolume = value / 100.0;
    if (RegistryReadInt("MusicVolume", value))
        mMusicVolume = value / 100.0;
    if (RegistryReadInt("SfxVolume", value))
        mSfxVolume = value / 100.0;
    if (RegistryReadInt("Muted", value))
        mMuteCount = value;
    if (RegistryReadInt("ScreenMode", value))
        mWindowed = value == 0 && !mForceFullScreen;
    if (RegistryReadInt("PreferredX", value))
        mPreferredX = value;
    if (RegistryReadInt("PreferredY", value))
        mPreferredY = value;
    if (RegistryReadInt("PreferredWidth", value))
        mPreferredWidth = value;
    if (RegistryReadInt("PreferredHeight", value))
        mPreferredHeight = value;
    RegistryReadInt("CustomCursors", value);  // no cursors to switch on this platform
    bool flag = false;
    if (RegistryReadBool("WaitForVSync", flag))
        mWaitForVSync = flag;
    if (RegistryReadInt("InProgress", value))
        mPreviousRunEndedCleanly = value == 0;

    // Marks the run as in progress until the settings are written again; a
    // run that ends without writing them leaves the marker behind.
    if (!mDevelopmentSwitch)
        RegistryWriteInt("InProgress", 1);
}

void TavoAppBase::WriteRegistrySettings()
{
    RegistryWriteInt("MasterVolume", VolumeToRegistry(mMasterVolume));
    RegistryWriteInt("MusicVolume", VolumeToRegistry(mMusicVolume));
    RegistryWriteInt("SfxVolume", VolumeToRegistry(mSfxVolume));
    RegistryWriteInt("Muted", mMuteCount > mAutoMuteCount ? 1 : 0);
    RegistryWriteInt("ScreenMode", mWindowed ? 0 : 1);
    RegistryWriteInt("PreferredX", mPreferredX);
    RegistryWriteInt("PreferredY", mPreferredY);
    RegistryWriteInt("PreferredWidth", mPreferredWidth);
    RegistryWriteInt("PreferredHeight", mPreferredHeight);
    RegistryWriteInt("CustomCursors", mCustomCursors ? 1 : 0);
    RegistryWriteInt("InProgress", 0);
    RegistryWriteBool("WaitForVSync", mWaitForVSync);
}

// ---- registry forwarders -------------------------------------------------------

bool TavoAppBase::RegistryReadString(const std::string& name, std::string& value)
{
    return mAppDriver && mAppDriver->RegistryReadString(name, value);
}
bool TavoAppBase::RegistryReadWideString(const std::string& name, std::wstring& value)
{
    return mAppDriver && mAppDriver->RegistryReadWideString(name, value);
}
bool TavoAppBase::RegistryReadInt(const std::string& name, int32_t& value)
{
    return mAppDriver && mAppDriver->RegistryReadInt(name, value);
}
bool TavoAppBase::RegistryReadBool(const std::string& name, bool& value)
{
    return mAppDriver && mAppDriver->RegistryReadBool(name, value);
}
bool TavoAppBase::RegistryReadData(const std::string& name, std::vector<uint8_t>& value)
{
    return mAppDriver && mAppDriver->RegistryReadData(name, value);
}
bool TavoAppBase::RegistryReadInt64(const std::string& name, int64_t& value)
{
    return mAppDriver && mAppDriver->RegistryReadInt64(name, value);
}
bool TavoAppBase::RegistryWriteString(const std::string& name, const std::string& value)
{
    return mAppDriver && mAppDriver->RegistryWriteString(name, value);
}
bool TavoAppBase::RegistryWriteWideString(const std::string& name, const std::wstring& value)
{
    return mAppDriver && mAppDriver->RegistryWriteWideString(name, value);
}
bool TavoAppBase::RegistryWriteInt(const std::string& name, int32_t value)
{
    return mAppDriver && mAppDriver->RegistryWriteInt(name, value);
}
bool TavoAppBase::RegistryWriteInt64(const std::string& name, int64_t value)
{
    return mAppDriver && mAppDriver->RegistryWriteInt64(name, value);
}
bool TavoAppBase::RegistryWriteBool(const std::string& name, bool value)
{
    return mAppDriver && mAppDriver->RegistryWriteBool(name, value);
}
bool TavoAppBase::RegistryWriteData(const std::string& name, const void* bytes, std::size_t length)
{
    return mAppDriver && mAppDriver->RegistryWriteData(name, bytes, length);
}
bool TavoAppBase::RegistryEraseValue(const std::string& name)
{
    return mAppDriver && mAppDriver->RegistryEraseValue(NarrowToWideString(name));
}
bool TavoAppBase::RegistryEraseKey(const std::string& name)
{
    return mAppDriver && mAppDriver->RegistryEraseKey(NarrowToWideString(name));
}
bool TavoAppBase::RegistryEraseAll()
{
    return mAppDriver && mAppDriver->RegistryEraseAll();
}

// ---- properties ------------------------------------------------------------------

std::wstring TavoAppBase::GetStringProperty(const std::string& name, const std::wstring& defaultValue) const
{
    const auto it = mStringProperties.find(name);
    return it == mStringProperties.end() ? defaultValue : it->second;
}

bool TavoAppBase::GetBoolProperty(const std::string& name, bool defaultValue) const
{
    const auto it = mBoolProperties.find(name);
    return it == mBoolProperties.end() ? defaultValue : it->second;
}

int32_t TavoAppBase::GetIntProperty(const std::string& name, int32_t defaultValue) const
{
    const auto it = mIntProperties.find(name);
    return it == mIntProperties.end() ? defaultValue : it->second;
}

void TavoAppBase::SetStringProperty(const std::string& name, const std::wstring& value)
{
    mStringProperties[name] = value;
    int32_t number = 0;
    if (ParseInt(name, number))
        mNumberedStrings.emplace(number, value);  // an existing number keeps its text
}

void TavoAppBase::SetBoolProperty(const std::string& name, bool value) { mBoolProperties[name] = value; }
void TavoAppBase::SetIntProperty(const std::string& name, int32_t value) { mIntProperties[name] = value; }
void TavoAppBase::SetDoubleProperty(const std::string& name, double value) { mDoubleProperties[name] = value; }

void TavoAppBase::AddStringListProperty(const std::string& name, std::vector<std::string> values)
{
    mStringListProperties[name] = std::move(values);
}

bool TavoAppBase::LoadPropertiesFile(const std::string& path, bool required, bool checkSignature,
                                     bool tryLocalisedFolder)
{
    Buffer buffer;
    bool read = ReadBufferFromFile(path, buffer);
    if (!read && tryLocalisedFolder && mResourceManager) {
        buffer.Clear();
        const std::string folder = mLocaleFolder.empty() ? std::string() : mLocaleFolder + "/";
        read = ReadBufferFromFile(folder + path, buffer);
    }
    if (!read) {
        if (!required)
            return true;
        PopupWide(GetStringProperty("UNABLE_OPEN_PROPERTIES", L"Unable to open properties file ") +
                  NarrowToWideString(path));
        return false;
    }
    if (checkSignature && !VerifyDataFileSignature(buffer, path)) {
        PopupWide(GetStringProperty("PROPERTIES_SIG_FAILED", L"Signature check failed on ") +
                  NarrowToWideString(path) + L"'");
        return false;
    }
    std::wstring error;
    if (!mPropertiesParser) {
        PopupWide(L"No properties parser for " + NarrowToWideString(path));
        return false;
    }
    buffer.SeekFront();
    const bool parsed = mPropertiesParser->Parse(buffer, *this, error);
    if (!parsed)
        PopupWide(error);
    return parsed;
}

} // namespace Tavo
