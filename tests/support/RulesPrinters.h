#pragma once

#include <cstdint>
#include <ostream>

#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameSettings.h"

// The rules' kinds print as the numbers the records carry, in test messages
// and failed expectations.
inline std::ostream& operator<<(std::ostream& out, GameType value) {
    return out << static_cast<int32_t>(value);
}
inline std::ostream& operator<<(std::ostream& out, PileKind value) {
    return out << static_cast<int32_t>(value);
}
inline std::ostream& operator<<(std::ostream& out, GameState value) {
    return out << static_cast<int32_t>(value);
}
inline std::ostream& operator<<(std::ostream& out, EndReason value) {
    return out << static_cast<int32_t>(value);
}
inline std::ostream& operator<<(std::ostream& out, Suit value) {
    return out << static_cast<int32_t>(value);
}
