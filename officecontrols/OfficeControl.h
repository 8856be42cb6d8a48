#pragma once

#include "OfficeDesign.h"
#include "PenwickServices.h"
#include "PropertyBag.h"
#include "SenderStore.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

namespace Glintel {
class GlintCtl;
}

// One office document control: the header block of a letter, fax, memo or envelope as a fixed
// column of labelled fields beside up to three image buttons, laid out from its design. Its whole
// content is the string property KTPTag, a run of "key||value}{" records: the fields in their
// order, then the sender's stored details. The tag is rebuilt whenever a field's text changes,
// never when it is read.
class OfficeControl : public QWidget, public PersistentControl {
    Q_OBJECT
    Q_PROPERTY(QString KTPTag READ KTPTag WRITE setKTPTag)

public:
    ~OfficeControl() override;
    Q_DISABLE_COPY_MOVE(OfficeControl)

    // The tag as last built, or as a saved state gave it.
    QString KTPTag() const { return m_TagValue; }
    // Tells the container the property changed, then fills the fields from the tag. An assignment
    // that fails changes nothing; assignKTPTag() reports why.
    void setKTPTag(const QString &sTag);
    // The same, with its outcome: 0, or OfficeTag::InvalidArgument when the tag lacks a record of
    // one of the control's keys (then no field changed and the tag is as it was).
    int assignKTPTag(const QString &sTag);

    // No first-time initialisation: a new control starts from the sender store.
    void InitProperties() override { }
    // Letter, Memo and Envelope keep KTPTag in the bag; the fields are not filled from it.
    void ReadProperties(const PropertyBag &bag) override;
    void WriteProperties(PropertyBag &bag) const override;
    // The same for a host that holds the control late-bound, such as a page's.
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag) { ReadProperties(PropertyBag(bag)); }

    // The object-safety answers a page's host asks for: a page may hand the control its saved
    // tag, which it only keeps, but may not script it, as the tag carries the user's stored
    // sender details.
    Q_INVOKABLE qint32 GetInterfaceSafetyOptions(const QString &riid, quint32 &pdwSupportedOptions,
                                                 quint32 &pdwEnabledOptions);
    Q_INVOKABLE qint32 SetInterfaceSafetyOptions(const QString &riid, quint32 dwOptionsSetMask,
                                                 quint32 dwEnabledOptions);

    const OfficeDesign::Design &design() const { return m_design; }
    // A field's text by its objectName (multi-line text with CR LF line breaks).
    QString fieldText(QLatin1StringView name) const;

signals:
    // A property was put, by its name ("KTPTag").
    void PropertyChanged(const QString &name);

protected:
    OfficeControl(const OfficeDesign::Design &design, const PenwickServices &services, QWidget *parent);

    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createField(const OfficeDesign::Field &field);
    void createButton(const OfficeDesign::Field &field);
    QRect pixels(double left, double top, double width, double height) const;

    void setFieldText(QLatin1StringView name, const QString &text);
    void fieldChanged();
    void BuildTag();

    void cmdSender_Click();
    void cmdDate_Click();
    void cmdRecip_Click();
    // ClearButton on every button but `except`.
    void clearButtons(const Glintel::GlintCtl *except = nullptr);

    const OfficeDesign::Design &m_design;
    PenwickServices m_services;
    SenderStore m_store;
    QString m_TagValue;
    QHash<QString, QWidget *> m_fields; // by objectName
    QList<Glintel::GlintCtl *> m_buttons;
    QSet<const QObject *> m_hoverWidgets; // the fields (and their parts) the pointer resets the buttons over
    // Set while an assignment fills the fields, which rebuild the tag once at its end.
    bool m_applying = false;
};
