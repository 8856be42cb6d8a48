/*
 * Checks the rules shared by the keyed collections KTFields, KTControls and KTActions. A key is
 * matched without regard to letter case, and the first element added under a key keeps it.
 * Positions count from 1, an element added without a key is found only by its position, and
 * iteration follows the order of adding. Add and Item return results that test true on success and
 * carry a CollectionError otherwise, while Remove returns the CollectionError itself.
 */
#include "KTAction.h"
#include "KTControl.h"
#include "KTField.h"

#include <gtest/gtest.h>

TEST(KeyedCollection, KeysIgnoreLetterCaseAndTheFirstWins)
{
    KTFields fields;
    ASSERT_TRUE(fields.Add(QStringLiteral("Total"), QStringLiteral("1"), QStringLiteral("Total")));
    auto second = fields.Add(QStringLiteral("TOTAL"), QStringLiteral("2"), QStringLiteral("TOTAL"));
    // The second Add is refused rather than replacing the first, so Count stays 1 and a lookup in
    // lower case still yields the first value, "1".
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error, CollectionError::DuplicateKey);
    EXPECT_EQ(fields.Count(), 1);
    auto found = fields.Item(QStringLiteral("total"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->KT_FieldValue, QStringLiteral("1"));
}

TEST(KeyedCollection, EmptyKeyIsReachableByPositionOnly)
{
    KTControls controls;
    KTControl label, textBox;
    label.KT_Binding = QStringLiteral("VB.Label");
    textBox.KT_Binding = QStringLiteral("VB.TextBox");
    ASSERT_TRUE(controls.Add(label));
    ASSERT_TRUE(controls.Add(textBox));
    EXPECT_EQ(controls.Count(), 2);
    // An empty QString is not taken as the key of the keyless elements; it gives UnknownKey, so
    // position is the only way to reach them.
    EXPECT_EQ(controls.Item(QString()).error, CollectionError::UnknownKey);
    EXPECT_EQ(controls.Item(2)->KT_Binding, QStringLiteral("VB.TextBox"));
}

TEST(KeyedCollection, PositionsCountFromOneAndFailOutsideTheRange)
{
    KTActions actions;
    ASSERT_TRUE(actions.Add(QStringLiteral("Print"), QStringLiteral("Word"), QStringLiteral("False"), {}, {}, {}, {},
                            QStringLiteral("Print")));
    // With one element the range is 1..1, so both 0 and 2 fall outside it.
    EXPECT_EQ(actions.Item(0).error, CollectionError::OutOfRange);
    EXPECT_EQ(actions.Item(2).error, CollectionError::OutOfRange);
    EXPECT_EQ(actions.Item(1)->KT_ActionType, QStringLiteral("Word"));
    EXPECT_EQ(actions.Remove(2), CollectionError::OutOfRange);
    EXPECT_EQ(actions.Remove(QStringLiteral("print")), CollectionError::None);
    EXPECT_EQ(actions.Count(), 0);
    // The key is free again once its element is gone.
    EXPECT_TRUE(actions.Add(KTAction{}, QStringLiteral("PRINT")));
}

TEST(KeyedCollection, EnumeratesInOrderOfAdding)
{
    KTFields fields;
    for (const char *name : {"b", "a", "c"})
        ASSERT_TRUE(fields.Add(QString::fromLatin1(name), QString(), QString::fromLatin1(name)));
    QStringList order;
    for (const KTField &field : fields)
        order << field.KT_FieldName;
    EXPECT_EQ(order, (QStringList{"b", "a", "c"}));
}
