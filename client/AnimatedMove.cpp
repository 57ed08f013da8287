#include "client/AnimatedMove.h"

// TODO(client3): release the hand and the piles' locks.
void AnimatedMove::release() {}
