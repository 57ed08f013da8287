#pragma once

class CMNGameSettings;
class OVDeserializer;

// Reads the 59-byte game description inside a game state into the rules'
// settings; the Spider fields keep what they held. Stops at the first field
// that fails (the deserializer's error stays set).
void readGameSettings(OVDeserializer& in, CMNGameSettings& settings);
