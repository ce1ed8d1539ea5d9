#pragma once

#include <string>
#include <vector>

namespace Tavo {

// A script of input the program plays by itself (tests, demonstrations), one step a line:
//   wait <ViewName>   until that view is in front (the front popup, else the top scene)
//   tap <x> <y>       a press and release at a window point, in window pixels
//   swipe <x1> <y1> <x2> <y2>
//                     a press at the first point dragged in even steps, one a frame, to the
//                     second, and released there (turns pages, scrolls lists)
//   drag <x1> <y1> <x2> <y2>
//                     a swipe held still at the second point for 30 frames before its release:
//                     a list comes to rest under the finger, with none of the fling a swipe
//                     gives it (which carries it on by how fast the frames came)
//   press <x> <y>     a press at a window point that stays held until the next "release"
//   release <x> <y>   the held press ends at that window point
//   focus <out|in>    the window loses or gets back the input focus, as the window system
//                     tells it (another window clicked, then this one again); without the
//                     focus the program draws no frames, so "focus in" is the step after
//                     "focus out"
//   minimize / restore
//                     the window is minimized and restored, as the window system tells it (the
//                     program goes to the background and comes back to the foreground, where the
//                     restored window has the focus again); no frame is drawn while it is
//                     minimized, so only "waitfile" steps may come between the two, and a
//                     "minimize" is followed by its "restore"
//   frames <n>        let n frames pass
//   tapuntil <ViewName> <x> <y>
//                     a tap at the point every 30 frames until that view is in front (a moment
//                     the script cannot count frames to, such as a pick at a round's end)
//   idle              until none of the program's requests has been on its way, nor a content
//                     check's fetch or install, for 30 frames running, a second of game time (a
//                     reply the next step needs, and what the program sent on it)
//   online            until the program's network is there again (its monitor has seen a lost
//                     network come back)
//   offline           until the program's network monitor has seen the network go
//   waitfile <file>   until that file exists (what the program writes in its own time, such
//                     as a downloaded picture's cache file)
//   waitlog <text>    until the support log has a line holding that text, the rest of the step's
//                     line (a moment the program tells only there, such as a show that waits
//                     for a tap)
//   waitpage <text>   until a web page whose address holds that text is in front, loaded and
//                     painted (a link followed, a page gone back to)
//   shot <file.png>   write the next drawn frame as PNG
//   texts <file>      write the texts on screen, one "<node name> <text>" a line, each with
//                     where it stands ("@place ..."), the shown images that draw nothing
//                     ("@empty <node>"), in drawing order the panels and pictures that
//                     paint their box ("@cover <node> box ...") and the popups' dimming
//                     ("@scrim <node>"), and the window's size ("@window <w> <h>")
//   effect <id> <file>
//                     ask the render device for the effect of the loaded render-effect
//                     definition with that manifest id (made on first request) and write what it
//                     compiled: its techniques, their passes and programs
//   mesh <file> <out> have the graphics driver make the mesh of that file (a file of the bundle or
//                     of the app's files), draw it over every frame from then on, and write what
//                     its listener saw (its pieces, properties, textures and the calls of the
//                     first frame that drew it) to the out file; the step ends once it is written
//   key <name>        a press of that key: escape (the desktop's back key), backspace (a typed
//                     character taken back while the keyboard is up) or f9 (the developers' key)
//   type <text>       the characters typed on the keyboard, as the desktop's text input
//                     passes them (a word without blanks)
//   syncs <label>     print "file syncs <label>: <n> on the main thread, <m> on the others,
//                     <p> places", the counts of file flushes to the device the main thread and
//                     the other threads made so far and of the files and folders they flushed
//   seams <file>      write the seams of the records alive now that nobody set, one a line
//                     (the records a screen or a round makes when it opens; see --unset-seams)
//   measure <n> <label>
//                     let n frames pass, each finished on the GPU before the next, and print
//                     "frame times <label>: median <ms> p99 <ms> over <n> frames, cpu <ms> a
//                     frame, the first <ms> (cpu <ms>)", over every frame measured under that
//                     label so far (the CPU summed over the program's threads), with the label's
//                     first measured frame alone
//   cutinstall <step> the process ends as a crash would after that step of the next content
//                     install (journal, aside, movedin, synced); the script goes on at once
//   lowmemory         the system's low-memory warning, delivered as the system's event is
// Blank lines and lines starting with '#' are skipped. Anything else refuses the script.
struct InputStep {
    enum Kind {
        kWait,
        kTap,
        kSwipe,
        kDrag,
        kFrames,
        kShot,
        kTexts,
        kTapUntil,
        kKey,
        kSyncs,
        kType,
        kMeasure,
        kWaitFile,
        kHeap,
        kCutInstall,
        kIdle,
        kOnline,
        kOffline,
        kWaitPage,
        kWaitLog,
        kSeams,
        kCrashKeys,
        kLowMemory,
        kPress,
        kRelease,
        kFocus,
        kMinimize,
        kRestore,
        kEffect,
        kMesh
    };
    Kind kind = kFrames;
    std::string text;  // view name, file name, key name, label, typed text, install step or focus
    std::string name;  // an effect step's manifest id, a mesh step's mesh file
    float x = 0.0f, y = 0.0f;
    float toX = 0.0f, toY = 0.0f;  // where a swipe ends
    int count = 0;
};

class InputScript {
public:
    static constexpr int kMaxSteps = 10000;
    static constexpr int kMaxFrames = 1000000;
    static constexpr float kMaxCoordinate = 100000.0f;
    // The moves a swipe makes between its press and its release.
    static constexpr int kSwipeMoves = 8;
    // The frames a drag holds still at its end before the release.
    static constexpr int kDragHoldFrames = 30;
    // Frames from one tap of a "tapuntil" to the next.
    static constexpr int kTapUntilInterval = 30;
    // Frames in a row without a request on its way that end an "idle" step.
    static constexpr int kIdleFrames = 30;

    // False with a message naming the line when the text is not a script.
    bool Parse(const std::string& text, std::string* error);
    const std::vector<InputStep>& Steps() const { return m_steps; }
    bool Empty() const { return m_steps.empty(); }

private:
    std::vector<InputStep> m_steps;
};

} // namespace Tavo
