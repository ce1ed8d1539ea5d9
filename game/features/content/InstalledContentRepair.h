#pragma once

// Before the installed content opens, the groups and group lists an earlier install left are
// looked over: anything standing where one of them belongs that cannot be used as it (a folder, a
// link that leads nowhere or to no plain file, a file that cannot be read) is set aside as
// "<path>.damaged", and the kept list of each group that lost a file, or never kept its list
// whole, is dropped. A check then fetches the dropped lists again, compares every installed file
// with its listed digest and downloads what is not there: nothing damaged ever counts as current.
// A file this device never downloads (another art scale) or takes from the bundle is not missed.

#include <string>
#include <vector>

namespace Tavo {
class FileUtilsTavo;
}

namespace Tavo::Content {

class BakedInContentDigest;
class DownloadPolicy;

struct InstalledContentRepair {
    // The paths set aside, below the content folder.
    std::vector<std::string> setAside;
    // The kept lists dropped, by their listed names ("global_ui/SHA1").
    std::vector<std::string> droppedLists;
};

InstalledContentRepair RepairInstalledContent(FileUtilsTavo& files, DownloadPolicy& policy,
                                              const BakedInContentDigest& baked);

}  // namespace Tavo::Content
