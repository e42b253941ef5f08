// Picking through the spatial index agrees with a plain scan of every atom and bond.
#include "engine/geometry/hit_test.h"
#include "engine/geometry/spatial_index.h"

#include <gtest/gtest.h>

#include <random>

using namespace bondscape;

namespace {

// Places atoms with ids 1..n uniformly in a 24-unit square and makes n bond attempts between
// random atoms, skipping self-bonds; repeated pairs are kept and some atoms stay unbonded, and the
// seed makes each run build the same sheet.
Mol randomSheet(int atoms, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-12, 12);
    Mol m;
    for (int i = 0; i < atoms; ++i) {
        Atom a;
        a.id = i + 1;
        a.x = pos(rng);
        a.y = pos(rng);
        m.atoms.push_back(a);
    }
    std::uniform_int_distribution<int> pick(1, atoms);
    for (int i = 0; i < atoms; ++i) {
        Bond b;
        b.a = pick(rng);
        b.b = pick(rng);
        if (b.a != b.b) m.bonds.push_back(b);
    }
    return m;
}

} // namespace

// Compares the index with a brute-force scan at three zoom levels, 500 random screen points each;
// the bond radii 13 and 16 sit on either side of the atom radius 14, and ASSERT stops at the first
// mismatch.
TEST(PointerPick, IndexAgreesWithScanAcrossZoomsAndRadii) {
    const Mol m = randomSheet(250, 7);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> px(0, 1000), py(0, 700);
    for (double zoom : {0.3, 1.0, 4.0}) {
        ViewTransform v{1000, 700, Camera{0.5, -0.25, zoom}};
        SpatialIndex idx;
        // The second argument is the revision that sync compares, together with the camera, to
        // decide whether to rebuild.
        idx.sync(m, 1, v);
        for (int k = 0; k < 500; ++k) {
            const Point s{px(rng), py(rng)};
            ASSERT_EQ(idx.nearestAtom(s, 14), hitAtom(m, v, s, 14)) << zoom;
            for (double r : {13.0, 16.0})
                ASSERT_EQ(idx.nearestBond(s, r), hitBond(m, v, s, r)) << zoom;
        }
    }
}

// Same revision and camera give no rebuild, a camera move gives one, and a new revision gives one,
// so the count goes 1, 1, 2, 3.
TEST(PointerPick, RebuildsOnlyWhenRevisionOrCameraChange) {
    Mol m = randomSheet(50, 1);
    ViewTransform v{800, 600, Camera{}};
    SpatialIndex idx;
    idx.sync(m, 1, v);
    idx.sync(m, 1, v);
    EXPECT_EQ(idx.builds(), 1);
    v.cam.cx += 1;
    idx.sync(m, 1, v);
    EXPECT_EQ(idx.builds(), 2);
    // Moving an atom far away with the revision raised to 2 forces the rebuild that lets the later
    // probe find it at its new place.
    m.atoms[0].x = 100;
    idx.sync(m, 2, v);
    EXPECT_EQ(idx.builds(), 3);
    const Point far = v.toScreen(100, m.atoms[0].y);
    EXPECT_EQ(idx.nearestAtom(far, 14), std::optional<int>(m.atoms[0].id));
}
