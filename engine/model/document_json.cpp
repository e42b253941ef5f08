/*
 * Converts the sheet's records between their typed structs and JSON. Each reader builds a Fields
 * over one JSON object and pulls the known keys through it in order; the keys it never touched go
 * into extra. The first fault stops all further reads and becomes the error sentence, together
 * with the key at fault. molFromJson applies limits to the whole molecule, reads each list through
 * readList, which adds the entry's noun, number and path, and then checks ids and bond ends across
 * the records. Writers put the typed fields first and then append the extra keys that do not clash
 * with them.
 */
#include "engine/model/document_json.h"

#include "engine/model/json_text.h"

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace bondscape {
namespace {

// What a value is, for a sentence about a value of the wrong kind.
std::string describe(const Json& v) {
    // A boolean is named by its value, so a sentence reads "is true, not a number". Integer,
    // unsigned and float numbers all fall to the default.
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// Reads the known fields of one record, checking their types, and collects the rest.
class Fields {
public:
    // err is shared with the caller and the first fault wins. want, need and optNullableStr check
    // ok() first, and failAt and fail never overwrite. So after a fault the later calls do
    // nothing, and the message names the first bad key. A non-object gets a fault with no key.
    Fields(const Json& obj, std::string& err, std::string* failKey = nullptr)
        : obj_(obj), err_(err), failKey_(failKey) {
        if (!obj.is_object()) fail("is not an object");
    }

    // ok() depends only on err being empty, so a caller that passes a non-empty err starts in the
    // failed state.
    bool ok() const { return err_.empty(); }

    void reqNum(const char* key, double& out) {
        if (const Json* v = need(key)) readNum(key, *v, out);
    }
    void optNum(const char* key, std::optional<double>& out) {
        if (const Json* v = want(key)) {
            double d = 0;
            if (readNum(key, *v, d)) out = d;
        }
    }
    void reqInt(const char* key, int& out) {
        if (const Json* v = need(key)) readInt(key, *v, out);
    }
    // The id range is tested only after the integer read succeeded. A fractional id therefore
    // keeps the whole-number message instead of the range message.
    void reqId(const char* key, int& out) {
        reqInt(key, out);
        if (ok() && (out > kMaxId || out < -kMaxId))
            failAt(key, "is " + std::to_string(out) + "; ids go from " + std::to_string(-kMaxId) +
                            " to " + std::to_string(kMaxId));
    }
    void optInt(const char* key, std::optional<int>& out) {
        if (const Json* v = want(key)) {
            int i = 0;
            if (readInt(key, *v, i)) out = i;
        }
    }
    void optBool(const char* key, std::optional<bool>& out) {
        if (const Json* v = want(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                failAt(key, "is not true or false");
        }
    }
    void reqStr(const char* key, std::string& out) {
        if (const Json* v = need(key)) readStr(key, *v, out);
    }
    void optStr(const char* key, std::optional<std::string>& out) {
        if (const Json* v = want(key)) {
            std::string s;
            if (readStr(key, *v, s)) out = std::move(s);
        }
    }
    // A text field where a stored null has a meaning of its own.
    void optNullableStr(const char* key, std::optional<std::optional<std::string>>& out) {
        auto it = obj_.find(key);
        if (!ok() || it == obj_.end()) return;
        used_.insert(key);
        if (it->is_null())
            out = std::optional<std::string>();
        else {
            std::string s;
            if (readStr(key, *it, s)) out = std::optional<std::string>(std::move(s));
        }
    }
    // The first item that is not a whole number stops the read and is reported on the list's key,
    // and out stays unset. The items are not checked for range or repeats.
    void optIntList(const char* key, std::optional<std::vector<int>>& out) {
        if (const Json* v = want(key)) {
            if (!v->is_array()) return failAt(key, "is not a list");
            std::vector<int> list;
            for (const auto& item : *v) {
                int i = 0;
                if (!readInt(key, item, i)) return;
                list.push_back(i);
            }
            out = std::move(list);
        }
    }
    // Any JSON value, kept as it is (checked for finite numbers only).
    void optRaw(const char* key, std::optional<Json>& out) {
        if (const Json* v = want(key)) out = *v;
    }

    // Gives null both for an absent key and for a stored null. A present key is marked as used
    // either way, so a null optional field is dropped instead of going to extra.
    const Json* want(const char* key) {
        auto it = obj_.find(key);
        if (!ok() || it == obj_.end()) return nullptr;
        used_.insert(key);
        return it->is_null() ? nullptr : &*it;
    }
    // A stored null counts as missing, the same as an absent key.
    const Json* need(const char* key) {
        auto it = obj_.find(key);
        if (!ok()) return nullptr;
        if (it == obj_.end() || it->is_null()) {
            failAt(key, "is missing");
            return nullptr;
        }
        used_.insert(key);
        return &*it;
    }

    // Copies every key with its value that no reader marked, into a fresh object. The readers call
    // this only when ok(), so a refused key never reaches it.
    Json rest() const {
        Json extra = Json::object();
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!used_.count(it.key())) extra[it.key()] = it.value();
        return extra;
    }

    // Records a fault for the whole record, with no key. readList recognises such sentences by
    // their leading "is " or "holds ".
    void fail(const std::string& why) {
        if (err_.empty()) err_ = why;
    }
    // A fault in one field: "\"x\" is not a number".
    void failAt(const char* key, const std::string& why) {
        if (!err_.empty()) return;
        err_ = "\"" + std::string(key) + "\" " + why;
        if (failKey_) *failKey_ = key;
    }

private:
    // Any kind of JSON number is accepted and read as a double; values that are not finite are
    // refused.
    bool readNum(const char* key, const Json& v, double& out) {
        if (!v.is_number()) {
            failAt(key, "is " + describe(v) + ", not a number");
            return false;
        }
        out = v.get<double>();
        if (!std::isfinite(out)) {
            failAt(key, "is not a finite number");
            return false;
        }
        return true;
    }
    // The value goes through a double, so 3.0 is accepted as 3, while 3.5 or 3e10 is refused. The
    // range is tested before the cast, which would otherwise be undefined behaviour.
    bool readInt(const char* key, const Json& v, int& out) {
        double d = 0;
        if (!readNum(key, v, d)) return false;
        if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) {
            failAt(key, "is not a whole number within range");
            return false;
        }
        out = static_cast<int>(d);
        return true;
    }
    bool readStr(const char* key, const Json& v, std::string& out) {
        if (!v.is_string()) {
            failAt(key, "is " + describe(v) + ", not a text");
            return false;
        }
        out = v.get<std::string>();
        return true;
    }

    const Json& obj_;
    std::string& err_;
    std::string* failKey_;
    std::set<std::string> used_;
};

// An empty optional leaves the key out, so reading the record back leaves the field empty again.
template <class T> void put(Json& o, const char* key, const std::optional<T>& v) {
    if (v) o[key] = *v;
}

void putNullable(Json& o, const char* key, const std::optional<std::optional<std::string>>& v) {
    if (!v) return;
    if (*v)
        o[key] = **v;
    else
        o[key] = nullptr;
}

// The typed fields are written first, so an extra key with the same name as a typed field never
// replaces it.
void appendExtra(Json& o, const Json& extra) {
    if (!extra.is_object()) return;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!o.contains(it.key())) o[it.key()] = it.value();
}

// Only float values can be non-finite; integers, strings and the other kinds pass, and containers
// are searched recursively.
bool allFinite(const Json& v) {
    switch (v.type()) {
    case Json::value_t::number_float:
        return std::isfinite(v.get<double>());
    case Json::value_t::array:
    case Json::value_t::object:
        for (const auto& item : v)
            if (!allFinite(item)) return false;
        return true;
    default:
        return true;
    }
}

// src is optional and defaults to empty. This reader takes err by reference, so readList can call
// it directly and add the noun itself.
std::optional<Image> imageFromJson(const Json& v, std::string& err, std::string* field) {
    Image im;
    Fields f(v, err, field);
    f.reqId("id", im.id);
    f.reqNum("x", im.x);
    f.reqNum("y", im.y);
    f.reqNum("w", im.w);
    f.reqNum("h", im.h);
    if (const Json* s = f.want("src")) {
        if (s->is_string())
            im.src = s->get<std::string>();
        else
            f.failAt("src", "is not a text");
    }
    f.optNum("rot", im.rot);
    if (!f.ok()) return std::nullopt;
    im.extra = f.rest();
    return im;
}

std::optional<Bracket> bracketFromJson(const Json& v, std::string& err, std::string* field) {
    Bracket br;
    Fields f(v, err, field);
    f.reqId("id", br.id);
    f.reqNum("x0", br.x0);
    f.reqNum("y0", br.y0);
    f.reqNum("x1", br.x1);
    f.reqNum("y1", br.y1);
    f.optStr("label", br.label);
    f.optIntList("atomIds", br.atomIds);
    f.optNum("rot", br.rot);
    f.optBool("manualRect", br.manualRect);
    if (!f.ok()) return std::nullopt;
    br.extra = f.rest();
    return br;
}

// poly must be a list, but its points are kept as read and not checked here. ids and poly may both
// be absent.
std::optional<Fill> fillFromJson(const Json& v, std::string& err, std::string* field) {
    Fill fill;
    Fields f(v, err, field);
    f.optIntList("ids", fill.ids);
    f.optRaw("poly", fill.poly);
    if (fill.poly && !fill.poly->is_array()) f.failAt("poly", "is not a list");
    f.optStr("color", fill.color);
    if (!f.ok()) return std::nullopt;
    fill.extra = f.rest();
    return fill;
}

// The entries of one list of the sheet document; a fault names the entry ("bond 7", counted
// from 1) and `where` leads to it (and to the field at fault, when there is one).
template <class T, class ReadFn>
bool readList(const Json& mol, const char* key, const char* noun, std::vector<T>& out, unsigned bit,
              unsigned& present, std::string& err, JsonPath* where, ReadFn read) {
    // An absent or null list succeeds and leaves its bit unset, so molToJson does not write an
    // empty one. A present list sets the bit even when empty, so an empty list written in a file
    // comes back.
    auto it = mol.find(key);
    if (it == mol.end() || it->is_null()) return true;
    if (!it->is_array()) {
        err = "\"" + std::string(key) + "\" is not a list";
        if (where) *where = {std::string(key)};
        return false;
    }
    present |= bit;
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        std::string field;
        auto rec = read((*it)[i], err, &field);
        if (!rec) {
            // A fault on the whole record is joined with a space and a fault in a field with a
            // colon: "bond 7 is not an object" against "bond 7: "order" is not 1, 2 or 3".
            const bool whole = err.rfind("is ", 0) == 0 || err.rfind("holds ", 0) == 0;
            err = std::string(noun) + " " + std::to_string(i + 1) + (whole ? " " : ": ") + err;
            if (where) {
                *where = {std::string(key), i};
                if (!field.empty()) where->push_back(field);
            }
            return false;
        }
        out.push_back(std::move(*rec));
    }
    return true;
}

// The way to the first number in `v` that is not finite, if any.
std::optional<JsonPath> nonFinite(const Json& v) {
    // Searches depth first and builds the path while returning, by putting each index or key in
    // front. So [1, {"x": inf}] gives [1, x].
    switch (v.type()) {
    case Json::value_t::number_float:
        if (!std::isfinite(v.get<double>())) return JsonPath{};
        return std::nullopt;
    case Json::value_t::array:
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto p = nonFinite(v[i])) {
                p->insert(p->begin(), i);
                return p;
            }
        return std::nullopt;
    case Json::value_t::object:
        for (auto it = v.begin(); it != v.end(); ++it)
            if (auto p = nonFinite(it.value())) {
                p->insert(p->begin(), it.key());
                return p;
            }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

Json pointJson(Point p) {
    Json o = Json::object();
    o["x"] = p.x;
    o["y"] = p.y;
    return o;
}

// An array with more than two items is accepted and only the first two are used. A list form is
// tried before the object form, and the numbers are not checked for finiteness.
std::optional<Point> pointFromJson(const Json& v) {
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number())
        return Point{v[0].get<double>(), v[1].get<double>()};
    if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() &&
        v["y"].is_number())
        return Point{v["x"].get<double>(), v["y"].get<double>()};
    return std::nullopt;
}

// id, el, x, y and q are always written, even at their defaults, such as a q of 0; the optional
// fields appear only when set.
Json atomToJson(const Atom& a) {
    Json o = Json::object();
    o["id"] = a.id;
    o["el"] = a.el;
    o["x"] = a.x;
    o["y"] = a.y;
    o["q"] = a.q;
    put(o, "explicit", a.explicitLabel);
    put(o, "lp", a.lp);
    put(o, "lpAngle", a.lpAngle);
    put(o, "rad", a.rad);
    put(o, "radAngle", a.radAngle);
    put(o, "radScale", a.radScale);
    put(o, "radSpacing", a.radSpacing);
    put(o, "qAngle", a.qAngle);
    put(o, "qScale", a.qScale);
    put(o, "qSpacing", a.qSpacing);
    put(o, "qCircled", a.qCircled);
    putNullable(o, "dc", a.dc);
    put(o, "dcAngle", a.dcAngle);
    put(o, "color", a.color);
    put(o, "fontScale", a.fontScale);
    put(o, "weight", a.weight);
    put(o, "font", a.font);
    put(o, "valenceWarningIgnored", a.valenceWarningIgnored);
    appendExtra(o, a.extra);
    return o;
}

Json bondToJson(const Bond& b) {
    Json o = Json::object();
    o["a"] = b.a;
    o["b"] = b.b;
    o["order"] = b.order;
    put(o, "stereo", b.stereo);
    put(o, "boldPart", b.boldPart);
    put(o, "piSide", b.piSide);
    put(o, "color", b.color);
    put(o, "width", b.width);
    put(o, "lineStyle", b.lineStyle);
    put(o, "cap", b.cap);
    put(o, "join", b.join);
    put(o, "component3d", b.component3d);
    appendExtra(o, b.extra);
    return o;
}

// Only the fields of the anchor's kind are written. A kind outside the five writes just kind and
// extra, which mirrors anchorFromJson storing every other key in extra for such a kind.
Json anchorToJson(const Anchor& a) {
    Json o = Json::object();
    o["kind"] = a.kind;
    if (a.kind == "atom" || a.kind == "charge") {
        o["id"] = a.id;
    } else if (a.kind == "lp") {
        o["id"] = a.id;
        o["idx"] = a.idx;
    } else if (a.kind == "bond") {
        o["a"] = a.a;
        o["b"] = a.b;
        put(o, "line", a.line);
    } else if (a.kind == "free") {
        o["x"] = a.x;
        o["y"] = a.y;
    }
    appendExtra(o, a.extra);
    return o;
}

Json arrowToJson(const Arrow& a) {
    Json o = Json::object();
    o["type"] = a.type;
    o["from"] = anchorToJson(a.from);
    o["to"] = anchorToJson(a.to);
    put(o, "flipped", a.flipped);
    put(o, "bowSide", a.bowSide);
    put(o, "bow", a.bow);
    put(o, "curveKind", a.curveKind);
    put(o, "bow1", a.bow1);
    put(o, "bow2", a.bow2);
    put(o, "tanH1", a.tanH1);
    put(o, "tanH2", a.tanH2);
    put(o, "color", a.color);
    put(o, "font", a.font);
    put(o, "text", a.text);
    put(o, "headScale", a.headScale);
    put(o, "width", a.width);
    put(o, "headShape", a.headShape);
    put(o, "lineStyle", a.lineStyle);
    appendExtra(o, a.extra);
    return o;
}

Json textToJson(const Text& t) {
    Json o = Json::object();
    o["id"] = t.id;
    o["x"] = t.x;
    o["y"] = t.y;
    o["text"] = t.text;
    put(o, "size", t.size);
    put(o, "bold", t.bold);
    put(o, "italic", t.italic);
    put(o, "underline", t.underline);
    putNullable(o, "color", t.color);
    putNullable(o, "font", t.font);
    put(o, "rot", t.rot);
    put(o, "align", t.align);
    appendExtra(o, t.extra);
    return o;
}

Json imageToJson(const Image& i) {
    Json o = Json::object();
    o["id"] = i.id;
    o["x"] = i.x;
    o["y"] = i.y;
    o["w"] = i.w;
    o["h"] = i.h;
    o["src"] = i.src;
    put(o, "rot", i.rot);
    appendExtra(o, i.extra);
    return o;
}

Json bracketToJson(const Bracket& b) {
    Json o = Json::object();
    o["id"] = b.id;
    o["x0"] = b.x0;
    o["y0"] = b.y0;
    o["x1"] = b.x1;
    o["y1"] = b.y1;
    put(o, "label", b.label);
    put(o, "atomIds", b.atomIds);
    put(o, "rot", b.rot);
    put(o, "manualRect", b.manualRect);
    appendExtra(o, b.extra);
    return o;
}

Json fillToJson(const Fill& f) {
    Json o = Json::object();
    put(o, "ids", f.ids);
    put(o, "poly", f.poly);
    put(o, "color", f.color);
    appendExtra(o, f.extra);
    return o;
}

Json componentToJson(const Component3D& c) {
    Json o = Json::object();
    o["id"] = c.id;
    put(o, "name", c.name);
    o["atomIds"] = c.atomIds;
    appendExtra(o, c.extra);
    return o;
}

// atoms and bonds are always written, even when empty; the optional lists depend on listsPresent.
Json molToJson(const Mol& mol) {
    Json o = Json::object();
    Json atoms = Json::array();
    for (const auto& a : mol.atoms)
        atoms.push_back(atomToJson(a));
    Json bonds = Json::array();
    for (const auto& b : mol.bonds)
        bonds.push_back(bondToJson(b));
    o["atoms"] = std::move(atoms);
    o["bonds"] = std::move(bonds);
    auto list = [&](const char* key, unsigned bit, const auto& items, auto toJson) {
        // A list is skipped only when it is empty and was never present. So an empty list that was
        // read, or one created since, is written back as [].
        if (items.empty() && !(mol.listsPresent & bit)) return;
        Json arr = Json::array();
        for (const auto& item : items)
            arr.push_back(toJson(item));
        o[key] = std::move(arr);
    };
    list("arrows", ListArrows, mol.arrows, arrowToJson);
    list("texts", ListTexts, mol.texts, textToJson);
    list("images", ListImages, mol.images, imageToJson);
    list("brackets", ListBrackets, mol.brackets, bracketToJson);
    list("fills", ListFills, mol.fills, fillToJson);
    list("components3d", ListComponents3d, mol.components3d, componentToJson);
    list("aromCircleRings", ListAromCircleRings, mol.aromCircleRings,
         [](const std::string& s) { return Json(s); });
    list("analysisOrder", ListAnalysisOrder, mol.analysisOrder, [](int k) { return Json(k); });
    appendExtra(o, mol.extra);
    return o;
}

Json cameraToJson(const Camera& cam) {
    Json o = Json::object();
    o["cx"] = cam.cx;
    o["cy"] = cam.cy;
    o["zoom"] = cam.zoom;
    return o;
}

// The first fault is returned through why; the key at fault goes through field.
std::optional<Atom> atomFromJson(const Json& v, std::string* why, std::string* field) {
    std::string err;
    Atom a;
    Fields f(v, err, field);
    f.reqId("id", a.id);
    // Atoms refuse negative ids, while texts, images, brackets and components accept any id within
    // the kMaxId range.
    if (f.ok() && a.id < 0) f.failAt("id", "is negative");
    f.reqStr("el", a.el);
    // This runs even after an earlier fault, when el may still hold its default; failAt then does
    // nothing.
    if (a.el.size() > kMaxLabelBytes)
        f.failAt("el", "is " + std::to_string(a.el.size()) +
                           " bytes long; a label may have at most " +
                           std::to_string(kMaxLabelBytes));
    f.reqNum("x", a.x);
    f.reqNum("y", a.y);
    // An absent q means 0, and writing always stores a q, so the key appears on the next save.
    std::optional<int> q;
    f.optInt("q", q);
    a.q = q.value_or(0);
    f.optBool("explicit", a.explicitLabel);
    // A number is clamped to 0 to 2, so 3 is stored as 2 and -1 as 0. A stored false leaves lp
    // unset, so it is not written back.
    if (const Json* lp = f.want("lp")) {
        // A stored true (from older writers) means one lone pair.
        if (lp->is_boolean()) {
            if (lp->get<bool>()) a.lp = 1;
        } else if (lp->is_number_integer() || lp->is_number_float()) {
            double d = lp->get<double>();
            if (!std::isfinite(d) || d != std::floor(d))
                f.failAt("lp", "is not a whole number");
            else
                a.lp = static_cast<int>(std::clamp(d, 0.0, 2.0));
        } else {
            f.failAt("lp", "is " + describe(*lp) + ", not a number");
        }
    }
    f.optNum("lpAngle", a.lpAngle);
    f.optBool("rad", a.rad);
    f.optNum("radAngle", a.radAngle);
    f.optNum("radScale", a.radScale);
    f.optNum("radSpacing", a.radSpacing);
    f.optNum("qAngle", a.qAngle);
    f.optNum("qScale", a.qScale);
    f.optNum("qSpacing", a.qSpacing);
    f.optBool("qCircled", a.qCircled);
    f.optNullableStr("dc", a.dc);
    f.optNum("dcAngle", a.dcAngle);
    f.optStr("color", a.color);
    f.optNum("fontScale", a.fontScale);
    f.optNum("weight", a.weight);
    f.optStr("font", a.font);
    f.optBool("valenceWarningIgnored", a.valenceWarningIgnored);
    // extra is checked separately because rest copies its values without reading them; the typed
    // fields have already gone through readNum.
    if (f.ok()) a.extra = f.rest();
    if (f.ok() && !allFinite(a.extra)) f.fail("holds a number that is not finite");
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    return a;
}

// The bond ends are only read as integers here; molFromJson checks that they exist and differ.
std::optional<Bond> bondFromJson(const Json& v, std::string* why, std::string* field) {
    std::string err;
    Bond b;
    Fields f(v, err, field);
    f.reqInt("a", b.a);
    f.reqInt("b", b.b);
    std::optional<int> order;
    f.optInt("order", order);
    // order is checked after reading: a missing order means 1, but 0 or 4 is refused.
    if (order && (*order < 1 || *order > 3)) f.failAt("order", "is not 1, 2 or 3");
    b.order = order.value_or(1);
    f.optStr("stereo", b.stereo);
    f.optStr("boldPart", b.boldPart);
    f.optInt("piSide", b.piSide);
    f.optStr("color", b.color);
    f.optNum("width", b.width);
    f.optStr("lineStyle", b.lineStyle);
    f.optStr("cap", b.cap);
    f.optStr("join", b.join);
    f.optInt("component3d", b.component3d);
    if (f.ok()) b.extra = f.rest();
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    return b;
}

// kind decides which keys are required. For a kind outside the five, no further keys are read and
// all of them go to extra. If kind itself fails, the later reads do nothing.
std::optional<Anchor> anchorFromJson(const Json& v, std::string* why, std::string* field) {
    std::string err;
    Anchor an;
    Fields f(v, err, field);
    f.reqStr("kind", an.kind);
    if (an.kind == "atom" || an.kind == "charge") {
        f.reqInt("id", an.id);
    } else if (an.kind == "lp") {
        f.reqInt("id", an.id);
        std::optional<int> idx;
        f.optInt("idx", idx);
        an.idx = idx.value_or(0);
    } else if (an.kind == "bond") {
        f.reqInt("a", an.a);
        f.reqInt("b", an.b);
        f.optStr("line", an.line);
    } else if (an.kind == "free") {
        f.reqNum("x", an.x);
        f.reqNum("y", an.y);
    }
    if (f.ok()) an.extra = f.rest();
    if (f.ok() && !allFinite(an.extra)) f.fail("holds a number that is not finite");
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    return an;
}

std::optional<Arrow> arrowFromJson(const Json& v, std::string* why, std::string* field) {
    std::string err;
    Arrow a;
    Fields f(v, err, field);
    f.reqStr("type", a.type);
    // An anchor fault is reported on the arrow's key with the anchor's own sentence, e.g. "to"
    // "id" is missing. The anchor's inner field is not passed on, so the path ends at from or to.
    for (auto [key, end] : {std::pair{"from", &a.from}, std::pair{"to", &a.to}}) {
        if (const Json* e = f.need(key)) {
            std::string inner;
            auto an = anchorFromJson(*e, &inner);
            if (an)
                *end = std::move(*an);
            else
                f.failAt(key, inner);
        }
    }
    f.optBool("flipped", a.flipped);
    f.optInt("bowSide", a.bowSide);
    f.optNum("bow", a.bow);
    f.optStr("curveKind", a.curveKind);
    f.optNum("bow1", a.bow1);
    f.optNum("bow2", a.bow2);
    f.optRaw("tanH1", a.tanH1);
    f.optRaw("tanH2", a.tanH2);
    f.optStr("color", a.color);
    f.optStr("font", a.font);
    f.optStr("text", a.text);
    f.optNum("headScale", a.headScale);
    f.optNum("width", a.width);
    f.optStr("headShape", a.headShape);
    f.optStr("lineStyle", a.lineStyle);
    if (f.ok()) a.extra = f.rest();
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    return a;
}

// text is optional and defaults to empty. Its length is limited in bytes, and a longer one is
// refused, not cut.
std::optional<Text> textFromJson(const Json& v, std::string* why, std::string* field) {
    std::string err;
    Text t;
    Fields f(v, err, field);
    f.reqId("id", t.id);
    f.reqNum("x", t.x);
    f.reqNum("y", t.y);
    if (const Json* s = f.want("text")) {
        if (!s->is_string())
            f.failAt("text", "is not a text");
        else if (s->get_ref<const std::string&>().size() > kMaxTextBytes)
            f.failAt("text", "is " + std::to_string(s->get_ref<const std::string&>().size()) +
                                 " bytes long; a text may have at most " +
                                 std::to_string(kMaxTextBytes));
        else
            t.text = s->get<std::string>();
    }
    f.optNum("size", t.size);
    f.optBool("bold", t.bold);
    f.optBool("italic", t.italic);
    f.optBool("underline", t.underline);
    f.optNullableStr("color", t.color);
    f.optNullableStr("font", t.font);
    f.optNum("rot", t.rot);
    f.optStr("align", t.align);
    if (f.ok()) t.extra = f.rest();
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    return t;
}

// A missing atomIds becomes an empty list, and componentToJson always writes atomIds.
std::optional<Component3D> componentFromJson(const Json& v, std::string* why, std::string* field) {
    std::string err;
    Component3D c;
    Fields f(v, err, field);
    f.reqId("id", c.id);
    f.optStr("name", c.name);
    std::optional<std::vector<int>> ids;
    f.optIntList("atomIds", ids);
    c.atomIds = ids.value_or(std::vector<int>{});
    if (f.ok()) c.extra = f.rest();
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    return c;
}

// The checks run from cheap to costly: shape, finiteness of every number, list sizes, each record,
// and then the rules across records. The first fault ends the read.
std::optional<Mol> molFromJson(const Json& v, std::string* why, JsonPath* where) {
    std::string err;
    auto fail = [&](const std::string& e, JsonPath at = {}) -> std::optional<Mol> {
        if (why) *why = e;
        if (where) *where = std::move(at);
        return std::nullopt;
    };
    if (!v.is_object()) return fail("\"mol\" is not an object");
    // A missing list is reported with no path; a list of the wrong kind points to its key.
    for (const char* key : {"atoms", "bonds"})
        if (!v.contains(key) || !v[key].is_array())
            return fail("\"mol\" has no \"" + std::string(key) + "\" list",
                        v.contains(key) ? JsonPath{std::string(key)} : JsonPath{});
    // This search covers every nested value, so the raw and extra fields read below never hold a
    // number that is not finite.
    if (auto at = nonFinite(v)) return fail("a number is not finite", *at);
    for (const char* key : {"atoms", "bonds", "arrows", "texts", "images", "brackets", "fills",
                            "components3d", "aromCircleRings", "analysisOrder"}) {
        auto it = v.find(key);
        if (it == v.end() || !it->is_array()) continue;
        const std::string k = key;
        // The size of each list is tested before any entry is read, so a list that is too long is
        // refused without being built.
        const std::size_t most = k == "atoms"   ? kMaxAtoms
                                 : k == "bonds" ? kMaxBonds
                                                : kMaxListEntries;
        if (it->size() > most)
            return fail("\"" + k + "\" has " + std::to_string(it->size()) +
                            " entries; a document may hold at most " + std::to_string(most),
                        {k});
    }

    Mol mol;
    unsigned& present = mol.listsPresent;
    // atoms and bonds are always written, so their bit goes into a throwaway instead of
    // listsPresent.
    unsigned none = 0;
    // Adapts readers that take why by pointer to the reference form that readList calls. The
    // image, bracket and fill readers already take a reference.
    auto withWhy = [](auto fn) {
        return [fn](const Json& item, std::string& e, std::string* field) {
            return fn(item, &e, field);
        };
    };
    if (!readList(v, "atoms", "atom", mol.atoms, 0, none, err, where, withWhy(atomFromJson)) ||
        !readList(v, "bonds", "bond", mol.bonds, 0, none, err, where, withWhy(bondFromJson)) ||
        !readList(v, "arrows", "arrow", mol.arrows, ListArrows, present, err, where,
                  withWhy(arrowFromJson)) ||
        !readList(v, "texts", "text", mol.texts, ListTexts, present, err, where,
                  withWhy(textFromJson)) ||
        !readList(v, "images", "image", mol.images, ListImages, present, err, where,
                  imageFromJson) ||
        !readList(v, "brackets", "bracket", mol.brackets, ListBrackets, present, err, where,
                  bracketFromJson) ||
        !readList(v, "fills", "fill", mol.fills, ListFills, present, err, where, fillFromJson) ||
        !readList(v, "components3d", "3D component", mol.components3d, ListComponents3d, present,
                  err, where, withWhy(componentFromJson)) ||
        !readList(v, "aromCircleRings", "ring key", mol.aromCircleRings, ListAromCircleRings,
                  present, err, where,
                  [](const Json& item, std::string& e, std::string*) -> std::optional<std::string> {
                      if (item.is_string()) return item.get<std::string>();
                      e = "is not a text";
                      return std::nullopt;
                  }) ||
        !readList(
            v, "analysisOrder", "molecule key", mol.analysisOrder, ListAnalysisOrder, present, err,
            where, [](const Json& item, std::string& e, std::string*) -> std::optional<int> {
                // Accepts any whole number below 2e9 in size, which keeps the cast inside the int
                // range; 3.0 is read as 3.
                if (item.is_number() && item.get<double>() == std::floor(item.get<double>()) &&
                    std::abs(item.get<double>()) < 2e9)
                    return static_cast<int>(item.get<double>());
                e = "is not a whole number";
                return std::nullopt;
            }))
        return fail(err, where ? *where : JsonPath{});

    // Every key other than the ten lists goes to mol.extra, and molToJson appends those keys after
    // the lists.
    static const std::set<std::string> known = {
        "atoms",    "bonds", "arrows",       "texts",           "images",
        "brackets", "fills", "components3d", "aromCircleRings", "analysisOrder"};
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!known.count(it.key())) mol.extra[it.key()] = it.value();

    // Atom id -> its position in the list, for sentences that name both.
    std::unordered_map<int, std::size_t> ids;
    // A repeated id is refused, with both positions counted from 1: the ids 5, 7, 5 give "atom 3
    // has the id 5, which atom 1 has already".
    ids.reserve(mol.atoms.size() * 2);
    for (std::size_t i = 0; i < mol.atoms.size(); ++i) {
        auto [at, fresh] = ids.emplace(mol.atoms[i].id, i);
        if (!fresh)
            return fail("atom " + std::to_string(i + 1) + " has the id " +
                            std::to_string(mol.atoms[i].id) + ", which atom " +
                            std::to_string(at->second + 1) + " has already",
                        {std::string("atoms"), i, std::string("id")});
    }
    // The key is the sorted pair of ends, so a bond 2 to 5 and a bond 5 to 2 count as the same
    // bond.
    std::map<std::pair<int, int>, std::size_t> pairs;
    for (std::size_t i = 0; i < mol.bonds.size(); ++i) {
        const Bond& b = mol.bonds[i];
        const std::string bond = "bond " + std::to_string(i + 1);
        // Both ends must exist before the self-bond test, so a bond from 9 to 9 with no atom 9 is
        // reported as a missing atom.
        for (auto [end, id] : {std::pair{"a", b.a}, std::pair{"b", b.b}})
            if (!ids.count(id))
                return fail(bond + " refers to atom " + std::to_string(id) +
                                ", which does not exist",
                            {std::string("bonds"), i, std::string(end)});
        if (b.a == b.b)
            return fail(bond + " joins atom " + std::to_string(b.a) + " to itself",
                        {std::string("bonds"), i});
        auto [at, fresh] = pairs.emplace(std::pair{std::min(b.a, b.b), std::max(b.a, b.b)}, i);
        if (!fresh)
            return fail(bond + " joins atoms " + std::to_string(b.a) + " and " +
                            std::to_string(b.b) + ", which bond " + std::to_string(at->second + 1) +
                            " joins already",
                        {std::string("bonds"), i});
    }
    return mol;
}

// Missing keys take the Camera defaults, and other keys are ignored. A zoom of zero or below
// becomes 1 rather than failing, but a value of the wrong kind fails.
std::optional<Camera> cameraFromJson(const Json& v, std::string* why) {
    std::string err;
    Camera cam;
    Fields f(v, err);
    std::optional<double> cx, cy, zoom;
    f.optNum("cx", cx);
    f.optNum("cy", cy);
    f.optNum("zoom", zoom);
    if (!f.ok()) {
        if (why) *why = err;
        return std::nullopt;
    }
    cam.cx = cx.value_or(0);
    cam.cy = cy.value_or(0.1);
    cam.zoom = zoom.value_or(1);
    if (cam.zoom <= 0) cam.zoom = 1;
    return cam;
}

std::string molSnapshotText(const Mol& mol) {
    return toJsonText(molToJson(mol));
}

// A parse failure and a failed check both give nullopt, with no reason given.
std::optional<Mol> molFromSnapshotText(const std::string& text) {
    auto v = parseJsonText(text);
    if (!v) return std::nullopt;
    return molFromJson(*v);
}

} // namespace bondscape
