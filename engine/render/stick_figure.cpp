/*
 * Draws animated stick figures without any stored art: a skin gives colours and head details, and
 * a pose is computed from an animation name and a time. A figure's setters choose the skin and
 * animation, Advance moves its clock, and Emit rebuilds the pose from that clock, combines the
 * view, world and size maps, and passes everything to EmitStickFigure. Poses are angle sets turned
 * into joint positions in figure units, feet near y = 0 and y up. Skins and already logged
 * messages are shared by all figures through function-local statics.
 */
#include "engine/render/stick_figure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"

namespace engine {

// ---- skins ----

namespace {
// The table is built on the first call, so a skin registered during another file's static
// initialisation still finds it constructed.
std::unordered_map<std::string, StickSkin>& SkinTable() {
    static std::unordered_map<std::string, StickSkin> t;
    return t;
}

// The whole message is the key, so each different name is logged once per run however often it is
// asked for.
void WarnOnce(const std::string& msg) {
    static std::unordered_set<std::string> said;
    if (said.insert(msg).second) log::Info(msg);
}

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;  // FNV-1a: the same name gives the same figure in every run
    // Reading bytes as unsigned keeps non-ASCII characters from being sign-extended, which would
    // make the hash depend on the platform's char type.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Hue is a fraction of a full turn and wraps, so 1.25 equals 0.25. The turn has six sectors: h =
// 0.5 with s = v = 1 gives i = 3 and f = 0, hence (0, 1, 1), cyan.
Color FromHsv(float h, float s, float v) {
    h = h - std::floor(h);
    float i = std::floor(h * 6), f = h * 6 - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // The modulo matters when rounding leaves h at exactly 1, as a tiny negative hue can: i is
    // then 6 and must act as sector 0.
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Scales the colour but not its alpha. A factor above 1 brightens and may push channels past 1, so
// such callers clamp the result.
Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

void StickSkins::Register(const std::string& name, StickSkin skin) {
    // Registering a name again replaces the entry, but copies that Find has already returned keep
    // the old look.
    SkinTable()[name] = skin;
}
bool StickSkins::Has(const std::string& name) {
    return SkinTable().count(name) > 0;
}

StickSkin StickSkins::Find(const std::string& name) {
    auto& t = SkinTable();
    if (auto it = t.find(name); it != t.end()) return it->second;
    if (!name.empty()) WarnOnce("stick figure: no skin \"" + name + "\", colours made from the name");
    // A made-up skin is not stored, so a later Register under the same name takes over at the next
    // Find. Different bits of the hash drive each trait, so changing a shift or modulus changes
    // the look of every unregistered name.
    uint32_t h = Hash(name);
    StickSkin s;
    float hue = static_cast<float>(h % 360) / 360.0f;
    // The brightness lies between 0.55 and 0.84 in steps of 0.01.
    s.body = FromHsv(hue, 0.55f, 0.55f + static_cast<float>((h >> 9) % 30) / 100.0f);
    s.head = Darker(s.body, 1.1f);
    s.head.r = std::min(s.head.r, 1.0f);
    s.head.g = std::min(s.head.g, 1.0f);
    s.head.b = std::min(s.head.b, 1.0f);
    // Half a turn from the body hue gives the complementary colour, so belts and accessories stand
    // out.
    s.accent = FromHsv(hue + 0.5f, 0.8f, 0.95f);
    // About one name in five gets a square head.
    s.headShape = (h >> 13) % 5 == 0 ? HeadShape::Square : HeadShape::Circle;
    // The modulo must match the number of accessories, the eight that EmitStickFigure handles.
    s.accessory = static_cast<Accessory>((h >> 16) % 8);
    return s;
}

// ---- poses ----

namespace {
// Angles in degrees from straight down; positive swings forward (towards +x).
struct Angles {
    // The defaults are the setup pose, and each pose overrides just what it needs. B angles drive
    // the L joints, drawn behind the torso, and F angles the R joints, drawn in front. Knee and
    // elbow values are bends relative to the thigh or upper arm, not absolute directions.
    float hipX = 0, hipY = 0;  // offsets of the hip, figure units
    float lean = 0;            // torso, from vertical, forward positive
    float headTilt = 0;
    float thighB = -4, kneeB = 4, thighF = 4, kneeF = 4;
    float armB = -10, elbowB = 10, armF = 10, elbowF = 10;
};

constexpr float kHipHeight = 0.48f, kTorso = 0.30f, kNeckToHead = 0.13f;
constexpr float kThigh = 0.25f, kShin = 0.24f, kUpperArm = 0.16f, kForearm = 0.15f;

// 0 gives (0, -1), straight down, and 90 gives (1, 0).
Vec2 Dir(float deg) {
    float r = deg * kDeg2Rad;
    return {std::sin(r), -std::cos(r)};
}

// Places each joint from its parent, so the order runs from the hip outwards. The arms add the
// lean and therefore turn with the torso, while the legs leave it out and stay put when the torso
// tilts.
StickPose Build(const Angles& a) {
    StickPose p;
    auto& j = p.joints;
    j[StickPose::Hip] = {a.hipX, kHipHeight + a.hipY};
    Vec2 up = -Dir(a.lean);  // torso direction
    j[StickPose::Neck] = j[StickPose::Hip] + up * kTorso;
    j[StickPose::Head] = j[StickPose::Neck] + (-Dir(a.lean + a.headTilt)) * kNeckToHead;
    // Both arms start from one point just below the neck, since the figure is seen from the side.
    Vec2 shoulder = j[StickPose::Neck] - up * 0.03f;
    j[StickPose::ShoulderL] = shoulder;
    j[StickPose::ShoulderR] = shoulder;
    j[StickPose::ElbowL] = shoulder + Dir(a.armB + a.lean) * kUpperArm;
    j[StickPose::HandL] = j[StickPose::ElbowL] + Dir(a.armB + a.elbowB + a.lean) * kForearm;
    j[StickPose::ElbowR] = shoulder + Dir(a.armF + a.lean) * kUpperArm;
    j[StickPose::HandR] = j[StickPose::ElbowR] + Dir(a.armF + a.elbowF + a.lean) * kForearm;
    j[StickPose::KneeL] = j[StickPose::Hip] + Dir(a.thighB) * kThigh;
    // The knee bend is subtracted and the elbow bend added, so positive knees fold the shin back
    // while positive elbows fold the forearm forward.
    j[StickPose::FootL] = j[StickPose::KneeL] + Dir(a.thighB - a.kneeB) * kShin;
    j[StickPose::KneeR] = j[StickPose::Hip] + Dir(a.thighF) * kThigh;
    j[StickPose::FootR] = j[StickPose::KneeR] + Dir(a.thighF - a.kneeF) * kShin;
    p.lean = a.lean;
    return p;
}

// Each name here needs its own branch in Of, except that setup uses the default angles. A name
// without a branch would silently draw as setup.
const char* const kPoses[] = {"setup", "idle",   "walk", "run",   "jump", "fall", "win",
                              "lose",  "attack", "hit",  "dance", "sit",  "hold"};

std::string Lower(const std::string& s) {
    std::string o = s;
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}
}  // namespace

// Returns a string literal that outlives the call, or null when nothing matches. Exact names win
// first; after that the tests look for words anywhere in the name, and the first hit decides.
const char* StickPose::Canonical(const std::string& name) {
    std::string n = Lower(name);
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    for (const char* p : kPoses)
        if (n == p) return p;
    // The order of these tests is part of the behaviour: "run_attack" becomes run, "shoot_gun"
    // becomes attack rather than hold, and "sit_idle" becomes sit. Moving a line changes which
    // pose such mixed names get.
    if (has("setup")) return "setup";
    if (has("run") || has("dash")) return "run";
    if (has("walk")) return "walk";
    if (has("jump")) return "jump";
    if (has("fall")) return "fall";
    if (has("win") || has("victory") || has("celebrat") || has("happy")) return "win";
    if (has("lose") || has("defeat") || has("dead") || has("die") || has("sad")) return "lose";
    if (has("attack") || has("punch") || has("kick") || has("slash") || has("shoot") || has("fire"))
        return "attack";
    if (has("hurt") || has("hit") || has("damage")) return "hit";
    if (has("dance")) return "dance";
    if (has("sit")) return "sit";
    if (has("hold") || has("weapon") || has("gun") || has("sword") || has("aim")) return "hold";
    if (has("idle") || has("stand")) return "idle";
    return nullptr;
}

bool StickPose::IsKnown(const std::string& name) {
    return Canonical(name) != nullptr;
}

// Depends only on the name and the time in seconds, so the same inputs give the same pose and no
// state is kept between frames. Unknown names play as idle.
StickPose StickPose::Of(const std::string& name, float t) {
    const char* c = Canonical(name);
    std::string pose = c ? c : "idle";
    Angles a;
    const float tau = 2 * kPi;
    if (pose == "setup") {
        // The defaults.
    } else if (pose == "idle" || pose == "hold") {
        // One breath takes 2.2 seconds, and the hip sinks by at most 0.012. Hold shares this
        // motion and then overrides the arms.
        float b = std::sin(tau * t / 2.2f);
        a.hipY = -0.006f * (1 + b);
        a.armB = -8 - 3 * b;
        a.armF = 8 + 3 * b;
        a.headTilt = 2 * b;
        if (pose == "hold") {
            a.armF = 70 + 2 * b;
            a.elbowF = 25;
            a.armB = 25;
            a.elbowB = 40;
        }
    } else if (pose == "walk" || pose == "run") {
        bool run = pose == "run";
        // Walking makes 1.6 full strides a second and running 2.6.
        float ph = tau * t * (run ? 2.6f : 1.6f);
        float sw = std::sin(ph);
        float amp = run ? 45.0f : 25.0f;
        a.thighF = amp * sw;
        a.thighB = -amp * sw;
        // The extra bend applies only while that leg swings back, lifting the foot. Running at sw
        // = -1, the right thigh is at -45 with its knee at 70 + 15 = 85, while the left thigh is
        // at 45 with its knee at 15.
        a.kneeF = (run ? 70.0f : 25.0f) * std::max(0.0f, -sw) + (run ? 15.0f : 5.0f);
        a.kneeB = (run ? 70.0f : 25.0f) * std::max(0.0f, sw) + (run ? 15.0f : 5.0f);
        // Each arm swings against the leg on its own side.
        a.armF = -(run ? 50.0f : 20.0f) * sw;
        a.armB = (run ? 50.0f : 20.0f) * sw;
        a.elbowF = a.elbowB = run ? 80.0f : 15.0f;
        a.lean = run ? 12.0f : 3.0f;
        // The absolute cosine peaks twice per stride, so the hip is highest each time the legs
        // pass each other and lowest at full spread.
        a.hipY = (run ? 0.025f : 0.01f) * std::fabs(std::cos(ph)) - (run ? 0.03f : 0.01f);
    } else if (pose == "jump") {
        float b = std::sin(tau * t * 0.8f);
        a.hipY = 0.08f + 0.03f * b;
        a.thighF = 60;
        a.kneeF = 95;
        a.thighB = 35;
        a.kneeB = 80;
        a.armF = 155;
        a.armB = 165;
        a.elbowF = a.elbowB = 10;
    } else if (pose == "fall") {
        float f = std::sin(tau * t * 3);
        a.hipY = 0.05f;
        a.armF = 130 + 20 * f;
        a.armB = -130 + 20 * f;
        a.thighF = 25;
        a.thighB = -20;
        a.kneeF = a.kneeB = 25;
        a.lean = -5;
    } else if (pose == "win") {
        // The absolute sine gives 2.8 hops a second, one for each arm wave. Knees and front thigh
        // bend most when hop is 0, as if landing and pushing off.
        float hop = std::fabs(std::sin(tau * t * 1.4f));
        float wave = std::sin(tau * t * 2.8f);
        a.hipY = 0.05f * hop;
        a.armF = 150 + 12 * wave;
        a.armB = -150 - 12 * wave;
        a.elbowF = a.elbowB = -5;
        a.kneeF = a.kneeB = 10 + 20 * (1 - hop);
        a.thighF = 8 + 10 * (1 - hop);
        a.headTilt = -8;
    } else if (pose == "lose") {
        float b = std::sin(tau * t / 3.0f);
        a.lean = 25 + 2 * b;
        a.headTilt = 25;
        a.hipY = -0.04f;
        a.armF = 5;
        a.armB = 0;
        a.elbowF = a.elbowB = 5;
        a.thighF = 15;
        a.thighB = -5;
        a.kneeF = 30;
        a.kneeB = 20;
    } else if (pose == "attack") {
        // One blow takes 0.6 seconds: strike climbs from 0 to 1 in the first 0.15 and falls back
        // over the other 0.45. At t = 0.075 it is 0.5, which puts the arm at 57.5 and the elbow at
        // 50.
        float ph = std::fmod(t, 0.6f) / 0.6f;
        float strike = ph < 0.25f ? ph / 0.25f : std::max(0.0f, 1 - (ph - 0.25f) / 0.75f);
        a.armF = Lerp(20, 95, strike);
        a.elbowF = Lerp(100, 0, strike);
        a.armB = -35;
        a.elbowB = 70;
        a.thighF = 25;
        a.thighB = -25;
        a.kneeF = 20;
        a.kneeB = 10;
        a.lean = 8 + 6 * strike;
        a.hipY = -0.03f;
    } else if (pose == "hit") {
        float s = std::sin(tau * t * 2);
        a.lean = -20 + 4 * s;
        a.headTilt = -15;
        a.armF = 120;
        a.armB = -100;
        a.elbowF = a.elbowB = 20;
        a.thighF = 20;
        a.thighB = -10;
        a.kneeF = 30;
    } else if (pose == "dance") {
        float beat = std::sin(tau * t * 1.2f);
        // True for the first half of each beat cycle, the same half in which the sine moves the
        // hip towards +x. Arms and legs switch sides at once, without blending.
        bool swap = std::fmod(t * 1.2f, 1.0f) < 0.5f;
        a.hipX = 0.05f * beat;
        a.lean = -6 * beat;
        a.armF = swap ? 150.0f : 40.0f;
        a.armB = swap ? -40.0f : -150.0f;
        a.elbowF = a.elbowB = 30;
        a.thighF = swap ? 35.0f : 5.0f;
        a.kneeF = swap ? 70.0f : 5.0f;
        a.thighB = swap ? -5.0f : -35.0f;
        a.kneeB = swap ? 5.0f : 60.0f;
    } else if (pose == "sit") {
        // The hip drops to 0.26 and the thighs lie level. The shins then point straight down (90 -
        // 90 = 0) and the feet end at 0.26 - 0.24 = 0.02.
        a.hipY = -0.22f;
        a.thighF = a.thighB = 90;
        a.kneeF = a.kneeB = 90;
        a.armF = 35;
        a.armB = 20;
        a.elbowF = a.elbowB = 40;
        a.lean = -5;
    }
    StickPose p = Build(a);
    return p;
}

// ---- drawing ----

void EmitStickFigure(DrawList& out, const StickPose& pose, const StickSkin& skin, Color tint,
                     const Affine2& m, float pixelHeight) {
    if (pixelHeight < 2 || tint.a <= 0) return;
    out.SetTexture(TextureKind::None);
    const auto& j = pose.joints;
    // The floor of 1.5 pixels keeps limbs visible on small figures.
    float w = std::max(1.5f, skin.limbWidth * pixelHeight);
    // The far arm and leg use the darker tone, which tells them apart from the near ones in a flat
    // drawing.
    Color body = Mul(skin.body, tint), back = Darker(body, 0.72f), head = Mul(skin.head, tint),
          accent = Mul(skin.accent, tint);
    // Which way is forward on screen: a mirrored map draws the figure facing left.
    float headR = pose.headRadius * pixelHeight;
    auto P = [&](Vec2 v) { return m.Apply(v); };
    // Subtracting the mapped origin removes the translation and leaves only direction. Head parts
    // are built from these unit vectors and a pixel radius, so they follow rotation and mirroring.
    Vec2 fwd = (m.Apply({1, 0}) - m.Apply({0, 0})).Normalized();
    Vec2 upPx = (m.Apply({0, 1}) - m.Apply({0, 0})).Normalized();
    auto limb = [&](StickPose::Joint a, StickPose::Joint b, StickPose::Joint c, Color col, float width) {
        Vec2 pts[3] = {P(j[a]), P(j[b]), P(j[c])};
        out.AddPolyline(pts, 3, width, col);
        // Discs at the joints round off the ends and fill the notch at the bend.
        out.AddCircle(pts[0], width * 0.5f, col, 8);
        out.AddCircle(pts[1], width * 0.5f, col, 8);
        out.AddCircle(pts[2], width * 0.5f, col, 8);
    };
    Vec2 headC = P(j[StickPose::Head]);
    auto drawHead = [&](Color col, float grow) {
        float r = headR + grow;
        switch (skin.headShape) {
            case HeadShape::Circle:
                out.AddCircle(headC, r, col);
                break;
            case HeadShape::Square: {
                Vec2 a = upPx * r, b = fwd * r;
                Vec2 q[4] = {headC - a - b, headC - a + b, headC + a + b, headC + a - b};
                out.AddConvex(q, 4, col);
                break;
            }
            case HeadShape::Triangle: {
                Vec2 q[3] = {headC + upPx * (r * 1.25f), headC - upPx * (r * 0.9f) + fwd * (r * 1.1f),
                             headC - upPx * (r * 0.9f) - fwd * (r * 1.1f)};
                out.AddConvex(q, 3, col);
                break;
            }
        }
    };

    // A cape hangs behind everything.
    if (skin.accessory == Accessory::Cape) {
        // These offsets are in figure units and pass through the map, so the cape trails towards
        // -x and changes side when the figure is mirrored.
        Vec2 neck = j[StickPose::Neck], hip = j[StickPose::Hip];
        Vec2 q[4] = {P(neck + Vec2{0.02f, 0}), P(neck + Vec2{-0.06f, -0.01f}), P(hip + Vec2{-0.2f, -0.06f}),
                     P(hip + Vec2{-0.02f, -0.04f})};
        out.AddConvex(q, 4, Darker(accent, 0.85f));
    }
    // The whole rim is drawn before any coloured limb, so the fills cover its inner parts and only
    // a border round the silhouette remains. Mixing the two passes would leave white lines across
    // the body.
    if (skin.outline) {
        Color rim{1, 1, 1, tint.a};
        limb(StickPose::ShoulderL, StickPose::ElbowL, StickPose::HandL, rim, w + 3);
        limb(StickPose::Hip, StickPose::KneeL, StickPose::FootL, rim, w + 3);
        // The torso has two joints, so the neck is given twice to fit the three-point limb.
        limb(StickPose::Hip, StickPose::Neck, StickPose::Neck, rim, w * 1.3f + 3);
        limb(StickPose::Hip, StickPose::KneeR, StickPose::FootR, rim, w + 3);
        limb(StickPose::ShoulderR, StickPose::ElbowR, StickPose::HandR, rim, w + 3);
        // Growing the radius by 1.5 matches the limbs, whose extra width of 3 shows as 1.5 on each
        // side.
        drawHead(rim, 1.5f);
    }
    // Drawing order stands in for depth: far limbs, torso, belt, near limbs, then the head.
    limb(StickPose::ShoulderL, StickPose::ElbowL, StickPose::HandL, back, w);
    limb(StickPose::Hip, StickPose::KneeL, StickPose::FootL, back, w);
    limb(StickPose::Hip, StickPose::Neck, StickPose::Neck, body, w * 1.3f);
    // Belt: a short accent band across the hip.
    {
        Vec2 hip = j[StickPose::Hip];
        Vec2 pts[2] = {P(hip + Vec2{-0.045f, 0.035f}), P(hip + Vec2{0.045f, 0.035f})};
        out.AddPolyline(pts, 2, w * 0.6f, accent);
    }
    limb(StickPose::Hip, StickPose::KneeR, StickPose::FootR, body, w);
    limb(StickPose::ShoulderR, StickPose::ElbowR, StickPose::HandR, body, w);
    drawHead(head, 0);

    // Face: an eye towards the front, so the facing reads at a glance.
    Vec2 eye = headC + fwd * (headR * 0.45f) + upPx * (headR * 0.15f);
    // Minimum sizes keep the eye and pupil from vanishing on tiny heads.
    out.AddCircle(eye, std::max(1.0f, headR * 0.22f), Color{1, 1, 1, tint.a}, 8);
    out.AddCircle(eye + fwd * (headR * 0.07f), std::max(0.6f, headR * 0.1f),
                  Color{0.05f, 0.05f, 0.05f, tint.a}, 6);

    // Works in head radii from the head centre: (1, 0) is the front edge and (0, 1) the top. With
    // a radius of 10 pixels, (0.7, 1.6) lies 7 forward and 16 up.
    auto onHead = [&](float fx, float fy) { return headC + fwd * (headR * fx) + upPx * (headR * fy); };
    switch (skin.accessory) {
        case Accessory::None:
        case Accessory::Cape:
            break;
        case Accessory::Hat: {
            Vec2 brim[2] = {onHead(-1.35f, 0.75f), onHead(1.35f, 0.75f)};
            out.AddPolyline(brim, 2, std::max(2.0f, headR * 0.25f), accent);
            Vec2 crown[4] = {onHead(-0.8f, 0.75f), onHead(0.8f, 0.75f), onHead(0.7f, 1.6f),
                             onHead(-0.7f, 1.6f)};
            out.AddConvex(crown, 4, accent);
            break;
        }
        case Accessory::Horns: {
            Vec2 h1[3] = {onHead(-0.75f, 0.55f), onHead(-0.25f, 0.85f), onHead(-0.75f, 1.6f)};
            Vec2 h2[3] = {onHead(0.25f, 0.85f), onHead(0.75f, 0.55f), onHead(0.75f, 1.6f)};
            out.AddConvex(h1, 3, accent);
            out.AddConvex(h2, 3, accent);
            break;
        }
        case Accessory::Hair: {
            Vec2 spikes[3][3] = {{onHead(-1.0f, 0.1f), onHead(-0.3f, 0.9f), onHead(-1.5f, 0.9f)},
                                 {onHead(-0.6f, 0.7f), onHead(0.2f, 1.0f), onHead(-0.4f, 1.6f)},
                                 {onHead(-0.1f, 0.95f), onHead(0.7f, 0.75f), onHead(0.5f, 1.5f)}};
            for (auto& s : spikes) out.AddConvex(s, 3, accent);
            break;
        }
        case Accessory::Mask: {
            Vec2 band[4] = {onHead(-1.0f, 0.0f), onHead(1.0f, 0.0f), onHead(1.0f, 0.4f), onHead(-1.0f, 0.4f)};
            out.AddConvex(band, 4, accent);
            // The band covers the eye drawn earlier, so the white is drawn again on top, without
            // the pupil.
            out.AddCircle(eye, std::max(1.0f, headR * 0.2f), Color{1, 1, 1, tint.a}, 8);
            break;
        }
        case Accessory::Crown: {
            Vec2 base[4] = {onHead(-0.7f, 0.7f), onHead(0.7f, 0.7f), onHead(0.7f, 1.05f),
                            onHead(-0.7f, 1.05f)};
            out.AddConvex(base, 4, accent);
            // Tips stand at -0.7, 0 and 0.7. They start at 1.0, below the band's top edge at 1.05,
            // so no gap shows between them.
            for (int k = 0; k < 3; ++k) {
                float x = -0.7f + 0.7f * static_cast<float>(k);
                Vec2 tip[3] = {onHead(x - 0.25f, 1.0f), onHead(x + 0.25f, 1.0f), onHead(x, 1.55f)};
                out.AddConvex(tip, 3, accent);
            }
            break;
        }
        case Accessory::Ears: {
            Vec2 e1[3] = {onHead(-0.85f, 0.4f), onHead(-0.2f, 0.9f), onHead(-0.8f, 1.45f)};
            Vec2 e2[3] = {onHead(0.2f, 0.9f), onHead(0.85f, 0.4f), onHead(0.8f, 1.45f)};
            // Ears take the head's colour, not the accent, so they look like part of it.
            out.AddConvex(e1, 3, head);
            out.AddConvex(e2, 3, head);
            break;
        }
    }
}

// ---- StickFigure ----

void StickFigure::SetSkin(const std::string& name) {
    skinName_ = name;
    // The skin is looked up here, not at each draw, so a skin registered afterwards appears only
    // once SetSkin is called again.
    skin_ = StickSkins::Find(name);
}

void StickFigure::SetAnimation(const std::string& name, bool loop) {
    if (!StickPose::IsKnown(name)) WarnOnce("stick figure: animation \"" + name + "\" plays as idle");
    // Asking again for the running animation keeps its clock, so this may be called every frame.
    // The comparison must come before the name is overwritten, and it uses the raw spelling: going
    // from "walk" to "Walk" restarts.
    if (name != animation_ || setup_) time_ = 0;
    animation_ = name;
    loop_ = loop;
    setup_ = false;
}

void StickFigure::SetToSetupPose() {
    // The animation name is kept, but the clock stands still until SetAnimation clears the flag,
    // and even the same name then starts from 0.
    setup_ = true;
    time_ = 0;
}

StickPose StickFigure::CurrentPose() const {
    return StickPose::Of(setup_ ? "setup" : animation_, time_);
}

void StickFigure::Advance(float scaledDt, float unscaledDt) {
    if (setup_) return;
    float dt = (useUnscaledTime ? unscaledDt : scaledDt) * timeScale;
    // Time never runs backwards: a zero or negative step, from a pause or the time scale, leaves
    // the pose as it is.
    if (dt > 0) time_ += dt;
    // A one-shot animation holds its last pose after a second.
    if (!loop_) time_ = std::min(time_, 1.0f);
}

Rect StickFigure::WorldBounds() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    // The larger scale axis sets the size on both axes. For height 2 at scale 1 the box reaches 2
    // to each side, 0.4 below the position and 2.8 above it, leaving room for raised arms and
    // jumps.
    float h = height * std::max(std::fabs(s.x), std::fabs(s.y));
    return {p.x - h, p.y - h * 0.2f, 2 * h, h * 1.6f};
}

void StickFigure::Emit(DrawList& out, const CameraView& view) const {
    // Negating x mirrors the figure about its own origin before the world transform applies, so
    // its position does not move.
    float s = flipX ? -height : height;
    Affine2 local{s, 0, 0, height, {0, 0}};
    // Applied right to left: figure units to object space, then world, then pixels.
    Affine2 m = view.Matrix() * transform().WorldMatrix() * local;
    // The root of the determinant is the geometric mean of the two axis scales. Scales of 400 and
    // 100 pixels give 200, and the absolute value is needed because mirroring makes the
    // determinant negative.
    float pixelHeight = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    EmitStickFigure(out, CurrentPose(), skin_, color, m, pixelHeight);
}

}  // namespace engine
