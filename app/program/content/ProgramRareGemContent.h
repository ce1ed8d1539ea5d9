#pragma once

#include <memory>

namespace Tavo {

class FinisherContentRecords;
class LinuxAppResources;
class RareGemConfigRecords;

// The downloadable content's records over the program's resources (the configured gems' and the
// finishers'): an item's groups are in place when the bundle packs them and the manifest knows
// them, and its configuration is the manifest's file of the configuration group's name. The
// bundle's group files cannot be deleted, so the pending marker lives for the run only. The
// resources must outlive the records.
std::unique_ptr<RareGemConfigRecords> MakeProgramRareGemConfigRecords(LinuxAppResources& resources,
                                                                      int screenSizeClass);
std::unique_ptr<FinisherContentRecords> MakeProgramFinisherContentRecords(LinuxAppResources& resources,
                                                                         int screenSizeClass);

}  // namespace Tavo
