// Drives the bondscape-cli program from outside, as scripts and batch users do.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::CliRun;

// Runs the command-line program with these arguments through test::runCli and hands back what the
// tests read from it: the exit code and the text printed on standard output and standard error.
CliRun cli(const QStringList& args) {
    return test::runCli(args);
}

// Each test gets its own QTemporaryDir. Scripts and documents reach the program as paths to files
// written there, never as inline text.
class CliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before its path is handed to the program. Writing a name a second
    // time replaces the earlier contents, which is what the loop over "bad.bsc" below relies on.
    QString write(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString()) << text;
        return path;
    }
};

// The printed record has three parts: "doc" is the final document, "results" holds one entry per
// step in step order, and "state" is the final view state. Result 1 is the getHistoryState reply
// taken after the load, so loading caffeine counts as exactly one undo step.
TEST_F(CliTest, RunLoadsCaffeineAsOneStep) {
    CliRun r = cli({"run", write("s.json", R"([{"op":"loadCaffeine"},{"op":"getHistoryState"}])")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto out = parseJsonText(r.out);
    ASSERT_TRUE(out);
    const Json& mol = (*out)["doc"]["mol"];
    ASSERT_EQ(mol["atoms"].size(), 14u);
    EXPECT_EQ(mol["bonds"].size(), 15u);
    // The whole atom object is compared, so an extra key, a missing "q" or a differently rounded
    // coordinate each fail the test.
    EXPECT_EQ(mol["atoms"][0], *parseJsonText(R"({"id":0,"el":"N","x":-1.73,"y":0.5,"q":0})"));
    EXPECT_EQ((*out)["results"][1]["undoCount"], 1);
    EXPECT_EQ((*out)["state"]["isEmpty"], false);
}

// newDoc follows a load, so everything the load brought in must be gone. The keys are collected in
// the order the object iterates, which means their order is checked as well as their set.
TEST_F(CliTest, NewDocumentTextHasEightKeysAndTheStartCamera) {
    CliRun r = cli({"run", write("s.json", R"([{"op":"loadCaffeine"},{"op":"newDoc"}])")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto out = parseJsonText(r.out);
    ASSERT_TRUE(out);
    const Json& doc = (*out)["doc"];
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"format", "version", "mol", "molNames", "cam", "planes3DOn",
                                        "documentTheme", "libraryDefinitions"}));
    // An empty molecule is still written with both arrays present, and the camera returns to
    // centre (0, 0.1) at zoom 1.
    EXPECT_EQ(toJsonText(doc["mol"]), R"({"atoms":[],"bonds":[]})");
    EXPECT_EQ(toJsonText(doc["cam"]), R"({"cx":0,"cy":0.1,"zoom":1})");
}

// The wheel step at the middle of the 1000 x 700 surface zooms from 1 to 1.1 without moving the
// centre. The middle-button drag then moves 46 pixels to the right. At zoom 1.1 that is 46 / (46 ×
// 1.1) = 1/1.1 model units, and dragging right moves the centre left, so cx becomes -1/1.1.
TEST_F(CliTest, RunReplaysPointerAndWheelEvents) {
    CliRun r = cli({"run", write("s.json", R"([{"wheel":-100,"x":500,"y":350},
                                     {"pointer":"down","x":500,"y":350,"button":1},
                                     {"pointer":"move","x":546,"y":350,"button":1},
                                     {"pointer":"up","x":546,"y":350,"button":1},
                                     {"op":"getCamera"}])"),
                    "--size", "1000x700"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto out = parseJsonText(r.out);
    ASSERT_TRUE(out);
    const Json& cam = (*out)["results"][4];
    EXPECT_NEAR(cam["zoom"].get<double>(), 1.1, 1e-12);
    EXPECT_NEAR(cam["cx"].get<double>(), -1 / 1.1, 1e-12);
}

// The data file ends with a newline that the written copy does not have. Apart from that the copy
// must match every byte, including fields the program does not know.
TEST_F(CliTest, ConvertKeepsADocumentByteForByte) {
    const std::string text = test::readFile(test::dataPath("unknown_fields.bsc"));
    const QString out = dir.filePath("copy.bsc");
    CliRun r = cli({"convert", write("in.bsc", text), out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::readFile(out.toStdString()) + "\n", text);
}

// Each bad document must give exit code 1, a single stderr line wrapping the reason, and nothing
// on stdout. "{" breaks off at column 2, just past its only character. Atoms and bonds are counted
// from 1 in the messages, while ids are quoted as written.
TEST_F(CliTest, MalformedDocumentsFailWithOneLine) {
    const std::pair<const char*, const char*> docs[] = {
        {"{", "parse error at line 1, column 2: syntax error while parsing object key - "
              "unexpected end of input; expected string literal"},
        {R"({"format":"molvane","mol":{"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":0,"el":"C","x":1,"y":0}],"bonds":[]}})",
         "line 1: atom 2 has the id 0, which atom 1 has already"},
        {R"({"format":"molvane","mol":{"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[{"a":0,"b":0}]}})",
         "line 1: bond 1 joins atom 0 to itself"},
    };
    for (const auto& [d, why] : docs) {
        CliRun r = cli({"info", write("bad.bsc", d)});
        EXPECT_EQ(r.exitCode, 1) << d;
        EXPECT_EQ(r.err,
                  "This is not a valid Bondscape .bsc document. (" + std::string(why) + ")\n")
            << d;
        EXPECT_EQ(r.out, "") << d;
    }
}

// Steps are counted from 1, so the unknown operation is reported as step 2 even though the first
// step ran. A missing input file fails with a message that contains its name.
TEST_F(CliTest, ScriptErrorsNameTheStep) {
    CliRun r = cli({"run", write("s.json", R"([{"op":"zoomIn"},{"op":"noSuchThing"}])")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Step 2: There is no operation named noSuchThing.\n");
    CliRun missing = cli({"info", dir.filePath("absent.bsc")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("absent.bsc"), std::string::npos);
}

// The demo folder does not exist beforehand; the command writes caffeine.bsc into it.
TEST_F(CliTest, DemoWritesTheCaffeineDocument) {
    const QString folder = dir.filePath("demo");
    CliRun r = cli({"demo", folder});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto doc = parseJsonText(test::readFile((folder + "/caffeine.bsc").toStdString()));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["mol"]["atoms"].size(), 14u);
}

} // namespace
} // namespace bondscape
