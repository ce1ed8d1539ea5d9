/*
 * Reports a successful push registration to the metrics, if present; without a user-id source the
 * id goes empty.
 */
#include "app/application/PushNotificationRegistrationMetrics.h"

#include "app/application/AppGameSeams.h"

namespace Tavo {

void PushNotificationRegistrationMetrics::OnPushRegistered()
{
    if (mMetrics)
        mMetrics->SubmitUIBehavior(mUserId ? mUserId() : std::string(), "PushNotification", "RegisteredSucceeded", "",
                                   false);
}

} // namespace Tavo
