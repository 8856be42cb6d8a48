// The first-run set-up, run as ./run.sh runs it: it points the user hive at the new profile's
// folders, copies the samples there and lists them in a new library. When the user hive cannot
// take those folders, the programs would not look where the samples went: the set-up fails.

#include "FixtureProgram.h"
#include "FolderSnapshot.h"
#include "FormFileBuilder.h"
#include "Succeeded.h"
#include "TempProfile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SeedRun {
    int status = -1; // -1 when it did not end
    QStringList output, errors;
};

SeedRun seedProfile(const QString &samples)
{
    QProcess seed;
    seed.start(QStringLiteral(TESSALY_SEEDPROFILE), {samples});
    if (!seed.waitForFinished(30000)) {
        seed.kill();
        seed.waitForFinished();
        return {};
    }
    return {seed.exitStatus() == QProcess::NormalExit ? seed.exitCode() : -1, outputLines(seed.readAllStandardOutput()),
            outputLines(seed.readAllStandardError())};
}

class SeedProfile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(succeeded(writeFormFile(m_samples.filePath(QStringLiteral("Invoice.ktf")),
                                            QStringLiteral("<KT><Form><Name>Invoice</Name></Form></KT>"))));
    }

    TempProfile m_profile;
    QTemporaryDir m_samples;
};

TEST_F(SeedProfile, AFirstRunPointsTheHiveAtTheProfileAndListsTheSamples)
{
    const SeedRun run = seedProfile(m_samples.path());
    EXPECT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    const QString forms = m_profile.dataHome() + QStringLiteral("/tessaly/Forms/");
    EXPECT_EQ(run.output, QStringList{forms});
    EXPECT_EQ(bytesOf(forms + QStringLiteral("Invoice.ktf")),
              bytesOf(m_samples.filePath(QStringLiteral("Invoice.ktf"))));
    EXPECT_TRUE(bytesOf(m_profile.dataHome() + QStringLiteral("/tessaly/LocalLibrary.xml")).contains("Invoice"));
}

TEST_F(SeedProfile, AUserHiveThatCannotBeWrittenFailsTheSetUpWithItsReason)
{
    // A file stands where the hive's folder belongs.
    ASSERT_TRUE(QDir().mkpath(m_profile.configHome()));
    QFile blocker(m_profile.configHome() + QStringLiteral("/tessaly"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const SeedRun run = seedProfile(m_samples.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.isEmpty());
    ASSERT_EQ(run.errors.size(), 1) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(run.errors[0].startsWith(QStringLiteral("seedprofile: ")));
    EXPECT_TRUE(run.errors[0].contains(m_profile.configHome() + QStringLiteral("/tessaly")))
        << run.errors[0].toStdString();
    // Nothing of the profile was set up on top of a hive that does not know of it.
    EXPECT_FALSE(QFileInfo::exists(m_profile.dataHome() + QStringLiteral("/tessaly/LocalLibrary.xml")));
    EXPECT_FALSE(QFileInfo::exists(m_profile.dataHome() + QStringLiteral("/tessaly/Forms/Invoice.ktf")));
}

} // namespace
