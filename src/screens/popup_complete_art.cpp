/*
 * Paints each emoticon face pixel by pixel from distance formulas, and launches and moves the
 * confetti. PaintEmoticon blends rim, highlight, eyes, cheeks and mouth over the face colour in
 * that order, then cuts the round outline through alpha. BuildConfetti makes the pieces once and
 * leaves the effect inactive; activating it runs OnEnable, which scatters and launches them, and
 * Update moves each piece until it drops out of view. The pieces are reused, so OnEnable must undo
 * what Update left behind.
 */
#include "screens/popup_complete_art.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

constexpr float kPi = 3.14159265f;

// How much of a pixel lies inside a shape edge that is `distanceOutside` pixels away.
float Coverage(float distanceOutside) {
    // Gives a one pixel soft edge: half a pixel or more inside is 1, exactly on the edge is 0.5,
    // half a pixel or more outside is 0.
    return std::clamp(0.5f - distanceOutside, 0.f, 1.f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Emoticons

Sprite PaintEmoticon(Mood mood) {
    const int n = 256;
    auto tex = std::make_shared<Texture>(n, n);
    const bool sad = mood == Mood::Frown || mood == Mood::Flat;
    const Color face = sad ? Color(0.55f, 0.72f, 0.98f) : Color(1.0f, 0.80f, 0.24f);
    const Color rim = sad ? Color(0.30f, 0.45f, 0.80f) : Color(0.93f, 0.55f, 0.10f);
    const Color ink(0.28f, 0.18f, 0.12f);
    const Color cheek(1.0f, 0.50f, 0.45f);
    const float c = n * 0.5f, radius = n * 0.47f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Measured at the pixel's centre, so x 0 gives -127.5 and x 255 gives 127.5, and the
            // face is symmetric.
            const float px = x + 0.5f - c, py = y + 0.5f - c;  // y up
            const float d = std::sqrt(px * px + py * py);
            Color col = face;
            // Rim and a soft top highlight.
            col = Lerp(col, rim, 1.f - Coverage(d - (radius - 12)));
            // The blend starts from 0 at py 30, so the highlight has no hard lower border; it
            // stays under 6% white.
            if (py > 30 && d < radius - 20) col = Lerp(col, Color(1, 1, 1), 0.10f * (py - 30) / radius);
            // Eyes.
            auto eye = [&](float ex, bool closed) {
                if (closed) {
                    float dx = px - ex, dy = py - 30;
                    // Distance from the centre line of a ring of radius 18 around py 16. Keeping
                    // only the part above py 22 leaves an arch that peaks at py 34.
                    float arc = std::abs(std::sqrt(dx * dx + (dy + 14) * (dy + 14)) - 18);
                    if (dy > -8) col = Lerp(col, ink, Coverage(arc - 5));
                } else {
                    // Dividing by 1.35 stretches the circle into an oval reaching 15 sideways and
                    // about 20 up and down.
                    float dx = (px - ex) / 1.0f, dy = (py - 32) / 1.35f;
                    col = Lerp(col, ink, Coverage(std::sqrt(dx * dx + dy * dy) - 15));
                    float hx = px - ex + 5, hy = py - 40;
                    col = Lerp(col, Color(1, 1, 1), Coverage(std::sqrt(hx * hx + hy * hy) - 5));
                }
            };
            eye(-44, false);
            eye(44, mood == Mood::Wink);
            // Cheeks on happy faces.
            if (!sad)
                for (float cx : {-72.f, 72.f}) {
                    float dx = px - cx, dy = py + 12;
                    col = Lerp(col, cheek, 0.45f * Coverage(std::sqrt(dx * dx + dy * dy) - 16));
                }
            // Mouth.
            switch (mood) {
                case Mood::Smile:
                case Mood::Wink: {
                    float dy = py + 10;
                    // A ring around py -10, kept only below py -28: a curve that hangs down to py
                    // -66.
                    float arc = std::abs(std::sqrt(px * px + dy * dy) - 56);
                    if (dy < -18) col = Lerp(col, ink, Coverage(arc - 6));
                    break;
                }
                case Mood::Grin: {
                    float dy = py + 20;
                    float r = std::sqrt(px * px + dy * dy);
                    if (dy < 0) {
                        col = Lerp(col, ink, Coverage(r - 62));
                        float ty = py + 72;
                        // Multiplying the two coverages clips the tongue to radius 56 inside the
                        // mouth's 62, leaving a rim of ink.
                        col = Lerp(col, Color(0.95f, 0.40f, 0.40f),
                                   Coverage(std::sqrt(px * px + ty * ty) - 28) * Coverage(r - 56));
                    }
                    break;
                }
                case Mood::Frown: {
                    float dy = py + 95;
                    // The ring's centre lies below the mouth and only its top is kept, so the
                    // curve arches up to py -45.
                    float arc = std::abs(std::sqrt(px * px + dy * dy) - 50);
                    if (dy > 22) col = Lerp(col, ink, Coverage(arc - 6));
                    break;
                }
                case Mood::Flat: {
                    // Signed distance to a bar 80 wide and 12 high: -6 at its middle, 5 at px 45,
                    // so negative means inside.
                    float inside = std::max(std::abs(px) - 40, std::abs(py + 48) - 6);
                    col = Lerp(col, ink, Coverage(inside));
                    float tx = px - 86, ty = py - 40;  // a sweat drop
                    col = Lerp(col, Color(0.85f, 0.95f, 1.0f),
                               Coverage(std::sqrt(tx * tx + ty * ty * 0.6f) - 12));
                    break;
                }
            }
            // Set after all blending, because the blends work on whole colours. Pixels beyond the
            // disc keep the rim colour and are merely transparent.
            col.a = Coverage(d - radius);
            tex->SetPixel(x, y, col);
        }
    }
    return Sprite{tex, Rect{0, 0, 1, 1}};
}

// ---------------------------------------------------------------------------------------------
// Confetti

void ConfettiBurst::OnEnable() {
    Random& r = Random::Engine();
    for (Piece& p : pieces) {
        // Update skips pieces marked gone and has deactivated them, so both are reset before a new
        // burst.
        p.gone = false;
        if (Transform* t = p.t.get()) {
            t->gameObject()->SetActive(true);
            t->SetLocalPosition(Vector3(r.Range(-120.f, 120.f), r.Range(-40.f, 40.f), 0));
            t->SetLocalEulerAngles(Vector3(0, 0, r.Range(0.f, 360.f)));
        }
        // From 27 to 153 degrees, so each piece starts upwards.
        const float angle = r.Range(0.15f * kPi, 0.85f * kPi);
        const float speed = r.Range(700.f, 1300.f);
        p.velocity = Vector2(std::cos(angle), std::sin(angle)) * speed;
        p.spin = r.Range(-540.f, 540.f);
    }
}

void ConfettiBurst::Update() {
    const float dt = Time::deltaTime();
    for (Piece& p : pieces) {
        Transform* t = p.t.get();
        if (!t || p.gone) continue;
        p.velocity.y -= 1800.f * dt;
        // Drag that keeps 35% of the speed per second at any frame rate: two half-second steps
        // multiply to the same 0.35.
        p.velocity *= std::pow(0.35f, dt);
        Vector3 pos = t->localPosition() + Vector3(p.velocity * dt, 0.f);
        t->SetLocalPosition(pos);
        t->SetLocalEulerAngles(t->localEulerAngles() + Vector3(0, 0, p.spin * dt));
        // Falling and wholly below the screen's bottom edge: it never comes back into view.
        const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
        // A rising piece may still come into view from below, so only falling ones are tested.
        if (!rt || p.velocity.y >= 0.f) continue;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        // The piece spins, so any corner can be the highest; all four are compared.
        const float top =
            std::max(std::max(corners[0].y, corners[1].y), std::max(corners[2].y, corners[3].y));
        if (top < 0.f) {
            p.gone = true;
            t->gameObject()->SetActive(false);
        }
    }
}

GameObject* BuildConfetti(Transform* parent, Vector2 position) {
    GameObject* fx = GameObject::Create("CongratFX", parent);
    UiKit::Place(fx, {Vector2(10, 10), position});
    auto* burst = fx->AddComponent<ConfettiBurst>();
    const Color confetti[] = {{0.98f, 0.45f, 0.45f},
                              {0.99f, 0.80f, 0.30f},
                              {0.40f, 0.80f, 0.60f},
                              {0.45f, 0.62f, 0.98f},
                              {0.80f, 0.55f, 0.95f}};
    for (int i = 0; i < 40; ++i) {
        const Vector2 size(i % 2 ? 22.f : 14.f, i % 2 ? 12.f : 24.f);
        // Shape alternates by 2 and colour by 5, so every colour appears in both shapes, four
        // pieces of each.
        Image* piece = UiKit::Panel(fx->transform(), "Confetti", {size}, confetti[i % 5], 4);
        burst->pieces.push_back({piece->transform(), Vector2(0.f), 0.f});
    }
    fx->SetActive(false);
    return fx;
}

}  // namespace quillow
