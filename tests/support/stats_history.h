// A player's history for the statistics screen, written into the open stored settings: two
// weeks of numbered-level clears with their times and an endless best that rose over a month.
// The statistics tests and the test-save program (quillow-test-save) use it.
#pragma once

namespace quillow::test {

// Writes the history ending on `today` (a local day number) through the progress owners, as
// the game would have recorded it; levels 1 to 20 are completed, and 1 to 21 open at the first
// start.
void WriteStatsHistory(int today);

}  // namespace quillow::test
