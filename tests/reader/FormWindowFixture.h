#pragma once

#include "ControlFactory.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "FieldData.h"
#include "FormHistory.h"
#include "FormScripts.h"
#include "LoadedForm.h"
#include "MemoryRegistry.h"
#include "ReaderPrompts.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable texts in failure messages (internal linkage, so no other test file can clash).
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Stands for an office control: its whole block of fields is the KTPTag string.
class FakeOfficeControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString KTPTag READ KTPTag WRITE setKTPTag)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)

public:
    using QWidget::QWidget;
    QString KTPTag() const { return m_block; }
    void setKTPTag(const QString &block) { m_block = block; }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    QString m_block;
    QString m_tag;
};

// Writes each message into a log ("message! " before a critical one) in place of the dialog.
struct LoggingPrompts : ReaderPrompts {
    QStringList *log = nullptr;
    void showMessage(QWidget *, const QString &text, MessageIcon icon, bool) override
    {
        *log << (icon == MessageIcon::Critical ? QStringLiteral("message! ") : QStringLiteral("message ")) + text;
    }
    bool askTrust(const LoadedForm &) override { return false; }
    bool askPassword(QWidget *, const LoadedForm &) override { return false; }
    void showAbout(QWidget *) override { }
};

// Hands each script run to a function, in place of the script runner.
struct ScriptsTo : FormScripts {
    std::function<void(const QString &script, const QString &folder, const QString &event, const KTFields *fields)> run;
    void RunScript(const QString &script, const QString &folder, const QString &event, const KTFields *fields) override
    {
        if (run)
            run(script, folder, event, fields);
    }
};

// Hands each history entry to a function.
struct HistoryTo : FormHistory {
    std::function<void(const QString &data, const QString &store)> save;
    void SaveHistory(const QString &data, const QString &store) override
    {
        if (save)
            save(data, store);
    }
};

// A loaded form and the controls a window made for it: real intrinsic controls through the
// factory, fake office controls beside them, form buttons that have no control of their name.
class FormWindowFixture : public ::testing::Test {
protected:
    MemoryRegistry registry;
    platform::ControlFactory factory{registry};
    platform::ControlSites sites{factory};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    LoadedForm form;
    QHash<QString, platform::ControlSite *> officeControls;

    platform::ControlSite *add(const QString &progId, const QString &name, const QString &tag = QString())
    {
        (void)form.FormControls.Add(progId, QStringLiteral("1"), QString(), QString(), QString(), QString(), QString(),
                                    QString(), tag, QString(), QString(), QString(), name, name);
        const auto added = sites.add(progId, name, window.get());
        platform::ControlSite *site = added.value();
        EXPECT_NE(site, nullptr) << added.message().toStdString();
        if (site)
            site->setTag(tag);
        return site;
    }

    void addText(const QString &name, const QString &text)
    {
        if (auto *site = add(QStringLiteral("VB.TextBox"), name))
            site->set(QStringLiteral("Text"), text);
    }

    void addOffice(const QString &name, const QString &tag, const QString &block)
    {
        (void)form.FormControls.Add(QStringLiteral("Penwick.Letter"), QStringLiteral("1"), QString(), QString(),
                                    QString(), QString(), QString(), QString(), tag, QString(), QString(), QString(),
                                    name, name);
        auto *control = new FakeOfficeControl(window.get());
        control->setObjectName(name);
        control->setKTPTag(block);
        auto *site = new platform::ControlSite(control, QStringLiteral("Penwick.Letter"));
        site->setTag(tag);
        officeControls.insert(name.toCaseFolded(), site);
    }

    // A form button: the window keeps it in its button array, not under its output mark.
    void addButton(const QString &name, const QString &clickScript = QString())
    {
        (void)form.FormControls.Add(QStringLiteral("Glintel.GlintCtl"), QStringLiteral("1"), QString(), QString(),
                                    QString(), QString(), QString(), QString(), QString(), QString(), clickScript,
                                    QString(), name, name);
    }

    FieldData fieldData() const
    {
        return FieldData(form.FormControls, [this](const QString &name) -> platform::ControlSite * {
            if (auto *site = officeControls.value(name.toCaseFolded()))
                return site;
            return sites.find(name);
        });
    }
};
