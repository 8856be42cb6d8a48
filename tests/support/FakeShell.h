#pragma once

#include "Shell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop in place of the real one: keeps what was started and opened, and answers as told.
class FakeShell : public platform::Shell {
public:
    struct Started {
        QString program;
        QStringList arguments;
    };

    explicit FakeShell(QString folder) : m_folder(std::move(folder)) { }

    QList<Started> started;
    bool starts = true;
    QStringList files;
    QList<QUrl> webAddresses;
    bool opensWebAddresses = true;
    QStringList helpPages;
    platform::HelpOutcome helpOutcome = platform::HelpOutcome::Opened;

    QString programFolder() const override { return m_folder; }
    platform::Result<> startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({program, arguments});
        if (!starts)
            return platform::Result<>::failure(QStringLiteral("not started"));
        return platform::Result<>::success();
    }
    // Opens what the real shell would open: http and https addresses with a host.
    bool openWebAddress(const QUrl &address) override
    {
        if (!opensWebAddresses || !platform::isWebAddress(address))
            return false;
        webAddresses << address;
        return true;
    }
    bool openFile(const QString &path) override
    {
        files << path;
        return true;
    }
    platform::HelpOutcome openHelpPage(const QString &fileName) override
    {
        helpPages << fileName;
        return helpOutcome;
    }

private:
    QString m_folder;
};
