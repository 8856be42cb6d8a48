#pragma once

#include "MemoryRegistry.h"
#include "OfficeControl.h"
#include "OfficeDialogs.h"
#include "PenwickModule.h"
#include "PenwickServices.h"
#include "Recipient.h"
#include "SenderStore.h"
#include "Settings.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Readable texts in failure messages (internal linkage, so no other test file can clash).
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

[[maybe_unused]] static void PrintTo(const Recipient &r, std::ostream *os)
{
    *os << "{" << r.Name.toStdString() << " | " << r.Title.toStdString() << " | " << r.Company.toStdString() << " | "
        << r.Address.toStdString() << " | " << r.Phone.toStdString() << " | " << r.Fax.toStdString() << "}";
}

// Answers the buttons' dialogs in their place: each opening takes the next prepared answer (none
// when nothing was prepared) and may run a step of its own, as a user would in the dialog.
class FakeDialogs : public OfficeDialogs {
public:
    std::optional<QString> nextDate;
    std::optional<Recipient> nextRecipient;
    std::function<void()> duringSender;
    QStringList opened;
    QList<QWidget *> owners;

    void editSender(QWidget *owner) override
    {
        opened << QStringLiteral("sender");
        owners << owner;
        if (duringSender)
            duringSender();
    }
    std::optional<QString> pickDate(QWidget *owner) override
    {
        opened << QStringLiteral("date");
        owners << owner;
        return std::exchange(nextDate, std::nullopt);
    }
    std::optional<Recipient> pickRecipient(QWidget *owner) override
    {
        opened << QStringLiteral("recipient");
        owners << owner;
        return std::exchange(nextRecipient, std::nullopt);
    }
};

// One library's worth of services over an in-memory hive.
struct OfficeFixture {
    MemoryRegistry registry;
    Settings settings{registry};
    SenderStore store{settings};
    PenwickModule module;
    FakeDialogs dialogs;
    PenwickServices services{settings, module, dialogs};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};
