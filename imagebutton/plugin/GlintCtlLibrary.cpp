/*
 * Creates the build's image-button control when asked for its ProgID, compared without regard to
 * case; any other ProgID gets null.
 */
#include "GlintCtlLibrary.h"

#include "GlintCtl.h"

#ifdef GLINTCTL_PELLUCID
static const QString kProgId = QStringLiteral("Pellucid.GlintCtl");
using Control = Pellucid::GlintCtl;
#else
static const QString kProgId = QStringLiteral("Glintel.GlintCtl");
using Control = Glintel::GlintCtl;
#endif

QWidget *GlintCtlLibrary::createControl(const QString &progId, QWidget *parent)
{
    if (progId.compare(kProgId, Qt::CaseInsensitive) != 0)
        return nullptr;
    return new Control(parent);
}
