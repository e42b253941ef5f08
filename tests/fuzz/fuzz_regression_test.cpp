// Every kept crasher (tests/fuzz/regressions/<target>/) and every seed (tests/fuzz/corpus/
// <target>/) goes through its fuzz target's entry point, under the ordinary sanitizer build:
// a reader that breaks again fails here without a fuzzer.
#include "fuzz/fuzz_targets.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace bondscape::fuzz {
namespace {

struct Case {
    const FuzzTarget* target;
    QString path;
};

std::vector<Case> casesIn(const char* folder) {
    std::vector<Case> out;
    for (const FuzzTarget& t : fuzzTargets()) {
        const QDir dir(QStringLiteral(BONDSCAPE_FUZZ_DATA "/%1/%2")
                           .arg(QString::fromLatin1(folder), QString::fromLatin1(t.name)));
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name))
            out.push_back({&t, dir.filePath(file)});
    }
    return out;
}

void runAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile f(c.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(c.target->run(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())),
                  0);
    }
}

TEST(FuzzRegressions, KeptCrashersNoLongerBreakTheirReader) {
    const auto cases = casesIn("regressions");
    EXPECT_FALSE(cases.empty());
    runAll(cases);
}

TEST(FuzzRegressions, EverySeedPassesItsTarget) {
    const auto cases = casesIn("corpus");
    // Each target has seeds of its own.
    for (const FuzzTarget& t : fuzzTargets())
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) {
            return c.target == &t;
        })) << t.name;
    runAll(cases);
}

} // namespace
} // namespace bondscape::fuzz
