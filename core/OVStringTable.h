#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "core/OVResourceEntry.h"
#include "core/TString.h"

/*
================================================================================
OVStringTable

The texts of one language: a map from text keys ("gameScreen.undo") to the
texts shown. A missing key is no error: getText() then yields the empty text,
and the screen shows nothing. Texts may hold placeholder tokens
("%*%playerName%*%") that callers replace with replaceToken().

Lookups take no lock: the table is filled at start-up and only read after.
getText() returns a reference that stays valid while the table is unchanged.

In the resource index file the table is the entry header followed by a u16
tag, the u16 pair count and, in key order, each key and text as a u16 length
in bytes and the UTF-16 units. A key or text holds at most kMaxTextUnits
units, a table at most kMaxPairs pairs; write() refuses a table beyond either
limit rather than store one that reads back wrong.

The import text (UTF-8, LF or CR LF line ends) holds one record per line:
key, a comma, text. Spaces before a field are skipped. A field that starts
with a double quotation mark is quoted: a quoted key ends only at `",` and a
quoted text only at `"` and a line end, so commas, quotation marks (doubled
ones stay doubled) and line ends inside belong to the field. A blank line or a
tab is part of the next key, so the source has neither. The file lies in the
entry's path and is named by the entry's name, which must be a plain file name.

  OVStringTable table;
  table.setPath(u"assets");
  table.setName(u"strings_en.txt");
  if (table.importText()) {
      TString title = table.getText(u"cliGame.maleNameMark");
  }
================================================================================
*/
class OVStringTable : public OVResourceEntry {
public:
    using Texts = std::map<TString, TString, std::less<>>;

    static constexpr size_t kMaxTextUnits = 4095;
    static constexpr size_t kMaxPairs = 32767;
    static constexpr size_t kMaxImportBytes = 16u * 1024u * 1024u;

    OVStringTable() : OVResourceEntry(OVResourceKind::StringTable) {}

    const TString& getText(std::u16string_view key) const;
    // Sets the key's text, replacing any text it had.
    void setText(const TString& key, const TString& text);
    const Texts& getTexts() const { return texts; }

    bool importText() override;
    // The import format's parser on its own, over the file's bytes.
    void importTextData(std::string_view bytes);

    bool write(OVBinaryWriter& out) const override;
    bool read(OVBinaryReader& in) override;

private:
    Texts texts;
};
