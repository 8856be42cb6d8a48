/*
 * Opens each button dialog modally on the stack. When the dialog produced a result, it is copied
 * into the shared PenwickModule and also returned. A dialog closed without a result leaves the
 * previous ChosenDate or Recip in place and returns nothing.
 */
#include "PenwickDialogs.h"

#include "Calendar.h"
#include "PenwickModule.h"
#include "ServerAddress.h"
#include "frmCalender.h"

void PenwickDialogs::editSender(QWidget *owner)
{
    frmSender dialog(owner, SenderStore(m_services.settings), m_services.showMessage);
    dialog.exec();
}

std::optional<QString> PenwickDialogs::pickDate(QWidget *owner)
{
    frmCalender dialog(owner, m_services.calendar.today(), m_services.calendar.locale());
    dialog.exec();
    // The check happens after exec returns, so a dialog closed any other way than Close or a
    // double click changes nothing.
    if (dialog.chosenDate())
        m_services.module.ChosenDate = *dialog.chosenDate();
    return dialog.chosenDate();
}

std::optional<Recipient> PenwickDialogs::pickRecipient(QWidget *owner)
{
    frmAB dialog(owner, m_services.contacts, moreAddressBooksPage(), m_services.shell);
    dialog.exec();
    if (dialog.selected())
        m_services.module.Recip = *dialog.selected();
    return dialog.selected();
}

QString PenwickDialogs::moreAddressBooksPage() const
{
    const std::optional<ServerAddress> server = formsServer(m_services.settings);
    // Without a forms server the page is empty, and frmAB then hides its link.
    return server ? server->url(QStringLiteral("/Penwick.html")) : QString();
}
