/*
 * Maps ProgIDs to new widgets. findIntrinsic scans a fixed table of built-in controls without
 * regard to case, and create tries it first. Otherwise create looks up the registered library
 * path, rereads that file's metadata to confirm the ProgID is still declared, loads the file as a
 * Qt plugin and asks it for the control. Either way the returned control is hidden. The
 * three-argument create calls the two-argument one, then names the control and sets Caption for
 * table rows marked namedCaption.
 */
#include "ControlFactory.h"

#include "ControlLibraries.h"
#include "ControlLibraryInterface.h"
#include "VBCheckBox.h"
#include "VBComboBox.h"
#include "VBCommandButton.h"
#include "VBFrame.h"
#include "VBImage.h"
#include "VBLabel.h"
#include "VBLine.h"
#include "VBListBox.h"
#include "VBOptionButton.h"
#include "VBPictureBox.h"
#include "VBScrollBar.h"
#include "VBShape.h"
#include "VBTextBox.h"

#include <QPluginLoader>

#include <functional>

namespace platform {

namespace {

struct Intrinsic {
    QLatin1String progId;
    std::function<QWidget *(QWidget *)> make;
    // Shows a caption beside it, which starts as the control's name when it is made by name.
    bool namedCaption = false;
};

const Intrinsic *findIntrinsic(const QString &progId)
{
    // Built once on the first call and shared by every later lookup.
    static const Intrinsic intrinsics[] = {
        {QLatin1String("VB.Label"), [](QWidget *p) { return new VBLabel(p); }},
        {QLatin1String("VB.TextBox"), [](QWidget *p) { return new VBTextBox(p); }},
        {QLatin1String("VB.CheckBox"), [](QWidget *p) { return new VBCheckBox(p); }, true},
        {QLatin1String("VB.ComboBox"), [](QWidget *p) { return new VBComboBox(p); }},
        {QLatin1String("VB.OptionButton"), [](QWidget *p) { return new VBOptionButton(p); }, true},
        // The other name form files give the option button.
        {QLatin1String("VB.RadioButton"), [](QWidget *p) { return new VBOptionButton(p); }, true},
        {QLatin1String("VB.Frame"), [](QWidget *p) { return new VBFrame(p); }, true},
        {QLatin1String("VB.CommandButton"), [](QWidget *p) { return new VBCommandButton(p); }, true},
        {QLatin1String("VB.ListBox"), [](QWidget *p) { return new VBListBox(p); }},
        {QLatin1String("VB.PictureBox"), [](QWidget *p) { return new VBPictureBox(p); }},
        {QLatin1String("VB.Image"), [](QWidget *p) { return new VBImage(p); }},
        {QLatin1String("VB.Shape"), [](QWidget *p) { return new VBShape(p); }},
        {QLatin1String("VB.Line"), [](QWidget *p) { return new VBLine(p); }},
        {QLatin1String("VB.HScrollBar"), [](QWidget *p) { return new VBScrollBar(Qt::Horizontal, p); }},
        {QLatin1String("VB.VScrollBar"), [](QWidget *p) { return new VBScrollBar(Qt::Vertical, p); }},
    };
    // Linear scan, first match wins; both option button spellings build the same class.
    for (const auto &intrinsic : intrinsics) {
        if (progId.compare(intrinsic.progId, Qt::CaseInsensitive) == 0)
            return &intrinsic;
    }
    return nullptr;
}

} // namespace

bool ControlFactory::isIntrinsic(const QString &progId)
{
    return findIntrinsic(progId) != nullptr;
}

Result<Outcome, QWidget *> ControlFactory::create(const QString &progId, QWidget *parent) const
{
    using Made = Result<Outcome, QWidget *>;
    QWidget *control = nullptr;
    // Built-in names take precedence, so a library registered for a "VB.*" ProgID is never
    // consulted.
    if (const Intrinsic *intrinsic = findIntrinsic(progId)) {
        control = intrinsic->make(parent);
    } else {
        // Empty both for an unregistered ProgID and for one that registeredControlLibrary rejects
        // as unusable.
        const QString path = registeredControlLibrary(m_registry, progId);
        if (path.isEmpty()) {
            return Made::failure(QStringLiteral("No control is registered for the ProgID \"%1\".").arg(progId));
        }
        // The file may have been replaced since it was registered: take the ProgID's spelling
        // from what it declares now, and load nothing that no longer declares it.
        const auto info = readControlLibrary(path);
        // The default iterator is used only when info is empty, and the short-circuit below keeps
        // it from being compared.
        const auto declared = info
            ? std::find_if(info->controls.cbegin(), info->controls.cend(),
                           [&](const DeclaredControl &c) { return c.progId.compare(progId, Qt::CaseInsensitive) == 0; })
            : QList<DeclaredControl>::const_iterator();
        if (!info || declared == info->controls.cend()) {
            return Made::failure(QStringLiteral("The control library %1 no longer provides \"%2\".").arg(path, progId));
        }
        // Destroying the loader at scope end does not unload the library, so the plugin instance
        // and the controls it makes stay valid.
        QPluginLoader loader(info->path);
        // Null when the file fails to load or its root object does not implement the interface.
        auto *library = qobject_cast<ControlLibraryInterface *>(loader.instance());
        if (!library) {
            return Made::failure(
                QStringLiteral("The control library %1 cannot be loaded: %2").arg(path, loader.errorString()));
        }
        // The library gets its own declared spelling: asked for "my.ctl" when it declares
        // "My.Ctl", it receives "My.Ctl".
        control = library->createControl(declared->progId, parent);
        if (!control) {
            return Made::failure(QStringLiteral("The control library %1 made no \"%2\".").arg(path, progId));
        }
        // A library may ignore parent, so the control is reparented here.
        if (control->parentWidget() != parent)
            control->setParent(parent);
    }
    // The caller always receives a hidden control, whatever the constructor or library did, and
    // must show it itself.
    control->hide();
    return Made::success(control);
}

Result<Outcome, QWidget *> ControlFactory::create(const QString &progId, const QString &name, QWidget *parent) const
{
    const auto made = create(progId, parent);
    // A failure passes through unchanged, with nothing named.
    if (!made)
        return made;
    made.value()->setObjectName(name);
    // Only built-in rows can set a caption; library controls get a name and nothing more.
    if (const Intrinsic *intrinsic = findIntrinsic(progId); intrinsic && intrinsic->namedCaption)
        made.value()->setProperty("Caption", name);
    return made;
}

} // namespace platform
