/*
 * Wraps a statement in a try block and reports through non-fatal gtest expectations, so a test
 * carries on after a missing error or a wrong number.
 */
#pragma once
// EXPECT_NUMBERED_ERROR(statement, number): the statement raises a NumberedError
// with that number.
#include "platform/core/NumberedError.h"

#include <gtest/gtest.h>

// The flag keeps the two failures apart: an error numbered 5 where 6 is expected fails only the
// number check, and no error at all fails only the last one. An exception of another type passes
// through uncaught. A comma outside parentheses in the statement would split it into extra macro
// arguments.
#define EXPECT_NUMBERED_ERROR(statement, number)                                                                       \
    do {                                                                                                               \
        bool raised_ = false;                                                                                          \
        try {                                                                                                          \
            statement;                                                                                                 \
        } catch (const NumberedError& e_) {                                                                            \
            raised_ = true;                                                                                            \
            EXPECT_EQ(e_.Number(), (number)) << #statement << ": " << e_.what();                                       \
        }                                                                                                              \
        EXPECT_TRUE(raised_) << #statement << " raised no error";                                                      \
    } while (0)
