// Names that come from demos (archive entries, files named by scripts and
// scenes) are printed in logs and listings, where a control character could
// clear the terminal, move the cursor or forge a line of its own. Printable
// turns every such byte into text.
#pragma once

#include <string>
#include <string_view>

namespace Aster {

// text with every control character (C0, DEL and the C1 range, which some
// terminals obey when UTF-8 encoded) and every byte that is not part of a
// valid UTF-8 sequence written as \xNN, two lower-case hex digits per byte.
// Everything else, backslashes included, is kept as it is.
std::string Printable(std::string_view text);

}  // namespace Aster
