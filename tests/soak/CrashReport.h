#pragma once
// What a crashed or hung soak run says before it ends: the seed, the action it
// was doing and a backtrace, so that `hz-soak --seed S` replays it.
#include <QString>

namespace crashreport {

// Handlers for fatal signals, and a watchdog that ends a run whose current
// action has lasted longer than hangSeconds.
void install(int hangSeconds);
// The seed and action under way.
void note(quint64 seed, int action, const QString& text);

}  // namespace crashreport
