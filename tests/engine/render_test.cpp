// World drawing: sprites and their registry, the render system's registration, draw order, cameras,
// lines, particles, animators and stick figures, all headless through the draw list.

#include "engine/render/render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "tests/engine/render_test_support.h"

using namespace engine;

namespace {

// Sums the absolute area of each group of three vertices, so winding does not matter and
// overlapping triangles count twice. Corners (0,0), (2,0), (0,3) give |2 * 3 - 0| * 0.5 = 3. A gap
// lowers the total and an overlap raises it.
float TriangleArea(const std::vector<ShapeVertex>& tris) {
    float a = 0;
    // Written as i + 2 < size, not i < size - 2, because the unsigned subtraction would wrap on an
    // empty list. One or two leftover vertices are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec2 p = tris[i].pos, q = tris[i + 1].pos, r = tris[i + 2].pos;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
    }
    return a;
}

// Registers a one-by-one square centred on the origin. Registering a name again changes the
// existing sprite in place, so tests pick a name of their own to keep their shapes apart.
const Sprite* Square(const std::string& name, Color c = {0.8f, 0.2f, 0.2f, 1}) {
    Shape s;
    s.Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, c);
    return Sprites::Register("test", name, s);
}

// Returns the renderer rather than the object, so a caller can chain layer or order settings; the
// object is still reachable through gameObject().
SpriteRenderer* AddSprite(Scene& s, const std::string& name, const Sprite* sp, Vec3 pos = {}) {
    GameObject* g = s.CreateObject(name);
    g->transform().SetPosition(pos);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = sp;
    return r;
}

// The camera stands at z = -10, so a thing at z = 0 is 10 deep and a smaller z is nearer. The size
// is half the view's height: 5 shows 10 units. Pass mainTag = false for a camera that must not win
// by its tag.
Camera* AddCamera(Scene& s, const std::string& name = "Main Camera", float size = 5, bool mainTag = true) {
    GameObject* g = s.CreateObject(name);
    if (mainTag) g->SetTag("MainCamera");
    g->transform().SetPosition(Vec3{0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
}

// The sprites drawn, in drawing order.
std::vector<const Sprite*> SpritesDrawn(const DrawList& dl) {
    std::vector<const Sprite*> out;
    // Neighbouring commands for the same sprite collapse into one entry, while a sprite that
    // returns after another is listed again. Tests of order therefore need distinct sprites, and
    // tests that count copies must count indices instead.
    for (auto& c : dl.commands)
        if (c.kind == DrawCmd::Kind::Triangles && c.texture == TextureKind::Sprite && c.indexCount &&
            (out.empty() || out.back() != c.sprite))
            out.push_back(c.sprite);
    return out;
}

}  // namespace

// ---- sprites ----

TEST(Sprites, RegisteredShapesAreFoundByFullAndBareNameWithTheirBounds) {
    Shape s;
    s.Rect({-1, -0.5f}, {1, 0.5f}, {1, 0, 0, 1}).Circle({0, 1}, 0.5f, {0, 0, 1, 1});
    const Sprite* sp = Sprites::Register("props", "lamp", s);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(Sprites::Find("props/lamp"), sp);
    EXPECT_EQ(Sprites::Find("lamp"), sp);
    EXPECT_EQ(Sprites::Sheet("props").GetSprite("lamp"), sp);
    EXPECT_EQ(sp->bounds().x, -1);
    EXPECT_EQ(sp->bounds().y, -0.5f);
    EXPECT_FLOAT_EQ(sp->size().x, 2);
    EXPECT_FLOAT_EQ(sp->size().y, 2);  // -0.5 .. 1.5 with the circle on top
    // The pivot is the shape's origin as a fraction of its bounds: x is (0 + 1) / 2 = 0.5, y is (0
    // + 0.5) / 2 = 0.25.
    EXPECT_FLOAT_EQ(sp->pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(sp->pivot().y, 0.25f);
    EXPECT_EQ(sp->colors().size(), 2u);

    test::LogCapture log;
    EXPECT_EQ(Sprites::Find("props/nothing"), nullptr);
    EXPECT_EQ(Sprites::Sheet("props").GetSprite("nothing"), nullptr);
    EXPECT_TRUE(log.Contains("nothing"));
}

TEST(Sprites, RegisteringANameAgainReplacesTheShapeInPlace) {
    const Sprite* a = Square("swap");
    // Copied before the second registration: a and b turn out to be the same object, so
    // a->version() read later would already be the new number.
    uint32_t v = a->version();
    Shape bigger;
    bigger.Rect({-2, -2}, {2, 2}, Color::White());
    const Sprite* b = Sprites::Register("test", "swap", bigger);
    EXPECT_EQ(a, b);  // renderers holding the old pointer see the new shape
    EXPECT_GT(b->version(), v);
    EXPECT_FLOAT_EQ(b->size().x, 4);
}

// Comparing areas finds both gaps and overlaps, since TriangleArea never lets triangles cancel
// out. The L is 3 * 1 + 1 * 2 = 5; a triangle across its notch would add 2.
TEST(Sprites, TessellationCoversEachShapeExactly) {
    struct Case {
        const char* name;
        Shape shape;
        float area;
        float tolerance;
    };
    std::vector<Case> cases;
    cases.push_back({"rect", Shape().Rect({0, 0}, {2, 3}, Color::White()), 6, 1e-4f});
    // An L (concave): ear clipping must not fill the notch.
    cases.push_back(
        {"L", Shape().Polygon({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, Color::White()), 5, 1e-4f});
    // The same L wound clockwise.
    cases.push_back({"L cw",
                     Shape().Polygon({{0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}}, Color::White()), 5,
                     1e-4f});
    // Triangles can only approximate a curve, so the curved cases allow 0.01 where the straight
    // ones allow 0.0001.
    cases.push_back({"circle", Shape().Circle({0, 0}, 1, Color::White()), kPi, 0.01f});
    // Length 4 times width 0.5 is 2, which holds only if the ends are cut flat: caps reaching past
    // the end points would add area.
    cases.push_back({"line", Shape().Line({{0, 0}, {4, 0}}, 0.5f, Color::White()), 2, 1e-4f});
    // The band is centred on the radius, from 0.9 to 1.1: half of pi * (1.21 - 0.81) is 0.2 * pi.
    // A band lying wholly inside radius 1 would give 0.18 * pi and fail.
    cases.push_back({"half ring", Shape().Arc({0, 0}, 1, 0.2f, 0, 180, Color::White()), kPi * 0.2f, 0.01f});
    // Each corner swaps a 0.5 by 0.5 square for a quarter circle. Together the four lose (4 - pi)
    // * 0.25, about 0.215, leaving about 3.785.
    cases.push_back(
        {"rounded", Shape().RoundedRect({0, 0}, {2, 2}, 0.5f, Color::White()), 4 - (4 - kPi) * 0.25f, 0.01f});
    for (auto& c : cases) {
        const Sprite* sp = Sprites::Register("tess", c.name, c.shape);
        EXPECT_NEAR(TriangleArea(sp->triangles()), c.area, c.tolerance) << c.name;
    }
}

// ---- render system ----

TEST(RenderSystem, RenderersRegisterWhileActiveAndEnabledOnly) {
    const Sprite* sp = Square("reg");
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, "Box", sp);
        // Made inactive before the renderer is added, so this covers a component that starts life
        // on an inactive object, not one that is switched off later.
        GameObject* hidden = s.CreateObject("Hidden");
        hidden->SetActive(false);
        hidden->AddComponent<SpriteRenderer>()->sprite = sp;
    });
    auto& rs = rig.scene().System<RenderSystem>();
    auto* box = rig.Find("Box")->GetComponent<SpriteRenderer>();
    auto* hidden = rig.Find("Hidden")->GetComponent<SpriteRenderer>();
    EXPECT_TRUE(rs.Contains(box));
    EXPECT_FALSE(rs.Contains(hidden));

    rig.Find("Box")->SetActive(false);
    EXPECT_FALSE(rs.Contains(box));
    EXPECT_TRUE(SpritesDrawn(rig.Draw()).empty());
    rig.Find("Box")->SetActive(true);
    EXPECT_TRUE(rs.Contains(box));
    // Switches off the component alone while its object stays active; either switch must be enough
    // to take the renderer out of the system.
    box->SetEnabled(false);
    EXPECT_FALSE(rs.Contains(box));
    box->SetEnabled(true);
    rig.Find("Hidden")->SetActive(true);
    EXPECT_TRUE(rs.Contains(hidden));
    // An exact count, because Contains would not notice a renderer registered twice by the
    // switching off and on above.
    EXPECT_EQ(rs.renderers().size(), 2u);

    // A frame runs before the count is read. The check goes by the count, not by box, which points
    // at a component of the destroyed object.
    Destroy(rig.Find("Box"));
    rig.Frames(1);
    EXPECT_EQ(rs.renderers().size(), 1u);
    // Something is still drawn: the camera's clear and the sprite of Hidden, which was activated
    // above.
    EXPECT_FALSE(rig.Draw().commands.empty());
}

TEST(RenderSystem, AnObjectKeptAcrossASceneLoadStillDraws) {
    const Sprite* sp = Square("kept");
    // The builder runs again when the scene is reloaded. The counter lets only the first run
    // create a Keeper, so the one found afterwards must be the object that was kept. It is
    // declared before the rig because the builder holds it by reference.
    int loads = 0;
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        if (loads++ == 0) s.CreateObject("Keeper")->AddComponent<SpriteRenderer>()->sprite = sp;
    });
    rig.Frames(1);
    DontDestroyOnLoad(rig.Find("Keeper"));  // registered with the first scene's system
    LoadScene("Test");                      // the old scene and its systems go; the keeper lives on
    rig.Frames(2);
    // Looked up by name again after the load, which also shows that the new scene can find the
    // kept object.
    auto* keeper = rig.Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    auto drawn = SpritesDrawn(rig.Draw());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], sp);
    // And it unregisters cleanly from its new home.
    Destroy(keeper);
    rig.Frames(1);
    EXPECT_TRUE(SpritesDrawn(rig.Draw()).empty());
}

TEST(RenderSystem, DrawOrderIsSortingLayerThenOrderThenDepth) {
    SortingLayers::Add("Background");
    SortingLayers::Add("Foreground");
    // Four different sprites, since SpritesDrawn merges neighbours that share one and the order
    // could not be read back.
    const Sprite* a = Square("orderA");
    const Sprite* b = Square("orderB");
    const Sprite* c = Square("orderC");
    const Sprite* d = Square("orderD");
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        auto* ra = AddSprite(s, "A", a, {0, 0, 0});
        ra->SetSortingLayerName("Foreground");
        auto* rb = AddSprite(s, "B", b, {0, 0, 0});
        rb->SetSortingLayerName("Background");
        rb->sortingOrder = 5;
        auto* rc = AddSprite(s, "C", c, {0, 0, -1});  // nearer the camera: on top of D
        rc->SetSortingLayerName("Background");
        auto* rd = AddSprite(s, "D", d, {0, 0, 1});
        rd->SetSortingLayerName("Background");
    });
    // Background was added before Foreground, so A comes last despite its order of 0. Within
    // Background, B's order of 5 puts it after C and D whatever their depth. C and D tie on order,
    // so depth decides: D is 11 from the camera and C is 9, and the farther one is drawn first.
    std::vector<const Sprite*> expected{d, c, b, a};
    EXPECT_EQ(SpritesDrawn(rig.Draw()), expected);
}

TEST(RenderSystem, UnknownSortingLayerDrawsInDefaultAndIsLoggedOnce) {
    const Sprite* sp = Square("unknownLayer");
    // Capturing starts before the rig is built, because the builder already sets the unknown name
    // and the message may come at that point.
    test::LogCapture log;
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, "A", sp)->SetSortingLayerName("NoSuchLayer");
        AddSprite(s, "B", sp)->SetSortingLayerName("NoSuchLayer");
    });
    auto* r = rig.Find("A")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(r->sortingLayerIndex(), 0);
    rig.Draw();
    int said = 0;
    // Each comparison adds 0 or 1, so this counts the lines that mention the layer. Two renderers
    // use the name, yet one line is expected.
    for (auto& l : log.Lines()) said += l.find("NoSuchLayer") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// ---- cameras ----

TEST(Camera, MainIsTheFirstEnabledTaggedCameraElseTheFirst) {
    test::SceneRig rig([&](Scene& s) {
        // The untagged camera is created first, so picking Main shows that the tag outranks
        // creation order.
        AddCamera(s, "Side", 5, false);
        AddCamera(s, "Main", 5, true);
    });
    EXPECT_EQ(&Camera::main()->gameObject(), rig.Find("Main"));
    rig.Find("Main")->SetActive(false);
    EXPECT_EQ(&Camera::main()->gameObject(), rig.Find("Side"));
    // Disabling the component must rule a camera out just as deactivating its object did above.
    // With no candidate left the result is null, so callers have to check it.
    rig.Find("Side")->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, WorldAndScreenPointsRoundTripAtEverySize) {
    struct Size {
        int w, h;
    };
    for (Size sz : {Size{1280, 720}, Size{800, 1200}, Size{333, 97}}) {
        test::SceneRig rig([&](Scene& s) { AddCamera(s, "Main Camera", 6); }, sz.w, sz.h);
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        // Moved off the origin so that a conversion which forgot the camera's position would fail.
        cam->transform().SetPosition(Vec3{3, -2, -10});
        // The camera's centre is the screen's centre; its half height spans half the screen.
        Vec3 centre = cam->WorldToScreenPoint({3, -2, 0});
        EXPECT_NEAR(centre.x, sz.w * 0.5f, 1e-3f);
        EXPECT_NEAR(centre.y, sz.h * 0.5f, 1e-3f);
        // The view reaches 6 above the centre at -2, so y = 4 is its top edge. It maps to the full
        // screen height, which means screen y grows upwards.
        EXPECT_NEAR(cam->WorldToScreenPoint({3, 4, 0}).y, static_cast<float>(sz.h), 1e-3f);
        // The z of a screen point is the depth from the camera: 0 - (-10) = 10. ScreenToWorldPoint
        // needs it to restore the world z in the round trips below.
        EXPECT_NEAR(centre.z, 10, 1e-4f);
        // The points include one far outside the view and one off the z = 0 plane: conversion must
        // neither clamp to the screen nor flatten the depth.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-7.5f, 3.25f, 0}, Vec3{100, -50, 2}}) {
            Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-3f);
        }
        EXPECT_NEAR(cam->WorldBounds().height, 12, 1e-4f);
        EXPECT_NEAR(cam->WorldBounds().width, 12 * static_cast<float>(sz.w) / sz.h, 1e-3f);
        // A zero or negative size from a tuning file must not turn every point into infinity.
        cam->orthographicSize = 0;
        EXPECT_TRUE(std::isfinite(cam->WorldToScreenPoint({1, 1, 0}).x));
        cam->orthographicSize = -3;
        EXPECT_TRUE(std::isfinite(cam->ScreenToWorldPoint({1, 1, 0}).y));
    }
}

TEST(Camera, CullingMaskAndViewBoundsLeaveThingsUndrawn) {
    const Sprite* sp = Square("cull");
    test::SceneRig rig([&](Scene& s) {
        Camera* cam = AddCamera(s);
        // Clears bit 5 and leaves the others set, so layer 5 alone is hidden. OtherLayer sits in
        // the middle of the view, where nothing but the mask can hide it.
        cam->cullingMask = ~(1u << 5);
        AddSprite(s, "Seen", sp, {0, 0, 0});
        AddSprite(s, "OtherLayer", sp, {0, 0, 0})->gameObject().SetLayer(5);
        AddSprite(s, "FarAway", sp, {500, 0, 0});
    });
    const DrawList& dl = rig.Draw();
    // Counts quads at six indices each. All three objects share one sprite, so SpritesDrawn would
    // report a single entry even if nothing were culled.
    int quads = 0;
    for (auto& c : dl.commands)
        if (c.texture == TextureKind::Sprite) quads += static_cast<int>(c.indexCount) / 6;
    EXPECT_EQ(quads, 1);
    // The camera clears its viewport first with its background colour.
    ASSERT_FALSE(dl.commands.empty());
    EXPECT_EQ(dl.commands.front().kind, DrawCmd::Kind::Clear);
}

TEST(Camera, SpritesAreSizedByOrthographicSize) {
    const Sprite* sp = Square("sized");
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s, "Main Camera", 5);  // 720 px for 10 m: 72 px per metre
        AddSprite(s, "Box", sp);
    });
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::Sprite), 72.0f * 72.0f, 1.0f);
    rig.Find("Box")->transform().SetLocalScale({2, 1, 1});
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::Sprite), 2 * 72.0f * 72.0f, 1.0f);
}

// ---- sprites' texture offset ----

TEST(SpriteRenderer, TextureOffsetWrapsIntoPiecesThatCoverTheSpriteOnce) {
    const Sprite* sp = Square("scroll");
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, "Reel", sp);
    });
    auto* r = rig.Find("Reel")->GetComponent<SpriteRenderer>();
    struct Case {
        Vec2 offset;
        int quads;
    };
    // Only the fractional part of an offset matters: 12.4 acts as 0.4, and (-1, 2) as no offset at
    // all. A fraction on one axis cuts the sprite in two, and fractions on both cut it into 2 * 2
    // = 4 pieces.
    for (Case c : {Case{{0, 0}, 1}, Case{{0.25f, 0}, 2}, Case{{0, 12.4f}, 2}, Case{{0.3f, 0.6f}, 4},
                   Case{{-1, 2}, 1}}) {
        r->SetTextureOffset(c.offset);
        const DrawList& dl = rig.Draw();
        int quads = 0;
        for (auto& cmd : dl.commands)
            if (cmd.texture == TextureKind::Sprite) quads += static_cast<int>(cmd.indexCount) / 6;
        EXPECT_EQ(quads, c.quads) << c.offset.x << "," << c.offset.y;
        // However many pieces there are, they add up to the original 72 by 72 pixels, so none is
        // lost or drawn over another.
        EXPECT_NEAR(dl.TotalArea(TextureKind::Sprite), 72.0f * 72.0f, 1.0f);
        // The wrap is made by cutting the geometry, so texture coordinates stay within 0 to 1 and
        // do not rely on a repeating texture. The margin allows for rounding.
        for (auto& v : dl.vertices) {
            EXPECT_GE(v.uv.x, -1e-4f);
            EXPECT_LE(v.uv.x, 1 + 1e-4f);
            EXPECT_GE(v.uv.y, -1e-4f);
            EXPECT_LE(v.uv.y, 1 + 1e-4f);
        }
    }
}

TEST(SpriteRenderer, ShineFloatsAddAnAdditiveBandInsideTheSprite) {
    const Sprite* sp = Square("shiny");
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, "Gem", sp);
    });
    auto* r = rig.Find("Gem")->GetComponent<SpriteRenderer>();
    // Draws afresh on every call, so each result reflects the floats set just before it.
    auto additive = [&] {
        float a = 0;
        const DrawList& dl = rig.Draw();
        for (auto& c : dl.commands)
            if (c.blend == BlendMode::Add) a += dl.TriangleArea(c);
        return a;
    };
    EXPECT_EQ(additive(), 0);
    r->SetFloat("_Width", 0.2f);
    r->SetFloat("_TimeController", 0.5f);
    float mid = additive();
    EXPECT_GT(mid, 0);
    // The bound is half the sprite's area, 2592 square pixels: a band of width 0.2 must not light
    // up the whole sprite.
    EXPECT_LT(mid, 72.0f * 72.0f * 0.5f);
    r->SetFloat("_TimeController", 0.0f);  // the band waits outside the sprite
    EXPECT_EQ(additive(), 0);
}

// ---- lines ----

TEST(LineRenderer, PositionsOutOfRangeAreRefusedAndLocalSpaceFollowsTheObject) {
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        GameObject* g = s.CreateObject("Beam");
        auto* line = g->AddComponent<LineRenderer>();
        line->SetPositionCount(2);
        line->SetPosition(0, {-1, 0, 0});
        line->SetPosition(1, {1, 0, 0});
        line->SetWidth(0.5f, 0.5f);
    });
    auto* line = rig.Find("Beam")->GetComponent<LineRenderer>();
    test::LogCapture log;
    line->SetPosition(2, {9, 9, 0});
    line->SetPosition(-1, {9, 9, 0});
    EXPECT_TRUE(log.Contains("index 2"));
    EXPECT_EQ(line->positionCount(), 2);
    // Reading out of range gives a zero vector, whereas writing out of range is logged and changes
    // nothing.
    EXPECT_EQ(line->GetPosition(5), Vec3{});
    // 2 m by 0.5 m at 72 px per metre.
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::None), 2 * 72 * 0.5f * 72, 2.0f);

    line->useWorldSpace = false;
    rig.Find("Beam")->transform().SetLocalScale({2, 1, 1});
    // In local space the object's scale stretches the points from -1..1 to -2..2, which is 4 wide.
    // The line's own width is not scaled and adds 0.25 at each end.
    EXPECT_NEAR(line->WorldBounds().width, 4 + 0.5f, 1e-3f);
    line->SetPositionCount(1);  // a single point draws nothing
    EXPECT_NEAR(rig.Draw().TotalArea(TextureKind::None), 0, 1e-3f);
}

TEST(LineRenderer, ThreePointsMakeOneUnbrokenStrip) {
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        auto* line = s.CreateObject("Bent")->AddComponent<LineRenderer>();
        line->SetPositions({{-2, 0, 0}, {0, 0, 0}, {0, 2, 0}});
        line->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
    });
    const DrawList& dl = rig.Draw();
    // Two segments, two triangles each, sharing the bend's vertices.
    int tris = 0;
    for (auto& c : dl.commands)
        if (c.kind == DrawCmd::Kind::Triangles) tris += static_cast<int>(c.indexCount) / 3;
    EXPECT_EQ(tris, 4);
    // The line is the only geometry in the scene and its vertices run from the first point to the
    // last, so the ends of the list carry the start and end colours, as bytes from 0 to 255.
    EXPECT_EQ(dl.vertices.front().r, 255);
    EXPECT_EQ(dl.vertices.back().b, 255);
}

// ---- particles ----

TEST(ParticleSystem, PoolIsFixedAndBurstsClampToIt) {
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        auto* ps = s.CreateObject("Sparks")->AddComponent<ParticleSystem>();
        ps->maxParticles = 20;
        // With no steady emission and no automatic start, Emit is the only source of particles and
        // the counts below are exact.
        ps->emissionRate = 0;
        ps->playOnAwake = false;
        ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;
        ps->trailColor = {1, 1, 0, 1};
    });
    auto* ps = rig.Find("Sparks")->GetComponent<ParticleSystem>();
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 20);
    const ParticleSystem::Particle* pool = ps->particles();
    // Ten frames of 0.02 s make 0.2 s, still inside the 0.5 s lifetime. The twenty further down
    // bring the total to 0.6 s, when all have expired.
    rig.Frames(10);
    EXPECT_EQ(ps->particles(), pool);  // no reallocation while running
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_FALSE(rig.Draw().commands.empty());
    rig.Frames(20);  // past their half-second lifetime
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, EmissionRunsInScaledTimeUnlessUnscaled) {
    test::SceneRig rig([&](Scene& s) {
        for (const char* name : {"Scaled", "Unscaled"}) {
            auto* ps = s.CreateObject(name)->AddComponent<ParticleSystem>();
            ps->emissionRate = 50;  // one a frame
            // Ten seconds outlasts the whole test, so no particle expires and the count equals the
            // number emitted.
            ps->startLifetimeMin = ps->startLifetimeMax = 10;
            // The conversion to std::string makes this compare the text; two char pointers would
            // be compared by address.
            ps->useUnscaledTime = std::string(name) == "Unscaled";
        }
    });
    rig.Frames(1);  // Start plays them
    Time::SetTimeScale(0);
    rig.Frames(10);
    auto* scaled = rig.Find("Scaled")->GetComponent<ParticleSystem>();
    auto* unscaled = rig.Find("Unscaled")->GetComponent<ParticleSystem>();
    // Allows for the one particle that the frame before the freeze may have emitted; the ten
    // frozen frames must add none.
    EXPECT_LE(scaled->particleCount(), 1);
    EXPECT_GE(unscaled->particleCount(), 9);
    // The time scale is static, so it is put back for later tests. It must also be running here,
    // or the five frames after Stop would prove nothing about emission having ended.
    Time::SetTimeScale(1);
    scaled->Stop(true);
    EXPECT_FALSE(scaled->isPlaying());
    EXPECT_EQ(scaled->particleCount(), 0);
    rig.Frames(5);
    EXPECT_EQ(scaled->particleCount(), 0);
}

// ---- animators ----

namespace {
// Builds a looping Idle and a one-shot Hit. The trigger "hit" leads from Idle to Hit, and reaching
// the end of Hit leads back. An empty curve path moves the animator's own object, while "Arm"
// names a child. The event callback keeps the raw pointer, so the counter must outlive every
// animator that uses the controller.
std::shared_ptr<AnimatorController> Controller(int* events = nullptr) {
    auto ctl = std::make_shared<AnimatorController>();
    AnimationClip idle;
    idle.name = "Idle";
    idle.length = 1;
    idle.loop = true;
    idle.curves.push_back({"", AnimProperty::PositionY, {{0, 0}, {0.5f, 1}, {1, 0}}, nullptr});
    if (events) idle.events.push_back({0.25f, [events](Animator&) { ++*events; }});
    ctl->AddState(idle);
    AnimationClip hit;
    hit.name = "Hit";
    hit.length = 0.2f;
    hit.loop = false;
    hit.curves.push_back({"Arm", AnimProperty::Rotation, {{0, 0}, {0.2f, 90}}, nullptr});
    ctl->AddState(hit);
    ctl->AddTransition({.from = "Idle", .to = "Hit", .trigger = "hit"});
    ctl->AddTransition({.from = "Hit", .to = "Idle", .atEnd = true});
    return ctl;
}
}  // namespace

TEST(Animator, TriggersAndEndOfStateTransitionsMoveBetweenStates) {
    auto ctl = Controller();
    test::SceneRig rig([&](Scene& s) {
        GameObject* g = s.CreateObject("Fighter");
        // Parented to the fighter under the exact name that Hit's curve uses as its path.
        s.CreateObject("Arm", &g->transform());
        g->AddComponent<Animator>()->controller = ctl;
    });
    auto* a = rig.Find("Fighter")->GetComponent<Animator>();
    rig.Frames(25);  // half a second into Idle: the curve's peak
    EXPECT_EQ(a->currentStateName(), "Idle");
    // The curve climbs 1 in half a second, or 0.04 a frame, so the tolerance forgives being one
    // frame off.
    EXPECT_NEAR(rig.Find("Fighter")->transform().localPosition().y, 1, 0.05f);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 0.03f);
    a->SetTrigger("hit");
    rig.Frames(1);
    EXPECT_EQ(a->currentStateName(), "Hit");
    EXPECT_FALSE(a->GetBool("hit"));  // the trigger was used up
    rig.Frames(5);                    // 0.1 s into the 0.2 s clip
    // Halfway through the clip the arm is at half of 90 degrees. One frame turns it by 9, hence
    // the tolerance of 10.
    EXPECT_NEAR(rig.Find("Fighter/Arm")->transform().localRotation(), 45, 10);
    rig.Frames(10);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // Idle has no curve for the arm, so nothing moves it back after Hit.
    EXPECT_NEAR(rig.Find("Fighter/Arm")->transform().localRotation(), 90, 1e-3f);  // held at its end
}

TEST(Animator, UnknownStatesAreRefusedAndLoggedOnce) {
    auto ctl = Controller();
    test::SceneRig rig(
        [&](Scene& s) { s.CreateObject("Fighter")->AddComponent<Animator>()->controller = ctl; });
    auto* a = rig.Find("Fighter")->GetComponent<Animator>();
    // Lets the animator enter Idle before capturing begins, so that the single line counted below
    // can only come from the two Play calls.
    rig.Frames(1);
    test::LogCapture log;
    a->Play("Dance");
    a->Play("Dance");
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Animator, EventsFireOncePerPassAndUnscaledModeRunsWhileFrozen) {
    int events = 0;
    auto ctl = Controller(&events);
    test::SceneRig rig([&](Scene& s) {
        s.CreateObject("Scaled")->AddComponent<Animator>()->controller = ctl;
        auto* u = s.CreateObject("Unscaled")->AddComponent<Animator>();
        u->controller = ctl;
        u->updateMode = Animator::UpdateMode::UnscaledTime;
    });
    rig.Frames(150);  // three passes of a one-second loop, for both animators
    // The event sits at 0.25 s of a one-second loop, so in 3 s it fires at 0.25, 1.25 and 2.25:
    // three times for each of two animators. Sharing a controller must not share playback time.
    EXPECT_EQ(events, 6);
    Time::SetTimeScale(0);
    auto* scaled = rig.Find("Scaled")->GetComponent<Animator>();
    auto* unscaled = rig.Find("Unscaled")->GetComponent<Animator>();
    float s0 = scaled->normalizedTime(), u0 = unscaled->normalizedTime();
    rig.Frames(10);
    EXPECT_FLOAT_EQ(scaled->normalizedTime(), s0);
    // Ten frames of 0.02 s are 0.2 s, a fifth of the one-second clip.
    EXPECT_NEAR(unscaled->normalizedTime() - u0, 0.2f, 1e-3f);
    Time::SetTimeScale(1);
}

TEST(Animator, ProceduralStatesAndCrossFadesBlend) {
    test::SceneRig rig([&](Scene& s) {
        GameObject* g = s.CreateObject("Menu Fighter");
        auto* a = g->AddComponent<Animator>();
        // States can be added straight to an animator that was given no controller. The callback
        // sets the scale from t, so after 0.2 s the x scale is about 1.2.
        a->AddState(AnimationClip::Procedural("Idle/Idle", 1, true, [](Animator& an, float t) {
            an.transform().SetLocalScale({1 + t, 1, 1});
        }));
        AnimationClip up;
        up.name = "Up";
        // A single key makes a constant curve: x is 10 at any time, so the position during the
        // fade shows the blend weight directly.
        up.curves.push_back({"", AnimProperty::PositionX, {{0, 10}}, nullptr});
        a->AddState(up);
    });
    auto* a = rig.Find("Menu Fighter")->GetComponent<Animator>();
    rig.Frames(10);
    EXPECT_EQ(a->currentStateName(), "Idle/Idle");
    EXPECT_NEAR(a->transform().localScale().x, 1.2f, 0.03f);
    a->CrossFade("Up", 0.4f);
    EXPECT_TRUE(a->IsInTransition());
    // The fade lasts 0.4 s, or 20 frames, so ten frames give a weight near 0.5 and x near 5. One
    // frame is worth 0.5, well within the tolerance. The fifteen that follow run past the end of
    // the fade.
    rig.Frames(10);  // halfway through the fade
    EXPECT_NEAR(a->transform().localPosition().x, 5, 1.5f);
    rig.Frames(15);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(a->transform().localPosition().x, 10, 1e-3f);
}

// ---- stick figures ----

TEST(StickFigure, SkinsByNameAndNamedPosesDrawDistinctFigures) {
    StickSkin venom;
    venom.body = {0.05f, 0.05f, 0.05f, 1};
    venom.accessory = Accessory::Horns;
    StickSkins::Register("Char/char_venom", venom);
    test::SceneRig rig([&](Scene& s) {
        AddCamera(s);
        auto* f = s.CreateObject("Figure")->AddComponent<StickFigure>();
        f->SetSkin("Char/char_venom");
        f->SetAnimation("run");
    });
    auto* f = rig.Find("Figure")->GetComponent<StickFigure>();
    EXPECT_EQ(f->skin().accessory, Accessory::Horns);
    // Unknown skins are stable colours from the name, different for different names.
    EXPECT_EQ(StickSkins::Find("Char_03").body, StickSkins::Find("Char_03").body);
    EXPECT_FALSE(StickSkins::Find("Char_03").body == StickSkins::Find("Char_04").body);

    // Held by value, so it stays as it was while the figure moves on and the two poses can be
    // compared.
    StickPose a = f->CurrentPose();
    rig.Frames(7);
    StickPose b = f->CurrentPose();
    EXPECT_GT(Vec2::Distance(a.joints[StickPose::FootR], b.joints[StickPose::FootR]), 0.02f);
    EXPECT_FALSE(rig.Draw().commands.empty());

    // Besides changing the pose this ends the run animation: the hand must be in the same place
    // five frames later.
    f->SetToSetupPose();
    StickPose s1 = f->CurrentPose();
    rig.Frames(5);
    EXPECT_EQ(s1.joints[StickPose::HandR], f->CurrentPose().joints[StickPose::HandR]);

    // Differently written animation names map to one lower-case pose name. A name that matches
    // nothing gives null, so callers must check before using the result as text.
    EXPECT_STREQ(StickPose::Canonical("Idle/Idle"), "idle");
    EXPECT_STREQ(StickPose::Canonical("Win_Dance"), "win");
    EXPECT_EQ(StickPose::Canonical("zzz"), nullptr);
    // Feet stand on the ground in the set-up pose.
    StickPose setup = StickPose::Of("setup", 0);
    EXPECT_NEAR(setup.joints[StickPose::FootL].y, 0, 0.02f);
}
