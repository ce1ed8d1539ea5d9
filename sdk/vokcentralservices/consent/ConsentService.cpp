/*
 * Runs the consent flow: it loads the consent configuration from a tag, works out which questions
 * are due, has them asked through the consent page, the tracking prompt or the consent-management
 * form, then records and reports the answers. A first show() passes through startLoad,
 * loadConsentDone and tryShow; from there callbacks carry the run through onPageResult,
 * onTrackingResult and cmpShowCheck until finishRun ends it. The show and load flags are shared
 * behind showLock. A configuration that fails or comes too late leaves strict defaults in force,
 * and the next show() loads again. Callbacks hold the service weakly, so an answer that arrives
 * after its destruction is dropped.
 */
#include "sdk/vokcentralservices/consent/ConsentService.h"

#include "sdk/vokcentralservices/core/SecretBox.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include <atomic>

namespace vokcentralservices {

namespace {

// Stands in while the host has set no callback, so the places that report to the host can call
// through the pointer without testing it for null.
class SilentConsentCallback : public IConsent::Callback {
public:
    void onShowConsent(const std::string&, const std::string&, const std::string&) override {}
    void onConsentUpdated(const ConsentResult&) override {}
};

// These words go into stored settings, store values and age events as well as log lines, so
// changing them changes persisted data.
std::string tf(bool value) { return value ? "true" : "false"; }
// Used for log lines only, unlike tf, whose words are also stored.
std::string bit(bool value) { return value ? "1" : "0"; }

// Reads one key of a settings space. A missing key and a key stored as empty text both return "",
// so a caller that must tell them apart passes present.
std::string readOne(IPlatform& platform, const std::string& space, const std::string& key, bool* present = nullptr)
{
    std::map<std::string, std::string> values;
    platform.readSettings(space, {key}, values);
    auto found = values.find(key);
    if (present)
        *present = found != values.end();
    return found == values.end() ? "" : found->second;
}

// An age threshold from the configuration; anything but a whole number from 1 to 120 keeps the
// default (a missing "ageGateAge" must not open the age gate to everyone).
void readThreshold(const Json& object, const char* key, std::int32_t& out)
{
    const Json& value = jsonMember(object, key);
    // A JSON text such as "13" or a fraction such as 13.5 is not an integer here and leaves out as
    // it was.
    if (value.is_number_integer()) {
        // The range is tested on 64 bits before narrowing: 4294967309 would become 13 if it were
        // cast to 32 bits first.
        const auto v = value.get<std::int64_t>();
        if (v >= 1 && v <= 120)
            out = static_cast<std::int32_t>(v);
    }
}

// The load's shared state: the tags service's callback holds it strongly, the timeout weakly.
// Whichever of the tag answer (or the release of the callback) and the timeout comes first
// completes the load; the other does nothing.
struct LoadOnce {
    // exchange(true) returns the former value, so exactly one of the competing sides sees false
    // and may call complete, even when they run on different threads.
    std::atomic<bool> done{false};
    std::function<void(ConsentLoadResult)> complete;
    std::shared_ptr<IConsentPlatform> consentPlatform;

    // Puts the app's own consent page into the result. The timeout passes always = true and takes
    // it whatever was downloaded; the ordinary end of a load passes false and takes it only where
    // the download is incomplete or older.
    void takeLocalForm(ConsentLoadResult& result, bool always)
    {
        std::string url;
        std::string text;
        consentPlatform->localConsentForm(url, text);
        auto local = std::make_shared<DocumentDescription>();
        const bool parsed = parseDocumentDescription(text, local.get());
        // An app without its own consent page keeps the downloaded one.
        if (!always && !parsed && url.empty())
            return;
        // All three versions must be strictly higher. A local page with notice 5, ads 3 and age
        // gate 2 is not newer than a downloaded 4, 3 and 1, because the ads versions are equal.
        const bool newer = parsed && result.documentDescription &&
                           local->noticeVersion > result.documentDescription->noticeVersion &&
                           local->behavioralAdsConsentVersion >
                               result.documentDescription->behavioralAdsConsentVersion &&
                           local->ageGateVersion > result.documentDescription->ageGateVersion;
        if (always || !result.documentDescription || result.consentFormUrl.empty() || newer) {
            // The address and the description are replaced together, so the versions recorded with
            // an answer belong to the page that was shown. A local description that does not parse
            // leaves a null pointer, which the readers below replace with a default one.
            result.consentFormUrl = url;
            result.documentDescription = parsed ? local : nullptr;
        }
    }
};

// What the tag answer has brought so far. Its lifetime is the signal: once startLoad drops its own
// reference, the tag callback keeps it alive, and the release of that callback completes the load
// whether or not an answer came.
struct LoadState {
    std::mutex mutex;
    ConsentLoadResult result;
    std::shared_ptr<LoadOnce> once;

    // Completes the load unless the timeout already has. If the timeout happens to hold the last
    // reference, done is already set and nothing more happens here. With no readable answer the
    // result is still unconfirmed, which leads to the strict defaults.
    ~LoadState()
    {
        if (once->done.exchange(true))
            return;
        ConsentLoadResult finished = result;
        once->takeLocalForm(finished, false);
        once->complete(finished);
    }
};

} // namespace

// Turns the tag's text into a load result. On failure it returns false, fills error if one is
// given and leaves out untouched; confirmed is set only at the very end, so a refused text cannot
// count as a configuration.
bool readConsentConfig(const std::string& text, ConsentLoadResult& out, std::string* error)
{
    Json tag;
    std::string parseError;
    if (!parseJson(text, tag, parseError)) {
        if (error)
            *error = "consent configuration is not JSON: " + parseError;
        return false;
    }
    // An object without members is refused as well, so the text "{}" that startLoad hands to
    // getTag cannot confirm a configuration.
    if (!tag.is_object() || tag.empty()) {
        if (error)
            *error = tag.is_object() ? "consent configuration is empty" : "consent configuration is not an object";
        return false;
    }
    out.prevServerUnderAge = jsonBool(tag, "prevUnderAge");
    out.prevServerTeen = jsonBool(tag, "prevTeen");
    out.enableNewAge = jsonBool(tag, "enableNewAge");
    out.gdprApplies = jsonBool(tag, "gdprApplies");
    out.ccpaAppliesDevice = jsonBool(tag, "ccpaAppliesDevice");
    out.ageGateApplies = jsonBool(tag, "ageGateApplies");
    out.preExistingUnderAge = jsonBool(tag, "preExistingUnderAge");
    out.longAgeGate = jsonBool(tag, "longAgeGate");
    readThreshold(tag, "ageGateAge", out.ageGateAge);
    readThreshold(tag, "teenAge", out.teenAge);
    readThreshold(tag, "maxCCPAAge", out.maxCCPAAge);
    const std::string forced = jsonString(tag, "forced_age");
    int year = 0;
    int month = 0;
    // A forced month needs exactly seven characters, a successful parse and a year no later than
    // 3000. Otherwise it is empty, which the rest of the code reads as no forced month.
    out.forcedBirthMonth =
        forced.size() == 7 && parseBirthMonth(forced, &year, &month) && year <= 3000 ? forced : "";
    // Without a text here betaGiven is not set and takeConfiguration keeps the values from the
    // app's own settings. "off" gives beta false and open false, "open" gives true and true, and
    // another text such as "closed" gives true and false.
    if (jsonMember(tag, "beta").is_string()) {
        const std::string beta = jsonString(tag, "beta");
        out.betaGiven = true;
        out.beta = beta != "off";
        out.openBeta = beta == "open";
    }
    // A description that does not parse is left out without failing the whole configuration;
    // takeLocalForm may then supply the local one.
    auto description = std::make_shared<DocumentDescription>();
    if (parseDocumentDescription(jsonMember(tag, "meta"), description.get()))
        out.documentDescription = description;
    out.confirmed = true;
    return true;
}

// The service has to be owned by a shared_ptr: its callbacks are built on weak_from_this(), which
// is empty for an object owned in another way, and they would then do nothing.
std::shared_ptr<ConsentService> ConsentService::create(std::shared_ptr<IPlatform> platform,
                                                       std::shared_ptr<IConsentPlatform> consentPlatform,
                                                       const Logger& logger, std::shared_ptr<TagsService> tags,
                                                       std::weak_ptr<IProfileService> profile,
                                                       const CentralServicesConfig& config, std::string appName)
{
    return std::shared_ptr<ConsentService>(new ConsentService(std::move(platform), std::move(consentPlatform), logger,
                                                              std::move(tags), std::move(profile), config,
                                                              std::move(appName)));
}

// gdprApplies and ageGateApplies start as true, so the strict rules hold until a confirmed
// configuration relaxes them.
ConsentService::ConsentService(std::shared_ptr<IPlatform> platform_, std::shared_ptr<IConsentPlatform> consentPlatform_,
                               const Logger& logger_, std::shared_ptr<TagsService> tags_,
                               std::weak_ptr<IProfileService> profile_, const CentralServicesConfig& config,
                               std::string appName_)
    : platform(std::move(platform_)), consentPlatform(std::move(consentPlatform_)),
      logger(Logger::withTag(logger_, "Consent")), tags(std::move(tags_)), profileService(std::move(profile_)),
      appName(std::move(appName_)), loadTimeoutMs(config.consentTimeoutMS),
      callback(std::make_shared<SilentConsentCallback>()), attEnabled(config.attEnabled), beta(config.betaOn),
      openBeta(config.betaOpen), cmpConsentEnabled(config.cmpConsentEnabled),
      attAppliesForCMPShow(config.attAppliesForCMPShow), timeToWaitAfterAttMs(config.timeToWaitAfterATTMS),
      cmpPurposeConsentAcceptMask(config.cmpPurposeConsentAcceptMask),
      cmpPurposeLegitimateInterestAcceptMask(config.cmpPurposeLegitimateInterestAcceptMask),
      consentFormOverridesDisabled(config.consentFormOverridesDisabled), grandFatheringSupported(config.grandfathering),
      forceGDPR(config.forceGDPR), gdprApplies(true), forceAgeGate(config.forceAgeGate), ageGateApplies(true),
      forceAgeOut(config.forceAgeOut), forceAgeValue(static_cast<std::int32_t>(config.forceAgeValue)),
      globalOptOutMode(config.globalOptModeEnabled)
{
    if (forceAgeOut)
        logger.info("ForceAgeOut");
}

// Replaces the whole set rather than merging into it. tryShow applies the overrides to the page's
// payload last, so they win over the values computed there. With overrides disabled the call has
// no effect.
void ConsentService::setConsentFormOverrides(const std::map<std::string, Json>& overrides)
{
    if (consentFormOverridesDisabled)
        return;
    std::lock_guard lock(overridesLock);
    consentFormOverrides = overrides;
}

// A null pointer puts the silent callback back, which keeps callback non-null for the code that
// reports to it.
void ConsentService::setCallback(std::shared_ptr<Callback> cb)
{
    std::lock_guard lock(callbackLock);
    callback = cb ? std::move(cb) : std::make_shared<SilentConsentCallback>();
}

// The publisher is held weakly. publisher() returns null once it is gone, and callers test for
// that before they send anything.
void ConsentService::setEventPublisher(std::weak_ptr<ICentralServicesListener> publisher_)
{
    eventPublisher = std::move(publisher_);
}

// Matters for under-age players who were there before the age gate: takeConfiguration and
// onPageResult both read it, so it has to be set before the first show().
void ConsentService::setFreshInstall(bool value) { freshInstall = value; }

std::shared_ptr<ICentralServicesListener> ConsentService::publisher() { return eventPublisher.lock(); }

// Needs both the region's answer and the app's setting. pagesDue can switch the setting off when
// the page's description carries no ads-consent version.
bool ConsentService::isCmpConsentEnabled() { return cmpRegionEnabled && cmpConsentEnabled; }

// False until setContentStatus has run at least once and while no configuration is confirmed, so
// an adult's age alone is not enough.
bool ConsentService::isKnownAdult() { return statusesKnown && configConfirmed && adultByAge(); }

// When the consent-management form is active, its last answer decides whether the setting can be
// offered; otherwise being a known adult is enough.
bool ConsentService::isTargetedAdsSettingAvailable()
{
    if (!isKnownAdult())
        return false;
    return isCmpConsentEnabled() ? cmpTargetedAdsUIInteractable : true;
}

// True only for a confirmed configuration. After a timed-out load it stays false even though the
// run went on to its end.
bool ConsentService::isLoaded()
{
    std::lock_guard lock(showLock);
    return loaded;
}

bool ConsentService::isShowing()
{
    std::lock_guard lock(showLock);
    return showing;
}

void ConsentService::clearShowing()
{
    std::lock_guard lock(showLock);
    showing = false;
    logger.debug("showing=false");
}

// Starts a run for a placement. Only one run goes at a time: a call made while another is showing
// is dropped, not queued. The first call loads the configuration, and later ones go straight to
// the pages once a configuration counts.
void ConsentService::show(const std::string& placement)
{
    bool alreadyLoaded = false;
    {
        std::lock_guard lock(showLock);
        if (showing) {
            logger.info("show: already showing");
            return;
        }
        logger.debug("show: showing=true");
        showing = true;
        alreadyLoaded = loaded;
        if (!alreadyLoaded)
            loading = loadTried = true;
    }
    // The work below is done after showLock is released, because tryShow can reach finishRun
    // within the same call and finishRun takes that lock itself.
    if (alreadyLoaded) {
        tryShow(placement);
        return;
    }
    logger.info("show: loading consent");
    // The recorded answers are read from storage once. statuses is set even when the log does not
    // parse, so it is not read again, and later answers are merged into memory by recordAnswer.
    if (!statuses) {
        auto read = std::make_shared<ConsentStatuses>();
        std::string error;
        if (!parseConsentLog(readOne(*platform, "pim", "log"), read.get(), &error))
            logger.warning(error + "; no recorded answer is taken from it");
        statuses = read;
    }
    startLoad(placement, false);
}

// Tries the configuration again after an earlier load that did not count. No page is opened by
// this: a success only updates the rules and reports the status anew.
void ConsentService::usageSharingGiven()
{
    std::string placement;
    {
        std::lock_guard lock(showLock);
        // Nothing to ask before the first load (it asks with the answer), while one is under way,
        // or once one counts.
        if (loaded || loading || !loadTried)
            return;
        loading = true;
        // Taken for the load's report; before a run has finished there is no placement to reuse
        // and "launch" stands in.
        placement = finishedPlacement.empty() ? "launch" : finishedPlacement;
    }
    logger.info("usage sharing given: the consent configuration is asked for again");
    startLoad(placement, true);
}

// Sets the tag request and a timer against each other; LoadOnce lets one of them complete the
// load. With retry set, loadConsentDone treats the outcome as a late configuration instead of
// continuing a run.
void ConsentService::startLoad(const std::string& placement, bool retry)
{
    auto once = std::make_shared<LoadOnce>();
    once->consentPlatform = consentPlatform;
    std::weak_ptr<ConsentService> weakSelf = weak_from_this();
    once->complete = [weakSelf, placement, retry](ConsentLoadResult result) {
        if (auto self = weakSelf.lock())
            self->loadConsentDone(result, placement, retry);
    };
    auto state = std::make_shared<LoadState>();
    state->once = once;
    state->result.attApplies = consentPlatform->requestTrackingStatus() == kTrackingNotDetermined;
    std::weak_ptr<LoadState> weakState = state;
    Logger log = logger;
    // This callback holds the state strongly, and that keeps the load open. It only stores what it
    // read; completion comes when the tags service lets go of the callback, or else with the
    // timeout.
    tags->getTag("SDK_CONFIG_CONSENT", "{}", [state, log](const TagRecord& record) {
        ConsentLoadResult read;
        std::string error;
        // A text that does not read as a configuration stores nothing, so the load completes
        // unconfirmed.
        if (!readConsentConfig(record.set, read, &error)) {
            log.warning("loadConsent: " + error);
            return;
        }
        std::lock_guard lock(state->mutex);
        // The freshly read result knows nothing of the tracking status taken before the request,
        // so it is carried over.
        read.attApplies = state->result.attApplies;
        for (const PayloadInfo& payload : record.payloadList) {
            if (payload.name == "consentform" && !payload.path.empty())
                read.consentFormUrl = "file://" + payload.path;
        }
        state->result = read;
    });
    // Leaves the tag callback as the holder of the state. If the service has already answered and
    // released the callback, the load completes on this line, before the timer is set.
    state.reset();
    // The timer is not cancelled when the tag answers first; it then finds done set and returns.
    platform->runAfter(loadTimeoutMs, [weakState, once]() {
        if (once->done.exchange(true))
            return;
        ConsentLoadResult result;
        if (auto alive = weakState.lock()) {
            std::lock_guard lock(alive->mutex);
            const bool att = result.attApplies;
            result = alive->result;
            result.attApplies = att;
        }
        // Set even if a configuration was read but its callback is still held. takeConfiguration
        // then counts it as unconfirmed, and the local page replaces the downloaded one.
        result.timedOut = true;
        once->takeLocalForm(result, true);
        once->complete(result);
    });
}

// Receives the outcome of both kinds of load. A first load takes the configuration whatever its
// state and goes on to the region question and tryShow; a retry takes it only if it counts and
// shows no page.
void ConsentService::loadConsentDone(const ConsentLoadResult& r, const std::string& placement, bool retry)
{
    std::string line = "loadConsent-cb: doesGDPRApply:" + tf(r.gdprApplies) + ", doesAgeGateApply:" +
                       tf(r.ageGateApplies) + ", doesCCPAApply:" + tf(r.ccpaAppliesDevice) +
                       ", ageGateAge:" + std::to_string(r.ageGateAge) + ", teenAge:" + std::to_string(r.teenAge) +
                       ", maxCCPAAge:" + std::to_string(r.maxCCPAAge) + ", longAgeGate:" + tf(r.longAgeGate) +
                       ", doesAppTrackingTransparencyApply:" + tf(r.attApplies) + ", timedOut:" + tf(r.timedOut) +
                       ", beta:" + tf(r.beta) + ", open:" + tf(r.openBeta);
    if (r.documentDescription)
        line += ", verNotice:" + std::to_string(r.documentDescription->noticeVersion) +
                ", verBehavioralAdsConsent:" + std::to_string(r.documentDescription->behavioralAdsConsentVersion) +
                ", verAppTrackingTransparencySettings:" +
                std::to_string(r.documentDescription->appTrackingTransparencySettingsVersion);
    else
        line += ", docDesc:nullptr";
    line += ", docURL:" + r.consentFormUrl + ", enableNewAgeAlg:" + tf(r.enableNewAge) +
            ", prevServerUnderAge:" + tf(r.prevServerUnderAge) + ", prevServerTeen:" + tf(r.prevServerTeen);
    logger.info(line);

    if (retry) {
        // An unconfirmed retry is not taken over at all, so the values of the first load stay as
        // they are.
        if (r.confirmed && !r.timedOut) {
            takeConfiguration(r);
            configurationConfirmedLate();
        } else {
            logger.info("loadConsent-cb: the configuration still does not count; the strict defaults stay");
        }
        std::lock_guard lock(showLock);
        // Cleared last, so usageSharingGiven cannot start another retry while this one is still
        // being applied.
        loading = false;
        return;
    }
    takeConfiguration(r);
    {
        std::lock_guard lock(showLock);
        // Cleared only after takeConfiguration has set loaded. In the other order
        // usageSharingGiven could find neither flag set and start a needless second load.
        loading = false;
    }
    if (r.timedOut) {
        if (auto events = publisher())
            events->onConsentEvent(placement, "CONSENT_DOWNLOAD_TIMED_OUT", "", "GDPR", Json());
    }
    logger.info("show: request cmp info");
    std::weak_ptr<ConsentService> weakSelf = weak_from_this();
    // The run continues from here once the region is known, because tryShow needs
    // isCmpConsentEnabled() to decide who puts the ads question.
    auto onRegion = [weakSelf, placement](bool regionEnabled) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->cmpRegionEnabled = regionEnabled;
        self->logger.info("CMP Region Enabled: " + bit(regionEnabled));
        self->tryShow(placement);
    };
    if (cmpConsentEnabled) {
        logger.info("CMP call platform requestCMPConsentInfo");
        consentPlatform->requestCMPConsentInfo(onRegion);
    } else {
        // With the form switched off there is nobody to ask, so the region counts as not covered
        // and tryShow runs within this same call.
        onRegion(false);
    }
}

// Copies a load's result into the members that pagesDue, tryShow and the reports work from, and
// stores the two rules that apply.
void ConsentService::takeConfiguration(const ConsentLoadResult& r)
{
    // Without a confirmed configuration the strict defaults hold for this run and the next run
    // loads again.
    configConfirmed = r.confirmed && !r.timedOut;
    // A server answer of false counts only when confirmed: unforced and confirmed it gives false,
    // but the same false from a timed-out load gives true. The age gate below follows the same
    // pattern.
    gdprApplies = forceGDPR || r.gdprApplies || !configConfirmed;
    ageGateApplies = forceAgeGate || r.ageGateApplies || !configConfirmed;
    ageGateAge = r.ageGateAge;
    teenAge = r.teenAge;
    longAgeGate = r.longAgeGate;
    if (r.betaGiven) {
        beta = r.beta;
        openBeta = r.openBeta;
    }
    pendingBirthMonth = r.forcedBirthMonth;
    prevServerUnderAge = r.prevServerUnderAge;
    prevServerTeen = r.prevServerTeen;
    enableNewAge = r.enableNewAge;
    // In global opt-out mode the opt-out applies wherever GDPR does not, whatever the server says:
    // with gdprApplies false it is true even if ccpaAppliesDevice is false. Otherwise the server's
    // flag decides.
    ccpaAppliesForAds = globalOptOutMode ? !gdprApplies : r.ccpaAppliesDevice;
    ccpaAppliesOutsideOfAds = r.ccpaAppliesDevice;
    preExistingUnderAge = r.preExistingUnderAge;
    // Remembers, at the first timed-out load, whether the installation was there before:
    // freshInstall false stores "true". An existing value is left alone, and onPageResult uses it
    // later to judge an under-age player.
    if (grandFatheringSupported && r.timedOut) {
        bool present = false;
        readOne(*platform, "agegate", "timeoutpreexisting", &present);
        if (!present)
            platform->writeSettings("agegate", {{"timeoutpreexisting", tf(!freshInstall)}});
    }
    platform->writeSettings("gdpr", {{"apply", tf(gdprApplies)}});
    platform->writeSettings("agegate", {{"apply", tf(ageGateApplies)}});
    consentFormUrl = r.consentFormUrl;
    documentDescription = r.documentDescription;
    // loaded is set last, when the values it vouches for are in place.
    std::lock_guard lock(showLock);
    loaded = configConfirmed;
}

// Applies a configuration that a retry brought after a run had ended. No page opens; the age
// groups and the status are worked out again and sent to the host and the listener.
void ConsentService::configurationConfirmedLate()
{
    std::string placement;
    {
        std::lock_guard lock(showLock);
        // A run under way finishes under the configuration by itself.
        if (showing || finishedPlacement.empty())
            return;
        placement = finishedPlacement;
    }
    // Has to come before setContentStatus, which copies underAge and teen and bases the ads answer
    // on the age.
    reassessStoredAge(placement);
    // The finished run's answers as they count now: what the strict defaults withheld (the
    // targeted-ads choices, an answered adult's ads consent) follows the player's own answers.
    logger.info("the consent configuration counts now; the status is reported again");
    ConsentResult result{placement, "", gdprApplies, ccpaAppliesForAds, ageGateApplies, {}};
    setContentStatus(result.status);
    std::shared_ptr<Callback> host;
    {
        std::lock_guard lock(callbackLock);
        host = callback;
    }
    host->onConsentUpdated(result);
    consentUpdate(result);
}

// Opens the stored birth month and groups the age again. An age that was never given or cannot be
// determined leaves the groups as they are, and settings and events follow only when a group
// changed.
void ConsentService::reassessStoredAge(const std::string& placement)
{
    // The age groups of a given age under the thresholds the configuration gives.
    if (!ageGiven)
        return;
    const AgeResult result = selectAge(openBirthMonth(readOne(*platform, "agegate", "age")), ageSelection(),
                                       thresholds(), static_cast<std::time_t>(platform->getTimeSeconds()), logger);
    if (!result.known())
        return;
    // The age itself is kept up to date even if both groups turn out the same.
    ageOfUser = result.ageOfUser;
    if (result.underAge == underAge && result.teen == teen)
        return;
    underAge = result.underAge;
    teen = result.teen;
    platform->writeSettings("agegate", {{"underage", tf(underAge)}, {"teen", tf(teen)}});
    publishAgeState(placement, result.monthOfBirth, true);
}

std::string ConsentService::sealBirthMonth(const std::string& text)
{
    return sealSecret(consentPlatform->secretKey(), text);
}

// A value that cannot be opened comes back as empty text, which callers pass to selectAge in place
// of a month. The log line tells of the failure without the value.
std::string ConsentService::openBirthMonth(const std::string& sealed)
{
    auto plain = openSecret(consentPlatform->secretKey(), sealed);
    if (!plain) {
        logger.warning("stored birth month is unreadable; the age is unknown");
        return "";
    }
    return *plain;
}

// Sends the age groups to the listener, the shared store and the consent events. Without a
// listener it returns at once and the store is not written either. withTeen governs only the
// stored teen value; the event carries it in both cases, as 1 or 0.
void ConsentService::publishAgeState(const std::string& placement, const std::string& monthOfBirth, bool withTeen)
{
    auto events = publisher();
    if (!events)
        return;
    events->onAgeEvent(tf(underAge), tf(preExistingUnderAge), tf(teen), monthOfBirth, tf(gdprApplies));
    platform->setStoreValue(static_cast<int>(StringStoreKey::UnderAge), tf(underAge));
    platform->setStoreValue(static_cast<int>(StringStoreKey::PreExistingUnderAge), tf(preExistingUnderAge));
    if (withTeen)
        platform->setStoreValue(static_cast<int>(StringStoreKey::Teen), tf(teen));
    events->onConsentEvent(placement, "UNDER_AGE", "", "AGE_GATE",
                           Json{{"under_age", underAge ? 1 : 0}, {"teen", teen ? 1 : 0}});
}

// Works out what is due before tryShow narrows it by placement. It is more than a query: it groups
// the stored age again, writes settings and sends age events, so each call can change the
// service's state.
PagesDue ConsentService::pagesDue(const std::string& placement)
{
    PagesDue due;
    const DocumentDescription doc = documentDescription ? *documentDescription : DocumentDescription{};
    const ConsentStatuses stored = statuses ? *statuses : ConsentStatuses{};
    if (doc.noticeVersion >= 1) {
        // Asked again for a newer text or a missing acceptance. With a page version of 4, an
        // acceptance of version 3 makes it due, an acceptance of 4 does not, and a refusal of 4
        // does.
        due.notice = stored.notice.version < doc.noticeVersion || stored.notice.status != ConsentStatus::Accept;
        bool present = false;
        // The stored flag replaces the one in memory, so a player who aged up in an earlier
        // session is still asked for the notice now.
        const std::string agedUpText = readOne(*platform, "agegate", "ageUpToAdult", &present);
        if (present)
            agedUp = storedFlag(agedUpText);
        if (agedUp) {
            logger.info("User has aged up and hasn't accepted the Notice yet.");
            due.notice = true;
        }
    }
    // An answer given to an older version of the age gate does not count, so raising the version
    // asks again.
    const bool ageGateAnswered =
        stored.ageGate.status == ConsentStatus::Accept && stored.ageGate.version >= doc.ageGateVersion;
    if (doc.ageGateVersion >= 1 && ageGateApplies && !ageGateAnswered) {
        due.ageGate = true;
    } else if (doc.ageGateVersion >= 1) {
        std::map<std::string, std::string> age;
        platform->readSettings("agegate", {"age", "preexistingunderage", "underage", "teen"}, age);
        // Without a stored age there is nothing to group again, and the age members keep their
        // values.
        if (age.count("age")) {
            const bool storedUnder = storedFlag(age["underage"]);
            const bool storedTeen = storedFlag(age["teen"]);
            // A month forced by the configuration goes before the stored one and is sealed into
            // storage further down.
            const std::string birth = !pendingBirthMonth.empty() ? pendingBirthMonth : openBirthMonth(age["age"]);
            // The age is computed on every call because time passes: the groups stored at the last
            // run may no longer fit the same birth month.
            const AgeResult result = selectAge(birth, ageSelection(), thresholds(),
                                               static_cast<std::time_t>(platform->getTimeSeconds()), logger);
            underAge = result.underAge;
            teen = result.teen;
            ageOfUser = result.ageOfUser;
            ageGiven = result.known();
            // Stored flags that said child or teen, with neither set now, mean the player crossed
            // the threshold. The notice then becomes due even if its current version was accepted
            // before.
            if ((storedUnder || storedTeen) && !underAge && !teen) {
                logger.info("User has aged up to an adult.");
                agedUp = true;
                due.notice = true;
            }
            if (!preExistingUnderAge)
                preExistingUnderAge = storedFlag(age["preexistingunderage"]);
            std::map<std::string, std::string> write{
                {"underage", tf(underAge)}, {"teen", tf(teen)}, {"ageUpToAdult", tf(agedUp)}};
            if (!pendingBirthMonth.empty())
                write["age"] = sealBirthMonth(pendingBirthMonth);
            // The pre-existing mark has a meaning only for an under-age player, so it is dropped
            // from memory and storage for others.
            if (!underAge && preExistingUnderAge) {
                preExistingUnderAge = false;
                write["preexistingunderage"] = "false";
            }
            platform->writeSettings("agegate", write);
            if (auto events = publisher()) {
                // The forced month is cleared once the listener has been told. Without a listener
                // it stays pending and is applied again at the next call.
                if (!pendingBirthMonth.empty()) {
                    events->onForcedAgeComplete();
                    pendingBirthMonth.clear();
                }
                publishAgeState(placement, result.monthOfBirth, false);
            }
        }
    }
    // The operating system puts its prompt only while the status is undetermined, so another
    // status leaves nothing to ask.
    due.att = adultByAge() && attEnabled && consentPlatform->supportsAppTrackingTransparency() &&
              consentPlatform->requestTrackingStatus() == kTrackingNotDetermined;
    if (!underAge && !teen && !isCmpConsentEnabled()) {
        if (doc.behavioralAdsConsentVersion < 1) {
            due.adsConsent = false;
            cmpConsentEnabled = false;
        } else {
            // Due when never answered, or when accepted under an older version: an acceptance of
            // version 2 is asked again at version 3, while a refusal of version 2 is respected and
            // not asked again.
            due.adsConsent = (stored.behavioralAds.status == ConsentStatus::Accept &&
                              stored.behavioralAds.version < doc.behavioralAdsConsentVersion) ||
                             stored.behavioralAds.status == ConsentStatus::None;
        }
        due.adsConsent = due.adsConsent && gdprApplies;
    }
    const std::string internal = platform->readSetting("internalTargetedAds");
    hasInternalTargetedAds = !internal.empty();
    if (hasInternalTargetedAds)
        internalTargetedAds = internal == "true";
    bool marketingForced = false;
    if (!agedUp) {
        // Never assumed: without the player's own answer targeted marketing stays off.
        targetedMarketingAccepted = adultByAge() && hasInternalTargetedAds && internalTargetedAds;
    } else if (hasInternalTargetedAds && !internalTargetedAds) {
        // A player who has aged up with targeted ads off gets the marketing question. The stored
        // "yes" keeps it due in later runs until onPageResult writes "no" after an answer.
        platform->writeSettings("marketing", {{"show_marketing", "yes"}});
        due.targetedMarketing = true;
        marketingForced = true;
    }
    if (!marketingForced)
        due.targetedMarketing = readOne(*platform, "marketing", "show_marketing") == "yes";
    return due;
}

// Narrows the due questions by placement and takes one of three ways: the consent page, the
// tracking prompt alone, or straight to cmpShowCheck. It runs at the start of a flow and again
// after the tracking prompt has been answered.
void ConsentService::tryShow(const std::string& placement)
{
    const bool gdpr = gdprApplies;
    PagesDue f = pagesDue(placement);
    bool twoPasses = false;
    const bool attSupported = attEnabled && consentPlatform->supportsAppTrackingTransparency();
    const std::int32_t tracking = consentPlatform->requestTrackingStatus();
    bool decide = true;
    if (placement == "launch") {
        // With tracking not authorized (statuses 2 to 4) the ads question is held back from this
        // pass and the page is told that there are two. After an authorization, onTrackingResult
        // comes back with "targetedAds" and it is put then.
        if (attSupported && tracking >= kTrackingNotDetermined && tracking <= kTrackingDenied && f.adsConsent) {
            f.adsConsent = false;
            twoPasses = true;
        }
        if (!ageGateApplies)
            f.ageGate = false;
        // The marketing question waits for the tracking prompt, because onTrackingResult starts
        // another pass that can put it.
        if (f.att)
            f.targetedMarketing = false;
    } else if (placement == "settings") {
        f.notice = f.ageGate = f.att = f.targetedMarketing = false;
        // With tracking supported, the ads choice is offered only when tracking is authorized (5);
        // otherwise the page shows its privacy settings instead.
        if (attSupported) {
            f.adsConsent = tracking == kTrackingAuthorized;
            f.privacySettings = tracking != kTrackingAuthorized;
        } else {
            f.adsConsent = true;
        }
    } else if (placement == "appTrackingTransparency" && attEnabled) {
        f.notice = f.adsConsent = f.targetedMarketing = f.privacySettings = false;
        f.att = consentPlatform->supportsAppTrackingTransparency() && tracking == kTrackingNotDetermined;
    } else if (placement == "targetedAds") {
        f.notice = f.ageGate = f.privacySettings = f.att = false;
    } else if (placement == "TOS") {
        // Shows the notice on request, even if its current version is already accepted.
        f.notice = true;
        f.ageGate = f.adsConsent = f.privacySettings = f.att = f.targetedMarketing = false;
    } else if (placement == "QZTargetedMarketing") {
        f.notice = f.ageGate = f.adsConsent = f.privacySettings = f.att = false;
    } else {
        // An unknown placement shows nothing, but the run still goes through cmpShowCheck to
        // finishRun, which clears showing; otherwise later calls to show() would be turned away.
        decide = false;
    }
    // Targeted ads are offered only to an adult: with the age not known, only a page that asks
    // the age may put the question, after an adult's answer.
    if (f.adsConsent && !ageGroupKnown() && !f.ageGate)
        f.adsConsent = false;
    const bool cmp = isCmpConsentEnabled();
    // When the consent-management form is active it puts the ads question, so that question alone
    // does not open the page.
    const bool shouldShow =
        decide && (f.notice || f.ageGate || f.privacySettings || f.targetedMarketing || (f.adsConsent && !cmp));
    logger.info("tryShow: " + placement + ", gdprApply:" + tf(gdpr) + ", ageGateApply: " + tf(ageGateApplies) +
                ", shouldShowConsent:" + tf(shouldShow) + ", showATT:" + tf(f.att) + ", isCmpConsentEnabled:" +
                tf(cmp) + ", showTargetedAds:" + tf(f.adsConsent && cmp) + ", showQZTargetedMarketing:" +
                tf(f.targetedMarketing));
    auto events = publisher();
    if (shouldShow) {
        Json payload = Json::object();
        payload["consent_form_url"] = consentFormUrl;
        payload["app_name"] = appName;
        payload["show_terms_update"] = f.notice;
        payload["show_age_gate"] = f.ageGate;
        payload["long_gate"] = longAgeGate;
        payload["aadcAge"] = teenAge;
        payload["teenAge"] = teenAge;
        payload["show_ads_consent"] = f.adsConsent && !cmp;
        payload["show_privacy_settings"] = f.privacySettings;
        payload["language"] = toLowerCopy(platform->getPreferredLanguage());
        payload["ccpa_applies"] = false;
        payload["location_code"] = platform->getStoreValue(static_cast<int>(StringStoreKey::LocationISOCode));
        payload["twoPasses"] = twoPasses;
        payload["beta"] = beta;
        payload["open_beta"] = openBeta;
        payload["aged_up"] = agedUp;
        payload["show_age_up_msg"] = !hasInternalTargetedAds;
        payload["show_qz_targeted_marketing"] = f.targetedMarketing;
        {
            // Applied after the computed values, so an override with the same key replaces them.
            std::lock_guard lock(overridesLock);
            for (const auto& [key, value] : consentFormOverrides)
                payload[key] = value;
        }
        // The pointer is copied under the lock and called outside it, so the host may call
        // setCallback from within its own callback.
        std::shared_ptr<Callback> host;
        {
            std::lock_guard lock(callbackLock);
            host = callback;
        }
        host->onShowConsent(placement, "showStarted", "");
        logger.info("showStarted");
        if (events)
            events->onConsentEvent(placement, "CONSENT_FLOW_START", "", "V2", Json());
        std::weak_ptr<ConsentService> weakSelf = weak_from_this();
        // The rules are captured as they stand when the page opens. A retry may change the members
        // while the player is still answering, and the answer is judged under the rules it was
        // asked under.
        const bool ageGate = ageGateApplies;
        // The replace mode puts a substitute character for bytes that are not valid UTF-8; the
        // default mode of dump would throw on such text.
        consentPlatform->showConsent(
            payload.dump(-1, ' ', false, Json::error_handler_t::replace),
            [weakSelf, placement](const std::string& name) {
                if (auto self = weakSelf.lock())
                    self->onPageEvent(placement, name);
            },
            [weakSelf, placement, gdpr, ageGate](const std::string& text) {
                if (auto self = weakSelf.lock())
                    self->onPageResult(placement, gdpr, ageGate, text);
            });
    } else if (decide && f.att && adultByAge()) {
        // No page is needed here, so the events that the page's path would send are sent before
        // the prompt opens.
        logger.info("showStarted");
        if (events) {
            events->onConsentEvent(placement, "CONSENT_FLOW_START", "", "V2", Json());
            events->onConsentEvent(placement, "APPLE_ATT_SHOWN", "", "CONSENT_FLOW", Json());
        }
        requestTracking(placement);
    } else {
        // Nothing to ask on a page; false for fromPage tells finishRun that no page result has to
        // be reported.
        cmpShowCheck(ConsentResult{placement, "", gdpr, ccpaAppliesForAds, ageGateApplies, {}}, false, "", "");
    }
}

// Merges new answers over the known ones in a new object and swaps that in, so an object already
// handed out is not altered. The log in storage receives only the update. An update without
// answers writes nothing.
void ConsentService::recordAnswer(const ConsentStatuses& update)
{
    if (!hasAnyStatus(update))
        return;
    auto merged = std::make_shared<ConsentStatuses>();
    mergeStatuses(statuses ? *statuses : ConsentStatuses{}, update, merged.get());
    statuses = merged;
    writeConsentLog(*platform, platform->getTimeSeconds(), update);
}

// Records the page's answers as they come, ahead of its final result, and reports them.
// "ADS_CONSENT_ACCEPTED" stores an acceptance of the ads version and goes out as
// "CONSENT_ACCEPTED" with the type "AD_PERSONALIZATION".
void ConsentService::onPageEvent(const std::string& placement, const std::string& name)
{
    logger.info("Event: " + name);
    const DocumentDescription doc = documentDescription ? *documentDescription : DocumentDescription{};
    const bool accepted = endsWith(name, "ACCEPTED");
    const bool declined = endsWith(name, "DECLINED");
    ConsentStatuses update;
    // Events that end in neither word carry no answer; update stays empty and recordAnswer ignores
    // it.
    if (accepted || declined) {
        const ConsentStatus status = accepted ? ConsentStatus::Accept : ConsentStatus::Deny;
        if (startsWith(name, "NOTICE")) {
            update.notice = {status, doc.noticeVersion};
            if (agedUp)
                resetAgedUp();
        } else if (startsWith(name, "ADS_CONSENT")) {
            update.behavioralAds = {status, doc.behavioralAdsConsentVersion};
        }
    }
    std::string event = name;
    std::string type;
    std::string source = "GDPR";
    if (startsWith(name, "ADS_")) {
        event = name.substr(4);
        type = "AD_PERSONALIZATION";
    }
    std::int32_t ver = 0;
    // The version is chosen by the full name, not by the shortened event, and stays 0 for a prefix
    // that is not listed.
    if (startsWith(name, "NOTICE")) {
        ver = doc.noticeVersion;
    } else if (startsWith(name, "ADS_CONSENT")) {
        ver = doc.behavioralAdsConsentVersion;
    } else if (startsWith(name, "SETTINGS") || startsWith(name, "PRIVACY_SETTING")) {
        ver = doc.appTrackingTransparencySettingsVersion;
        source = "CONSENT_FLOW";
    } else if (startsWith(name, "AGE_GATE_SHOWN")) {
        ver = doc.ageGateVersion;
        source = "AGE_GATE";
    }
    recordAnswer(update);
    if (auto events = publisher())
        events->onConsentEvent(placement, event, type, source, Json{{"ver", ver}});
}

// Handles the page's final answer in a fixed order: the age first, because tracking and marketing
// depend on adultByAge(), then the tracking prompt, then the settings and marketing answers, and
// at last the consent-management form.
void ConsentService::onPageResult(const std::string& placement, bool gdpr, bool capturedAgeGate,
                                  const std::string& text)
{
    Json result;
    std::string parseError;
    // Text that cannot be used is treated as an empty object, so the run still reaches its end;
    // parseError travels along and finishRun reports it.
    if (!parseJson(text, result, parseError))
        result = Json::object();
    else if (!result.is_object()) {
        parseError = "consent page result is not an object";
        result = Json::object();
    }
    // A date is read only if the age gate applied when the page opened.
    if (capturedAgeGate && jsonMember(result, "date_of_birth").is_string()) {
        // The birth month is personal: it goes into storage sealed and into no log line.
        const std::string birth = jsonString(result, "date_of_birth");
        const AgeResult age = selectAge(birth, ageSelection(), thresholds(),
                                        static_cast<std::time_t>(platform->getTimeSeconds()), logger);
        if (age.known()) {
            underAge = age.underAge;
            teen = age.teen;
            ageOfUser = age.ageOfUser;
            ageGiven = true;
            const DocumentDescription doc = documentDescription ? *documentDescription : DocumentDescription{};
            ConsentStatuses update;
            // Stored with the page's version, which pagesDue compares to decide whether the gate
            // is due again.
            update.ageGate = {ConsentStatus::Accept, doc.ageGateVersion};
            recordAnswer(update);
            // Decides whether an under-age player was there before the gate. With no recorded
            // timeout, that is so unless the install is fresh; with one, the stored value decides:
            // under age and "true" gives true.
            if (grandFatheringSupported && !preExistingUnderAge) {
                bool present = false;
                const std::string timeout = readOne(*platform, "agegate", "timeoutpreexisting", &present);
                if (!present)
                    preExistingUnderAge = underAge && !freshInstall;
                else if (underAge)
                    preExistingUnderAge = storedFlag(timeout);
                else
                    preExistingUnderAge = false;
            }
            // Also covers the case where grandfathering is off or the configuration had set the
            // mark: a player who is not under age does not carry it.
            if (!underAge)
                preExistingUnderAge = false;
            platform->writeSettings("agegate", {{"age", sealBirthMonth(birth)},
                                                {"apply", "true"},
                                                {"underage", tf(underAge)},
                                                {"teen", tf(teen)},
                                                {"preexistingunderage", tf(preExistingUnderAge)}});
            publishAgeState(placement, age.monthOfBirth, true);
        } else {
            logger.warning("the date of birth does not read as a year and a month; nothing is recorded and the "
                           "age stays unknown");
        }
    }
    auto events = publisher();
    if (adultByAge() && attEnabled && consentPlatform->supportsAppTrackingTransparency() &&
        jsonString(result, "privacy") == "showATT") {
        if (events)
            events->onConsentEvent(placement, "APPLE_ATT_SHOWN", "", "CONSENT_FLOW", Json());
        // The run is not finished here. showing stays set, and onTrackingResult carries on with
        // another pass.
        requestTracking(placement);
        return;
    }
    if (jsonString(result, "settings") == "show")
        consentPlatform->openAppSettings();
    if (jsonMember(result, "marketing").is_string()) {
        // A "yes" counts only from an adult. Either answer then stores "no", so the question is
        // not put again.
        targetedMarketingAccepted = jsonString(result, "marketing") == "yes" && adultByAge();
        if (events)
            events->onTargetedMarketing(targetedMarketingAccepted);
        platform->writeSettings("marketing", {{"show_marketing", "no"}});
    } else if (!adultByAge()) {
        targetedMarketingAccepted = false;
    }
    cmpShowCheck(ConsentResult{placement, "", gdpr, ccpaAppliesForAds, capturedAgeGate, {}}, true, text, parseError);
}

// Each '1' in the mask demands a grant at the same position, and a position past the end of bits
// counts as refused. Mask "1011" accepts "1111" but rejects "1010" and the shorter "101". An empty
// mask accepts everything.
bool ConsentService::maskAccepted(const std::string& bits, const std::string& mask)
{
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char granted = i < bits.size() ? bits[i] : '0';
        if (mask[i] == '1' && granted == '0')
            return false;
    }
    return true;
}

// Both masks must pass; when the purpose consents fail, the legitimate interests are not examined.
bool ConsentService::cmpAccepted(const std::string& purposeConsents, const std::string& purposeLegitimateInterests)
{
    logger.info("CMP PurposeConsent accept mask: " + cmpPurposeConsentAcceptMask);
    logger.info("CMP PurposeLegitimateInterest accept mask: " + cmpPurposeLegitimateInterestAcceptMask);
    const bool a = maskAccepted(purposeConsents, cmpPurposeConsentAcceptMask);
    logger.info("CMP IABTCF_PurposeConsents accepted: " + bit(a));
    if (!a)
        return false;
    const bool r = maskAccepted(purposeLegitimateInterests, cmpPurposeLegitimateInterestAcceptMask);
    logger.info("CMP IABTCF_PurposeLegitimateInterests accepted: " + bit(r));
    return r;
}

// The common last stretch of a run, with or without a page: it shows the consent-management form
// if that is enabled and otherwise goes straight on to cmpResult.
void ConsentService::cmpShowCheck(ConsentResult result, bool fromPage, const std::string& resultText,
                                  const std::string& parseError)
{
    bool underAgeForCmp = !adultByAge();
    const bool attSupported =
        attAppliesForCMPShow && attEnabled ? consentPlatform->supportsAppTrackingTransparency() : false;
    const std::int32_t tracking = consentPlatform->requestTrackingStatus();
    // attAuthorized remembers an authorization received during this session, so it counts even if
    // the status read here does not show it.
    const bool attNotAccepted = attSupported && !attAuthorized && tracking != kTrackingAuthorized;
    const bool cmpShowAllowed = isCmpConsentEnabled();
    if (attNotAccepted) {
        logger.info("CMP show check - ATT not accepted => consider user as under age when showing CMP to allow it "
                    "to delete IABTCF_  keys");
        underAgeForCmp = true;
    }
    logger.info("CMP show check - underAge: " + bit(underAgeForCmp));
    logger.info("CMP show check - mAttAppliesForCMPShow: " + bit(attAppliesForCMPShow));
    logger.info("CMP show check - mShowAppTrackingTransparencyFlow: " + bit(attEnabled));
    logger.info("CMP show check - supportsAppTrackingTransparency(): " +
                bit(consentPlatform->supportsAppTrackingTransparency()));
    logger.info("CMP show check - requestTrackingStatus(): " + std::to_string(tracking));
    logger.info("CMP show check - isCmpConsentEnabled(): " + bit(cmpShowAllowed));
    logger.info("CMP cmpShowAllowed " + bit(cmpShowAllowed));
    if (!cmpShowAllowed) {
        // With false as its first argument cmpResult skips the form's part, so no ads answer is
        // recorded and the run just finishes.
        cmpResult(false, attNotAccepted, CmpAnswer{cmpTargetedAdsUIInteractable, "", "", "", "", ""}, result, fromPage,
                  resultText, parseError);
        return;
    }
    logger.info("CMP call platform showCMPConsentForm");
    std::weak_ptr<ConsentService> weakSelf = weak_from_this();
    consentPlatform->showCMPConsentForm(
        [weakSelf, attNotAccepted, result, fromPage, resultText, parseError](const CmpAnswer& answer) {
            if (auto self = weakSelf.lock())
                self->cmpResult(true, attNotAccepted, answer, result, fromPage, resultText, parseError);
        },
        result.placement == "settings", underAgeForCmp);
}

void ConsentService::cmpResult(bool cmpShowAllowed, bool attNotAccepted, const CmpAnswer& answer,
                               ConsentResult result, bool fromPage, const std::string& resultText,
                               const std::string& parseError)
{
    if (cmpShowAllowed) {
        logger.info("CMP show purposeConsents: " + answer.purposeConsents);
        logger.info("CMP show purposeLegitimateInterests: " + answer.purposeLegitimateInterests);
        logger.info("CMP show vendorConsents: " + answer.vendorConsents);
        logger.info("CMP show addtlConsent: " + answer.addtlConsent);
        logger.info("CMP show error: " + answer.error);
        logger.info("CMP settings UI interactable: " + bit(answer.interactable));
        logger.info("CMP settings UI attAppliesAndNotAccepted: " + bit(attNotAccepted));
        // Refused tracking keeps the setting available even if the form reports that it cannot be
        // operated.
        cmpTargetedAdsUIInteractable = answer.interactable || attNotAccepted;
        logger.info("CMP settings UI mCMPTargetedAdsUIInteractable: " + bit(cmpTargetedAdsUIInteractable));
        // Empty strings, as an answer may carry alongside an error, count as not granted: against
        // a mask with a '1' they are recorded as a refusal.
        const bool accepted = cmpAccepted(answer.purposeConsents, answer.purposeLegitimateInterests);
        const std::int32_t version = documentDescription ? documentDescription->behavioralAdsConsentVersion : 0;
        ConsentStatuses update;
        update.behavioralAds = {accepted ? ConsentStatus::Accept : ConsentStatus::Deny, version};
        const std::string name = accepted ? "ADS_CONSENT_ACCEPTED" : "ADS_CONSENT_DECLINED";
        logger.info("Event: " + name);
        recordAnswer(update);
        if (auto events = publisher())
            events->onConsentEvent(result.placement, name, "AD_PERSONALIZATION", "CMP", Json{{"ver", version}});
    }
    finishRun(std::move(result), fromPage, resultText, parseError);
}

void ConsentService::requestTracking(const std::string& placement)
{
    std::weak_ptr<ConsentService> weakSelf = weak_from_this();
    consentPlatform->requestTrackingAuthorization([weakSelf, placement](std::int32_t status) {
        if (auto self = weakSelf.lock())
            self->onTrackingResult(placement, status);
    });
}

// Takes the answer of the tracking prompt, tells the profile and the listener, and starts a second
// pass of tryShow after a configured wait.
void ConsentService::onTrackingResult(const std::string& placement, std::int32_t status)
{
    // Both tables are indexed by the status number, so their order must follow TrackingStatus. A
    // number outside 0 to 5 gives empty texts; statuses 0 and 1 have an empty profile text, which
    // leaves the profile unchanged.
    static const char* const names[] = {"NOT_APPLICABLE", "MISSING_FRAMEWORK", "NOT_DETERMINED",
                                        "RESTRICTED",     "DENIED",            "AUTHORIZED"};
    static const char* const profileTexts[] = {"", "", "NotDetermined", "Restricted", "Denied", "Authorized"};
    const bool known = status >= 0 && status <= kTrackingAuthorized;
    const std::string name = known ? names[status] : "";
    const std::string profileText = known ? profileTexts[status] : "";
    Json data = Json::object();
    const bool authorized = status == kTrackingAuthorized;
    if (authorized) {
        attAuthorized = true;
        // The advertising identifier is read and sent only after an authorization.
        data["idfa"] = platform->getAdvertisingId();
    }
    if (!profileText.empty()) {
        if (auto profile = profileService.lock())
            profile->updateValue(ProfileValueUpdate{"att_status"}.setString(profileText), true);
    }
    if (auto events = publisher())
        events->onConsentEvent(placement, "APPLE_ATT_" + name, "APPLE_ATT_RESULTS", "CONSENT_FLOW", data);
    std::weak_ptr<ConsentService> weakSelf = weak_from_this();
    platform->runAfter(timeToWaitAfterAttMs, [weakSelf, authorized]() {
        // An authorization leads to the ads question that the first pass held back; another answer
        // leaves only the marketing question. The run is still marked as showing meanwhile.
        if (auto self = weakSelf.lock())
            self->tryShow(authorized ? "targetedAds" : "QZTargetedMarketing");
    });
}

// Fills the status from the current members and recorded answers. It also marks the statuses as
// known, which isKnownAdult() requires.
void ConsentService::setContentStatus(ContentStatus& out)
{
    const ConsentStatuses stored = statuses ? *statuses : ConsentStatuses{};
    out.underAge = underAge;
    out.teen = teen;
    out.ageGroupKnown = ageGroupKnown();
    out.preExistingUnderAge = preExistingUnderAge;
    // A consent counts only once it was given: no default acceptance, whatever the region.
    out.noticeAccepted = stored.notice.status == ConsentStatus::Accept;
    out.attApplies = attEnabled && consentPlatform->supportsAppTrackingTransparency();
    out.attAccepted = consentPlatform->requestTrackingStatus() == kTrackingAuthorized;
    // A stored acceptance is not enough: it needs a confirmed configuration and an adult, and
    // where tracking applies also its authorization. With attApplies true and attAccepted false
    // the result is false.
    if (!configConfirmed || !adultByAge() || (out.attApplies && !out.attAccepted))
        out.adsAccepted = false;
    else
        out.adsAccepted = stored.behavioralAds.status == ConsentStatus::Accept;
    out.personalizationAccepted = out.adsAccepted;
    statusesKnown = true;
}

// Clears the stored flag only; pagesDue brings the change into agedUp when it next reads the flag.
void ConsentService::resetAgedUp()
{
    platform->writeSettings("agegate", {{"ageUpToAdult", "false"}});
    if (auto events = publisher())
        events->onUserAgedUp();
}

// Keeps the stored opt-out as the opposite of the ads answer, so ads not accepted stores opt as
// "true". The old values are read for the log line only. Where the rule does not apply, the record
// is left untouched.
void ConsentService::updateCcpaRecord(bool adsAccepted)
{
    if (!ccpaAppliesForAds)
        return;
    std::map<std::string, std::string> ccpa;
    platform->readSettings("ccpa", {"apply", "opt"}, ccpa);
    logger.info("CCPA status: mDoesCCPAApplyForAds:" + tf(ccpaAppliesForAds || storedFlag(ccpa["apply"])) +
                ", mDoesCCPAApplyOutsideOfAds:" + tf(ccpaAppliesOutsideOfAds) +
                ", doesCCPAOptOut:" + tf(storedFlag(ccpa["opt"])));
    platform->writeSettings("ccpa", {{"apply", "true"}, {"opt", tf(!adsAccepted)}});
}

// Ends a run: it fills in the status, frees the service for the next show() and reports. After a
// page the listener and the profile are told before the host; without one the host comes first.
void ConsentService::finishRun(ConsentResult result, bool fromPage, const std::string& resultText,
                               const std::string& parseError)
{
    setContentStatus(result.status);
    {
        std::lock_guard lock(showLock);
        // Remembered so that a later retry can report under the same placement; while it is empty,
        // configurationConfirmedLate has nothing to report.
        finishedPlacement = result.placement;
    }
    std::shared_ptr<Callback> host;
    {
        std::lock_guard lock(callbackLock);
        host = callback;
    }
    if (fromPage) {
        if (parseError.empty()) {
            consentUpdate(result);
        } else {
            // When the page's result was unusable, consentUpdate is skipped, so the listener and
            // the profile hear nothing; the host receives the raw text as the error.
            logger.info("showError: " + resultText);
            result.error = resultText;
        }
        // Cleared before the host is called, so the host may start the next run from within its
        // callback.
        clearShowing();
        host->onConsentUpdated(result);
        host->onShowConsent(result.placement, "showFinished", parseError.empty() ? "" : resultText);
        logger.info("showFinished");
    } else {
        clearShowing();
        host->onConsentUpdated(result);
        consentUpdate(result);
    }
}

// Passes the final status on to the listener, the opt-out record and the profile. Each is
// independent of the listener: without one, the record and the profile are still updated.
void ConsentService::consentUpdate(const ConsentResult& result)
{
    const ContentStatus& s = result.status;
    const std::string locale = platform->getPreferredLanguage();
    logger.info("ConsentUpdate: " + result.placement + ", gdpr=" + bit(result.gdprApplies) + ", notice=" +
                bit(s.noticeAccepted) + ", ageGateApplies=" + bit(ageGateApplies) + ", underAge=" + bit(s.underAge) +
                ", teen=" + bit(s.teen) + ", ageGroupKnown=" + bit(s.ageGroupKnown) +
                ", preExistingUnderAge=" + bit(s.preExistingUnderAge) + ", ads=" + bit(s.adsAccepted) +
                ", ATTApplies=" + bit(s.attApplies) + ", ATTAccepted=" + bit(s.attAccepted) + ", locale=" + locale);
    // The SDKs' modules hear of a player whose age is not known as of a child: their ads are the
    // child-directed kind.
    if (auto events = publisher())
        events->onConsentStatusUpdated(gdprApplies, ccpaAppliesForAds, ccpaAppliesOutsideOfAds, s.noticeAccepted,
                                       s.adsAccepted, result.ageGateApplies, childDirected(), ageOfUser,
                                       preExistingUnderAge, teen, s.attApplies, s.attAccepted, locale,
                                       targetedMarketingAccepted);
    updateCcpaRecord(s.adsAccepted);
    auto profile = profileService.lock();
    if (!profile)
        return;
    profile->updateValue(ProfileValueUpdate{"deviceLocale"}.setString(toLowerCopy(locale)), true);
    const std::pair<const char*, bool> values[] = {{"BehavioralAdsAccepted", s.adsAccepted},
                                                   {"NoticeAccepted", s.noticeAccepted},
                                                   {"PersonalizationAccepted", s.adsAccepted}};
    // Each value is written twice, under its plain name and with "device" in front: NoticeAccepted
    // and deviceNoticeAccepted. The last argument of updateValue differs between the two.
    for (const auto& [key, value] : values) {
        profile->updateValue(ProfileValueUpdate{key}.setBool(value), false);
        profile->updateValue(ProfileValueUpdate{std::string("device") + key}.setBool(value), true);
    }
    // Written only where the rule applies, so elsewhere an earlier value in the profile is left as
    // it is.
    if (ccpaAppliesForAds)
        profile->updateValue(ProfileValueUpdate{"CCPA_OPT_OUT"}.setBool(!s.adsAccepted), false);
}

} // namespace vokcentralservices
