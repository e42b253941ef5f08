/*
 * Maps each atom to its screen point under one view and files atoms and bonds into square cells of
 * kCell pixels, so a query reads only the cells around a point. sync must run before any query. It
 * clears and refills every table unless the same Mol object, revision and view were seen last
 * time. The Mol it receives must outlive the queries, since nearestAtom reads ids from it.
 * atomsNear and bondsNear gather candidates from the cells, and nearestAtom and nearestBond
 * measure those candidates exactly.
 */
#include "engine/geometry/spatial_index.h"

#include "engine/geometry/hit_test.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// A bond whose bounding box covers more cells than this goes to oversizeBonds_, and every
// bondsNear query returns it. Example: ends at (0,0) and (640,640) span cells 0 to 20 on each
// axis, 21 × 21 = 441 cells, so the bond is oversize. Ends at (0,0) and (100,10) take cells 0 to 3
// by 0, which is four cells.
constexpr std::int64_t kMaxBondCells = 256;

} // namespace

std::int64_t SpatialIndex::cell(double v) {
    // Floor rather than truncation puts x = -1 (-0.03125) in cell -1 instead of cell 0, and x =
    // 100 (3.125) in cell 3. The clamp keeps the cell within ±1e9, which fits the 32 bits that
    // key() gives each axis.
    return static_cast<std::int64_t>(std::floor(std::clamp(v / kCell, -1e9, 1e9)));
}

void SpatialIndex::sync(const Mol& mol, std::uint64_t revision, const ViewTransform& view) {
    // Rebuilds happen only past this check, and builds() counts them.
    if (valid_ && mol_ == &mol && revision_ == revision && view_.width == view.width &&
        view_.height == view.height && view_.cam.cx == view.cam.cx && view_.cam.cy == view.cam.cy &&
        view_.cam.zoom == view.cam.zoom)
        return;
    valid_ = true;
    mol_ = &mol;
    revision_ = revision;
    view_ = view;
    ++builds_;
    pts_.clear();
    ends_.clear();
    index_.clear();
    atomCells_.clear();
    bondCells_.clear();
    oversizeBonds_.clear();
    pts_.reserve(mol.atoms.size());
    index_.reserve(mol.atoms.size() * 2);
    for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
        const Atom& a = mol.atoms[i];
        const Point p = view.toScreen(a.x, a.y);
        // Every atom gets a point, even a non-finite one, so positions in pts_ stay those of
        // Mol::atoms. Only finite points are filed in a cell.
        pts_.push_back(p);
        index_.emplace(a.id, static_cast<int>(i)); // the first atom of a duplicated id wins
        if (finite(p)) atomCells_[key(cell(p.x), cell(p.y))].push_back(static_cast<int>(i));
    }
    ends_.reserve(mol.bonds.size());
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        const int a = indexOf(mol.bonds[i].a), b = indexOf(mol.bonds[i].b);
        // Bonds with a missing end are still pushed, so ends_ stays aligned with Mol::bonds for
        // bondScreen.
        ends_.emplace_back(a, b);
        if (a < 0 || b < 0) continue;
        const Point pa = pts_[static_cast<std::size_t>(a)], pb = pts_[static_cast<std::size_t>(b)];
        if (!finite(pa) || !finite(pb)) continue;
        const std::int64_t x0 = cell(std::min(pa.x, pb.x)), x1 = cell(std::max(pa.x, pb.x));
        const std::int64_t y0 = cell(std::min(pa.y, pb.y)), y1 = cell(std::max(pa.y, pb.y));
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxBondCells) {
            oversizeBonds_.push_back(static_cast<int>(i));
            continue;
        }
        // The bounding box holds every cell the segment crosses, so one bond may sit under several
        // keys.
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy)
                bondCells_[key(cx, cy)].push_back(static_cast<int>(i));
    }
}

int SpatialIndex::indexOf(int id) const {
    auto it = index_.find(id);
    return it == index_.end() ? -1 : it->second;
}

bool SpatialIndex::bondScreen(int bond, Point& a, Point& b) const {
    if (bond < 0 || bond >= static_cast<int>(ends_.size())) return false;
    const auto [ia, ib] = ends_[static_cast<std::size_t>(bond)];
    if (ia < 0 || ib < 0) return false;
    a = pts_[static_cast<std::size_t>(ia)];
    b = pts_[static_cast<std::size_t>(ib)];
    return true;
}

std::vector<int> SpatialIndex::atomsNear(Point s, double radius) const {
    std::vector<int> out;
    // The test also rejects a NaN radius. Each atom sits in one cell, so none repeats, but the
    // order follows the cells, not Mol::atoms.
    if (!finite(s) || !(radius > 0)) return out;
    const std::int64_t x0 = cell(s.x - radius), x1 = cell(s.x + radius);
    const std::int64_t y0 = cell(s.y - radius), y1 = cell(s.y + radius);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            auto it = atomCells_.find(key(cx, cy));
            if (it != atomCells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    return out;
}

std::vector<int> SpatialIndex::bondsNear(Point s, double radius) const {
    std::vector<int> out = oversizeBonds_;
    if (!finite(s) || !(radius > 0)) return {};
    const std::int64_t x0 = cell(s.x - radius), x1 = cell(s.x + radius);
    const std::int64_t y0 = cell(s.y - radius), y1 = cell(s.y + radius);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            auto it = bondCells_.find(key(cx, cy));
            if (it != bondCells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    // Sorting and removing duplicates drops the copies from multi-cell bonds and puts the result
    // in Mol::bonds order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<int> SpatialIndex::nearestAtom(Point s, double radius) const {
    std::optional<int> best;
    double bestD = radius;
    int bestPos = 0;
    for (int pos : atomsNear(s, radius)) {
        const Point p = pts_[static_cast<std::size_t>(pos)];
        const double d = std::hypot(p.x - s.x, p.y - s.y);
        // bestD starts at the radius and the test is strict, so a centre exactly on the radius is
        // never chosen. Equal distances go to the lower position, because the cell order is not
        // document order.
        if (d < bestD || (best && d == bestD && pos < bestPos)) {
            bestD = d;
            bestPos = pos;
            best = mol_->atoms[static_cast<std::size_t>(pos)].id;
        }
    }
    return best;
}

std::optional<int> SpatialIndex::nearestBond(Point s, double radius) const {
    std::optional<int> best;
    double bestD = radius;
    for (int i : bondsNear(s, radius)) { // document order: the first wins a tie
        Point a, b;
        if (!bondScreen(i, a, b)) continue;
        const double d = segmentDistance(s, a, b);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

} // namespace bondscape
