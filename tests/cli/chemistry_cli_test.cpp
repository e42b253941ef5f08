// The command-line tool with structure files: info prints the chemistry summary, convert
// moves structures between .bsc, .mol and .sdf.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace bondscape {
namespace {

using CliResult = test::CliRun;

CliResult cli(const QStringList& args) {
    return test::runCli(args);
}

// Parses each output line as its own JSON value; a line that does not parse fails the test and is
// left out, so the callers' line counts catch it as well.
std::vector<Json> jsonLines(const std::string& out) {
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        auto v = parseJsonText(line);
        EXPECT_TRUE(v) << line;
        if (v) lines.push_back(*v);
    }
    return lines;
}

class ChemistryCliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the bytes unchanged in binary mode and returns the file's path.
    QString write(const QString& name, const std::string& text) {
        std::ofstream(path(name).toStdString(), std::ios::binary) << text;
        return path(name);
    }
    // The demo's caffeine document and molfile.
    void demo() {
        // The demo command prints its own summary; the folder must hold four files, among them
        // caffeine.bsc and caffeine.mol used by the tests.
        CliResult r = cli({"demo", path("demo")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto out = parseJsonText(r.out);
        ASSERT_TRUE(out);
        EXPECT_EQ((*out)["chem"]["formulaStr"], "C8H10N4O2");
        EXPECT_EQ((*out)["chem"]["molecules"][0]["smiles"], "N1(C(=O)N(C2=C(C1=O)N(C=N2)C)C)C");
        EXPECT_EQ((*out)["files"].size(), 4u);
    }
};

TEST_F(ChemistryCliTest, InfoPrintsTheChemistryOfDocumentsAndMolfiles) {
    demo();
    for (const char* file : {"demo/caffeine.bsc", "demo/caffeine.mol"}) {
        CliResult r = cli({"info", path(file)});
        ASSERT_EQ(r.exitCode, 0) << file << r.err;
        auto lines = jsonLines(r.out);
        ASSERT_EQ(lines.size(), 1u) << file;
        const Json& info = lines[0];
        // The first key of the printed object must be chem.
        EXPECT_EQ(info.begin().key(), "chem");
        EXPECT_EQ(info["chem"]["formulaStr"], "C8H10N4O2") << file;
        EXPECT_NEAR(info["chem"]["mw"].get<double>(), 194.194, 1e-6) << file;
        EXPECT_EQ(info["chem"]["ringCount"], 2) << file;
        EXPECT_EQ(info["counts"]["atoms"], 14) << file;
        EXPECT_EQ(info["counts"]["bonds"], 15) << file;
    }
}

TEST_F(ChemistryCliTest, InfoPrintsOneLinePerSdfRecordAndGoesOnAfterAFailure) {
    std::string sdf = test::readFile(test::dataPath("pubchem_2d.sdf"));
    const std::string sep = "$$$$\n";
    // The position just past the first record's separator, where two bad records are inserted.
    auto first = sdf.find(sep) + sep.size();
    sdf.insert(first,
               "broken\n\n" + sep + "\n  x\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n" +
                   "       inf    0.0000    0.0000 C   0  0\n    0.0000    0.0000    0.0000 C\n" +
                   "M  END\n" + sep);
    CliResult r = cli({"info", write("records.sdf", sdf)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["chem"]["formulaStr"], "C9H8O4");
    EXPECT_EQ(lines[1], Json::parse(R"({"error": "Empty structure data"})"));
    EXPECT_EQ(lines[2],
              Json::parse(R"({"error": "Atom 1 has a coordinate that is not a finite number."})"));
    EXPECT_EQ(lines[3]["chem"]["formulaStr"], "C9H17NO4");
    EXPECT_EQ(lines[3]["counts"]["atoms"], 14);
    EXPECT_EQ(lines[4]["chem"]["formulaStr"], "C12H14N2O");
}

TEST_F(ChemistryCliTest, ConvertRoundTrips) {
    demo();
    const std::string molfile = test::readFile(path("demo/caffeine.mol").toStdString());
    // The molfile's first line is empty and its second names the program: 1 + 11 + 1 = 13
    // characters.
    ASSERT_EQ(molfile.substr(0, 13), "\n  Bondscape\n");

    // .mol -> .bsc -> .mol keeps the molfile byte for byte.
    CliResult a = cli({"convert", path("demo/caffeine.mol"), path("c.bsc")});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    CliResult b = cli({"convert", path("c.bsc"), path("c.mol")});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(test::readFile(path("c.mol").toStdString()), molfile);

    // .bsc -> .sdf is one record; the first record of an .sdf converts back.
    CliResult c = cli({"convert", path("demo/caffeine.bsc"), path("c.sdf")});
    ASSERT_EQ(c.exitCode, 0) << c.err;
    // The .sdf is the same molfile with the record separator after it.
    EXPECT_EQ(test::readFile(path("c.sdf").toStdString()), molfile + "$$$$\n");
    CliResult d =
        cli({"convert", QString::fromStdString(test::dataPath("pubchem_2d.sdf")), path("a.mol")});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    CliResult info = cli({"info", path("a.mol")});
    EXPECT_EQ(jsonLines(info.out).at(0)["chem"]["formulaStr"], "C9H8O4");

    // Files the reader refuses fail with their reason on one line.
    CliResult bad = cli({"convert", write("bad.mol", "a\nb\nc\n"), path("x.bsc")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "Empty structure data\n");
    EXPECT_FALSE(QFile::exists(path("x.bsc")));
}

TEST_F(ChemistryCliTest, SdfRecordsSummariseAsTheEditorOpensThem) {
    // Each record converted to a document and read back through the editor must give the
    // line `info` prints for it straight from the file, with one job or several.
    std::string sdf = test::readFile(test::dataPath("pubchem_2d.sdf")) +
                      test::readFile(test::dataPath("generated_24.sdf"));
    const QString all = write("all.sdf", sdf);
    std::vector<std::string> records;
    // Splits at each "$$$$\n"; at skips its five characters, so records hold no separator and
    // anything after the last one is dropped.
    for (std::size_t at = 0, end; (end = sdf.find("$$$$\n", at)) != std::string::npos; at = end + 5)
        records.push_back(sdf.substr(at, end - at));
    ASSERT_EQ(records.size(), 27u);

    // convert takes source and destination pairs, so one call converts all 27 records.
    QStringList convert{"convert"}, documents{"info"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QString base = QString("r%1").arg(i);
        convert << write(base + ".mol", records[i]) << path(base + ".bsc");
        documents << path(base + ".bsc");
    }
    // Converting with two jobs and then summarising the documents one by one must match info on
    // the joined file, run with one job and with three.
    CliResult converted = cli(convert + QStringList{"--jobs", "2"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    CliResult viaEditor = cli(documents);
    ASSERT_EQ(viaEditor.exitCode, 0) << viaEditor.err;
    ASSERT_EQ(jsonLines(viaEditor.out).size(), records.size());

    CliResult direct = cli({"info", all});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    EXPECT_EQ(direct.out, viaEditor.out);
    CliResult threaded = cli({"info", all, "--jobs", "3"});
    ASSERT_EQ(threaded.exitCode, 0) << threaded.err;
    EXPECT_EQ(threaded.out, viaEditor.out);
}

TEST_F(ChemistryCliTest, JobsMustBeAWholeNumber) {
    const QString sdf = QString::fromStdString(test::dataPath("pubchem_2d.sdf"));
    // Zero, negative, non-numeric and fractional values are each refused with nothing printed on
    // stdout.
    for (const char* bad : {"0", "-2", "two", "1.5"}) {
        CliResult r = cli({"info", sdf, "--jobs", bad});
        EXPECT_EQ(r.exitCode, 1) << bad;
        EXPECT_EQ(r.err, "--jobs needs a whole number from 1 to 256.\n") << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
    }
    // --jobs with no value after it fails, and convert writes nothing.
    CliResult missing = cli({"convert", sdf, path("x.mol"), "--jobs"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("x.mol")));
}

TEST_F(ChemistryCliTest, ConvertBatchGoesOnAfterAFailure) {
    demo();
    const QString bad = write("bad.mol", "a\nb\nc\n");
    // Three pairs with the bad molfile in the middle: the first and last pairs must still be
    // written, and the run still exits 1.
    CliResult r = cli({"convert", path("demo/caffeine.mol"), path("a.svg"), bad, path("b.bsc"),
                       path("demo/caffeine.bsc"), path("c.mol"), "--jobs", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Empty structure data\n");
    EXPECT_TRUE(QFile::exists(path("a.svg")));
    EXPECT_FALSE(QFile::exists(path("b.bsc")));
    EXPECT_EQ(test::readFile(path("c.mol").toStdString()),
              test::readFile(path("demo/caffeine.mol").toStdString()));

    // Three paths do not make pairs, so nothing is converted, not even d.bsc.
    CliResult odd = cli({"convert", path("demo/caffeine.mol"), path("d.bsc"), path("e.bsc")});
    EXPECT_EQ(odd.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("d.bsc")));
}

} // namespace
} // namespace bondscape
