#pragma once

// Marks a Slovak text that reaches LokalizujText later, through a variable
// or a table, so that the list of texts to translate finds it in the source.
// The text itself is unchanged.
#define NA_PREKLAD(text) text
