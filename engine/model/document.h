#pragma once
// The sheet document: plain records linked by integer ids. Every record keeps the fields it
// does not know in `extra`, so that copies, files and the clipboard carry them along.
#include "engine/model/json.h"
#include "engine/model/point.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

struct Atom {
    int id = 0;
    std::string el = "C";
    double x = 0;
    double y = 0;
    int q = 0;
    std::optional<bool> explicitLabel; // "explicit"
    std::optional<int> lp;
    std::optional<double> lpAngle;
    std::optional<bool> rad;
    std::optional<double> radAngle;
    std::optional<double> radScale;
    std::optional<double> radSpacing;
    std::optional<double> qAngle;
    std::optional<double> qScale;
    std::optional<double> qSpacing;
    std::optional<bool> qCircled;
    std::optional<std::optional<std::string>> dc; // "plus", "minus" or a stored null
    std::optional<double> dcAngle;
    std::optional<std::string> color;
    std::optional<double> fontScale;
    std::optional<double> weight;
    std::optional<std::string> font;
    std::optional<bool> valenceWarningIgnored;
    Json extra = Json::object();

    int lonePairs() const { return lp.value_or(0); }
    bool isRadical() const { return rad.value_or(false); }
};

struct Bond {
    int a = 0;
    int b = 0;
    int order = 1;
    std::optional<std::string> stereo; // wedge, hash, wavy, bold, dash
    std::optional<std::string> boldPart;
    std::optional<int> piSide;
    std::optional<std::string> color;
    std::optional<double> width;
    std::optional<std::string> lineStyle;
    std::optional<std::string> cap;
    std::optional<std::string> join;
    std::optional<int> component3d;
    Json extra = Json::object();

    bool joins(int x, int y) const { return (a == x && b == y) || (a == y && b == x); }
    bool touches(int id) const { return a == id || b == id; }
    int other(int id) const { return a == id ? b : a; }
};

// One end of an arrow.
struct Anchor {
    std::string kind = "free"; // atom, bond, charge, lp, free
    int id = 0;                // atom, charge, lp
    int a = 0, b = 0;          // bond
    std::optional<std::string> line;
    int idx = 0;         // lp
    double x = 0, y = 0; // free
    Json extra = Json::object();

    static Anchor atPoint(double px, double py) {
        Anchor r;
        r.x = px;
        r.y = py;
        return r;
    }
};

struct Arrow {
    std::string type = "forward";
    Anchor from;
    Anchor to;
    std::optional<bool> flipped;
    std::optional<int> bowSide;
    std::optional<double> bow;
    std::optional<std::string> curveKind;
    std::optional<double> bow1;
    std::optional<double> bow2;
    std::optional<Json> tanH1; // kept in the form it was read; see pointFromJson
    std::optional<Json> tanH2;
    std::optional<std::string> color;
    std::optional<std::string> font;
    std::optional<std::string> text;
    std::optional<double> headScale;
    std::optional<double> width;
    std::optional<std::string> headShape;
    std::optional<std::string> lineStyle;
    Json extra = Json::object();
};

struct Text {
    int id = 0;
    double x = 0;
    double y = 0;
    std::string text;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::optional<std::string>> color; // a stored null means the theme's
    std::optional<std::optional<std::string>> font;
    std::optional<double> rot;
    std::optional<std::string> align;
    Json extra = Json::object();
};

struct Image {
    int id = 0;
    double x = 0, y = 0, w = 0, h = 0;
    std::string src;
    std::optional<double> rot;
    Json extra = Json::object();
};

struct Bracket {
    int id = 1;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::optional<std::string> label;
    std::optional<std::vector<int>> atomIds;
    std::optional<double> rot;
    std::optional<bool> manualRect;
    Json extra = Json::object();
};

struct Fill {
    std::optional<std::vector<int>> ids; // ring fill
    std::optional<Json> poly; // region fill: a list of points, kept in the form it was read
    std::optional<std::string> color;
    Json extra = Json::object();
};

// An orthographic 3D component. Only the fields other rooms of the engine address are typed;
// the rest of the record travels in `extra`.
struct Component3D {
    int id = 1;
    std::optional<std::string> name;
    std::vector<int> atomIds;
    Json extra = Json::object();
};

// Bits of Mol::listsPresent: optional lists that existed when read or were created since.
enum MolList : unsigned {
    ListArrows = 1u << 0,
    ListTexts = 1u << 1,
    ListImages = 1u << 2,
    ListBrackets = 1u << 3,
    ListFills = 1u << 4,
    ListComponents3d = 1u << 5,
    ListAromCircleRings = 1u << 6,
    ListAnalysisOrder = 1u << 7,
};

// A point written either as [x, y] or as {"x": x, "y": y}.
std::optional<Point> pointFromJson(const Json& v);
// The point as {"x": x, "y": y}.
Json pointJson(Point p);

// Atom id to position in a list of atoms, kept beside the list and checked on every use: an
// entry is trusted only while the atom at that position still has that id, so code that edits
// the list directly needs no bookkeeping. A miss falls back to a scan (never slower than one)
// and mends the entry it finds; many mends bring a rebuild. Lookups from several threads are
// safe. Copies start empty, since a copied list is often edited before it is searched.
class AtomIdIndex {
public:
    AtomIdIndex() = default;
    AtomIdIndex(const AtomIdIndex&) {}
    AtomIdIndex& operator=(const AtomIdIndex& other);
    // Position of an atom with the id (the first, unless a list that repeats ids was edited
    // in place), or -1.
    int find(const std::vector<Atom>& atoms, int id) const;

private:
    void rebuild(const std::vector<Atom>& atoms) const;
    mutable std::mutex mutex_;
    mutable std::vector<int> slots_; // by id - base_: position, -1 for none
    mutable int base_ = 0;
    mutable std::size_t mends_ = 0;
    mutable std::size_t sparseAt_ = 0; // list size when the ids were found too spread out
};

struct Mol {
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    std::vector<Arrow> arrows;
    std::vector<Text> texts;
    std::vector<Image> images;
    std::vector<Bracket> brackets;
    std::vector<Fill> fills;
    std::vector<Component3D> components3d;
    std::vector<std::string> aromCircleRings;
    std::vector<int> analysisOrder;
    unsigned listsPresent = 0;
    Json extra = Json::object();
    AtomIdIndex atomIds;

    const Atom* atom(int id) const;
    Atom* atom(int id);
    int atomIndex(int id) const; // -1 when absent
    const Bond* bondBetween(int x, int y) const;
    int bondIndex(int x, int y) const;
    bool empty() const; // no atoms, arrows, texts, brackets or images

    // The next free id of each kind.
    int nextAtomId() const;
    int nextTextId() const;
    int nextImageId() const;
    int nextBracketId() const;
    int nextComponentId() const;
};

struct Camera {
    double cx = 0;
    double cy = 0.1;
    double zoom = 1;
};

// A whole sheet as tabs and recovery keep it: the document with its undo stacks, names,
// camera and theme.
struct SheetSnapshot {
    Mol mol;
    std::vector<std::string> history;
    std::vector<std::string> future;
    Json molNames = Json::object();
    Camera cam;
    bool planes3DOn = false;
    Json documentTheme = nullptr;
    Json libraryDefinitions = Json::array();
};

} // namespace bondscape
