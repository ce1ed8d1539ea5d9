/*
 * Sends one sampled "PushNotification" / "RegisteredSucceeded" behaviour report on push
 * registration, with an empty user id when no id source is set.
 */
#include "game/app/PushNotificationRegistrationMetrics.h"

#include "game/app/AppGameSeams.h"

namespace Tavo {

void PushNotificationRegistrationMetrics::OnPushRegistered()
{
    if (mMetrics)
        mMetrics->SubmitUIBehavior(mUserId ? mUserId() : std::string(), "PushNotification", "RegisteredSucceeded", "",
                                   false);
}

} // namespace Tavo
