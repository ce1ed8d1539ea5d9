#pragma once
// The consent dialog: loads the consent page (the configuration's "consent_form_url") invisibly,
// hands it the dialog configuration through "setUpConsentDialog", shows it once the page says it
// is ready and carries the page's "consent://" requests back: "event" statuses to the event
// receiver, the "dismiss" status to the result receiver, "browser" addresses to the system.
// Only the page the dialog loaded may speak: a "consent://" request from a document of another
// origin is refused, and so is every navigation away from that origin. One dialog at a time; a
// second request is refused with "Already presented." to its own result receiver.
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/web/ConsentProtocol.h"
#include "sdk/vokcentralservices/web/WebPageHost.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vokcentralservices {

class ConsentDialog : public std::enable_shared_from_this<ConsentDialog> {
public:
    using TextCallback = std::function<void(const std::string& text)>;

    struct Settings {
        // Makes the page the dialog shows in; a seam the program sets.
        Tavo::Seam<std::shared_ptr<IWebPageHost>()> hosts{"ConsentDialog::Settings::hosts"};
        // Opens an http(s) address outside the app; a seam the program sets.
        Tavo::Seam<void(const std::string& url)> openExternal{"ConsentDialog::Settings::openExternal"};
        std::string appName;      // when the configuration has none
        std::string appIconPng64; // Base64 PNG of the app's icon, may be empty
    };

    static std::shared_ptr<ConsentDialog> create(const Logger& logger, Settings settings);

    // `config` is the dialog configuration (a JSON object text; anything else counts as {}).
    void show(const std::string& config, TextCallback onEvent, TextCallback onResult);
    bool inProgress() const;
    // Ends a run whose page is still loading (never shown), without a result: the caller asks in
    // some other way. A page already shown is left to the player. True when a run was ended.
    bool abandonLoading();

    // The set-up call made after every finished load of the page (pure, tested).
    static std::string setUpScript(const Json& config, const std::string& appName, const std::string& appIconPng64);

private:
    enum class State { Idle, Loading, Shown };

    ConsentDialog(const Logger& logger, Settings settings);
    bool onNavigation(std::uint64_t run, const std::string& url, const std::string& documentUrl, bool mainFrame);
    void onFinished(std::uint64_t run, const std::string& url);
    void onFailed(std::uint64_t run, const std::string& error);
    void handleRequest(std::uint64_t run, const ConsentRequest& request);
    // Ends the run with `text` as its result (the page stays up when it was shown).
    void finish(std::uint64_t run, const std::string& text);

    Logger mLogger;
    Settings mSettings;

    mutable std::mutex mMutex;
    std::uint64_t mRun = 0; // numbers the dialogs, so events of an ended one are ignored
    State mState = State::Idle;
    std::shared_ptr<IWebPageHost> mHost;
    Json mConfig;
    std::string mOrigin;
    TextCallback mOnEvent;
    TextCallback mOnResult;
};

} // namespace vokcentralservices
