/*
 * Tests the text-table side of the resources. One part covers importTextData parsing of the
 * comma-separated source format. Another covers importText reading a named file from the table's
 * folder while refusing names that leave it. Two tests work on the real assets folder, found
 * relative to this source file. They compare the English source with the built resource file in
 * the data directory, and they scan the game's source folders for key literals that have no
 * English text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "core/OVResourceFile.h"
#include "core/OVStringTable.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "tests/support/TempHome.h"

namespace {

// Parses into a fresh table and returns only its texts, so each case starts from an empty table.
OVStringTable::Texts imported(std::string_view text) {
    OVStringTable table;
    table.importTextData(text);
    return table.getTexts();
}

// Resolved from __FILE__, so it names the source tree's assets folder, and the sources must be
// present when the tests run.
std::string assetsDirectory() {
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "assets").string();
}

}  // namespace

// Keys match exactly, with no trimming: an unknown key, an empty key and a key with a trailing
// space all yield the empty text.
TEST(StringTable, LookupOfAMissingKeyYieldsTheEmptyText) {
    OVStringTable table;
    table.setText(u"button.cancel", u"Cancel");
    EXPECT_EQ(table.getText(u"button.cancel"), u"Cancel");
    EXPECT_EQ(table.getText(u"button.ok"), u"");
    EXPECT_EQ(table.getText(u""), u"");
    EXPECT_EQ(table.getText(u"button.cancel "), u"");
}

TEST(StringTable, ImportParser) {
    // The cases fix the parser's rules. Leading spaces are skipped but tabs and newlines are not,
    // so a blank line becomes part of the next key. A quoted key must be followed directly by a
    // comma, or the record is dropped. Doubled quotes stay doubled. An empty unquoted text runs on
    // through the next line. A last line without a text is dropped. CR before LF is removed but a
    // lone CR is kept, and a repeated key keeps its later text.
    const struct {
        const char* what;
        const char* text;
        OVStringTable::Texts expected;
    } cases[] = {
        {"plain records", "a,1\nb,2\n", {{u"a", u"1"}, {u"b", u"2"}}},
        {"spaces before a field are skipped", "  key,   text  \n", {{u"key", u"text  "}}},
        {"comma inside a quoted text", "a,\"x,y\"\n", {{u"a", u"x,y"}}},
        {"doubled quotes stay doubled", "k,\"b \"\"x\"\" c\"\n", {{u"k", u"b \"\"x\"\" c"}}},
        {"quoted key", "\"a,b\",v\n", {{u"a,b", u"v"}}},
        {"quoted key ends only at quote-comma", "\"a\" ,v\n", {}},
        {"quoted text spans lines", "k,\"one\ntwo\"\n", {{u"k", u"one\ntwo"}}},
        {"empty quoted text", "k,\"\"\n", {{u"k", u""}}},
        {"empty quoted key", "\"\",v\n", {{u"", u"v"}}},
        {"lone quote before the comma", "\",v\n", {{u"", u"v"}}},
        {"lone quote before the line end", "k,\"\n", {{u"k", u""}}},
        {"blank line joins the next key", "\nk,v\n", {{u"\nk", u"v"}}},
        {"tab joins the key", "\tk,v\n", {{u"\tk", u"v"}}},
        {"empty text takes the next line", "k,\nnext,line\n", {{u"k", u"\nnext,line"}}},
        {"last line without a line end", "a,1\nb,2", {{u"a", u"1"}, {u"b", u"2"}}},
        {"quoted last text without a line end", "k,\"v\"", {{u"k", u"v"}}},
        {"last line holding only a key", "a,1\nb", {{u"a", u"1"}}},
        {"last line holding a key and comma", "a,1\nb,", {{u"a", u"1"}}},
        {"later text wins", "k,1\nk,2\n", {{u"k", u"2"}}},
        {"CR LF line ends", "a,1\r\nb,\"2\"\r\n", {{u"a", u"1"}, {u"b", u"2"}}},
        {"lone CR stays", "a,1\r2\n", {{u"a", u"1\r2"}}},
        {"UTF-8 text",
         "k,Fran\xc3\xa7ois \xf0\x9f\x82\xa1\n",
         {{u"k", u"Fran\u00e7ois \U0001F0A1"}}},
        {"placeholders", "k,%*%playerName%*% wins\n", {{u"k", u"%*%playerName%*% wins"}}},
        {"empty file", "", {}},
    };
    // Each case parses into its own table through imported, so the cases do not affect one
    // another.
    for (const auto& c : cases) {
        EXPECT_EQ(imported(c.text), c.expected) << c.what;
    }
}

TEST(StringTable, ImportTextReadsTheNamedFileInItsFolder) {
    TempHome home;
    const std::string folder = home.path() + "/assets";
    ASSERT_TRUE(plat::ensureDirectory(folder));
    // Written in binary mode so the CR LF line ends reach the parser unchanged.
    std::ofstream(folder + "/strings.txt", std::ios::binary) << "a,1\r\nb,\"x, y\"\r\n";
    // A file one level above the folder, which only a name containing ".." could reach.
    std::ofstream(home.path() + "/outside.txt", std::ios::binary) << "secret,1\n";

    OVStringTable table;
    table.setPath(TString::fromUtf8(folder));
    table.setName(u"strings.txt");
    ASSERT_TRUE(table.importText());
    EXPECT_EQ(table.getText(u"b"), u"x, y");

    // Names that would lead out of the folder, or to no file, are refused.
    for (const char16_t* name :
         {u"../outside.txt", u"..\\outside.txt", u"sub/x.txt", u"..", u".", u"", u"missing.txt"}) {
        OVStringTable other;
        other.setPath(TString::fromUtf8(folder));
        other.setName(name);
        EXPECT_FALSE(other.importText()) << TString(name).toUtf8();
        // A refused import leaves the table empty, with nothing partly loaded.
        EXPECT_TRUE(other.getTexts().empty());
    }
}

// The build step turns assets/strings_en.txt into data/trellane.ovr beside the
// programs; the game must find every text of the source in it.
TEST(StringTable, BuiltResourceFileHoldsEveryEnglishText) {
    // Loads the English source so its texts can be compared with the built file.
    OVStringTable source;
    source.setPath(TString::fromUtf8(assetsDirectory()));
    source.setName(u"strings_en.txt");
    ASSERT_TRUE(source.importText()) << "cannot read " << assetsDirectory();

    // One record per line: a key given twice or a stray line would show here.
    std::ifstream in(assetsDirectory() + "/strings_en.txt", std::ios::binary);
    // Counting newline bytes against the number of parsed records works only if each record is one
    // line. A duplicate key collapses into one entry, and a stray or multi-line record adds lines,
    // so either case breaks the equality.
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(raw.empty());
    // A final newline is required, because a last line without one would not be counted.
    EXPECT_EQ(raw.back(), '\n');
    EXPECT_EQ(static_cast<size_t>(std::count(raw.begin(), raw.end(), '\n')),
              source.getTexts().size());

    const std::string built = plat::dataDirectory() + "/trellane.ovr";
    OVResourceFile resources;
    ASSERT_TRUE(resources.open(TString::fromUtf8(built)))
        << built << " is missing: build the stringtable target";
    for (const auto& [key, text] : source.getTexts()) {
        // An empty source text could not be told apart from a missing key through getText.
        EXPECT_FALSE(text.empty()) << key.toUtf8();
        EXPECT_EQ(resources.getText(key), text) << key.toUtf8();
    }
    // These keys are formed by joining "cliGame." with each name, a form the literal scan in the
    // next test cannot match, so they are checked here by name.
    for (const char* name : {"femaleNameAmalia", "femaleNameCorinne", "femaleNameMadison",
                             "femaleNameMary", "femaleNameNikki", "maleNameDavid", "maleNameFrank",
                             "maleNameJames", "maleNameMark", "maleNameMichael"}) {
        EXPECT_FALSE(resources.getText(TString::fromUtf8(std::string("cliGame.") + name)).empty())
            << name;
    }
}

// Every key the game's code looks up must have an English text: a missing key
// shows as an empty caption. Keys are the u"screen.item" literals of the
// sources (file names and comments aside).
TEST(StringTable, EveryKeyInTheCodeHasAnEnglishText) {
    OVStringTable source;
    source.setPath(TString::fromUtf8(assetsDirectory()));
    source.setName(u"strings_en.txt");
    ASSERT_TRUE(source.importText());

    const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path() / ".." / "..";
    // Matches u"lower.item" literals: a lowercase first letter, then letters and digits, one dot,
    // then letters and digits. Group 1 is the key without its quotes.
    const std::regex keyLiteral(R"(u"([a-z][A-Za-z0-9]*\.[A-Za-z][A-Za-z0-9]*)\")");
    // Literals such as u"cards.png" fit the key pattern too; their extension marks them as file
    // names to skip.
    const std::regex fileName(
        R"(.*\.(png|jpg|jpeg|bmp|tga|dds|x|txt|wav|sgt|aud|ovr|dat|dll|xml))");
    int keysSeen = 0;
    for (const char* folder : {"core", "rules", "ai", "net", "engine", "ui", "client", "dialogs",
                               "screens", "tutorial", "app"}) {
        const std::filesystem::path dir = root / folder;
        // Folders absent from this tree are skipped. The keysSeen check at the end stops a scan
        // that finds nothing from passing.
        if (!std::filesystem::exists(dir)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            bool inBlockComment = false;
            while (std::getline(in, line)) {
                if (inBlockComment) {
                    inBlockComment = line.find("*/") == std::string::npos;
                    continue;
                }
                const size_t code = line.find_first_not_of(" \t");
                if (code == std::string::npos || line.compare(code, 2, "//") == 0) {
                    continue;
                }
                if (line.compare(code, 2, "/*") == 0) {
                    inBlockComment = line.find("*/", code + 2) == std::string::npos;
                    continue;
                }
                // Everything after the first // is cut off, including a // that sits inside a
                // string literal.
                const std::string live = line.substr(0, line.find("//"));
                for (std::sregex_iterator it(live.begin(), live.end(), keyLiteral), end; it != end;
                     ++it) {
                    const std::string key = (*it)[1].str();
                    if (std::regex_match(key, fileName)) {
                        continue;
                    }
                    ++keysSeen;
                    // count() checks only presence, so a key whose text is empty still passes
                    // here.
                    EXPECT_TRUE(source.getTexts().count(TString::fromUtf8(key)) == 1)
                        << key << " (" << entry.path().filename().string() << ")";
                }
            }
        }
    }
    EXPECT_GT(keysSeen, 0);
}
