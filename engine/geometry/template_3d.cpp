/*
 * Builds the built-in 3D templates from small unit-scale point sets. shapes() makes each Shape.
 * Ring conformations are closed by bondRing and relaxed by relaxRing, while cages and coordination
 * geometries get their bonds first and are then centred and scaled by fitCage. templateData
 * writes, for each shape, the atoms at their projection through rotate3DPoint, the bonds, and one
 * orthographic component record holding the unrotated coordinates, view, depth planes, rings and
 * connectors. builtin3DTemplates pairs each record with the shape's name and group, in the order
 * shapes() adds them.
 */
#include "engine/geometry/template_3d.h"

#include "engine/model/numeric.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bondscape {

namespace {

using P3 = std::array<double, 3>;

// bonds hold point indices. view is written both as the component's view and as its base view.
// planes holds the depth stops. planarLocked is set only for the Kekulé ring, and isometric only
// by fitCage.
struct Shape {
    std::string name;
    std::string group;
    std::vector<P3> points;
    std::vector<std::array<int, 3>> bonds; // a, b, order
    View3D view;
    std::vector<std::string> labels; // element or label per point (carbon when empty)
    std::vector<std::vector<int>> rings;
    std::vector<std::array<double, 2>> layout; // flat layout for the paper view, when given
    bool planarLocked = false;
    bool isometric = false;
    std::vector<double> planes;
};

double dist(const P3& a, const P3& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

P3 centroid(const std::vector<P3>& points) {
    P3 c{0, 0, 0};
    for (const P3& p : points)
        for (std::size_t k = 0; k < 3; ++k)
            c[k] += p[k];
    for (double& v : c)
        v /= static_cast<double>(points.size());
    return c;
}

// The last point bonds back to point 0. When orders is given it needs one entry per point: {2, 1,
// 2, 1, 2, 1} makes edge 0–1 double and edge 1–2 single.
void bondRing(Shape& s, const std::vector<int>& orders = {}) {
    const int n = static_cast<int>(s.points.size());
    std::vector<int> ring;
    for (int i = 0; i < n; ++i) {
        const int order = orders.empty() ? 1 : orders[static_cast<std::size_t>(i)];
        s.bonds.push_back({i, (i + 1) % n, order});
        ring.push_back(i);
    }
    s.rings.push_back(ring);
}

// Pairs of points at the smallest distance between any two.
void bondNearest(Shape& s) {
    // The first pass finds the shortest pair distance. The second bonds every pair within a
    // relative 1e-6 of it, so equal edges survive rounding. On the cube of side 2, edges measure 2
    // and face diagonals 2√2, so only the 12 edges are bonded.
    double best = INFINITY;
    for (std::size_t i = 0; i < s.points.size(); ++i)
        for (std::size_t j = i + 1; j < s.points.size(); ++j)
            best = std::min(best, dist(s.points[i], s.points[j]));
    for (std::size_t i = 0; i < s.points.size(); ++i)
        for (std::size_t j = i + 1; j < s.points.size(); ++j)
            if (dist(s.points[i], s.points[j]) < best * (1 + 1e-6))
                s.bonds.push_back({static_cast<int>(i), static_cast<int>(j), 1});
}

// Ring conformations: each ring edge relaxed toward a true 3D length of 1, then centred in x
// and y and scaled to the bond length.
void relaxRing(Shape& s, double bondLen) {
    const std::size_t n = s.points.size();
    for (int pass = 0; pass < 100; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            P3& a = s.points[i];
            P3& b = s.points[(i + 1) % n];
            const double dz = b[2] - a[2];
            // This is the horizontal length that, with the edge's fixed height difference, makes a
            // 3D length of 1: dz = 0.6 gives want = 0.8. The 0.01 floor keeps want at least 0.1
            // once |dz| reaches 1.
            const double want = std::sqrt(std::max(0.01, 1 - dz * dz));
            const double dx = b[0] - a[0], dy = b[1] - a[1];
            const double d = std::hypot(dx, dy);
            if (d < 1e-12) continue;
            // Each end moves half the excess along the edge, in x and y only. Example: d = 1.2 and
            // want = 0.9 give k = 0.125, moving each end 0.15 inward so the edge becomes 0.9.
            // Later edges in a pass move points shared with earlier ones, so the sweep repeats 100
            // times. Coincident ends are skipped above.
            const double k = (d - want) / d / 2;
            a[0] += dx * k;
            a[1] += dy * k;
            b[0] -= dx * k;
            b[1] -= dy * k;
        }
    const P3 c = centroid(s.points);
    for (P3& p : s.points)
        p = {(p[0] - c[0]) * bondLen, (p[1] - c[1]) * bondLen, p[2] * bondLen};
    s.planes = {-0.45 * bondLen, -0.225 * bondLen, 0, 0.225 * bondLen, 0.45 * bondLen};
}

// Cages and coordination geometries: centred, scaled so the median bond is the bond length.
void fitCage(Shape& s, double bondLen) {
    const P3 c = centroid(s.points);
    std::vector<double> lengths;
    for (const auto& b : s.bonds)
        lengths.push_back(dist(s.points[static_cast<std::size_t>(b[0])],
                               s.points[static_cast<std::size_t>(b[1])]));
    std::sort(lengths.begin(), lengths.end());
    const std::size_t m = lengths.size();
    // An even count averages the middle two lengths, so sorted {1, 1, 2, 2} gives 1.5. A zero
    // median leaves the scale at 1.
    const double median = m % 2 ? lengths[m / 2] : (lengths[m / 2 - 1] + lengths[m / 2]) / 2;
    const double k = median > 0 ? bondLen / median : 1;
    double deepest = 0;
    for (P3& p : s.points) {
        p = {(p[0] - c[0]) * k, (p[1] - c[1]) * k, (p[2] - c[2]) * k};
        // Example: the octahedron's lengths {1, 1, 1, 1, 1.15, 1.15} have median 1, so k =
        // bondLen. The axial ligands end at 1.15 × bondLen, which is also the deepest |z|.
        deepest = std::max(deepest, std::abs(p[2]));
    }
    // The depth stops sit at ±f and ±f/2 about zero. f is at least 0.45 × bondLen, so a flat shape
    // such as square planar, whose deepest is 0, still gets the ring shapes' outer stops.
    const double f = std::max(0.45 * bondLen, deepest);
    s.planes = {-f, -f / 2, 0, f / 2, f};
    s.isometric = true;
}

Shape coordination(const std::string& name, const std::vector<P3>& ligands) {
    // Point 0 is the metal. Ligand i becomes point i + 1, labelled L1, L2 and so on, with a single
    // bond to the metal.
    Shape s{name, "3D coordination", {{0, 0, 0}}, {}, {-24, -20, 0}, {"M"}, {}, {}, false, false,
            {}};
    for (std::size_t i = 0; i < ligands.size(); ++i) {
        s.points.push_back(ligands[i]);
        std::string label = "L";
        label += std::to_string(i + 1);
        s.labels.push_back(std::move(label));
        s.bonds.push_back({0, static_cast<int>(i + 1), 1});
    }
    return s;
}

// The truncated icosahedron: a vertex a third of the way along every icosahedron edge from
// each end. The two made from one edge share a six-six bond (drawn double, the Kekulé
// structure of C60); the five round each icosahedron vertex make its pentagon.
Shape fullerene() {
    const double phi = (1 + std::sqrt(5.0)) / 2;
    std::vector<P3> ico;
    // The 12 points (0, ±1, ±φ) and their cyclic permutations form an icosahedron with edge length
    // 2.
    for (double a : {-1.0, 1.0})
        for (double b : {-phi, phi}) {
            ico.push_back({0, a, b});
            ico.push_back({a, b, 0});
            ico.push_back({b, 0, a});
        }
    Shape s{"Buckminsterfullerene C₆₀",
            "Cage structures",
            {},
            {},
            {-24, -20, 0},
            {},
            {},
            {},
            false,
            false,
            {}};
    std::vector<std::vector<int>> around(
        ico.size()); // vertex made near u, per icosahedron vertex u
    for (std::size_t u = 0; u < ico.size(); ++u)
        for (std::size_t w = u + 1; w < ico.size(); ++w) {
            // Only the icosahedron's edges, the pairs exactly 2 apart within 1e-9, make points, so
            // its 30 edges yield the 60 atoms.
            if (std::abs(dist(ico[u], ico[w]) - 2) > 1e-9) continue;
            const int nu = static_cast<int>(s.points.size());
            // nu lies a third of the way from u toward w, and nu + 1 a third of the way from w
            // toward u. That is why nu is filed under u and nu + 1 under w.
            s.points.push_back({(2 * ico[u][0] + ico[w][0]) / 3, (2 * ico[u][1] + ico[w][1]) / 3,
                                (2 * ico[u][2] + ico[w][2]) / 3});
            s.points.push_back({(2 * ico[w][0] + ico[u][0]) / 3, (2 * ico[w][1] + ico[u][1]) / 3,
                                (2 * ico[w][2] + ico[u][2]) / 3});
            s.bonds.push_back({nu, nu + 1, 2});
            around[u].push_back(nu);
            around[w].push_back(nu + 1);
        }
    for (std::size_t u = 0; u < ico.size(); ++u) {
        // Order the pentagon by angle about the vertex's direction.
        const P3& n = ico[u];
        const double len = std::hypot(n[0], n[1], n[2]);
        const P3 axis{n[0] / len, n[1] / len, n[2] / len};
        // ref is chosen not nearly parallel to the axis, so the cross products are not near zero.
        // e1 and e2 are both perpendicular to the axis and of equal length, so atan2 of the two
        // projections gives the angle round the axis without normalising them.
        const P3 ref = std::abs(axis[0]) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0};
        auto cross = [](const P3& a, const P3& b) {
            return P3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
        };
        const P3 e1 = cross(axis, ref);
        const P3 e2 = cross(axis, e1);
        auto angle = [&](int id) {
            const P3& p = s.points[static_cast<std::size_t>(id)];
            return std::atan2(p[0] * e2[0] + p[1] * e2[1] + p[2] * e2[2],
                              p[0] * e1[0] + p[1] * e1[1] + p[2] * e1[2]);
        };
        std::vector<int> ring = around[u];
        std::sort(ring.begin(), ring.end(), [&](int a, int b) { return angle(a) < angle(b); });
        // The five points round one vertex are joined in angle order by single bonds and recorded
        // as a ring. The hexagons are not recorded as rings.
        for (std::size_t i = 0; i < ring.size(); ++i)
            s.bonds.push_back({ring[i], ring[(i + 1) % ring.size()], 1});
        s.rings.push_back(ring);
    }
    return s;
}

std::vector<Shape> shapes(double bondLen) {
    std::vector<Shape> out;
    auto ringShape = [&](const std::string& name, std::vector<P3> pts, View3D view,
                         const std::vector<int>& orders = {}) {
        // planarLocked is true exactly when bond orders are given.
        Shape s{name, "3D components", std::move(pts), {}, view, {}, {},
                {},   !orders.empty(), false,          {}};
        bondRing(s, orders);
        relaxRing(s, bondLen);
        out.push_back(std::move(s));
    };
    std::vector<P3> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({std::cos(i * kPi / 3), std::sin(i * kPi / 3), 0});
    ringShape("Tilted six-ring", hexagon, {8, -42, 0});
    ringShape("Tilted Kekulé six-ring", hexagon, {8, -42, 0}, {2, 1, 2, 1, 2, 1});
    const double depth[] = {0.05, 0, 0.05, 0.48, 1, 0.48};
    auto withDepth = [&](const std::vector<std::array<double, 2>>& xy) {
        std::vector<P3> pts;
        for (std::size_t i = 0; i < xy.size(); ++i)
            pts.push_back({xy[i][0], xy[i][1], (depth[i] - 0.42) * 0.48});
        return pts;
    };
    ringShape("Cyclohexane chair",
              withDepth({{-1.20, 0.43},
                         {-0.23, 0.17},
                         {0.73, 0.42},
                         {1.22, -0.43},
                         {0.25, -0.17},
                         {-0.72, -0.42}}),
              {10, -18, -4});
    ringShape("Cyclohexane boat",
              withDepth({{-1.12, 0.43},
                         {-0.28, -0.13},
                         {0.28, -0.13},
                         {1.12, 0.43},
                         {0.65, -0.55},
                         {-0.65, -0.55}}),
              {0, -14, 0});
    ringShape("Twist-boat cyclohexane",
              {{1, 0, 0.42},
               {0.5, 0.866, -0.42},
               {-0.5, 0.866, 0.22},
               {-1, 0, -0.22},
               {-0.5, -0.866, 0.42},
               {0.5, -0.866, -0.42}},
              {4, -18, 0});
    std::vector<P3> envelope;
    for (int i = 0; i < 5; ++i) {
        const double t = toRadians(-90 + i * 72);
        // The first point is lifted to z = 0.72 as the flap. The circle's edges of about 1.18 are
        // relaxed to a 3D length of 1.
        envelope.push_back({std::cos(t), std::sin(t), i == 0 ? 0.72 : 0});
    }
    ringShape("Envelope cyclopentane", envelope, {0, -22, 0});

    auto cage = [&](Shape s) {
        fitCage(s, bondLen);
        out.push_back(std::move(s));
    };
    {
        // The four alternate cube corners are the bridgeheads, and each of the six pairs gets a
        // bridging point: ten points and twelve bonds. Every bond measures √3, for example (1, 1,
        // 1) to (2, 0, 0), so fitCage scales by bondLen / √3.
        Shape s{"Adamantane",
                "Cage structures",
                {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}},
                {},
                {-28, -22, 4},
                {},
                {},
                {},
                false,
                false,
                {}};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                const P3& a = s.points[static_cast<std::size_t>(i)];
                const P3& b = s.points[static_cast<std::size_t>(j)];
                const int m = static_cast<int>(s.points.size());
                // Twice the edge midpoint: on the midpoint itself each CH2 would sit on a
                // straight line between its two neighbours instead of at the tetrahedral angle.
                s.points.push_back({a[0] + b[0], a[1] + b[1], a[2] + b[2]});
                s.bonds.push_back({m, i, 1});
                s.bonds.push_back({m, j, 1});
            }
        cage(std::move(s));
    }
    {
        // Points 0 and 1 are bridgeheads joined by bridges 2–3, 4–5 and 6. This is the only shape
        // here with a flat layout, one entry per point, written by templateData as layout2d.
        Shape s{"Norbornane",
                "Cage structures",
                {{-1, 0, 0},
                 {1, 0, 0},
                 {-0.5, 0.82, -0.18},
                 {0.5, 0.82, -0.18},
                 {-0.5, -0.82, -0.18},
                 {0.5, -0.82, -0.18},
                 {0, 0, 0.92}},
                {{0, 2, 1},
                 {2, 3, 1},
                 {3, 1, 1},
                 {0, 4, 1},
                 {4, 5, 1},
                 {5, 1, 1},
                 {0, 6, 1},
                 {6, 1, 1}},
                {-16, -18, 0},
                {},
                {},
                {{0, 0},
                 {1.5388, -0.5},
                 {0.7089, 1.1817},
                 {1.6599, 0.8727},
                 {0, -1},
                 {0.9511, -1.309},
                 {0.9511, 0.309}},
                false,
                false,
                {}};
        cage(std::move(s));
    }
    {
        Shape s{"Cubane", "Cage structures", {}, {}, {-32, -26, 0}, {}, {}, {}, false, false, {}};
        for (double x : {-1.0, 1.0})
            for (double y : {-1.0, 1.0})
                for (double z : {-1.0, 1.0})
                    s.points.push_back({x, y, z});
        bondNearest(s);
        cage(std::move(s));
    }
    {
        // Triangle edges are 0.62√3 ≈ 1.074 and the pillars 1.04. The middle of the nine sorted
        // lengths is 1.074, so fitCage gives the triangle edges bondLen and the pillars about
        // 0.968 × bondLen.
        Shape s{"Prismane", "Cage structures", {}, {}, {-24, -20, 4}, {}, {}, {}, false, false, {}};
        for (double z : {0.52, -0.52})
            for (int i = 0; i < 3; ++i) {
                const double t = toRadians(90 + i * 120);
                s.points.push_back({0.62 * std::cos(t), 0.62 * std::sin(t), z});
            }
        for (int i = 0; i < 3; ++i) {
            s.bonds.push_back({i, (i + 1) % 3, 1});
            s.bonds.push_back({3 + i, 3 + (i + 1) % 3, 1});
            s.bonds.push_back({i, 3 + i, 1});
        }
        cage(std::move(s));
    }
    {
        Shape s{"Bicyclo[2.2.2]octane",
                "Cage structures",
                {{-1, 0, 0},
                 {1, 0, 0},
                 {-0.5, 0.84, 0},
                 {0.5, 0.84, 0},
                 {-0.5, -0.42, 0.73},
                 {0.5, -0.42, 0.73},
                 {-0.5, -0.42, -0.73},
                 {0.5, -0.42, -0.73}},
                {{0, 2, 1},
                 {2, 3, 1},
                 {3, 1, 1},
                 {0, 4, 1},
                 {4, 5, 1},
                 {5, 1, 1},
                 {0, 6, 1},
                 {6, 7, 1},
                 {7, 1, 1}},
                {-22, -18, 0},
                {},
                {},
                {},
                false,
                false,
                {}};
        cage(std::move(s));
    }
    {
        const double phi = (1 + std::sqrt(5.0)) / 2;
        Shape s{"Dodecahedrane",
                "Cage structures",
                {},
                {},
                {-26, -24, 0},
                {},
                {},
                {},
                false,
                false,
                {}};
        for (double x : {-1.0, 1.0})
            for (double y : {-1.0, 1.0})
                for (double z : {-1.0, 1.0})
                    s.points.push_back({x, y, z});
        // Together with the cube corners, these twelve points form a regular dodecahedron with
        // edges of 2/φ, shorter than any other pair, so bondNearest finds just its 30 edges.
        for (double a : {-1.0, 1.0})
            for (double b : {-1.0, 1.0}) {
                s.points.push_back({0, a / phi, b * phi});
                s.points.push_back({a / phi, b * phi, 0});
                s.points.push_back({a * phi, 0, b / phi});
            }
        bondNearest(s);
        cage(std::move(s));
    }
    cage(fullerene());

    const double h = std::sqrt(3.0) / 2;
    const std::vector<P3> trigonal = {{1, 0, 0}, {-0.5, h, 0}, {-0.5, -h, 0}};
    const std::vector<P3> square = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    auto plus = [](std::vector<P3> a, const std::vector<P3>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    cage(coordination("Linear ML₂", {{-1, 0, 0}, {1, 0, 0}}));
    cage(coordination("Trigonal planar ML₃", trigonal));
    cage(coordination("Tetrahedral ML₄", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}));
    cage(coordination("Square planar ML₄", square));
    // Among the five lengths {1, 1, 1, 1.2, 1.2} the median is 1. The equatorial bonds take
    // bondLen and the axial ones 1.2 × bondLen, and the square pyramid scales the same way.
    cage(coordination("Trigonal bipyramidal ML₅", plus(trigonal, {{0, 0, 1.2}, {0, 0, -1.2}})));
    cage(coordination("Square pyramidal ML₅", plus(square, {{0, 0, 1.2}})));
    cage(coordination("Octahedral ML₆", plus(square, {{0, 0, 1.15}, {0, 0, -1.15}})));
    return out;
}

Json viewJson(const View3D& v) {
    return {{"yaw", v.yaw}, {"pitch", v.pitch}, {"roll", v.roll}};
}

Json templateData(const Shape& s, double bondLen) {
    Json atoms = Json::array();
    Json coords = Json::object();
    Json ids = Json::array();
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const int id = static_cast<int>(i);
        // x and y are the projected drawing position, already in bondLen units because the points
        // were scaled. The depth is dropped here, while coords keeps the unrotated point.
        const P3 p = rotate3DPoint(s.points[i], s.view);
        const std::string el = i < s.labels.size() ? s.labels[i] : "C";
        Json a = {{"id", id}, {"el", el}, {"x", p[0]}, {"y", p[1]}, {"q", 0}};
        // Every non-carbon label, including the M and L labels of coordination shapes, is marked
        // explicit.
        if (el != "C") a["explicit"] = true;
        atoms.push_back(std::move(a));
        coords[std::to_string(id)] = Json::array({s.points[i][0], s.points[i][1], s.points[i][2]});
        ids.push_back(id);
    }
    Json bonds = Json::array();
    Json edges = Json::array();
    for (const auto& b : s.bonds) {
        Json o = {{"a", b[0]}, {"b", b[1]}};
        // Order is written only when it is not 1. edges repeats each pair for the connector
        // record.
        if (b[2] != 1) o["order"] = b[2];
        bonds.push_back(std::move(o));
        edges.push_back(Json::array({b[0], b[1]}));
    }
    Json component = {
        {"name", s.name},
        {"atomIds", ids},
        {"coords", std::move(coords)},
        {"origin", Json::array({0.0, 0.0})},
        {"view", viewJson(s.view)},
        {"baseView", viewJson(s.view)},
        {"projection", "orthographic"},
        {"planes", s.planes},
        {"snapPlanes", true},
        {"showPlanes", false},
        {"planarLocked", s.planarLocked},
        {"style",
         {{"preset", "depth-additive"},
          {"rearOffset", -0.5},
          {"middleOffset", 0},
          {"frontOffset", 1},
          {"join", "miter"},
          {"miterLimit", 3}}},
        {"rings", s.rings},
        {"connectors", {{"atoms", ids}, {"edges", std::move(edges)}}},
    };
    if (s.isometric) component["referencePlane"] = "isometric";
    // Unlike points, the layout is still in unit coordinates, so it is centred on its own mean and
    // scaled by bondLen here. Its keys match the atom ids.
    if (!s.layout.empty()) {
        double cx = 0, cy = 0;
        for (const auto& p : s.layout) {
            cx += p[0];
            cy += p[1];
        }
        cx /= static_cast<double>(s.layout.size());
        cy /= static_cast<double>(s.layout.size());
        Json layout = Json::object();
        for (std::size_t i = 0; i < s.layout.size(); ++i)
            layout[std::to_string(i)] =
                Json::array({(s.layout[i][0] - cx) * bondLen, (s.layout[i][1] - cy) * bondLen});
        component["layout2d"] = std::move(layout);
    }
    return {{"atoms", std::move(atoms)},
            {"bonds", std::move(bonds)},
            {"components3d", Json::array({std::move(component)})}};
}

} // namespace

std::array<double, 3> rotate3DPoint(const std::array<double, 3>& p, const View3D& view) {
    const double pitch = toRadians(view.pitch), yaw = toRadians(view.yaw),
                 roll = toRadians(view.roll);
    // Example: yaw 90 with no pitch or roll sends (1, 0, 0) to about (0, 0, −1), so a point on +x
    // moves away from the viewer.
    const double y1 = p[1] * std::cos(pitch) - p[2] * std::sin(pitch);
    const double z1 = p[1] * std::sin(pitch) + p[2] * std::cos(pitch);
    const double x2 = p[0] * std::cos(yaw) + z1 * std::sin(yaw);
    const double z2 = -p[0] * std::sin(yaw) + z1 * std::cos(yaw);
    return {x2 * std::cos(roll) - y1 * std::sin(roll), x2 * std::sin(roll) + y1 * std::cos(roll),
            z2};
}

std::vector<BuiltinTemplate> builtin3DTemplates(double bondLen) {
    std::vector<BuiltinTemplate> out;
    for (const Shape& s : shapes(bondLen))
        out.push_back({s.name, s.group, templateData(s, bondLen)});
    return out;
}

} // namespace bondscape
