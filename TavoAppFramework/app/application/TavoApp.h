#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "TavoAppFramework/app/application/TavoAppBase.h"

namespace Tavo {

// The layer between the application base and the game's application: product
// identity (company names, the build number and date stamped into the
// program), the partner properties read at start-up, three command-line
// parameters, the information text and the statistics record.
class TavoApp : public TavoAppBase {
public:
    explicit TavoApp(AppPlatform platform);
    ~TavoApp() override;

    static TavoApp* GetInstance();

    void WriteRegistrySettings() override;
    void Init() override;
    void HandleCommandLineParam(const std::string& name, const std::string& value) override;
    std::string GetInfoText() override;
    bool VerifyDataFileSignature(Buffer& buffer, const std::string& path) override;
    void ReadPartnerProperties() override;

    bool SubmitStats(const std::map<std::string, std::string>& extra);
    bool SubmitStats();
    virtual bool ProcessStatsTemplate(const std::string& templateName,
                                      const std::map<std::string, std::string>& record);
    void Quit() { OnTerminate(); }
    void AddIdentityFields(std::map<std::string, std::string>& fields) const;

    // The statistics record handed to a template or the statistics page.
    std::map<std::string, std::string> BuildStatsRecord(const std::map<std::string, std::string>& extra) const;
    // Key length (%04X), key, "S", value length, value; for each pair in key order.
    static std::string EncodeStats(const std::map<std::string, std::string>& extra);

    int32_t GetBuildNumber() const { return mBuildNumber; }
    const std::string& GetBuildInfo() const { return mBuildInfo; }
    int32_t GetTimesExecuted() const { return mTimesExecuted; }
    int64_t GetVersionCheckTime() const { return mVersionCheckTime; }
    const std::string& GetCompanyShortName() const { return mCompanyShortName; }
    const std::string& GetCompanyFullName() const { return mCompanyFullName; }
    // Replaces the signature key (hexadecimal texts) and the build stamp.
    void SetSignatureKey(const std::string& modulusHex, const std::string& exponentHex, uint32_t buildStamp);
    void SetCheckPropertiesSignature(bool check) { mCheckPropertiesSignature = check; }
    // Reads the build number and date from an 80-character build-info marker.
    void ApplyBuildInfoMarker(const char* marker);
    // The digest a signature must reproduce for these bytes (the top 94
    // significant bits of the MD5 of the stamp and the non-blank bytes), as
    // hexadecimal text; the signing tool uses the same rule.
    static std::string SignatureDigestHex(const uint8_t* bytes, std::size_t length, uint32_t buildStamp);

protected:
    std::string mReferId;
    std::string mVariation;
    int32_t mDownloadId = 0;
    std::string mReferrer = "ingame";
    int64_t mVersionCheckTime = 0;
    bool mCheckPropertiesSignature = true;
    int32_t mBuildNumber = 0;
    std::string mBuildInfo;
    std::string mUserName;
    int32_t mTimesPlayed = 0;
    int32_t mTimesExecuted = 0;
    bool mTimedOut = false;
    // Public key of the data-file signatures, as hexadecimal text: the build's
    // (TAVO_DATA_SIGNATURE_MODULUS and _EXPONENT) until SetSignatureKey. The
    // check is an integrity check against accidental or casual edits only: a
    // 96-bit modulus does not stop a determined forger. Without a modulus no
    // signature verifies.
    std::string mSignatureModulus;
    std::string mSignatureExponent;
    uint32_t mBuildStamp = 0;
};

} // namespace Tavo
