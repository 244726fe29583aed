/*
 * Checks that Printable passes well-formed printable UTF-8 through unchanged, non-breaking space
 * included. Every other byte becomes \xNN: control characters, DEL, C1 controls (encoded or lone),
 * sequences UTF-8 does not allow, and a sequence cut short at the end.
 */
#include "Core/PrintableText.h"

#include <gtest/gtest.h>

using Aster::Printable;

TEST(PrintableText, EscapesWhatATerminalWouldObey)
{
    struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"scenes\\city.MRZ", "scenes\\city.MRZ"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},                            // clears the screen
        {"x\n[ERR] forged", "x\\x0a[ERR] forged"},               // a line of its own
        {"\r\t\x7f", "\\x0d\\x09\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},                        // C1 CSI in UTF-8
        {"\x9b" "2J", "\\x9b2J"},                                 // the same as a lone byte
        {"\xc0\x9b \xe0\x80\x9b", "\\xc0\\x9b \\xe0\\x80\\x9b"},  // overlong forms
        {"\xed\xa0\x80 \xf4\x90\x80\x80", "\\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"\xc2\xa0", "\xc2\xa0"},
    };
    // Tagging a failure with c.out rather than c.in prints text that holds no raw control bytes.
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.in), c.out) << c.out;
}
