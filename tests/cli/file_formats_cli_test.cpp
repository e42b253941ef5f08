// The command-line tool reads and writes every format of the file-format table by its
// extension, in any case, and refuses the others with the same sentences as before.
#include "cli/cli_runner.h"
#include "engine/facade/engine_file_formats.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

namespace bondscape::test {
namespace {

// The document is written with an upper-case ".BSC" name, and every target below upper-cases its
// extension, so extensions are matched whatever their case. One convert call takes a source and
// target pair for each format in the table.
TEST(FileFormatsCli, EveryFormatIsWrittenAndReadByItsExtensionInAnyCase) {
    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.BSC");
    const QString script = dir.filePath("s.json");
    std::ofstream(script.toStdString()) << R"([{"op":"loadCaffeine"}])";
    CliRun made = runCli({"run", script, "--out", doc});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    // readable[0] is the word "info" itself. That is why file names are looked up at count + 1 and
    // the expected line count is size() - 1.
    QStringList convert = {"convert"}, readable = {"info"};
    std::vector<QString> unreadable;
    for (const FileFormat& f : fileFormats()) {
        const QString out = dir.filePath("out" + QString::fromLatin1(f.extension).toUpper());
        convert << doc << out;
        if (f.read)
            readable << out;
        else
            unreadable.push_back(out);
    }
    CliRun converted = runCli(convert);
    ASSERT_EQ(converted.exitCode, 0) << converted.err;

    // One line per file (an .sdf file of one record too), each the caffeine sheet.
    CliRun info = runCli(readable);
    ASSERT_EQ(info.exitCode, 0) << info.err;
    std::istringstream lines(info.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        auto parsed = parseJsonText(line);
        ASSERT_TRUE(parsed) << line;
        EXPECT_EQ((*parsed)["counts"]["atoms"], 14) << readable[count + 1].toStdString();
        EXPECT_EQ((*parsed)["counts"]["bonds"], 15) << readable[count + 1].toStdString();
        ++count;
    }
    EXPECT_EQ(count, readable.size() - 1);

    // At least one format in the table is write-only, so the refusal path is always exercised.
    ASSERT_FALSE(unreadable.empty());
    for (const QString& path : unreadable) {
        CliRun r = runCli({"info", path});
        EXPECT_EQ(r.exitCode, 1);
        // The refusal quotes the extension as extensionOf gives it, in the case the file name
        // uses.
        EXPECT_EQ(r.err, "Unsupported file type: " + extensionOf(path.toStdString()) + "\n");
    }
}

// Each case exits with 1 and exactly the given message. A target with no extension is named by its
// full path. x.txt is never created, so the input is refused for its type before any attempt to
// read it.
TEST(FileFormatsCli, WhatIsNotWrittenIsRefusedByName) {
    QTemporaryDir dir;
    const QString script = dir.filePath("s.json");
    std::ofstream(script.toStdString()) << R"([{"op":"loadCaffeine"}])";
    const QString doc = dir.filePath("doc.bsc");
    ASSERT_EQ(runCli({"run", script, "--out", doc}).exitCode, 0);
    const struct {
        QStringList args;
        std::string error;
    } cases[] = {
        // A script's result is written as a document only.
        {{"run", script, "--out", dir.filePath("x.MOL")}, "Cannot write .mol files\n"},
        {{"run", script, "--out", dir.filePath("x.svg")}, "Cannot write .svg files\n"},
        {{"convert", doc, dir.filePath("x.xyz")}, "Cannot write .xyz files\n"},
        {{"convert", doc, dir.filePath("noext")},
         "Cannot write " + dir.filePath("noext").toStdString() + " files\n"},
        {{"convert", dir.filePath("x.txt"), dir.filePath("y.bsc")},
         "Unsupported file type: .txt\n"},
    };
    for (const auto& c : cases) {
        CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.error);
    }
}

} // namespace
} // namespace bondscape::test
