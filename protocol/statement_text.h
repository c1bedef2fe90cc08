// Escaping of user texts placed inside single-quoted literals of statements (backslash escapes on).
#pragma once

#include "runtime/text.h"

namespace kalmo {

// For the literals of change statements: backslash, single quote, LF, CR, TAB and double quote get a
// backslash escape. A percent sign stays as it is: outside LIKE the server keeps "\%" as two characters.
WideText EscapeSqlText(WideView text);

// For a LIKE pattern of the select: as EscapeSqlText, but a backslash becomes four, since LIKE takes
// away one more level of escapes; "%" and "_" keep their wildcard meaning.
WideText EscapeLikePattern(WideView text);

}  // namespace kalmo
