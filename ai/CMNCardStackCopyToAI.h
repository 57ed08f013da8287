#pragma once

class AICardStack;
class CMNCardStack;

// Writes the game's pile in the planner's byte form; the caller has given
// the AI stack its kind. False, with the AI stack left empty, when the pile
// holds more cards than the AI stack can.
bool copyToAIStack(const CMNCardStack& pile, AICardStack& out);
