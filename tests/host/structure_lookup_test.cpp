/*
 * Tests the structure lookup against a local fake HTTP server that replays canned replies in order
 * and records each request's target and arrival time. lookupPath builds the REST path from a kind
 * and a query. fetchAndWait runs a lookup to its end and returns a LookupResult that holds either
 * text or an error sentence. fetch reports through a callback instead, and cancel ends it early. A
 * busy reply (503) is asked again after a wait that grows.
 */
#include "host/structure_lookup.h"

#include "support/fake_http_server.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::CannedReply;
using test::FakeHttpServer;

TEST(StructureLookup, QueriesArePercentEncodedIntoTheirSegment) {
    // Only the exact kind "smiles" selects the smiles segment: "SMILES" and "cas" fall back to the
    // name segment.
    EXPECT_EQ(lookupPath("smiles", "C(=O)O"), "/rest/pug/compound/smiles/C%28%3DO%29O/record/SDF/");
    EXPECT_EQ(lookupPath("SMILES", "C(=O)O"), "/rest/pug/compound/name/C%28%3DO%29O/record/SDF/");
    EXPECT_EQ(lookupPath("cas", "50-78-2"), "/rest/pug/compound/name/50-78-2/record/SDF/");
    // The slash becomes %2F so it stays inside one path segment, é becomes its UTF-8 bytes %C3%A9,
    // and the tilde is left as it is.
    EXPECT_EQ(lookupPath("iupac", "acetic acid/é~"),
              "/rest/pug/compound/name/acetic%20acid%2F%C3%A9~/record/SDF/");
}

TEST(StructureLookup, ABusyServiceIsAskedAgainAfterGrowingWaits) {
    FakeHttpServer server({{503, {}}, {503, {}}, {200, "SDF TEXT"}});
    StructureLookup lookup(server.origin());
    // The spaces around the query are trimmed before encoding, as the recorded targets show.
    LookupResult r = lookup.fetchAndWait("smiles", " C(=O)O ");
    ASSERT_TRUE(r.text) << r.error.toStdString();
    EXPECT_EQ(*r.text, "SDF TEXT");
    ASSERT_EQ(server.targets().size(), 3u);
    for (const auto& t : server.targets())
        EXPECT_EQ(t, "/rest/pug/compound/smiles/C%28%3DO%29O/record/SDF/?record_type=2d");
    // The gap before the second retry must be at least 700 ms against 350 ms before the first, so
    // the wait grows between attempts.
    EXPECT_GE(server.times()[1] - server.times()[0], 350);
    EXPECT_GE(server.times()[2] - server.times()[1], 700);
}

TEST(StructureLookup, FailuresSayWhatHappened) {
    const struct {
        std::vector<CannedReply> replies;
        QString error;
        std::size_t requests;
    } cases[] = {
        {{{404, {}}}, "Not found on PubChem", 1},
        {{{500, {}}}, "Lookup failed (500)", 1},
        {{{503, {}}, {503, {}}, {503, {}}}, "Lookup failed (503)", 3},
        {{{200, "\xff\xfe"}}, "Could not read structure data: the answer is not UTF-8 text", 1},
    };
    // Three 503 replies end in "Lookup failed (503)" after three requests, so the retries stop
    // there.
    for (const auto& c : cases) {
        FakeHttpServer server(c.replies);
        StructureLookup lookup(server.origin());
        LookupResult r = lookup.fetchAndWait("name", "aspirin ");
        EXPECT_FALSE(r.text);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(server.targets().size(), c.requests);
        if (!server.targets().empty()) {
            EXPECT_EQ(server.targets()[0],
                      "/rest/pug/compound/name/aspirin/record/SDF/?record_type=2d");
        }
    }
}

// Each refusal happens before any request: a blank query, an empty address, and an address with a
// file scheme all leave the server untouched.
TEST(StructureLookup, NothingIsAskedForABlankQueryOrWithoutAnAddress) {
    FakeHttpServer server({{200, "x"}});
    StructureLookup lookup(server.origin());
    EXPECT_EQ(lookup.fetchAndWait("name", " \t ").error, "Enter a value first");
    StructureLookup off{QString()};
    EXPECT_EQ(off.fetchAndWait("name", "aspirin").error,
              "Structure lookups are turned off: no PubChem address is set.");
    StructureLookup odd{"file:///etc"};
    EXPECT_TRUE(odd.fetchAndWait("name", "aspirin").error.startsWith("Could not start lookup: "));
    EXPECT_TRUE(server.targets().empty());
}

TEST(StructureLookup, AServiceThatIsNotThereIsReportedAsUnavailable) {
    quint16 port;
    {
        // The probe takes a free port and closes when the scope ends, so nothing is listening
        // there when the lookup connects.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    StructureLookup lookup(QStringLiteral("http://127.0.0.1:%1").arg(port));
    LookupResult r = lookup.fetchAndWait("name", "aspirin");
    EXPECT_TRUE(r.error.startsWith("Lookup unavailable: ")) << r.error.toStdString();
}

TEST(StructureLookup, CancellingEndsTheLookupOnce) {
    // The first 503 keeps the lookup waiting to retry, so it is still running when cancel is
    // called.
    FakeHttpServer server({{503, {}}, {200, "x"}});
    StructureLookup lookup(server.origin());
    int calls = 0;
    QString error;
    lookup.fetch("name", "aspirin", [&](const LookupResult& r) {
        ++calls;
        error = r.error;
    });
    EXPECT_TRUE(lookup.running());
    lookup.cancel();
    lookup.cancel();
    // The callback runs once, with "Lookup cancelled", even though cancel is called twice.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "Lookup cancelled");
    EXPECT_FALSE(lookup.running());
}

} // namespace
} // namespace bondscape
