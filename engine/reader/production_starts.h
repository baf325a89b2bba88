// production_starts.h: where each production's left-hand side stands, noted by the token actions
// as the text is read. It answers "where does production i start", which scanning the text again
// would answer. Internal to the reader; production_start() in reader.h reads it.
#pragma once
#include "engine/reader/reader.h"

// Notes the start of the next production; without storage nothing more is noted (and the model's
// storage_failed says so).
void note_production_start(const TokenPosition &at);
