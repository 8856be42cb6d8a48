#include "InstalledLibraries.h"

#include <gtest/gtest.h>

TEST(InstalledLibrariesTest, OneEntryALibraryWithAVersionTakenFromItsFirstEntry)
{
    auto form = [](const char *name, const char *library, const char *version, const char *description = "") {
        return QStringLiteral("<Form><Name>%1</Name><Location>[AppPath]Forms\\%1.ktf</Location><Library>%2</Library>"
                              "<Expanded>False</Expanded><Description>%3</Description><Publisher>Publisher</Publisher>"
                              "<Cost>FREE</Cost><Collection></Collection><Version>%4</Version></Form>")
            .arg(QString::fromUtf8(name), QString::fromUtf8(library), QString::fromUtf8(description),
                 QString::fromUtf8(version));
    };
    const QString document = QStringLiteral("<LocalLibrary><Forms>") + form("Lease", "Legal Forms", "1.0", "first")
        + form("Will", "Legal Forms", "9.9", "second") // a later entry of a listed library
        + form("Deed", "Legal", "2.0") // inside "Legal Forms" as text, yet a library of its own
        + form("Memo", "Office", "") // no version
        + form("Note", "Office", " ") + form("Loose", "  ", "1.0") // no library
        + form("Invoice", "Sales||Invoices", "3.1")
        + form("Receipt", " Sales||Invoices ", "3.2") // the same library with blanks around
        + form("Odd", "A|||B", "1") + QStringLiteral("</Forms></LocalLibrary>");
    const LibraryRead read = readLibraryEntries(document.toUtf8());
    ASSERT_EQ(read.status(), LibraryFileStatus::Ok) << read.message().toStdString();

    // Each listed library as "library / version / description / publisher / category".
    QStringList listed;
    for (const InstalledLibrary &library : installedLibraries(read->entries))
        listed << QStringList{library.library, library.version, library.description, library.publisher,
                              library.category}
                      .join(QLatin1String(" / "));
    EXPECT_EQ(listed,
              QStringList({
                  QStringLiteral("Legal Forms / 1.0 / first / Publisher / Legal Forms"),
                  QStringLiteral("Legal / 2.0 /  / Publisher / Legal"),
                  QStringLiteral("Sales||Invoices / 3.1 /  / Publisher / Invoices"),
                  // The path splits from the left, as the tree does.
                  QStringLiteral("A|||B / 1 /  / Publisher / |B"),
              }));
}
