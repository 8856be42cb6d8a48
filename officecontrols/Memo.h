#pragma once

#include "OfficeControl.h"

// "Penwick.Memo": the header of a memo: sender, date, recipient, copies, references and delivery.
class Memo : public OfficeControl {
    Q_OBJECT

public:
    static constexpr char ProgId[] = "Penwick.Memo";

    Memo(const PenwickServices &services, QWidget *parent) : OfficeControl(OfficeDesign::memo(), services, parent) { }
    Q_DISABLE_COPY_MOVE(Memo)
};
