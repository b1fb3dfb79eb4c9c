// The string tables: look-ups with placeholders, the default-then-language loading order, the language
// fallbacks, composites, and tables that are missing or broken. Most cases read tables from memory; the last
// ones read the game's own tables under assets/strings.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/strings/resource_manager.h"
#include "framework/strings/string_resource_manager.h"
#include "tests/support/log_capture.h"

namespace {

// Feeds small XML tables from memory to the string manager and compares the texts it gives back,
// then repeats the exercise through the scene component and the shipped tables. Table wraps
// entries into a whole document, and Resources turns a map of such documents into the reader that
// the manager loads from. The default table is normally loaded first and a language table laid
// over it, so the order of the loads decides which text wins. The component keeps its table,
// reader and debug flag in static members, which outlive a test, so its fixture resets them before
// and after.
std::string Table(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + entries + "\n</resources>\n";
}

// Tables by resource name, read from memory.
struct Resources {
    std::map<std::string, std::string> files;
    // The reader holds a pointer to this object, so Resources must outlive each manager that reads
    // through it. In return, a later change to files shows at the next read. An absent name gives
    // nullopt, which differs from a file that exists but is empty.
    TextResourceReader Reader() {
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = files.find(name);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

class StringTableTest : public ::testing::Test {
protected:
    // The French table leaves out several keys and the Chinese one has a single entry, so the
    // tests can see the default text show through.
    void SetUp() override {
        res.files["Strings/strings"] = Table(R"(
            <string name="hello">Hello</string>
            <string name="score">%1$s has %2$d points</string>
            <string name="only_default">Only in English</string>
            <string name="escapes">Line\nTab\tQuote\"Apos\'Back\\At\@Q\?E\u00e9</string>
            <string name="braces">{not a hole} and {{doubled}}</string>
            <string name="zero">%0$s and %21$s and %20$s</string>
            <string name="repeat">%1$s, %1$s!</string>)");
        res.files["Strings/strings-fr"] = Table(R"(
            <string name="hello">Bonjour</string>
            <string name="score">%1$s a %2$d points</string>)");
        res.files["Strings/strings-zh"] = Table(R"(<string name="hello">你好</string>)");
    }
    // The result of the language load is dropped here. A test that cares whether a language was
    // found has to call LoadStrings itself.
    StringResourceManager Loaded(const std::optional<std::string>& code = std::nullopt) {
        StringResourceManager t(res.Reader());
        EXPECT_TRUE(t.LoadStrings(std::nullopt, true));
        if (code) t.LoadStrings(code, true);
        return t;
    }
    Resources res;
};

TEST_F(StringTableTest, LookUpsConvertPlaceholdersAndFillArguments) {
    StringResourceManager t = Loaded();
    struct Case {
        std::string key;
        std::vector<std::string> args;
        std::string expected;
    };
    // Placeholders count from 1 and holes from 0, so %1$s turns into {0} and %20$s into {19}.
    // Doubled braces shrink to single ones only when arguments are filled in.
    const std::vector<Case> cases{
        {"hello", {}, "Hello"},
        {"score", {"Ana", "12"}, "Ana has 12 points"},
        {"score", {}, "{0} has {1} points"},       // no arguments: the holes show
        {"score", {"Ana"}, "Ana has {1} points"},  // too few: the rest stay as written
        {"repeat", {"Go"}, "Go, Go!"},
        {"escapes", {}, "Line\nTab\tQuote\"Apos'Back\\At@Q?E\xc3\xa9"},
        {"braces", {}, "{not a hole} and {{doubled}}"},  // no formatting without arguments
        {"braces", {"x"}, "{not a hole} and {doubled}"},
        {"zero", {}, "%0$s and %21$s and {19}"},  // numbers outside 1..20 are left alone
        {"missing", {}, "[missing]"},
        {"missing", {"x"}, "[missing]"},
    };
    for (const Case& c : cases) {
        // An empty list takes the overload without arguments, since that is the path that skips
        // formatting.
        const std::string got = c.args.empty() ? t.GetString(c.key) : t.GetString(c.key, c.args);
        EXPECT_EQ(got, c.expected) << c.key << " with " << c.args.size() << " argument(s)";
    }
}

TEST_F(StringTableTest, ArgumentsOfAnyPlainTypeAreWrittenAsText) {
    StringResourceManager t = Loaded();
    EXPECT_EQ(t.GetString("score", "Ana", 12), "Ana has 12 points");
    EXPECT_EQ(t.GetString("score", std::string("Bo"), 2.5), "Bo has 2.5 points");
    EXPECT_EQ(t.GetString("score", "Cy", -3), "Cy has -3 points");
}

TEST_F(StringTableTest, MissingKeyIsLoggedOnceAndShownInBrackets) {
    StringResourceManager t = Loaded();
    // Capturing starts after the load so that the count below covers the two look-ups alone.
    test::LogCapture log;
    EXPECT_EQ(t.GetString("nope"), "[nope]");
    // The key is reported once per table, not once per call, and the arguments of a missing key
    // are dropped.
    EXPECT_EQ(t.GetString("nope", "a", "b", "c"), "[nope]");
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains("nope", engine::LogLevel::Warning));
}

TEST_F(StringTableTest, OutOfRangePlaceholderIsLoggedNotIndexed) {
    StringResourceManager t = Loaded();
    test::LogCapture log;
    EXPECT_EQ(t.GetString("zero", "a"), "%0$s and %21$s and {19}");
    // The capture began after the load, so these warnings come from the look-up, which is where
    // placeholders are converted.
    EXPECT_TRUE(log.Contains("%0$s", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("%21$s", engine::LogLevel::Warning));
}

TEST_F(StringTableTest, LanguageTableOverridesDefaultAndKeepsTheRest) {
    StringResourceManager t = Loaded("fr");
    EXPECT_EQ(t.GetString("hello"), "Bonjour");
    EXPECT_EQ(t.GetString("score", "Ana", 3), "Ana a 3 points");
    EXPECT_EQ(t.GetString("only_default"), "Only in English");
    // only_default can be read but is not listed, so the key list cannot tell whether a text
    // exists. ContainsString is the call for that.
    EXPECT_EQ(t.GetStringKeys(), (std::vector<std::string>{"hello", "score"}));  // the language table's keys
}

TEST_F(StringTableTest, LanguageFallbacks) {
    struct Case {
        std::string code;
        bool found;
        std::string hello;
    };
    // No table is stored for zh-rTW or fr-rCA, so the region is dropped and zh or fr is used. The
    // last two codes have no table even then: the load reports false and the default texts stay.
    for (const Case& c : {Case{"zh-rTW", true, "你好"}, Case{"fr-rCA", true, "Bonjour"},
                          Case{"de", false, "Hello"}, Case{"xx-yy-zz", false, "Hello"}}) {
        // A new manager for each code, so a language loaded for one row cannot answer for the
        // next.
        StringResourceManager t = Loaded();
        EXPECT_EQ(t.LoadStrings(c.code, true), c.found) << c.code;
        EXPECT_EQ(t.GetString("hello"), c.hello) << c.code;
        EXPECT_EQ(t.GetString("only_default"), "Only in English") << c.code;
    }
}

TEST_F(StringTableTest, TableWithoutLanguageChangesNothingAndKeepsTheDefaultKeys) {
    StringResourceManager t = Loaded();
    const std::vector<std::string> keys = t.GetStringKeys();
    EXPECT_FALSE(t.LoadStrings("de", false));
    EXPECT_EQ(t.GetStringKeys(), keys);
    EXPECT_EQ(keys.front(), "hello");
}

TEST_F(StringTableTest, LaterEntryOfTheSameKeyWins) {
    res.files["Strings/strings"] = Table(R"(<string name="a">one</string><string name="a">two</string>)");
    StringResourceManager t = Loaded();
    EXPECT_EQ(t.GetString("a"), "two");
    // The list keeps one item for each entry read, duplicates included, so its length can exceed
    // the number of texts.
    EXPECT_EQ(t.GetStringKeys(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(StringTableTest, CompositesEmbedTextsOfTheLoadedLanguage) {
    // A composite can embed another: twice pulls in greeting, which pulls in hello. Holes inside
    // an embedded text survive and are filled by the arguments of the composite's own look-up. An
    // unknown name becomes its bracketed key, and an opening without its closing braces stays as
    // written.
    res.files["Strings/composites"] = Table(R"(
        <string name="greeting">{{hello}}, friend</string>
        <string name="twice">{{greeting}} / {{greeting}}</string>
        <string name="with_hole">{{score}}!</string>
        <string name="broken">{{unknown}} and {{ not closed</string>)");
    // Capturing starts before the load here, so a warning raised while the composites are built is
    // caught as well.
    test::LogCapture log;
    StringResourceManager t = Loaded();
    EXPECT_EQ(t.GetString("greeting"), "Hello, friend");
    EXPECT_EQ(t.GetString("twice"), "Hello, friend / Hello, friend");
    EXPECT_EQ(t.GetString("with_hole", "Ana", 1), "Ana has 1 points!");
    EXPECT_EQ(t.GetString("broken"), "[unknown] and {{ not closed");
    EXPECT_TRUE(log.Contains("unknown", engine::LogLevel::Warning));
    // After the language table the composites are made again, from the French texts.
    t.LoadStrings("fr", true);
    // There is no French composites table: the same templates are filled again, so both levels of
    // embedding change language.
    EXPECT_EQ(t.GetString("twice"), "Bonjour, friend / Bonjour, friend");
}

TEST_F(StringTableTest, ClearStringsEmptiesTheTable) {
    StringResourceManager t = Loaded();
    t.ClearStrings();
    // Clearing drops the texts and the key list together, and later look-ups act as for any
    // missing key.
    EXPECT_FALSE(t.ContainsString("hello"));
    EXPECT_TRUE(t.GetStringKeys().empty());
    EXPECT_EQ(t.GetString("hello"), "[hello]");
}

TEST_F(StringTableTest, ProvidedCodesFollowTheLanguageListOnceEach) {
    res.files["Strings/strings-zh-rTW"] = Table(R"(<string name="hello">妳好</string>)");
    // A table without entries still counts as provided; what matters is that the document is
    // there.
    res.files["Strings/strings-af"] = Table("");
    StringResourceManager t(res.Reader());
    // The empty code stands for the default table. The order is that of the language list, not
    // alphabetical, which would put fr before zh.
    EXPECT_EQ(t.GetProvidedIsoCodes(), (std::vector<std::string>{"", "af", "zh", "fr", "zh-rTW"}));
    res.files.erase("Strings/strings-af");
    EXPECT_EQ(t.GetProvidedIsoCodes().size(), 5u) << "worked out once and kept";
}

TEST(LanguageCodes, NamesMapToTheirCodes) {
    struct Case {
        const char* language;
        const char* code;
    };
    // Hebrew and Indonesian give the older codes iw and in, which Android resource names also use.
    // An unknown or empty name gives en, so the caller receives a usable code in every row.
    for (Case c :
         {Case{"French", "fr"}, Case{"Hebrew", "iw"}, Case{"Indonesian", "in"}, Case{"Belarusian", "by"},
          Case{"Chinese", "zh"}, Case{"ChineseSimplified", "zh"}, Case{"Chinese Traditional", "zh-rTW"},
          Case{"Serbo-Croatian", "sh"}, Case{"english", "en"}, Case{"Klingon", "en"}, Case{"", "en"}})
        EXPECT_EQ(StringResourceManager::GetISOCodeFromLanguage(c.language), c.code) << c.language;
}

// ----- broken tables

TEST_F(StringTableTest, MalformedTableIsIgnoredAndLogged) {
    // The string element is never closed, so the document is not well formed and nothing from it
    // is used, not even the readable "Bonjour".
    res.files["Strings/strings-fr"] = "<resources><string name=\"hello\">Bonjour</resources>";
    StringResourceManager t = Loaded();
    test::LogCapture log;
    EXPECT_FALSE(t.LoadStrings("fr", true));
    EXPECT_EQ(t.GetString("hello"), "Hello");
    // The key list still belongs to the default table, because a failed load leaves the earlier
    // state as it was.
    EXPECT_EQ(t.GetStringKeys().front(), "hello");
    EXPECT_TRUE(log.Contains("Strings/strings-fr", engine::LogLevel::Warning));
}

TEST_F(StringTableTest, OddDocumentsDoNotStopTheLoad) {
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
    };
    // Whether a load succeeds depends on the document being readable, not on what it holds: a bare
    // root loads, while an empty file does not.
    const std::vector<Case> cases{
        {"empty file", "", false},
        {"not xml", "hello there", false},
        {"root only", "<resources/>", true},
        {"entry without a name",
         Table(R"(<string>lost</string><string name="">lost</string><string name="ok">kept</string>)"), true},
        {"nested markup", Table(R"(<string name="ok">a <b>bold</b> word</string>)"), true},
        {"comments and cdata", Table(R"(<!-- note --><string name="ok"><![CDATA[<raw> & more]]></string>)"),
         true},
    };
    for (const Case& c : cases) {
        res.files["Strings/strings"] = c.xml;
        test::LogCapture log;
        StringResourceManager t(res.Reader());
        EXPECT_EQ(t.LoadStrings(std::nullopt, false), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_FALSE(log.Lines(engine::LogLevel::Warning).empty()) << c.what;
        }
    }
    StringResourceManager t(res.Reader());
    // The rows are picked by position, so a row added above them shifts the indexes 3, 4 and 5
    // used from here on.
    res.files["Strings/strings"] = cases[3].xml;
    t.LoadStrings(std::nullopt, false);
    // Entries with no name or an empty one are skipped without giving up the rest of the table.
    EXPECT_EQ(t.GetStringKeys(), (std::vector<std::string>{"ok"}));
    res.files["Strings/strings"] = cases[4].xml;
    t.LoadStrings(std::nullopt, false);
    // Only the tags of nested markup are dropped; the words inside them stay in the text.
    EXPECT_EQ(t.GetString("ok"), "a bold word");
    res.files["Strings/strings"] = cases[5].xml;
    t.LoadStrings(std::nullopt, false);
    // CDATA is taken literally, so the angle brackets and the ampersand reach the text unchanged.
    EXPECT_EQ(t.GetString("ok"), "<raw> & more");
}

TEST_F(StringTableTest, MissingDefaultTableLeavesEveryKeyVisible) {
    res.files.erase("Strings/strings");
    test::LogCapture log;
    StringResourceManager t(res.Reader());
    EXPECT_FALSE(t.LoadStrings(std::nullopt, true));
    EXPECT_TRUE(log.Contains("Strings/strings", engine::LogLevel::Warning));
    // A language table loads even with no default beneath it. Keys that only the default had then
    // show in brackets.
    EXPECT_TRUE(t.LoadStrings("fr", true));
    EXPECT_EQ(t.GetString("hello"), "Bonjour");
    EXPECT_EQ(t.GetString("only_default"), "[only_default]");
}

TEST(UnescapeTest, EscapesOfAndroidResources) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{R"(a\nb)", "a\nb"}, Case{R"(\u00e9t\u00E9)", "\xc3\xa9t\xc3\xa9"},
                          Case{R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},  // a pair makes one character
                          Case{R"(\ud83d)", "\xef\xbf\xbd"},            // half a pair is replaced
                          Case{R"(\u12)", "u12"}, Case{R"(\uzzzz)", "uzzzz"},
                          Case{"ends with \\", "ends with \\"}, Case{R"(\q)", "q"}, Case{"", ""}})
        EXPECT_EQ(StringResourceManager::Unescape(c.in), c.out) << c.in;
}

// ----- the component and the game's own tables

class ResourceManagerTest : public ::testing::Test {
protected:
    // Dropping the static table makes each test begin with nothing loaded, whatever ran before it.
    void SetUp() override {
        savedLanguage = engine::Application::SystemLanguage();
        savedDebug = ResourceManager::debugBuild;
        ResourceManager::stringResources.reset();
    }
    void TearDown() override {
        engine::Application::SetSystemLanguage(savedLanguage);
        ResourceManager::debugBuild = savedDebug;
        // Tests install readers that refer to their own local variables. Without this line a later
        // load would call a reader whose variables are gone.
        ResourceManager::reader = ReadTextResource;
        ResourceManager::stringResources.reset();
    }
    // Each call uses a fresh scene name, because the registered builder refers to locals of this
    // call and must not run again after it returns. The builder sets debugIsoCode once
    // AddComponent has returned, so the component has to pick its language later in the scene
    // load.
    ResourceManager* Create(const std::string& debugIsoCode = "") {
        ResourceManager* made = nullptr;
        engine.RegisterScene(std::string("S") + std::to_string(++scenes), [&](engine::Scene& s) {
            made = s.CreateObject("Strings")->AddComponent<ResourceManager>();
            made->debugIsoCode = debugIsoCode;
        });
        engine.LoadScene(std::string("S") + std::to_string(scenes));
        return made;
    }
    engine::Engine engine;
    std::string savedLanguage;
    bool savedDebug = false;
    int scenes = 0;
};

// No component is created, so the static table is null. The static calls have to answer in this
// state instead of using it.
TEST_F(ResourceManagerTest, BeforeAnyTableEveryKeyReadsAsMissing) {
    test::LogCapture log;
    EXPECT_EQ(ResourceManager::GetString("loading"), "[loading]");
    EXPECT_EQ(ResourceManager::GetString("score", 1, 2), "[score]");
    EXPECT_TRUE(ResourceManager::GetStringKeys().empty());
}

TEST_F(ResourceManagerTest, SystemLanguageChoosesTheTable) {
    // The language has to be set before the scene is loaded, since that is when the component
    // chooses its table.
    engine::Application::SetSystemLanguage("French");
    Create();
    EXPECT_EQ(ResourceManager::GetString("loading"), "CHARGEMENT");
    EXPECT_EQ(ResourceManager::GetString("searching_opponent"), "Recherche d'un adversaire...");
    EXPECT_EQ(ResourceManager::GetString("app_name"), "Vorlane");  // not translated: the English text
    EXPECT_EQ(ResourceManager::GetString("start_round", 2), "MANCHE 2");
}

TEST_F(ResourceManagerTest, DebugLanguageOnlyInDebugBuilds) {
    engine::Application::SetSystemLanguage("English");
    ResourceManager::debugBuild = false;
    Create("fr");
    EXPECT_EQ(ResourceManager::GetString("loading"), "LOADING");
    // The system language is still English, so the French text below can only come from the debug
    // code.
    ResourceManager::debugBuild = true;
    Create("fr");
    EXPECT_EQ(ResourceManager::GetString("loading"), "CHARGEMENT");
}

TEST_F(ResourceManagerTest, ASceneInTheSameLanguageKeepsTheLoadedTable) {
    // Every scene carries the tables: the XML is read again only when the language changed.
    int reads = 0;
    // The wrapper still reads the real tables and only counts the requests, so the texts checked
    // below are the shipped ones.
    ResourceManager::reader = [&reads](const std::string& name) {
        ++reads;
        return ReadTextResource(name);
    };
    engine::Application::SetSystemLanguage("French");
    Create();
    const StringResourceManager* first = ResourceManager::stringResources.get();
    const int readsOfOneLoad = reads;
    // With no reads at all, the equality check after the second scene would pass without proving
    // anything.
    ASSERT_GT(readsOfOneLoad, 0);
    Create();
    // An equal pointer shows that the table was not rebuilt, and the equal count that no file was
    // asked for again.
    EXPECT_EQ(ResourceManager::stringResources.get(), first);
    EXPECT_EQ(reads, readsOfOneLoad);
    EXPECT_EQ(ResourceManager::GetString("loading"), "CHARGEMENT");
    engine::Application::SetSystemLanguage("English");
    Create();
    EXPECT_EQ(ResourceManager::GetString("loading"), "LOADING");
    EXPECT_GT(reads, readsOfOneLoad);
}

TEST_F(ResourceManagerTest, BrokenDefaultTableStillGivesAWorkingGame) {
    Resources res;
    // The text breaks off inside a tag, so the whole default table is lost and French loads over
    // an empty one.
    res.files["Strings/strings"] = "<resources><string name=";
    res.files["Strings/strings-fr"] = Table(R"(<string name="loading">CHARGEMENT</string>)");
    ResourceManager::reader = res.Reader();
    engine::Application::SetSystemLanguage("French");
    test::LogCapture log;
    Create();
    EXPECT_EQ(ResourceManager::GetString("loading"), "CHARGEMENT");
    EXPECT_EQ(ResourceManager::GetString("menu_play"), "[menu_play]");
    EXPECT_TRUE(log.Contains("Strings/strings", engine::LogLevel::Warning));
}

TEST(GameStringTables, ShippedTablesReadCleanly) {
    test::LogCapture log;
    StringResourceManager english;
    ASSERT_TRUE(english.LoadStrings(std::nullopt, true));
    StringResourceManager french;
    ASSERT_TRUE(french.LoadStrings(std::nullopt, false));
    ASSERT_TRUE(french.LoadStrings("fr", true));
    // The message calls front() on a list that should be empty. That works because GoogleTest
    // evaluates the streamed part only when the check fails.
    EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty()) << log.Lines(engine::LogLevel::Warning).front();
    // A lower bound, so that adding texts does not break the test.
    EXPECT_GE(english.strings.size(), 40u);
    EXPECT_EQ(english.GetString("noti_not_enough_coin"), "Not enough coins!");
    EXPECT_EQ(english.GetString("version_label", "1.1.6"), "VERSION - 1.1.6");
    EXPECT_EQ(english.GetString("title_with_version", "1.1.6"), "Vorlane VERSION - 1.1.6");
    EXPECT_EQ(english.GetString("ranking_winrate", "75"), "Win rate: 75%");
    EXPECT_EQ(french.GetString("settings_music_line"), "Musique: OUI");
    // This list is exact: shipping another language means adding its code here.
    EXPECT_EQ(StringResourceManager().GetProvidedIsoCodes(), (std::vector<std::string>{"", "fr"}));
}

TEST(GameStringTables, TranslationsKeepTheKeysAndPlaceholdersOfTheDefault) {
    // A translated key that English lacks is never shown, and a translation that drops or adds a placeholder
    // shows the wrong number or a raw hole.
    // Every "%<digits>$<letter>" of a text.
    auto placeholders = [](const std::string& text) {
        // A multiset ignores order, so a translation may move its placeholders around, but one
        // used twice in English has to appear twice in the translation too.
        std::multiset<std::string> found;
        for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 1)) {
            size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            // At least one digit must follow the percent sign, and one character must follow the
            // dollar sign. For "%1$s" at i, j stops at i + 2 and four characters are taken. The
            // sign in "75%" has no digit after it and is passed over.
            if (j > i + 1 && j + 1 < text.size() && text[j] == '$') found.insert(text.substr(i, j + 2 - i));
        }
        return found;
    };
    StringResourceManager english;
    ASSERT_TRUE(english.LoadStrings(std::nullopt, false));
    const std::vector<std::string> codes = english.GetProvidedIsoCodes();
    // With the default alone the loop below would skip its single code and check nothing.
    ASSERT_GE(codes.size(), 2u);
    for (const std::string& code : codes) {
        if (code.empty()) continue;
        // No default is loaded beneath, so the keys seen here are those of the translation itself.
        StringResourceManager only;
        ASSERT_TRUE(only.LoadStrings(code, false)) << code;
        for (const auto& [key, text] : only.strings) {
            // This has to stop the test, since at() on the next line throws for a key that English
            // lacks. A key missing from the translation is fine, because the default text shows
            // instead.
            ASSERT_TRUE(english.ContainsString(key)) << code << ": " << key << " is not in the default table";
            EXPECT_EQ(placeholders(text), placeholders(english.strings.at(key))) << code << ": " << key;
        }
    }
    // Composites name only texts that exist, in every language.
    for (const std::string& code : codes) {
        StringResourceManager t;
        t.LoadStrings(std::nullopt, true);
        if (!code.empty()) t.LoadStrings(code, true);
        // An unresolved name leaves its key in brackets, so an opening bracket is taken as the
        // sign of one. Shipped texts therefore cannot use that character for anything else.
        for (const auto& [key, text] : t.strings)
            EXPECT_EQ(text.find("[", 0), std::string::npos) << code << ": " << key;
    }
}

}  // namespace
