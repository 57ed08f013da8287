#pragma once

#include <cstdint>

#include "core/TString.h"
#include "rules/CMNHighScoreTable.h"

/*
================================================================================
CLIHighScoreStore

Where high scores live: one table per game type, difficulty and number of
players. It says whether a result enters a table and at which rank (0-based),
adds it, and hands out copies of the stored tables. The store also knows how
to fill a table with the ten default entries of a new table.

  CMNHighScoreTable table;            // table.key names the table
  uint8_t rank = 0;
  if (gHighScoreStore->addEntry(table, entry, rank)) { ...entered at rank... }
  // table is now a copy of the stored table either way

The program entry makes the single store and points gHighScoreStore at it
before anything asks for a table, and clears the pointer before the store is
destroyed.
================================================================================
*/
class CLIHighScoreStore {
public:
    CLIHighScoreStore() = default;
    virtual ~CLIHighScoreStore() = default;
    CLIHighScoreStore(const CLIHighScoreStore&) = delete;
    CLIHighScoreStore& operator=(const CLIHighScoreStore&) = delete;

    // out becomes a copy of the stored table for keyTable's key (the two may
    // be the same table).
    virtual void getTable(CMNHighScoreTable& out, const CMNHighScoreTable& keyTable) = 0;
    // As qualifies; an entry that qualifies is inserted and stored. False when
    // it does not qualify or could not be stored (nothing changes then).
    virtual bool addEntry(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                          uint8_t& rank) = 0;
    // Whether the entry would enter the stored table and at which rank; table
    // becomes a copy of the stored one. rank is left alone when false.
    virtual bool qualifies(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                           uint8_t& rank) = 0;
    // The localised name shown for a default identifier; playerId becomes -1.
    virtual void localiseDefaultName(const TString& identifier, TString& name,
                                     int32_t& playerId) = 0;
    virtual void deleteFile() = 0;

    // The 60 default tables: game types 0..4, 1..4 players, difficulty 1..3.
    void fillDefaultHighScores();
    // Ten default entries, their names in a random order.
    void fillDefaultTable(const CMNHighScoreKey& key);
    // Points and end reason of the default entry at rank 1..10.
    static void makeDefaultEntry(CMNHighScoreEntry& entry, int32_t rank,
                                 const CMNHighScoreKey& key);
};

// The single store, set by the program entry; null before and after.
extern CLIHighScoreStore* gHighScoreStore;
