// Converting in a theme: built-in and saved themes by key, and a refused unknown key.
#include "cli/cli_runner.h"
#include "engine/model/json_text.h"
#include "host/custom_themes.h"
#include "host/settings_store.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace bondscape {
namespace {

using test::CliRun;

// Reads the whole file as bytes; a file that cannot be opened gives empty text.
std::string slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own output directory and its own config directory, so saved themes never leak
// between tests.
class ThemeCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the CLI at the temporary config directory, so it reads saved themes from there.
        env.insert("BONDSCAPE_CONFIG_DIR", config.path());
        // SetUp writes the demo files into dir/demo, and the tests convert demo/caffeine.bsc from
        // there; a failed demo stops the test.
        ASSERT_EQ(run({"demo", path("demo")}).exitCode, 0);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    CliRun run(const QStringList& args) { return test::runCliServing(args, env); }

    QTemporaryDir dir;
    QTemporaryDir config;
    // Starts from the full system environment, so the CLI still finds what it needs, and SetUp
    // only adds the config directory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(ThemeCliTest, ConvertsInABuiltinTheme) {
    const QString doc = path("demo/caffeine.bsc");
    // The plain export is the baseline: the theme's 1.9 stroke must appear in the themed output
    // and not in this one.
    ASSERT_EQ(run({"convert", doc, path("plain.svg")}).exitCode, 0);
    CliRun r = run({"convert", doc, path("acs.svg"), "--theme", "acs"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = slurp(path("acs.svg"));
    EXPECT_NE(svg.find("stroke-width=\"1.9\""), std::string::npos);
    EXPECT_TRUE(std::regex_search(svg, std::regex("font-size=\"16\" font-family=\"[^\"]*Arial")));
    EXPECT_EQ(slurp(path("plain.svg")).find("stroke-width=\"1.9\""), std::string::npos);

    // Converting to .bsc stores the chosen theme in the document's documentTheme record instead of
    // only drawing with it.
    r = run({"convert", doc, path("nature.bsc"), "--theme", "nature"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto saved = parseJsonText(slurp(path("nature.bsc")));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["documentTheme"]["key"], "nature");
    EXPECT_EQ((*saved)["documentTheme"]["style"]["bondW"], 1.6);
}

TEST_F(ThemeCliTest, ConvertsInASavedTheme) {
    {
        SettingsStore store(config.path());
        ThemeRecord mine;
        mine.key = "custom-abc";
        mine.custom = true;
        mine.bondW = 4.4;
        ASSERT_TRUE(storeCustomThemes(store, {mine}));
    }
    CliRun r =
        run({"convert", path("demo/caffeine.bsc"), path("mine.svg"), "--theme", "custom-abc"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(slurp(path("mine.svg")).find("stroke-width=\"4.4\""), std::string::npos);
}

TEST_F(ThemeCliTest, UnknownOrMissingKeyIsRefusedInOneSentence) {
    CliRun r = run({"convert", path("demo/caffeine.bsc"), path("x.svg"), "--theme", "gothic"});
    EXPECT_NE(r.exitCode, 0);
    // rfind with position 0 only matches at the start, so this checks that the error begins with
    // the sentence.
    EXPECT_EQ(r.err.rfind("There is no theme with the key \"gothic\"", 0), 0u) << r.err;
    // Exactly one newline means the refusal is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_FALSE(QFile::exists(path("x.svg")));
    // --theme as the last argument, with no key after it, gets its own message.
    r = run({"convert", path("demo/caffeine.bsc"), path("x.svg"), "--theme"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--theme needs a theme key."), std::string::npos) << r.err;
}

} // namespace
} // namespace bondscape
