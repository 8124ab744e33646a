#pragma once
// What the contract list reads besides its query.
#include <optional>

namespace contracts {

// The key of the contract saved last: keys are never handed out again, so the
// highest is the newest. nullopt when there is none or the read failed.
std::optional<int> newestContractId();

}  // namespace contracts
