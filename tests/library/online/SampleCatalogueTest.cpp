// The sample forms server's folder that the README serves: its catalogue lists what it offers,
// every file a download names is there, and its update list offers nothing newer than the
// catalogue's own version.
#include "FormDownloader.h"
#include "FormUpdates.h"
#include "LibraryFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SampleCatalogueTest, EveryListedDownloadIsServedAndNoUpdateIsNewer)
{
    const QDir forms(qEnvironmentVariable("TESSALY_TEST_BINARY_DIR") + QStringLiteral("/examples/online/forms"));
    if (!forms.exists(QStringLiteral("OnlineLibrary.xml")))
        GTEST_SKIP() << "the built examples are not at hand";

    const LibraryRead catalogue = readLibraryEntries(bytesOf(forms.filePath(QStringLiteral("OnlineLibrary.xml"))));
    ASSERT_EQ(catalogue.status(), LibraryFileStatus::Ok) << catalogue.message().toStdString();
    ASSERT_FALSE(catalogue->entries.isEmpty());
    EXPECT_TRUE(catalogue->cut.isEmpty());
    const QList<FormUpdateEntry> updates = readFormUpdates(bytesOf(forms.filePath(QStringLiteral("FormUpdates.xml"))));
    ASSERT_FALSE(updates.isEmpty());

    int downloads = 0;
    for (const LibraryEntry &entry : catalogue->entries) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_FALSE(entry.name.isEmpty());
        EXPECT_FALSE(entry.library.isEmpty());
        if (entry.cost != QLatin1String("FREE"))
            continue;
        ++downloads;
        const QList<DownloadListEntry> files = readDownloadList(entry.location);
        EXPECT_FALSE(files.isEmpty());
        for (const DownloadListEntry &file : files)
            EXPECT_TRUE(forms.exists(file.name)) << file.name.toStdString();
        if (!entry.license.isEmpty()) {
            EXPECT_TRUE(forms.exists(entry.license)) << entry.license.toStdString();
        }
        // Downloaded, the forms are entered under their library name at the catalogue's version,
        // which the update list does not call old.
        EXPECT_FALSE(LookupFormUpdate(updates, entry.localLibName, entry.version));
    }
    EXPECT_GT(downloads, 0);
}
