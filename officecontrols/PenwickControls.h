#pragma once

#include <QString>

class OfficeControl;
class QWidget;
struct PenwickServices;

// A new office control of the ProgID ("Penwick.Letter", "Penwick.Fax", "Penwick.Memo",
// "Penwick.Envelope", letter case ignored) inside parent, or nullptr for any other ProgID.
OfficeControl *createOfficeControl(const QString &progId, const PenwickServices &services, QWidget *parent);
