#pragma once

// The loaders of the manifest's font and render-effect entries: image fonts from descriptor
// files, system fonts ("!sys" faces), duplicates of other font entries ("!ref:"), and
// render-effect definitions.

namespace Tavo {

class ResourceManager;

// Installs the font and render-effect loaders into the manager's loader table.
void InstallFontAndEffectLoaders(ResourceManager& manager);

}  // namespace Tavo
