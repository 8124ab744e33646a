#pragma once
// What the soak types into boxes and answers to text prompts: ordinary entries
// (names, numbers, dates) and hostile ones (quotes, LIKE wildcards, SQL, NUL,
// lone surrogates, direction marks, emoji, very long pastes).
#include "Rng.h"

#include <QString>

namespace soaktext {

// A text of either kind.
QString any(Rng& rng);
// A short, describable form of a text for the action log.
QString shown(const QString& text);

}  // namespace soaktext
