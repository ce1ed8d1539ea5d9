/*
 * Adds build identity, partner settings, command-line switches, usage statistics and data file
 * signatures to the base application. The constructor publishes the instance through a global
 * pointer and reads the build marker, whose number and date then feed the version box, the info
 * text and the identity fields. A signature check reduces a data file to a number of at most 94
 * bits and compares it with the number recovered from the companion file using the modulus and
 * exponent held here.
 */
#include "TavoAppFramework/app/application/TavoApp.h"
#include "TavoDataSignatureKey.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/application/BuildInfoMarker.h"
#include "TavoAppFramework/core/hashing/BigInt.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

TavoApp* gTavoApp = nullptr;

// Overwritten in place in the linked program by the build (BuildInfoMarker.h). Volatile: the
// compiler must read what the file holds at run time, never the pattern it was compiled with.
const volatile char kBuildInfoMarker[kBuildInfoMarkerSize + 1] = TAVO_UNSTAMPED_BUILD_INFO;

constexpr int kSignatureDigestBits = 94;
// Twenty-four hexadecimal digits carry up to 96 bits, enough to write any 94-bit value.
constexpr std::size_t kSignatureTextBytes = 24;
// A companion file is a few dozen bytes; a larger one is refused unread.
constexpr std::size_t kSignatureFileLimit = 4096;

// Hashes the stamp first and then the data without its whitespace, so changed line endings or
// indentation give the same digest, while a different stamp gives a different one.
BigInt SignatureDigest(const uint8_t* bytes, std::size_t length, uint32_t buildStamp)
{
    MD5Context context;
    MD5Init(context);
    // The shifts fix the order as low byte first whatever the host's byte order: 0x01020304 is
    // hashed as 04 03 02 01.
    uint8_t stamp[4] = {static_cast<uint8_t>(buildStamp), static_cast<uint8_t>(buildStamp >> 8),
                        static_cast<uint8_t>(buildStamp >> 16), static_cast<uint8_t>(buildStamp >> 24)};
    MD5Update(context, stamp, 4);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            continue;
        MD5Update(context, &c, 1);
    }
    uint8_t digest[16];
    MD5Final(digest, context);
    std::string hex;
    for (uint8_t b : digest)
        hex += FormatString("%02X", b);
    BigInt value(hex);
    // Keep the 94 most significant bits; a digest with fewer significant bits
    // is used whole (the signing tool does the same).
    const int excess = value.BitLength() - kSignatureDigestBits;
    // The kept window starts at the highest set bit, not at a fixed position: a digest with its
    // top bit set has 128 bits and shifts by 34, while one beginning with the byte 01 has 121 and
    // shifts by 27.
    if (excess > 0)
        value.ShiftRight(excess);
    return value;
}

std::string AppDecimalText(int64_t value)
{
    return FormatString("%lld", static_cast<long long>(value));
}

} // namespace

TavoApp::TavoApp(AppPlatform platform)
    : TavoAppBase(std::move(platform)),
      mSignatureModulus(TavoBuild::kDataSignatureModulus),
      mSignatureExponent(TavoBuild::kDataSignatureExponent)
{
    // The most recently constructed instance is the one GetInstance returns.
    gTavoApp = this;
    mCompanyShortName = "Vexlin";
    mCompanyFullName = "Vexlin Games";
    // The marker is volatile, so it is copied character by character into a plain array; the spare
    // last byte stays zero.
    char marker[kBuildInfoMarkerSize + 1] = {};
    for (std::size_t i = 0; i < kBuildInfoMarkerSize; ++i)
        marker[i] = kBuildInfoMarker[i];
    ApplyBuildInfoMarker(marker);
}

TavoApp::~TavoApp()
{
    // The loading thread runs the application's loading: it ends before the application's parts
    // go (a derived application's destructor does the same before its own).
    if (AppDriver* driver = GetAppDriver())
        driver->FinishLoadingThread();
    // A later instance may have taken the pointer over, and then it must stay.
    if (gTavoApp == this)
        gTavoApp = nullptr;
}

TavoApp* TavoApp::GetInstance() { return gTavoApp; }

void TavoApp::ApplyBuildInfoMarker(const char* marker)
{
    BuildInfo info = ReadBuildInfoMarker(marker);
    mBuildNumber = info.number;
    mBuildInfo = std::move(info.date);
}

void TavoApp::WriteRegistrySettings()
{
    TavoAppBase::WriteRegistrySettings();
    RegistryWriteInt64("LastVerCheckQueryTime", mVersionCheckTime);
}

void TavoApp::Init()
{
    DebugTraceWide(L"Product: %ls\r\n", NarrowToWideString(mProductName).c_str());
    DebugTraceWide(L"Version: %ls\r\n", NarrowToWideString(mVersion).c_str());
    TavoAppBase::Init();
    // Counted after the base start-up, so anything that stores into the counter there is in place
    // before this run is added.
    ++mTimesExecuted;
}

// Current values are passed as the defaults, so a property the partner file lacks leaves the
// setting as it was. A forced full screen takes precedence over the partner's window setting.
void TavoApp::ReadPartnerProperties()
{
    LoadPropertiesFile("properties\\partner.xml", false, mCheckPropertiesSignature && !mDevelopmentSwitch, true);
    mProductName = WideToNarrowString(GetStringProperty("ProdName", NarrowToWideString(mProductName)));
    if (!mForceFullScreen)
        mWindowed = GetBoolProperty("DefaultWindowed", mWindowed);
    const std::wstring title = GetStringProperty("Title", std::wstring());
    // The version is appended only to a partner title: "Foo" with version "1.2" becomes "Foo 1.2".
    // Without one, mTitle is untouched.
    if (!title.empty())
        mTitle = title + L" " + NarrowToWideString(mVersion);
}

void TavoApp::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    if (name == "-version") {
        const std::string text = "Product: " + mProductName + "\r\n" + "Version: " + mVersion + "\r\n" +
                                 "Build Num: " + AppDecimalText(mBuildNumber) + "\r\n" + "Build Date: " + mBuildInfo;
        MsgBox(text, "Version Info", 0);
        if (AppDriver* driver = GetAppDriver())
            driver->RequestExit(0);
    } else if (name == "-gameparams") {
        // "speed:2,debug" stores speed with "2" and debug with an empty value; a piece that splits
        // into three or more parts is dropped.
        for (const std::string& piece : SplitString(value, ',')) {
            const std::vector<std::string> parts = SplitString(piece, ':');
            if (parts.size() == 2)
                mGameParams.emplace_back(parts[0], parts[1]);
            else if (parts.size() == 1)
                mGameParams.emplace_back(parts[0], std::string());
        }
    } else if (name == "-betasite") {
        // accepted and ignored
    } else {
        TavoAppBase::HandleCommandLineParam(name, value);
    }
}

std::string TavoApp::GetInfoText()
{
    std::string text = TavoAppBase::GetInfoText();
    text += "Times Played: " + AppDecimalText(mTimesPlayed) + "\r\n";
    text += "Build Num: " + AppDecimalText(mBuildNumber) + "\r\n";
    text += "Build Date: " + mBuildInfo + "\r\n";
    if (!mReferId.empty())
        text += "ReferId: " + mReferId + "\r\n";
    return text;
}

// Each pair is written as key length, key, "S", value length, value, with lengths in bytes as
// hexadecimal: Lvl=12 becomes "0003LvlS000212". The lengths let a reader split the text without
// escaping; four digits cover up to 65535 bytes. Pairs follow the map's key order.
std::string TavoApp::EncodeStats(const std::map<std::string, std::string>& extra)
{
    std::string out;
    for (const auto& [key, value] : extra) {
        out += FormatString("%04X", static_cast<unsigned>(key.size())) + key + "S";
        out += FormatString("%04X", static_cast<unsigned>(value.size())) + value;
    }
    return out;
}

std::map<std::string, std::string> TavoApp::BuildStatsRecord(const std::map<std::string, std::string>& extra) const
{
    std::map<std::string, std::string> record;
    record["Src"] = mReferrer;
    record["ProdName"] = mProductName;
    record["Version"] = mVersion;
    record["Variation"] = mVariation;
    record["ReferId"] = mReferId;
    record["DownloadId"] = AppDecimalText(mDownloadId);
    record["TimesPlayed"] = AppDecimalText(mTimesPlayed);
    record["TimesExecuted"] = AppDecimalText(mTimesExecuted);
    record["TimedOut"] = mTimedOut ? "Y" : "N";
    record["Stats"] = EncodeStats(extra);
    return record;
}

bool TavoApp::SubmitStats(const std::map<std::string, std::string>& extra)
{
    const auto record = BuildStatsRecord(extra);
    // The template decides the result when it is present; the statistics page is opened only
    // without it, and that path does not use the record.
    if (FileExists("register.tpl"))
        return ProcessStatsTemplate("register.tpl", record);
    return OpenURL(mStatsPageUrl, false);
}

bool TavoApp::SubmitStats() { return SubmitStats({}); }

bool TavoApp::ProcessStatsTemplate(const std::string& templateName, const std::map<std::string, std::string>& record)
{
    (void)templateName;
    (void)record;
    return false;
}

void TavoApp::AddIdentityFields(std::map<std::string, std::string>& fields) const
{
    // emplace keeps an entry that already exists, so a field the caller has filled in wins over
    // the one offered here.
    fields.emplace("username", mUserName);
    fields.emplace("buildnum", AppDecimalText(mBuildNumber));
    fields.emplace("builddate", mBuildInfo);
    fields.emplace("referid", mReferId);
}

void TavoApp::SetSignatureKey(const std::string& modulusHex, const std::string& exponentHex, uint32_t buildStamp)
{
    // The three values belong together: a signature verifies only against the key and stamp it was
    // made with, so changing them affects every later check.
    mSignatureModulus = modulusHex;
    mSignatureExponent = exponentHex;
    mBuildStamp = buildStamp;
}

std::string TavoApp::SignatureDigestHex(const uint8_t* bytes, std::size_t length, uint32_t buildStamp)
{
    BigInt digest = SignatureDigest(bytes, length, buildStamp);
    // Hexadecimal text of the value, most significant digit first.
    std::string hex;
    static const char kDigits[] = "0123456789ABCDEF";
    // Rounds the bit length up to whole digits and starts at the lowest bit of the top one: 94
    // bits start at bit 92 and give 24 digits. A zero value starts at -4, skips the loop and is
    // returned as "0".
    for (int bit = ((digest.BitLength() + 3) / 4) * 4 - 4; bit >= 0; bit -= 4) {
        int nibble = 0;
        for (int k = 3; k >= 0; --k)
            nibble = nibble * 2 + (digest.TestBit(bit + k) ? 1 : 0);
        hex += kDigits[nibble];
    }
    return hex.empty() ? "0" : hex;
}

bool TavoApp::VerifyDataFileSignature(Buffer& buffer, const std::string& path)
{
    // Takes precedence over everything below: with the switch set, neither key nor companion file
    // is looked at.
    if (mSkipDataFileSignatures)
        return true;
    if (mSignatureModulus.empty())
        return false;
    // The companion lies beside the data file: it is read from the folder the file store read
    // the data file from (never through the resource packs, never from the working directory).
    IFileStore* files = GetFileStore();
    std::vector<uint8_t> companion;
    if (!files || !files->ReadFileUpTo(path + ".sig", companion, kSignatureFileLimit))
        return false;
    // Only the first bytes hold the signature; anything after them is ignored.
    companion.resize(std::min(companion.size(), kSignatureTextBytes));
    std::string signature(companion.begin(), companion.end());
    // Cuts at the first NUL; when there is none, find returns npos and substr keeps the whole
    // text.
    signature = signature.substr(0, signature.find('\0'));
    // Only hexadecimal digits form the number; a text with anything else
    // cannot match.
    for (char c : signature)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    // An empty text passes the digit loop without a single test, so it is refused here before a
    // number is made from it.
    if (signature.empty())
        return false;

    const BigInt digest = SignatureDigest(buffer.GetDataPtr(), buffer.GetDataLen(), mBuildStamp);
    // Raises the signature to the exponent modulo the modulus. The result is below the modulus and
    // the digest is not reduced, so a match needs a modulus larger than the digest.
    const BigInt recovered =
        BigInt::ModPow(BigInt(signature), BigInt(mSignatureExponent), BigInt(mSignatureModulus));
    return recovered == digest;
}

} // namespace Tavo
