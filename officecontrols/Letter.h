#pragma once

#include "OfficeControl.h"

// "Penwick.Letter": the header of a letter: sender, date, recipient with title, company and address, references and
// delivery.
class Letter : public OfficeControl {
    Q_OBJECT

public:
    static constexpr char ProgId[] = "Penwick.Letter";

    Letter(const PenwickServices &services, QWidget *parent) : OfficeControl(OfficeDesign::letter(), services, parent)
    {
    }
    Q_DISABLE_COPY_MOVE(Letter)
};
