// Brave and cautious reasoning over the program's query.
#pragma once

// Turns the query into rules and constraints before grounding and chooses
// the model callback of the selected mode; false after an error message
// (the run then ends with status 1).
bool HandleQuery();
