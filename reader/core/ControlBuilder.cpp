#include "ControlBuilder.h"

#include "ButtonCaption.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "KTControl.h"
#include "LateBinding.h"
#include "Text.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

const QString kFormButton = QStringLiteral("Glintel.GlintCtl");

// Position first, then size, as the form file gives them.
void place(platform::ControlSite &site, const KTControl &c, const std::optional<int> &page, const FormSurface &surface)
{
    if (page)
        site.setContainer(surface.pages[size_t(*page)]);
    // A text that is no number leaves the control where and as large as it was made.
    site.set(QStringLiteral("Top"), c.KT_TopPos);
    site.set(QStringLiteral("Left"), c.KT_LeftPos);
    site.set(QStringLiteral("Height"), c.KT_ControlHeight);
    site.set(QStringLiteral("Width"), c.KT_ControlWidth);
}

// ProgIDs compare exactly here: "vb.Label" is made by the factory but gets no label properties.
void setTypeProperties(platform::ControlSite &site, const KTControl &c, const FormSurface &surface)
{
    if (c.KT_Binding == QLatin1String("VB.CheckBox")) {
        site.set(QStringLiteral("BackColor"), 0xFFFFFF);
    } else if (c.KT_Binding == QLatin1String("VB.Label")) {
        site.set(QStringLiteral("Caption"), c.KT_OutputProperty);
        if (surface.autoSizeLabels)
            site.set(QStringLiteral("AutoSize"), true);
        site.set(QStringLiteral("BackStyle"), 0);
    } else if (c.KT_Binding == QLatin1String("VB.ComboBox")) {
        for (const QString &item : comboItems(c.KT_OutputProperty))
            platform::invokeMethod(site.object(), QStringLiteral("AddItem"), {item});
    }
}

// Made on its page right away: where a control made in the window and then moved would end,
// without moving every control once more. A name already taken keeps its control, which the
// steps after this one reach by that name.
platform::ControlSite *addOrFind(const KTControl &c, const std::optional<int> &page, const FormSurface &surface)
{
    if (const auto added
        = surface.controls->add(c.KT_Binding, c.KT_OutputMark, page ? surface.pages[size_t(*page)] : surface.window))
        return added.value();
    return c.KT_OutputMark.isEmpty() ? nullptr : surface.controls->find(c.KT_OutputMark);
}

} // namespace

std::optional<int> tabPage(const QString &tab, int pageCount)
{
    bool ok = false;
    const double number = trimSpaces(tab).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // Halves round to the even neighbour, as the form tools convert them.
    const double rounded = std::nearbyint(number);
    if (rounded < 1 || rounded > std::min(pageCount, FormSurface::PageCount))
        return std::nullopt;
    return int(rounded) - 1;
}

QStringList comboItems(const QString &outputProperty)
{
    if (outputProperty.isEmpty())
        return {};
    return outputProperty.split(u'|');
}

int buildFormControls(const KTControls &controls, const FormSurface &surface, int nextButtonIndex)
{
    for (qsizetype i = 1; i <= controls.Count(); ++i) {
        const KTControl &c = *controls.Item(i);
        if (surface.runLoadScript && !surface.loadScriptAfterControl)
            surface.runLoadScript(c.KT_LoadScript);

        const std::optional<int> page = tabPage(c.KT_Tab, surface.pageCount);
        if (c.KT_Binding == kFormButton) {
            if (platform::ControlSite *button = surface.loadButton ? surface.loadButton(nextButtonIndex) : nullptr) {
                place(*button, c, page, surface);
                // The output text, which a form button has no other use for, is its caption.
                captionFormButton(button->object(), c.KT_OutputProperty);
                button->setTag(c.KT_OutputMark);
                button->setVisible(true);
                ++nextButtonIndex;
            }
        } else if (platform::ControlSite *site = addOrFind(c, page, surface)) {
            place(*site, c, page, surface);
            setTypeProperties(*site, c, surface);
            site->setTag(c.KT_Tag);
            site->setVisible(true);
        }

        if (page && surface.showTab)
            surface.showTab(*page, c.KT_TabName);
        if (surface.runLoadScript && surface.loadScriptAfterControl)
            surface.runLoadScript(c.KT_LoadScript);
    }
    return nextButtonIndex;
}
