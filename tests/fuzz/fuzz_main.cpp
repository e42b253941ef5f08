// The libFuzzer entry of one target (BONDSCAPE_FUZZ_ENTRY names its function). Qt runs
// headless with a private settings folder, as in the tests.
#include "fuzz/fuzz_targets.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QTemporaryDir configDir;
    setenv("BONDSCAPE_CONFIG_DIR", configDir.path().toUtf8().constData(), 1);
    // Qt reads the arguments it is given; libFuzzer's own flags are none of its business.
    static int argc = 1;
    static char name[] = "bondscape-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's thread storage is gone before a static application
    // would be, and taking the fonts down then crashes.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return bondscape::fuzz::BONDSCAPE_FUZZ_ENTRY(data, size);
}
