/*
 * Binds the callbacks that the content records work through to the program's resources, the crash
 * report and the application. Both makers build a fresh set, so the gem and finisher records share
 * the resources but each keep a pending marker of their own. The callbacks look at the resources
 * when they are called, not when the set is built: before the resources start, the file, group and
 * configuration lookups answer false or an empty string.
 */
#include "app/program/content/ProgramRareGemContent.h"

#include <algorithm>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "game/features/content/FinisherContentRecords.h"
#include "game/features/content/RareGemConfigRecords.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/WinJXApp.h"
#include "app/program/base/LinuxAppResources.h"

namespace Tavo {

namespace {

ContentGroupServices MakeProgramContentGroupServices(LinuxAppResources& resources, int screenSizeClass)
{
    ContentGroupServices services;
    services.groupFileExists = [&resources](const std::string& group) {
        RSBResStreamsManager* streams = resources.IsStarted() ? resources.GetResStreamsManager() : nullptr;
        return streams != nullptr && streams->GetGroupId(group) != RSB::kNoGroup;
    };
    // Only logs: the file stays in place, so groupFileExists answers the same after a delete as
    // before it.
    services.deleteGroupFile = [](const std::string& group) {
        ConnectionLog::LogInfo(__LINE__, "RareGems", "the packed group " + group + " cannot be deleted");
    };
    services.isGroupKnown = [&resources](const std::string& group) {
        // The started check comes first because the manager is dereferenced right after it.
        return resources.IsStarted() && resources.GetManager()->FindGroup(group) != nullptr;
    };
    services.isGroupLoaded = [&resources](const std::string& group) { return resources.IsGroupLoaded(group); };
    services.loadGroup = [&resources](const std::string& group) { resources.LoadGroups({group}); };
    services.loadGroupData = services.loadGroup;
    services.unloadGroup = [&resources](const std::string& group) { resources.UnloadGroups({group}); };
    services.readConfiguration = [&resources](const std::string& id) {
        // An empty string covers three failures: resources not started, an id the manifest lacks,
        // and a file that cannot be read. The caller cannot tell these from an empty file.
        if (!resources.IsStarted())
            return std::string();
        const ResourceInfo* info = resources.GetManager()->FindResourceInfo(nullptr, id, false);
        if (info == nullptr)
            return std::string();
        // The manifest joins a path's parts with backslashes; the bundle names files with slashes.
        std::string path = info->mPath;
        // Works on a copy, so the manifest's own entry keeps its backslashes: `gems\ruby.json` is
        // read as `gems/ruby.json`.
        std::replace(path.begin(), path.end(), '\\', '/');
        Buffer buffer;
        if (!resources.ReadBundleFile(path, buffer))
            return std::string();
        // The length is passed explicitly, as the buffer's bytes need not end in a zero.
        return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
    };
    // Shared by the two callbacks below, so a read sees the last write, and kept alive by any copy
    // of either. It starts empty.
    auto marker = std::make_shared<std::string>();
    services.readMarker = [marker] { return *marker; };
    services.writeMarker = [marker](const std::string& value) { *marker = value; };
    services.screenSizeClass = [screenSizeClass] { return screenSizeClass; };
    // The crash report names the group being read or deleted, so that a crash in it drops it.
    services.crashValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
    };
    services.publish = [](int32_t kind, const std::vector<std::string>& names) {
        // Looked up at each call; with no application the priorities are dropped.
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetContentGroupPriorities(kind, names);
    };
    return services;
}

}  // namespace

std::unique_ptr<RareGemConfigRecords> MakeProgramRareGemConfigRecords(LinuxAppResources& resources,
                                                                      int screenSizeClass)
{
    return std::make_unique<RareGemConfigRecords>(MakeProgramContentGroupServices(resources, screenSizeClass),
                                                  screenSizeClass);
}

std::unique_ptr<FinisherContentRecords> MakeProgramFinisherContentRecords(LinuxAppResources& resources,
                                                                         int screenSizeClass)
{
    return std::make_unique<FinisherContentRecords>(MakeProgramContentGroupServices(resources, screenSizeClass));
}

}  // namespace Tavo
