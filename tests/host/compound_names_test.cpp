// Names and CAS numbers for the analysis cards: paths, answers, and what is kept.
#include "host/compound_names.h"
#include "support/fake_http_server.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::CannedReply;
using test::FakeHttpServer;

// PubChem answers "oxidane" here; the test expects it to come out as "water".
const QByteArray kWater = R"({"PropertyTable":{"Properties":[{"CID":962,"IUPACName":"oxidane"}]}})";
const QByteArray kCas = R"({"InformationList":{"Information":[{"CID":71,"RN":["71-43-2","x"]}]}})";

// SMILES characters are percent-encoded in the path: "=" becomes %3D, "[" and "]" become %5B and
// %5D, "@" becomes %40, the parentheses become %28 and %29, and "/" becomes %2F.
TEST(CompoundNames, PathsAndAnswers) {
    EXPECT_EQ(compoundFactPath(CompoundFact::Name, "C1=CC=CC=C1"),
              "/rest/pug/compound/smiles/C1%3DCC%3DCC%3DC1/property/IUPACName/JSON");
    EXPECT_EQ(compoundFactPath(CompoundFact::Cas, "C[C@H](N)O/x"),
              "/rest/pug/compound/smiles/C%5BC%40H%5D%28N%29O%2Fx/xrefs/RN/JSON");
    EXPECT_EQ(compoundFactFrom(CompoundFact::Name, kWater), "water");
    // The name is trimmed and matched without regard to case, so " Azane " reads as "ammonia".
    EXPECT_EQ(compoundFactFrom(CompoundFact::Name,
                               R"({"PropertyTable":{"Properties":[{"IUPACName":" Azane "}]}})"),
              "ammonia");
    // Only the first RN entry is taken; "x" is ignored.
    EXPECT_EQ(compoundFactFrom(CompoundFact::Cas, kCas), "71-43-2");
    EXPECT_EQ(compoundFactFrom(CompoundFact::Cas, "not json"), "");
}

// Replies are served in request order. For "O" the name gets 200 and the CAS gets 404. For benzene
// the name gets 503 and the CAS gets 200. The repeated benzene name request then gets 200.
TEST(CompoundNames, DefinitiveAnswersAreKeptAndFailuresAskedAgain) {
    FakeHttpServer server{{200, kWater}, {404, "{}"}, {503, ""}, {200, kCas}, {200, kWater}};
    CompoundNames names(server.origin());
    QSignalSpy answers(&names, &CompoundNames::answered);
    names.request("O");
    EXPECT_TRUE(names.pending(CompoundFact::Name, "O"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 5000));
    EXPECT_EQ(names.known(CompoundFact::Name, "O"), std::optional<QString>("water"));
    // A 404 is a definitive "none", kept as an empty string rather than left unknown.
    EXPECT_EQ(names.known(CompoundFact::Cas, "O"), std::optional<QString>("")); // none there
    names.request("O"); // both known: nothing is asked
    names.request("c1ccccc1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 4; }, 5000));
    // The 503 was not kept, so the next request for benzene asks for the name again. That request
    // is the fifth target on the server.
    EXPECT_FALSE(names.known(CompoundFact::Name, "c1ccccc1")); // the busy service is no answer
    EXPECT_EQ(names.known(CompoundFact::Cas, "c1ccccc1"), std::optional<QString>("71-43-2"));
    names.request("c1ccccc1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 5; }, 5000));
    ASSERT_EQ(server.targets().size(), 5u);
    EXPECT_TRUE(server.targets()[4].endsWith("/property/IUPACName/JSON"));

    // With an empty origin nothing is sent, so no request is left pending.
    CompoundNames off{QString()};
    off.request("O");
    EXPECT_FALSE(off.pending(CompoundFact::Name, "O"));
}

} // namespace
} // namespace bondscape
