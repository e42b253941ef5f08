// The one PubChem client: outcomes, the size cap, refusals and cancelling, and the three
// services asking through one client.
#include "host/compound_names.h"
#include "host/name_suggestions.h"
#include "host/pubchem_client.h"
#include "host/structure_lookup.h"
#include "support/fake_http_server.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace bondscape {
namespace {

using test::FakeHttpServer;
using Outcome = PubchemReply::Outcome;

// Runs one request to its end.
PubchemReply ask(PubchemClient& client, const QByteArray& target, qint64 cap) {
    // The reply is captured by the callback. It must stay empty right after get, because answers
    // come only from the event loop.
    std::optional<PubchemReply> reply;
    client.get(target, cap, [&](const PubchemReply& r) { reply = r; });
    EXPECT_FALSE(reply) << "answered inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 5000));
    // On timeout a default reply is returned, so the checks after it fail instead of crashing.
    return reply.value_or(PubchemReply{});
}

// A body of exactly the cap is accepted, and one byte more gives TooLarge. A 10-byte cap reads as
// "0 MB" in the sentence. A 204 with an empty body is an answer.
TEST(PubchemClient, EachStatusEndsAsOneOutcomeWithItsSentence) {
    const struct {
        int status;
        QByteArray body;
        qint64 cap;
        Outcome outcome;
        QString failure;
    } cases[] = {
        {200, "0123456789", 10, Outcome::Answer, ""},
        {200, "0123456789A", 10, Outcome::TooLarge,
         "Could not read structure data: the answer is larger than 0 MB"},
        {204, "", 10, Outcome::Answer, ""},
        {404, "{}", 10, Outcome::NotFound, "Not found on PubChem"},
        {503, "", 10, Outcome::Busy, "Lookup failed (503)"},
        {500, "", 10, Outcome::Failed, "Lookup failed (500)"},
    };
    for (const auto& c : cases) {
        FakeHttpServer server{{c.status, c.body}};
        PubchemClient client(server.origin());
        const PubchemReply r = ask(client, "/rest/x?y=1", c.cap);
        EXPECT_EQ(r.outcome, c.outcome) << c.status << " " << c.body.toStdString();
        EXPECT_EQ(r.failure(), c.failure) << c.status;
        // The body is kept only for an answer; every other outcome gives an empty body.
        EXPECT_EQ(r.body, r.answered() ? c.body : QByteArray());
        ASSERT_EQ(server.targets().size(), 1u);
        EXPECT_EQ(server.targets()[0], "/rest/x?y=1");
    }
}

// An empty origin, a file or ftp scheme, a user part, or a path each make the origin refused.
// Every request is then answered with Refused, without being sent.
TEST(PubchemClient, NothingIsSentWithoutAWebOrigin) {
    for (const QString& origin :
         {QString(), QStringLiteral("file:///etc"), QStringLiteral("http://user@127.0.0.1:1"),
          QStringLiteral("http://127.0.0.1:1/path"), QStringLiteral("ftp://127.0.0.1")}) {
        PubchemClient client(origin);
        EXPECT_FALSE(client.originRefusal().isEmpty()) << origin.toStdString();
        const PubchemReply r = ask(client, "/rest/x", 10);
        EXPECT_EQ(r.outcome, Outcome::Refused) << origin.toStdString();
        EXPECT_TRUE(r.failure().startsWith("Could not start lookup: "))
            << r.failure().toStdString();
    }
    // The names and suggestions of such an address ask nothing and say the service failed.
    NameSuggestions suggestions{QStringLiteral("file:///etc")};
    std::optional<bool> ok;
    // The answer still arrives through the event loop, with ok set to false.
    suggestions.ask("caff", [&](const QStringList&, bool fine) { ok = fine; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 5000));
    EXPECT_FALSE(*ok);
}

TEST(PubchemClient, ACancelledRequestNeverAnswers) {
    FakeHttpServer server{{200, "x"}, {200, "y"}};
    PubchemClient client(server.origin());
    int calls = 0;
    const auto first = client.get("/a", 10, [&](const PubchemReply&) { ++calls; });
    EXPECT_TRUE(client.running(first));
    // Cancelling twice does no harm.
    client.cancel(first);
    client.cancel(first);
    EXPECT_FALSE(client.running(first));
    // The second request is answered while the cancelled one's callback never runs.
    EXPECT_TRUE(ask(client, "/b", 10).answered());
    EXPECT_EQ(calls, 0);
}

// A lookup, the analysis names and the palette's suggestions on one client, at once.
TEST(PubchemClient, TheThreeServicesShareOneClient) {
    // Replies are served in request order: the SDF for the lookup, the name, a 404 for the CAS,
    // then the suggestions.
    FakeHttpServer server{{200, "SDF"},
                          {200, R"({"PropertyTable":{"Properties":[{"IUPACName":"oxidane"}]}})"},
                          {404, ""},
                          {200, R"({"dictionary_terms":{"compound":["caffeine"]}})"}};
    PubchemClient client(server.origin());
    StructureLookup lookup(client);
    CompoundNames names(client);
    NameSuggestions suggestions(client);
    EXPECT_TRUE(suggestions.available());

    std::optional<LookupResult> found;
    lookup.fetch("name", "water", [&](const LookupResult& r) { found = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.has_value(); }, 5000));
    EXPECT_EQ(found->text, std::optional<QString>("SDF"));

    QSignalSpy answers(&names, &CompoundNames::answered);
    names.request("O");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 5000));
    EXPECT_EQ(names.known(CompoundFact::Name, "O"), std::optional<QString>("water"));
    EXPECT_EQ(names.known(CompoundFact::Cas, "O"), std::optional<QString>(""));

    std::optional<QStringList> suggested;
    suggestions.ask("caff", [&](const QStringList& s, bool ok) {
        EXPECT_TRUE(ok);
        suggested = s;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return suggested.has_value(); }, 5000));
    EXPECT_EQ(*suggested, QStringList{"caffeine"});
    // One request each for the lookup and suggestions and two for the names, all through the one
    // client.
    EXPECT_EQ(server.targets().size(), 4u);
}

} // namespace
} // namespace bondscape
