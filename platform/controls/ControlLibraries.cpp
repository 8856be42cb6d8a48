/*
 * Keeps a per-user registry record of which plugin file provides each ProgID and which ProgID each
 * class id names. readControlLibrary reads only a plugin's JSON metadata, keeping printable names.
 * registerLibrary writes the records but skips names a bundled library declares, unless it is that
 * library. The public functions register or unregister one file, look records up, and rewrite
 * bundled records that have drifted. Values are stored as UTF-8 with a trailing NUL and read back
 * with the NULs stripped.
 */
#include "ControlLibraries.h"

#include "ControlLibraryInterface.h"
#include "Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <algorithm>

namespace platform {

namespace {

// ProgID value names map to a library path; class id value names under the next key map to a
// ProgID.
const QString kProgIdKey = QStringLiteral("Software\\Tessaly\\Controls\\ProgID");
const QString kClassIdKey = QStringLiteral("Software\\Tessaly\\Controls\\ClassID");

QByteArray storedText(const QString &text)
{
    // For example, "A.B" is stored as four bytes, the last one NUL.
    return text.toUtf8() + '\0';
}

QString readText(const Registry &registry, const QString &key, const QString &name)
{
    const auto value = registry.read(Hive::CurrentUser, key, name);
    // A missing value reads as empty, which callers take as not registered.
    if (!value)
        return {};
    QByteArray data = value->data;
    // Strips every trailing NUL, so values written with one or several read the same.
    while (data.endsWith('\0'))
        data.chop(1);
    return QString::fromUtf8(data);
}

// A ProgID becomes a value name and reaches a library's createControl: keep it to printable text.
bool isUsableName(const QString &name)
{
    // The 255 limit counts UTF-16 units.
    if (name.isEmpty() || name.size() > 255)
        return false;
    for (QChar c : name) {
        // Any control character, such as a tab or newline, rejects the name.
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString canonicalPath(const QString &path)
{
    // Empty for a missing file; resolving links and ".." lets two spellings of one file compare
    // equal.
    return QFileInfo(path).canonicalFilePath();
}

// The ProgIDs and class ids of the bundled libraries (letter case folded), each with the file
// that declares it.
struct BundledNames {
    // Keys are case-folded names, values canonical library paths.
    QHash<QString, QString> progIds;
    QHash<QString, QString> classIds;

    explicit BundledNames(const QList<ControlLibraryInfo> &libraries)
    {
        for (const ControlLibraryInfo &library : libraries) {
            for (const DeclaredControl &control : library.controls) {
                // The first library in file order keeps a name that two declare.
                if (!progIds.contains(control.progId.toCaseFolded()))
                    progIds.insert(control.progId.toCaseFolded(), library.path);
                if (!control.classId.isEmpty() && !classIds.contains(control.classId.toCaseFolded()))
                    classIds.insert(control.classId.toCaseFolded(), library.path);
            }
        }
    }

    // Whether `library` may be recorded for a name: one of no bundled library, or its own.
    static bool mayTake(const QHash<QString, QString> &names, const QString &name, const QString &library)
    {
        const auto owner = names.constFind(name.toCaseFolded());
        // A non-bundled path never equals an owner, so it may record only names no bundled library
        // declares.
        return owner == names.cend() || *owner == library;
    }
};

// Fails when a value could not be written, with why the first one was not.
Result<> registerLibrary(Registry &registry, const ControlLibraryInfo &info, const BundledNames &bundled)
{
    // Keeps the first failure, but the remaining writes still run.
    Result<> registered = Result<>::success();
    const auto record = [&](const QString &key, const QString &name, const QString &text) {
        const Result<> written = registry.write(Hive::CurrentUser, key, name, storedText(text));
        if (registered)
            registered = written;
    };
    for (const auto &control : info.controls) {
        // A refused ProgID also skips its class id.
        if (!BundledNames::mayTake(bundled.progIds, control.progId, info.path))
            continue;
        record(kProgIdKey, control.progId, info.path);
        if (!control.classId.isEmpty() && BundledNames::mayTake(bundled.classIds, control.classId, info.path))
            record(kClassIdKey, control.classId, control.progId);
    }
    return registered;
}

} // namespace

std::optional<ControlLibraryInfo> readControlLibrary(const QString &path)
{
    // Canonical paths let the registry values be compared with plain string equality in
    // unregistering and in the bundled check.
    const QString canonical = canonicalPath(path);
    const QFileInfo file(canonical);
    // An empty canonical path means the file is missing; empty files are rejected before the
    // metadata is read.
    if (canonical.isEmpty() || !file.isFile() || file.size() == 0)
        return std::nullopt;
    // metaData() reads the plugin's metadata section from the file; it does not load the library.
    const QJsonObject meta = QPluginLoader(canonical).metaData();
    // The IID must match exactly, so a library built for another interface version is refused.
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ControlLibraryInterface_iid))
        return std::nullopt;

    ControlLibraryInfo info;
    info.path = canonical;
    const QJsonArray controls
        = meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Controls")).toArray();
    for (const auto &entry : controls) {
        const QJsonObject control = entry.toObject();
        DeclaredControl declared{control.value(QLatin1String("ProgID")).toString(),
                                 control.value(QLatin1String("ClassID")).toString()};
        // An unusable ProgID drops the entry; an unusable class id is only cleared.
        if (!isUsableName(declared.progId))
            continue;
        if (!declared.classId.isEmpty() && !isUsableName(declared.classId))
            declared.classId.clear();
        info.controls.append(declared);
    }
    if (info.controls.isEmpty())
        return std::nullopt;
    return info;
}

Result<> registerControlLibrary(Registry &registry, const QString &path)
{
    const auto info = readControlLibrary(path);
    if (!info)
        return Result<>::failure(QStringLiteral("%1 is not a control library.").arg(path));
    // The bundled folder is scanned again on every call.
    return registerLibrary(registry, *info, BundledNames(readBundledControlLibraries()));
}

bool unregisterControlLibrary(Registry &registry, const QString &path)
{
    const auto info = readControlLibrary(path);
    if (!info)
        return false;
    // False when any removal failed; the loop still tries every control.
    bool ok = true;
    for (const auto &control : info->controls) {
        // Another library may have taken the ProgID over since; its record stays.
        if (registeredControlLibrary(registry, control.progId) != info->path)
            continue;
        // The remove call comes before "&& ok" so it runs even after an earlier failure.
        ok = registry.remove(Hive::CurrentUser, kProgIdKey, control.progId) && ok;
        if (!control.classId.isEmpty()
            && registeredProgIdForClassId(registry, control.classId).compare(control.progId, Qt::CaseInsensitive) == 0)
            ok = registry.remove(Hive::CurrentUser, kClassIdKey, control.classId) && ok;
    }
    return ok;
}

QString registeredControlLibrary(const Registry &registry, const QString &progId)
{
    if (!isUsableName(progId))
        return {};
    return readText(registry, kProgIdKey, progId);
}

QString registeredProgIdForClassId(const Registry &registry, const QString &classId)
{
    if (!isUsableName(classId))
        return {};
    return readText(registry, kClassIdKey, classId);
}

QString bundledControlLibrariesDir()
{
    // When the variable is set, it is used without checking that the folder exists.
    const QString fromEnvironment = qEnvironmentVariable("TESSALY_CONTROLS_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // For example, a program in "/app/bin" gets "/app/controls".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../controls"));
}

QList<ControlLibraryInfo> readBundledControlLibraries()
{
    QList<ControlLibraryInfo> libraries;
    const QDir dir(bundledControlLibrariesDir());
    // Name order fixes which bundled library owns a name declared twice.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name)) {
        // Files without a library suffix are skipped before their metadata is read.
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        if (auto info = readControlLibrary(file.filePath()))
            libraries.append(std::move(*info));
    }
    return libraries;
}

Result<Outcome, int> registerBundledControlLibraries(Registry &registry)
{
    const QList<ControlLibraryInfo> libraries = readBundledControlLibraries();
    const BundledNames bundled(libraries);
    int registered = 0;
    bool failed = false;
    QString failure; // the first that says why
    for (const ControlLibraryInfo &info : libraries) {
        // A library is current when each of its ProgIDs either belongs to an earlier bundled
        // library or already points here, with its class id also in place.
        const bool current = std::all_of(info.controls.cbegin(), info.controls.cend(), [&](const auto &control) {
            if (!BundledNames::mayTake(bundled.progIds, control.progId, info.path))
                return true; // another bundled library declares it first
            // Exact string comparisons: a class id record holding the ProgID in another letter
            // case counts as drift and is rewritten.
            return registeredControlLibrary(registry, control.progId) == info.path
                && (control.classId.isEmpty() || !BundledNames::mayTake(bundled.classIds, control.classId, info.path)
                    || registeredProgIdForClassId(registry, control.classId) == control.progId);
        });
        if (current)
            continue;
        // Rewrites every record the library may take, not only the ones that drifted.
        if (const Result<> written = registerLibrary(registry, info, bundled)) {
            ++registered;
        } else {
            failed = true;
            if (failure.isEmpty())
                failure = written.message();
        }
    }
    if (failed)
        return Result<Outcome, int>::failure(failure, registered);
    return Result<Outcome, int>::success(registered);
}

} // namespace platform
