#pragma once

// The message boxes about downloadable content, shown through the generic popup
// with one "OK" button that only closes them: the main menu shows the success
// box after content was installed during a restart; the daily challenge shows
// one of the other three when its content is not ready (by the content state:
// 7 failure, 2 to 4 in progress, any other incomplete).

#include <cstdint>
#include <memory>

#include "game/screens/net/LoginDialogs.h"

namespace Tavo {

class DownloadInProgressDialog : public NotificationDialog {
public:
    DownloadInProgressDialog();
};

class DownloadIncomplete_Offline_Dialog : public NotificationDialog {
public:
    DownloadIncomplete_Offline_Dialog();
};

class ContentDownloadSuccessDialog : public NotificationDialog {
public:
    ContentDownloadSuccessDialog();
};

class ContentDownloadFailureDialog : public NotificationDialog {
public:
    ContentDownloadFailureDialog();
};

// The box the daily challenge shows for a content state.
std::shared_ptr<NotificationDialog> MakeContentNotReadyDialog(int32_t contentState);

} // namespace Tavo
