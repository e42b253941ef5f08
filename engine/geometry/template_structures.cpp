#include "engine/geometry/template_structures.h"

#include "engine/model/document_json.h"
#include "engine/geometry/kekule.h"
#include "engine/geometry/template_sketch.h"
#include "engine/model/numeric.h"

#include <array>
#include <cmath>

namespace bondscape {

namespace {

const char* stereoOf(bool up) {
    return up ? "wedge" : "hash";
}

// Ring atoms seen from above, the way a Haworth projection is: the ring oxygen at the back
// (top of the page), the anomeric carbon on the right, and "up" in the projection toward the
// viewer, so an up substituent is a wedge and a down one a hash.
constexpr std::array<double, 6> kPyranoseAngles = {60, 0, -60, -120, 180, 120}; // O5, C1 … C5
constexpr std::array<double, 5> kFuranoseAngles = {90, 18, -54, -126, 162};     // O4', C1' … C4'

// A D-hexopyranose: hydroxyls on C1 to C4 up or down, the CH2OH on C5 up.
Json pyranose(std::array<bool, 4> up, double bondLen) {
    TemplateSketch s;
    std::array<int, 6> r{};
    for (std::size_t i = 0; i < 6; ++i)
        r[i] = s.atom(i == 0 ? "O" : "C", stepFrom({0, 0}, kPyranoseAngles[i]));
    for (std::size_t i = 0; i < 6; ++i)
        s.bond(r[i], r[(i + 1) % 6]);
    for (std::size_t k = 1; k <= 4; ++k) {
        const int o = s.atom("O", stepFrom(s.at(r[k]), kPyranoseAngles[k]));
        s.stereoBond(r[k], o, stereoOf(up[k - 1]));
    }
    const int c6 = s.atom("C", stepFrom(s.at(r[5]), kPyranoseAngles[5]));
    s.stereoBond(r[5], c6, "wedge");
    s.bond(c6, s.atom("O", stepFrom(s.at(c6), 60)));
    return s.data(bondLen);
}

struct Furanose {
    TemplateSketch sketch;
    std::array<int, 5> ring{}; // O4', C1', C2', C3', C4'
};

// A β-D-ribofuranose ring with its CH2OH (up) and the 3'-hydroxyl (down); the 2'-hydroxyl
// (down) unless deoxy. The anomeric substituent is the caller's.
Furanose furanose(bool deoxy) {
    Furanose f;
    TemplateSketch& s = f.sketch;
    const double r = 1 / (2 * std::sin(kPi / 5));
    for (std::size_t i = 0; i < 5; ++i)
        f.ring[i] = s.atom(i == 0 ? "O" : "C", stepFrom({0, 0}, kFuranoseAngles[i], r));
    for (std::size_t i = 0; i < 5; ++i)
        s.bond(f.ring[i], f.ring[(i + 1) % 5]);
    if (!deoxy) {
        const int o2 = s.atom("O", stepFrom(s.at(f.ring[2]), kFuranoseAngles[2]));
        s.stereoBond(f.ring[2], o2, "hash");
    }
    const int o3 = s.atom("O", stepFrom(s.at(f.ring[3]), kFuranoseAngles[3]));
    s.stereoBond(f.ring[3], o3, "hash");
    const int c5 = s.atom("C", stepFrom(s.at(f.ring[4]), kFuranoseAngles[4]));
    s.stereoBond(f.ring[4], c5, "wedge");
    s.bond(c5, s.atom("O", stepFrom(s.at(c5), kFuranoseAngles[4] - 60)));
    return f;
}

Json riboseLike(bool deoxy, double bondLen) {
    Furanose f = furanose(deoxy);
    const int o1 = f.sketch.atom("O", stepFrom(f.sketch.at(f.ring[1]), kFuranoseAngles[1]));
    f.sketch.stereoBond(f.ring[1], o1, "wedge");
    return f.sketch.data(bondLen);
}

double angleOf(SketchPoint from, SketchPoint to) {
    return toDegrees(std::atan2(to.y - from.y, to.x - from.x));
}

// Adenine on C1' through N9 (β, up): the imidazole ring continues the C1'–N9 bond, the
// pyrimidine ring is fused on its far edge, the amino group on C6 points outward.
Json adenosine(double bondLen) {
    Furanose f = furanose(false);
    TemplateSketch& s = f.sketch;
    const double out = kFuranoseAngles[1];
    const int n9 = s.atom("N", stepFrom(s.at(f.ring[1]), out));
    s.stereoBond(f.ring[1], n9, "wedge");
    const double r5 = 1 / (2 * std::sin(kPi / 5));
    const SketchPoint c5ring = stepFrom(s.at(n9), out, r5);
    const double a9 = out + 180;
    const int c8 = s.atom("C", stepFrom(c5ring, a9 + 72, r5));
    const int n7 = s.atom("N", stepFrom(c5ring, a9 + 144, r5));
    const int c5 = s.atom("C", stepFrom(c5ring, a9 + 216, r5));
    const int c4 = s.atom("C", stepFrom(c5ring, a9 + 288, r5));
    s.bond(n9, c8);
    s.bond(c8, n7, 2);
    s.bond(n7, c5);
    s.bond(c5, c4, 2);
    s.bond(c4, n9);
    // The six-ring on the C4–C5 edge, away from the five-ring's centre.
    const SketchPoint p4 = s.at(c4), p5 = s.at(c5);
    const SketchPoint mid{(p4.x + p5.x) / 2, (p4.y + p5.y) / 2};
    const SketchPoint c6ring = stepFrom(mid, angleOf(c5ring, mid), std::sqrt(3.0) / 2);
    const double a5 = angleOf(c6ring, p5);
    const double step = std::remainder(a5 - angleOf(c6ring, p4), 360) > 0 ? 60 : -60;
    const int c6 = s.atom("C", stepFrom(c6ring, a5 + step));
    const int n1 = s.atom("N", stepFrom(c6ring, a5 + 2 * step));
    const int c2 = s.atom("C", stepFrom(c6ring, a5 + 3 * step));
    const int n3 = s.atom("N", stepFrom(c6ring, a5 + 4 * step));
    s.bond(c5, c6);
    s.bond(c6, n1, 2);
    s.bond(n1, c2);
    s.bond(c2, n3, 2);
    s.bond(n3, c4);
    s.bond(c6, s.atom("N", stepFrom(s.at(c6), a5 + step)));
    return s.data(bondLen);
}

// [6]Helicene: six ortho-fused benzene rings winding once around. On the flat hexagon grid
// the two end rings would share two atom positions, so the winding is opened a little and
// relaxed toward unit bonds and 120° ring angles, with the ends pushed apart.
Json helicene(double bondLen) {
    std::vector<SketchPoint> pts;
    std::vector<std::array<int, 6>> rings;
    std::vector<int> ringOf; // the first ring holding each atom
    for (int k = 0; k < 6; ++k) {
        const SketchPoint centre = stepFrom({0, 0}, 30 + 60 * k, std::sqrt(3.0));
        std::array<int, 6> ring{};
        for (int j = 0; j < 6; ++j) {
            const SketchPoint p = stepFrom(centre, 60 * k + 180 + 60 * j);
            int id = -1;
            for (std::size_t i = 0; i < pts.size(); ++i)
                if (std::abs(ringOf[i] - k) == 1 &&
                    std::hypot(pts[i].x - p.x, pts[i].y - p.y) < 1e-6)
                    id = static_cast<int>(i);
            if (id < 0) {
                id = static_cast<int>(pts.size());
                pts.push_back(p);
                ringOf.push_back(k);
            }
            ring[static_cast<std::size_t>(j)] = id;
        }
        rings.push_back(ring);
    }
    // Open the winding: each atom moves outward in proportion to how far round it lies.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        double turn = toDegrees(std::atan2(pts[i].y, pts[i].x));
        const double centre = 30 + 60 * ringOf[i];
        turn += 360 * std::round((centre - turn) / 360);
        const double grow = 1 + 0.22 * (turn - 30) / 300;
        pts[i] = {pts[i].x * grow, pts[i].y * grow};
    }
    // Springs: bonds to 1, atoms two apart in a ring to √3, and every other pair at least
    // 1.3 apart.
    struct Spring {
        int a, b;
        double length;
        double weight;
        bool pushOnly;
        bool bond;
    };
    std::vector<Spring> springs;
    std::vector<std::vector<bool>> near(pts.size(), std::vector<bool>(pts.size(), false));
    auto add = [&](int a, int b, double len, double w, bool bond) {
        if (near[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]) return;
        near[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
        near[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = true;
        springs.push_back({a, b, len, w, false, bond});
    };
    for (const auto& ring : rings)
        for (std::size_t j = 0; j < 6; ++j)
            add(ring[j], ring[(j + 1) % 6], 1, 1, true);
    for (const auto& ring : rings)
        for (std::size_t j = 0; j < 6; ++j)
            add(ring[j], ring[(j + 2) % 6], std::sqrt(3.0), 0.5, false);
    for (std::size_t a = 0; a < pts.size(); ++a)
        for (std::size_t b = a + 1; b < pts.size(); ++b)
            if (!near[a][b])
                springs.push_back(
                    {static_cast<int>(a), static_cast<int>(b), 1.3, 0.3, true, false});
    for (int pass = 0; pass < 4000; ++pass)
        for (const Spring& sp : springs) {
            SketchPoint& p = pts[static_cast<std::size_t>(sp.a)];
            SketchPoint& q = pts[static_cast<std::size_t>(sp.b)];
            const double dx = q.x - p.x, dy = q.y - p.y;
            const double d = std::max(1e-9, std::hypot(dx, dy));
            if (sp.pushOnly && d >= sp.length) continue;
            const double move = 0.5 * sp.weight * (d - sp.length) / d * 0.5;
            p.x += dx * move;
            p.y += dy * move;
            q.x -= dx * move;
            q.y -= dy * move;
        }

    TemplateSketch s;
    for (const SketchPoint& p : pts)
        s.atom("C", p);
    for (const Spring& sp : springs)
        if (sp.bond) s.bond(sp.a, sp.b);
    Json data = s.data(bondLen);
    // Alternate the ring bonds into a Kekulé pattern.
    if (auto mol = molFromJson(data); mol && kekulizeSystem(*mol, {0}))
        data["bonds"] = molToJson(*mol)["bonds"];
    return data;
}

} // namespace

std::vector<BuiltinTemplate> drawnStructureTemplates(double bondLen) {
    struct Hexose {
        const char* name;
        std::array<bool, 4> up; // hydroxyls on C1 … C4 above the ring
    };
    const Hexose hexoses[] = {
        {"α-D-Glucose", {false, false, true, false}},  {"β-D-Glucose", {true, false, true, false}},
        {"α-D-Galactose", {false, false, true, true}}, {"β-D-Galactose", {true, false, true, true}},
        {"α-D-Mannose", {false, true, true, false}},   {"β-D-Mannose", {true, true, true, false}},
    };
    std::vector<BuiltinTemplate> out;
    out.push_back({"[6]Helicene", "Fused rings", helicene(bondLen)});
    out.push_back({"Adenosine", "Nucleic acids", adenosine(bondLen)});
    out.push_back({"Ribose", "Sugars", riboseLike(false, bondLen)});
    out.push_back({"Deoxyribose", "Sugars", riboseLike(true, bondLen)});
    for (const Hexose& h : hexoses)
        out.push_back({h.name, "Sugars", pyranose(h.up, bondLen)});
    return out;
}

} // namespace bondscape
