#pragma once
// Editing and display settings of one engine, with their start values and clamping rules.
// None of them is saved with the document.
#include "engine/model/json.h"

#include <string>

namespace bondscape {

struct TextOptions {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double size = 18;
    std::optional<std::string> color;
    std::optional<std::string> font;
    std::string align = "center";
    bool operator==(const TextOptions&) const = default;
};

struct EditSettings {
    std::string tool = "select";
    std::string element = "O";
    std::optional<std::string> fragMode;
    bool fragPalette = false;
    int bondOrder = 1;
    std::optional<std::string> drawStereo;
    int draw3DStep = 0;
    bool chainMode = false;
    int chainLen = 6;
    int ringSize = 6;
    bool ringArom = true;
    std::string ring3d = "flat";
    bool aromCircle = false;
    double bondLen = 1.0;
    double ringBondLen = 1.0;
    bool snapOn = true;
    double snapAngle = 30;
    std::string snapGeometry = "120";
    bool weldOn = true;
    std::string lassoMode = "box";
    std::string chargeMode = "plus";
    std::string eraseMode = "point";
    bool eraseWhole = false;
    double eraseBrushR = 24;
    std::string arrowType = "curved";
    std::optional<std::string> arrowColor;
    std::string defCurveKind = "bow";
    std::string defCurlyCurveKind = "bow";
    double arrowSnapDeg = 15;
    TextOptions textOpts;
    std::string bracketLabel = "n";
    std::string fillColor = "#ffd66b";
    Json defBondStyle = Json::object();
    Json defAtomStyle = Json::object();
    Json defArrowStyle = Json::object();
};

struct DisplaySettings {
    bool gridOn = true;
    std::string cpkMode = "none";
    bool showImplicitHydrogens = true;
    bool showValenceWarnings = true;
    std::string elementClearance = "none";
    int historyLimit = 100;
    double zoomSpeed = 1;
    bool zoomAroundPointer = true;
    bool invertZoom = false;
    std::string reference3DMode = "paper";
    bool planes3DOn = false;
    bool defaultNearBondEmphasis = false;
    bool depthSnap3DDefault = true;
};

// Clamping rules shared by the setters and the tests.
namespace limits {
inline constexpr double kMinZoom = 0.3;
inline constexpr double kMaxZoom = 4;
inline constexpr double kUnit = 46; // screen pixels per model unit at zoom 1
double clampZoom(double z);
double clampSnapAngle(double deg);
int clampChainLen(double n);
double clampEraseBrushR(const Json& r);
int clampHistoryLimit(const Json& n);
double clampZoomSpeed(double s);
} // namespace limits

// Tool names the engine accepts; "lasso" is read as "select".
bool isKnownTool(const std::string& name);
// Mechanism (curly) arrow types; every other arrow type belongs to the reaction tool.
bool isMechanismArrowType(const std::string& type);
// Point symbols: placed by one click, both ends the same free point.
bool isPointSymbolType(const std::string& type);

} // namespace bondscape
