#pragma once
// Large fused ring systems for the benchmarks and the tests that check them: a parallelogram
// of hexagons (a graphene-like sheet) and an [n]helicene. Every bond is single; callers lay
// or break a Kekule pattern themselves.
#include "engine/model/document.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace bondscape::sheets {

// rows x cols hexagons with pointy tops, edge 1, starting at the origin.
inline Mol hexagonSheet(int rows, int cols) {
    Mol mol;
    std::map<std::pair<long, long>, int> byPoint;
    auto atomAt = [&](double x, double y) {
        std::pair<long, long> key{std::lround(x * 1000), std::lround(y * 1000)};
        auto it = byPoint.find(key);
        if (it != byPoint.end()) return it->second;
        Atom a;
        a.id = static_cast<int>(mol.atoms.size());
        a.x = x;
        a.y = y;
        mol.atoms.push_back(a);
        byPoint.emplace(key, a.id);
        return a.id;
    };
    std::map<std::pair<int, int>, bool> bonded;
    const double h = std::sqrt(3.0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const double cx = i * h + j * h / 2, cy = j * 1.5;
            int ids[6];
            for (int k = 0; k < 6; ++k) {
                const double ang = std::numbers::pi / 2 + k * std::numbers::pi / 3;
                ids[k] = atomAt(cx + std::cos(ang), cy + std::sin(ang));
            }
            for (int k = 0; k < 6; ++k) {
                int a = ids[k], b = ids[(k + 1) % 6];
                if (bonded.emplace(std::minmax(a, b), true).second) {
                    Bond bd;
                    bd.a = a;
                    bd.b = b;
                    mol.bonds.push_back(bd);
                }
            }
        }
    return mol;
}

// n ortho-fused hexagons turning the same way at every ring (an [n]helicene). In the plane
// the rings overlap after six; every atom keeps its own id.
inline Mol helicene(int rings) {
    Mol mol;
    Point pos[6];
    int ids[6];
    for (int k = 0; k < 6; ++k) {
        const double ang = std::numbers::pi / 2 + k * std::numbers::pi / 3;
        pos[k] = {std::cos(ang), std::sin(ang)};
    }
    auto add = [&](Point p) {
        Atom a;
        a.id = static_cast<int>(mol.atoms.size());
        a.x = p.x;
        a.y = p.y;
        mol.atoms.push_back(a);
        return a.id;
    };
    auto bond = [&](int a, int b) {
        Bond bd;
        bd.a = a;
        bd.b = b;
        mol.bonds.push_back(bd);
    };
    for (int k = 0; k < 6; ++k)
        ids[k] = add(pos[k]);
    for (int k = 0; k < 6; ++k)
        bond(ids[k], ids[(k + 1) % 6]);
    for (int r = 1; r < rings; ++r) {
        // The next ring is this one turned half round about the middle of edge 2-3: it shares
        // that edge, and its own exit edge sits 60 degrees further round.
        const Point mid{(pos[2].x + pos[3].x) / 2, (pos[2].y + pos[3].y) / 2};
        Point npos[6];
        int nids[6];
        for (int j = 0; j < 6; ++j) {
            const Point& p = pos[(j + 2) % 6];
            npos[j] = {2 * mid.x - p.x, 2 * mid.y - p.y};
        }
        nids[0] = ids[3];
        nids[1] = ids[2];
        for (int j = 2; j < 6; ++j)
            nids[j] = add(npos[j]);
        for (int j = 1; j < 6; ++j)
            bond(nids[j], nids[(j + 1) % 6]);
        for (int j = 0; j < 6; ++j) {
            pos[j] = npos[j];
            ids[j] = nids[j];
        }
    }
    return mol;
}

} // namespace bondscape::sheets
