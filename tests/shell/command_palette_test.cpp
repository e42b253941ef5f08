// The command palette's PubChem name search: asked only for molecule searches with an address.
#include "shell/command_palette.h"
#include "shell/main_window.h"
#include "host/settings_store.h"
#include "support/fake_http_server.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// The add form is read without regard to case and with optional spaces around the colon. A
// following word starting with "mol" is dropped, and the rest is the term. An add form for
// anything else, or with nothing after it, yields an empty term.
TEST(PaletteSearchTerm, AddFormsAndPlainQueries) {
    const std::pair<const char*, const char*> cases[] = {
        {"  caffeine ", "caffeine"},
        {"add: molecule caffeine", "caffeine"},
        {"ADD :Molecules  aspirin", "aspirin"},
        {"add:mol benzene", "benzene"},
        {"add: ring", ""},
        {"add:", ""},
    };
    for (const auto& [query, term] : cases)
        EXPECT_EQ(paletteSearchTerm(query), term) << query;
}

// Collects the text of every row the palette list shows, in order.
QStringList listed(CommandPalette* p) {
    QStringList out;
    for (int i = 0; i < p->list()->count(); ++i)
        out << p->list()->item(i)->text();
    return out;
}

TEST(CommandPaletteNames, OnlyMoleculeSearchesReachPubChem) {
    // The first request gets two compound names. The second gets 503, which the last query must
    // turn into an error row.
    test::FakeHttpServer server{
        {200,
         R"({"status":{"code":0},"dictionary_terms":{"compound":["caffeine","caffeic acid"]}})"},
        {503, ""}};
    // The address is set only while MainWindow is built and unset at once afterwards. Later
    // requests still reach the server, so the window keeps the address it was given at
    // construction.
    qputenv("BONDSCAPE_PUBCHEM_URL", server.origin().toUtf8());
    QTemporaryDir dir;
    SettingsStore settings(dir.path());
    MainWindow w(settings);
    qunsetenv("BONDSCAPE_PUBCHEM_URL");
    w.show();
    w.showPalette();
    CommandPalette* p = w.palette();

    // None of these starts a name search, and the check after the loop proves no request was sent.
    for (const char* query : {"zoom", "ca", "add: ring"}) {
        p->input()->setText(query);
        EXPECT_FALSE(p->nameSearchPending()) << query;
    }
    EXPECT_TRUE(server.targets().empty());

    p->input()->setText("caf");
    EXPECT_TRUE(p->nameSearchPending());
    // Waits up to 5000 ms for the reply to add the two compound rows below the "Add" row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(p).size() == 3; }, 5000));
    EXPECT_EQ(listed(p), (QStringList{"Add", QString::fromUtf8("Add: Molecule — caffeine"),
                                      QString::fromUtf8("Add: Molecule — caffeic acid")}));
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(server.targets()[0], "/rest/autocomplete/compound/caf/json?limit=8");

    // The add form reaches the server too; its 503 reply shows a single "unavailable" row in place
    // of names.
    p->input()->setText("add: mol theobromine");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(p).size() == 2; }, 5000));
    EXPECT_EQ(listed(p), (QStringList{"Add", "Molecule search unavailable"}));
}

} // namespace
} // namespace bondscape
