// The texts a player reads come from the string tables of the player's language: the menu's labels, the item
// panel's toast and the survival notices in French and in English, a text the French table lacks keeps its
// English wording, and no screen asks for a key the tables do not have.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "framework/strings/resource_manager.h"
#include "screens/ui_character_manager.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using test::ScreensTest;

class ScreenTextsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        savedLanguage_ = engine::Application::SystemLanguage();
        ResourceManager::stringResources.reset();
    }
    void TearDown() override {
        ScreensTest::TearDown();
        engine::Application::SetSystemLanguage(savedLanguage_);
        ResourceManager::reader = ReadTextResource;
        ResourceManager::stringResources.reset();  // the next test loads its own language
    }

    // The text of a label, or of the first label under a button.
    static std::string TextOf(const std::string& name) {
        engine::GameObject* o = Find(name);
        auto* t = o ? o->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        return t ? t->text : "<no " + name + ">";
    }

    // The toast a purchase of a locked coin weapon shows with 10 coins.
    std::string ToastOfAWeaponTooDear() {
        UICharacterManager& panel = UICharacterManager::Instance();
        for (size_t i = 0; i < panel.weaponsData.size(); ++i) {
            const ItemCardOffers& o = panel.weaponsData[i]->offers;
            if (Db().weapons[i].isUnlock || !o.haveUnlockCoin || o.priceCoin <= 10) continue;
            Db().SetCoin(10);
            EXPECT_TRUE(Press("Weapon " + std::to_string(i)));
            engine::ui::ClearToasts();
            EXPECT_TRUE(Press("ButtonUnlockCoinWeapon"));
            return Toast();
        }
        ADD_FAILURE() << "no locked coin weapon";
        return "";
    }

private:
    std::string savedLanguage_;
};

TEST_F(ScreenTextsTest, TheMenuAndItsToastSpeakThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* story;
        const char* quickPlay;
        const char* survival;
        const char* twoPlayers;
        const char* settings;
        const char* shop;
        const char* fighters;
        const char* notEnoughCoins;
    };
    for (const Case& c : {
             Case{"English", "STORY", "QUICK MATCH", "SURVIVAL", "2 PLAYERS", "SETTINGS", "SHOP", "FIGHTERS",
                  "Not enough coins!"},
             Case{"French", "HISTOIRE", "MATCH RAPIDE", "SURVIE", "2 JOUEURS", "RÉGLAGES", "BOUTIQUE",
                  "COMBATTANTS", "Pas assez de pièces !"},
         }) {
        SCOPED_TRACE(c.language);
        engine::Application::SetSystemLanguage(c.language);
        StartMenuAfterTutorial();
        EXPECT_EQ(TextOf("ButtonStoryMode"), c.story);
        EXPECT_EQ(TextOf("ButtonQuickPlay"), c.quickPlay);
        EXPECT_EQ(TextOf("ButtonSurvival"), c.survival);
        EXPECT_EQ(TextOf("Button2Player"), c.twoPlayers);
        EXPECT_EQ(TextOf("ButtonSetting"), c.settings);
        EXPECT_EQ(TextOf("ButtonShop"), c.shop);
        EXPECT_EQ(TextOf("PanelCharacters"), c.fighters);
        EXPECT_EQ(ToastOfAWeaponTooDear(), c.notEnoughCoins);
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(ScreenTextsTest, AKeyTheFrenchTableLacksKeepsItsEnglishText) {
    // The shipped French table without its quick-match entry.
    ResourceManager::reader = [](const std::string& name) -> std::optional<std::string> {
        std::optional<std::string> text = ReadTextResource(name);
        if (!text || name != "Strings/strings-fr") return text;
        const size_t at = text->find("<string name=\"menu_quick_play\">");
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) text->erase(at, text->find("</string>", at) + 9 - at);
        return text;
    };
    engine::Application::SetSystemLanguage("French");
    StartMenuAfterTutorial();
    EXPECT_EQ(TextOf("ButtonQuickPlay"), "QUICK MATCH");
    EXPECT_EQ(TextOf("ButtonStoryMode"), "HISTOIRE");
}

TEST_F(ScreenTextsTest, SurvivalNoticesCarryTheirRoundInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* notice;
    };
    for (const Case& c : {Case{"English", "START ROUND 1"}, Case{"French", "MANCHE 1"}}) {
        SCOPED_TRACE(c.language);
        engine::Application::SetSystemLanguage(c.language);
        StartMenuAfterTutorial();
        ASSERT_TRUE(Press("ButtonSurvival"));
        ASSERT_TRUE(StepUntilScene("GamePlay", 400));
        Step(2);
        ASSERT_TRUE(Active("Notice Start Round"));
        EXPECT_EQ(TextOf("Notice Start Round"), c.notice);
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(ScreenTextsTest, EveryScreenFindsTheKeysItAsksFor) {
    // A key a screen asks for and no table has shows as "[key]" and is logged: walk the screens in both
    // languages and look for that log line.
    for (const char* language : {"English", "French"}) {
        SCOPED_TRACE(language);
        engine::Application::SetSystemLanguage(language);
        test::LogCapture log;
        StartMenuAfterTutorial();
        Engine().LoadScene("StoryMode");
        Step(3);
        Engine().LoadScene("Menu1");
        Step(2);
        ASSERT_TRUE(Press("ButtonSurvival"));
        ASSERT_TRUE(StepUntilScene("GamePlay", 400));
        Step(200);
        Engine().LoadScene("Menu1");
        Step(2);
        ASSERT_TRUE(Press("ButtonQuickPlay"));
        ASSERT_TRUE(StepUntilScene("GamePlay", 400));
        Step(200);
        for (const std::string& line : log.Lines(engine::LogLevel::Warning))
            EXPECT_EQ(line.find("no text for key"), std::string::npos) << line;
        QuitGame();
        Prefs().DeleteAll();
    }
}

}  // namespace
