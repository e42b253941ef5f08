// Super- and subscript typing and conversion for texts.
#include "shell/script_maps.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

TEST(ScriptMaps, TypingAndConvertingSelections) {
    EXPECT_EQ(scriptedChar(ScriptMode::Subscript, '2'), QChar(u'₂'));
    EXPECT_EQ(scriptedChar(ScriptMode::Superscript, '+'), QChar(u'⁺'));
    EXPECT_EQ(scriptedChar(ScriptMode::Superscript, 'a'), std::nullopt);
    EXPECT_EQ(scriptedChar(ScriptMode::None, '2'), std::nullopt);

    struct Case {
        ScriptMode mode;
        const char* in;
        const char* out;
    } cases[] = {
        {ScriptMode::Superscript, "x2", "x²"}, // no superscript x: it stays
        {ScriptMode::Subscript, "₂", "2"},     // all scripted: toggled off
        {ScriptMode::Subscript, "H2O", "H₂O"}, // only lower-case o has a subscript form
        {ScriptMode::Subscript, "2₃", "₂₃"},   // mixed: everything scripted
        {ScriptMode::Superscript, "₂", "₂"},   // the other mode's forms are left alone
        {ScriptMode::Superscript, " ", " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyScript(c.mode, QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
} // namespace bondscape
