// Main grammar (placeholder until the parser lands).
#include "parser/parser.h"

#include "driver/messages.h"

void ParseMainInput(std::istream& in)
{
    parseError("parser not available in this build yet");
}

bool parseStringStream(std::stringstream& text)
{
    unsigned before = parser_errors;
    ParseMainInput(text);
    text.str("");
    return parser_errors == before;
}
