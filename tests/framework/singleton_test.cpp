// Scene singletons: the live instance, else one found in the loaded scenes, else a created persistent one.

#include "framework/singleton.h"

#include <gtest/gtest.h>

#include "tests/framework/framework_fixture.h"

namespace {

using test::FrameworkTest;

// Stand-ins with the names of two of the game's managers.
class SoundManager final : public Singleton<SoundManager> {
public:
    // The name given to an object that Instance creates is built from this: "SoundManager
    // (Singleton)".
    static constexpr const char* kTypeName = "SoundManager";
    int tag = 0;  // which scene built it (0: created by Instance)
};

// A second manager type for the test where each scene brings its own. The tag tells the two
// scenes' copies apart, since their objects share the name "Loading".
class LoadingAnim final : public Singleton<LoadingAnim> {
public:
    static constexpr const char* kTypeName = "LoadingAnim";
    int tag = 0;
};

template <class T>
void AddManager(engine::Scene& s, const char* name, int tag, bool active = true) {
    // The object is deactivated only after the component has been added and tagged, so an inactive
    // manager is complete and differs from an active one in that state alone.
    engine::GameObject* go = s.CreateObject(name);
    go->AddComponent<T>()->tag = tag;
    go->SetActive(active);
}

class SingletonTest : public FrameworkTest {
protected:
    // The base fixture is set up first, since the scenes are registered with its engine.
    // Registering only stores the builders; each one runs when its scene is loaded, so loading a
    // scene again makes new objects.
    void SetUp() override {
        FrameworkTest::SetUp();
        Engine().RegisterScene("Empty", [](engine::Scene& s) { s.CreateObject("Main Camera"); });
        Engine().RegisterScene("WithSound",
                               [](engine::Scene& s) { AddManager<SoundManager>(s, "SoundManager", 2); });
        Engine().RegisterScene("WithLoading1",
                               [](engine::Scene& s) { AddManager<LoadingAnim>(s, "Loading", 1); });
        Engine().RegisterScene("WithLoading2",
                               [](engine::Scene& s) { AddManager<LoadingAnim>(s, "Loading", 2); });
        Engine().RegisterScene("WithInactiveSound", [](engine::Scene& s) {
            AddManager<SoundManager>(s, "SoundManager", 3, false);
        });
    }
};

TEST_F(SingletonTest, AMissingManagerIsCreatedPersistentAndShadowsTheNextScenesOwn) {
    Engine().LoadScene("Empty");
    // Nothing in this scene has the component, so Instance creates it and puts it in the
    // persistent scene, where the next load does not reach it.
    SoundManager& created = SoundManager::Instance();
    EXPECT_EQ(created.gameObject().name(), "SoundManager (Singleton)");
    EXPECT_EQ(created.tag, 0);
    EXPECT_EQ(&created.gameObject().scene(), &Engine().PersistentScene());

    Engine().LoadScene("WithSound");
    // The live instance wins before any search, so the manager with tag 2 in the new scene is
    // passed over.
    EXPECT_EQ(&SoundManager::Instance(), &created);
    EXPECT_EQ(SoundManager::Instance().tag, 0);
    EXPECT_NE(engine::ActiveScene().Find("SoundManager"), nullptr);  // the scene's own is there, unused
}

TEST_F(SingletonTest, AFoundManagerStaysInItsSceneAndTheNextSceneOwnIsFoundAfterALoad) {
    Engine().LoadScene("WithLoading1");
    LoadingAnim* menus = &LoadingAnim::Instance();
    EXPECT_EQ(menus->tag, 1);
    EXPECT_EQ(&LoadingAnim::Instance(), menus);  // the live one is returned again
    // A handle empties when its object is destroyed, whereas the raw pointer would keep the old
    // address and say nothing.
    engine::Handle<LoadingAnim> old = menus;

    Engine().LoadScene("WithLoading2");
    EXPECT_FALSE(old);  // gone with its scene
    // With the old instance gone, Instance searches again and finds this scene's own. The
    // unchanged object name shows that nothing was created.
    EXPECT_EQ(LoadingAnim::Instance().tag, 2);
    EXPECT_EQ(LoadingAnim::Instance().gameObject().name(), "Loading");
}

TEST_F(SingletonTest, AnInactiveManagerIsNotFound) {
    Engine().LoadScene("WithInactiveSound");
    // Tag 0 instead of 3 shows that the inactive manager was passed over and a new one made.
    EXPECT_EQ(SoundManager::Instance().tag, 0);
    EXPECT_EQ(SoundManager::Instance().gameObject().name(), "SoundManager (Singleton)");
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsAbsent) {
    Engine().LoadScene("WithSound");
    SoundManager& found = SoundManager::Instance();
    // The object counts as absent straight after this call, with no frame run in between. Instance
    // then creates a new one instead of finding the destroyed one again.
    engine::Destroy(&found.gameObject());
    EXPECT_EQ(SoundManager::LiveInstance(), nullptr);
    EXPECT_EQ(SoundManager::Instance().gameObject().name(), "SoundManager (Singleton)");
}

TEST_F(SingletonTest, FindLooksUpWithoutCreating) {
    Engine().LoadScene("Empty");
    EXPECT_EQ(SoundManager::Find(), nullptr);
    // The failed lookup must not have left a created manager behind.
    EXPECT_EQ(engine::FindObject("SoundManager (Singleton)", true), nullptr);

    Engine().LoadScene("WithInactiveSound");
    EXPECT_EQ(SoundManager::Find(), nullptr);  // an inactive manager is found only when asked for
    ASSERT_NE(SoundManager::Find(true), nullptr);
    EXPECT_EQ(SoundManager::Find(true)->tag, 3);
    EXPECT_EQ(SoundManager::LiveInstance(), nullptr);  // nothing kept

    Engine().LoadScene("WithSound");
    SoundManager* found = SoundManager::Find();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag, 2);
    // Find and Instance agree on the scene's manager. From here on it is the live instance, which
    // is then destroyed.
    EXPECT_EQ(&SoundManager::Instance(), found);
    engine::Destroy(&found->gameObject());
    EXPECT_EQ(SoundManager::Find(), nullptr);  // gone at once, though freed only at the end of the frame
}

// Find follows the same preference as Instance: the persistent manager made in the first scene
// comes before the active one that belongs to the loaded scene.
TEST_F(SingletonTest, FindPrefersTheLiveInstanceOverTheScenesOwn) {
    Engine().LoadScene("Empty");
    SoundManager& created = SoundManager::Instance();
    Engine().LoadScene("WithSound");
    EXPECT_EQ(SoundManager::Find(), &created);
}

TEST_F(SingletonTest, TheManagerIsFoundInThePersistentSceneFromAnyLaterScene) {
    Manager& m = StartGame();
    Engine().LoadScene("WithSound");
    EXPECT_EQ(&Manager::Instance(), &m);
    // Looking the Manager up from another scene must find the existing one, so the count stays at
    // 1.
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
}

}  // namespace
