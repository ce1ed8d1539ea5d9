// fuzz-deps: vok_centralservices
// The consent module's outside input of any bytes: the stored consent log (read, and appended to
// as an answer is recorded), the consent configuration tag, the consent document's description,
// the identity PIN configuration, a sealed stored value and a birth month as the consent page
// answers it. None may fault; an appended log always reads back with the new answer.
#include "sdk/vokcentralservices/consent/AgeGroups.h"
#include "sdk/vokcentralservices/consent/ConsentModel.h"
#include "sdk/vokcentralservices/consent/ConsentService.h"
#include "sdk/vokcentralservices/core/SecretBox.h"
#include "sdk/vokcentralservices/api/StoredValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


namespace {

class NoLog : public vokcentralservices::LogPlatform {
public:
    void log(std::int32_t, const std::string&, const std::string&) override {}
    void showToast(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    namespace vcs = vokcentralservices;
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    vcs::ConsentStatuses read;
    std::string error;
    vcs::parseConsentLog(text, &read, &error);
    vcs::ConsentStatuses update;
    update.behavioralAds = {vcs::ConsentStatus::Deny, 3};
    const std::string appended = vcs::appendToConsentLog(text, 1700000000, update);
    vcs::ConsentStatuses after;
    if (!vcs::parseConsentLog(appended, &after, &error) || after.behavioralAds != update.behavioralAds)
        std::abort();

    vcs::ConsentLoadResult config;
    vcs::readConsentConfig(text, config, &error);
    (void)vcs::readPinConfig(text);
    vcs::DocumentDescription description;
    vcs::parseDocumentDescription(text, &description);

    static const std::vector<std::uint8_t> key(vcs::kSecretKeySize, 0x5a);
    (void)vcs::openSecret(key, text);
    if (vcs::openSecret(key, vcs::sealSecret(key, text)) != text)
        std::abort();

    static const vcs::Logger logger(std::make_shared<NoLog>(), nullptr, nullptr, false, false);
    for (int flags = 0; flags < 4; ++flags) {
        const vcs::AgeSelection selection{(flags & 1) != 0, 30, false, false, (flags & 2) != 0};
        const vcs::AgeResult age = vcs::selectAge(text, selection, vcs::AgeThresholds{}, 1700000000, logger);
        if (!(flags & 1) && !age.known() && !age.underAge)
            std::abort(); // an unknown age is never adult
    }
    return 0;
}
