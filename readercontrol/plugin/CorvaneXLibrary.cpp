/*
 * Creates Corvane controls only for the matching prog id, in any letter case. The shared
 * CorvaneXRoot is made on the first such request, and its services go to every control.
 */
#include "CorvaneXLibrary.h"

#include "Corvane.h"
#include "CorvaneXRoot.h"

CorvaneXLibrary::CorvaneXLibrary() = default;

CorvaneXLibrary::~CorvaneXLibrary() = default;

QWidget *CorvaneXLibrary::createControl(const QString &progId, QWidget *parent)
{
    if (progId.compare(QLatin1String(Corvane::ProgId), Qt::CaseInsensitive) != 0)
        return nullptr;
    if (!m_root)
        m_root = std::make_unique<CorvaneXRoot>();
    return new Corvane(m_root->services(), parent);
}
