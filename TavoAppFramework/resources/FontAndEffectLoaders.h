#pragma once

// The loaders of the manifest's font and render-effect entries: image fonts from descriptor
// files, system fonts ("!sys" faces), duplicates of other font entries ("!ref:"), and
// render-effect definitions.

namespace Tavo {

class ResourceManager;

// Installs the font and render-effect loaders into the manager's loader table, and has font
// descriptors take their glyph sheets from the application's resource manager.
void InstallFontAndEffectLoaders(ResourceManager& manager);

}  // namespace Tavo
