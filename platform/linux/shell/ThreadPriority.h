#pragma once

namespace Tavo {

// How many nice steps a background worker takes below the thread that started it. Ten steps give
// it about a tenth of the weight of the frames' threads (the kernel's weights fall about 1.25
// times a step), so on a shared core its turns come mostly between frames. Not the lowest (19)
// nor SCHED_IDLE: the saves and downloads are waited on, and beside other programs at nice 19 (a
// build on the same cores) such a worker would wait on them all; ten steps keep it about seven
// times their weight.
inline constexpr int kBackgroundNiceSteps = 10;

// Lowers the calling thread's priority by kBackgroundNiceSteps (at most to 19); the kernel keeps
// a nice value per thread. False when it refused.
bool LowerCurrentThreadBelowFrames();

// The calling thread's nice value.
int CurrentThreadNice();

}  // namespace Tavo
