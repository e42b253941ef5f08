// Writes survive a kill: whatever moment a writer is killed at, its target is always the old
// or the new complete file. Each writer alternates between two sources, so every round either
// replaces the target with the other complete file or leaves the one it had.
// BONDSCAPE_KILL_ROUNDS sets the number of kills per writer (`make killtest` runs 200).
#include "cli/cli_runner.h"
#include "engine/model/document_format.h"
#include "engine/facade/headless_host.h"
#include "host/settings_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

namespace bondscape::test {
namespace {

constexpr const char* kRecoveryKey = "bondscape.recovery.v1";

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

// BONDSCAPE_KILL_ROUNDS, else the writer's share of the ordinary suite.
int killRounds(int fallback) {
    const char* env = std::getenv("BONDSCAPE_KILL_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

// The ordinary suite kills a few writes of documents a fifth of the size (the harness's
// worth is the same, its time is not); `make killtest` writes the full sizes.
int documentAtoms(int full) {
    return std::getenv("BONDSCAPE_KILL_ROUNDS") ? full : std::max(full / 5, 200);
}

std::string readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// One writer: the program and arguments that write `target` from source 0 or 1, and what the
// target holds once a write of either source has completed.
struct Writer {
    QString program;
    std::function<QStringList(int source)> args;
    std::function<QProcessEnvironment(int source)> env = [](int) {
        return QProcessEnvironment::systemEnvironment();
    };
    QString target;
    // The part of the target that a write replaces (the whole file for most writers).
    std::function<std::string(const QString& target)> content = readAll;
};

// Runs each source once to the end (the target then always holds a complete file, and the
// length of a run sets the range of the kills), then kills `rounds` runs at random moments.
void killAtRandom(const Writer& w, const char* name, int rounds = 4) {
    auto start = [&](int source) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(w.env(source));
        p->start(w.program, w.args(source));
        EXPECT_TRUE(p->waitForStarted()) << name;
        return p;
    };
    std::string complete[2];
    int whole = 0;
    for (int source : {0, 1}) {
        QElapsedTimer clock;
        clock.start();
        auto p = start(source);
        ASSERT_TRUE(p->waitForFinished(300000)) << name;
        ASSERT_EQ(p->exitCode(), 0) << name << ": " << p->readAllStandardError().toStdString();
        whole = std::max(whole, static_cast<int>(clock.elapsed()));
        complete[source] = w.content(w.target);
        ASSERT_FALSE(complete[source].empty()) << name;
    }
    ASSERT_NE(complete[0], complete[1]) << name;

    std::mt19937 random(12345);
    for (int round = 0, n = killRounds(rounds); round < n; ++round) {
        auto p = start(round % 2);
        // Somewhere in reading, running or writing; a few runs end on their own.
        QThread::msleep(std::uniform_int_distribution<int>(whole / 3, whole * 6 / 5)(random));
        p->kill();
        p->waitForFinished();
        const std::string now = w.content(w.target);
        ASSERT_TRUE(now == complete[0] || now == complete[1])
            << name << ", round " << round << ": the target holds " << now.size() << " bytes";
    }
}

QString cli() {
    return QString::fromUtf8(BONDSCAPE_CLI_PATH);
}

class SaveKill : public ::testing::Test {
protected:
    // Two documents of `atoms` and `atoms` + 1 atoms, as a.bsc and b.bsc.
    void writeSources(int atoms) {
        for (int i = 0; i < 2; ++i) {
            sources[i] = dir.filePath(i ? "b.bsc" : "a.bsc");
            std::ofstream(sources[i].toStdString()) << bigDocument(atoms + i);
        }
    }
    Writer convertTo(const QString& name, QStringList options = {}) {
        Writer w;
        w.program = cli();
        w.target = dir.filePath(name);
        w.args = [this, target = w.target, options](int source) {
            return QStringList{"convert", sources[source], target} + options;
        };
        return w;
    }

    QTemporaryDir dir;
    QString sources[2];
};

TEST_F(SaveKill, AKilledSaveLeavesTheOldOrTheNewDocumentWhole) {
    writeSources(documentAtoms(5000));
    std::ofstream(dir.filePath("none.json").toStdString()) << "[]";
    Writer w;
    w.program = cli();
    w.target = dir.filePath("target.bsc");
    w.args = [this, target = w.target](int source) {
        return QStringList{"run", dir.filePath("none.json"), "--doc", sources[source], "--out",
                           target};
    };
    killAtRandom(w, "save", 8);
    // What is left is a document that opens.
    OpenedText opened = openDocumentText(readAll(w.target));
    EXPECT_TRUE(opened.sheet) << opened.detail;
}

TEST_F(SaveKill, AKilledSvgExportLeavesTheOldOrTheNewPictureWhole) {
    writeSources(documentAtoms(3000));
    killAtRandom(convertTo("target.svg"), "SVG export");
}

TEST_F(SaveKill, AKilledPngExportLeavesTheOldOrTheNewPictureWhole) {
    writeSources(documentAtoms(1500));
    killAtRandom(convertTo("target.png", {"--scale", "1"}), "PNG export");
}

TEST_F(SaveKill, AKilledMolfileExportLeavesTheOldOrTheNewMolfileWhole) {
    // The most atoms a V2000 counts line holds.
    writeSources(documentAtoms(998));
    killAtRandom(convertTo("target.mol"), "molfile export");
}

// The child of the recovery test: stores the recovery snapshot of source 0 or 1 in the
// settings folder it is given, as the window's recovery schedule does. Skipped when run as a
// test of its own.
TEST(SaveKillChild, WriteRecoverySnapshot) {
    const char* folder = std::getenv("BONDSCAPE_KILL_SETTINGS");
    const char* source = std::getenv("BONDSCAPE_KILL_SOURCE");
    if (!folder || !source) GTEST_SKIP() << "run by SaveKill.AKilledRecoveryWrite…";
    const std::string doc = readAll(QString::fromUtf8(source));
    ASSERT_FALSE(doc.empty());
    Json snapshot = {{"time", 1}, {"documents", {{"sheets", Json::array({*parseJsonText(doc)})}}}};
    SettingsStore store{QString::fromUtf8(folder)};
    ASSERT_TRUE(store.setValue(kRecoveryKey, QString::fromStdString(toJsonText(snapshot))));
}

TEST_F(SaveKill, AKilledRecoveryWriteLeavesTheOldOrTheNewSnapshotWhole) {
    writeSources(documentAtoms(4000));
    Writer w;
    w.program = QCoreApplication::applicationFilePath();
    w.args = [](int) { return QStringList{"--gtest_filter=SaveKillChild.WriteRecoverySnapshot"}; };
    const QString folder = dir.filePath("config");
    w.target = QDir(folder).filePath("settings.json");
    w.env = [this, folder](int source) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BONDSCAPE_KILL_SETTINGS", folder);
        env.insert("BONDSCAPE_KILL_SOURCE", sources[source]);
        return env;
    };
    // The settings file must parse and hold one whole snapshot.
    w.content = [](const QString& target) -> std::string {
        QFile f(target);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject()) return "unreadable settings";
        return doc.object().value(kRecoveryKey).toString().toStdString();
    };
    killAtRandom(w, "recovery write");
}

} // namespace
} // namespace bondscape::test
