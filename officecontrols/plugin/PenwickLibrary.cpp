/*
 * Creates controls by prog id, making the shared PenwickRoot with the first request and passing
 * its services to every control.
 */
#include "PenwickLibrary.h"

#include "OfficeControl.h"
#include "PenwickControls.h"
#include "PenwickRoot.h"

PenwickLibrary::PenwickLibrary() = default;

PenwickLibrary::~PenwickLibrary() = default;

QWidget *PenwickLibrary::createControl(const QString &progId, QWidget *parent)
{
    if (!m_root)
        m_root = std::make_unique<PenwickRoot>();
    return createOfficeControl(progId, m_root->services(), parent);
}
