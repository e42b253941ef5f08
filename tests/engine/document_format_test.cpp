/*
 * Checks the .bsc reader and writer: the exact text written for an empty sheet, round trips that
 * keep unknown fields, how other versions and stored history are read, and the refusal of
 * malformed input with its messages. openDocumentText and sheetFromFile turn text into an optional
 * sheet plus an error or detail, and documentText writes a SheetSnapshot back out. snapshotToJson
 * and snapshotFromJson cover the snapshot form, which carries both undo stacks. Several tests
 * compare whole strings, so the writer's key order and indentation are part of what is checked.
 */
#include "engine/model/document_format.h"
#include "engine/model/document_json.h"
#include "engine/facade/engine_file_formats.h"
#include "engine/model/json_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

// An empty snapshot writes eight top-level keys in a fixed order with two-space indentation, with
// the camera defaulting to centre (0, 0.1) and zoom 1.
TEST(DocumentFormat, NewSheetHasTheEightKeysInOrder) {
    SheetSnapshot empty;
    EXPECT_EQ(documentText(empty), R"({
  "format": "molvane",
  "version": 4,
  "mol": {
    "atoms": [],
    "bonds": []
  },
  "molNames": {},
  "cam": {
    "cx": 0,
    "cy": 0.1,
    "zoom": 1
  },
  "planes3DOn": false,
  "documentTheme": null,
  "libraryDefinitions": []
})");
}

// Opening and then saving the fixture must reproduce it exactly apart from the final newline, and
// a second round trip must give the same text again.
TEST(DocumentFormat, UnknownKeysAndFieldsSurviveOpenAndSave) {
    const std::string text = test::readFile(test::dataPath("unknown_fields.bsc"));
    ASSERT_FALSE(text.empty());
    OpenedText opened = openDocumentText(text);
    ASSERT_TRUE(opened.sheet) << opened.detail;
    const std::string saved = documentText(*opened.sheet);
    // The fixture ends with a newline; the writer does not add one.
    EXPECT_EQ(saved + "\n", text);

    OpenedText again = openDocumentText(saved);
    ASSERT_TRUE(again.sheet);
    EXPECT_EQ(documentText(*again.sheet), saved);
}

// A history key written into a document is not read back into the sheet's undo stack, even though
// the entry is well-formed sheet text.
TEST(DocumentFormat, FileHistoryIsIgnored) {
    SheetSnapshot s;
    Json doc = *parseJsonText(documentText(s));
    doc["history"] = Json::array({"{\"atoms\":[],\"bonds\":[]}"});
    OpenedText opened = openDocumentText(toJsonText(doc));
    ASSERT_TRUE(opened.sheet);
    EXPECT_TRUE(opened.sheet->history.empty());
}

// Version 2 opens the same way as version 4. The missing charge falls back to 0 and the missing
// camera to the default cy of 0.1.
TEST(DocumentFormat, OtherVersionsOpenTheSameWay) {
    OpenedText opened = openDocumentText(
        R"({"format":"molvane","version":2,"mol":{"atoms":[{"id":0,"el":"N","x":1,"y":2}],"bonds":[]}})");
    ASSERT_TRUE(opened.sheet);
    ASSERT_EQ(opened.sheet->mol.atoms.size(), 1u);
    EXPECT_EQ(opened.sheet->mol.atoms[0].q, 0); // a missing charge reads as 0
    EXPECT_DOUBLE_EQ(opened.sheet->cam.cy, 0.1);
}

// Every case fails with the same fixed sentence in error, whatever the fault is.
TEST(DocumentFormat, MalformedDocumentsAreRefusedWithTheMessage) {
    const std::string atom = R"({"id":0,"el":"C","x":0,"y":0,"q":0})";
    const std::string atom1 = R"({"id":1,"el":"O","x":1,"y":0,"q":0})";
    auto doc = [](const std::string& mol) {
        return R"({"format":"molvane","version":4,"mol":)" + mol + "}";
    };
    // In turn, these are: not JSON, a top-level array, the wrong format, no mol, mol without atoms
    // or without bonds, atoms as an object, a text id, a fractional id, a numeric element, an x
    // too large for a double, a missing x, a text charge, a repeated atom, a bond to a missing
    // atom, a bond from an atom to itself, the same bond both ways, a text bond order, a text
    // size, a free arrow end without y, and arrows as an object.
    const std::string cases[] = {
        "not json at all",
        "[1, 2]",
        R"({"format":"other","version":4,"mol":{"atoms":[],"bonds":[]}})",
        R"({"format":"molvane","version":4})",
        doc(R"({"bonds":[]})"),
        doc(R"({"atoms":[]})"),
        doc(R"({"atoms":{},"bonds":[]})"),
        doc(R"({"atoms":[{"id":"0","el":"C","x":0,"y":0}],"bonds":[]})"),
        doc(R"({"atoms":[{"id":0.5,"el":"C","x":0,"y":0}],"bonds":[]})"),
        doc(R"({"atoms":[{"id":0,"el":6,"x":0,"y":0}],"bonds":[]})"),
        doc(R"({"atoms":[{"id":0,"el":"C","x":1e999,"y":0}],"bonds":[]})"),
        doc(R"({"atoms":[{"id":0,"el":"C","y":0}],"bonds":[]})"),
        doc(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0,"q":"1"}],"bonds":[]})"),
        doc("{\"atoms\":[" + atom + "," + atom + "],\"bonds\":[]}"),
        doc("{\"atoms\":[" + atom + "],\"bonds\":[{\"a\":0,\"b\":5}]}"),
        doc("{\"atoms\":[" + atom + "],\"bonds\":[{\"a\":0,\"b\":0}]}"),
        doc("{\"atoms\":[" + atom + "," + atom1 + R"(],"bonds":[{"a":0,"b":1},{"a":1,"b":0}]})"),
        doc("{\"atoms\":[" + atom + "," + atom1 + R"(],"bonds":[{"a":0,"b":1,"order":"2"}]})"),
        doc("{\"atoms\":[" + atom + R"(],"bonds":[],"texts":[{"id":0,"x":0,"y":0,"size":"big"}]})"),
        doc("{\"atoms\":[" + atom +
            R"(],"bonds":[],"arrows":[{"type":"forward","from":{"kind":"free","x":0}}]})"),
        doc(R"({"atoms":[],"bonds":[],"arrows":{}})"),
    };
    for (const auto& text : cases) {
        OpenedText opened = openDocumentText(text);
        EXPECT_FALSE(opened.sheet) << text;
        EXPECT_EQ(opened.error, "This is not a valid Bondscape .bsc document.") << text;
    }
}

// A refused document says what is wrong and on which line of the file, after the fixed
// sentence.
TEST(DocumentFormat, RefusalsNameTheLineAndTheFault) {
    const std::string head = "{\n  \"format\": \"molvane\",\n  \"mol\": {\n    \"atoms\": [\n";
    const std::string atoms = "      {\"id\": 0, \"el\": \"C\", \"x\": 0, \"y\": 0},\n"
                              "      {\"id\": 1, \"el\": \"O\", \"x\": 1, \"y\": 0}\n    ],\n";
    struct Case {
        std::string text;
        std::string detail;
    } cases[] = {
        {head + atoms +
             "    \"bonds\": [\n      {\"a\": 0, \"b\": 1},\n      {\"a\": 1,\n"
             "       \"b\": 40}\n    ]\n  }\n}\n",
         "line 11: bond 2 refers to atom 40, which does not exist"},
        {head + "      {\"id\": 0, \"el\": \"C\", \"x\": 0, \"y\": 0},\n"
                "      {\"id\": 1, \"el\": \"O\",\n       \"x\": \"left\", \"y\": 0}\n    ],\n"
                "    \"bonds\": []\n  }\n}\n",
         "line 7: atom 2: \"x\" is a text, not a number"},
        {head + atoms + "    \"bonds\": [{\"a\": 0, \"b\": 1, \"order\": 5}]\n  }\n}\n",
         "line 8: bond 1: \"order\" is not 1, 2 or 3"},
        {head + "      {\"id\": 3, \"el\": \"C\", \"x\": 0, \"y\": 0},\n"
                "      {\"id\": 3, \"el\": \"O\", \"x\": 1, \"y\": 0}\n    ],\n"
                "    \"bonds\": []\n  }\n}\n",
         "line 6: atom 2 has the id 3, which atom 1 has already"},
        {"{\n  \"format\": \"molvane\",\n  \"mol\": {\"atoms\": [],\n\n  \"bonds\": [}\n}",
         "parse error at line 5, column 13: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal"},
        {"{\"mol\": {}, \n\"format\": 4}", "line 2: \"format\" is not \"molvane\""},
    };
    for (const Case& c : cases) {
        // The .bsc extension selects this reader, and message() puts the detail in parentheses
        // after the fixed sentence.
        const SheetRead read = sheetFromFile(c.text, ".bsc");
        EXPECT_FALSE(read.sheet) << c.text;
        EXPECT_EQ(read.message(), "This is not a valid Bondscape .bsc document. (" + c.detail + ")")
            << c.text;
    }
}

TEST(DocumentFormat, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    const std::string deep = "{\"format\": \"molvane\", \"mol\": {\"atoms\": [], \"bonds\": [], "
                             "\"x\": " +
                             std::string(100000, '[') + std::string(100000, ']') + "}}";
    const OpenedText opened = openDocumentText(deep);
    EXPECT_FALSE(opened.sheet);
    EXPECT_EQ(opened.detail, "line 1: lists and objects nest deeper than 256 levels");
}

// Both undo stacks and the molecule names survive a trip through snapshotToJson and back, unlike
// history in a file, which the reader drops.
TEST(DocumentFormat, SheetSnapshotCarriesBothStacks) {
    SheetSnapshot s;
    s.history = {"{\"atoms\":[],\"bonds\":[]}"};
    s.future = {"{\"atoms\":[{\"id\":0,\"el\":\"C\",\"x\":0,\"y\":0,\"q\":0}],\"bonds\":[]}"};
    s.molNames["0"] = "water";
    auto back = snapshotFromJson(snapshotToJson(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->history, s.history);
    EXPECT_EQ(back->future, s.future);
    EXPECT_EQ(back->molNames, s.molNames);
}

// A snapshot object with no mol gives an empty molecule that writes as just empty atoms and bonds.
TEST(DocumentFormat, MissingMolGivesAnEmptySheetOnImport) {
    auto s = snapshotFromJson(Json::object());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->mol.atoms.empty());
    EXPECT_EQ(toJsonText(molToJson(s->mol)), R"({"atoms":[],"bonds":[]})");
}

} // namespace
} // namespace bondscape
