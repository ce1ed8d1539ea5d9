/*
 * Carries out the commands attached to an animation frame: holding the frame, passing sounds to
 * the listener and starting particle effects. ProcessFrameCommands first runs child sprites
 * forward by their pre-roll, then offers each command to the listener, and those it declines go to
 * the Run methods by name. A started effect is stored in the sprite instance's own list, and
 * HasEffects and RemoveEffects walk the instances' child slots to cover the whole tree. Parameters
 * are comma-separated text whose first item is a name, except for a delay, which takes one or two
 * numbers.
 */
#include <algorithm>
#include <cstdlib>

#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"

namespace Tavo {

namespace {

std::string AnimCmdNoSpaces(std::string s) {
    // Lets "x = 10" match the prefix "x="; tabs and other white space stay.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The result holds at least one item, even for empty text, which is why callers read items[0]
// unchecked. Empty items are kept: "a,,b" gives "a", "" and "b".
std::vector<std::string> AnimCmdSplit(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

// The text after a case-insensitive prefix, or false.
bool AnimCmdAfter(const std::string& item, const char* prefix, std::string& rest) {
    // The prefix must be passed in lower case, as only the item is lowered for the comparison.
    // `rest` keeps the item's own case.
    const std::string p = prefix;
    if (item.size() < p.size() || LowercaseString(item.substr(0, p.size())) != p)
        return false;
    rest = item.substr(p.size());
    return true;
}

} // namespace

// These are defaulted here, where PIEffect.h is included, because destroying the effect an entry
// owns needs the complete type.
VAParticleEffect::VAParticleEffect() = default;
VAParticleEffect::VAParticleEffect(VAParticleEffect&&) noexcept = default;
VAParticleEffect& VAParticleEffect::operator=(VAParticleEffect&&) noexcept = default;
VAParticleEffect::~VAParticleEffect() = default;

// An entry whose effect pointer is null does not count.
bool VexAnim::HasEffects(const VASpriteInst* inst) {
    if (std::any_of(inst->effects.begin(), inst->effects.end(),
                    [](const VAParticleEffect& e) { return e.effect != nullptr; }))
        return true;
    for (const VAObjectSlot& slot : inst->slots)
        if (slot.child != nullptr && HasEffects(slot.child.get()))
            return true;
    return false;
}

void VexAnim::RemoveEffects(VASpriteInst* inst) {
    inst->effects.clear();
    for (VAObjectSlot& slot : inst->slots)
        if (slot.child != nullptr)
            RemoveEffects(slot.child.get());
}

void VexAnim::ProcessFrameCommands(VASpriteInst* inst, const VAObjectInst* parentObj) {
    // Cleared before the commands run, so the early return below leaves it cleared too.
    inst->frameChanged = false;
    const VAFrame& frame = inst->CurrentFrame();
    const float rate = inst->sprite != nullptr ? inst->sprite->frameRate : 0.0f;
    // A rate of 0, or an instance with no sprite, skips the pre-roll, which divides by the rate;
    // the commands still run.
    if (rate != 0.0f) {
        for (const VAObjectInst& obj : frame.objects) {
            // A negative id turns into a huge number in the cast and fails the same bounds test.
            if (!obj.isSprite || obj.preRollFrames < 1 || static_cast<std::size_t>(obj.id) >= inst->slots.size())
                continue;
            VASpriteInst* child = inst->slots[static_cast<std::size_t>(obj.id)].child.get();
            if (child == nullptr)
                continue;
            // Bounded like every count from a file.
            const int steps = std::min(obj.preRollFrames, AnimFileLimits::kMaxCount);
            // The last argument is the number of updates per animation frame: a 10 ms period makes
            // 100 updates a second, which at 25 frames a second is 4.
            for (int k = 0; k < steps; ++k)
                AdvanceFrame(child, &obj, (1000.0f / mUpdatePeriodMs) / rate);
        }
    }
    // A listener that returns true has consumed the command, and the built-in handling is skipped
    // for it.
    for (const VACommand& cmd : frame.commands) {
        if (mListener != nullptr && mListener->VexAnimCommand(mAnimId, inst, cmd.command, cmd.parameter))
            continue;
        // Names match in any case, and an unknown one is passed over.
        const std::string c = LowercaseString(cmd.command);
        if (c == "delay")
            RunDelay(inst, cmd.parameter);
        else if (c == "playsample")
            RunPlaySample(cmd.parameter);
        else if (c == "addparticleeffect" && !RunAddParticleEffect(inst, parentObj, cmd.parameter))
            return;
    }
}

void VexAnim::RunDelay(VASpriteInst* inst, const std::string& parameter) {
    const std::size_t comma = parameter.find(',');
    // A single number is the hold itself, and text that is no number gives 0.
    if (comma == std::string::npos) {
        inst->holdCount = std::atoi(TrimString(parameter).c_str());
        return;
    }
    const int lo = std::atoi(TrimString(parameter.substr(0, comma)).c_str());
    const int hi = std::atoi(TrimString(parameter.substr(comma + 1)).c_str());
    // The upper bound is left out: "3,7" gives 3 + Rand() % 4, so 3 to 6. When the first number is
    // not below the second, it is used as it stands, which also keeps the modulus from being 0.
    inst->holdCount = lo < hi ? lo + static_cast<int>(Rand() % static_cast<std::uint32_t>(static_cast<long long>(hi) - lo))
                              : lo;
}

void VexAnim::RunPlaySample(const std::string& parameter) {
    const std::vector<std::string> items = AnimCmdSplit(parameter);
    double volume = 1.0;
    int pan = 0;
    double steps = 0.0;
    // Options may come in any order, the last of a repeated one wins, and unknown ones are
    // ignored.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string item = AnimCmdNoSpaces(items[i]);
        std::string rest;
        if (AnimCmdAfter(item, "volume=", rest)) {
            volume = std::strtod(rest.c_str(), nullptr);
        } else if (AnimCmdAfter(item, "pan=", rest)) {
            // The end pointer shows whether a number was there: "pan=left" keeps the earlier pan,
            // whereas a volume or steps without a number becomes 0.
            char* end = nullptr;
            const long v = std::strtol(rest.c_str(), &end, 10);
            if (end != rest.c_str())
                pan = static_cast<int>(v);
        } else if (AnimCmdAfter(item, "steps=", rest)) {
            steps = std::strtod(rest.c_str(), nullptr);
        }
    }
    if (mListener != nullptr)
        mListener->VexAnimPlaySample(items[0], pan, volume, steps);
}

bool VexAnim::LoadEffectFile(PIEffect& effect, const std::string& path) { return effect.LoadEffect(path); }

// Looks for the effect from the listener first, then in the manifest, then in files, and seeds it
// and runs its pre-roll before storing it. False is returned only for a repeated "once" effect,
// and it makes ProcessFrameCommands drop the frame's remaining commands.
bool VexAnim::RunAddParticleEffect(VASpriteInst* inst, const VAObjectInst* parentObj, const std::string& parameter) {
    std::vector<std::string> items = AnimCmdSplit(parameter);
    for (std::string& item : items)
        item = TrimString(item);
    VAParticleEffect entry;
    entry.name = items[0];
    bool once = false;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string item = AnimCmdNoSpaces(items[i]);
        const std::string lower = LowercaseString(item);
        std::string rest;
        if (AnimCmdAfter(item, "x=", rest))
            entry.x = std::strtod(rest.c_str(), nullptr);
        else if (AnimCmdAfter(item, "y=", rest))
            entry.y = std::strtod(rest.c_str(), nullptr);
        else if (lower == "attachemitter")
            entry.attachEmitter = true;
        else if (lower == "once")
            once = true;
        else if (lower == "behind")
            entry.behind = true;
        else if (lower == "transform")
            entry.transform = true;
    }
    // Looks at this instance's list alone, and the names must match in case; the same effect on a
    // child or parent instance does not count.
    if (once && std::any_of(inst->effects.begin(), inst->effects.end(),
                            [&](const VAParticleEffect& e) { return e.name == entry.name; }))
        return false;
    const std::string& n = entry.name;
    // For the name "smoke" the two stems are smoke\smoke under the animation's folder and
    // smoke\smoke under that folder's parent.
    const std::string dir = GetDirectoryPart(mFileName, false);
    const std::string besideAnim = ResolveRelativePath(n + "\\" + n, dir);
    const std::string oneUp = ResolveRelativePath("..\\" + n + "\\" + n, dir);
    std::unique_ptr<PIEffect> effect;
    // The unique_ptr takes ownership, so the listener must hand over a PIEffect that it will not
    // delete itself.
    if (mListener != nullptr)
        effect.reset(static_cast<PIEffect*>(mListener->VexAnimLoadEffect(n)));
    if (effect == nullptr)
        effect = FindManifestEffect(besideAnim + ".ppf", true);
    if (effect == nullptr)
        effect = FindManifestEffect(oneUp + ".ppf", true);
    if (effect == nullptr) {
        effect = FindManifestEffect("PIEFFECT_" + UppercaseString(n), false);
    }
    if (effect == nullptr) {
        auto fresh = std::make_unique<PIEffect>();
        std::vector<std::string> paths = {besideAnim + ".ppf", oneUp + ".ppf", besideAnim + ".ip3"};
        // Directory and name are joined with nothing between them, so each entry has to end in its
        // separator.
        for (const std::string& d : mImageDirectories)
            paths.push_back(d + n + ".ip3");
        for (const std::string& path : paths) {
            if (LoadEffectFile(*fresh, path)) {
                effect = std::move(fresh);
                break;
            }
        }
        // An effect found nowhere is no reason to stop: nothing is added, and the frame's later
        // commands still run.
        if (effect == nullptr)
            return true;
    }
    // Seeded once, when the first effect is found; later effects draw on from the same sequence.
    if (!mRandSeeded) {
        mRand.SetSeed(Rand());
        mRandSeeded = true;
    }
    const std::uint32_t v = mRand.Next();
    // An effect with its own list of seeds gets one of them: with 3 values and v = 10, the one at
    // index 1.
    const std::uint32_t seed = effect->randValues.empty()
                                   ? v
                                   : static_cast<std::uint32_t>(effect->randValues[v % effect->randValues.size()]);
    effect->rand.SetSeed(seed);
    effect->reseedPending = false;
    if (parentObj != nullptr && inst->sprite != nullptr && inst->sprite->frameRate != 0.0f) {
        // Pre-roll frames become seconds, then 100 updates a second, rounded by the 0.5: 15 frames
        // at time scale 1 and 30 frames a second are 0.5 s, so 50 updates. NaN fails the test
        // against 1.0 and gives none, and the cap is applied before the cast, so even an infinite
        // value ends at 100000.
        const float q = static_cast<float>(parentObj->preRollFrames) / parentObj->timeScale / inst->sprite->frameRate;
        const double steps = static_cast<double>(q) * 100.0 + 0.5;
        const int count = steps >= 1.0 ? static_cast<int>(std::min(steps, 100000.0)) : 0;
        for (int i = 0; i < count; ++i)
            effect->Update();
    }
    entry.effect = std::move(effect);
    // `n` refers to entry.name, so it must not be read once the entry has been moved.
    inst->effects.push_back(std::move(entry));
    return true;
}

} // namespace Tavo
