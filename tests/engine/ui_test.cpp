// The UI headless: rectangles at different window sizes, image fills, texts, buttons pressed by name
// and by pointer, routing to the topmost element, scroll views, sliders, toggles and toasts.

#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/store/png.h"
#include "tests/engine/render_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Makes the canvas that the scenes below are built on, with 1280 x 720 units scaled so that 720
// units fill the window's height. In the rig's default window one unit is one pixel, so an element
// placed at {0, 0} is tapped at {640, 360} and offsets add directly. The tests build a scene in
// the rig's callback, find objects by name afterwards, and drive them by direct calls or by queued
// pointer input. Queued input takes effect when the rig next runs a frame, so frames must be run
// between queueing and checking.
GameObject* Canvas1280(Scene& s, const std::string& name = "Canvas", int order = 0) {
    GameObject* c = MakeCanvas(s, name, {1280, 720}, order);
    c->GetComponent<Canvas>()->matchWidthOrHeight = 1;  // fit the height
    return c;
}

// Compares each side within a hundredth, since scaled layouts give rounded floats. The label is
// printed on failure to tell apart the several rectangles that one test checks.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

// Kept outside the Probe so that a test can declare it before the rig and read it without looking
// up the component.
struct Counter {
    int clicks = 0, downs = 0, ups = 0, enters = 0, exits = 0;
};

// Records every pointer event it gets.
class Probe final : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler,
                    public IPointerEnterHandler,
                    public IPointerExitHandler {
public:
    // Not owned. It must be set before the first pointer event arrives, because the handlers write
    // through it directly.
    Counter* counter = nullptr;
    void OnPointerDown(PointerEventData&) override { ++counter->downs; }
    void OnPointerUp(PointerEventData&) override { ++counter->ups; }
    void OnPointerClick(PointerEventData&) override { ++counter->clicks; }
    void OnPointerEnter(PointerEventData&) override { ++counter->enters; }
    void OnPointerExit(PointerEventData&) override { ++counter->exits; }
};

}  // namespace

// ---- layout ----

TEST(RectTransform, LayoutFollowsAnchorsAndScalesWithTheWindow) {
    struct Size {
        int w, h;
        float scale;  // canvas units per pixel, fitting the height of 720
    };
    // The first two windows have the same shape and differ only in scale. The third is wider at
    // the same height, so its scale stays 1.5 and only the canvas width in units grows.
    for (Size sz : {Size{1280, 720, 1}, Size{1920, 1080, 1.5f}, Size{2560, 1080, 1.5f}}) {
        test::SceneRig rig(
            [&](Scene& s) {
                GameObject* c = Canvas1280(s);
                // Top-right corner badge, 200 x 100, 20 units in from the edges.
                MakeRect(c, "Badge", Place::Anchored({1, 1}, {-20, -20}, {200, 100}, {1, 1}));
                // The anchors span the bottom edge from 0 to 1, so the width is the parent's plus
                // -40 and the height is a plain 80. With the pivot in the middle, the 40 units are
                // split into 20 on each side.
                GameObject* bar = MakeRect(c, "Bar", {{0, 0}, {-40, 80}, {0, 0}, {1, 0}, {0.5f, 0}});
                // Zero size between anchors 0 and 0.5 means exactly the left half of the bar, at
                // the bar's full height.
                MakeRect(bar, "Half", {{0, 0}, {0, 0}, {0, 0}, {0.5f, 1}});
            },
            sz.w, sz.h);
        // 1920 / 1.5 gives 1280 units, while 2560 / 1.5 gives about 1706.7.
        float cw = static_cast<float>(sz.w) / sz.scale;  // canvas width in units
        auto* badge = rig.Find("Badge")->GetComponent<RectTransform>();
        // The local rectangle is measured from the pivot. With the pivot at the top-right corner,
        // the whole badge lies at negative coordinates.
        ExpectRect(badge->rect(), -200, -100, 200, 100, "badge local");
        // Screen y grows upwards from the bottom. The left edge is 20 + 200 = 220 units from the
        // right side and the lower edge 20 + 100 = 120 from the top. At 1920 x 1080 this gives x
        // 1920 - 330 = 1590 and y 1080 - 180 = 900.
        ExpectRect(badge->ScreenRect(), sz.w - 220 * sz.scale, sz.h - 120 * sz.scale, 200 * sz.scale,
                   100 * sz.scale, "badge on screen");
        auto* bar = rig.Find("Bar")->GetComponent<RectTransform>();
        ExpectRect(bar->ScreenRect(), 20 * sz.scale, 0, (cw - 40) * sz.scale, 80 * sz.scale, "stretched bar");
        auto* half = rig.Find("Canvas/Bar/Half")->GetComponent<RectTransform>();
        EXPECT_NEAR(half->ScreenRect().width, (cw - 40) * sz.scale * 0.5f, 0.01f);
        // A popup scaled to 1.1 about its pivot grows its children with it.
        rig.Find("Bar")->transform().SetLocalScale({2, 1, 1});
        // Doubling the bar's x scale makes its half as wide as the whole bar was before, although
        // the child itself was not touched.
        EXPECT_NEAR(half->ScreenRect().width, (cw - 40) * sz.scale, 0.01f);
    }
}

TEST(RectTransform, SizeHelpersAndAnchoredPositionShareTheTransform) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeRect(c, "Panel", {{0, 0}, {0, 0}, {0.25f, 0.25f}, {0.75f, 0.75f}});
    });
    auto* rt = rig.Find("Panel")->GetComponent<RectTransform>();
    // Anchors from 0.25 to 0.75 cover half of the 1280 units, so a size delta of zero still gives
    // 640.
    EXPECT_NEAR(rt->size().x, 640, 0.01f);
    // The anchors stay apart, so the size asked for must be reached on top of the 640 units they
    // already span, not stored as the delta itself.
    rt->SetSize({100, 50});
    EXPECT_NEAR(rt->size().x, 100, 0.01f);
    EXPECT_NEAR(rt->size().y, 50, 0.01f);
    // A popup slide moves the transform; the anchored position is that same offset.
    rig.Find("Panel")->transform().SetLocalPosition({2200, 0, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vec2(2200, 0));
    EXPECT_GT(rt->ScreenRect().x, 1280);
    // Stretch must clear the slide offset and the fixed size as well as move the anchors; a
    // leftover 2200 would keep the panel off screen.
    rt->Stretch();
    ExpectRect(rt->ScreenRect(), 0, 0, 1280, 720, "stretched");
}

// ---- image fill ----

TEST(Image, FillAmountsCoverTheirShareOfTheRectangle) {
    // One fill setting and the part of the full area it should cover. The share is kept apart from
    // the amount because amounts outside 0 to 1 are clamped: 1.5 covers everything and -2 nothing.
    struct Case {
        ui::Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float share;
    };
    const Case cases[] = {
        {ui::Image::FillMethod::Horizontal, 0, true, 0.5f, 0.5f},
        {ui::Image::FillMethod::Horizontal, 1, true, 0.25f, 0.25f},
        {ui::Image::FillMethod::Vertical, 1, true, 0.3f, 0.3f},
        {ui::Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f},
        {ui::Image::FillMethod::Radial360, 0, true, 0.125f, 0.125f},
        {ui::Image::FillMethod::Radial360, 2, false, 0.75f, 0.75f},
        {ui::Image::FillMethod::Radial360, 1, true, 0.5f, 0.5f},
        {ui::Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f},
        {ui::Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f},
        {ui::Image::FillMethod::Radial360, 0, true, 0.0f, 0.0f},
        {ui::Image::FillMethod::Radial360, 0, true, 1.5f, 1.0f},  // read clamped
        {ui::Image::FillMethod::Horizontal, 0, true, -2.0f, 0.0f},
    };
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeImage(c, "Gauge", Place::At({0, 0}, {200, 200}), Color::White());
    });
    auto* img = rig.Find("Gauge")->GetComponent<ui::Image>();
    // The fill settings count only for the Filled type, so it is set once before the loop.
    img->type = ui::Image::Type::Filled;
    for (const Case& k : cases) {
        // All four settings are written for each case, because the same image is reused and would
        // otherwise keep values from the case before.
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->fillClockwise = k.clockwise;
        img->fillAmount = k.amount;
        // The image has no sprite, so its triangles are counted under the untextured kind. An
        // amount of 0.3 should cover 40000 x 0.3 = 12000 square units.
        EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::None), 200 * 200 * k.share, 1.0f)
            << static_cast<int>(k.method) << " origin " << k.origin << " amount " << k.amount;
    }
    // Radial 360 from the bottom, clockwise: the first quarter is the lower-left quadrant.
    img->fillMethod = ui::Image::FillMethod::Radial360;
    img->fillOrigin = 0;
    img->fillClockwise = true;
    img->fillAmount = 0.25f;
    Vec2 poly[8];
    // The rectangle is centred on the origin, so a point is in the lower-left quadrant exactly
    // when neither coordinate is positive. Only the first n entries of the array are filled.
    int n = img->FillPolygon(Rect{-100, -100, 200, 200}, poly);
    for (int i = 0; i < n; ++i) {
        EXPECT_LE(poly[i].x, 1e-3f);
        EXPECT_LE(poly[i].y, 1e-3f);
    }
    // A simple image ignores its fill amount.
    img->type = ui::Image::Type::Simple;
    img->fillAmount = 0.1f;
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::None), 200 * 200, 1.0f);
}

TEST(Image, PreserveAspectFitsTheSpriteAndNativeSizeUsesItsPixels) {
    Shape wide;
    // Two units wide and one high, which gives the 2:1 aspect that the checks below depend on.
    wide.Rect({-1, -0.5f}, {1, 0.5f}, Color::White());
    const Sprite* sp = Sprites::Register("ui-test", "wide", wide);
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeImage(c, "Flag", Place::At({0, 0}, {300, 300}), Color::White(), sp);
    });
    auto* img = rig.Find("Flag")->GetComponent<ui::Image>();
    img->preserveAspect = true;
    // A 2:1 sprite in a 300 x 300 box is limited by the width, so it is drawn 300 x 150. Stretched
    // to the box it would cover twice that.
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::Sprite), 300 * 150, 1.0f);
    // The native width is 200 for a shape two units wide, so one sprite unit counts as 100 canvas
    // units.
    img->SetNativeSize();
    EXPECT_NEAR(rig.Find("Flag")->GetComponent<RectTransform>()->size().x, 200, 1e-3f);
}

TEST(CanvasGroup, AlphaMultipliesDownAndZeroDrawsNothing) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        GameObject* panel = MakeImage(c, "Panel", Place::At({0, 0}, {100, 100}), {1, 1, 1, 0.5f});
        // The group applies to its own object as well as to the children, so the panel's 0.5
        // becomes 0.25 and the opaque child becomes 0.5.
        panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
        MakeImage(panel, "Child", Place::At({0, 0}, {50, 50}), Color::White());
    });
    const DrawList& dl = rig.Draw();
    // Two quads of four vertices each. The assertion stops the test before the indexing below
    // could run past the end.
    ASSERT_GE(dl.vertices.size(), 8u);
    // A parent is drawn before its children, so vertices 0 to 3 belong to the panel and 4 to 7 to
    // the child.
    EXPECT_EQ(dl.vertices[0].a, ToByte(0.25f));
    EXPECT_EQ(dl.vertices[4].a, ToByte(0.5f));
    rig.Find("Panel")->GetComponent<CanvasGroup>()->alpha = 0;
    // At zero alpha the quads are left out of the draw list altogether, not sent as transparent
    // ones.
    EXPECT_TRUE(rig.Draw().vertices.empty());
}

TEST(RawImage, ShowsADecodedPictureAndRefusesBytesThatAreNotOne) {
    // Qualified because ui::Image is in scope too; this one is the plain pixel buffer. Two pixels
    // of four bytes each make the 8 bytes below.
    engine::Image px;
    px.width = 2;
    px.height = 1;
    px.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    // Encoding and then decoding gives a real PNG to load without a file on disk.
    auto png = EncodePng(px);
    ASSERT_TRUE(png.has_value());
    auto tex = Texture2D::FromPng(*png);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    test::LogCapture log;
    EXPECT_EQ(Texture2D::FromPng("not a picture"), nullptr);
    EXPECT_TRUE(log.Contains("could not be decoded"));
    engine::Image broken;
    broken.width = 4;
    broken.height = 4;
    // A 4 x 4 picture needs 64 bytes. With only 3, the texture must be refused, since reading it
    // by its stated size would run past the buffer.
    broken.rgba.resize(3);
    EXPECT_EQ(Texture2D::FromImage(broken), nullptr);

    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        auto* raw = MakeRect(c, "Avatar", Place::At({0, 0}, {10, 10}))->AddComponent<RawImage>();
        raw->texture = tex;
        raw->SetNativeSize();
    });
    // A raw image counts one pixel as one unit, so the 10 x 10 rectangle shrinks to 2 x 1.
    EXPECT_EQ(rig.Find("Avatar")->GetComponent<RectTransform>()->size(), Vec2(2, 1));
    bool drawn = false;
    // The kind alone would not show that the right picture is drawn, so the command must also
    // carry the address of this texture.
    for (auto& cmd : rig.Draw().commands)
        drawn |= cmd.texture == TextureKind::Image && cmd.image == tex.get();
    EXPECT_TRUE(drawn);
}

// ---- buttons ----

TEST(Button, PressButtonByNameClicksOnlyAnActiveInteractableButton) {
    // All the buttons share this counter, so a wrongly accepted press on any of them shows as a
    // value above 1.
    int clicks = 0;
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeButton(c, "ButtonPlay", Place::At({0, 0}, {200, 80}), "PLAY")
            ->GetComponent<Button>()
            ->onClick.AddListener([&] { ++clicks; });
        GameObject* locked = MakeButton(c, "ButtonLocked", Place::At({0, 100}, {200, 80}), "LOCKED");
        locked->GetComponent<Button>()->interactable = false;
        locked->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        GameObject* grouped = MakeRect(c, "Frozen", Place::Fill());
        // The button inside is left interactable itself; the group above it is what blocks the
        // press.
        grouped->AddComponent<CanvasGroup>()->interactable = false;
        MakeButton(grouped, "ButtonFrozen", Place::At({0, -100}, {200, 80}), "X")
            ->GetComponent<Button>()
            ->onClick.AddListener([&] { ++clicks; });
        GameObject* hidden = MakeButton(c, "ButtonHidden", Place::At({0, 200}, {200, 80}), "H");
        hidden->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        hidden->SetActive(false);
    });
    EXPECT_TRUE(PressButton("ButtonPlay"));
    EXPECT_EQ(clicks, 1);
    // Capturing starts after the successful press, so the log holds only messages from the refused
    // ones.
    test::LogCapture log;
    EXPECT_FALSE(PressButton("ButtonLocked"));
    EXPECT_FALSE(PressButton("ButtonFrozen"));
    EXPECT_FALSE(PressButton("ButtonHidden"));
    EXPECT_FALSE(PressButton("NoSuchButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("ButtonLocked"));
    EXPECT_TRUE(log.Contains("no button named \"NoSuchButton\""));
    // A path finds the child of a named parent.
    EXPECT_EQ(FindButton("Canvas/ButtonPlay"), rig.Find("ButtonPlay")->GetComponent<Button>());
    // The last name exists but the parent does not match, so the path must fail and not fall back
    // to the bare name.
    EXPECT_EQ(FindButton("Elsewhere/ButtonPlay"), nullptr);
    // A locked button is drawn dimmed.
    EXPECT_EQ(rig.Find("ButtonLocked")->GetComponent<Button>()->StateTint(),
              Color(0.78f, 0.78f, 0.78f, 0.5f));
}

TEST(Button, ListenersOfADestroyedOwnerAreDropped) {
    int calls = 0;
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeButton(c, "ButtonGo", Place::At({0, 0}, {200, 80}), "GO");
        s.CreateObject("Screen");
    });
    auto* b = rig.Find("ButtonGo")->GetComponent<Button>();
    GameObject* screen = rig.Find("Screen");
    // The first listener is tied to the Screen object and the second to nothing, so one click
    // makes two calls until Screen is destroyed.
    b->onClick.AddListener(screen, [&] { ++calls; });
    b->onClick.AddListener([&] { ++calls; });
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(calls, 2);
    Destroy(screen);
    rig.Frames(1);
    EXPECT_TRUE(b->Click());
    // Only the free listener adds to the count: 2 + 1 = 3.
    EXPECT_EQ(calls, 3);
    // The dead listener is removed from the list, not merely skipped, so lists do not grow as
    // screens come and go.
    EXPECT_EQ(b->onClick.listenerCount(), 1);
}

TEST(Button, AListenerMayDestroyItsOwnButton) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        GameObject* b = MakeButton(c, "ButtonClose", Place::At({0, 0}, {200, 80}), "X");
        // The running callback is stored in the very button it destroys, so the click can finish
        // only if the button and its listeners outlast the call.
        b->GetComponent<Button>()->onClick.AddListener([b] { Destroy(b); });
    });
    rig.Tap({640, 360});
    rig.Frames(1);
    EXPECT_EQ(rig.Find("ButtonClose"), nullptr);
}

// ---- pointer routing ----

TEST(PointerEvents, DownAndUpGoToTheTopmostElementOnly) {
    Counter back, front, overlay;
    test::SceneRig rig([&](Scene& s) {
        // The overlay canvas sorts above, but its panel does not cover the centre.
        GameObject* top = Canvas1280(s, "Overlay", 10);
        MakeImage(top, "Corner", Place::Anchored({0, 0}, {50, 50}, {100, 100}), Color::White())
            ->AddComponent<Probe>()
            ->counter = &overlay;
        GameObject* c = Canvas1280(s, "Main", 0);
        MakeImage(c, "Back", Place::At({0, 0}, {400, 400}), Color::White())->AddComponent<Probe>()->counter =
            &back;
        MakeImage(c, "Front", Place::At({0, 0}, {100, 100}), Color::White())->AddComponent<Probe>()->counter =
            &front;
    });
    rig.Tap({640, 360}, false);
    EXPECT_EQ(front.downs, 1);
    EXPECT_EQ(front.ups, 1);
    EXPECT_EQ(front.clicks, 1);
    // Back lies under the same point but gets none of the events, because an element takes them
    // away from those beneath it.
    EXPECT_EQ(back.downs + back.ups + back.clicks, 0);
    // x 790 is outside Front, which ends at 690, and inside Back, which reaches 840.
    rig.Tap({640 + 150, 360});
    EXPECT_EQ(back.clicks, 1);
    EXPECT_EQ(front.clicks, 1);
    rig.Tap({50, 50});
    EXPECT_EQ(overlay.clicks, 1);
}

TEST(PointerEvents, GroupsThatDoNotBlockLetPointersThroughAndClicksNeedTheSameObject) {
    Counter under, glass, other;
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeImage(c, "Under", Place::At({0, 0}, {300, 300}), Color::White())->AddComponent<Probe>()->counter =
            &under;
        MakeImage(c, "Other", Place::At({400, 0}, {100, 100}), Color::White())
            ->AddComponent<Probe>()
            ->counter = &other;
        // Added last and with the same rectangle as Under, so it lies on top and would take each
        // tap if its group blocked raycasts.
        GameObject* g = MakeImage(c, "Glass", Place::At({0, 0}, {300, 300}), {1, 1, 1, 0.2f});
        g->AddComponent<Probe>()->counter = &glass;
        g->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    });
    rig.Tap({640, 360});
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(glass.downs, 0);
    // Pressed on one object and released on another: up to the first, no click for either.
    auto& in = InputState::Current();
    in.QueuePointerMove(0, {640, 360});
    in.QueuePointerDown(0, {640, 360});
    rig.Frames(1);
    in.QueuePointerMove(0, {640 + 400, 360});
    in.QueuePointerUp(0, {640 + 400, 360});
    rig.Frames(1);
    // One release came from the tap and one from the drag. The second goes to the object that was
    // pressed, although the pointer is over Other by then.
    EXPECT_EQ(under.ups, 2);
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(other.clicks, 0);
    EXPECT_GE(under.exits, 1);
    EXPECT_GE(other.enters, 1);
}

TEST(PointerEvents, CanvasesOfTheKeptSceneAndTheActiveSceneAreRoutedOnceEach) {
    int kept = 0, local = 0, loads = 0;
    test::SceneRig rig([&](Scene& s) {
        // The builder runs again on LoadScene. Without the guard there would be a second Overlay
        // beside the kept one.
        if (loads++ == 0) {
            GameObject* overlay = Canvas1280(s, "Overlay", 5);
            MakeButton(overlay, "ButtonKept", Place::Anchored({0, 0}, {60, 60}, {100, 100}), "K");
            DontDestroyOnLoad(overlay);
        }
        GameObject* c = Canvas1280(s);
        MakeButton(c, "ButtonLocal", Place::At({0, 0}, {200, 80}), "L");
    });
    LoadScene("Test");  // a fresh active scene beside the kept overlay
    rig.Frames(1);
    // Listeners are added after the load because ButtonLocal is built anew with the fresh scene
    // and would lose any added before.
    rig.Find("ButtonKept")->GetComponent<Button>()->onClick.AddListener([&] { ++kept; });
    rig.Find("ButtonLocal")->GetComponent<Button>()->onClick.AddListener([&] { ++local; });
    rig.Tap({60, 60});
    rig.Tap({640, 360});
    // Exactly 1 matters here: a canvas reached through both scenes would count the tap twice, and
    // one left out would stay at 0.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(local, 1);
}

TEST(PointerEvents, ANonInteractableButtonIgnoresTaps) {
    int clicks = 0;
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        auto* b = MakeButton(c, "ButtonBuy", Place::At({0, 0}, {200, 80}), "BUY")->GetComponent<Button>();
        b->onClick.AddListener([&] { ++clicks; });
        b->interactable = false;
    });
    rig.Tap({640, 360});
    EXPECT_EQ(clicks, 0);
    auto* b = rig.Find("ButtonBuy")->GetComponent<Button>();
    // The flag is read when a tap arrives, so changing it takes effect with no rebuild of the
    // button.
    b->interactable = true;
    rig.Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    // The label on top does not steal the tap: texts let taps through by default.
    EXPECT_EQ(RaycastTop(rig.engine(), {640, 360}), rig.Find("ButtonBuy"));
}

TEST(PointerEvents, APressedButtonShrinksUntilReleased) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        // An empty label keeps text out of the scene, so the untextured area is that of the button
        // alone.
        MakeButton(c, "ButtonBig", Place::At({0, 0}, {200, 200}), "");
    });
    float full = rig.Draw().TotalArea(TextureKind::None);
    InputState::Current().QueuePointerDown(0, {640, 360});
    rig.Frames(1);
    EXPECT_TRUE(rig.Find("ButtonBig")->GetComponent<Button>()->isPressed());
    // Area falls with the square of the scale, so 95 percent is passed as soon as both sides
    // shrink below about 0.975.
    EXPECT_LT(rig.Draw().TotalArea(TextureKind::None), full * 0.95f);
    InputState::Current().QueuePointerUp(0, {640, 360});
    rig.Frames(1);
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::None), full, 1.0f);
}

// ---- scroll views ----

TEST(ScrollRect, DraggingMovesTheRowsAndCancelsTheTapOnARow) {
    int rowClicks = 0;
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        GameObject* view = MakeScrollView(c, "Ranking", Place::At({0, 0}, {400, 300}), true, 10);
        Transform* rows = view->transform().Find("Viewport/Content");
        for (int i = 0; i < 10; ++i) {
            // All rows are made at the same position; it is the layout pass in the first frame
            // that spreads them out.
            GameObject* row =
                MakeButton(&rows->gameObject(), "Row" + std::to_string(i), Place::At({0, 0}, {0, 90}), "row");
            row->GetComponent<Button>()->onClick.AddListener([&] { ++rowClicks; });
        }
    });
    rig.Frames(1);  // the layout places the rows: 10 x 90 + 9 x 10 = 990 units tall
    auto* scroll = rig.Find("Ranking")->GetComponent<ScrollRect>();
    auto* content = rig.Find("Canvas/Ranking/Viewport/Content")->GetComponent<RectTransform>();
    EXPECT_NEAR(content->size().y, 990, 0.01f);
    // The normalized position runs from 1 at the top to 0 at the bottom.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);  // at the top

    // Drag up by 200 pixels over four frames.
    auto& in = InputState::Current();
    in.QueuePointerMove(0, {640, 300});
    in.QueuePointerDown(0, {640, 300});
    rig.Frames(1);
    // The steps run a frame each, so the view sees a drag and not one jump. The pointer stays
    // inside the viewport, which spans y 210 to 510.
    for (int i = 1; i <= 4; ++i) {
        in.QueuePointerMove(0, {640, 300.0f + 50 * i});
        rig.Frames(1);
    }
    in.QueuePointerUp(0, {640, 500});
    rig.Frames(1);
    // The row follows the pointer, so press and release can fall on the same row. Only the drag
    // itself keeps this from counting as a click.
    EXPECT_EQ(rowClicks, 0);
    // Less than the full 200, to leave room for movement spent before the drag is recognized. The
    // scroll range is 990 - 300 = 690, so 200 units would give about 1 - 200 / 690 = 0.71.
    EXPECT_GT(content->anchoredPosition().y, 150);
    float n = scroll->verticalNormalizedPosition();
    EXPECT_LT(n, 0.8f);
    // Inertia carries on, then the content is held inside its limits.
    rig.Frames(200);
    EXPECT_GE(scroll->verticalNormalizedPosition(), 0);
    EXPECT_LE(content->anchoredPosition().y, 990 - 300 + 0.01f);

    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, 690, 0.01f);
    // A tap without a drag still reaches a row, and rows outside the viewport are clipped.
    rig.Tap({640, 360});
    EXPECT_EQ(rowClicks, 1);
    // With the list at its bottom the content reaches up to y 1200, so a row does lie at y 560.
    // The tap misses it only because the viewport ends at 510.
    rig.Tap({640, 360 + 200});  // above the viewport
    EXPECT_EQ(rowClicks, 1);
}

// ---- slider and toggle ----

TEST(SliderAndToggle, ValuesClampAndNotifyOnChangeOnly) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        GameObject* sl = MakeImage(c, "Volume", Place::At({0, 0}, {400, 40}), {0.2f, 0.2f, 0.2f, 1});
        auto* slider = sl->AddComponent<Slider>();
        slider->fillRect =
            MakeImage(sl, "Fill", Place::Fill(), Color::White())->GetComponent<RectTransform>();
        GameObject* tg = MakeImage(c, "Mute", Place::At({0, 100}, {60, 60}), Color::White());
        auto* toggle = tg->AddComponent<Toggle>();
        toggle->graphic = MakeImage(tg, "Check", Place::Fill(), Color::Black());
    });
    auto* slider = rig.Find("Volume")->GetComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetRange(0, 10);
    slider->wholeNumbers = true;
    // Values are rounded and clamped before they are compared with the current one: 3.4 becomes 3,
    // so the next 3.0 is no change. 99 is held at 10 and NaN becomes the minimum, 0.
    slider->SetValue(3.4f);
    slider->SetValue(3.0f);  // no change: no call
    slider->SetValue(99);
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(seen, (std::vector<float>{3, 10, 0}));
    // A tap at three quarters of the bar sets the value there.
    rig.Tap({640 + 100, 360});
    EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounded
    // The fill follows the rounded value, 8 / 10, and not the 0.75 that was tapped.
    EXPECT_NEAR(rig.Find("Canvas/Volume/Fill")->GetComponent<RectTransform>()->anchorMax.x, 0.8f, 1e-4f);

    auto* toggle = rig.Find("Mute")->GetComponent<Toggle>();
    std::vector<bool> states;
    toggle->onValueChanged.AddListener([&](bool on) { states.push_back(on); });
    // A toggle starts switched on, so the first press turns it off and hides its check mark.
    EXPECT_TRUE(PressToggle("Mute"));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(rig.Find("Canvas/Mute/Check")->activeSelf());
    rig.Tap({640, 460});
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOnWithoutNotify(false);
    // The silent change leaves no third entry, though the toggle is off again.
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

// ---- text ----

TEST(Text, WrapsSizesTagsAndBestFit) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* c = Canvas1280(s);
        MakeText(c, "Label", Place::At({0, 0}, {300, 200}), "one two three four five six seven eight", 30,
                 Color::White(), TextAnchor::UpperLeft);
    });
    auto* t = rig.Find("Label")->GetComponent<Text>();
    const TextLayout& wrapped = t->Layout();
    EXPECT_GT(wrapped.lines.size(), 1u);
    // The box is 300 units wide; the half unit allows for rounding in the measured widths.
    for (auto& l : wrapped.lines) EXPECT_LE(l.width, 300.5f);

    t->text = "x<size=60>BIG</size>y";
    const TextLayout& rich = t->Layout();
    // Both counts are asserted before the runs are indexed. The tags split the line into three
    // runs, and the tags themselves are not part of any text.
    ASSERT_EQ(rich.lines.size(), 1u);
    ASSERT_EQ(rich.lines[0].runs.size(), 3u);
    EXPECT_EQ(rich.lines[0].runs[1].text, "BIG");
    EXPECT_EQ(rich.lines[0].runs[1].size, 60);
    EXPECT_EQ(rich.lines[0].runs[2].text, "y");
    // The small runs sit on the big run's baseline, lower in the line.
    EXPECT_GT(rich.lines[0].runs[0].pos.y, rich.lines[0].runs[1].pos.y);

    t->text = "<size=oops>literal</size>";
    // A size that is not a number makes the tag ordinary text, so the author's string is shown
    // whole and not partly dropped.
    EXPECT_EQ(t->Layout().lines[0].runs[0].text, "<size=oops>literal</size>");

    t->text = "A much longer sentence that will never fit at the largest size in this small box";
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 80;
    // Best fit looks for a size between the two limits at which the wrapped text fits the box, so
    // the layout below must stay within the 200 units of height.
    int used = t->fontSizeUsed();
    EXPECT_GE(used, 8);
    EXPECT_LT(used, 80);
    EXPECT_LE(t->Layout().height, 200.5f);

    // Drawn as text textures keyed by string and pixel size.
    t->resizeTextForBestFit = false;
    t->text = "Hello";
    const DrawList& dl = rig.Draw();
    int texts = 0;
    for (auto& c : dl.commands)
        if (c.texture == TextureKind::Text) {
            ++texts;
            EXPECT_EQ(*c.text, "Hello");
            // One unit is one pixel here, so the texture has the label's own font size of 30, no
            // longer the best-fit size.
            EXPECT_EQ(c.textPixels, 30);
        }
    EXPECT_EQ(texts, 1);
}

// ---- toasts ----

TEST(Toast, ShowsForAboutTwoSecondsAboveEverythingAndIsLogged) {
    test::LogCapture log;
    test::SceneRig rig([&](Scene& s) {
        // A canvas with a high sorting order and a full cover, so the toast ends up last in the
        // draw list only if it is drawn above ordinary canvases.
        GameObject* c = Canvas1280(s, "Top", 100);
        MakeImage(c, "Cover", Place::Fill(), Color::Black());
    });
    ShowToast("Not enough coins!");
    EXPECT_EQ(LastToast(), "Not enough coins!");
    EXPECT_TRUE(log.Contains("Not enough coins!"));
    rig.Frames(50);  // one second, even with the game frozen
    Time::SetTimeScale(0);
    // 90 frames since the toast appeared are 1.8 s. The next 15 bring 2.1 s, and as the time scale
    // is zero by then, only unscaled time can end it.
    rig.Frames(40);
    EXPECT_TRUE(ToastVisible());
    const DrawList& dl = rig.Draw();
    ASSERT_FALSE(dl.commands.empty());
    const DrawCmd& last = dl.commands.back();
    EXPECT_EQ(last.texture, TextureKind::Text);
    EXPECT_EQ(*last.text, "Not enough coins!");
    rig.Frames(15);
    EXPECT_FALSE(ToastVisible());
    // The last message stays readable after it has left the screen; only the visible one becomes
    // empty.
    EXPECT_EQ(LastToast(), "Not enough coins!");
    EXPECT_EQ(VisibleToast(), "");
}

// ---- input ----

TEST(InputState, PressAndReleaseInOneFrameAreBothSeenAndThenForgotten) {
    test::SceneRig rig([](Scene&) {});
    auto& in = InputState::Current();
    in.QueueKeyDown("Escape");
    in.QueueKeyUp("Escape");
    in.QueuePointerDown(3, {10, 20}, true);
    rig.Frames(1);
    // Both edges are reported for the same frame while the key already counts as up, so a quick
    // press between two frames is not lost.
    EXPECT_TRUE(in.GetKeyDown("Escape"));
    EXPECT_TRUE(in.GetKeyUp("Escape"));
    EXPECT_FALSE(in.GetKey("Escape"));
    // A pointer is looked up by its id and is null when unknown, so this is asserted before it is
    // used.
    ASSERT_NE(in.Pointer(3), nullptr);
    EXPECT_TRUE(in.Pointer(3)->pressed);
    EXPECT_EQ(in.touchCount(), 1);
    rig.Frames(1);
    EXPECT_FALSE(in.GetKeyDown("Escape"));
    // The press edge lasts one frame, while the held state stays until a release arrives.
    EXPECT_TRUE(in.Pointer(3)->down);
    EXPECT_FALSE(in.Pointer(3)->pressed);
    in.QueueReleaseAll();
    rig.Frames(1);
    // The pointer survives for the frame of its release so that the release can be seen, and is
    // removed on the next one.
    EXPECT_TRUE(in.Pointer(3)->released);
    rig.Frames(1);
    EXPECT_EQ(in.Pointer(3), nullptr);
    EXPECT_EQ(in.touchCount(), 0);
}
