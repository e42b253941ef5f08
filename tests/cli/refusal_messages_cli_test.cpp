// What the command-line tool says when it refuses: the program's fixed sentence, then in
// brackets what is wrong and where, on one line of stderr.
#include "cli/cli_runner.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace bondscape::test {
namespace {

class RefusalCli : public ::testing::Test {
protected:
    // Writes `text` to `name` in the temporary folder and returns its path. A later call with the
    // same name overwrites the file.
    QString write(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString()) << text;
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(RefusalCli, ABrokenDocumentNamesTheLineAndTheRecord) {
    const std::string head = "{\n  \"format\": \"molvane\",\n  \"mol\": {\n    \"atoms\": [\n"
                             "      {\"id\": 0, \"el\": \"C\", \"x\": 0, \"y\": 0},\n"
                             "      {\"id\": 1, \"el\": \"O\", \"x\": 1, \"y\": 0}\n    ],\n";
    // Records are counted from 1 in file order, not by id. That is why the text with id 0 is
    // reported as text 1.
    const struct {
        std::string doc;
        std::string why;
    } cases[] = {
        {head + "    \"bonds\": [\n      {\"a\": 0, \"b\": 1},\n      {\"a\": 1, \"b\": 40}\n"
                "    ]\n  }\n}\n",
         "line 10: bond 2 refers to atom 40, which does not exist"},
        {head + "    \"bonds\": [],\n    \"texts\": [\n      {\"id\": 0, \"x\": 0, \"y\": 0,\n"
                "       \"size\": \"large\"}\n    ]\n  }\n}\n",
         "line 11: text 1: \"size\" is a text, not a number"},
    };
    for (const auto& c : cases) {
        // `info` and `convert` must refuse a broken document with the same sentence.
        for (const char* command : {"info", "convert"}) {
            QStringList args{command, write("broken.bsc", c.doc)};
            if (QString(command) == "convert") args << dir.filePath("out.svg");
            const CliRun r = runCli(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, "This is not a valid Bondscape .bsc document. (" + c.why + ")\n");
        }
    }
}

TEST_F(RefusalCli, APictureTooLargeSaysItsSizeTheLimitAndAScaleThatFits) {
    // Two atoms 600 bond lengths apart: some 27,700 pixels wide at scale 1.
    const QString doc = write("wide.bsc", R"({"format": "molvane", "mol": {"atoms": [
        {"id": 0, "el": "C", "x": 0, "y": 0}, {"id": 1, "el": "C", "x": 600, "y": 0}],
        "bonds": []}})");
    // The SVG of the same wide document is written without complaint; only the PNG is refused.
    const CliRun svg = runCli({"convert", doc, dir.filePath("wide.svg")});
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    const CliRun png = runCli({"convert", doc, dir.filePath("wide.png"), "--scale", "2"});
    EXPECT_EQ(png.exitCode, 1);
    // Captures the refused width, the refused height and the largest scale offered.
    const QRegularExpression shape(
        "^Could not draw the picture\\. \\(it would be (\\d+) × (\\d+) pixels; a picture may "
        "have at most 16384 pixels a side and 67108864 in all; --scale ([0-9.]+) or less "
        "fits\\)\\n$");
    const auto m = shape.match(QString::fromStdString(png.err));
    ASSERT_TRUE(m.hasMatch()) << png.err;
    // The size is the SVG picture's at scale 2, and the scale offered does fit.
    std::ifstream in(dir.filePath("wide.svg").toStdString());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto size = QRegularExpression("width=\"(\\d+)\" height=\"(\\d+)\"")
                          .match(QString::fromStdString(text));
    ASSERT_TRUE(size.hasMatch());
    // The refused size is exactly twice the SVG's width and height, matching `--scale 2`.
    EXPECT_EQ(m.captured(1).toInt(), 2 * size.captured(1).toInt());
    EXPECT_EQ(m.captured(2).toInt(), 2 * size.captured(2).toInt());
    // The offered scale is passed back as text, just as it was printed, and must produce a PNG.
    const CliRun fits =
        runCli({"convert", doc, dir.filePath("wide.png"), "--scale", m.captured(3)});
    EXPECT_EQ(fits.exitCode, 0) << fits.err;
}

} // namespace
} // namespace bondscape::test
