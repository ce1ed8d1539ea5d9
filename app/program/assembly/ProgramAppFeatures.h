#pragma once

// The features the application object runs, as the program makes them: one Program<Feature> each
// (ProgramQuests.h, ...), handed to the application's services so that each is made when the
// application's start-up reaches its step, and ended in the reverse order at its end.

namespace Tavo {

struct WinJXAppServices;

void SetApplicationFeatures(WinJXAppServices& services);

}  // namespace Tavo
