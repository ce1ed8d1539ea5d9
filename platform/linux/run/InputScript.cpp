/*
 * Turns the text of an input script into the list of steps that SdlRunLoop plays one after
 * another. Parse reads line by line: the first word picks the kind of step, the small readers
 * above it take that step's arguments from the same stream in order, and AtEnd then refuses
 * leftovers. Two flags carried from line to line keep focus and minimize steps properly paired.
 * The first error ends the parse and empties the list, so a caller gets a whole script or no
 * steps.
 */
#include "platform/linux/run/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Tavo {

namespace {

// Reads the next word as a number, with both bounds included. The whole word must convert: for
// "12px" strtod stops at the "p", so the end check refuses it, where reading a double straight
// from the stream could leave "px" behind. The value may be overwritten even when the result is
// false.
bool ReadNumber(std::istringstream& in, double low, double high, double& value)
{
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // strtod also takes "nan" and "inf", and turns "1e999" into infinity; isfinite refuses them
    // all.
    return end && *end == '\0' && !word.empty() && std::isfinite(value) && value >= low && value <= high;
}

// Takes a word from the stream to find out, so it has to come after a step's own arguments are
// read.
bool AtEnd(std::istringstream& in)
{
    std::string rest;
    return !(in >> rest);
}

// A view or file name: printable, without blanks.
bool ReadName(std::istringstream& in, std::string& name)
{
    if (!(in >> name)) return false;
    // The unsigned type matters: as signed chars, the bytes of UTF-8 letters would be negative,
    // fall below 0x21 and be refused.
    for (unsigned char c : name)
        if (c < 0x21 || c == 0x7F) return false;
    return true;
}

} // namespace

bool InputScript::Parse(const std::string& text, std::string* error)
{
    m_steps.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool focusAway = false;  // after a "focus out", until its "focus in"
    bool minimized = false;  // after a "minimize", until its "restore"
    // Captures by reference, so the message carries the line reached at the time of the call. It
    // returns false for callers to pass straight on, and a null error pointer just drops the
    // message.
    auto fail = [&](const std::string& why) {
        if (error) *error = "input script line " + std::to_string(number) + ": " + why;
        m_steps.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Lines ending in "\r\n" keep their "\r" after getline. The word readers would skip it as
        // a blank, but waitlog takes the rest of the line and trims only spaces and tabs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        // Tested before the step is added: step 10000 still fits and the next one is refused.
        // Blank lines and comments don't count.
        if (static_cast<int>(m_steps.size()) >= kMaxSteps) return fail("too many steps");
        InputStep step;
        double a = 0, b = 0;
        if (word == "wait") {
            step.kind = InputStep::kWait;
            if (!ReadName(in, step.text)) return fail("wait needs a view name");
        } else if (word == "tap") {
            step.kind = InputStep::kTap;
            if (!ReadNumber(in, 0, kMaxCoordinate, a) || !ReadNumber(in, 0, kMaxCoordinate, b))
                return fail("tap needs two coordinates from 0 to 100000");
            step.x = static_cast<float>(a);
            step.y = static_cast<float>(b);
        } else if (word == "press" || word == "release") {
            step.kind = word == "press" ? InputStep::kPress : InputStep::kRelease;
            if (!ReadNumber(in, 0, kMaxCoordinate, a) || !ReadNumber(in, 0, kMaxCoordinate, b))
                return fail(word + " needs two coordinates from 0 to 100000");
            step.x = static_cast<float>(a);
            step.y = static_cast<float>(b);
        } else if (word == "focus") {
            step.kind = InputStep::kFocus;
            // The run loop treats any text but "out" as the focus coming back, so other words must
            // stop here.
            if (!ReadName(in, step.text) || (step.text != "out" && step.text != "in"))
                return fail("focus needs out or in");
        } else if (word == "minimize" || word == "restore") {
            step.kind = word == "minimize" ? InputStep::kMinimize : InputStep::kRestore;
        } else if (word == "tapuntil") {
            step.kind = InputStep::kTapUntil;
            if (!ReadName(in, step.text) || !ReadNumber(in, 0, kMaxCoordinate, a) || !ReadNumber(in, 0, kMaxCoordinate, b))
                return fail("tapuntil needs a view name and two coordinates from 0 to 100000");
            step.x = static_cast<float>(a);
            step.y = static_cast<float>(b);
        } else if (word == "swipe" || word == "drag") {
            // Both kinds are read alike; the run loop tells them apart by kind to add a drag's
            // hold.
            step.kind = word == "swipe" ? InputStep::kSwipe : InputStep::kDrag;
            double c = 0, d = 0;
            if (!ReadNumber(in, 0, kMaxCoordinate, a) || !ReadNumber(in, 0, kMaxCoordinate, b) ||
                !ReadNumber(in, 0, kMaxCoordinate, c) || !ReadNumber(in, 0, kMaxCoordinate, d))
                return fail(word + " needs four coordinates from 0 to 100000");
            step.x = static_cast<float>(a);
            step.y = static_cast<float>(b);
            step.toX = static_cast<float>(c);
            step.toY = static_cast<float>(d);
        } else if (word == "frames") {
            step.kind = InputStep::kFrames;
            // "2.5" is refused because its floor is 2, while "1e3" passes as 1000. The upper limit
            // keeps the cast to int exact.
            if (!ReadNumber(in, 1, kMaxFrames, a) || a != std::floor(a)) return fail("frames needs a whole number from 1");
            step.count = static_cast<int>(a);
        } else if (word == "idle") {
            step.kind = InputStep::kIdle;
        } else if (word == "online") {
            step.kind = InputStep::kOnline;
        } else if (word == "offline") {
            step.kind = InputStep::kOffline;
        } else if (word == "lowmemory") {
            step.kind = InputStep::kLowMemory;
        } else if (word == "waitpage") {
            step.kind = InputStep::kWaitPage;
            if (!ReadName(in, step.text)) return fail("waitpage needs a part of a page's address");
        } else if (word == "waitlog") {
            step.kind = InputStep::kWaitLog;
            // Skips the blanks after the keyword but keeps those inside the text. With nothing
            // left to read, the text stays empty and is refused below.
            std::getline(in >> std::ws, step.text);
            while (!step.text.empty() && (step.text.back() == ' ' || step.text.back() == '\t'))
                step.text.pop_back();
            if (step.text.empty())
                return fail("waitlog needs a text");
        } else if (word == "waitfile") {
            step.kind = InputStep::kWaitFile;
            if (!ReadName(in, step.text)) return fail("waitfile needs a file name");
        } else if (word == "shot") {
            step.kind = InputStep::kShot;
            if (!ReadName(in, step.text)) return fail("shot needs a file name");
        } else if (word == "texts") {
            step.kind = InputStep::kTexts;
            if (!ReadName(in, step.text)) return fail("texts needs a file name");
        } else if (word == "effect") {
            step.kind = InputStep::kEffect;
            // The order of the words decides the fields: the id goes to name, the output file to
            // text.
            if (!ReadName(in, step.name) || !ReadName(in, step.text))
                return fail("effect needs a manifest id and a file name");
        } else if (word == "mesh") {
            step.kind = InputStep::kMesh;
            if (!ReadName(in, step.name) || !ReadName(in, step.text))
                return fail("mesh needs a mesh file and a file name");
        } else if (word == "syncs") {
            step.kind = InputStep::kSyncs;
            if (!ReadName(in, step.text)) return fail("syncs needs a label");
        } else if (word == "seams") {
            step.kind = InputStep::kSeams;
            if (!ReadName(in, step.text))
                return fail("seams needs a file name");
        } else if (word == "crashkeys") {
            step.kind = InputStep::kCrashKeys;
            if (!ReadName(in, step.text))
                return fail("crashkeys needs a file name");
        } else if (word == "heap") {
            step.kind = InputStep::kHeap;
            if (!ReadName(in, step.text)) return fail("heap needs a label");
        } else if (word == "measure") {
            step.kind = InputStep::kMeasure;
            if (!ReadNumber(in, 1, kMaxFrames, a) || a != std::floor(a) || !ReadName(in, step.text))
                return fail("measure needs a whole number of frames from 1 and a label");
            step.count = static_cast<int>(a);
        } else if (word == "key") {
            step.kind = InputStep::kKey;
            // The run loop plays any name other than backspace and f9 as escape, so an unknown one
            // must not get through.
            if (!ReadName(in, step.text) || (step.text != "escape" && step.text != "backspace" && step.text != "f9"))
                return fail("key needs a key name: escape, backspace or f9");
        } else if (word == "cutinstall") {
            step.kind = InputStep::kCutInstall;
            if (!ReadName(in, step.text) ||
                (step.text != "journal" && step.text != "aside" && step.text != "movedin" && step.text != "synced"))
                return fail("cutinstall needs an install step: journal, aside, movedin or synced");
        } else if (word == "type") {
            step.kind = InputStep::kType;
            if (!ReadName(in, step.text)) return fail("type needs a text without blanks");
        } else {
            // Cut to 40 bytes so that a stray long word doesn't flood the message.
            return fail("unknown step \"" + word.substr(0, 40) + "\"");
        }
        // Refuses "tap 10 20 30", for example. A waitlog step passes, having taken its whole line.
        if (!AtEnd(in)) return fail("more than the step takes");
        const bool focusBack = step.kind == InputStep::kFocus && step.text == "in";
        // While the program is inactive, the run loop goes on without frames only for a focus
        // step, so another step here could leave the script stuck. A second "focus out" is refused
        // too.
        if (focusAway && !focusBack)
            return fail("focus in must follow focus out: no frame passes without the focus");
        focusAway = step.kind == InputStep::kFocus && step.text == "out";
        // A minimized window draws nothing: only a wait for a file may pass before its restore.
        if (minimized && step.kind != InputStep::kRestore && step.kind != InputStep::kWaitFile)
            return fail("only waitfile may come between minimize and restore: no frame passes while minimized");
        if (!minimized && step.kind == InputStep::kRestore)
            return fail("restore must follow minimize");
        // Changed only after the checks above, which judge a step by the state before it. A
        // "minimize" while minimized has therefore already failed.
        if (step.kind == InputStep::kMinimize)
            minimized = true;
        else if (step.kind == InputStep::kRestore)
            minimized = false;
        m_steps.push_back(std::move(step));
    }
    // A missing partner shows only once the text has ended; the message then names the last line
    // read.
    if (focusAway)
        return fail("the script ends without the focus: focus in must follow focus out");
    if (minimized)
        return fail("the script ends minimized: restore must follow minimize");
    return true;
}

} // namespace Tavo
