// Saves survive a kill: the target is always the old or the new complete document.
#include "cli/cli_runner.h"
#include "engine/document_format.h"
#include "engine/headless_host.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <memory>
#include <random>

namespace bondscape::test {
namespace {

// A document of `n` atoms in chains of ten.
std::string bigDocument(int n) {
    Json mol = {{"atoms", Json::array()}, {"bonds", Json::array()}};
    for (int i = 0; i < n; ++i) {
        mol["atoms"].push_back({{"id", i},
                                {"el", i % 7 ? "C" : "N"},
                                {"x", (i % 10) * 0.87},
                                {"y", (i / 10) * 1.5 + (i % 2) * 0.5},
                                {"q", 0}});
        if (i % 10) mol["bonds"].push_back({{"a", i - 1}, {"b", i}});
    }
    HeadlessHost host;
    Engine engine(host);
    EXPECT_TRUE(engine.importDoc({{"mol", mol}}));
    return engine.exportMolvane();
}

TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewDocumentWhole) {
    QTemporaryDir dir;
    const std::string docs[2] = {bigDocument(5000), bigDocument(5001)};
    const QString sources[2] = {dir.filePath("a.bsc"), dir.filePath("b.bsc")};
    for (int i = 0; i < 2; ++i)
        std::ofstream(sources[i].toStdString()) << docs[i];
    std::ofstream(dir.filePath("none.json").toStdString()) << "[]";
    const QString target = dir.filePath("target.bsc");

    auto start = [&](int round) {
        auto p = std::make_unique<QProcess>();
        p->start(QString::fromUtf8(BONDSCAPE_CLI_PATH),
                 {"run", dir.filePath("none.json"), "--doc", sources[round % 2], "--out", target});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    };
    // One whole run first: the target then always holds a document, and its length sets the
    // range of the kills.
    QElapsedTimer clock;
    clock.start();
    auto first = start(1);
    ASSERT_TRUE(first->waitForFinished(120000));
    ASSERT_EQ(first->exitCode(), 0);
    const auto whole = static_cast<int>(clock.elapsed());

    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        auto p = start(round);
        // Somewhere in reading, running or writing; a few runs end on their own.
        QThread::msleep(std::uniform_int_distribution<int>(whole / 3, whole * 6 / 5)(random));
        p->kill();
        p->waitForFinished();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "round " << round;
        const std::string text = f.readAll().toStdString();
        OpenedText opened = openDocumentText(text);
        ASSERT_TRUE(opened.sheet) << "round " << round << ": " << opened.detail;
        EXPECT_TRUE(text == docs[0] || text == docs[1]) << "round " << round;
    }
}

} // namespace
} // namespace bondscape::test
