/*
 * Fills in the fixed texts of four content message boxes in their constructors and picks one of
 * three of them from a content state number.
 */
#include "game/features/content/DownloadDialogs.h"

namespace Tavo {

DownloadInProgressDialog::DownloadInProgressDialog()
{
    SetButtonLabels(L"OK", L"");
    SetTitleAndMessage(L"DOWNLOAD IN PROGRESS", L"Please be patient while your content downloads.");
}

DownloadIncomplete_Offline_Dialog::DownloadIncomplete_Offline_Dialog()
{
    SetButtonLabels(L"OK", L"");
    SetTitleAndMessage(L"DOWNLOAD INCOMPLETE", L"Please connect to internet and refresh inventory to resume download.");
}

ContentDownloadSuccessDialog::ContentDownloadSuccessDialog()
{
    SetButtonLabels(L"OK", L"");
    SetTitleAndMessage(L"Success!", L"Content updated successfully. You're ready to play!");
}

ContentDownloadFailureDialog::ContentDownloadFailureDialog()
{
    SetButtonLabels(L"OK", L"");
    SetTitleAndMessage(L"CONTENT DOWNLOAD FAILED",
                       L"Daily Challenges and Rare Dudu have failed to download. Please check that you have a strong "
                       L"internet connection and restart the application to resume the download.");
}

// The tested states do not overlap, so the order of the checks does not matter. For example 3
// gives the in-progress box and 7 the failure box, while 0, 1, 5, 6, 8 or a negative number fall
// through to the offline box. The result is never null, and each call makes a new box.
std::shared_ptr<NotificationDialog> MakeContentNotReadyDialog(int32_t contentState)
{
    if (contentState == 7)
        return std::make_shared<ContentDownloadFailureDialog>();
    if (contentState >= 2 && contentState <= 4)
        return std::make_shared<DownloadInProgressDialog>();
    return std::make_shared<DownloadIncomplete_Offline_Dialog>();
}

} // namespace Tavo
