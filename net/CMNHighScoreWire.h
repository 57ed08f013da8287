#pragma once

class CMNHighScoreEntry;
class CMNHighScoreKey;
class CMNHighScoreTable;
class OVDeserializer;

// The high-score records as a game-over message carries them. Each reader
// stops at the first field that fails (the deserializer's error stays set).
void readHighScoreKey(OVDeserializer& in, CMNHighScoreKey& key);
// A name longer than 127 units is cut, with a log line.
void readHighScoreEntry(OVDeserializer& in, CMNHighScoreEntry& entry);
// More than 10 entries are refused with a log line: the table keeps the
// first 10 and the rest are read and dropped so the message stays aligned.
void readHighScoreTable(OVDeserializer& in, CMNHighScoreTable& table);
