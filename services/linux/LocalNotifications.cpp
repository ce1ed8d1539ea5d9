/*
 * Turns each record into JSON text when it is scheduled and rewrites the whole record file after
 * every change.
 */
#include "services/linux/LocalNotifications.h"

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "platform/linux/files/PrivateFile.h"

namespace Tavo {

LinuxLocalNotifications::LinuxLocalNotifications(std::string recordFile) : mRecordFile(std::move(recordFile)) {}

void LinuxLocalNotifications::ScheduleLocalNotification(const StructuredData& record)
{
    std::string text;
    JsonWriter().WriteToString(text, record.GetRoot());
    // An empty text would leave a gap in the array and make the file invalid JSON.
    if (text.empty())
        text = "null";
    mScheduled.push_back(std::move(text));
    WriteRecordFile();
}

void LinuxLocalNotifications::CancelAllLocalNotifications()
{
    mScheduled.clear();
    WriteRecordFile();
}

void LinuxLocalNotifications::WriteRecordFile()
{
    if (mRecordFile.empty())
        return;
    std::string bytes = "[";
    // The separator goes before each record, so none trails; an empty list gives "[\n]\n", still a
    // valid array.
    for (size_t i = 0; i < mScheduled.size(); ++i)
        bytes += (i ? ",\n" : "\n") + mScheduled[i];
    bytes += "\n]\n";
    mLastWriteOk = SavePrivateFile(mRecordFile, bytes);
}

}  // namespace Tavo
