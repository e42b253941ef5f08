// Structure lookup through `run`, against a fake PubChem on 127.0.0.1.
#include "cli/cli_runner.h"
#include "support/fake_http_server.h"

#include <QFile>
#include <cmath>

namespace bondscape::test {
namespace {

// Copies the caller's environment and points structure lookups at `origin` and the settings folder
// at the temporary folder; the second test passes an empty origin to switch lookups off.
QProcessEnvironment withPubchem(const QString& origin, const QTemporaryDir& config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BONDSCAPE_PUBCHEM_URL", origin);
    env.insert("BONDSCAPE_CONFIG_DIR", config.path());
    return env;
}

// Reads the SDF record the fake server hands back. A failed open is recorded as a test failure but
// does not stop the test, which then goes on with whatever `readAll` returns.
QByteArray sdfFixture() {
    QFile f(QString(BONDSCAPE_TEST_DATA) + "/pubchem_2d.sdf");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(LookupCli, ALookedUpStructureIsArmedAtBondLengthAndPlacedAsOneStep) {
    // Replies are queued in order: the first request gets 503 and the second gets the SDF record.
    // The two targets checked below show that the lookup tried again after the 503.
    FakeHttpServer server({{503, {}}, {200, sdfFixture()}});
    QTemporaryDir dir;
    // Every step yields one entry in `results`, pointer steps included. The import is therefore at
    // index 1, the armed template at 2 and the history state at 6.
    const std::string script = R"([
        {"op": "setBondLength", "args": [1.5]},
        {"op": "importStructureByQuery", "args": ["smiles", "C(=O)O"]},
        {"op": "getArmedTemplate"},
        {"pointer": "move", "x": 400, "y": 300},
        {"pointer": "down", "x": 400, "y": 300},
        {"pointer": "up", "x": 400, "y": 300},
        {"op": "getHistoryState"}
    ])";
    std::ofstream(dir.filePath("s.json").toStdString()) << script;
    CliRun r = runCliServing({"run", dir.filePath("s.json")}, withPubchem(server.origin(), dir));
    Json out = recordOf(r);
    ASSERT_EQ(server.targets().size(), 2u);
    // The SMILES query is percent-encoded in the path: "(" becomes %28, "=" becomes %3D and ")"
    // becomes %29.
    EXPECT_EQ(server.targets()[1],
              "/rest/pug/compound/smiles/C%28%3DO%29O/record/SDF/?record_type=2d");
    const Json& result = out["results"][1];
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["armed"], true);
    const int heavy = result["atomCount"].get<int>();
    EXPECT_GT(heavy, 5);
    // The armed bonds average the sheet's bond length.
    const Json& t = out["results"][2];
    // Sums the straight-line length of each armed bond from its two atoms' coordinates. Bonds of
    // 1.4 and 1.6, for example, average 1.5, so single bonds may differ from the sheet length as
    // long as the mean matches.
    double total = 0;
    for (const auto& b : t["bonds"]) {
        const Json& a = t["atoms"][b["a"].get<std::size_t>()];
        const Json& c = t["atoms"][b["b"].get<std::size_t>()];
        total += std::hypot(a["x"].get<double>() - c["x"].get<double>(),
                            a["y"].get<double>() - c["y"].get<double>());
    }
    EXPECT_NEAR(total / static_cast<double>(t["bonds"].size()), 1.5, 1e-9);
    // One click placed it: one undo step, the new atoms selected, back to the select tool.
    EXPECT_EQ(out["results"][6]["undoCount"], 1);
    EXPECT_EQ(out["doc"]["mol"]["atoms"].size(), static_cast<std::size_t>(heavy));
    EXPECT_EQ(out["state"]["tool"], "select");
}

TEST(LookupCli, FailuresComeBackAsResultsAndNothingIsArmed) {
    // A single 404 reply. The run below uses it, and the run with lookups off must not request
    // anything more.
    FakeHttpServer server({{404, {}}});
    QTemporaryDir dir;
    std::ofstream(dir.filePath("s.json").toStdString())
        << R"([{"op": "importStructureByQuery", "args": ["name", "nonesuch"]},
               {"op": "getArmedTemplate"}])";
    Json out =
        recordOf(runCliServing({"run", dir.filePath("s.json")}, withPubchem(server.origin(), dir)));
    EXPECT_EQ(out["results"][0], Json::parse(R"({"ok": false, "error": "Not found on PubChem"})"));
    // With nothing armed, the template query gives null rather than an error.
    EXPECT_TRUE(out["results"][1].is_null());

    // With the address empty no request is made and the user is told lookups are off.
    Json off = recordOf(runCliServing({"run", dir.filePath("s.json")}, withPubchem("", dir)));
    EXPECT_EQ(off["results"][0]["error"],
              "Structure lookups are turned off: no PubChem address is set.");
    // Still one target: the run with the empty address never reached the server.
    EXPECT_EQ(server.targets().size(), 1u);
}

} // namespace
} // namespace bondscape::test
