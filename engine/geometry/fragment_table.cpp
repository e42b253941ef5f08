// The built-in fragment drawings. Each is sketched from the structure its label names: bond
// length 1, the attachment atom first, the body growing away from it toward 210 degrees, and
// the whole drawing centred on its atoms' centroid.
#include "engine/geometry/fragment_geometry.h"
#include "engine/model/numeric.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace bondscape {
namespace {

// Builds one FragGeometry by placing atoms in bond-length units and bonding them. The constructor
// creates atom 0, which done() makes the attachment atom. Angles are degrees counter-clockwise
// from +x, and every index returned is a position in the atom list.
class Sketch {
public:
    // Atom 0 sits at the origin until done() recentres the drawing.
    explicit Sketch(const char* el = "C", int q = 0) { add(el, 0, 0, q); }

    int add(const char* el, double x, double y, int q = 0) {
        g_.atoms.push_back({el, x, y, q});
        return static_cast<int>(g_.atoms.size()) - 1;
    }
    void bond(int i, int j, int order = 1) { g_.bonds.push_back({i, j, order}); }
    // Linear scan in either direction; close uses it so an edge already bonded, such as the shared
    // edge of a fused ring, is not bonded twice.
    bool bonded(int i, int j) const {
        for (const auto& b : g_.bonds)
            if ((b.i == i && b.j == j) || (b.i == j && b.j == i)) return true;
        return false;
    }
    void charge(int i, int q) { g_.atoms[static_cast<std::size_t>(i)].q = q; }
    double x(int i) const { return g_.atoms[static_cast<std::size_t>(i)].x; }
    double y(int i) const { return g_.atoms[static_cast<std::size_t>(i)].y; }

    // A new atom one bond length from atom i toward `deg`, bonded to it.
    int grow(int i, double deg, const char* el = "C", int order = 1, int q = 0) {
        // E.g. grow(0, 210) from (0,0) places the new atom at about (-0.866, -0.5).
        int k = add(el, x(i) + std::cos(toRadians(deg)), y(i) + std::sin(toRadians(deg)), q);
        bond(i, k, order);
        return k;
    }
    // Methyls (or other single atoms) at each of the directions.
    void grows(int i, std::initializer_list<double> degs, const char* el = "C") {
        for (double d : degs)
            grow(i, d, el);
    }

    // A regular n-ring through the existing atom `first`, its centre one circumradius from it
    // toward `deg`; vertices counter-clockwise. `orders` gives edge k (vertex k to k+1) as a
    // digit, `els` the elements of the new vertices (one letter each, "C" by default).
    std::vector<int> ring(int first, double deg, int n, const char* orders = nullptr,
                          const char* els = nullptr) {
        // Circumradius of a ring with unit sides: 1 for n = 6, about 0.851 for n = 5.
        const double r = 1 / (2 * std::sin(kPi / n));
        const double cx = x(first) + r * std::cos(toRadians(deg)),
                     cy = y(first) + r * std::sin(toRadians(deg));
        std::vector<int> ids{first};
        for (int k = 1; k < n; ++k) {
            // Vertex k sits at angle deg + 180 + k·360/n about the centre; k = 0 would be `first`
            // itself, so the loop starts at 1. E.g. ring(0, 210, 6) puts vertex 1 at 90° from a
            // centre lying at 210° from atom 0.
            const double a = toRadians(deg + 180 + k * 360.0 / n);
            ids.push_back(vertex(cx + r * std::cos(a), cy + r * std::sin(a), els, k));
        }
        close(ids, orders);
        // Recorded for cx, cy and outward, so those refer to the ring made last.
        centre_ = {cx, cy};
        return ids;
    }

    // A regular n-ring fused on the existing edge i-j, on the side away from (ax, ay); its
    // vertices run i, j, then onward from j. Edge 0 (i-j) is not bonded again; vertices that
    // land on an existing atom reuse it.
    std::vector<int> fuse(int i, int j, int n, double ax, double ay, const char* orders,
                          const char* els = nullptr) {
        const double mx = (x(i) + x(j)) / 2, my = (y(i) + y(j)) / 2;
        // (px, py) is the unit perpendicular to the i→j edge.
        double px = -(y(j) - y(i)), py = x(j) - x(i);
        const double len = std::hypot(px, py);
        px /= len;
        py /= len;
        // Distance from the edge midpoint to the ring centre: about 0.866 for n = 6, about 0.688
        // for n = 5.
        const double apothem = 1 / (2 * std::tan(kPi / n));
        // If midpoint + p is nearer (ax, ay) than midpoint − p, p is flipped, so the centre ends
        // up on the far side of the edge. Callers pass the previous ring's centre.
        if ((mx + px - ax) * (mx + px - ax) + (my + py - ay) * (my + py - ay) <
            (mx - px - ax) * (mx - px - ax) + (my - py - ay) * (my - py - ay)) {
            px = -px;
            py = -py;
        }
        const double cx = mx + apothem * px, cy = my + apothem * py;
        const double r = 1 / (2 * std::sin(kPi / n));
        const double ai = std::atan2(y(i) - cy, x(i) - cx), aj = std::atan2(y(j) - cy, x(j) - cx);
        // The sign of the wrapped angle from i to j sets the walk direction, so vertices 2 onward
        // continue from j around the ring rather than back over i.
        const double s = std::remainder(aj - ai, 2 * kPi) > 0 ? 1 : -1;
        std::vector<int> ids{i, j};
        for (int k = 2; k < n; ++k) {
            const double a = aj + s * (k - 1) * 2 * kPi / n;
            ids.push_back(vertex(cx + r * std::cos(a), cy + r * std::sin(a), els, k));
        }
        close(ids, orders);
        centre_ = {cx, cy};
        return ids;
    }

    // The centre of the ring made last, and the direction from it to a ring atom.
    double cx() const { return centre_.first; }
    double cy() const { return centre_.second; }
    // Used to point a substituent radially out of the last ring.
    double outward(int atom) const {
        return toDegrees(std::atan2(y(atom) - centre_.second, x(atom) - centre_.first));
    }

    // A benzene ring grown off atom i toward deg (first ring atom bonded to i); Kekule
    // doubles on edges 0, 2, 4.
    std::vector<int> phenyl(int i, double deg) {
        // The ring is centred further along deg, so it extends away from atom i.
        int v0 = grow(i, deg);
        return ring(v0, deg, 6, "212121");
    }

    Json done() {
        // Centres the drawing on its atoms' centroid, rounds to four decimals and sets connIdx to
        // 0. It moves every atom, so it must come after the last add.
        double sx = 0, sy = 0;
        for (const auto& a : g_.atoms) {
            sx += a.x;
            sy += a.y;
        }
        const double n = static_cast<double>(g_.atoms.size());
        for (auto& a : g_.atoms) {
            a.x = roundHalfUp((a.x - sx / n) * 1e4) / 1e4;
            a.y = roundHalfUp((a.y - sy / n) * 1e4) / 1e4;
        }
        g_.connIdx = 0;
        return fragGeometryJson(g_);
    }

private:
    // An atom within 1e-6 of the spot is reused, which is how fused rings share atoms. Otherwise
    // the element is els[k] when the string is long enough and that letter is not 'C', and only
    // one character is ever used.
    int vertex(double vx, double vy, const char* els, int k) {
        for (std::size_t a = 0; a < g_.atoms.size(); ++a)
            if (std::hypot(g_.atoms[a].x - vx, g_.atoms[a].y - vy) < 1e-6)
                return static_cast<int>(a);
        std::string el = "C";
        if (els && static_cast<int>(std::char_traits<char>::length(els)) > k && els[k] != 'C')
            el = std::string(1, els[k]);
        return add(el.c_str(), vx, vy);
    }
    // Edge k joins ids[k] to ids[k+1], wrapping to ids[0]. A digit 1–3 in orders sets the bond
    // order; '0', any other character or a short string gives a single bond, and edges already
    // bonded are skipped.
    void close(const std::vector<int>& ids, const char* orders) {
        const std::size_t n = ids.size();
        for (std::size_t k = 0; k < n; ++k) {
            const int a = ids[k], b = ids[(k + 1) % n];
            if (bonded(a, b)) continue;
            int order = 1;
            if (orders && k < std::char_traits<char>::length(orders) && orders[k] >= '1' &&
                orders[k] <= '3')
                order = orders[k] - '0';
            bond(a, b, order);
        }
    }

    FragGeometry g_;
    std::pair<double, double> centre_{0, 0};
};

// Straight chains zig-zag along 180 degrees: bonds alternate 210 and 150 degrees.
int zigzag(Sketch& s, int from, int n, bool startDown = true) {
    int at = from;
    for (int k = 0; k < n; ++k)
        at = s.grow(at, (k % 2 == 0) == startDown ? 210 : 150);
    return at;
}

// A tert-butyl carbon grown off i toward deg, with its three methyls.
int tertButyl(Sketch& s, int i, double deg) {
    int c = s.grow(i, deg);
    const double back = deg + 180;
    // Three methyls at back+90, back+180 (which equals deg) and back+270, spread around the new
    // carbon and leaving the direction back to i. E.g. deg 210 gives 120, 210 and 300.
    s.grows(c, {back + 90, back + 180, back + 270});
    return c;
}

// An isopropyl CH grown off i toward deg.
int isopropyl(Sketch& s, int i, double deg) {
    int c = s.grow(i, deg);
    // Two methyls splay at deg ± 60 from the new carbon.
    s.grows(c, {deg - 60, deg + 60});
    return c;
}

// A methoxy group on atom i pointing toward deg.
void methoxy(Sketch& s, int i, double deg) {
    int o = s.grow(i, deg, "O");
    // The methyl bends 60° clockwise from the O direction.
    s.grow(o, deg - 60);
}

// A sulfonyl S as the attachment atom, its two oxygens up and down.
Sketch sulfonyl() {
    Sketch s("S");
    // Both oxygens are double-bonded, at 120 and 300 degrees from the S at the origin.
    s.grow(0, 120, "O", 2);
    s.grow(0, 300, "O", 2);
    return s;
}

// A nitro group on atom i, charge-separated as its SMILES writes it.
void nitro(Sketch& s, int i, double deg) {
    // The N carries +1, the oxygen at deg+60 is double-bonded, and the one at deg−60 is
    // single-bonded with −1.
    int n = s.grow(i, deg, "N", 1, 1);
    s.grow(n, deg + 60, "O", 2);
    s.grow(n, deg - 60, "O", 1, -1);
}

Json buildStandard() {
    Json t = Json::object();
    // put takes the Sketch by value, so done() recentres a copy and the local sketch is discarded.
    auto put = [&t](const char* label, Sketch s) { t[label] = s.done(); };

    // Alkyl and unsaturated
    put("Me", Sketch());
    {
        Sketch s;
        s.grow(0, 210);
        put("Et", s);
    }
    {
        Sketch s;
        zigzag(s, 0, 2);
        put("nPr", s);
    }
    {
        Sketch s;
        // Two methyls on atom 0, at 150 and 270 degrees.
        s.grows(0, {150, 270});
        put("iPr", s);
    }
    {
        Sketch s;
        zigzag(s, 0, 3);
        put("nBu", s);
    }
    {
        Sketch s; // CH(CH3)CH2CH3
        s.grow(0, 90);
        int c = s.grow(0, 210);
        s.grow(c, 150);
        put("sBu", s);
    }
    {
        Sketch s; // CH2CH(CH3)2
        int c = s.grow(0, 210);
        s.grows(c, {150, 270});
        put("iBu", s);
    }
    {
        Sketch s;
        // Three methyls 90° apart, leaving the 30° side open.
        s.grows(0, {120, 210, 300});
        put("tBu", s);
    }
    {
        Sketch s;
        tertButyl(s, 0, 210);
        put("neopentyl", s);
    }
    {
        Sketch s;
        s.grow(0, 210, "C", 2);
        put("vinyl", s);
    }
    {
        Sketch s;
        int c = s.grow(0, 210);
        s.grow(c, 150, "C", 2);
        put("allyl", s);
    }
    {
        Sketch s;
        int c = s.grow(0, 210);
        s.grow(c, 210, "C", 3);
        put("propargyl", s);
    }
    {
        Sketch s;
        // No orders string, so every ring bond is single.
        s.ring(0, 210, 6);
        put("Cy", s);
    }

    // Aryl
    {
        Sketch s;
        // Edge 0 (atom 0 to vertex 1) and every second edge after it are double.
        s.ring(0, 210, 6, "212121");
        put("Ph", s);
    }
    {
        Sketch s;
        s.phenyl(0, 210);
        put("Bn", s);
    }
    const char* tolyl[] = {"o-Tol", "m-Tol", "p-Tol"};
    // Position 1 is the ring atom next to the attachment atom, 2 is the one after, and 3 is the
    // atom opposite it; the methyl points along outward.
    for (int pos = 1; pos <= 3; ++pos) {
        Sketch s;
        auto r = s.ring(0, 210, 6, "212121");
        s.grow(r[static_cast<std::size_t>(pos)], s.outward(r[static_cast<std::size_t>(pos)]));
        put(tolyl[pos - 1], s);
    }
    {
        Sketch s;
        auto r = s.ring(0, 210, 6, "212121");
        // Methyls on both neighbours of the attachment atom and on the opposite atom.
        for (int pos : {1, 3, 5})
            s.grow(r[static_cast<std::size_t>(pos)], s.outward(r[static_cast<std::size_t>(pos)]));
        put("Mes", s);
    }
    {
        Sketch s;
        // The isopropyls go on the two ring atoms bonded to the attachment atom.
        auto r = s.ring(0, 210, 6, "212121");
        for (int pos : {1, 5})
            isopropyl(s, r[static_cast<std::size_t>(pos)],
                      s.outward(r[static_cast<std::size_t>(pos)]));
        put("Dipp", s);
    }
    {
        Sketch s; // attached at C1, next to the ring fusion
        auto a = s.ring(0, 210, 6, "212121");
        // The second ring fuses on edge a4–a5, which touches the attachment atom's neighbour a5,
        // and sits away from the first ring's centre. The '0' in the orders marks the shared edge,
        // which is already bonded.
        s.fuse(a[4], a[5], 6, s.cx(), s.cy(), "012121");
        put("1-naphthyl", s);
    }
    {
        Sketch s; // attached at C2
        auto a = s.ring(0, 210, 6, "212121");
        // Fused one edge further round (a3–a4), so neither neighbour of the attachment atom is a
        // fusion atom.
        s.fuse(a[3], a[4], 6, s.cx(), s.cy(), "012121");
        put("2-naphthyl", s);
    }
    {
        Sketch s; // biphenyl-4-yl
        auto a = s.ring(0, 210, 6, "212121");
        // The second benzene grows from a3, the atom opposite the attachment atom.
        s.phenyl(a[3], s.outward(a[3]));
        put("biphenyl", s);
    }

    // Alkoxy and thio
    {
        Sketch s("O");
        s.grow(0, 210);
        put("OMe", s);
    }
    {
        Sketch s("O");
        zigzag(s, 0, 2);
        put("OEt", s);
    }
    {
        Sketch s("O");
        isopropyl(s, 0, 210);
        put("OiPr", s);
    }
    {
        Sketch s("O");
        tertButyl(s, 0, 210);
        put("OtBu", s);
    }
    {
        Sketch s("O");
        int c = s.grow(0, 210);
        // The benzene grows from the CH2 at 150 degrees, continuing the zig-zag.
        s.phenyl(c, 150);
        put("OBn", s);
    }
    {
        Sketch s("S");
        s.grow(0, 210);
        put("SMe", s);
    }
    {
        Sketch s("S");
        zigzag(s, 0, 2);
        put("SEt", s);
    }

    // Functional groups
    {
        Sketch s;
        s.grow(0, 270, "O", 2);
        put("CHO", s);
    }
    {
        Sketch s;
        s.grow(0, 90, "O", 2);
        s.grow(0, 210);
        put("Ac", s);
    }
    {
        Sketch s;
        s.grow(0, 90, "O", 2);
        s.phenyl(0, 210);
        put("PhCO", s);
    }
    {
        Sketch s;
        s.grow(0, 90, "O", 2);
        tertButyl(s, 0, 210);
        put("Piv", s);
    }
    {
        Sketch s;
        // A triple bond to N along 210 degrees.
        s.grow(0, 210, "N", 3);
        put("CN", s);
    }
    {
        Sketch s;
        s.grow(0, 90, "O", 2);
        s.grow(0, 210, "N");
        put("CONH₂", s);
    }
    {
        Sketch s;
        s.grow(0, 90, "O", 2);
        int o = s.grow(0, 210, "O");
        s.grow(o, 150);
        put("CO₂Me", s);
    }
    {
        Sketch s;
        s.grow(0, 90, "O", 2);
        int o = s.grow(0, 210, "O");
        int c = s.grow(o, 150);
        s.grow(c, 210);
        put("CO₂Et", s);
    }
    {
        Sketch s("N", 1);
        s.grow(0, 150, "O", 2);
        s.grow(0, 270, "O", 1, -1);
        put("NO₂", s);
    }
    {
        Sketch s("N");
        // The middle N carries +1 and the end N −1, with both bonds double.
        int n1 = s.grow(0, 210, "N", 2, 1);
        s.grow(n1, 210, "N", 2, -1);
        put("N₃", s);
    }
    {
        Sketch s("S");
        int c = s.grow(0, 210);
        s.grow(c, 210, "N", 3);
        put("SCN", s);
    }
    {
        Sketch s;
        s.grows(0, {120, 210, 300}, "F");
        put("CF₃", s);
    }
    {
        Sketch s;
        s.grows(0, {150, 270}, "F");
        put("CHF₂", s);
    }
    {
        Sketch s("S");
        // Five F at 60° steps from 90 to 330, leaving only 30° free.
        s.grows(0, {90, 150, 210, 270, 330}, "F");
        put("SF₅", s);
    }

    // Protecting groups
    auto carbamate = [](Sketch& s) { // C(=O)O- with the chain going on from the O
        s.grow(0, 90, "O", 2);
        return s.grow(0, 210, "O");
    };
    {
        Sketch s;
        int o = carbamate(s);
        tertButyl(s, o, 150);
        put("Boc", s);
    }
    {
        Sketch s;
        int o = carbamate(s);
        int c = s.grow(o, 150);
        s.phenyl(c, 210);
        put("Cbz", s);
    }
    {
        Sketch s; // C(=O)OCH2-fluoren-9-yl
        int o = carbamate(s);
        int c = s.grow(o, 150);
        int c9 = s.grow(c, 210);
        // A five-membered ring grows from c9. Its centre is saved in fx, fy before fuse overwrites
        // centre_, so both six-membered rings (on f1–f2 and f3–f4) are placed away from the
        // five-membered ring.
        auto f = s.ring(c9, 210, 5, "12121");
        const double fx = s.cx(), fy = s.cy();
        s.fuse(f[1], f[2], 6, fx, fy, "012121");
        s.fuse(f[3], f[4], 6, fx, fy, "012121");
        put("Fmoc", s);
    }
    {
        Sketch s;
        int o = carbamate(s);
        int c = s.grow(o, 150);
        int c2 = s.grow(c, 210);
        s.grow(c2, 150, "C", 2);
        put("Alloc", s);
    }
    {
        Sketch s;
        int o = carbamate(s);
        int c = s.grow(o, 150);
        int c2 = s.grow(c, 210);
        int si = s.grow(c2, 150, "Si");
        // Three methyls on the Si.
        s.grows(si, {60, 150, 240});
        put("Teoc", s);
    }
    {
        Sketch s;
        int o = s.grow(0, 210, "O");
        s.grow(o, 150);
        put("MOM", s);
    }
    {
        Sketch s;
        int o = s.grow(0, 210, "O");
        int c = s.grow(o, 150);
        int c2 = s.grow(c, 210);
        int o2 = s.grow(c2, 150, "O");
        s.grow(o2, 210);
        put("MEM", s);
    }
    {
        Sketch s; // tetrahydropyran-2-yl: the ring oxygen next to the attachment carbon
        // els puts O at vertex 1; vertex 0 is the existing attachment carbon, so els[0] is never
        // read.
        s.ring(0, 210, 6, nullptr, "COCCCC");
        put("THP", s);
    }
    {
        Sketch s; // 4-methoxybenzyl
        auto r = s.phenyl(0, 210);
        methoxy(s, r[3], s.outward(r[3]));
        put("PMB", s);
    }
    {
        Sketch s;
        // Three benzenes on atom 0, at 120, 210 and 300 degrees.
        for (double d : {120.0, 210.0, 300.0})
            s.phenyl(0, d);
        put("Tr", s);
    }
    {
        Sketch s;
        s.phenyl(0, 210);
        for (double d : {120.0, 300.0}) {
            // Only the rings at 120 and 300 get a methoxy, on the ring atom opposite their link.
            auto r = s.phenyl(0, d);
            methoxy(s, r[3], s.outward(r[3]));
        }
        put("DMTr", s);
    }
    {
        Sketch s("Si");
        s.grows(0, {120, 210, 300});
        put("TMS", s);
    }
    {
        Sketch s("Si");
        for (double d : {120.0, 210.0, 300.0}) {
            int c = s.grow(0, d);
            // Each ethyl bends 60° clockwise at its CH2.
            s.grow(c, d - 60);
        }
        put("TES", s);
    }
    {
        Sketch s("Si");
        s.grows(0, {120, 300});
        tertButyl(s, 0, 210);
        put("TBS", s);
    }
    {
        Sketch s("Si");
        for (double d : {120.0, 210.0, 300.0})
            isopropyl(s, 0, d);
        put("TIPS", s);
    }
    {
        Sketch s("Si");
        s.phenyl(0, 120);
        s.phenyl(0, 300);
        tertButyl(s, 0, 210);
        put("TBDPS", s);
    }
    {
        Sketch s = sulfonyl();
        s.grow(0, 210);
        put("Ms", s);
    }
    {
        Sketch s = sulfonyl();
        auto r = s.phenyl(0, 210);
        s.grow(r[3], s.outward(r[3]));
        put("Ts", s);
    }
    {
        Sketch s = sulfonyl();
        int c = s.grow(0, 210);
        // Three F on the carbon bonded to S.
        s.grows(c, {120, 210, 300}, "F");
        put("Tf", s);
    }
    {
        Sketch s = sulfonyl(); // 4-nitrobenzenesulfonyl
        auto r = s.phenyl(0, 210);
        nitro(s, r[3], s.outward(r[3]));
        put("Ns", s);
    }

    // Synthetic handles and ligands
    {
        Sketch s("B");
        // Two single-bonded O on the B.
        s.grows(0, {150, 270}, "O");
        put("B(OH)₂", s);
    }
    {
        Sketch s("B"); // pinacol boronate
        // Vertex 0 is the existing B, vertices 1 and 4 are O, and 2 and 3 are C. Each C gets two
        // methyls at ±40° from its outward direction.
        auto r = s.ring(0, 210, 5, nullptr, "BOCCO");
        for (int k : {2, 3}) {
            const double out = s.outward(r[static_cast<std::size_t>(k)]);
            s.grows(r[static_cast<std::size_t>(k)], {out - 40, out + 40});
        }
        put("Bpin", s);
    }
    {
        Sketch s("B"); // 1,8-diaminonaphthalene boronamide: three rings meet at C8a
        auto r = s.ring(0, 210, 6, nullptr, "BNCCCN");
        // Both six-membered rings fuse away from the first ring's centre, on edges r2–r3 and
        // r3–r4. The atom they share beside r3 is reused through vertex's 1e-6 match, so r3 lies
        // in all three rings.
        const double rx = s.cx(), ry = s.cy();
        s.fuse(r[2], r[3], 6, rx, ry, "021212");
        s.fuse(r[3], r[4], 6, rx, ry, "021210");
        put("Bdan", s);
    }
    {
        Sketch s("Sn");
        for (double d : {120.0, 210.0, 300.0}) {
            // Each chain has four carbons from the Sn, alternating d−60 and d after the first.
            int at = s.grow(0, d);
            for (int k = 0; k < 3; ++k)
                at = s.grow(at, d + (k % 2 == 0 ? -60 : 0));
        }
        put("SnBu₃", s);
    }
    {
        Sketch s; // cyclopenta-2,4-dien-1-yl
        s.ring(0, 210, 5, "12121");
        put("Cp", s);
    }
    {
        Sketch s;
        auto r = s.ring(0, 210, 5, "12121");
        for (int k = 0; k < 5; ++k) {
            const int v = r[static_cast<std::size_t>(k)];
            // Every ring atom gets one methyl pointing outward, except ring atom 0 (the
            // attachment), whose methyl goes at 90 degrees.
            s.grow(v, k == 0 ? 90 : s.outward(v));
        }
        put("Cp*", s);
    }
    {
        Sketch s("O"); // acetylacetonate, bound through oxygen
        int c1 = s.grow(0, 210);
        // Methyl at 270 on c1, C=C to c2, then c3 with C=O at 270 and a methyl at 150.
        s.grow(c1, 270);
        int c2 = s.grow(c1, 150, "C", 2);
        int c3 = s.grow(c2, 210);
        s.grow(c3, 270, "O", 2);
        s.grow(c3, 150);
        put("acac", s);
    }
    {
        Sketch s("N", 1); // 2,2'-bipyridine bound through one nitrogen
        auto a = s.ring(0, 210, 6, "212121");
        // The second ring grows from a1 outward, and els puts N at its vertex 1, next to the
        // linking carbon.
        int u0 = s.grow(a[1], s.outward(a[1]));
        s.ring(u0, s.outward(a[1]), 6, "212121", "CNCCCC");
        put("bpy", s);
    }
    {
        Sketch s("N", 1); // 1,10-phenanthroline bound through N1
        auto a = s.ring(0, 210, 6, "212121");
        // The s.cx() and s.cy() arguments are evaluated before fuse runs, so each new ring is
        // placed away from the ring made just before it. The last ring's els puts N at its vertex
        // 5.
        auto b = s.fuse(a[5], a[4], 6, s.cx(), s.cy(), "012121");
        s.fuse(b[5], b[4], 6, s.cx(), s.cy(), "012121", "CCCCCN");
        put("phen", s);
    }
    {
        Sketch s("P", 1);
        // A P carrying +1 with three benzenes at 120, 210 and 300 degrees.
        for (double d : {120.0, 210.0, 300.0})
            s.phenyl(0, d);
        put("PPh₃", s);
    }
    return t;
}

// The quick presets, as drawn by the palette (the nitro group charge-separated).
Json buildPresets() {
    // Presets are literal arrays rather than Sketches, so they are not recentred by done() and
    // carry their own connIdx. "Ac" attaches at atom 1 and "Ts" at atom 7, the S.
    auto entry = [](Json atoms, Json bonds, Json conn) {
        Json o = Json::object();
        o["a"] = std::move(atoms);
        o["b"] = std::move(bonds);
        o["connIdx"] = std::move(conn);
        return o;
    };
    using J = Json;
    Json t = Json::object();
    t["Me"] = entry(J::array({J::array({"C", 0, 0})}), J::array(), 0);
    t["Et"] = entry(J::array({J::array({"C", -0.5, 0}), J::array({"C", 0.5, 0})}),
                    J::array({J::array({0, 1, 1})}), 0);
    t["iPr"] = entry(J::array({J::array({"C", 0, 0}), J::array({"C", -0.866, 0.5}),
                               J::array({"C", 0.866, 0.5})}),
                     J::array({J::array({0, 1, 1}), J::array({0, 2, 1})}), 0);
    t["tBu"] = entry(J::array({J::array({"C", 0, 0}), J::array({"C", 0, -1}),
                               J::array({"C", -0.866, 0.5}), J::array({"C", 0.866, 0.5})}),
                     J::array({J::array({0, 1, 1}), J::array({0, 2, 1}), J::array({0, 3, 1})}), 0);
    t["Ph"] = entry(J::array({J::array({"C", 0, -1}), J::array({"C", 0.866, -0.5}),
                              J::array({"C", 0.866, 0.5}), J::array({"C", 0, 1}),
                              J::array({"C", -0.866, 0.5}), J::array({"C", -0.866, -0.5})}),
                    J::array({J::array({0, 1, 1}), J::array({1, 2, 2}), J::array({2, 3, 1}),
                              J::array({3, 4, 2}), J::array({4, 5, 1}), J::array({5, 0, 2})}),
                    0);
    t["Bn"] = entry(
        J::array({J::array({"C", 0, 0.5}), J::array({"C", 0, -0.5}), J::array({"C", 0.866, -1}),
                  J::array({"C", 0.866, -2}), J::array({"C", 0, -2.5}), J::array({"C", -0.866, -2}),
                  J::array({"C", -0.866, -1})}),
        J::array({J::array({0, 1, 1}), J::array({1, 2, 2}), J::array({2, 3, 1}),
                  J::array({3, 4, 2}), J::array({4, 5, 1}), J::array({5, 6, 2}),
                  J::array({6, 1, 1})}),
        0);
    t["OMe"] = entry(J::array({J::array({"O", -0.5, 0}), J::array({"C", 0.5, 0})}),
                     J::array({J::array({0, 1, 1})}), 0);
    t["CF3"] = entry(J::array({J::array({"C", 0, 0}), J::array({"F", -0.866, 0.5}),
                               J::array({"F", 0.866, 0.5}), J::array({"F", 0, -1})}),
                     J::array({J::array({0, 1, 1}), J::array({0, 2, 1}), J::array({0, 3, 1})}), 0);
    t["NO2"] = entry(J::array({J::array({"N", 0, 0, 1}), J::array({"O", -0.866, 0.5}),
                               J::array({"O", 0.866, 0.5, -1})}),
                     J::array({J::array({0, 1, 2}), J::array({0, 2, 1})}), 0);
    t["Ac"] = entry(
        J::array({J::array({"C", -0.5, 0}), J::array({"C", 0.5, 0}), J::array({"O", 1.366, 0.5})}),
        J::array({J::array({0, 1, 1}), J::array({1, 2, 2})}), 1);
    t["Boc"] =
        entry(J::array({J::array({"C", 0, 0}), J::array({"O", 0, 1}), J::array({"O", 0.866, -0.5}),
                        J::array({"C", 1.732, 0}), J::array({"C", 2.598, 0.5}),
                        J::array({"C", 2.598, -0.5}), J::array({"C", 1.732, -1})}),
              J::array({J::array({0, 1, 2}), J::array({0, 2, 1}), J::array({2, 3, 1}),
                        J::array({3, 4, 1}), J::array({3, 5, 1}), J::array({3, 6, 1})}),
              0);
    t["Ts"] = entry(
        J::array({J::array({"C", 0, 0.5}), J::array({"C", 0.866, 1}), J::array({"C", 0.866, 2}),
                  J::array({"C", 0, 2.5}), J::array({"C", -0.866, 2}), J::array({"C", -0.866, 1}),
                  J::array({"C", 0, 3.5}), J::array({"S", 0, -0.5}), J::array({"O", -0.866, -1}),
                  J::array({"O", 0.866, -1})}),
        J::array({J::array({0, 1, 2}), J::array({1, 2, 1}), J::array({2, 3, 2}),
                  J::array({3, 4, 1}), J::array({4, 5, 2}), J::array({5, 0, 1}),
                  J::array({3, 6, 1}), J::array({0, 7, 1}), J::array({7, 8, 2}),
                  J::array({7, 9, 2})}),
        7);
    t["TMS"] = entry(J::array({J::array({"Si", 0, 0}), J::array({"C", -1, 0}),
                               J::array({"C", 1, 0}), J::array({"C", 0, -1})}),
                     J::array({J::array({0, 1, 1}), J::array({0, 2, 1}), J::array({0, 3, 1})}), 0);
    // No atoms and a null connIdx; fragGeometryFromJson gives none for it, so
    // FragGeometryTable::merge erases any "R" entry.
    t["R"] = entry(J::array(), J::array(), nullptr);
    return t;
}

} // namespace

// The 74 labels in catalogue order, matching the put calls in buildStandard one for one.
const std::vector<std::string>& standardFragmentLabels() {
    static const std::vector<std::string> labels = {
        "Me",        "Et",    "nPr",   "iPr",       "nBu",        "sBu",        "iBu",      "tBu",
        "neopentyl", "vinyl", "allyl", "propargyl", "Cy",         "Ph",         "Bn",       "o-Tol",
        "m-Tol",     "p-Tol", "Mes",   "Dipp",      "1-naphthyl", "2-naphthyl", "biphenyl", "OMe",
        "OEt",       "OiPr",  "OtBu",  "OBn",       "SMe",        "SEt",        "CHO",      "Ac",
        "PhCO",      "Piv",   "CN",    "CONH₂",     "CO₂Me",      "CO₂Et",      "NO₂",      "N₃",
        "SCN",       "CF₃",   "CHF₂",  "SF₅",       "Boc",        "Cbz",        "Fmoc",     "Alloc",
        "Teoc",      "MOM",   "MEM",   "THP",       "PMB",        "Tr",         "DMTr",     "TMS",
        "TES",       "TBS",   "TIPS",  "TBDPS",     "Ms",         "Ts",         "Tf",       "Ns",
        "B(OH)₂",    "Bpin",  "Bdan",  "SnBu₃",     "Cp",         "Cp*",        "acac",     "bpy",
        "phen",      "PPh₃"};
    return labels;
}

const std::vector<std::string>& quickPresetLabels() {
    static const std::vector<std::string> labels = {"Me",  "Et",  "iPr", "tBu", "Ph", "Bn",  "OMe",
                                                    "CF3", "NO2", "Ac",  "Boc", "Ts", "TMS", "R"};
    return labels;
}

const Json& standardFragmentGeometry() {
    // Built once, on first call.
    static const Json table = buildStandard();
    return table;
}

const Json& quickPresetGeometry() {
    static const Json table = buildPresets();
    return table;
}

const Json& builtinFragmentGeometry() {
    // The presets overwrite 11 standard labels (Me, Et, iPr, tBu, Ph, Bn, OMe, Ac, Boc, Ts, TMS).
    // They add CF3, NO2 and R, whose ASCII spellings differ from "CF₃" and "NO₂", so the merged
    // table has 77 labels.
    static const Json table = [] {
        Json t = standardFragmentGeometry();
        for (const auto& [label, g] : quickPresetGeometry().items())
            t[label] = g;
        return t;
    }();
    return table;
}

} // namespace bondscape
