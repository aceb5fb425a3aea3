// The engine's tuning thresholds, each with the reason for its value. None of
// them changes an outcome: they only choose how the same outcome is reached.
#ifndef LINARR_ENGINE_TUNING_H
#define LINARR_ENGINE_TUNING_H

// The shortest range worth ranking: shorter ones cost little however they
// are partitioned (a SortSettings default, rankedranges.cpp).
#define RANKED_MINIMUM_LINES 64
// Scans of a range that a quicksort call's recent partitions must have
// wasted before it ranks what is left of the range: ranking a million lines
// takes about 20 scans of them, but a range whose partitions keep leaving
// nearly all of it to the next one repays that many times over, and over the
// benchmarks' shape zoo 2 to 8 came out alike (1 ranked ranges that did not
// need it; 16 to 32 waited too long) (a SortSettings default).
#define RANKED_RANKING_COST 3
// A partition leaves nearly all of its range to the next one when its
// smaller part holds less than one line in this many: ranking costs about
// 20 scans of a range, and a call whose partitions split off a share s of
// its range each scans it about 1/s times (ordering.cpp).
#define RANKED_UNBALANCED_SHARE 16
// Lines a linear scan passes for the cost of one ranked pass: a ranked
// partition whose passes come this close together scans the rest of the way
// (a SortSettings default).
#define RANKED_LINES_PER_PASS 64
// Blocks of the rank tree one sweep over the lines a partition scanned
// sets for the cost of widening the tree above one line it exchanged: a
// scan that exchanges more than one line for this many blocks it passes
// sweeps once. Against 4, 2 cost a file of 10 sorted runs 2 % more
// instructions, 8 one with late lines 2 % more and the runs 1 % less.
#define SWEPT_BLOCKS_PER_WIDENED_LINE 4
// Without the key cache a scan's comparisons extract both lines' keys, and
// a ranked pass costs what it costs with the cache: ranked passes are then
// worth this many times fewer lines of scanning. At 50,000 lines without
// the cache, partitions that split off a sixty-fourth took 3.1 times random
// lines' time at 64 lines a pass, 1.1 at 16 or 8 (rankedranges.cpp).
#define RANKED_EXTRACTING_PASS_SHARE 8

// Lines of a ranked range under one leaf of its rank tree, 2 to the
// RANK_BLOCK_SHIFT (a block is found by a shift, not a division): a search
// scans at most two such blocks and an exchange mends two, and the tree takes 4
// to 8 bytes a line beside the lines' own 8, where a leaf for every line
// took 16 to 32 (ranktree.cpp). Blocks of 16 lines made the ranked shapes
// of the zoo a third slower, of 8 a sixth; of 4 about a tenth.
#define RANK_BLOCK_SHIFT 2
#define RANK_BLOCK_LINES (1 << RANK_BLOCK_SHIFT)
// The largest block of lines a rank tree is built over when the run's
// allocator refuses smaller ones, 2 to the RANK_BLOCK_MOST_SHIFT, 256: its
// tree takes less than half a byte a line in three channels, and a search
// scans at most two such blocks.
#define RANK_BLOCK_MOST_SHIFT 8

// The shortest range partitioned in blocks: below it the blocks' setup costs
// more than it saves (blockpartition.cpp).
#define BLOCK_PARTITION_MINIMUM_LINES 32
// Lines compared with the pivot at a time on each side of a block partition:
// enough to hide the loop's overhead, few enough for the notes to stay in
// the first-level cache.
#define PARTITION_BLOCK_LINES 128

// The shortest range whose shape the shortcuts test: below it the test costs
// more than it can save (predictableranges.cpp).
#define SHORTCUT_MINIMUM_LINES 16

// Runs of a ranking by comparisons sorted by insertion before they are
// merged: below it a merge's calls cost more than the moves it saves
// (rankbycomparison.cpp).
#define MERGED_RUN_LINES 16
// Groups of a ranking shorter than this are sorted by insertion: the radix
// sort's 256 counters would cost more than they save (chunksort.cpp).
#define INSERTION_SORT_LINES 32
// Moves per line after which the insertion sort of a large group gives way
// to the radix sort: a nearly sorted group needs few.
#define INSERTION_MOVES_PER_LINE 8
// The shortest run of chunks in descending order that a group's sort turns
// round and merges as a run in order: a descending half (an organ pipe)
// is then one run rather than a run per line, while short falls, as in
// lines nearly in order, are left to the insertion sort.
#define TURNED_RUN_LINES 8
// The most runs in order that a group's sort merges: twelve passes that
// read and write in order cost less than the radix sort's (at most eight)
// that write all over.
#define MERGE_MOST_RUNS 4096

// The most lists of lines in order that the ranking of nearly ordered lines
// merges, two by two: each merge of all of them costs a comparison a line,
// so that 64 lists cost six, against the radix sort's passes over every
// chunk its keys need (rankbyruns.cpp).
#define RUNS_MOST_MERGED 64
// The share of a range's lines that the ranking of nearly ordered lines
// may set apart, one in this many, before it gives way to the radix sort:
// sorting the lines set apart by comparisons costs about their number
// times 2 log2 of it, and the radix sort a few passes over the range for
// each chunk its keys need (rankbyruns.cpp).
#define RUNS_MOST_SET_APART 8
// Lines the ranking of nearly ordered lines may set apart beyond that share
// of the lines it has walked so far: a range far from order gives way after
// a few thousand lines rather than an eighth of its length.
#define RUNS_SET_APART_AT_FIRST 256
// Lines after one that dips below the lines kept in order that the ranking
// of nearly ordered lines looks at: when one of them is back in order, the
// line dipped (it was written late); when none is, the kept lines above it
// rose (they were written early).
#define RUNS_LOOK_AHEAD 8
// How far after a fall below the lines kept in order the ranking of nearly
// ordered lines looks (at the lines 1, 2, 4 and so on after it), all of
// which must stay below them for a new list to start there: a run of lines
// in order after another, rather than a few lines written late.
#define RUNS_FALL_LINES 64

// How many lines ahead of the one written the write-back asks for the next
// texts: enough for their cache misses to be over when they are written (16
// took the misses of a million random lines from about 100 ms to about 55 ms,
// against reading the first byte of each batch of 16 lines together)
// (insertion.cpp).
#define LOOK_AHEAD_LINES 16

// The blocks the key cache takes its room for expanded key texts in, each
// holding many key texts (one is at most 1,023 characters) (keycache.cpp).
#define KEY_TEXT_BLOCK_SIZE 65536

#endif
