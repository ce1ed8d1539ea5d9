#pragma once

// The eight manifest entry types. Each turns what the manifest says about
// one resource into a live resource object, registers it with the manager
// and applies its settings.

#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/resources/ResourceSeams.h"

namespace Tavo {

// Creates the class objects of every entry type (and of the resource classes
// they load) so that a manager constructed afterwards finds them all.
void EnsureResourceEntryTypes();

namespace ResourceInfoTypes {

class ImageRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new ImageRes(); }
    // Accepts a manifest element only when its "id" is a string and its
    // "path" an array.
    static bool Filter(ResourceManager& manager);

    void Apply() override;
    bool Load() override;
    bool Parse() override;

    int16_t mAtlasLeft = 0;
    int16_t mAtlasTop = 0;
    int16_t mAtlasWidth = 0;
    int16_t mAtlasHeight = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int16_t mRows = 1;
    int16_t mCols = 1;
    std::string mParent;
    bool mAtlas = false;
    bool mA8R8G8B8 = false;
};

class SoundRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new SoundRes(); }

    void Apply() override { IsLoaded(); }
    bool IsLoaded() const override;
    bool Load() override { return true; }
    bool Parse() override;

    double mVolume = -1.0;
    int32_t mPan = 0;
};

class SoundBankRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new SoundBankRes(); }

    void Apply() override { IsLoaded(); }
    bool IsLoaded() const override;
    bool Load() override { return LoadSoundBank(true); }
    bool Parse() override { return true; }
    // Loads the bank, or with load false only prepares it.
    bool LoadSoundBank(bool load);
};

class FontRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new FontRes(); }

    void Apply() override;
    bool Load() override;
    bool Parse() override;

    std::string mTags;
    bool mSystemFont = false;
    std::string mFaceName;  // system fonts: the path after "!sys" and one more character
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int32_t mPointSize = 0;
};

class VexAnimRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new VexAnimRes(); }

    bool Load() override;
    bool Parse() override;
    // The scales an animation gets at an art scale (art / base resolution).
    static AnimationLoadRequest ScalesFor(double artScale, double scale, double rasterizedScale);

    double mScale = 1.0;
    double mRasterizedScale = 1.0;
};

class PIEffectRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new PIEffectRes(); }

    bool Load() override;
    bool Parse() override { return true; }
};

class RenderEffectRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new RenderEffectRes(); }

    bool Load() override;
    bool Parse() override;

    std::string mSourcePath;
};

class GenericResFileRes : public ResourceInfo {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new GenericResFileRes(); }

    bool Load() override;
    bool Parse() override { return true; }
};

}  // namespace ResourceInfoTypes
}  // namespace Tavo
