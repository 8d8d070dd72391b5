/*
 * Grows a matrix of u32 words by columns and by rows and compares it with a plain vector of
 * vectors after each step. The matrix is read back through its column iteration, while values are
 * written through GetColumn, so the two ways in have to agree on the same words. Further tests
 * cover the order and restart of the iteration and the fatal error for a column that does not
 * exist.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Services/Services.h"

namespace {

enum OpKind { COLS, ROWS };
// The argument is the highest index that must exist, not a count: COLS 3 makes four columns and
// ROWS 2 makes three rows.
struct Op {
    OpKind kind;
    u32 arg;
};

struct GrowCase {
    const char* name;
    std::vector<Op> ops;
    u32 columns;
    u32 rows;
};

// Every column of the matrix, read through the iteration.
std::vector<std::vector<u32>> ReadAll(CBitArray2d* bits) {
    std::vector<std::vector<u32>> columns;
    CBitArray2d::Column* cursor = nullptr;
    for (;;) {
        u32* words = bits->NextColumn(&cursor);
        if (!cursor)
            break;
        const u32 count = cursor->words.Count();
        columns.emplace_back(words, words + count);
    }
    return columns;
}

}  // namespace

// Each step grows the matrix and then writes a fresh value into every word:
// earlier values must survive every later growth and new words start at 0.
TEST(BitArray2dTest, GrowsOnDemandKeepingBitsAndZeroFillingNewWords) {
    const GrowCase cases[] = {
        {"fresh matrix", {}, 1, 0},
        {"rows first, then columns take the row count", {{ROWS, 2}, {COLS, 3}}, 4, 3},
        {"columns first, then rows reach every column", {{COLS, 2}, {ROWS, 4}}, 3, 5},
        {"smaller requests change nothing", {{COLS, 3}, {ROWS, 9}, {COLS, 1}, {ROWS, 2}, {COLS, 0}}, 4, 10},
        {"rows grow past the growth step", {{ROWS, 63}, {ROWS, 64}, {COLS, 1}, {ROWS, 200}}, 2, 201},
        {"interleaved", {{COLS, 1}, {ROWS, 0}, {COLS, 5}, {ROWS, 70}, {COLS, 6}}, 7, 71},
    };
    for (const GrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBitArray2d bits;
        // Starts with one column of no words, like the matrix itself.
        std::vector<std::vector<u32>> model(1);
        u32 value = 1;
        for (const Op& op : c.ops) {
            if (op.kind == COLS) {
                bits.AddColumns(op.arg);
                while (model.size() <= op.arg)
                    model.emplace_back(model[0].size(), 0u);
            } else {
                bits.SetRowCount(op.arg);
                for (auto& column : model) {
                    if (column.size() <= op.arg)
                        column.resize(op.arg + 1, 0u);
                }
            }
            // Compared before anything is written, so new words must read 0 and old ones must hold
            // the values of the step before.
            ASSERT_EQ(ReadAll(&bits), model);
            for (u32 col = 0; col < model.size(); ++col) {
                // Fetched again after each growth, as growing may move the words.
                u32* words = bits.GetColumn(col);
                for (u32 row = 0; row < model[col].size(); ++row)
                    words[row] = model[col][row] = value++ * 0x9E3779B9u;
            }
        }
        EXPECT_EQ(ReadAll(&bits), model);
        // Checks the model against the table too, so a mistake shared by model and matrix does not
        // go unseen.
        EXPECT_EQ(model.size(), c.columns);
        EXPECT_EQ(bits.RowCount(), c.rows);
    }
}

TEST(BitArray2dTest, IterationVisitsColumnsInOrderAndStartsAgainAfterTheEnd) {
    CBitArray2d bits;
    bits.SetRowCount(1);
    bits.AddColumns(2);
    for (int pass = 0; pass < 2; ++pass) {
        CBitArray2d::Column* cursor = nullptr;
        // AddColumns(2) makes columns 0 to 2, so the fourth call is the one that ends the pass and
        // clears the cursor for the next.
        for (u32 col = 0; col < 3; ++col) {
            EXPECT_EQ(bits.NextColumn(&cursor), bits.GetColumn(col));
            EXPECT_NE(cursor, nullptr);
        }
        EXPECT_EQ(bits.NextColumn(&cursor), nullptr);
        EXPECT_EQ(cursor, nullptr);
    }
}

TEST(BitArray2dTest, MissingColumnIsFatal) {
    // A fresh matrix has column 0 alone, so 1 is the first missing index; after AddColumns(2) it
    // is 3.
    EXPECT_FATAL(CBitArray2d().GetColumn(1), "array");
    EXPECT_FATAL(
        {
            CBitArray2d bits;
            bits.AddColumns(2);
            bits.GetColumn(3);
        },
        "array");
}
