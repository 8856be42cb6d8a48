/*
 * Tests the platform Result type in three shapes: one carrying a caller's status enum, the
 * two-state Result<> whose status is Outcome, and one that also carries a value. Each test builds
 * results only through the static success and failure factories. It reads them back through the
 * bool conversion, status(), message(), and value() or operator->.
 */
#include "Result.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// Three statuses so the table can tell a success apart from two failure kinds; Ok is what
// success() must report as its status.
enum class ReadStatus { Ok, Missing, Unreadable };

} // namespace

TEST(ResultTest, ASuccessIsTrueWithNoMessageAndAFailureIsFalseWithItsStatusAndMessage)
{
    struct Case {
        const char *name;
        Result<ReadStatus> result;
        bool worked;
        ReadStatus status;
        const char *message;
    };
    // The third row passes a null QString and expects message() to compare equal to the empty
    // string built from "".
    const Case cases[] = {
        {"success", Result<ReadStatus>::success(), true, ReadStatus::Ok, ""},
        {"missing", Result<ReadStatus>::failure(ReadStatus::Missing, QStringLiteral("no file")), false,
         ReadStatus::Missing, "no file"},
        {"unreadable, unsaid", Result<ReadStatus>::failure(ReadStatus::Unreadable, QString()), false,
         ReadStatus::Unreadable, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(c.result), c.worked);
        EXPECT_EQ(c.result.status(), c.status);
        EXPECT_EQ(c.result.message(), QString::fromUtf8(c.message));
    }
}

TEST(ResultTest, TheTwoStateResultFailsWithAMessageAlone)
{
    EXPECT_TRUE(Result<>::success());
    const Result<> failed = Result<>::failure(QStringLiteral("Could not write it"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.status(), Outcome::Failed);
    EXPECT_EQ(failed.message(), QStringLiteral("Could not write it"));
}

TEST(ResultTest, AValueComesWithASuccessAndMayComeWithAFailure)
{
    struct Written {
        int matched = 0;
        QStringList cut;
    };
    auto written = Result<ReadStatus, Written>::success({2, {QStringLiteral("Name")}});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->matched, 2);
    EXPECT_EQ(written.value().cut, QStringList{QStringLiteral("Name")});
    written->matched = 3;
    EXPECT_EQ(written.value().matched, 3);

    // A failure may still carry a value: {0, {}} is read back through operator-> even though the
    // result converts to false.
    const auto refused = Result<ReadStatus, Written>::failure(ReadStatus::Unreadable, QStringLiteral("cut"), {0, {}});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused->matched, 0);

    // A value that only moves is taken out of the result.
    auto made = Result<Outcome, std::unique_ptr<int>>::success(std::make_unique<int>(7));
    // Calling value() on an rvalue result hands the move-only pointer out instead of copying it.
    const std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 7);
    using Made = Result<Outcome, std::unique_ptr<int>>;
    // A failure built without a value must still yield a default one, which for unique_ptr is
    // null.
    EXPECT_EQ(Made::failure(QStringLiteral("none")).value(), nullptr);
}
