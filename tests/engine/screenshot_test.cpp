// The SDL backend end to end: under a private Xvfb server, a scene with sprites, lines, particles,
// stick figures and a popup with an image, a fill gauge and texts is drawn and saved as a PNG, and
// the picture must hold what was drawn. Set VORLANE_SCREENSHOT_OUT to keep a copy of the picture.

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/render/sdl_backend.h"
#include "engine/store/png.h"
#include "engine/ui/ui.h"
#include "tests/engine/render_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

using namespace engine;

namespace {

using test::FindProgram;
using test::Xvfb;

// Records what the application lifecycle tells components.
class PauseProbe final : public Component {
public:
    // Holds one entry per call, in call order, so a test can compare the exact sequence and notice
    // a repeated or missing call.
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Builds the whole picture that the test later probes. World objects are placed in world units.
// The canvas is made for 1280 x 720, the default size of SceneRig, so its offsets can be read as
// screen pixels. The click point and the pixel probes in the test are worked out from Backdrop,
// Popup and ButtonNext, so moving or resizing one of these means working those numbers out again.
void BuildShowcase(Scene& s) {
    // Both layers are added before the first renderer refers to them by name.
    SortingLayers::Add("Back");
    SortingLayers::Add("Front");
    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition(Vec3{0, 1, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0.45f, 0.72f, 0.95f, 1};

    // Sky and ground.
    const Sprite* sun = Sprites::Register(
        "shot", "sun",
        Shape().Star({0, 0}, 12, 1.2f, 0.9f, {1, 0.8f, 0.2f, 1}).Circle({0, 0}, 0.8f, {1, 0.93f, 0.4f, 1}));
    // The lighter strip covers the top 0.4 units. The ground is later placed at y = -3.2, so its
    // upper edge lies at -3.2 + 1 = -2.2, which is the y given to both fighters.
    const Sprite* ground =
        Sprites::Register("shot", "ground",
                          Shape()
                              .RoundedRect({-10, -1}, {10, 1}, 0.3f, {0.32f, 0.62f, 0.25f, 1})
                              .Rect({-10, 0.6f}, {10, 1}, {0.45f, 0.78f, 0.3f, 1}));
    const Sprite* crate =
        Sprites::Register("shot", "crate",
                          Shape()
                              .Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, {0.62f, 0.4f, 0.2f, 1})
                              .Line({{-0.5f, -0.5f}, {0.5f, 0.5f}}, 0.1f, {0.4f, 0.25f, 0.1f, 1})
                              .Line({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0.12f,
                                    {0.4f, 0.25f, 0.1f, 1}, true));
    // Returns the renderer and not the object, so a caller can go on adjusting it, as Crate2 does
    // with its 15 degree turn.
    auto sprite = [&](const char* name, const Sprite* sp, Vec3 pos, const char* layer, float scale = 1) {
        GameObject* g = s.CreateObject(name);
        g->transform().SetPosition(pos);
        g->transform().SetLocalScale({scale, scale, 1});
        auto* r = g->AddComponent<SpriteRenderer>();
        r->sprite = sp;
        r->SetSortingLayerName(layer);
        return r;
    };
    sprite("Sun", sun, {6.5f, 4.5f, 0}, "Back");
    sprite("Ground", ground, {0, -3.2f, 0}, "Back");
    // The two crates differ in size but rest at one height: -1.7 - 0.5 * 1.2 and -1.9 - 0.5 * 0.8
    // both give -2.3, a little below the ground's upper edge.
    sprite("Crate", crate, {-6, -1.7f, 0}, "Front", 1.2f);
    sprite("Crate2", crate, {-4.7f, -1.9f, 0}, "Front", 0.8f)->transform().SetLocalRotation(15);

    // A rope of three points with a colour and width gradient.
    auto* rope = s.CreateObject("Rope")->AddComponent<LineRenderer>();
    rope->SetPositions({{-7.5f, 4.5f, 0}, {-4, 1.5f, 0}, {-1, 3.8f, 0}});
    rope->SetColors({0.9f, 0.1f, 0.6f, 1}, {0.2f, 0.2f, 0.9f, 1});
    rope->SetWidth(0.25f, 0.08f);
    rope->SetSortingLayerName("Front");

    // Two fighters.
    StickSkin red;
    // The two skins differ in accessory and outline as well as in colour, so one frame covers more
    // of the figure drawing. They are registered before the fighters and the Preview figure ask
    // for them by name.
    red.body = {0.85f, 0.15f, 0.15f, 1};
    red.head = {0.95f, 0.3f, 0.25f, 1};
    red.accent = {1, 0.85f, 0.1f, 1};
    red.accessory = Accessory::Cape;
    StickSkins::Register("Char/char_red", red);
    StickSkin blue;
    blue.body = {0.1f, 0.2f, 0.7f, 1};
    blue.head = {0.15f, 0.3f, 0.85f, 1};
    blue.accent = {0.95f, 0.95f, 0.95f, 1};
    blue.accessory = Accessory::Horns;
    blue.outline = true;
    StickSkins::Register("Char/char_blue", blue);
    // The skin is passed as the name it was registered under above. The two calls choose different
    // animations and opposite flips.
    auto fighter = [&](const char* name, const char* skin, const char* anim, Vec3 pos, bool flip) {
        GameObject* g = s.CreateObject(name);
        g->transform().SetPosition(pos);
        auto* f = g->AddComponent<StickFigure>();
        f->SetSkin(skin);
        f->SetAnimation(anim);
        f->flipX = flip;
        f->height = 2.6f;
        f->SetSortingLayerName("Front");
    };
    fighter("Red", "Char/char_red", "run", {-2.6f, -2.2f, 0}, false);
    fighter("Blue", "Char/char_blue", "attack", {0.2f, -2.2f, 0}, true);

    // Sparks between them.
    GameObject* sparksObj = s.CreateObject("Sparks");
    sparksObj->transform().SetPosition(Vec3{-1.2f, -0.4f, 0});
    auto* sparks = sparksObj->AddComponent<ParticleSystem>();
    // Rate times longest lifetime is 40 * 1.2 = 48, below the cap of 80, so with both in the same
    // time unit the cap does not limit the count.
    sparks->startColor = {1, 0.85f, 0.2f, 1};
    sparks->trailColor = {1, 0.95f, 0.5f, 0.9f};
    sparks->startSizeMin = 0.18f;
    sparks->startSizeMax = 0.32f;
    sparks->startSpeedMin = 2;
    sparks->startSpeedMax = 5;
    sparks->spreadDeg = 180;
    sparks->startLifetimeMin = 0.6f;
    sparks->startLifetimeMax = 1.2f;
    sparks->gravityModifier = 0.3f;
    sparks->emissionRate = 40;
    sparks->maxParticles = 80;
    sparks->SetSortingLayerName("Front");
    sparks->sortingOrder = 5;

    // A world text over the arena.
    auto* score = s.CreateObject("Score")->AddComponent<TextMesh>();
    score->transform().SetPosition(Vec3{0, 5.2f, 0});
    score->text = "2 - 1";
    score->fontSize = 60;
    score->characterSize = 0.12f;
    score->color = {1, 1, 1, 1};

    // The popup: a dimmed backdrop, a panel, a title, a round gauge, a coin and a button.
    const Sprite* panel =
        Sprites::Register("shot", "panel",
                          Shape()
                              .RoundedRect({-2, -1.5f}, {2, 1.5f}, 0.25f, {0.98f, 0.97f, 0.93f, 1})
                              .RoundedRect({-2, 1.0f}, {2, 1.5f}, 0.25f, {0.95f, 0.55f, 0.15f, 1})
                              .Rect({-2, 1.0f}, {2, 1.25f}, {0.95f, 0.55f, 0.15f, 1}));
    const Sprite* coin = Sprites::Register("shot", "coin",
                                           Shape()
                                               .Circle({0, 0}, 0.5f, {0.85f, 0.6f, 0.05f, 1})
                                               .Circle({0, 0}, 0.38f, {1, 0.82f, 0.2f, 1})
                                               .Star({0, 0}, 5, 0.25f, 0.11f, {0.9f, 0.65f, 0.05f, 1}));
    GameObject* canvas = ui::MakeCanvas(s, "Canvas", {1280, 720});
    // Black at alpha 0.3 over the full canvas leaves 0.7 of the colour beneath it, which is the
    // factor in the sky check of the test.
    ui::MakeImage(canvas, "Backdrop", ui::Place::Fill(), {0, 0, 0, 0.3f});
    // Centred 330 right of and 40 above the middle of the canvas, the popup covers x from 710 to
    // 1230 and, counted from the top, y from 120 to 520.
    GameObject* popup =
        ui::MakeImage(canvas, "Popup", ui::Place::At({330, 40}, {520, 400}), Color::White(), panel);
    ui::MakeText(popup, "Title", ui::Place::Anchored({0.5f, 1}, {0, -32}, {520, 60}), "VICTORY!", 44,
                 Color::White());
    // Drawn in white so that one sprite can serve twice: in grey for the full track and in green
    // for the gauge over it.
    const Sprite* ring =
        Sprites::Register("shot", "ring", Shape().Arc({0, 0}, 0.42f, 0.16f, 0, 360, Color::White()));
    const Sprite* house =
        Sprites::Register("shot", "house",
                          Shape()
                              .Polygon({{-0.5f, 0.05f}, {0, 0.5f}, {0.5f, 0.05f}}, Color::White())
                              .Rect({-0.32f, -0.45f}, {0.32f, 0.08f}, Color::White())
                              .Rect({-0.1f, -0.45f}, {0.1f, -0.1f}, {0.9f, 0.3f, 0.3f, 1}));
    ui::MakeImage(popup, "GaugeBack", ui::Place::At({-150, 30}, {150, 150}), {0.85f, 0.85f, 0.85f, 1}, ring);
    auto* gauge =
        ui::MakeImage(popup, "Gauge", ui::Place::At({-150, 30}, {150, 150}), {0.2f, 0.75f, 0.3f, 1}, ring)
            ->GetComponent<ui::Image>();
    // The gauge shares place and size with GaugeBack, so the unfilled part shows the grey track. A
    // fill of 0.68 is 0.68 * 360 = 244.8 degrees of the ring.
    gauge->type = ui::Image::Type::Filled;
    gauge->fillMethod = ui::Image::FillMethod::Radial360;
    gauge->fillAmount = 0.68f;
    ui::MakeImage(popup, "Coin", ui::Place::At({-150, 30}, {80, 80}), Color::White(), coin);
    ui::MakeText(popup, "Body", ui::Place::At({80, 30}, {280, 120}), "Reward: <size=40>250</size> coins", 28,
                 {0.2f, 0.2f, 0.25f, 1});
    // The centre lies 50 right of and 130 below the popup's centre at (970, 320), so at (1020,
    // 450) counted from the top. The test clicks exactly there.
    ui::MakeButton(popup, "ButtonNext", ui::Place::At({50, -130}, {240, 80}), "NEXT", {0.2f, 0.6f, 0.95f, 1});
    GameObject* home =
        ui::MakeButton(popup, "ButtonHome", ui::Place::At({-150, -130}, {90, 80}), "", {0.9f, 0.3f, 0.3f, 1});
    ui::MakeImage(home, "Icon", ui::Place::At({0, 0}, {50, 50}), Color::White(), house);
    auto* menuFigure = ui::MakeRect(canvas, "Preview", ui::Place::Anchored({0, 0}, {130, 170}, {140, 280}))
                           ->AddComponent<ui::FigureImage>();
    menuFigure->SetSkin("Char/char_blue");
    menuFigure->SetAnimation("win");
}

// Counts the distinct colours in a picture, leaving alpha out. The three shortened channels are
// packed into one 15-bit key: (255, 128, 7) becomes 31, 16 and 0, so 31 * 1024 + 16 * 32 + 0 =
// 32256. The loop bound skips a last pixel with fewer than four bytes.
int CountColours(const Image& img) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        // Quantised to 5 bits a channel, so smooth edges do not count as many colours.
        uint32_t key = (uint32_t{img.rgba[i]} >> 3) << 10 | (uint32_t{img.rgba[i + 1]} >> 3) << 5 |
                       (img.rgba[i + 2] >> 3);
        seen.insert(key);
    }
    return static_cast<int>(seen.size());
}

// Points at the red byte of a pixel, with green, blue and alpha after it. In a picture 1280 wide,
// (5, 5) starts at byte (5 * 1280 + 5) * 4 = 25620. The coordinates are not checked, so they must
// lie inside the picture, and the pointer is good only while the image lives unchanged.
const uint8_t* Pixel(const Image& img, int x, int y) {  // y from the top
    return &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
}

}  // namespace

// Runs in three stages: draw and save a frame, feed events through SDL, then decode the saved file
// and check its pixels. Without Xvfb the test is skipped and does not fail. The display variables
// are set before the backend is created because SDL reads them when it starts its video driver.
TEST(SdlBackend, DrawsASceneUnderXvfbAndSavesAScreenshot) {
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    // The server and the folder are declared outside the inner block, so they outlive the backend
    // that draws on the one and saves into the other.
    Xvfb server;
    std::string error;
    ASSERT_TRUE(server.Start(xvfb, error)) << error;
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    test::TempDir dir("vorlane-shot");

    {
        // The rig comes first: it sets the screen size and loads the scene, whose sprites the
        // backend is then asked to preload.
        test::SceneRig rig(BuildShowcase);
        SdlBackendOptions opts;
        opts.hidden = true;
        auto backend = SdlBackend::Create(opts, &error);
        ASSERT_NE(backend, nullptr) << error;
        EXPECT_FALSE(Application::isHeadless);
        // The engine gets a plain pointer while the local variable keeps ownership.
        rig.engine().backend = backend.get();
        // The scene registers seven sprites of its own: sun, ground, crate, panel, coin, ring and
        // house. The bound is a minimum, so other registered sprites do not upset it.
        EXPECT_GE(backend->PreloadSprites(), 6);
        EXPECT_EQ(backend->PreloadSprites(), 0);  // all made already
        ui::ShowToast("Not enough coins!");
        rig.Frames(30);  // particles fly, figures move
        EXPECT_FALSE(backend->QuitRequested());
        EXPECT_GT(backend->lastDrawCalls(), 10);
        EXPECT_GT(backend->textTexturesCached(), 3);
        int textures = backend->textTexturesCached();
        rig.Frames(10);
        EXPECT_EQ(backend->textTexturesCached(), textures);  // the same texts are not rendered again

        std::string path = (dir / "frame.png").string();
        ASSERT_TRUE(backend->SaveScreenshot(path));
        // The copy overwrites an older picture. A target that cannot be written makes copy_file
        // throw, which fails the test.
        if (const char* out = std::getenv("VORLANE_SCREENSHOT_OUT"))
            std::filesystem::copy_file(path, out, std::filesystem::copy_options::overwrite_existing);

        // Input through SDL's event queue: a click on NEXT, the back key, focus lost and found,
        // and the window closing.
        int nextClicks = 0;
        // The listener refers to a local counter that is destroyed before the rig, so the button
        // must not fire during teardown.
        rig.Find("ButtonNext")->GetComponent<ui::Button>()->onClick.AddListener([&] { ++nextClicks; });
        auto* probe = rig.scene().CreateObject("Probe")->AddComponent<PauseProbe>();
        rig.Frames(1);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // SDL counts y from the top, so this is the centre of ButtonNext as placed by
        // BuildShowcase.
        e.motion.x = 1020;
        e.motion.y = 450;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 1020;
        e.button.y = 450;
        SDL_PushEvent(&e);
        // Only the type changes, so the release keeps the button and position of the press.
        // SDL_PushEvent copies the event, which is why one variable can be reused.
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        // One frame takes in the move, press, release and key together, so a press and release
        // within a single frame must still count as one click.
        rig.Frames(1);
        EXPECT_EQ(nextClicks, 1);
        EXPECT_TRUE(InputState::Current().GetKeyDown("Escape"));
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        rig.Frames(1);
        // The event still has the window type from the focus loss. The frame in between makes the
        // two changes arrive separately.
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
        rig.Frames(1);
        EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
        e = {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        rig.Frames(1);
        EXPECT_TRUE(backend->QuitRequested());
        EXPECT_TRUE(rig.engine().quitting());
        // The backend is declared after the rig and so is destroyed first. Clearing the pointer
        // keeps the engine from holding a dangling one during its own teardown.
        rig.engine().backend = nullptr;

        std::ifstream f(path, std::ios::binary);
        // The extra parentheses around the first argument are needed: without them this line would
        // declare a function.
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto img = DecodePng(bytes);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, 1280);
        EXPECT_EQ(img->height, 720);
        EXPECT_GE(CountColours(*img), 20);
        // The top-left corner is the camera's sky under the 30 % backdrop.
        const uint8_t* sky = Pixel(*img, 5, 5);
        // For red, 0.45 * 255 * 0.7 is about 80. The margin of 6 leaves room for rounding.
        EXPECT_NEAR(sky[0], 0.45f * 255 * 0.7f, 6);
        EXPECT_NEAR(sky[1], 0.72f * 255 * 0.7f, 6);
        EXPECT_NEAR(sky[2], 0.95f * 255 * 0.7f, 6);
        // The popup panel's cream body, below its title bar on the right.
        const uint8_t* cream = Pixel(*img, 640 + 330 + 200, 360 - 40 + 60);
        EXPECT_GT(cream[0], 230);
        EXPECT_GT(cream[1], 230);
        EXPECT_GT(cream[2], 210);
    }
    // Checked after the block, once the backend is gone, to show that destroying it brings
    // headless mode back.
    EXPECT_TRUE(Application::isHeadless);
}
