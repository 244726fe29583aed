/*
 * Turns a constant text such as "1,2,3" into a Vector4, one component for each non-empty
 * comma-separated piece, in order.
 */
#include "Demo/DemoParam.h"

#include <cstdlib>

namespace {

// The number at the start of piece, after leading blanks; 0 when none.
float ParsePiece(const std::string& piece)
{
    return std::strtof(piece.c_str(), nullptr);
}

}  // namespace

Vector4 ParseConstant(const std::string& text)
{
    float components[4] = {0, 0, 0, 0};
    int count = 0;
    size_t start = 0;
    // For ",5,,7" the empty pieces are skipped, giving (5, 7, 0, 0); once start passes the text's
    // end, the loop stops.
    while (count < 4 && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            components[count++] = ParsePiece(text.substr(start, comma - start));
        start = comma + 1;
    }
    return {components[0], components[1], components[2], components[3]};
}
